#pragma once

#include "document/image_info.h"
#include "item_properties.h"
#include "document/page_list_model.h"

#include <QUndoCommand>

// The undoable edits of the showcase. Every change a user makes through the canvas, the page
// list and (next) the property panels and page settings is one of these commands, pushed on
// the main window's QUndoStack. A command holds the values before and after, writes them
// through the items' and pages' own setters and then asks the window (TEditTarget) to make
// the canvas and the thumbnails follow. Items are named by their page's number (pageIndex)
// and their position in its item list, so a command stays valid while canvas objects come
// and go; a command undone keeps the very item or page it took out and puts it back.

// What a command needs from the window.
class TEditTarget
{
public:
    virtual ~TEditTarget() = default;
    virtual TPageListModel *pageModel() const = 0;
    // Makes the page with that number the selected one, shown on the canvas.
    virtual void showPageForEdit(qint32 pageIndex) = 0;
    // Items of a page changed: the canvas follows (pictures drawn again when looks changed),
    // the objects of positions become the selection (when select), the thumbnail is redrawn.
    virtual void itemsChanged(qint32 pageIndex, const QList<int> &positions, bool looksChanged, bool select) = 0;
    // Before items leave a page: their canvas objects go.
    virtual void itemsAboutToBeRemoved(qint32 pageIndex, const QList<int> &positions) = 0;
    // After items left or came back: new objects for positions (stacked in list order,
    // selected), the thumbnail is redrawn and the window's state follows.
    virtual void itemsInserted(qint32 pageIndex, const QList<int> &positions) = 0;
    virtual void itemsRemoved(qint32 pageIndex) = 0;
    // The page list changed: the row (or none, -1) becomes the selected page, shown anew.
    virtual void pagesChanged(int selectRow) = 0;
    // A page's name changed (the page-name field follows when it shows that page).
    virtual void pageRenamed(int row) = 0;
};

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
    // applied: the change is already made (a mouse drag); the first redo only records it.
    TChangeItemsCommand(TEditTarget *target, qint32 pageIndex, const QList<TItemChange> &changes,
                        const QString &text, int mergeKey = -1, bool applied = false, bool showPage = true,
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

    TEditTarget *m_target;
    qint32 m_pageIndex;
    QList<TItemChange> m_changes;
    int m_mergeKey;
    bool m_skipRedo;
    bool m_showPage;
};

// A new item at the end of a page's list (drawn with an add tool). The item is already in the
// list when the command is pushed; undo takes it out and keeps it, redo puts it back.
class TAddItemCommand : public QUndoCommand
{
public:
    TAddItemCommand(TEditTarget *target, qint32 pageIndex, int position, const QString &text);
    void redo() override;
    void undo() override;

private:
    TEditTarget *m_target;
    qint32 m_pageIndex;
    int m_position;
    std::unique_ptr<TItemInfo> m_item;
    bool m_skipRedo = true;
};

// Deletes items of one page; undo puts the very items back at their positions and gives
// every image list its associate number again.
class TDeleteItemsCommand : public QUndoCommand
{
public:
    TDeleteItemsCommand(TEditTarget *target, qint32 pageIndex, const QList<int> &positions, const QString &text);
    void redo() override;
    void undo() override;

private:
    TEditTarget *m_target;
    qint32 m_pageIndex;
    QList<int> m_positions; // ascending
    std::vector<std::unique_ptr<TItemInfo>> m_items;
    QList<QPair<int, qint32>> m_associates;
};

// Add empty page: createPage on the first redo; the page is kept while undone.
class TAddPageCommand : public QUndoCommand
{
public:
    TAddPageCommand(TEditTarget *target, TUser *user, int selectedRowBefore, const QString &text,
                    QUndoCommand *parent = nullptr);
    void redo() override;
    void undo() override;
    qint32 pageIndex() const { return m_pageIndex; }

private:
    TEditTarget *m_target;
    TUser *m_user;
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
    TDeletePageCommand(TEditTarget *target, TUser *user, int row, const QString &text);
    void redo() override;
    void undo() override;

private:
    TEditTarget *m_target;
    TUser *m_user;
    int m_row;
    TPageRemoval m_removal;
    std::unique_ptr<TImageInfo> m_page;
};

// Clear pages: every page and the home page number are kept while undone.
class TClearPagesCommand : public QUndoCommand
{
public:
    TClearPagesCommand(TEditTarget *target, TUser *user, int selectedRowBefore, const QString &text);
    void redo() override;
    void undo() override;

private:
    TEditTarget *m_target;
    TUser *m_user;
    int m_selectedBefore;
    qint32 m_homeBefore = 0;
    TPageList m_pages;
};

// A page's new name; the keys typed in one go (burst) make one command.
class TRenamePageCommand : public QUndoCommand
{
public:
    TRenamePageCommand(TEditTarget *target, qint32 pageIndex, const QString &before, const QString &after,
                       int burst, const QString &text);
    void redo() override;
    void undo() override;
    int id() const override { return kMergeRename; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void rename(const QString &name);

    TEditTarget *m_target;
    qint32 m_pageIndex;
    QString m_before;
    QString m_after;
    int m_burst;
};

class TSetHomePageCommand : public QUndoCommand
{
public:
    TSetHomePageCommand(TEditTarget *target, qint32 before, qint32 after, const QString &text);
    void redo() override;
    void undo() override;

private:
    TEditTarget *m_target;
    qint32 m_before;
    qint32 m_after;
};
