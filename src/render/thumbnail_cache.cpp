/*
 * Builds page thumbnails on a thread pool for the page list model and keeps them by page pointer.
 * Added rows and resets are requested at once, while content edits are gathered in m_settling
 * until the single-shot settle timer fires. Each request takes a fresh ticket and queues the page
 * once, under a key built from its compose cost and that ticket. dispatch starts pages, those in
 * the visible rows first, while fewer than the pool's thread count are in flight. A worker
 * fingerprints a copy of the page, reuses an image from the mutex-guarded m_kept cache or renders
 * one, and posts the result back to deliver, which keeps it only for the page's current ticket.
 */
#include "thumbnail_cache.h"

#include "app/user_config.h"
#include "document/item_info.h"
#include "document/page_list_model.h"
#include "document/project_file.h"
#include "page_render.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPainter>

namespace {

// Items count as this many bytes of picture file: a page of texts and shapes takes a few
// milliseconds, a photo of a megabyte some tens.
constexpr qint64 kItemCost = 16 * 1024;

// What composing a page costs, roughly: decoding its picture files dominates.
qint64 composeCost(const TImageInfo &page)
{
    // Example: three items and one 200 KB picture give 3 × 16384 + 204800 = 253952.
    qint64 cost = page.itemInfoList().Count() * kItemCost;
    QStringList files = pageFiles(page);
    // A file shown by several items is counted once.
    files.removeDuplicates();
    for (const QString &file : std::as_const(files))
        cost += QFileInfo(file).size();
    return cost;
}

// Everything a page's thumbnail is drawn from. The project file's form of the items names
// all that they show; the renderer's rounded geometry is added because the file keeps
// values no page can show (infinities) as 0.
QByteArray contentFingerprint(const TImageInfo &page, int width, int height, const TPageRenderOptions &options)
{
    QList<const TItemInfo *> items;
    const TItemInfoList &list = page.itemInfoList();
    for (int i = 0; i < list.Count(); ++i)
        items.append(list.item(i));
    QByteArray fields;
    QDataStream out(&fields, QIODevice::WriteOnly);
    // The render options and size belong in the fingerprint: the same page drawn at another size
    // or without the home mark is another picture.
    out << width << height << options.homeMark << options.textBackgroundOff << qint32(page.backgroundType())
        << page.backgroundColor() << page.backgroundFile();
    for (const TItemInfo *item : std::as_const(items)) {
        const TObjectGeometry geometry = objectGeometryForItem(*item);
        out << geometry.x1 << geometry.y1 << geometry.w << geometry.h;
    }
    // A picture file changed in place draws differently under the same name.
    for (const QString &file : pageFiles(page)) {
        const QFileInfo info(file);
        out << file << info.size() << info.lastModified().toMSecsSinceEpoch();
    }
    // The digest, not the serialised page, keys m_kept, so keys stay small.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(itemsToXml(items, QStringLiteral("Page")));
    hash.addData(fields);
    return hash.result();
}

} // namespace

TThumbnailCache::TThumbnailCache(TPageListModel *model, TUser *user, QObject *parent)
    : QObject(parent), m_model(model), m_user(user), m_kept(kKeptKilobytes)
{
    // At least one thread, since the pool gets no work done with zero.
    m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &TThumbnailCache::composeSettled);
    m_dispatch.setSingleShot(true);
    // Interval 0 folds all requests made in one pass of the event loop into a single dispatch.
    m_dispatch.setInterval(0);
    connect(&m_dispatch, &QTimer::timeout, this, &TThumbnailCache::dispatch);

    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        for (int row = first; row <= last; ++row)
            refresh(row);
    });
    // Pages are forgotten before removal, while their rows still reach them.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row)
                    forget(m_model->page(row));
            });
    // Everything is forgotten before the reset; modelReset then requests every new row.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        for (int row = 0; row < m_model->count(); ++row)
            forget(m_model->page(row));
    });
    connect(model, &QAbstractItemModel::modelReset, this, &TThumbnailCache::refreshAll);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                if (roles.contains(TPageListModel::PageContentRole))
                    schedule(topLeft.row(), bottomRight.row());
            });
}

TThumbnailCache::~TThumbnailCache()
{
    // clear drops tasks not yet started; waiting lets running workers finish, because they use
    // m_kept and its mutex.
    m_pool.clear();
    m_pool.waitForDone();
}

QPixmap TThumbnailCache::thumbnail(int row) const
{
    QPixmap picture = m_thumbnails.value(m_model->page(row));
    if (!picture.isNull())
        return picture;
    const QSize cell(kThumbnailWidth, kThumbnailHeight - kCaptionHeight);
    // qMax keeps a zero page size from producing an empty shape, and expandedTo leaves room for
    // the two-pixel frame.
    const QSize shape = QSize(qMax(1, m_user->pageWidth()), qMax(1, m_user->pageHeight()))
                            .scaled(cell, Qt::KeepAspectRatio)
                            .expandedTo(QSize(2, 2));
    picture = QPixmap(shape);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

QImage TThumbnailCache::thumbnailImage(int row) const
{
    return m_thumbnailImages.value(m_model->page(row));
}

QImage TThumbnailCache::thumbnailFromPage(const QImage &pagePicture)
{
    const QImage scaled = pagePicture.scaled(kThumbnailWidth, kThumbnailHeight - kCaptionHeight, Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation);
    // At least 2×2, so the inner rectangle inside the one-pixel black frame never has a negative
    // size.
    QImage framed(scaled.size().expandedTo(QSize(2, 2)), QImage::Format_RGB32);
    framed.fill(Qt::black);
    QPainter painter(&framed);
    painter.drawImage(QRect(1, 1, framed.width() - 2, framed.height() - 2), scaled);
    painter.end();
    return framed;
}

void TThumbnailCache::schedule(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        if (const TImageInfo *page = m_model->page(row))
            m_settling.insert(page);
    }
    // Restarting on every edit delays composing until edits have paused for kSettleMs.
    m_settle.start();
}

void TThumbnailCache::composeSettled()
{
    m_settle.stop();
    // Emptied before refreshing, so an edit that arrives during the loop starts a new batch.
    const QSet<const TImageInfo *> settled = std::exchange(m_settling, {});
    // Walking the rows skips pages no longer in the model and requests the rest in row order.
    for (int row = 0; row < m_model->count(); ++row) {
        if (settled.contains(m_model->page(row)))
            refresh(row);
    }
}

void TThumbnailCache::refresh(int row)
{
    if (const TImageInfo *page = m_model->page(row)) {
        // Requested now, so a pending settle does not request the page a second time.
        m_settling.remove(page);
        request(page);
    }
}

void TThumbnailCache::refreshAll()
{
    for (int row = 0; row < m_model->count(); ++row)
        refresh(row);
}

void TThumbnailCache::setVisibleRows(int first, int last)
{
    if (first == m_firstVisible && last == m_lastVisible)
        return;
    m_firstVisible = first;
    m_lastVisible = last;
    // Only the order of queued pages changes, so dispatch runs only when something waits.
    if (!m_queue.empty() && !m_dispatch.isActive())
        m_dispatch.start();
}

void TThumbnailCache::setMaxThreadCount(int threads)
{
    m_pool.setMaxThreadCount(qMax(1, threads));
    // A higher count starts more workers at once; a lower one stops none that are running.
    dispatch();
}

void TThumbnailCache::request(const TImageInfo *page)
{
    const quint64 ticket = m_nextTicket++;
    m_requested.insert(page, ticket);
    // A page waiting in the queue is moved under its new key, so each page is queued once.
    if (const auto queued = m_queued.constFind(page); queued != m_queued.cend())
        m_queue.erase(*queued);
    const QueueKey key(composeCost(*page), ticket);
    m_queue.emplace(key, page);
    m_queued.insert(page, key);
    if (!m_dispatch.isActive())
        m_dispatch.start();
}

const TImageInfo *TThumbnailCache::takeNext()
{
    const TImageInfo *next = nullptr;
    // Clamped to the model, since the visible rows may reach past its end.
    const int last = qMin(m_lastVisible, m_model->count() - 1);
    for (int row = qMax(0, m_firstVisible); row <= last && !next; ++row) {
        if (m_queued.contains(m_model->page(row)))
            next = m_model->page(row);
    }
    if (!next && !m_queue.empty())
        next = m_queue.begin()->second;
    if (next)
        m_queue.erase(m_queued.take(next));
    return next;
}

void TThumbnailCache::dispatch()
{
    m_dispatch.stop();
    // m_inFlight counts pages started and not yet delivered.
    while (m_inFlight < m_pool.maxThreadCount()) {
        const TImageInfo *page = takeNext();
        if (!page)
            break;
        start(page);
    }
}

void TThumbnailCache::start(const TImageInfo *info)
{
    // The ticket captured now identifies this run; a later request makes its result stale.
    const quint64 ticket = m_requested.value(info);
    // The worker draws a copy taken now, so later edits never race with it.
    std::shared_ptr<TImageInfo> copy(copyPage(*info).release());
    // Page size and options are read here on the owning thread, not in the worker.
    const int width = qMax(1, m_user->pageWidth());
    const int height = qMax(1, m_user->pageHeight());
    TPageRenderOptions options;
    options.homeMark = info->pageIndex() == m_user->homePageIndex();
    options.textBackgroundOff = true;
    ++m_inFlight;
    // info travels only as an identity to match in deliver; the worker never dereferences it.
    m_pool.start([this, info, ticket, copy, width, height, options] {
        const QByteArray content = contentFingerprint(*copy, width, height, options);
        QImage thumbnail = keptThumbnail(content);
        const bool composed = thumbnail.isNull();
        if (composed)
            thumbnail = thumbnailFromPage(renderPage(*copy, width, height, options));
        // Queued, so deliver and every container it touches run on this object's thread.
        QMetaObject::invokeMethod(
            this,
            [this, info, ticket, thumbnail, content, composed] { deliver(info, ticket, thumbnail, content, composed); },
            Qt::QueuedConnection);
    });
}

QImage TThumbnailCache::keptThumbnail(const QByteArray &content)
{
    QMutexLocker locker(&m_keptMutex);
    // The pointer belongs to the cache and may be evicted once the lock is released, so the image
    // is copied out while locked.
    const QImage *kept = m_kept.object(content);
    return kept ? *kept : QImage();
}

void TThumbnailCache::deliver(const TImageInfo *info, quint64 ticket, const QImage &thumbnail,
                              const QByteArray &content, bool composed)
{
    --m_inFlight;
    if (composed) {
        ++m_composed;
        // Kept even when the page changed meanwhile: it may look like this again.
        QMutexLocker locker(&m_keptMutex);
        // The cost in kilobytes, at least 1, counts against the cache's kKeptKilobytes.
        m_kept.insert(content, new QImage(thumbnail), int(qMax<qsizetype>(1, thumbnail.sizeInBytes() / 1024)));
    }
    // Only the newest request of a page that is still in the list counts.
    if (m_requested.value(info) == ticket) {
        m_requested.remove(info);
        m_thumbnailImages.insert(info, thumbnail);
        m_thumbnails.insert(info, QPixmap::fromImage(thumbnail));
        ++m_delivered;
        // The page may have moved since it was requested, so its current row is looked up for the
        // signal.
        for (int row = 0; row < m_model->count(); ++row) {
            if (m_model->page(row) == info) {
                emit thumbnailRefreshed(row);
                break;
            }
        }
    }
    // The finished worker frees a slot for the next page.
    dispatch();
}

void TThumbnailCache::forget(const TImageInfo *info)
{
    m_thumbnails.remove(info);
    m_thumbnailImages.remove(info);
    m_requested.remove(info);
    m_settling.remove(info);
    if (const auto queued = m_queued.constFind(info); queued != m_queued.cend()) {
        m_queue.erase(*queued);
        m_queued.erase(queued);
    }
}

bool TThumbnailCache::waitForThumbnails(int timeoutMs)
{
    // Starts pending settled edits first; otherwise their pages would not be counted among the
    // outstanding requests.
    composeSettled();
    dispatch();
    QDeadlineTimer deadline(timeoutMs);
    while (!m_requested.isEmpty()) {
        if (deadline.hasExpired())
            return false;
        // Waits briefly on the pool, then runs the posted deliver calls, which remove requests;
        // returns false once the deadline passes with requests left.
        m_pool.waitForDone(5);
        QCoreApplication::sendPostedEvents(this);
        QCoreApplication::processEvents();
    }
    return true;
}
