#include "snapping.h"

#include <algorithm>
#include <cmath>
#include <optional>

struct TSnapper::Match
{
    bool found = false;
    double delta = 0;
    // Empty for a grid snap, which draws no guide.
    std::optional<Target> target;
};

TSnapper::TSnapper(QSizeF page, const QList<QRectF> &others, double threshold, bool toItems,
                   double gridSize)
    : m_threshold(threshold)
    , m_gridSize(gridSize)
{
    // Page first, so on a tie the page wins over an item lined up with it.
    const double width = page.width();
    const double height = page.height();
    for (double x : {0.0, width / 2, width})
        m_xTargets.append({x, 0, height});
    for (double y : {0.0, height / 2, height})
        m_yTargets.append({y, 0, width});
    if (!toItems)
        return;
    for (const QRectF &other : others) {
        const QRectF r = other.normalized();
        for (double x : {r.left(), r.center().x(), r.right()})
            m_xTargets.append({x, r.top(), r.bottom()});
        for (double y : {r.top(), r.center().y(), r.bottom()})
            m_yTargets.append({y, r.left(), r.right()});
    }
}

TSnapper::Match TSnapper::nearest(const QList<double> &features,
                                  const QList<Target> &targets) const
{
    // Features outside, targets inside and only a strictly nearer match replacing the best:
    // that makes ties go to the earlier feature, then the earlier target, with the grid last.
    Match best;
    double bestDistance = 0;
    const auto consider = [&](double feature, double position, std::optional<Target> target) {
        const double distance = std::abs(position - feature);
        if (distance > m_threshold || (best.found && distance >= bestDistance))
            return;
        best.found = true;
        best.delta = position - feature;
        best.target = target;
        bestDistance = distance;
    };
    for (double feature : features) {
        for (const Target &target : targets)
            consider(feature, target.position, target);
    }
    if (m_gridSize > 0) {
        for (double feature : features)
            consider(feature, std::round(feature / m_gridSize) * m_gridSize, std::nullopt);
    }
    return best;
}

TSnapResult TSnapper::snap(const QRectF &rect, const QList<double> &xs, const QList<double> &ys,
                           Qt::Edges resizing) const
{
    TSnapResult result;
    const Match x = nearest(xs, m_xTargets);
    const Match y = nearest(ys, m_yTargets);
    result.snappedX = x.found;
    result.snappedY = y.found;
    result.offset = QPointF(x.delta, y.delta);

    // The guides cover the rect where it ends up, not where the mouse put it.
    QRectF placed = rect;
    if (!resizing) {
        placed.translate(result.offset);
    } else {
        if (resizing.testFlag(Qt::LeftEdge))
            placed.setLeft(placed.left() + x.delta);
        else if (resizing.testFlag(Qt::RightEdge))
            placed.setRight(placed.right() + x.delta);
        if (resizing.testFlag(Qt::TopEdge))
            placed.setTop(placed.top() + y.delta);
        else if (resizing.testFlag(Qt::BottomEdge))
            placed.setBottom(placed.bottom() + y.delta);
    }
    placed = placed.normalized();

    if (x.target) {
        result.guides.append({Qt::Vertical, x.target->position,
                              std::min(placed.top(), x.target->from),
                              std::max(placed.bottom(), x.target->to)});
    }
    if (y.target) {
        result.guides.append({Qt::Horizontal, y.target->position,
                              std::min(placed.left(), y.target->from),
                              std::max(placed.right(), y.target->to)});
    }
    return result;
}

TSnapResult TSnapper::snapMove(const QRectF &moving) const
{
    const QRectF r = moving.normalized();
    return snap(r, {r.left(), r.center().x(), r.right()}, {r.top(), r.center().y(), r.bottom()},
                {});
}

TSnapResult TSnapper::snapResize(const QRectF &rect, Qt::Edges edges) const
{
    // One edge per axis moves under the mouse; if both were passed the left/top one is taken,
    // so the offset always belongs to a single edge.
    QList<double> xs;
    QList<double> ys;
    Qt::Edges moving;
    if (edges.testFlag(Qt::LeftEdge)) {
        xs.append(rect.left());
        moving |= Qt::LeftEdge;
    } else if (edges.testFlag(Qt::RightEdge)) {
        xs.append(rect.right());
        moving |= Qt::RightEdge;
    }
    if (edges.testFlag(Qt::TopEdge)) {
        ys.append(rect.top());
        moving |= Qt::TopEdge;
    } else if (edges.testFlag(Qt::BottomEdge)) {
        ys.append(rect.bottom());
        moving |= Qt::BottomEdge;
    }
    if (!moving)
        return {};
    return snap(rect, xs, ys, moving);
}
