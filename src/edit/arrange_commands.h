#pragma once

#include "document/image_info.h"
#include "edit_commands.h"
#include "item_properties.h"

#include <QList>
#include <QUndoCommand>

#include <memory>
#include <vector>

class TShowcaseDocument;

// The undoable edits of arranging: items put on a page (paste, duplicate, dropped pictures),
// a page's stacking order, and pages moved or put in. Like the other edit commands they
// change only the document and announce through it.

// Items appended to a page, selected. The first redo names image items afresh (unique on
// their page); undo takes the very items out and a redo puts them back unchanged.
class TInsertItemsCommand : public QUndoCommand
{
public:
    TInsertItemsCommand(TShowcaseDocument *document, qint32 pageIndex,
                        std::vector<std::unique_ptr<TItemInfo>> items, const QString &text);
    void redo() override;
    void undo() override;

private:
    TShowcaseDocument *m_document;
    qint32 m_pageIndex;
    int m_first = -1;
    bool m_named = false;
    std::vector<std::unique_ptr<TItemInfo>> m_items;
};

// A new stacking order of a page's items: order[newPosition] = oldPosition. Image lists
// keep pointing at the same image; the moved items stay selected.
class TReorderItemsCommand : public QUndoCommand
{
public:
    TReorderItemsCommand(TShowcaseDocument *document, qint32 pageIndex, const QList<int> &order,
                         const QList<int> &selected, const QString &text);
    void redo() override;
    void undo() override;

private:
    void apply(const QList<int> &order, const QList<int> &selection);

    TShowcaseDocument *m_document;
    qint32 m_pageIndex;
    QList<int> m_order;
    QList<int> m_inverse;
    QList<int> m_selectedBefore;
    QList<int> m_selectedAfter;
};

// A page moved from one row to another. Links and the home page name pages by number, so
// they follow by themselves.
class TMovePageCommand : public QUndoCommand
{
public:
    TMovePageCommand(TShowcaseDocument *document, int from, int to, const QString &text);
    void redo() override;
    void undo() override;

private:
    void move(int from, int to);

    TShowcaseDocument *m_document;
    int m_from;
    int m_to;
};

// Whole pages put in at a row (a duplicated page, pages made of dropped pictures), each
// with a page number of its own; the first is shown.
class TInsertPagesCommand : public QUndoCommand
{
public:
    TInsertPagesCommand(TShowcaseDocument *document, int row, TPageList pages, const QString &text);
    void redo() override;
    void undo() override;

private:
    TShowcaseDocument *m_document;
    int m_row;
    int m_count;
    int m_selectedBefore;
    TPageList m_pages;
};

// A copy of a page, its items included, with the next free page number and a name of its own.
std::unique_ptr<TImageInfo> duplicatePage(const TImageInfo &page, qint32 pageIndex, const QString &name);

// The position-field changes that take the items at those positions to the geometries
// `after` (rounded to whole pixels, as the project file keeps them).
QList<TItemChange> geometryChangesTo(const TItemInfoList &items, const QList<int> &positions,
                                     const QList<TItemGeometry> &after);
