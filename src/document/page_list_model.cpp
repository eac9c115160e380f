#include "page_list_model.h"

#include "app/language.h"
#include "app/user_config.h"
#include "render/page_render.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QIcon>
#include <QPainter>

TPageListModel::TPageListModel(TUser *user, QObject *parent) : QAbstractListModel(parent), m_user(user)
{
    m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
}

TPageListModel::~TPageListModel()
{
    m_pool.clear();
    m_pool.waitForDone();
}

int TPageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TPageListModel::data(const QModelIndex &index, int role) const
{
    const TImageInfo *info = page(index.row());
    if (!info || index.column() != 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return info->pageName();
    case Qt::DecorationRole: {
        QPixmap picture = m_thumbnails.value(info);
        if (picture.isNull()) {
            // Not composed yet: a white page of the right shape stands in.
            const QSize cell(kThumbnailWidth, kThumbnailHeight - kCaptionHeight);
            const QSize shape = QSize(qMax(1, m_user->pageWidth()), qMax(1, m_user->pageHeight()))
                                    .scaled(cell, Qt::KeepAspectRatio)
                                    .expandedTo(QSize(2, 2));
            picture = QPixmap(shape);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            painter.setPen(Qt::black);
            painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
        }
        // The same picture when selected: the list marks the selection with its frame.
        QIcon icon;
        icon.addPixmap(picture, QIcon::Normal);
        icon.addPixmap(picture, QIcon::Selected);
        return icon;
    }
    default:
        return QVariant();
    }
}

TImageInfo *TPageListModel::page(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    return m_pages.at(size_t(row)).get();
}

int TPageListModel::rowOfPageIndex(qint32 pageIndex) const
{
    for (int row = 0; row < count(); ++row) {
        if (m_pages.at(size_t(row))->pageIndex() == pageIndex)
            return row;
    }
    return -1;
}

qint32 TPageListModel::nextPageIndex() const
{
    qint32 next = 0;
    for (const auto &info : m_pages)
        next = qMax(next, info->pageIndex() + 1);
    return next;
}

bool TPageListModel::homePageExists() const
{
    return rowOfPageIndex(m_user->homePageIndex()) >= 0;
}

int TPageListModel::createPage()
{
    const qint32 id = nextPageIndex();
    auto info = std::make_unique<TImageInfo>(id);
    info->SetpageName(formatMessage(33, {id + 1}));
    info->SetbackgroundType(TBackgroundType(m_user->backgroundType()));
    info->SetbackgroundColor(m_user->backgroundColor());
    info->SetbackgroundFile(m_user->backgroundImage());
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_pages.push_back(std::move(info));
    endInsertRows();
    if (!homePageExists())
        m_user->SethomePageIndex(id);
    refreshThumbnail(row);
    return row;
}

void TPageListModel::setHomePage(qint32 pageIndex)
{
    if (pageIndex == -1)
        return;
    const qint32 old = m_user->homePageIndex();
    m_user->SethomePageIndex(pageIndex);
    for (int row = 0; row < count(); ++row) {
        const qint32 id = page(row)->pageIndex();
        if (id == old || id == pageIndex)
            refreshThumbnail(row);
    }
}

bool TPageListModel::pageNameTaken(const QString &newName, const QString &currentName) const
{
    return std::any_of(m_pages.begin(), m_pages.end(), [&](const auto &info) {
        return info->pageName() != currentName && info->pageName() == newName;
    });
}

void TPageListModel::renamePage(int row, const QString &name)
{
    if (TImageInfo *info = page(row)) {
        info->SetpageName(name);
        emit dataChanged(index(row), index(row), {Qt::DisplayRole, Qt::ToolTipRole});
    }
}

std::unique_ptr<TImageInfo> TPageListModel::removePage(int row, TPageRemoval *removal)
{
    const qint32 oldHome = m_user->homePageIndex();
    std::unique_ptr<TImageInfo> removed = takePage(row);
    if (!removed)
        return nullptr;
    const qint32 id = removed->pageIndex();
    if (removal) {
        *removal = TPageRemoval();
        removal->row = row;
        removal->pageIndex = id;
        removal->oldHomePageIndex = oldHome;
    }
    // Only image items lose their link; links and buttons keep the number.
    for (const auto &other : m_pages) {
        TItemInfoList &items = other->itemInfoList();
        bool changed = false;
        for (int i = 0; i < items.Count(); ++i) {
            if (auto *image = itemCast<TImageItemInfo>(items.item(i)); image && image->linkedPage() == id) {
                image->SetlinkedPage(-1);
                changed = true;
                if (removal)
                    removal->clearedLinks.append({other->pageIndex(), i});
            }
        }
        Q_UNUSED(changed);
    }
    if (!m_pages.empty() && !homePageExists()) {
        m_user->SethomePageIndex(m_pages.back()->pageIndex());
        refreshThumbnail(count() - 1);
    }
    return removed;
}

std::unique_ptr<TImageInfo> TPageListModel::takePage(int row)
{
    if (!page(row))
        return nullptr;
    beginRemoveRows(QModelIndex(), row, row);
    std::unique_ptr<TImageInfo> taken = std::move(m_pages[size_t(row)]);
    m_pages.erase(m_pages.begin() + row);
    forget(taken.get());
    endRemoveRows();
    return taken;
}

void TPageListModel::insertPage(int row, std::unique_ptr<TImageInfo> info)
{
    if (!info)
        return;
    row = qBound(0, row, count());
    beginInsertRows(QModelIndex(), row, row);
    m_pages.insert(m_pages.begin() + row, std::move(info));
    endInsertRows();
    refreshThumbnail(row);
}

TPageList TPageListModel::clear()
{
    beginResetModel();
    for (const auto &info : m_pages)
        forget(info.get());
    TPageList released;
    released.swap(m_pages);
    endResetModel();
    m_user->SethomePageIndex(0);
    return released;
}

void TPageListModel::setPages(TPageList pages)
{
    beginResetModel();
    for (const auto &info : m_pages)
        forget(info.get());
    m_pages = std::move(pages);
    endResetModel();
    refreshAllThumbnails();
}

QStringList TPageListModel::pageNames() const
{
    QStringList names;
    for (const auto &info : m_pages)
        names.append(info->pageName());
    return names;
}

TImageInfo *TPageListModel::pageByName(const QString &name) const
{
    for (const auto &info : m_pages) {
        if (info->pageName() == name)
            return info.get();
    }
    return nullptr;
}

void TPageListModel::forget(const TImageInfo *info)
{
    m_thumbnails.remove(info);
    m_thumbnailImages.remove(info);
    m_requested.remove(info);
}

QImage TPageListModel::thumbnailFromPage(const QImage &pagePicture)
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

void TPageListModel::refreshThumbnail(int row)
{
    const TImageInfo *info = page(row);
    if (!info)
        return;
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

void TPageListModel::deliver(const TImageInfo *info, quint64 ticket, const QImage &thumbnail)
{
    // Only the newest request of a page that is still in the list counts.
    if (m_requested.value(info) != ticket)
        return;
    m_requested.remove(info);
    m_thumbnailImages.insert(info, thumbnail);
    m_thumbnails.insert(info, QPixmap::fromImage(thumbnail));
    ++m_delivered;
    for (int row = 0; row < count(); ++row) {
        if (m_pages.at(size_t(row)).get() == info) {
            emit dataChanged(index(row), index(row), {Qt::DecorationRole});
            emit thumbnailRefreshed(row);
            break;
        }
    }
}

void TPageListModel::refreshAllThumbnails(int skipRow)
{
    for (int row = 0; row < count(); ++row) {
        if (row != skipRow)
            refreshThumbnail(row);
    }
}

QImage TPageListModel::thumbnailImage(int row) const
{
    return m_thumbnailImages.value(page(row));
}

bool TPageListModel::waitForThumbnails(int timeoutMs)
{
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
