/*
 * Undoable edits of a showcase document's pages and their items, as QUndoCommand subclasses that
 * the undo stack drives through redo and undo. Each command keeps a page index or row instead of a
 * pointer and looks the page up again on every call, doing nothing when it is gone. The inserting
 * commands own their items or pages only while undone: redo hands them to the document and undo
 * takes them back. After each change the document is notified and, for items, the selection is set
 * to the affected positions.
 */
#include "arrange_commands.h"

#include "arrange.h"
#include "document/item_info_list.h"
#include "document/page_list_model.h"
#include "showcase_document.h"

#include <algorithm>
#include <cmath>

namespace {

// Null when pageIndex names no page, which every item command treats as nothing to do.
TItemInfoList *itemsOf(TShowcaseDocument *document, qint32 pageIndex)
{
    TImageInfo *page = document->pages()->pageByIndex(pageIndex);
    return page ? &page->itemInfoList() : nullptr;
}

} // namespace

TInsertItemsCommand::TInsertItemsCommand(TShowcaseDocument *document, qint32 pageIndex,
                                         std::vector<std::unique_ptr<TItemInfo>> items, const QString &text)
    : QUndoCommand(text), m_document(document), m_pageIndex(pageIndex), m_items(std::move(items))
{
}

void TInsertItemsCommand::redo()
{
    TItemInfoList *items = itemsOf(m_document, m_pageIndex);
    if (!items || m_items.empty())
        return;
    m_document->showPage(m_pageIndex);
    // New items are appended, so the first lands at the old count; undo removes everything from
    // this position to the end.
    m_first = items->Count();
    QList<int> positions;
    for (auto &item : m_items) {
        positions.append(items->Count());
        // m_named is set after the first redo, so later redos put back items that already went
        // through Add with AddToList.
        if (m_named)
            items->AddToList(std::move(item));
        else
            items->Add(std::move(item));
    }
    m_named = true;
    m_items.clear();
    m_document->notifyItemsInserted(m_pageIndex, positions);
    m_document->setSelection(positions);
}

void TInsertItemsCommand::undo()
{
    TItemInfoList *items = itemsOf(m_document, m_pageIndex);
    if (!items || m_first < 0)
        return;
    m_document->showPage(m_pageIndex);
    QList<int> positions;
    for (int i = m_first; i < items->Count(); ++i)
        positions.append(i);
    // Observers hear of the removal before the items leave the list, while the positions still
    // name them.
    m_document->notifyItemsAboutToBeRemoved(m_pageIndex, positions);
    std::vector<std::unique_ptr<TItemInfo>> taken;
    while (items->Count() > m_first)
        taken.push_back(items->Take(items->Count() - 1));
    // Taken from the end, e.g. positions 5, 6, 7 come out as 7, 6, 5; reversing restores 5, 6, 7
    // so the next redo appends them in their old order.
    std::reverse(taken.begin(), taken.end());
    m_items = std::move(taken);
    m_document->notifyItemsRemoved(m_pageIndex);
}

TReorderItemsCommand::TReorderItemsCommand(TShowcaseDocument *document, qint32 pageIndex, const QList<int> &order,
                                           const QList<int> &selected, const QString &text)
    : QUndoCommand(text), m_document(document), m_pageIndex(pageIndex), m_order(order), m_selectedBefore(selected)
{
    // order maps new to old position, so the inverse maps old to new: order [2,0,1] gives inverse
    // [1,2,0], and applying it restores the old order.
    m_inverse.resize(order.size());
    for (int i = 0; i < order.size(); ++i)
        m_inverse[order[i]] = i;
    for (int position : selected)
        m_selectedAfter.append(newPositionOf(order, position));
}

void TReorderItemsCommand::redo()
{
    apply(m_order, m_selectedAfter);
}

void TReorderItemsCommand::undo()
{
    apply(m_inverse, m_selectedBefore);
}

void TReorderItemsCommand::apply(const QList<int> &order, const QList<int> &selection)
{
    TItemInfoList *items = itemsOf(m_document, m_pageIndex);
    // A page whose item count no longer matches the order is left untouched.
    if (!items || items->Count() != order.size())
        return;
    std::vector<std::unique_ptr<TItemInfo>> old = items->Clear();
    for (int oldPosition : order) {
        // AddToList appends, so items land at new positions 0, 1, 2… in order's sequence.
        TItemInfo *item = items->AddToList(std::move(old[size_t(oldPosition)]));
        // An image list names its image by position: it follows the image.
        if (auto *strip = itemCast<TImageListItemInfo>(item); strip && strip->associate() >= 0)
            strip->Setassociate(newPositionOf(order, strip->associate()));
    }
    m_document->notifyPageItemsReplaced(m_pageIndex);
    m_document->setSelection(selection);
}

TMovePageCommand::TMovePageCommand(TShowcaseDocument *document, int from, int to, const QString &text)
    : QUndoCommand(text), m_document(document), m_from(from), m_to(to)
{
}

void TMovePageCommand::redo()
{
    move(m_from, m_to);
}

void TMovePageCommand::undo()
{
    move(m_to, m_from);
}

void TMovePageCommand::move(int from, int to)
{
    TPageListModel *model = m_document->pages();
    // Out-of-range rows or an unchanged row make the move a no-op.
    if (from < 0 || from >= model->count() || to < 0 || to >= model->count() || from == to)
        return;
    model->insertPage(to, model->takePage(from));
    m_document->notifyPagesChanged(to);
}

TInsertPagesCommand::TInsertPagesCommand(TShowcaseDocument *document, int row, TPageList pages, const QString &text)
    : QUndoCommand(text), m_document(document), m_row(row), m_count(int(pages.size())),
      m_selectedBefore(document->pages()->rowOfPageIndex(document->currentPageIndex())), m_pages(std::move(pages))
{
}

void TInsertPagesCommand::redo()
{
    TPageListModel *model = m_document->pages();
    // Clamped so a stored row past the current end appends the pages.
    const int row = std::clamp(m_row, 0, model->count());
    for (size_t i = 0; i < m_pages.size(); ++i)
        model->insertPage(row + int(i), std::move(m_pages[i]));
    m_pages.clear();
    m_document->notifyPagesChanged(row);
}

void TInsertPagesCommand::undo()
{
    TPageListModel *model = m_document->pages();
    const int row = std::clamp(m_row, 0, model->count());
    // Stops early when fewer pages remain after row than were inserted.
    for (int i = 0; i < m_count && row < model->count(); ++i)
        m_pages.push_back(model->takePage(row));
    // Selects the row that was current before the insert, clamped to the last row.
    m_document->notifyPagesChanged(std::min(m_selectedBefore, model->count() - 1));
}

std::unique_ptr<TImageInfo> duplicatePage(const TImageInfo &page, qint32 pageIndex, const QString &name)
{
    // Only the name, background settings and a copy of the items carry over; the new page takes
    // the given index.
    auto copy = std::make_unique<TImageInfo>(pageIndex);
    copy->SetpageName(name);
    copy->SetbackgroundType(page.backgroundType());
    copy->SetbackgroundColor(page.backgroundColor());
    copy->SetbackgroundFile(page.backgroundFile());
    copy->itemInfoList().Copy(page.itemInfoList());
    return copy;
}

QList<TItemChange> geometryChangesTo(const TItemInfoList &items, const QList<int> &positions,
                                     const QList<TItemGeometry> &after)
{
    QList<TItemChange> changes;
    // positions and after pair up by index; extra entries in the longer list and positions outside
    // the page are skipped.
    for (int i = 0; i < positions.size() && i < after.size(); ++i) {
        const int position = positions[i];
        if (position < 0 || position >= items.Count())
            continue;
        const TItemGeometry now = itemGeometry(*items.item(position));
        auto add = [&](const char *property, double was, double is) {
            is = std::round(is);
            if (was != is)
                changes.append(TItemChange{position, QByteArray(property), was, is});
        };
        add("left", now.left, after[i].left);
        add("top", now.top, after[i].top);
        add("width", now.width, after[i].width);
        add("height", now.height, after[i].height);
    }
    return changes;
}
