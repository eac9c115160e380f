/*
 * Renders a page into a flat RGB32 image. The image is filled with the page's colour, or with
 * white when the page has a background picture, which is then stretched over the whole image. Each
 * item of the page's item list is painted in list order, and the home mark is stamped in the
 * bottom-right corner when asked. loadPicture turns a missing or unreadable file into a null
 * image, so each drawing step only checks isNull. drawItem draws lines, rectangles, ellipses,
 * images and links itself and passes every other item type to drawItemPicture.
 */
#include "page_picture.h"

#include "app/error.h"
#include "app/paths.h"
#include "document/image_info.h"
#include "render/graphic_file.h"
#include "render/item_picture.h"
#include "render/item_render.h"

#include <QPainter>

namespace {

// An absent file, or one whose loading throws TError, gives a null image, so callers test isNull
// instead of catching.
QImage loadPicture(const QString &path)
{
    if (!isPresentGraphicFile(path))
        return QImage();
    try {
        return loadGraphicFile(path);
    } catch (const TError &) {
        return QImage();
    }
}

void setShapePen(QPainter &painter, qint32 color, qint32 lineWidth)
{
    // A width of zero or less draws no outline at all; a Qt pen of width 0 would still draw a
    // one-pixel cosmetic line.
    if (lineWidth <= 0) {
        painter.setPen(Qt::NoPen);
        return;
    }
    QPen pen(colorFromWindowsColor(color));
    pen.setWidth(lineWidth);
    painter.setPen(pen);
}

void drawItem(QPainter &painter, const TItemInfo &item)
{
    const QRectF area(item.left(), item.top(), item.width(), item.height());
    // Transparency is clamped to 0..100 and used directly as opacity, so 150 becomes 1.0 and -5
    // becomes 0.0; every item sets its own opacity before drawing.
    painter.setOpacity(qBound(0, item.transparency(), 100) / 100.0);
    switch (item.itemType()) {
    case it_Line: {
        const auto &line = static_cast<const TLineItemInfo &>(item);
        setShapePen(painter, line.lineColor(), line.lineWidth());
        painter.drawLine(area.topLeft(), area.bottomRight());
        break;
    }
    case it_Rect:
    case it_Ellipse: {
        // Values start at zero, so an item that casts to neither type gets no outline (width 0)
        // and a fill of colour 0.
        qint32 lineColor = 0, lineWidth = 0, background = 0;
        if (const auto *rect = itemCast<TRectItemInfo>(&item)) {
            lineColor = rect->lineColor(), lineWidth = rect->lineWidth(), background = rect->backgroundColor();
        } else if (const auto *ellipse = itemCast<TEllipseItemInfo>(&item)) {
            lineColor = ellipse->lineColor(), lineWidth = ellipse->lineWidth();
            background = ellipse->backgroundColor();
        }
        setShapePen(painter, lineColor, lineWidth);
        painter.setBrush(colorFromWindowsColor(background));
        if (item.itemType() == it_Rect)
            painter.drawRect(area);
        else
            painter.drawEllipse(area);
        // The brush is cleared so a link's frame, drawn later with drawRect, is not filled with
        // this item's background.
        painter.setBrush(Qt::NoBrush);
        break;
    }
    case it_Image: {
        QImage picture = loadPicture(static_cast<const TImageItemInfo &>(item).image());
        // A missing picture falls back to the placeholder; if that fails as well, the item draws
        // nothing.
        if (picture.isNull())
            picture = loadPicture(placeholderImageFile());
        if (!picture.isNull())
            painter.drawImage(area, picture);
        break;
    }
    case it_Link: {
        QPen pen(QColor(0, 0, 255));
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.drawRect(area);
        break;
    }
    default: {
        // Other items are rendered at their rounded size and drawn unscaled at their top-left; a
        // width of 0.4, for example, rounds to 0 and the item is skipped.
        const int width = int(qRound(item.width()));
        const int height = int(qRound(item.height()));
        if (width < 1 || height < 1)
            break;
        try {
            const QImage picture = drawItemPicture(item, width, height);
            if (!picture.isNull())
                painter.drawImage(area.topLeft(), picture);
        } catch (const TError &) {
            // An undecodable picture of the user's leaves its item out of the preview.
        }
        break;
    }
    }
}

} // namespace

QImage drawPagePicture(const TImageInfo &page, int width, int height, bool homeMark)
{
    // Each side is at least 1, so a zero or negative size still gives a valid image.
    QImage picture(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    picture.fill(page.backgroundType() == bt_Image ? qRgb(255, 255, 255) : rgbFromWindowsColor(page.backgroundColor()));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (page.backgroundType() == bt_Image) {
        const QImage background = loadPicture(page.backgroundFile());
        if (!background.isNull())
            painter.drawImage(picture.rect(), background);
    }
    const TItemInfoList &items = page.itemInfoList();
    for (int i = 0; i < items.Count(); ++i)
        drawItem(painter, *items.item(i));
    // Reset so the home mark is opaque whatever the last item's transparency was.
    painter.setOpacity(1.0);
    if (homeMark) {
        const QImage mark = loadPicture(homeMarkerFile());
        // The mark is a square half the page height, inset 10 pixels from the bottom-right; on
        // 1280 x 720 it has side 360 at (910, 350).
        const int side = height / 2;
        if (!mark.isNull())
            painter.drawImage(QRect(width - side - 10, height - side - 10, side, side), mark);
    }
    // Painting is ended before the image is returned.
    painter.end();
    return picture;
}
