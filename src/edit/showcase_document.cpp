/*
 * Holds the open showcase and is where undo commands report: each notify method re-emits a signal,
 * and most also tell the page model which row to redraw. Modified is the undo stack not being
 * clean, so load, save and clear each mark the state clean, and the constructor forwards
 * cleanChanged as modifiedChanged. Because commands name pages by page number, load and clear
 * empty the undo stack before the page list is replaced.
 */
#include "showcase_document.h"

#include "app/paths.h"
#include "app/user_config.h"
#include "document/page_list_model.h"
#include "document/project_file.h"

#include <QDir>
#include <QFileInfo>
#include <QUndoStack>
#include <QUuid>

TShowcaseDocument::TShowcaseDocument(TUser *user, QObject *parent)
    : QObject(parent), m_user(user), m_pages(new TPageListModel(user, this)), m_undoStack(new QUndoStack(this))
{
    // cleanChanged(true) means the stack is at its clean index, so modified is the negation.
    connect(m_undoStack, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

TShowcaseDocument::~TShowcaseDocument()
{
    // Commands name pages of this document: they go first. Quietly: going away is no save,
    // and observers (the recovery copy) must not take it for one.
    m_undoStack->blockSignals(true);
    m_undoStack->clear();
}

QString TShowcaseDocument::identity() const
{
    // A saved showcase is named by its absolute path. An unsaved one is named by a UUID made on
    // the first call and kept until clear resets it, so two never-saved editors still tell their
    // clipboard items apart.
    if (!m_path.isEmpty())
        return QFileInfo(m_path).absoluteFilePath();
    if (m_unsavedIdentity.isEmpty())
        m_unsavedIdentity = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return m_unsavedIdentity;
}

QString TShowcaseDocument::picturesFolder() const
{
    const QFileInfo project(m_path);
    const QFileInfo folder(project.path());
    // Uses the user-data Pictures folder when there is no path, for the demo project, or when the
    // project's folder cannot be written. Otherwise "/shows/fair.xml" gives "/shows/fair
    // pictures".
    if (m_path.isEmpty() || project.absoluteFilePath() == QFileInfo(demoProjectFile()).absoluteFilePath()
        || !folder.isWritable())
        return QDir(userDataFolder()).filePath(QStringLiteral("Pictures"));
    return project.path() + u'/' + project.completeBaseName() + QStringLiteral(" pictures");
}

TShowcaseSettings TShowcaseDocument::settings() const
{
    return TShowcaseSettings::of(*m_user);
}

TPageList TShowcaseDocument::copyPages() const
{
    return ::copyPages(m_pages->pages());
}

void TShowcaseDocument::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    emit pathChanged(path);
}

bool TShowcaseDocument::isModified() const
{
    return !m_undoStack->isClean();
}

void TShowcaseDocument::setModified(bool modified)
{
    // resetClean leaves the stack with no clean index, so it stays modified even after undoing
    // back. setClean makes the current index clean.
    if (modified)
        m_undoStack->resetClean();
    else
        m_undoStack->setClean();
}

bool TShowcaseDocument::load(const QString &path, QString *reason)
{
    // The settings are saved first because loadProject writes into the user settings as it reads.
    const TShowcaseSettings before = settings();
    TPageList pages;
    if (!loadProject(path, pages, *m_user, reason)) {
        // The reader writes the settings as it goes; a file that failed leaves none of it.
        before.applyTo(*m_user);
        return false;
    }
    // Commands name pages of the showcase they were made in: a loaded one starts afresh.
    m_undoStack->clear();
    // The current page and selection are reset before the new pages go in, so nothing keeps a page
    // number from the old list.
    m_currentPage = -1;
    m_selection.clear();
    m_pages->setPages(std::move(pages));
    setPath(path);
    // Taken after the path is set, as the point that changedOnDisk compares against.
    m_diskStamp = TFileStamp::of(path);
    setModified(false);
    emit loaded();
    return true;
}

void TShowcaseDocument::clear()
{
    m_undoStack->clear();
    m_currentPage = -1;
    m_selection.clear();
    m_pages->clear();
    m_user->SetloadNotes({});
    // Once cleared, the next identity() call makes a fresh UUID, so items copied before clear no
    // longer count as coming from this showcase.
    m_unsavedIdentity.clear();
    setPath(QString());
    m_diskStamp = TFileStamp();
    setModified(false);
    emit loaded();
}

bool TShowcaseDocument::save(const QString &path, QString *reason)
{
    if (!saveProject(path, m_pages->pages(), *m_user, reason))
        return false;
    setPath(path);
    m_diskStamp = TFileStamp::of(path);
    setModified(false);
    return true;
}

TImageInfo *TShowcaseDocument::currentPage() const
{
    return m_currentPage < 0 ? nullptr : m_pages->pageByIndex(m_currentPage);
}

void TShowcaseDocument::setCurrentPage(qint32 pageIndex, bool reshow)
{
    // A page number not in the list becomes -1. Every change or reshow clears the selection,
    // because positions belong to the previous page.
    if (pageIndex >= 0 && m_pages->rowOfPageIndex(pageIndex) < 0)
        pageIndex = -1;
    if (pageIndex == m_currentPage && !reshow)
        return;
    m_currentPage = pageIndex;
    m_selection.clear();
    emit currentPageChanged(pageIndex);
}

void TShowcaseDocument::setSelection(const QList<int> &positions)
{
    // The same positions in the same order emit nothing; the same positions in another order do
    // emit.
    if (positions == m_selection)
        return;
    m_selection = positions;
    emit selectionChanged();
}

void TShowcaseDocument::pageLooksChanged(qint32 pageIndex)
{
    m_pages->pageContentChanged(m_pages->rowOfPageIndex(pageIndex));
}

void TShowcaseDocument::showPage(qint32 pageIndex)
{
    if (m_pages->rowOfPageIndex(pageIndex) >= 0)
        setCurrentPage(pageIndex);
}

void TShowcaseDocument::notifyItemsChanged(qint32 pageIndex, const QList<int> &positions, bool looksChanged,
                                           bool select)
{
    emit itemsChanged(pageIndex, positions, looksChanged, select);
    pageLooksChanged(pageIndex);
}

void TShowcaseDocument::notifyItemsAboutToBeRemoved(qint32 pageIndex, const QList<int> &positions)
{
    emit itemsAboutToBeRemoved(pageIndex, positions);
}

void TShowcaseDocument::notifyItemsInserted(qint32 pageIndex, const QList<int> &positions)
{
    emit itemsInserted(pageIndex, positions);
    pageLooksChanged(pageIndex);
}

void TShowcaseDocument::notifyItemsRemoved(qint32 pageIndex)
{
    // Removal shifts positions, so the current page's selection is dropped, without emitting
    // selectionChanged.
    if (pageIndex == m_currentPage)
        m_selection.clear();
    emit itemsRemoved(pageIndex);
    pageLooksChanged(pageIndex);
}

void TShowcaseDocument::notifyPagesChanged(int selectRow)
{
    // A row with no page reports -1 and leaves no page current. A real row's page is re-announced
    // even when it is already current.
    const TImageInfo *page = m_pages->page(selectRow);
    emit pagesChanged(page ? selectRow : -1);
    setCurrentPage(page ? page->pageIndex() : -1, true);
}

void TShowcaseDocument::notifyPageRenamed(int row)
{
    emit pageRenamed(row);
}

void TShowcaseDocument::setPageSize(QSize size, bool showInFields)
{
    m_user->SetpageWidth(size.width());
    m_user->SetpageHeight(size.height());
    emit pageSizeChanged(size, showInFields);
    // Every page is redrawn, since the page size applies to all of them.
    m_pages->allPagesChanged();
}

void TShowcaseDocument::notifyPagesRedrawn(const QList<int> &rows)
{
    for (int row : rows)
        m_pages->pageContentChanged(row);
    emit pagesRedrawn(rows);
}

void TShowcaseDocument::notifyPageItemsReplaced(qint32 pageIndex)
{
    // showPage makes the page current when it is in the list. The second call re-announces it and
    // clears the selection even when it was already current, since the old positions may not exist
    // in the new list.
    showPage(pageIndex);
    if (pageIndex == m_currentPage)
        setCurrentPage(pageIndex, true);
    pageLooksChanged(pageIndex);
    emit pageItemsReplaced(pageIndex);
}
