#pragma once

#include "document/image_info.h"
#include "file_stamp.h"
#include "showcase_settings.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

class QUndoStack;
class TPageListModel;
class TUser;

// The open showcase: its pages (the page model), its undo stack, its project path, its
// settings, the page being edited and the selection on it. Widget-free. Undo commands
// change only this object and announce what they changed through it; the editor's
// regions observe its signals. "Modified" is the undo stack's clean state. A load fills
// a page list of its own and swaps it in only when the whole file was read.
class TShowcaseDocument : public QObject
{
    Q_OBJECT
public:
    explicit TShowcaseDocument(TUser *user, QObject *parent = nullptr);
    ~TShowcaseDocument() override;

    TUser *user() const { return m_user; }
    TPageListModel *pages() const { return m_pages; }
    QUndoStack *undoStack() const { return m_undoStack; }
    TShowcaseSettings settings() const;
    // Deep copies of every page in list order, for a package build or a preview to own.
    TPageList copyPages() const;

    // Names this showcase among others (the clipboard tells whether items come from it): its
    // project file, or a name of its own while it has none.
    QString identity() const;
    // Where pictures made for this showcase go (pasted, drawn from a PDF): a folder beside its
    // project file named after it, or the user-data folder's Pictures/ for a showcase never
    // saved, the demo, or a project in a folder we may not write.
    QString picturesFolder() const;
    // The project file; empty for a showcase never saved.
    QString path() const { return m_path; }
    void setPath(const QString &path);

    // Set exactly when the undo stack is not at its clean index. setModified(false) makes
    // the current index clean (open, save); setModified(true) leaves the clean state for a
    // change that is not a command (the settings dialog, a build).
    bool isModified() const;
    void setModified(bool modified);

    // Reads a project file. On success its pages and settings replace the open ones, the
    // history starts afresh and the path is the file's; on failure (with the reader's
    // reason) nothing of the open showcase changes.
    bool load(const QString &path, QString *reason = nullptr);
    // Writes the project file; on success the path is the file's and the state is clean.
    bool save(const QString &path, QString *reason = nullptr);
    // The project file as this editor last read or wrote it.
    TFileStamp diskStamp() const { return m_diskStamp; }
    void setDiskStamp(const TFileStamp &stamp) { m_diskStamp = stamp; }
    // Whether another program changed the project file since.
    bool changedOnDisk() const { return m_diskStamp.changedSince(m_path); }
    // An empty showcase with a fresh history, never saved.
    void clear();

    // The page being edited (shown on the canvas), by page number; -1 for none.
    qint32 currentPageIndex() const { return m_currentPage; }
    TImageInfo *currentPage() const;
    // reshow: announced even when it is the same page (its items were replaced).
    void setCurrentPage(qint32 pageIndex, bool reshow = false);
    // Positions of the selected items on the current page, in the order they were selected.
    QList<int> selection() const { return m_selection; }
    void setSelection(const QList<int> &positions);

    // What undo commands announce after changing pages or items; each also tells the page
    // model which pages look different.
    // A command works on that page: it becomes the one being edited.
    void showPage(qint32 pageIndex);
    // select: the items become the selection.
    void notifyItemsChanged(qint32 pageIndex, const QList<int> &positions, bool looksChanged, bool select);
    void notifyItemsAboutToBeRemoved(qint32 pageIndex, const QList<int> &positions);
    void notifyItemsInserted(qint32 pageIndex, const QList<int> &positions);
    void notifyItemsRemoved(qint32 pageIndex);
    // The page list changed: the row (or none, -1) becomes the page being edited.
    void notifyPagesChanged(int selectRow);
    void notifyPageRenamed(int row);
    // The settings' page size; showInFields: the size fields show it too.
    void setPageSize(QSize size, bool showInFields);
    // The backgrounds of those rows changed.
    void notifyPagesRedrawn(const QList<int> &rows);
    // A page's item list was replaced whole.
    void notifyPageItemsReplaced(qint32 pageIndex);

signals:
    void itemsChanged(qint32 pageIndex, const QList<int> &positions, bool looksChanged, bool select);
    void itemsAboutToBeRemoved(qint32 pageIndex, const QList<int> &positions);
    void itemsInserted(qint32 pageIndex, const QList<int> &positions);
    void itemsRemoved(qint32 pageIndex);
    void pagesChanged(int selectRow);
    void pageRenamed(int row);
    void pageSizeChanged(QSize size, bool showInFields);
    void pagesRedrawn(const QList<int> &rows);
    void pageItemsReplaced(qint32 pageIndex);
    void currentPageChanged(qint32 pageIndex);
    void selectionChanged();
    void pathChanged(const QString &path);
    void modifiedChanged(bool modified);
    // A project was read in: pages, settings and path are new.
    void loaded();

private:
    void pageLooksChanged(qint32 pageIndex);

    TUser *m_user;
    TPageListModel *m_pages;
    QUndoStack *m_undoStack;
    QString m_path;
    mutable QString m_unsavedIdentity;
    TFileStamp m_diskStamp;
    qint32 m_currentPage = -1;
    QList<int> m_selection;
};
