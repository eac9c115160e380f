#pragma once

#include "document/image_info.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QThreadPool>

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
// It keeps the page rules (page numbers, the home page, names, links on delete) and the
// thumbnails, so all of it is tested without widgets; the view only draws and forwards.
// Thumbnails are composed from the document by the rendering layer (renderPage on a copy
// of the page) in worker threads, so a refresh never blocks the window.
class TPageListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kThumbnailWidth = 150;
    static constexpr int kThumbnailHeight = 180;
    static constexpr int kCaptionHeight = 30;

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
    // p = -1 does nothing; otherwise p becomes the home page and the two marks are redrawn.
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
    // Replaces all pages (a loaded project); every thumbnail is composed in the background.
    void setPages(TPageList pages);

    // Names in list order; the first page with exactly this name, or null.
    QStringList pageNames() const;
    TImageInfo *pageByName(const QString &name) const;

    // Recomposes the thumbnail of one row, or of every row except skipRow (-1 skips none).
    void refreshThumbnail(int row);
    void refreshAllThumbnails(int skipRow = -1);
    // The thumbnail as the list shows it (null before the first one is composed).
    QImage thumbnailImage(int row) const;
    // Thumbnails asked for and not yet delivered.
    int pendingThumbnails() const { return int(m_requested.size()); }
    int deliveredThumbnails() const { return m_delivered; }
    // Waits (running the event loop) until every asked thumbnail is delivered; false on timeout.
    bool waitForThumbnails(int timeoutMs = 30000);

    // The thumbnail of a full-size page picture: scaled smoothly into the cell keeping the
    // page's proportions, with a black border.
    static QImage thumbnailFromPage(const QImage &pagePicture);

signals:
    void thumbnailRefreshed(int row);

private:
    void deliver(const TImageInfo *page, quint64 ticket, const QImage &thumbnail);
    void forget(const TImageInfo *page);

    TUser *m_user;
    TPageList m_pages;
    QHash<const TImageInfo *, QPixmap> m_thumbnails;
    QHash<const TImageInfo *, QImage> m_thumbnailImages;
    // The ticket of the newest request per page; older results are dropped.
    QHash<const TImageInfo *, quint64> m_requested;
    quint64 m_nextTicket = 1;
    int m_delivered = 0;
    QThreadPool m_pool;
};
