/*
 * Maps document items onto canvas objects and paints them. An item's geometry comes from its
 * rounded position and its look from its kind, colours and alpha; bitmap kinds also carry a
 * picture that is drawn or loaded here. paintCanvasObject paints one object with a prepared
 * bitmap, and renderPage runs the same steps over a page: background, each item in list order,
 * then the optional home mark. Image files, backgrounds and the home mark go through
 * loadPictureOrNull, while a TError from an item picture makes renderPage leave that item out.
 */
#include "page_render.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/paths.h"
#include "document/image_info.h"
#include "document/item_info.h"
#include "render/graphic_file.h"
#include "render/item_picture.h"
#include "render/item_render.h"

#include <QPainter>

#include <limits>

namespace {

// Page pixels far beyond any page; keeps the int arithmetic of corners from overflowing.
constexpr double kPixelLimit = 1e8;

// NaN is the only value unequal to itself and becomes 0; infinities and huge values are clamped to
// plus or minus 1e8 first, so the int conversion stays in range.
int toPixel(double value)
{
    if (!(value == value)) // NaN
        return 0;
    return int(roundHalfEven(qBound(-kPixelLimit, value, kPixelLimit)));
}

// Unlike the item renderers' loading, a file with a recognised extension that cannot be decoded
// gives a null image here instead of raising TError.
QImage loadPictureOrNull(const QString &path)
{
    if (!isPresentGraphicFile(path))
        return QImage();
    try {
        return loadGraphicFile(path);
    } catch (const TError &) {
        return QImage();
    }
}

// When both the item's file and the placeholder fail, the picture is null and the bitmap object
// paints nothing.
QImage imageItemPicture(const TImageItemInfo &item)
{
    QImage picture = loadPictureOrNull(item.image());
    if (picture.isNull())
        picture = loadPictureOrNull(placeholderImageFile());
    return picture;
}

} // namespace

int objectX2(TObjectKind kind, const TObjectGeometry &geometry)
{
    // Example with x1 10 and w 5: a box covers columns 10 to 14, so x2 is 14, while a line ends at
    // the centre of pixel 15.
    return kind == TObjectKind::Line ? geometry.x1 + geometry.w : geometry.x1 + geometry.w - 1;
}

int objectY2(TObjectKind kind, const TObjectGeometry &geometry)
{
    return kind == TObjectKind::Line ? geometry.y1 + geometry.h : geometry.y1 + geometry.h - 1;
}

QRect objectPixelRect(TObjectKind kind, const TObjectGeometry &g)
{
    // A QRect built from two corners includes both, and the min and max put a backwards line in
    // order: x1 10 with w -4 gives columns 6 to 10, five pixels wide.
    if (kind == TObjectKind::Line)
        return QRect(QPoint(qMin(g.x1, g.x1 + g.w), qMin(g.y1, g.y1 + g.h)),
                     QPoint(qMax(g.x1, g.x1 + g.w), qMax(g.y1, g.y1 + g.h)));
    return QRect(g.x1, g.y1, qMax(0, g.w), qMax(0, g.h));
}

QRectF objectPaintRect(const TObjectLook &look, const TObjectGeometry &geometry)
{
    const QRectF pixels = objectPixelRect(look.kind, geometry);
    if (look.kind != TObjectKind::Line)
        return pixels;
    // A square cap reaches half the pen width beyond the end pixels' centres, diagonally too.
    const double reach = qMax(1, look.penWidth) * 0.75 + 1;
    return pixels.adjusted(-reach, -reach, reach, reach);
}

TObjectKind objectKindForItem(const TItemInfo &item)
{
    switch (item.itemType()) {
    case it_Line:
        return TObjectKind::Line;
    case it_Rect:
    case it_Link:
        return TObjectKind::Box;
    case it_Ellipse:
        return TObjectKind::Ellipse;
    default:
        return TObjectKind::Bitmap;
    }
}

TObjectGeometry objectGeometryForItem(const TItemInfo &item)
{
    return TObjectGeometry{toPixel(item.left()), toPixel(item.top()), toPixel(item.width()), toPixel(item.height())};
}

int objectAlphaForItem(const TItemInfo &item)
{
    // transparency x 2.55 computed exactly (x 255 / 100), so 50 % is 127.5 and rounds to 128.
    return int(qBound(qint64(0), roundHalfEven(item.transparency() * 255 / 100.0), qint64(255)));
}

TObjectLook objectLookForItem(const TItemInfo &item, bool withPicture, bool textBackgroundOff)
{
    TObjectLook look;
    look.kind = objectKindForItem(item);
    look.alpha = objectAlphaForItem(item);
    switch (item.itemType()) {
    case it_Line: {
        const auto &line = static_cast<const TLineItemInfo &>(item);
        look.penWidth = line.lineWidth();
        look.penColor = colorFromWindowsColor(line.lineColor());
        break;
    }
    case it_Rect: {
        const auto &rect = static_cast<const TRectItemInfo &>(item);
        look.penWidth = rect.lineWidth();
        look.penColor = colorFromWindowsColor(rect.lineColor());
        look.brushColor = colorFromWindowsColor(rect.backgroundColor());
        break;
    }
    case it_Ellipse: {
        const auto &ellipse = static_cast<const TEllipseItemInfo &>(item);
        look.penWidth = ellipse.lineWidth();
        look.penColor = colorFromWindowsColor(ellipse.lineColor());
        look.brushColor = colorFromWindowsColor(ellipse.backgroundColor());
        break;
    }
    case it_Link:
        // Windows colour 0x00FFFF has red and green at 255 and blue at 0; with pen width 0 the
        // marker has no border.
        look.brushColor = colorFromWindowsColor(0x00FFFF);
        look.highlight = true;
        look.penWidth = 0;
        break;
    default:
        // Bitmap kinds have no fill. Without withPicture the look carries no picture, so a caller
        // gets pen, brush and alpha without drawing or loading anything.
        look.solidBrush = false;
        if (!withPicture)
            break;
        if (const auto *image = itemCast<TImageItemInfo>(&item)) {
            look.picture = imageItemPicture(*image);
            break;
        }
        // The picture is drawn at the rounded object size, so preparedObjectBitmap later finds the
        // sizes equal and does not scale it.
        const TObjectGeometry geometry = objectGeometryForItem(item);
        if (const auto *text = itemCast<TTextItemInfo>(&item); text && textBackgroundOff) {
            TextPictureStyle style = textPictureStyle(*text);
            style.fillBackground = false;
            look.picture = drawTextPicture(style, geometry.w, geometry.h);
            // This path bypasses drawItemPicture, which counts its own renders, so the count is
            // raised here to match.
            countItemPictureRender();
        } else {
            look.picture = drawItemPicture(item, geometry.w, geometry.h);
        }
        break;
    }
    return look;
}

QImage preparedObjectBitmap(const QImage &picture, int width, int height)
{
    if (picture.isNull() || width < 1 || height < 1)
        return QImage();
    // A same-size picture is used as it is; any other is stretched without keeping the aspect
    // ratio.
    QImage prepared = picture.size() == QSize(width, height)
                          ? picture
                          : picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (prepared.format() != QImage::Format_ARGB32_Premultiplied && prepared.hasAlphaChannel())
        prepared.convertTo(QImage::Format_ARGB32_Premultiplied);
    return prepared;
}

void paintCanvasObject(QPainter &painter, const TObjectLook &look, const TObjectGeometry &g, const QImage &bitmap)
{
    if (look.alpha <= 0)
        return;
    // A translucent shape with a border and a fill is one layer made translucent as a whole,
    // as the player's browser does it: the border's inner edge never shows the fill through.
    const bool shape = look.kind == TObjectKind::Box || look.kind == TObjectKind::Ellipse;
    // Only translucent, bordered, filled, non-highlight boxes and ellipses take the layer path;
    // all others are drawn directly with the painter's opacity.
    if (look.alpha < 255 && shape && !look.highlight && look.penWidth > 0 && look.solidBrush && g.w >= 1 && g.h >= 1) {
        const QTransform toDevice = painter.worldTransform();
        // The object's rectangle in device pixels, one pixel wider on each side than its aligned
        // bounds so antialiased edges stay inside the layer.
        const QRect device = toDevice.mapRect(QRectF(g.x1, g.y1, g.w, g.h)).toAlignedRect().adjusted(-1, -1, 1, 1);
        QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
        if (!layer.isNull()) {
            layer.fill(Qt::transparent);
            QPainter layerPainter(&layer);
            layerPainter.setTransform(toDevice * QTransform::fromTranslate(-device.x(), -device.y()));
            TObjectLook opaque = look;
            opaque.alpha = 255;
            // With alpha 255 the recursive call cannot take the layer path again and paints
            // directly into the layer.
            paintCanvasObject(layerPainter, opaque, g, bitmap);
            layerPainter.end();
            painter.save();
            painter.resetTransform();
            painter.setOpacity(painter.opacity() * look.alpha / 255.0);
            painter.drawImage(device.topLeft(), layer);
            painter.restore();
            return;
        }
    }
    painter.save();
    painter.setOpacity(painter.opacity() * look.alpha / 255.0);
    painter.setRenderHint(QPainter::Antialiasing, true);
    switch (look.kind) {
    case TObjectKind::Line: {
        QPen pen(look.penColor, qMax(1, look.penWidth), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        painter.setPen(pen);
        // The 0.5 offsets put both ends on pixel centres, and the signed w and h keep the line's
        // direction.
        painter.drawLine(QPointF(g.x1 + 0.5, g.y1 + 0.5), QPointF(g.x1 + g.w + 0.5, g.y1 + g.h + 0.5));
        break;
    }
    case TObjectKind::Box:
    case TObjectKind::Ellipse: {
        if (g.w < 1 || g.h < 1)
            break;
        const QRectF area(g.x1, g.y1, g.w, g.h);
        const bool ellipse = look.kind == TObjectKind::Ellipse;
        if (look.highlight) {
            // A marker pen: the colour multiplies what lies below, so dark content stays dark.
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.brushColor);
        } else {
            const int border = qMax(0, look.penWidth);
            // Example: a 10 x 6 box with border 3 has 2 x 3 >= 6, so it is filled entirely with
            // the border colour.
            if (border > 0 && 2 * border >= qMin(g.w, g.h)) {
                // The border would meet itself: the whole shape in the border colour.
                painter.setPen(Qt::NoPen);
                painter.setBrush(look.penColor);
            } else {
                painter.setBrush(look.solidBrush ? QBrush(look.brushColor) : QBrush(Qt::NoBrush));
                if (border > 0) {
                    painter.setPen(QPen(look.penColor, border, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                    // The pen is centred on the path, so insetting by half the border keeps the
                    // stroke inside: border 4 on a box 20 wide strokes along 2 to 18 and covers 0
                    // to 20.
                    const double half = border / 2.0;
                    if (ellipse)
                        painter.drawEllipse(area.adjusted(half, half, -half, -half));
                    else
                        painter.drawRect(area.adjusted(half, half, -half, -half));
                    // The bordered shape has already been drawn with its fill, so the shared draw
                    // below is skipped.
                    break;
                }
                painter.setPen(Qt::NoPen);
            }
        }
        if (ellipse)
            painter.drawEllipse(area);
        else
            painter.drawRect(area);
        break;
    }
    case TObjectKind::Bitmap:
        // The bitmap is already prepared at w x h, so it is drawn unscaled at the top-left corner.
        if (!bitmap.isNull() && g.w >= 1 && g.h >= 1)
            painter.drawImage(QPoint(g.x1, g.y1), bitmap);
        break;
    }
    painter.restore();
}

QImage renderPageBackground(const TImageInfo &page, int width, int height)
{
    // Sizes below 1 are raised to 1, so the background is never a null image.
    width = qMax(1, width);
    height = qMax(1, height);
    if (page.backgroundType() != bt_Image) {
        QImage color(width, height, QImage::Format_RGB32);
        color.fill(rgbFromWindowsColor(page.backgroundColor()));
        return color;
    }
    const QImage picture = loadPictureOrNull(page.backgroundFile());
    QImage background(width, height, QImage::Format_RGB32);
    // The white shows through the picture's transparent parts and stands alone when the file is
    // missing or undecodable.
    background.fill(Qt::white);
    if (!picture.isNull()) {
        QPainter painter(&background);
        painter.drawImage(QPoint(0, 0),
                          picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return background;
}

TObjectGeometry homeMarkGeometry(int width, int height)
{
    // Example: a 600 x 400 page gives side 200 at (390, 190); the side follows only the height.
    const int side = height / 2;
    return TObjectGeometry{width - side - 10, height - side - 10, side, side};
}

QImage renderPage(const TImageInfo &page, int width, int height, const TPageRenderOptions &options)
{
    QImage surface = renderPageBackground(page, width, height);
    // The page is painted premultiplied and converted back to RGB32 at the end, so the result
    // carries no alpha.
    surface.convertTo(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&surface);
    const TItemInfoList &items = page.itemInfoList();
    for (int i = 0; i < items.Count(); ++i) {
        const TItemInfo &item = *items.item(i);
        const TObjectGeometry geometry = objectGeometryForItem(item);
        TObjectLook look;
        try {
            // Only this call is guarded, so a TError from drawing an item picture skips the item
            // before anything of it is painted.
            look = objectLookForItem(item, true, options.textBackgroundOff);
        } catch (const TError &) {
            // A picture that cannot be drawn leaves its item out, as it would stay empty.
            continue;
        }
        // The bitmap is prepared for each item at its rounded size; non-bitmap looks have a null
        // picture, so they get a null bitmap.
        paintCanvasObject(painter, look, geometry, preparedObjectBitmap(look.picture, geometry.w, geometry.h));
    }
    if (options.homeMark) {
        TObjectLook mark;
        mark.kind = TObjectKind::Bitmap;
        mark.solidBrush = false;
        mark.picture = loadPictureOrNull(homeMarkerFile());
        const TObjectGeometry geometry = homeMarkGeometry(surface.width(), surface.height());
        paintCanvasObject(painter, mark, geometry, preparedObjectBitmap(mark.picture, geometry.w, geometry.h));
    }
    painter.end();
    surface.convertTo(QImage::Format_RGB32);
    return surface;
}
