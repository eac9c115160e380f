#pragma once

#include "document/image_info.h"
#include "item_properties.h"
#include "document/page_list_model.h"
#include "showcase_document.h"

#include <QUndoCommand>

// The undoable edits of the showcase. Every change a user makes through the canvas, the page
// list, the property panels and the page settings is one of these commands, pushed on the
// document's QUndoStack. A command holds the values before and after, writes them through
// the items' and pages' own setters and announces the change through the document, whose
// observers (the canvas, the page list, the thumbnails) follow. Items are named by their
// page's number (pageIndex) and their position in its item list, so a command stays valid
// while canvas objects come and go; a command undone keeps the very item or page it took
// out and puts it back. No command knows a widget.

// Ids of commands that merge with the one before them.
enum TEditCommandId { kMergeItems = 1, kMergeRename = 2 };

// One value of one item before and after.
struct TItemChange
{
    int position = -1;
    QByteArray property;
    QVariant before;
    QVariant after;
};

// Changes of item properties on one page (moves, resizes, nudges, position fields, and the
// property panels' applies). mergeKey >= 0 merges it with the command before it when that
// has the same key and page (a typing burst or a run of key nudges): one undo step.
class TChangeItemsCommand : public QUndoCommand
{
public:
    // live: the user is changing these very items (a drag, key nudges): the first redo
    // leaves the selection as it is. showPage: undo and redo show the page and select the
    // items.
    TChangeItemsCommand(TShowcaseDocument *document, qint32 pageIndex, const QList<TItemChange> &changes,
                        const QString &text, int mergeKey = -1, bool live = false, bool showPage = true,
                        QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;
    int id() const override { return m_mergeKey >= 0 ? kMergeItems : -1; }
    bool mergeWith(const QUndoCommand *other) override;

    qint32 pageIndex() const { return m_pageIndex; }
    const QList<TItemChange> &changes() const { return m_changes; }

    // The changes from before to after of the four position fields of some items.
    static QList<TItemChange> geometryChanges(const QList<QPair<int, TItemGeometry>> &before,
                                              const TImageInfo &page);

private:
    void apply(bool after);

    TShowcaseDocument *m_document;
    qint32 m_pageIndex;
    QList<TItemChange> m_changes;
    int m_mergeKey;
    bool m_live;
    bool m_showPage;
};

// A new item at the end of a page's list (drawn with an add tool). Redo puts it in, undo
// takes it out and keeps it.
class TAddItemCommand : public QUndoCommand
{
public:
    TAddItemCommand(TShowcaseDocument *document, qint32 pageIndex, std::unique_ptr<TItemInfo> item,
                    const QString &text);
    void redo() override;
    void undo() override;

private:
    TShowcaseDocument *m_document;
    qint32 m_pageIndex;
    int m_position;
    std::unique_ptr<TItemInfo> m_item;
};

// Deletes items of one page; undo puts the very items back at their positions and gives
// every image list its associate number again.
class TDeleteItemsCommand : public QUndoCommand
{
public:
    TDeleteItemsCommand(TShowcaseDocument *document, qint32 pageIndex, const QList<int> &positions, const QString &text);
    void redo() override;
    void undo() override;

private:
    TShowcaseDocument *m_document;
    qint32 m_pageIndex;
    QList<int> m_positions; // ascending
    std::vector<std::unique_ptr<TItemInfo>> m_items;
    QList<QPair<int, qint32>> m_associates;
};

// Add empty page: createPage on the first redo; the page is kept while undone.
class TAddPageCommand : public QUndoCommand
{
public:
    TAddPageCommand(TShowcaseDocument *document, int selectedRowBefore, const QString &text,
                    QUndoCommand *parent = nullptr);
    void redo() override;
    void undo() override;
    qint32 pageIndex() const { return m_pageIndex; }

private:
    TShowcaseDocument *m_document;
    int m_selectedBefore;
    int m_row = -1;
    qint32 m_pageIndex = -1;
    qint32 m_homeBefore = -1;
    qint32 m_homeAfter = -1;
    std::unique_ptr<TImageInfo> m_page;
};

// Delete page, with the links of image items it cleared and the home page it moved.
class TDeletePageCommand : public QUndoCommand
{
public:
    TDeletePageCommand(TShowcaseDocument *document, int row, const QString &text);
    void redo() override;
    void undo() override;

private:
    TShowcaseDocument *m_document;
    int m_row;
    TPageRemoval m_removal;
    std::unique_ptr<TImageInfo> m_page;
};

// Clear pages: every page and the home page number are kept while undone.
class TClearPagesCommand : public QUndoCommand
{
public:
    TClearPagesCommand(TShowcaseDocument *document, int selectedRowBefore, const QString &text);
    void redo() override;
    void undo() override;

private:
    TShowcaseDocument *m_document;
    int m_selectedBefore;
    qint32 m_homeBefore = 0;
    TPageList m_pages;
};

// A page's new name; the keys typed in one go (burst) make one command.
class TRenamePageCommand : public QUndoCommand
{
public:
    TRenamePageCommand(TShowcaseDocument *document, qint32 pageIndex, const QString &before, const QString &after,
                       int burst, const QString &text);
    void redo() override;
    void undo() override;
    int id() const override { return kMergeRename; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void rename(const QString &name);

    TShowcaseDocument *m_document;
    qint32 m_pageIndex;
    QString m_before;
    QString m_after;
    int m_burst;
};

class TSetHomePageCommand : public QUndoCommand
{
public:
    TSetHomePageCommand(TShowcaseDocument *document, qint32 before, qint32 after, const QString &text);
    void redo() override;
    void undo() override;

private:
    TShowcaseDocument *m_document;
    qint32 m_before;
    qint32 m_after;
};
