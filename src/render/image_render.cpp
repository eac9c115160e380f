/*
 * Draws the button, toolbar and image-list item pictures. Each drawer starts from a white RGB32
 * surface, stretches the user's image files over it with smooth scaling, and hands the result to
 * finishWithBottomLeft, which makes every pixel of the bottom-left pixel's colour transparent. The
 * item-based entry points at the end copy item fields into the style structs and call the
 * style-based drawers. A width or height below 1 returns emptyItemPicture before any surface is
 * allocated or any file is read.
 */
#include "image_render.h"

#include "document/item_info.h"
#include "render/graphic_file.h"
#include "render/item_font.h"
#include "render/item_picture.h"
#include "render/text_render.h"

#include <QPainter>

namespace {

// The picture of a present file, or a null image when it is missing or not a picture.
QImage presentPicture(const QString &path)
{
    // The existence check comes first, so a missing or empty path gives a null image without
    // reaching the decoder, and every drawer here skips null images; a TError from loadGraphicFile
    // still reaches the caller.
    if (!isPresentGraphicFile(path))
        return QImage();
    return loadGraphicFile(path);
}

// Scaled to fill the rectangle exactly, aspect ratio not kept; transparent parts of the
// image show what is already on the surface.
void stretchDraw(QPainter &painter, const QRect &target, const QImage &image)
{
    // The whole source image is scaled into target; the callers set SmoothPixmapTransform first so
    // the scaling is filtered.
    painter.drawImage(target, image);
}

// The key colour is read from the composed surface just before finishing, so whatever lands in
// that corner becomes transparent everywhere: if nothing covers the corner it stays white, and
// every white pixel of the picture turns transparent.
QImage finishWithBottomLeft(QImage surface)
{
    const QRgb transparent = bottomLeftColor(surface);
    return finishItemPicture(std::move(surface), transparent);
}

} // namespace

// A field-by-field copy, so the drawers depend only on the style struct and can be called without
// an item.
ButtonPictureStyle buttonPictureStyle(const TButtonItemInfo &item)
{
    ButtonPictureStyle style;
    style.defaultImage = item.defaultImage();
    style.caption = item.caption();
    style.fontType = item.fontType();
    style.fontSize = item.fontSize();
    style.fontColor = item.fontColor();
    style.alignment = item.alignment();
    return style;
}

ImageListPictureStyle imageListPictureStyle(const TImageListItemInfo &item)
{
    ImageListPictureStyle style;
    style.background = item.background();
    style.images = item.imageList();
    style.paddingLeft = item.paddingLeft();
    style.paddingTop = item.paddingTop();
    style.paddingRight = item.paddingRight();
    style.paddingBottom = item.paddingBottom();
    return style;
}

std::unique_ptr<QTextLayout> buttonCaptionLayout(const ButtonPictureStyle &style, int width, int height, QRect *box)
{
    const QFont font = itemFont(style.fontType, style.fontSize);
    // The whole caption is measured, "&" included, and placed by whole pixels: centred
    // with the division truncated toward zero (a wide caption starts left of the
    // button), or against the left or right edge.
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(style.caption);
    const int textHeight = metrics.height();
    const int placed = placedAlignment(style.alignment, style.caption);
    // Example: a button 100 wide and a caption 41 wide give left 29; a caption 130 wide centred in
    // it gives (100 - 130) / 2 = -15.
    const int left = placed == ta_Left ? 0 : placed == ta_Right ? width - textWidth : (width - textWidth) / 2;
    *box = QRect(left, (height - textHeight) / 2, textWidth, textHeight);
    // The line is laid out left-aligned at exactly the measured width, because the placement
    // already sits in the box and the line is positioned by the box's corner.
    return layOutText(style.caption, font, ta_Left, textWidth, textHeight, false);
}

QImage drawButtonPicture(const ButtonPictureStyle &style, int width, int height)
{
    if (width < 1 || height < 1)
        return emptyItemPicture();
    QImage surface = createDrawingSurface(width, height);
    const QImage image = presentPicture(style.defaultImage);
    {
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!image.isNull())
            stretchDraw(painter, surface.rect(), image);
        if (!style.caption.isEmpty()) {
            painter.setPen(colorFromWindowsColor(style.fontColor));
            QRect box;
            const std::unique_ptr<QTextLayout> caption = buttonCaptionLayout(style, width, height, &box);
            // The clip keeps the caption from painting outside its measured box.
            painter.setClipRect(box);
            drawTextLayout(&painter, *caption, box.topLeft());
        }
    }
    return finishWithBottomLeft(std::move(surface));
}

QImage transposedImage(const QImage &image)
{
    // Converting to RGB32 gives four bytes per pixel, so each row can be read as QRgb values; the
    // copy has no alpha.
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage result(source.height(), source.width(), QImage::Format_RGB32);
    uchar *target = result.bits();
    const qsizetype targetStride = result.bytesPerLine();
    // Source pixel (x, y) goes to row x, column y of the result, each row reached through
    // bytesPerLine; a 3 x 2 source gives a 2 x 3 result.
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            reinterpret_cast<QRgb *>(target + x * targetStride)[y] = line[x];
    }
    return result;
}

QImage drawToolbarPicture(const QString &backgroundImage, bool horizontal, int width, int height)
{
    if (width < 1 || height < 1)
        return emptyItemPicture();
    QImage surface = createDrawingSurface(width, height);
    QImage image = presentPicture(backgroundImage);
    if (!image.isNull()) {
        if (!horizontal) {
            // Flattened on white first, as the transposed copy has no transparency.
            QImage flat = createDrawingSurface(image.width(), image.height());
            QPainter(&flat).drawImage(0, 0, image);
            image = transposedImage(flat);
        }
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        stretchDraw(painter, surface.rect(), image);
    }
    return finishWithBottomLeft(std::move(surface));
}

QImage drawImageListPicture(const ImageListPictureStyle &style, int width, int height)
{
    if (width < 1 || height < 1)
        return emptyItemPicture();
    QImage surface = createDrawingSurface(width, height);
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage background = presentPicture(style.background);
    if (!background.isNull())
        stretchDraw(painter, surface.rect(), background);

    // The sums are done in 64 bits because the paddings are unchecked ints; a height near the int
    // maximum minus a negative padding would overflow int.
    const qint64 rowHeight = qint64(height) - style.paddingTop - style.paddingBottom;
    const qint64 rightLimit = qint64(width) - style.paddingRight;
    qint64 x = style.paddingLeft;
    // No row to fill: the background alone.
    if (rowHeight > 0 && x < rightLimit) {
        for (const QString &path : style.images) {
            const QImage image = presentPicture(path);
            if (image.isNull())
                continue; // takes no room
            // The width is scaled to the row height and truncated: an image of 100 x 50 in a row
            // 40 high becomes 80 wide.
            const qint64 scaledWidth = rowHeight * image.width() / image.height();
            const qint64 x0 = x;
            const qint64 x1 = x + scaledWidth;
            x = x1;
            // Example: width 200 and paddings of 10 give a limit of 190 starting from x = 10.
            // Three images 80 wide land at 10 to 90 and 90 to 170, the third would end at 250 and
            // is left out, and the next present image starts at 250 and breaks the loop.
            if (x0 >= rightLimit)
                break;
            // An image that would pass the limit is left out; x is past the limit now,
            // so the next present image ends the row.
            if (x1 <= rightLimit)
                stretchDraw(painter, QRect(int(x0), style.paddingTop, int(scaledWidth), int(rowHeight)),
                            image);
        }
    }
    // The painter is ended before the surface is moved on to be finished.
    painter.end();
    return finishWithBottomLeft(std::move(surface));
}

QImage drawButton(const TButtonItemInfo &item, int width, int height)
{
    return drawButtonPicture(buttonPictureStyle(item), width, height);
}

QImage drawToolbar(const TToolbarItemInfo &item, int width, int height)
{
    // Any direction other than td_Horizontal counts as vertical.
    return drawToolbarPicture(item.backgroundImage(), item.direction() == td_Horizontal, width, height);
}

QImage drawImageList(const TImageListItemInfo &item, int width, int height)
{
    return drawImageListPicture(imageListPictureStyle(item), width, height);
}
