/*
 * Renders a layout template as a small picture. Each area's rectangle is scaled from page
 * fractions to the image, filled, given content and then outlined. Image areas get one sample
 * landscape, image lists get a row of them, and every other kind gets a centred word.
 * drawSamplePicture saves and restores the painter. drawWord leaves its font and pen set, and
 * drawLayerPreview resets the pen and brush on each area before drawing.
 */
#include "layer_preview.h"

#include "item_info.h"
#include "layer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const QColor kFrame(0x9a, 0x9a, 0x9a);
const QColor kAreaFill(0xf4, 0xf4, 0xf4);
const QColor kWords(0x6b, 0x6b, 0x6b);

// A small landscape: sky, sun and two hills, clipped to the rectangle.
void drawSamplePicture(QPainter &painter, const QRectF &rect)
{
    // Rectangles under two pixels in either direction get nothing; this also covers the shrunken
    // inner rectangles of very thin areas.
    if (rect.width() < 2 || rect.height() < 2)
        return;
    // The save/restore pair undoes the clip, pen and brush, so the caller's frame drawn afterwards
    // is not clipped to the picture.
    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, QColor(0xbf, 0xdf, 0xf5));
    const double w = rect.width();
    const double h = rect.height();
    // The sun's radius is 18% of the shorter side, centred 75% across and 30% down; a 100×60
    // rectangle gives radius 10.8 at (75, 18) from its corner.
    const double sun = std::min(w, h) * 0.18;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf6, 0xc3, 0x44));
    painter.drawEllipse(QPointF(rect.left() + w * 0.75, rect.top() + h * 0.3), sun, sun);
    QPainterPath back;
    back.moveTo(rect.left(), rect.bottom());
    back.lineTo(rect.left() + w * 0.35, rect.top() + h * 0.45);
    back.lineTo(rect.left() + w * 0.7, rect.bottom());
    painter.setBrush(QColor(0x6f, 0xa8, 0x5c));
    painter.drawPath(back);
    // Drawn after the back hill so it overlaps it: the back hill spans 0–70% of the width with its
    // peak 45% down, the front one 30–100% with its peak 60% down.
    QPainterPath front;
    front.moveTo(rect.left() + w * 0.3, rect.bottom());
    front.lineTo(rect.left() + w * 0.65, rect.top() + h * 0.6);
    front.lineTo(rect.right(), rect.bottom());
    painter.setBrush(QColor(0x4c, 0x86, 0x45));
    painter.drawPath(front);
    painter.restore();
}

void drawWord(QPainter &painter, const QRectF &rect, const QString &word)
{
    QFont font = painter.font();
    // The size is 35% of the area height, kept within 7 to 14 pixels: height 10 gives 7, height 30
    // gives 10, height 60 gives 14.
    font.setPixelSize(std::max(7, std::min(14, int(rect.height() * 0.35))));
    painter.setFont(font);
    painter.setPen(kWords);
    painter.drawText(rect, Qt::AlignCenter, word);
}

QString kindWord(int itemType)
{
    // Every code without its own case, it_Rect included, shows "Rect"; image and image-list areas
    // never come here because the caller draws pictures for them.
    switch (itemType) {
    case it_Line:
        return QStringLiteral("Line");
    case it_Ellipse:
        return QStringLiteral("Ellipse");
    case it_Text:
        return QStringLiteral("Text");
    case it_Link:
        return QStringLiteral("Link");
    case it_Button:
        return QStringLiteral("Button");
    case it_Toolbar:
        return QStringLiteral("Toolbar");
    default:
        return QStringLiteral("Rect");
    }
}

} // namespace

QImage drawLayerPreview(const TLayer &layer, const QSize &size)
{
    // A freshly built QImage holds undefined pixels, so it is filled before anything is painted.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling by size minus one keeps an area that reaches 1.0 on the last pixel; with the default
    // 150×112, w is 149 and h is 111.
    const double w = size.width() - 1;
    const double h = size.height() - 1;
    for (int v = 0; v < layer.itemCount(); ++v) {
        const TArea *area = layer.area(v);
        // Area coordinates are multiplied as fractions of the page, then inset by one pixel so
        // neighbouring areas show a gap: left 0.5, width 0.5 gives x 75.5 to 148.
        const QRectF rect = QRectF(area->left() * w, area->top() * h, area->width() * w, area->height() * h)
                                .adjusted(1, 1, -1, -1);
        // An area too thin to survive the inset is skipped whole, frame included.
        if (!rect.isValid())
            continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kAreaFill);
        painter.drawRect(rect);
        const QRectF inner = rect.adjusted(2, 2, -2, -2);
        if (area->itemType() == it_Image) {
            drawSamplePicture(painter, inner);
        } else if (area->itemType() == it_ImageList) {
            // A row of small pictures, as many as fit at a 4:3 shape.
            const double cell = inner.height() * 4 / 3;
            // At least one picture is drawn even if none fits; inner 100×30 gives cell 40, count
            // int(100/42) = 2, step 50, each picture 48 wide.
            const int count = std::max(1, int(inner.width() / (cell + 2)));
            const double step = inner.width() / count;
            for (int i = 0; i < count; ++i)
                drawSamplePicture(painter, QRectF(inner.left() + i * step + 1, inner.top(), step - 2, inner.height()));
        } else {
            // The word is sized from the outer rectangle, not the inner one.
            drawWord(painter, rect, kindWord(area->itemType()));
        }
        // The frame is drawn last so it lies on top of the fill and the content.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kFrame, 1));
        painter.drawRect(rect);
    }
    return image;
}
