#include "item_picture.h"

#include "app/error.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QRgb rgbFromWindowsColor(qint32 color)
{
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QImage createDrawingSurface(int width, int height, QRgb color)
{
    QImage surface(width, height, QImage::Format_RGB32);
    if (surface.isNull()) {
        throw TError(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels")
                         .arg(width)
                         .arg(height));
    }
    surface.fill(color);
    return surface;
}

QImage emptyItemPicture()
{
    QImage picture(1, 1, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 255, 255, 0));
    return picture;
}

QRgb bottomLeftColor(const QImage &surface)
{
    return surface.pixel(0, surface.height() - 1) | 0xFF000000u;
}

namespace {

// Clears the alpha of every pixel whose RGB equals key (alpha bits of key clear). The
// canvas renders on each click, so whole surfaces go through this: four pixels at a time.
void clearAlphaOfColor(QRgb *pixels, qsizetype count, QRgb key)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i keys = _mm_set1_epi32(int(key));
    for (; i + 4 <= count; i += 4) {
        __m128i *at = reinterpret_cast<__m128i *>(pixels + i);
        const __m128i value = _mm_loadu_si128(at);
        const __m128i isKey = _mm_cmpeq_epi32(_mm_and_si128(value, rgbMask), keys);
        _mm_storeu_si128(at, _mm_andnot_si128(_mm_and_si128(isKey, alphaMask), value));
    }
#endif
    for (; i < count; ++i) {
        if ((pixels[i] & 0x00FFFFFFu) == key)
            pixels[i] = key;
    }
}

} // namespace

QImage finishItemPicture(QImage surface, std::optional<QRgb> transparentColor)
{
    if (surface.format() != QImage::Format_RGB32)
        surface.convertTo(QImage::Format_RGB32);
    if (transparentColor) {
        const QRgb key = *transparentColor & 0x00FFFFFFu;
        for (int y = 0; y < surface.height(); ++y)
            clearAlphaOfColor(reinterpret_cast<QRgb *>(surface.scanLine(y)), surface.width(), key);
    }
    // RGB32 keeps 0xFF in the alpha byte, so the data is valid ARGB32 as it stands.
    surface.reinterpretAsFormat(QImage::Format_ARGB32);
    return surface;
}
