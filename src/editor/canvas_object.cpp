/*
 * Paints one canvas object and keeps a scaled copy of its picture, rebuilt only when needed.
 * Changing the picture, the look or the size marks that copy stale; moving the object or changing
 * its alpha keeps it. The copy is rebuilt on the next paint, and only for bitmap objects. Hit
 * tests use the pixel rect, except for lines, which measure the distance to the segment.
 */
#include "canvas_object.h"

#include <QPainter>

#include <cmath>

TCanvasObject::TCanvasObject(int handle, const TObjectLook &look) : m_handle(handle), m_look(look)
{
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, false);
}

void TCanvasObject::setLook(const TObjectLook &look)
{
    // The bounding rect depends on the look as well as the geometry, so the scene must be told
    // before the look changes.
    prepareGeometryChange();
    m_look = look;
    m_bitmapValid = false;
    update();
}

void TCanvasObject::setPicture(const QImage &picture)
{
    m_look.picture = picture;
    m_bitmapValid = false;
    update();
}

void TCanvasObject::setAlpha(int alpha)
{
    // Alpha is clamped to 0..255; the bounds and the prepared bitmap are left as they are.
    m_look.alpha = qBound(0, alpha, 255);
    update();
}

void TCanvasObject::setGeometry(const TObjectGeometry &geometry)
{
    // An unchanged geometry returns early, so the scene's index is not disturbed; a pure move
    // keeps the bitmap.
    if (geometry == m_geometry)
        return;
    if (geometry.w != m_geometry.w || geometry.h != m_geometry.h)
        m_bitmapValid = false;
    prepareGeometryChange();
    m_geometry = geometry;
}

bool TCanvasObject::hits(const QPointF &point, double tolerance) const
{
    if (m_look.kind != TObjectKind::Line)
        return QRectF(pixelRect()).contains(point);
    // The line runs between pixel centres, and w and h act as a signed vector to the second end.
    const QPointF a(m_geometry.x1 + 0.5, m_geometry.y1 + 0.5);
    const QPointF b(a.x() + m_geometry.w, a.y() + m_geometry.h);
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // The projection is clamped to the segment; a zero-length line measures from its single point.
    double t = length2 > 0 ? QPointF::dotProduct(point - a, ab) / length2 : 0;
    t = qBound(0.0, t, 1.0);
    const QPointF nearest = a + t * ab;
    const QPointF d = point - nearest;
    // The pen's half width widens the reach: a 6-pixel pen with tolerance 2 reaches 3 pixels.
    const double reach = qMax(tolerance, qMax(1, m_look.penWidth) / 2.0);
    return std::hypot(d.x(), d.y()) <= reach;
}

QRectF TCanvasObject::boundingRect() const
{
    return objectPaintRect(m_look, m_geometry);
}

const QImage &TCanvasObject::bitmap()
{
    if (!m_bitmapValid) {
        m_bitmap = preparedObjectBitmap(m_look.picture, m_geometry.w, m_geometry.h);
        m_bitmapValid = true;
        ++m_preparations;
    }
    return m_bitmap;
}

void TCanvasObject::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Only bitmap objects prepare the scaled picture; other kinds pass it as it stands.
    paintCanvasObject(*painter, m_look, m_geometry, m_look.kind == TObjectKind::Bitmap ? bitmap() : m_bitmap);
}
