#include "thumbnail_cache.h"

#include "app/user_config.h"
#include "document/page_list_model.h"
#include "page_render.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>

TThumbnailCache::TThumbnailCache(TPageListModel *model, TUser *user, QObject *parent)
    : QObject(parent), m_model(model), m_user(user)
{
    m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &TThumbnailCache::composeSettled);

    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        for (int row = first; row <= last; ++row)
            refresh(row);
    });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row)
                    forget(m_model->page(row));
            });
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
    m_pool.clear();
    m_pool.waitForDone();
}

QPixmap TThumbnailCache::thumbnail(int row) const
{
    QPixmap picture = m_thumbnails.value(m_model->page(row));
    if (!picture.isNull())
        return picture;
    const QSize cell(kThumbnailWidth, kThumbnailHeight - kCaptionHeight);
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
    m_settle.start();
}

void TThumbnailCache::composeSettled()
{
    m_settle.stop();
    const QSet<const TImageInfo *> settled = std::exchange(m_settling, {});
    for (int row = 0; row < m_model->count(); ++row) {
        if (settled.contains(m_model->page(row)))
            refresh(row);
    }
}

void TThumbnailCache::refresh(int row)
{
    const TImageInfo *info = m_model->page(row);
    if (!info)
        return;
    m_settling.remove(info);
    const quint64 ticket = m_nextTicket++;
    m_requested.insert(info, ticket);
    // The worker draws a copy taken now, so later edits never race with it.
    std::shared_ptr<TImageInfo> copy(copyPage(*info).release());
    const int width = qMax(1, m_user->pageWidth());
    const int height = qMax(1, m_user->pageHeight());
    TPageRenderOptions options;
    options.homeMark = info->pageIndex() == m_user->homePageIndex();
    options.textBackgroundOff = true;
    m_pool.start([this, info, ticket, copy, width, height, options] {
        const QImage thumbnail = thumbnailFromPage(renderPage(*copy, width, height, options));
        QMetaObject::invokeMethod(
            this, [this, info, ticket, thumbnail] { deliver(info, ticket, thumbnail); }, Qt::QueuedConnection);
    });
}

void TThumbnailCache::refreshAll()
{
    for (int row = 0; row < m_model->count(); ++row)
        refresh(row);
}

void TThumbnailCache::deliver(const TImageInfo *info, quint64 ticket, const QImage &thumbnail)
{
    // Only the newest request of a page that is still in the list counts.
    if (m_requested.value(info) != ticket)
        return;
    m_requested.remove(info);
    m_thumbnailImages.insert(info, thumbnail);
    m_thumbnails.insert(info, QPixmap::fromImage(thumbnail));
    ++m_delivered;
    for (int row = 0; row < m_model->count(); ++row) {
        if (m_model->page(row) == info) {
            emit thumbnailRefreshed(row);
            break;
        }
    }
}

void TThumbnailCache::forget(const TImageInfo *info)
{
    m_thumbnails.remove(info);
    m_thumbnailImages.remove(info);
    m_requested.remove(info);
    m_settling.remove(info);
}

bool TThumbnailCache::waitForThumbnails(int timeoutMs)
{
    composeSettled();
    QDeadlineTimer deadline(timeoutMs);
    while (!m_requested.isEmpty()) {
        if (deadline.hasExpired())
            return false;
        m_pool.waitForDone(5);
        QCoreApplication::sendPostedEvents(this);
        QCoreApplication::processEvents();
    }
    return true;
}
