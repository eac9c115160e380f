#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// A line the canvas draws while an item sits snapped. Qt::Vertical: a vertical line at
// x = position from y = from to y = to; Qt::Horizontal: a line at y = position from x = from
// to x = to.
struct TSnapGuide
{
    Qt::Orientation orientation = Qt::Vertical;
    double position = 0;
    double from = 0;
    double to = 0;
};

struct TSnapResult
{
    // What to add to the proposed position (or to the moving edges when resizing).
    QPointF offset;
    QList<TSnapGuide> guides;
    bool snappedX = false;
    bool snappedY = false;
};

// Pulls a dragged or resized selection onto the page's edges and centre lines, the other items'
// edges and centres, and optionally a grid. Built once per drag, so the targets are collected
// once and every mouse move only measures.
class TSnapper
{
public:
    // others: bounds of the items not being moved, used only when toItems. threshold: the
    // largest distance in scene pixels that still snaps. gridSize > 0 adds its multiples as
    // targets; a grid snap draws no guide, as the grid itself shows where it went.
    TSnapper(QSizeF page, const QList<QRectF> &others, double threshold, bool toItems = true,
             double gridSize = 0);

    // The selection's bounds at its proposed place. Its left, centre and right are tried
    // against every x target and the nearest within threshold wins; ties go to the earlier
    // feature (left, centre, right), then the earlier target (page, items in the given order,
    // grid). The y axis is snapped the same way, independently. One guide per snapped axis,
    // spanning the moved rect and the target (the whole page for a page target).
    TSnapResult snapMove(const QRectF &moving) const;
    // Resizing: only the edges in `edges` are tried. offset.x applies to the moving vertical
    // edge, offset.y to the moving horizontal one.
    TSnapResult snapResize(const QRectF &rect, Qt::Edges edges) const;

private:
    // A target line on one axis: where it is and the extent of its owner across the axis,
    // which the guide has to cover.
    struct Target
    {
        double position = 0;
        double from = 0;
        double to = 0;
    };
    struct Match;
    Match nearest(const QList<double> &features, const QList<Target> &targets) const;
    TSnapResult snap(const QRectF &rect, const QList<double> &xs, const QList<double> &ys,
                     Qt::Edges resizing) const;

    QList<Target> m_xTargets;
    QList<Target> m_yTargets;
    double m_threshold = 0;
    double m_gridSize = 0;
};
