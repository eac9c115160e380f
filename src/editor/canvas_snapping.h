#pragma once

#include "edit/snapping.h"
#include "render/page_render.h"

#include <QList>
#include <QRect>

#include <optional>

class QPainter;
class QGraphicsView;

// What the View menu sets for dragging on the canvas.
struct TSnapOptions
{
    bool toItems = true; // the page's edges and centre, and the other items
    bool toGrid = false;
    bool showGrid = false;
    int gridSize = 20;

    bool operator==(const TSnapOptions &) const = default;
};

// The canvas's side of snapping during one gesture: it collects the targets when a drag
// starts, pulls each proposed move or resize onto them (unless Alt is held) and draws the
// guides and the grid. The arithmetic is TSnapper's.
class TCanvasSnapping
{
public:
    void setOptions(const TSnapOptions &options) { m_options = options; }
    const TSnapOptions &options() const { return m_options; }

    // A gesture starts: page size, the rects of the objects that stay, the view's scale.
    void begin(QSize page, const QList<QRect> &others, double scale);
    void end();

    // The move of the moving objects' bounds by delta, pulled onto a target.
    QPoint snapMove(const QRect &bounds, QPoint delta, Qt::KeyboardModifiers modifiers);
    // A box resized through a grip: its moving edges pulled onto targets.
    TObjectGeometry snapResize(const TObjectGeometry &box, int grip, Qt::KeyboardModifiers modifiers);

    const QList<TSnapGuide> &guides() const { return m_guides; }
    // Grid (when shown) and guides, in the view's screen pixels.
    void paint(QPainter *painter, const QGraphicsView *view, QSize page) const;

private:
    TSnapOptions m_options;
    std::optional<TSnapper> m_snapper;
    QList<TSnapGuide> m_guides;
};

// A box resized through a grip with its proportions kept (Shift): the dragged corner or edge
// leads, the opposite corner (or the middle of the opposite edge) stays.
TObjectGeometry proportionalResize(const TObjectGeometry &start, const TObjectGeometry &resized, int grip);
