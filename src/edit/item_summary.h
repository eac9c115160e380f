#pragma once

#include <QList>
#include <QString>

class TImageInfo;
class TItemInfo;

// Items and selections in words, as a screen reader says them: "Text 'Open Tuesday…',
// 100, 480, 480 × 50" (kind, its words, left, top, width × height).
QString itemSummary(const TItemInfo &item);
// The selection on a page: one item's summary, a count, or that nothing is selected.
QString selectionSummary(const TImageInfo *page, const QList<int> &positions);
