#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

class TImageInfo;
class TPageListModel;
class TUser;

// The page list's thumbnails. It watches a page model: pages that come in are composed at
// once, pages whose content changed once the changes settle (a drag or a run of key nudges
// is composed once, when it rests). Each thumbnail is composed from a copy of the page by
// the page renderer in a worker thread, so the window never waits for one.
class TThumbnailCache : public QObject
{
    Q_OBJECT
public:
    static constexpr int kThumbnailWidth = 150;
    static constexpr int kThumbnailHeight = 180;
    static constexpr int kCaptionHeight = 30;
    // How long changes of a page must rest before its thumbnail is composed again.
    static constexpr int kSettleMs = 500;

    TThumbnailCache(TPageListModel *model, TUser *user, QObject *parent = nullptr);
    ~TThumbnailCache() override;

    // The thumbnail as the list shows it; before the first one is composed, a white page of
    // the page's shape.
    QPixmap thumbnail(int row) const;
    // The composed thumbnail, or null before the first one.
    QImage thumbnailImage(int row) const;

    // Composes the thumbnail of one row, or of every row, now.
    void refresh(int row);
    void refreshAll();

    // Thumbnails being composed, and composed since the start.
    int pendingThumbnails() const { return int(m_requested.size()); }
    int deliveredThumbnails() const { return m_delivered; }
    // Composes what waits to settle, then waits (running the event loop) until every
    // thumbnail is delivered; false on timeout.
    bool waitForThumbnails(int timeoutMs = 30000);

    // The thumbnail of a full-size page picture: scaled smoothly into the cell keeping the
    // page's proportions, with a black border.
    static QImage thumbnailFromPage(const QImage &pagePicture);

signals:
    void thumbnailRefreshed(int row);

private:
    void schedule(int first, int last);
    void composeSettled();
    void deliver(const TImageInfo *page, quint64 ticket, const QImage &thumbnail);
    void forget(const TImageInfo *page);

    TPageListModel *m_model;
    TUser *m_user;
    QHash<const TImageInfo *, QPixmap> m_thumbnails;
    QHash<const TImageInfo *, QImage> m_thumbnailImages;
    // The ticket of the newest request per page; older results are dropped.
    QHash<const TImageInfo *, quint64> m_requested;
    QSet<const TImageInfo *> m_settling;
    QTimer m_settle;
    quint64 m_nextTicket = 1;
    int m_delivered = 0;
    QThreadPool m_pool;
};
