#pragma once

#include "item_properties.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

// Arranging several items of a page at once: the Arrange menu's align, distribute, same size
// and stacking commands. Pure geometry on the position fields, so the commands and their undo
// only have to apply the answers.

enum class TAlignment { Left, HorizontalCentre, Right, Top, VerticalCentre, Bottom };
enum class TSameSize { Width, Height, Both };
enum class TStackMove { ToFront, Forward, Backward, ToBack };

// Width/height may be negative (a line's signed extent), so every sum below works on these
// bounds and never on left/top directly.
QRectF geometryBounds(const TItemGeometry &g);

// One item lines up with the page (0,0,page); several with their common bounding box. Only
// left/top move, by the same delta as the bounds, so a line keeps its direction.
// The result is in the same order as items.
QList<TItemGeometry> alignGeometries(const QList<TItemGeometry> &items, TAlignment how,
                                     QSizeF page);

// Fewer than 3 items: unchanged. Otherwise the outermost items (by bounds' left for
// Qt::Horizontal, top for Qt::Vertical; ties by input order) stay and the others move so the
// gaps between consecutive bounds are equal. Gaps may be negative when the items are wider than
// the span. Positions stay doubles; the caller rounds. The result is in input order.
QList<TItemGeometry> distributeGeometries(const QList<TItemGeometry> &items,
                                          Qt::Orientation orientation);

// Every item takes the first item's width and/or height magnitude, keeping its own sign (a line
// still points the same way) and its left/top.
QList<TItemGeometry> sameSizeGeometries(const QList<TItemGeometry> &items, TSameSize how);

// New stacking order of a page's count items (position 0 is drawn first, at the back), as
// order[newPosition] = oldPosition. ToFront/ToBack: the selected items go to the end/start
// keeping their relative order. Forward: each selected item, or run of adjacent selected items,
// moves up past the next unselected item above it; Backward likewise downwards. Nothing to
// move gives the identity. Out-of-range and repeated positions in selected are ignored.
QList<int> stackingOrder(int count, const QList<int> &selected, TStackMove move);

// Where the item that was at oldPosition is after order, -1 if none. Image-list links name
// item positions, so callers use this to keep them on the same item.
int newPositionOf(const QList<int> &order, int oldPosition);
