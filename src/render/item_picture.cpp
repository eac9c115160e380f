#include "item_picture.h"

#include "app/error.h"

QRgb rgbFromWindowsColor(qint32 color)
{
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QImage createDrawingSurface(int width, int height)
{
    QImage surface(width, height, QImage::Format_RGB32);
    if (surface.isNull()) {
        throw TError(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels")
                         .arg(width)
                         .arg(height));
    }
    surface.fill(Qt::white);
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

QImage finishItemPicture(QImage surface, std::optional<QRgb> transparentColor)
{
    // RGB32 pixels already carry alpha 0xFF, so this conversion only relabels the data.
    surface.convertTo(QImage::Format_ARGB32);
    if (!transparentColor)
        return surface;
    const QRgb key = *transparentColor & 0x00FFFFFFu;
    const int width = surface.width();
    for (int y = 0; y < surface.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(surface.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if ((line[x] & 0x00FFFFFFu) == key)
                line[x] = key;
        }
    }
    return surface;
}
