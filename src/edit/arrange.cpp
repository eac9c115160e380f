#include "arrange.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The item's bounds' own coordinate along the axis: left/width or top/height.
double boundsStart(const QRectF &r, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? r.left() : r.top();
}

double boundsExtent(const QRectF &r, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? r.width() : r.height();
}

// Min/max by hand: QRectF::united() skips empty rects, and a point-sized item still counts.
QRectF commonBounds(const QList<TItemGeometry> &items)
{
    const QRectF first = geometryBounds(items.first());
    double left = first.left();
    double top = first.top();
    double right = first.right();
    double bottom = first.bottom();
    for (const TItemGeometry &g : items) {
        const QRectF b = geometryBounds(g);
        left = std::min(left, b.left());
        top = std::min(top, b.top());
        right = std::max(right, b.right());
        bottom = std::max(bottom, b.bottom());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QList<bool> selectionMask(int count, const QList<int> &selected)
{
    QList<bool> mask(count, false);
    for (int position : selected) {
        if (position >= 0 && position < count)
            mask[position] = true;
    }
    return mask;
}

} // namespace

QRectF geometryBounds(const TItemGeometry &g)
{
    return QRectF(std::min(g.left, g.left + g.width), std::min(g.top, g.top + g.height),
                  std::abs(g.width), std::abs(g.height));
}

QList<TItemGeometry> alignGeometries(const QList<TItemGeometry> &items, TAlignment how,
                                     QSizeF page)
{
    if (items.isEmpty())
        return items;
    // Aligning one item to itself would do nothing, so a lone item goes to the page instead.
    const QRectF reference = items.size() == 1 ? QRectF(QPointF(0, 0), page)
                                               : commonBounds(items);
    QList<TItemGeometry> result = items;
    for (TItemGeometry &g : result) {
        const QRectF b = geometryBounds(g);
        switch (how) {
        case TAlignment::Left:
            g.left += reference.left() - b.left();
            break;
        case TAlignment::HorizontalCentre:
            g.left += reference.center().x() - b.center().x();
            break;
        case TAlignment::Right:
            g.left += reference.right() - b.right();
            break;
        case TAlignment::Top:
            g.top += reference.top() - b.top();
            break;
        case TAlignment::VerticalCentre:
            g.top += reference.center().y() - b.center().y();
            break;
        case TAlignment::Bottom:
            g.top += reference.bottom() - b.bottom();
            break;
        }
    }
    return result;
}

QList<TItemGeometry> distributeGeometries(const QList<TItemGeometry> &items,
                                          Qt::Orientation orientation)
{
    const int n = int(items.size());
    if (n < 3)
        return items;

    QList<QRectF> bounds;
    bounds.reserve(n);
    for (const TItemGeometry &g : items)
        bounds.append(geometryBounds(g));

    // Stable, so items starting at the same place keep the order the user picked them in.
    QList<int> sorted(n);
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        return boundsStart(bounds[a], orientation) < boundsStart(bounds[b], orientation);
    });

    // The span runs from the first item's start to the last item's end, so laying the items
    // out with this gap puts the last one exactly where it already is.
    const QRectF &first = bounds[sorted.first()];
    const QRectF &last = bounds[sorted.last()];
    double sizes = 0;
    for (const QRectF &b : bounds)
        sizes += boundsExtent(b, orientation);
    const double span = boundsStart(last, orientation) + boundsExtent(last, orientation)
                        - boundsStart(first, orientation);
    const double gap = (span - sizes) / (n - 1);

    QList<TItemGeometry> result = items;
    double next = boundsStart(first, orientation) + boundsExtent(first, orientation) + gap;
    for (int i = 1; i < n - 1; ++i) {
        const int index = sorted[i];
        const double delta = next - boundsStart(bounds[index], orientation);
        if (orientation == Qt::Horizontal)
            result[index].left += delta;
        else
            result[index].top += delta;
        next += boundsExtent(bounds[index], orientation) + gap;
    }
    return result;
}

QList<TItemGeometry> sameSizeGeometries(const QList<TItemGeometry> &items, TSameSize how)
{
    if (items.isEmpty())
        return items;
    const double width = std::abs(items.first().width);
    const double height = std::abs(items.first().height);
    QList<TItemGeometry> result = items;
    for (TItemGeometry &g : result) {
        // copysign keeps a line pointing the way it did.
        if (how != TSameSize::Height)
            g.width = std::copysign(width, g.width);
        if (how != TSameSize::Width)
            g.height = std::copysign(height, g.height);
    }
    return result;
}

QList<int> stackingOrder(int count, const QList<int> &selected, TStackMove move)
{
    count = std::max(count, 0);
    const QList<bool> mask = selectionMask(count, selected);
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);

    switch (move) {
    case TStackMove::ToFront:
    case TStackMove::ToBack: {
        QList<int> picked;
        QList<int> rest;
        for (int i = 0; i < count; ++i)
            (mask[i] ? picked : rest).append(i);
        order = move == TStackMove::ToFront ? rest + picked : picked + rest;
        break;
    }
    case TStackMove::Forward:
        // Runs are separated by at least one unselected item, and each run only trades places
        // with the one directly above it, so the runs never interfere with each other.
        for (int start = 0; start < count;) {
            if (!mask[start]) {
                ++start;
                continue;
            }
            int end = start;
            while (end + 1 < count && mask[end + 1])
                ++end;
            if (end + 1 < count) {
                std::rotate(order.begin() + start, order.begin() + end + 1,
                            order.begin() + end + 2);
            }
            start = end + 1;
        }
        break;
    case TStackMove::Backward:
        for (int start = 0; start < count;) {
            if (!mask[start]) {
                ++start;
                continue;
            }
            int end = start;
            while (end + 1 < count && mask[end + 1])
                ++end;
            if (start > 0)
                std::rotate(order.begin() + start - 1, order.begin() + start,
                            order.begin() + end + 1);
            start = end + 1;
        }
        break;
    }
    return order;
}

int newPositionOf(const QList<int> &order, int oldPosition)
{
    return int(order.indexOf(oldPosition));
}
