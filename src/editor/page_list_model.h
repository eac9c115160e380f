#pragma once

#include "document/image_info.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>

class TUser;

// The showcase's pages in list order, owned here, as a list model for the page list view.
// It keeps the page rules (page numbers, the home page, link clean-up on delete); the
// window adds the questions and the canvas.
class TPageListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kThumbnailWidth = 150;
    static constexpr int kThumbnailHeight = 180;

    explicit TPageListModel(TUser *user, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    int count() const { return int(m_pages.size()); }
    TImageInfo *page(int row) const;
    const TPageList &pages() const { return m_pages; }

    // 0 for an empty list, else the largest page number plus 1.
    qint32 nextPageIndex() const;
    bool homePageExists() const;
    // Appends a page with the next number, message 33 as its name and the default
    // background of the settings; the first page becomes the home page. Returns its row.
    int createPage();
    void setHomePage(qint32 pageIndex);
    // Whether a page not named currentName is named newName (names compare exactly).
    bool pageNameTaken(const QString &newName, const QString &currentName) const;
    void renamePage(int row, const QString &name);
    // Deletes the page at row; image items that led to it lose their link, and when it
    // was the home page the last page becomes the home page. Returns its page number.
    qint32 removePage(int row);
    // Releases every page; the home page number becomes 0.
    void clear();
    // Replaces all pages (a loaded project).
    void setPages(TPageList pages);

    // Recomposes the thumbnail of one row, or of every row except skipRow.
    void refreshThumbnail(int row);
    void refreshAllThumbnails(int skipRow = -1);

private:
    QPixmap thumbnail(const TImageInfo &page) const;

    TUser *m_user;
    TPageList m_pages;
    mutable QHash<const TImageInfo *, QPixmap> m_thumbnails;
};
