#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <map>
#include <utility>

class TImageInfo;
class TPageListModel;
class TUser;

// The page list's thumbnails. It watches a page model: pages that come in are composed at
// once, pages whose content changed once the changes settle (a drag or a run of key nudges
// is composed once, when it rests). Each thumbnail is composed from a copy of the page by
// the page renderer in a worker thread, so the window never waits for one. Pages wait in a
// queue: the rows the list shows go first, then the cheapest pages, with no more pages in
// the workers than they have threads. Composed thumbnails are also kept by the page's
// content, so a page that looks as it once did (after an undo, a reload) takes its
// thumbnail back without being composed again.
class TThumbnailCache : public QObject
{
    Q_OBJECT
public:
    static constexpr int kThumbnailWidth = 150;
    static constexpr int kThumbnailHeight = 180;
    static constexpr int kCaptionHeight = 30;
    // How long changes of a page must rest before its thumbnail is composed again.
    static constexpr int kSettleMs = 500;
    // Thumbnails kept by content: some 2200 of the largest (150 x 150, 88 KB).
    static constexpr int kKeptKilobytes = 192 * 1024;

    TThumbnailCache(TPageListModel *model, TUser *user, QObject *parent = nullptr);
    ~TThumbnailCache() override;

    // The thumbnail as the list shows it; before the first one is composed, a white page of
    // the page's shape.
    QPixmap thumbnail(int row) const;
    // The composed thumbnail, or null before the first one.
    QImage thumbnailImage(int row) const;

    // Composes the thumbnail of one row, or of every row, as soon as a worker is free.
    void refresh(int row);
    void refreshAll();

    // The rows the list shows (none when last < first): they are composed before any other
    // page, and rows that come into view go ahead of the pages still waiting.
    void setVisibleRows(int first, int last);
    // Worker threads composing at once; one per core unless set.
    void setMaxThreadCount(int threads);

    // Thumbnails waiting or being composed; pages in the workers now; thumbnails handed to
    // the list since the start; of those, the ones the page renderer composed (the others
    // were kept from a page that looked the same).
    int pendingThumbnails() const { return int(m_requested.size()); }
    int jobsInFlight() const { return m_inFlight; }
    int deliveredThumbnails() const { return m_delivered; }
    int composedThumbnails() const { return m_composed; }
    // Composes what waits to settle, then waits (running the event loop) until every
    // thumbnail is delivered; false on timeout.
    bool waitForThumbnails(int timeoutMs = 30000);

    // The thumbnail of a full-size page picture: scaled smoothly into the cell keeping the
    // page's proportions, with a black border.
    static QImage thumbnailFromPage(const QImage &pagePicture);

signals:
    void thumbnailRefreshed(int row);

private:
    // Waiting pages by (cost, ticket): the cheapest first, then in the order asked.
    using QueueKey = std::pair<qint64, quint64>;

    void schedule(int first, int last);
    void composeSettled();
    void request(const TImageInfo *page);
    void dispatch();
    const TImageInfo *takeNext();
    void start(const TImageInfo *page);
    void deliver(const TImageInfo *page, quint64 ticket, const QImage &thumbnail, const QByteArray &content,
                 bool composed);
    void forget(const TImageInfo *page);
    // Called from the workers too.
    QImage keptThumbnail(const QByteArray &content);

    TPageListModel *m_model;
    TUser *m_user;
    QHash<const TImageInfo *, QPixmap> m_thumbnails;
    QHash<const TImageInfo *, QImage> m_thumbnailImages;
    // The ticket of the newest request per page; older results are dropped.
    QHash<const TImageInfo *, quint64> m_requested;
    std::map<QueueKey, const TImageInfo *> m_queue;
    QHash<const TImageInfo *, QueueKey> m_queued;
    int m_firstVisible = 0;
    int m_lastVisible = -1;
    int m_inFlight = 0;
    QSet<const TImageInfo *> m_settling;
    QTimer m_settle;
    // Requests made together are queued together before the workers take any.
    QTimer m_dispatch;
    quint64 m_nextTicket = 1;
    int m_delivered = 0;
    int m_composed = 0;
    // Composed thumbnails by a fingerprint of what the page shows.
    QCache<QByteArray, QImage> m_kept;
    QMutex m_keptMutex;
    QThreadPool m_pool;
};
