/*
 * Implements the undoable edits on items and pages: each command finds its page by pageIndex
 * through the document's page list, writes values through item setters or the page list model,
 * then calls one of the document's notify methods. Item commands look their list up again on every
 * redo and undo, so a page that is gone turns the step into nothing. Removals announce before they
 * take and insertions announce after they put in. Taken items and pages stay owned by the command
 * while undone and are moved back on redo. Property edits and renames merge with the command
 * before them and become obsolete when the values end where they began.
 */
#include "edit_commands.h"

#include "app/user_config.h"
#include "document/item_info.h"
#include "document/page_list_model.h"

#include <algorithm>

namespace {

// Maps a page number to that page's item list, or null when no page has that number.
TItemInfoList *itemsOf(TShowcaseDocument *document, qint32 pageIndex)
{
    TImageInfo *page = document->pages()->pageByIndex(pageIndex);
    return page ? &page->itemInfoList() : nullptr;
}

} // namespace

// ---- item properties ------------------------------------------------------------------------

TChangeItemsCommand::TChangeItemsCommand(TShowcaseDocument *document, qint32 pageIndex, const QList<TItemChange> &changes,
                                         const QString &text, int mergeKey, bool live, bool showPage,
                                         QUndoCommand *parent)
    : QUndoCommand(text, parent), m_document(document), m_pageIndex(pageIndex), m_changes(changes),
      m_mergeKey(mergeKey), m_live(live), m_showPage(showPage)
{
}

void TChangeItemsCommand::redo()
{
    apply(true);
    // Only the first redo is live: from then on undo and redo pass m_showPage through to
    // notifyItemsChanged, so the items are also selected.
    m_live = false;
}

void TChangeItemsCommand::undo()
{
    apply(false);
}

void TChangeItemsCommand::apply(bool after)
{
    TItemInfoList *items = itemsOf(m_document, m_pageIndex);
    if (!items)
        return;
    if (m_showPage)
        m_document->showPage(m_pageIndex);
    QList<int> positions;
    bool looksChanged = false;
    // Skips positions outside the list and properties the item's type does not have; each written
    // position is collected once, and looksChanged turns true if any written property changes the
    // look.
    auto write = [&](const TItemChange &change) {
        if (change.position < 0 || change.position >= items->Count())
            return;
        TItemInfo *item = items->item(change.position);
        const TItemProperty *property = itemProperty(item->itemType(), change.property);
        if (!property)
            return;
        property->set(*item, after ? change.after : change.before);
        looksChanged = looksChanged || property->changesLook;
        if (!positions.contains(change.position))
            positions.append(change.position);
    };
    if (after) {
        for (const TItemChange &change : std::as_const(m_changes))
            write(change);
    } else {
        // Undo writes in reverse so that when one value appears twice the earliest before wins,
        // e.g. left 10→20 then 20→30 is undone by writing 20 and then 10.
        for (auto it = m_changes.crbegin(); it != m_changes.crend(); ++it)
            write(*it);
    }
    // Selection is asked for only when the page is shown and the change is not the user's own live
    // drag or nudge.
    m_document->notifyItemsChanged(m_pageIndex, positions, looksChanged, m_showPage && !m_live);
}

bool TChangeItemsCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = dynamic_cast<const TChangeItemsCommand *>(other);
    // QUndoStack offers a merge only between commands with equal ids, so this also checks the key
    // and the page; different keys or pages stay separate steps.
    if (!next || next->m_mergeKey != m_mergeKey || next->m_pageIndex != m_pageIndex)
        return false;
    // A value changed again keeps its first before; a new one joins the step.
    for (const TItemChange &change : next->m_changes) {
        auto same = std::find_if(m_changes.begin(), m_changes.end(), [&](const TItemChange &mine) {
            return mine.position == change.position && mine.property == change.property;
        });
        // Two nudges, left 10→11 and then 11→12, become one change 10→12.
        if (same != m_changes.end())
            same->after = change.after;
        else
            m_changes.append(change);
    }
    // Moved there and back again: the step disappears.
    setObsolete(std::all_of(m_changes.begin(), m_changes.end(),
                            [](const TItemChange &change) { return change.after == change.before; }));
    // Returning true tells the stack the newer command was absorbed and can be dropped.
    return true;
}

// Compares each recorded geometry with the item's geometry now and emits one change per field that
// differs; e.g. left 10 and width 50 before, left 15 and width 50 now, gives a single left change
// 10→15.
QList<TItemChange> TChangeItemsCommand::geometryChanges(const QList<QPair<int, TItemGeometry>> &before,
                                                        const TImageInfo &page)
{
    QList<TItemChange> changes;
    const TItemInfoList &items = page.itemInfoList();
    for (const auto &[position, old] : before) {
        // A position no longer on the page is left out, not reported.
        if (position < 0 || position >= items.Count())
            continue;
        const TItemGeometry now = itemGeometry(*items.item(position));
        auto add = [&](const char *property, double was, double is) {
            if (was != is)
                changes.append(TItemChange{position, QByteArray(property), was, is});
        };
        add("left", old.left, now.left);
        add("top", old.top, now.top);
        add("width", old.width, now.width);
        add("height", old.height, now.height);
    }
    return changes;
}

// ---- items added and deleted ------------------------------------------------------------------

TAddItemCommand::TAddItemCommand(TShowcaseDocument *document, qint32 pageIndex, std::unique_ptr<TItemInfo> item,
                                 const QString &text)
    : QUndoCommand(text), m_document(document), m_pageIndex(pageIndex), m_item(std::move(item))
{
    // The position is fixed here, at the end of the list as it stands when the command is made, or
    // 0 when the page is missing; redo and undo both use it.
    TItemInfoList *items = itemsOf(m_document, m_pageIndex);
    m_position = items ? items->Count() : 0;
}

void TAddItemCommand::redo()
{
    TItemInfoList *items = itemsOf(m_document, m_pageIndex);
    // Nothing to insert when the item is already in the list (m_item was moved out) or the page is
    // gone.
    if (!items || !m_item)
        return;
    m_document->showPage(m_pageIndex);
    // The list now owns the item; m_item stays empty until undo takes it back.
    items->Insert(m_position, std::move(m_item));
    m_document->notifyItemsInserted(m_pageIndex, {m_position});
}

void TAddItemCommand::undo()
{
    TItemInfoList *items = itemsOf(m_document, m_pageIndex);
    if (!items)
        return;
    m_document->showPage(m_pageIndex);
    // Observers are told before the take, while the item is still in the list, and again after.
    m_document->notifyItemsAboutToBeRemoved(m_pageIndex, {m_position});
    m_item = items->Take(m_position);
    m_document->notifyItemsRemoved(m_pageIndex);
}

TDeleteItemsCommand::TDeleteItemsCommand(TShowcaseDocument *document, qint32 pageIndex, const QList<int> &positions,
                                         const QString &text)
    : QUndoCommand(text), m_document(document), m_pageIndex(pageIndex), m_positions(positions)
{
    // Sorted ascending and without duplicates, which both the reverse take in redo and the
    // position mapping in undo rely on.
    std::sort(m_positions.begin(), m_positions.end());
    m_positions.erase(std::unique(m_positions.begin(), m_positions.end()), m_positions.end());
}

void TDeleteItemsCommand::redo()
{
    TItemInfoList *items = itemsOf(m_document, m_pageIndex);
    if (!items)
        return;
    m_document->showPage(m_pageIndex);
    // Every image list's associate is recorded at its position before the delete, since the list
    // renumbers associates while items are taken.
    m_associates.clear();
    for (int i = 0; i < items->Count(); ++i) {
        if (const auto *list = itemCast<TImageListItemInfo>(items->item(i)))
            m_associates.append({i, list->associate()});
    }
    m_document->notifyItemsAboutToBeRemoved(m_pageIndex, m_positions);
    // From the last position down, so the others keep theirs; the list moves associate
    // numbers as deleting an item from its list does.
    m_items.clear();
    // m_items[0] holds the highest position; positions [1, 4] take item 4 first, then item 1,
    // giving [item4, item1].
    for (auto it = m_positions.crbegin(); it != m_positions.crend(); ++it)
        m_items.push_back(items->Take(*it));
    m_document->notifyItemsRemoved(m_pageIndex);
}

void TDeleteItemsCommand::undo()
{
    TItemInfoList *items = itemsOf(m_document, m_pageIndex);
    if (!items)
        return;
    m_document->showPage(m_pageIndex);
    // m_items runs from the highest position down.
    for (int k = int(m_items.size()) - 1; k >= 0; --k) {
        // For [1, 4], k = 1 puts item1 back at 1 and then k = 0 puts item4 at 4; inserting in
        // ascending order puts each item back at its old position.
        const int position = m_positions.at(m_positions.size() - 1 - k);
        items->Insert(position, std::move(m_items[size_t(k)]));
    }
    m_items.clear();
    // With every item back, each image list sits at its old position again and gets the associate
    // it had before the delete; positions past the end are skipped.
    for (const auto &[position, associate] : std::as_const(m_associates)) {
        if (auto *list = itemCast<TImageListItemInfo>(position < items->Count() ? items->item(position) : nullptr))
            list->Setassociate(associate);
    }
    m_document->notifyItemsInserted(m_pageIndex, m_positions);
}

// ---- pages ------------------------------------------------------------------------------------

TAddPageCommand::TAddPageCommand(TShowcaseDocument *document, int selectedRowBefore, const QString &text,
                                 QUndoCommand *parent)
    : QUndoCommand(text, parent), m_document(document), m_selectedBefore(selectedRowBefore)
{
}

void TAddPageCommand::redo()
{
    TPageListModel *model = m_document->pages();
    // First redo creates the page and records the home page number before and after createPage;
    // later redos put the kept page back at the same row and restore that after-value.
    if (!m_page) {
        m_homeBefore = m_document->user()->homePageIndex();
        m_row = model->createPage();
        m_pageIndex = model->page(m_row)->pageIndex();
        m_homeAfter = m_document->user()->homePageIndex();
    } else {
        m_document->user()->SethomePageIndex(m_homeAfter);
        model->insertPage(m_row, std::move(m_page));
    }
    m_document->notifyPagesChanged(m_row);
}

void TAddPageCommand::undo()
{
    TPageListModel *model = m_document->pages();
    m_page = model->takePage(m_row);
    m_document->user()->SethomePageIndex(m_homeBefore);
    // Selection returns to the row chosen before the add, clamped to the last row, or -1 when no
    // page is left.
    m_document->notifyPagesChanged(qMin(m_selectedBefore, model->count() - 1));
}

TDeletePageCommand::TDeletePageCommand(TShowcaseDocument *document, int row, const QString &text)
    : QUndoCommand(text), m_document(document), m_row(row)
{
}

void TDeletePageCommand::redo()
{
    TPageListModel *model = m_document->pages();
    // removePage fills m_removal with the page's row and number, the image links it cleared and
    // the home page it had.
    m_page = model->removePage(m_row, &m_removal);
    // The page that moves into the gap, or the new last one.
    m_document->notifyPagesChanged(model->count() > 0 ? qMin(m_row, model->count() - 1) : -1);
}

void TDeletePageCommand::undo()
{
    TPageListModel *model = m_document->pages();
    // The cleared links named the deleted page by its number; after the page is back at its row
    // they are pointed at it again.
    const qint32 deleted = m_removal.pageIndex;
    model->insertPage(m_removal.row, std::move(m_page));
    for (const auto &[pageIndex, position] : std::as_const(m_removal.clearedLinks)) {
        TImageInfo *page = model->pageByIndex(pageIndex);
        // A link whose page or item position no longer exists is not restored.
        if (!page || position >= page->itemInfoList().Count())
            continue;
        if (auto *image = itemCast<TImageItemInfo>(page->itemInfoList().item(position)))
            image->SetlinkedPage(deleted);
    }
    // Both home marks are redrawn: the one the delete moved and the one coming back.
    model->setHomePage(m_removal.oldHomePageIndex);
    m_document->notifyPagesChanged(m_removal.row);
}

TClearPagesCommand::TClearPagesCommand(TShowcaseDocument *document, int selectedRowBefore, const QString &text)
    : QUndoCommand(text), m_document(document), m_selectedBefore(selectedRowBefore)
{
}

void TClearPagesCommand::redo()
{
    // The home page number is read before clear so undo can set it back with the pages.
    m_homeBefore = m_document->user()->homePageIndex();
    m_pages = m_document->pages()->clear();
    m_document->notifyPagesChanged(-1);
}

void TClearPagesCommand::undo()
{
    // The home number is set before the pages return, and the selection goes back to the earlier
    // row, clamped.
    m_document->user()->SethomePageIndex(m_homeBefore);
    TPageListModel *model = m_document->pages();
    model->setPages(std::move(m_pages));
    m_pages.clear();
    m_document->notifyPagesChanged(qMin(m_selectedBefore, model->count() - 1));
}

TRenamePageCommand::TRenamePageCommand(TShowcaseDocument *document, qint32 pageIndex, const QString &before,
                                       const QString &after, int burst, const QString &text)
    : QUndoCommand(text), m_document(document), m_pageIndex(pageIndex), m_before(before), m_after(after), m_burst(burst)
{
}

void TRenamePageCommand::redo()
{
    rename(m_after);
}

void TRenamePageCommand::undo()
{
    rename(m_before);
}

void TRenamePageCommand::rename(const QString &name)
{
    TPageListModel *model = m_document->pages();
    // The row is looked up by page number each time, as page moves change rows; a missing page
    // makes this a no-op.
    const int row = model->rowOfPageIndex(m_pageIndex);
    if (row < 0)
        return;
    m_document->showPage(m_pageIndex);
    model->renamePage(row, name);
    m_document->notifyPageRenamed(row);
}

bool TRenamePageCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = dynamic_cast<const TRenamePageCommand *>(other);
    // Only keys of the same burst on the same page merge; typing the old name back makes the step
    // obsolete.
    if (!next || next->m_pageIndex != m_pageIndex || next->m_burst != m_burst)
        return false;
    m_after = next->m_after;
    setObsolete(m_after == m_before);
    return true;
}

TSetHomePageCommand::TSetHomePageCommand(TShowcaseDocument *document, qint32 before, qint32 after, const QString &text)
    : QUndoCommand(text), m_document(document), m_before(before), m_after(after)
{
}

void TSetHomePageCommand::redo()
{
    // The page list model carries the change; this command calls no notify of its own.
    m_document->pages()->setHomePage(m_after);
}

void TSetHomePageCommand::undo()
{
    m_document->pages()->setHomePage(m_before);
}
