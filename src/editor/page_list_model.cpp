/*
 * Keeps the showcase's pages as owned TImageInfo objects in list order and shows them as a flat
 * list, one row per page with its name and thumbnail. Page numbers (pageIndex) are separate from
 * rows: a new page gets one more than the largest number, and the home page is kept by number in
 * the user settings, which createPage, removePage and clear reset when needed. Thumbnails are
 * composed on first request in data() and cached by page pointer. refreshThumbnail drops a cache
 * entry and signals the view, which then asks data() again.
 */
#include "page_list_model.h"

#include "app/language.h"
#include "app/user_config.h"
#include "page_picture.h"

#include <QIcon>
#include <QPainter>

TPageListModel::TPageListModel(TUser *user, QObject *parent) : QAbstractListModel(parent), m_user(user)
{
}

int TPageListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : count();
}

QVariant TPageListModel::data(const QModelIndex &index, int role) const
{
    const TImageInfo *info = page(index.row());
    // Rows outside the list and any column but 0 give an empty value for every role.
    if (!info || index.column() != 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return info->pageName();
    case Qt::DecorationRole: {
        // The same picture when selected: the list marks the selection with its frame.
        const QPixmap picture = thumbnail(*info);
        QIcon icon;
        icon.addPixmap(picture, QIcon::Normal);
        icon.addPixmap(picture, QIcon::Selected);
        return icon;
    }
    case Qt::ToolTipRole:
        return info->pageName();
    default:
        return QVariant();
    }
}

TImageInfo *TPageListModel::page(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    // The page stays owned by m_pages; the pointer is valid until that page is removed or the list
    // is replaced.
    return m_pages.at(size_t(row)).get();
}

qint32 TPageListModel::nextPageIndex() const
{
    // Worked example: with numbers 0, 3 and 1 this gives 4. Gaps left by deleted pages are not
    // reused.
    qint32 next = 0;
    for (const auto &info : m_pages)
        next = qMax(next, info->pageIndex() + 1);
    return next;
}

bool TPageListModel::homePageExists() const
{
    for (const auto &info : m_pages) {
        if (info->pageIndex() == m_user->homePageIndex())
            return true;
    }
    return false;
}

int TPageListModel::createPage()
{
    const qint32 id = nextPageIndex();
    auto info = std::make_unique<TImageInfo>(id);
    // The number in the name is one-based: page number 4 is shown as 5.
    info->SetpageName(formatMessage(33, {id + 1}));
    info->SetbackgroundType(TBackgroundType(m_user->backgroundType()));
    info->SetbackgroundColor(m_user->backgroundColor());
    info->SetbackgroundFile(m_user->backgroundImage());
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_pages.push_back(std::move(info));
    endInsertRows();
    // The check runs after the insert, so the first page of an empty list becomes the home page.
    // So does a new page when the stored home number names no page.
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
        // Both the old and the new home page are redrawn, because thumbnail() passes a home flag
        // to drawPagePicture.
        if (id == old || id == pageIndex)
            refreshThumbnail(row);
    }
}

bool TPageListModel::pageNameTaken(const QString &newName, const QString &currentName) const
{
    return std::any_of(m_pages.begin(), m_pages.end(), [&](const auto &info) {
        // A page still called currentName is skipped, so keeping a page's own name is not a clash.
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

qint32 TPageListModel::removePage(int row)
{
    TImageInfo *info = page(row);
    if (!info)
        return -1;
    const qint32 removed = info->pageIndex();
    beginRemoveRows(QModelIndex(), row, row);
    // The cache key is the page's address, so the entry is removed before erase destroys the page.
    m_thumbnails.remove(info);
    m_pages.erase(m_pages.begin() + row);
    endRemoveRows();
    // Only image items lose their link; links and buttons keep the number.
    for (const auto &other : m_pages) {
        TItemInfoList &items = other->itemInfoList();
        for (int i = 0; i < items.Count(); ++i) {
            if (auto *image = itemCast<TImageItemInfo>(items.item(i)); image && image->linkedPage() == removed)
                image->SetlinkedPage(-1);
        }
    }
    // The last page becomes the home page, and its thumbnail is redrawn to show the change.
    if (!m_pages.empty() && !homePageExists()) {
        m_user->SethomePageIndex(m_pages.back()->pageIndex());
        refreshThumbnail(count() - 1);
    }
    return removed;
}

void TPageListModel::clear()
{
    beginResetModel();
    m_thumbnails.clear();
    m_pages.clear();
    endResetModel();
    // The home number becomes 0 even though no page exists.
    m_user->SethomePageIndex(0);
}

void TPageListModel::setPages(TPageList pages)
{
    beginResetModel();
    m_thumbnails.clear();
    // Unlike clear, this keeps the stored home page number as it is.
    m_pages = std::move(pages);
    endResetModel();
}

void TPageListModel::refreshThumbnail(int row)
{
    if (const TImageInfo *info = page(row)) {
        m_thumbnails.remove(info);
        emit dataChanged(index(row), index(row), {Qt::DecorationRole, Qt::DisplayRole});
    }
}

void TPageListModel::refreshAllThumbnails(int skipRow)
{
    for (int row = 0; row < count(); ++row) {
        if (row != skipRow)
            refreshThumbnail(row);
    }
}

QPixmap TPageListModel::thumbnail(const TImageInfo &info) const
{
    // Composed when first shown, so loading a long showcase does not render every page.
    auto cached = m_thumbnails.constFind(&info);
    if (cached != m_thumbnails.constEnd())
        return cached.value();
    // Page sizes of 0 or less are raised to 1, so drawPagePicture never gets an empty size.
    const int width = qMax(1, m_user->pageWidth());
    const int height = qMax(1, m_user->pageHeight());
    QImage picture = drawPagePicture(info, width, height, info.pageIndex() == m_user->homePageIndex());
    // Scaled to fit within 150 × 150 (180 less 30), keeping the page's shape.
    const QImage scaled = picture.scaled(kThumbnailWidth, kThumbnailHeight - 30, Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation);
    QPixmap pixmap(scaled.size());
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    // The image is drawn 1 pixel inside the black-filled pixmap, which leaves a 1-pixel black
    // frame around it.
    painter.drawImage(QRect(1, 1, scaled.width() - 2, scaled.height() - 2), scaled);
    painter.end();
    m_thumbnails.insert(&info, pixmap);
    return pixmap;
}
