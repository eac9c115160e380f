/*
 * Snaps canvas drags and resizes to other items and to the grid, and draws the grid and the
 * guides. Each gesture calls begin with the page, the other items' rects and the view scale. It
 * then calls snapMove or snapResize for each step; each call replaces the guides, and end drops
 * them. proportionalResize keeps the start's aspect ratio around a fixed opposite point.
 */
#include "canvas_snapping.h"

#include <QGraphicsView>
#include <QPainter>

#include <cmath>

namespace {

// How near (in screen pixels) an edge must come to snap.
constexpr double kSnapReach = 6;

// Grips run clockwise from 0 at the top-left: even numbers are corners, 1 and 5 the top and bottom
// edges, 3 and 7 the right and left edges.
bool movesLeft(int grip) { return grip == 0 || grip == 6 || grip == 7; }
bool movesRight(int grip) { return grip == 2 || grip == 3 || grip == 4; }
bool movesTop(int grip) { return grip == 0 || grip == 1 || grip == 2; }
bool movesBottom(int grip) { return grip == 4 || grip == 5 || grip == 6; }

} // namespace

void TCanvasSnapping::begin(QSize page, const QList<QRect> &others, double scale)
{
    m_guides.clear();
    m_snapper.reset();
    // With both snapping options off no snapper exists, so the later calls return their input
    // unchanged.
    if (!m_options.toItems && !m_options.toGrid)
        return;
    QList<QRectF> rects;
    for (const QRect &rect : others)
        rects.append(QRectF(rect));
    // The reach is converted to page pixels: 6 screen pixels at zoom 2 is 3 page pixels. The scale
    // floor caps the reach at 600. A grid size of 0 turns grid snapping off.
    m_snapper.emplace(QSizeF(page), rects, kSnapReach / std::max(scale, 0.01), m_options.toItems,
                      m_options.toGrid ? std::max(1, m_options.gridSize) : 0);
}

void TCanvasSnapping::end()
{
    m_snapper.reset();
    m_guides.clear();
}

QPoint TCanvasSnapping::snapMove(const QRect &bounds, QPoint delta, Qt::KeyboardModifiers modifiers)
{
    m_guides.clear();
    // Holding Alt bypasses snapping for this step and leaves no guides.
    if (!m_snapper || (modifiers & Qt::AltModifier))
        return delta;
    // Right and bottom edges are exclusive: the rect covers whole pixels.
    const QRectF moved = QRectF(bounds.translated(delta).topLeft(), QSizeF(bounds.size()));
    const TSnapResult result = m_snapper->snapMove(moved);
    m_guides = result.guides;
    // The snapper's fractional offset is rounded to whole pixels and added to the mouse delta.
    return delta + QPoint(int(std::lround(result.offset.x())), int(std::lround(result.offset.y())));
}

TObjectGeometry TCanvasSnapping::snapResize(const TObjectGeometry &box, int grip, Qt::KeyboardModifiers modifiers)
{
    m_guides.clear();
    if (!m_snapper || (modifiers & Qt::AltModifier))
        return box;
    Qt::Edges edges;
    if (movesLeft(grip))
        edges |= Qt::LeftEdge;
    if (movesRight(grip))
        edges |= Qt::RightEdge;
    if (movesTop(grip))
        edges |= Qt::TopEdge;
    if (movesBottom(grip))
        edges |= Qt::BottomEdge;
    const TSnapResult result = m_snapper->snapResize(QRectF(box.x1, box.y1, box.w, box.h), edges);
    m_guides = result.guides;
    const int dx = int(std::lround(result.offset.x()));
    const int dy = int(std::lround(result.offset.y()));
    int left = box.x1, top = box.y1, right = box.x1 + box.w, bottom = box.y1 + box.h;
    // Only the edge the grip moves takes the offset; the opposite edge stays put.
    if (edges & Qt::LeftEdge)
        left += dx;
    else if (edges & Qt::RightEdge)
        right += dx;
    if (edges & Qt::TopEdge)
        top += dy;
    else if (edges & Qt::BottomEdge)
        bottom += dy;
    // If a snapped edge crosses the opposite one, the box is normalised. For example, left 10 and
    // right 50 with left snapped by +45 gives x1 50 and w 5.
    return TObjectGeometry{std::min(left, right), std::min(top, bottom), std::abs(right - left),
                           std::abs(bottom - top)};
}

void TCanvasSnapping::paint(QPainter *painter, const QGraphicsView *view, QSize page) const
{
    painter->save();
    // Drawing happens in viewport pixels, with points mapped from the scene, so lines stay 1 pixel
    // wide at any zoom.
    painter->resetTransform();
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (m_options.showGrid && m_options.gridSize > 0 && !page.isEmpty()) {
        const double scale = view->transform().m11();
        // A grid finer than 4 screen pixels would be a grey blur: every n-th line then.
        int step = m_options.gridSize;
        // A grid of 5 at scale 0.3 doubles to 10 and then 20 (6 screen pixels).
        while (step * scale < 4)
            step *= 2;
        painter->setPen(QPen(QColor(0, 120, 215, 60), 1));
        // Lines start one step in, so none is drawn on the page border.
        for (int x = step; x < page.width(); x += step)
            painter->drawLine(view->mapFromScene(QPointF(x, 0)), view->mapFromScene(QPointF(x, page.height())));
        for (int y = step; y < page.height(); y += step)
            painter->drawLine(view->mapFromScene(QPointF(0, y)), view->mapFromScene(QPointF(page.width(), y)));
    }
    painter->setPen(QPen(QColor(230, 0, 140), 1));
    for (const TSnapGuide &guide : m_guides) {
        if (guide.orientation == Qt::Vertical)
            painter->drawLine(view->mapFromScene(QPointF(guide.position, guide.from)),
                              view->mapFromScene(QPointF(guide.position, guide.to)));
        else
            painter->drawLine(view->mapFromScene(QPointF(guide.from, guide.position)),
                              view->mapFromScene(QPointF(guide.to, guide.position)));
    }
    painter->restore();
}

TObjectGeometry proportionalResize(const TObjectGeometry &start, const TObjectGeometry &resized, int grip)
{
    // An empty start has no ratio, so the free resize is kept.
    if (start.w <= 0 || start.h <= 0)
        return resized;
    const double ratio = double(start.w) / start.h;
    int w = resized.w, h = resized.h;
    const bool corner = grip % 2 == 0;
    // At a corner the axis that grew more leads. For example, 100x50 resized to 150x60 grows 1.5
    // against 1.2, so h becomes 75.
    if (corner) {
        // The larger change leads.
        if (double(w) / start.w >= double(h) / start.h)
            h = std::max(1, int(std::lround(w / ratio)));
        else
            w = std::max(1, int(std::lround(h * ratio)));
    } else if (grip == 1 || grip == 5) {
        // Top and bottom grips set the height; the width follows.
        w = std::max(1, int(std::lround(h * ratio)));
    } else {
        // Left and right grips set the width; the height follows.
        h = std::max(1, int(std::lround(w / ratio)));
    }
    // The fixed point: the opposite corner, or the middle of the opposite edge.
    const int right = start.x1 + start.w, bottom = start.y1 + start.h;
    int x = resized.x1, y = resized.y1;
    if (corner) {
        // A grip that moves the left or top edge anchors the right or bottom edge instead.
        x = movesLeft(grip) ? right - w : start.x1;
        y = movesTop(grip) ? bottom - h : start.y1;
    } else if (grip == 1 || grip == 5) {
        // The edge grips keep the box centred across their axis; integer division rounds the
        // offset down.
        x = start.x1 + (start.w - w) / 2;
        y = grip == 1 ? bottom - h : start.y1;
    } else {
        y = start.y1 + (start.h - h) / 2;
        x = grip == 7 ? right - w : start.x1;
    }
    return TObjectGeometry{x, y, w, h};
}
