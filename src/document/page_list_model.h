#pragma once

#include "document/image_info.h"

#include <QAbstractListModel>

class TUser;

// What Delete page changed besides taking the page out, so that undo can put it all back.
struct TPageRemoval
{
    int row = -1;
    qint32 pageIndex = -1;
    qint32 oldHomePageIndex = -1;
    // Image items of other pages whose link to the deleted page was cleared: (page number,
    // item position).
    QList<QPair<qint32, int>> clearedLinks;
};

// The showcase's pages in list order, owned here, as a list model for the page list view.
// It holds data and the page rules (page numbers, the home page, names, links on delete),
// tested without widgets. A change of what a page looks like is announced as dataChanged
// with PageContentRole, so observers (the thumbnail cache) follow without the model
// knowing them.
class TPageListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { PageContentRole = Qt::UserRole + 1 };

    explicit TPageListModel(TUser *user, QObject *parent = nullptr);
    ~TPageListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    int count() const { return int(m_pages.size()); }
    TImageInfo *page(int row) const;
    const TPageList &pages() const { return m_pages; }
    // The row of the page with that number, or -1.
    int rowOfPageIndex(qint32 pageIndex) const;
    TImageInfo *pageByIndex(qint32 pageIndex) const { return page(rowOfPageIndex(pageIndex)); }

    // 0 for an empty list, else the largest page number plus 1.
    qint32 nextPageIndex() const;
    bool homePageExists() const;
    // Appends a page with the next number, message 33 as its name and the default
    // background of the settings; the first page becomes the home page. Returns its row.
    int createPage();
    // p = -1 does nothing; otherwise p becomes the home page; both pages announce a change.
    void setHomePage(qint32 pageIndex);
    // Whether a page not named currentName is named newName (names compare exactly).
    bool pageNameTaken(const QString &newName, const QString &currentName) const;
    void renamePage(int row, const QString &name);
    // Deletes the page at row: image items that led to it lose their link, and when it was
    // the home page the last page becomes it. Returns the page; removal records the changes.
    std::unique_ptr<TImageInfo> removePage(int row, TPageRemoval *removal = nullptr);
    // Takes a page out, or puts one in, without any rule (undo and redo).
    std::unique_ptr<TImageInfo> takePage(int row);
    void insertPage(int row, std::unique_ptr<TImageInfo> page);
    // Releases every page (handed to the caller); the home page number becomes 0.
    TPageList clear();
    // Replaces all pages (a loaded project).
    void setPages(TPageList pages);
    // What the page at row looks like changed (its items, background or home mark), or
    // every page's (the page size).
    void pageContentChanged(int row);
    void allPagesChanged();

    // Names in list order; the first page with exactly this name, or null.
    QStringList pageNames() const;
    TImageInfo *pageByName(const QString &name) const;

private:
    TUser *m_user;
    TPageList m_pages;
};
