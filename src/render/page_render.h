#pragma once

#include <QColor>
#include <QImage>

class QPainter;
class TImageInfo;
class TItemInfo;

// The one way a page and its items are drawn in the editor: the canvas objects paint
// themselves with paintCanvasObject, and renderPage composes a whole page (thumbnails, the
// layout picker, tests) from the same pieces, so the two cannot disagree.
//
// Geometry convention (items and canvas objects alike, values rounded halves to even):
// - box, ellipse and bitmap: (left, top) is the top-left pixel and width x height the
//   number of pixels covered; sizes below 1 draw nothing. Corners drawn backwards are
//   ordered before they are stored, so sizes are never negative.
// - line: (left, top) is the centre of its start pixel and (left + width, top + height) the
//   centre of its end pixel; width and height are signed, so a line keeps its direction. The
//   stroke (at least 1 pixel wide) has square caps, so both end pixels are covered.
// - borders of boxes and ellipses lie inside the rectangle; a border at least half as wide
//   as the shape fills it with the border colour.

enum class TObjectKind { Line, Box, Ellipse, Bitmap };

// A canvas object's position: x1, y1 the first corner (lines: the start pixel); w, h the
// size in pixels (lines: the signed offset of the end pixel from the start pixel).
struct TObjectGeometry
{
    int x1 = 0;
    int y1 = 0;
    int w = 0;
    int h = 0;

    bool operator==(const TObjectGeometry &) const = default;
};

// What an object looks like, independent of where it stands.
struct TObjectLook
{
    TObjectKind kind = TObjectKind::Box;
    QColor penColor = QColor(0x80, 0x80, 0x80);
    int penWidth = 1;
    bool solidBrush = true;
    QColor brushColor = Qt::white;
    // A translucent marker over what lies below (links).
    bool highlight = false;
    // 0 invisible to 255 opaque.
    int alpha = 255;
    // Bitmap objects: the picture, stretched over the object's rectangle.
    QImage picture;
};

// x2 and y2 of an object: the last pixel column and row (lines: the end pixel).
int objectX2(TObjectKind kind, const TObjectGeometry &geometry);
int objectY2(TObjectKind kind, const TObjectGeometry &geometry);
// The pixels an object covers, without the width of a line's stroke.
QRect objectPixelRect(TObjectKind kind, const TObjectGeometry &geometry);
// The area the object may paint, pen included.
QRectF objectPaintRect(const TObjectLook &look, const TObjectGeometry &geometry);

// The canvas object kind that shows an item kind.
TObjectKind objectKindForItem(const TItemInfo &item);
// The item's position as a canvas object: left, top, width, height rounded.
TObjectGeometry objectGeometryForItem(const TItemInfo &item);
// The canvas alpha of an item: transparency x 2.55, rounded.
int objectAlphaForItem(const TItemInfo &item);

// The look of an item's object: pen, brush and highlight from the kind table, the alpha
// and, for bitmap kinds when withPicture, the picture (text, button, toolbar and image-list
// pictures from src/render at the rounded size; an image item's file, or the placeholder
// icons/image.jpg when it is missing or cannot be decoded). Text pictures take
// fillBackground from the item unless textBackgroundOff. Item pictures that cannot be drawn
// raise TError.
TObjectLook objectLookForItem(const TItemInfo &item, bool withPicture = true, bool textBackgroundOff = false);

// A bitmap object's picture prepared for painting at its size: smoothly scaled to w x h
// (when it differs) and premultiplied. Canvas objects keep it until their size changes.
QImage preparedObjectBitmap(const QImage &picture, int width, int height);

// Paints one object in page pixels. bitmap is the prepared picture of a bitmap object.
void paintCanvasObject(QPainter &painter, const TObjectLook &look, const TObjectGeometry &geometry,
                       const QImage &bitmap);

// The page background at width x height: the picture file stretched smoothly over a white
// page (white when missing or undecodable) or the background colour.
QImage renderPageBackground(const TImageInfo &page, int width, int height);

struct TPageRenderOptions
{
    // The home mark (icons/home.png, side height / 2, 10 pixels from the bottom-right corner).
    bool homeMark = false;
    // Thumbnails draw texts without their pressed-button background.
    bool textBackgroundOff = true;
};

// The whole page at width x height: background, then every item in list order with its
// alpha, then the home mark. Item pictures that cannot be drawn are left out. Widget-free.
QImage renderPage(const TImageInfo &page, int width, int height, const TPageRenderOptions &options = {});

// The home mark's object, for a page of width x height.
TObjectGeometry homeMarkGeometry(int width, int height);
