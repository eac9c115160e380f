#pragma once

#include "render/page_render.h"

#include <QGraphicsItem>

// One vector object of the page canvas: a line, box, ellipse or bitmap with an integer
// handle, its geometry in page pixels and its look. It paints itself through the rendering
// layer (paintCanvasObject), the same code that composes thumbnails. Owned by the canvas's
// scene; it mirrors an item and holds no document data.
class TCanvasObject : public QGraphicsItem
{
public:
    TCanvasObject(int handle, const TObjectLook &look);

    int handle() const { return m_handle; }
    TObjectKind kind() const { return m_look.kind; }
    const TObjectLook &look() const { return m_look; }
    const TObjectGeometry &geometry() const { return m_geometry; }

    void setLook(const TObjectLook &look);
    void setPicture(const QImage &picture);
    void setAlpha(int alpha);
    void setGeometry(const TObjectGeometry &geometry);

    int x1() const { return m_geometry.x1; }
    int y1() const { return m_geometry.y1; }
    int x2() const { return objectX2(m_look.kind, m_geometry); }
    int y2() const { return objectY2(m_look.kind, m_geometry); }
    // |x2 - x1| + 1 and |y2 - y1| + 1 for every kind.
    int objectWidth() const { return qAbs(x2() - x1()) + 1; }
    int objectHeight() const { return qAbs(y2() - y1()) + 1; }
    QRect pixelRect() const { return objectPixelRect(m_look.kind, m_geometry); }

    // Whether the page point hits the object; lines take a tolerance in page pixels.
    bool hits(const QPointF &point, double tolerance) const;

    // How often the prepared bitmap was made (a scaled copy of the picture); for tests.
    int bitmapPreparations() const { return m_preparations; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    const QImage &bitmap();

    int m_handle;
    TObjectLook m_look;
    TObjectGeometry m_geometry;
    QImage m_bitmap;
    bool m_bitmapValid = false;
    int m_preparations = 0;
};
