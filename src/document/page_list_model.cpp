/*
 * Holds the showcase's pages as owned objects in a vector and presents them as a flat one-column
 * list model; every insert, removal and reset is wrapped in the matching begin/end calls so views
 * stay in step. Pages are known by a page number that is independent of their row, and the home
 * page is kept on the user as such a number. createPage and removePage move that number onto an
 * existing page when it names none, and clear resets it to 0. removePage applies the deletion
 * rules and records them in a TPageRemoval; takePage and insertPage are the rule-free halves that
 * undo and redo combine with that record.
 */
#include "page_list_model.h"

#include "app/language.h"
#include "app/user_config.h"

// The user is not owned. createPage, setHomePage, removePage, homePageExists and clear dereference
// it without a check, so they need one; data tolerates null.
TPageListModel::TPageListModel(TUser *user, QObject *parent) : QAbstractListModel(parent), m_user(user)
{
}

TPageListModel::~TPageListModel() = default;

int TPageListModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows, which keeps the model a flat list.
    return parent.isValid() ? 0 : count();
}

QVariant TPageListModel::data(const QModelIndex &index, int role) const
{
    // page() gives null for any row out of range, which covers invalid indexes whose row is -1.
    const TImageInfo *info = page(index.row());
    if (!info || index.column() != 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return info->pageName();
    case Qt::AccessibleTextRole: {
        // What a screen reader says of the row: the name and the place.
        QString text = QStringLiteral("%1, page %2 of %3").arg(info->pageName()).arg(index.row() + 1).arg(count());
        if (m_user && info->pageIndex() == m_user->homePageIndex())
            text += QStringLiteral(", home page");
        return text;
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
    // A linear scan where the first match wins.
    for (int row = 0; row < count(); ++row) {
        if (m_pages.at(size_t(row))->pageIndex() == pageIndex)
            return row;
    }
    return -1;
}

qint32 TPageListModel::nextPageIndex() const
{
    // Numbers below the largest are never reused: deleting page 0 of {0, 1, 2} still gives 3,
    // while deleting page 2 gives 2 again.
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
    // The name is given id + 1 so that names count from 1 while numbers start at 0.
    info->SetpageName(formatMessage(33, {id + 1}));
    info->SetbackgroundType(TBackgroundType(m_user->backgroundType()));
    info->SetbackgroundColor(m_user->backgroundColor());
    info->SetbackgroundFile(m_user->backgroundImage());
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_pages.push_back(std::move(info));
    endInsertRows();
    // Checked after the insert so the new page can satisfy it; when the stored home number names
    // no page, as on an empty list, the new page takes it.
    if (!homePageExists())
        m_user->SethomePageIndex(id);
    return row;
}

void TPageListModel::setHomePage(qint32 pageIndex)
{
    if (pageIndex == -1)
        return;
    // The number is set without checking that a page carries it.
    const qint32 old = m_user->homePageIndex();
    m_user->SethomePageIndex(pageIndex);
    // Both the old and the new home rows are announced so their home marks are redrawn; when they
    // are the same page it is announced once.
    for (int row = 0; row < count(); ++row) {
        const qint32 id = page(row)->pageIndex();
        if (id == old || id == pageIndex)
            pageContentChanged(row);
    }
}

bool TPageListModel::pageNameTaken(const QString &newName, const QString &currentName) const
{
    // Skipping currentName lets a page keep its own name on rename; every page named currentName
    // is skipped, not only the one being renamed.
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
    // Read before the page is taken, so the record keeps the home number as it was even when the
    // fallback below changes it.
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
        // Each recorded position is the item's index in that page's list at this moment; undo
        // relies on the list being unchanged when it restores the link.
        for (int i = 0; i < items.Count(); ++i) {
            if (auto *image = itemCast<TImageItemInfo>(items.item(i)); image && image->linkedPage() == id) {
                image->SetlinkedPage(-1);
                if (removal)
                    removal->clearedLinks.append({other->pageIndex(), i});
            }
        }
    }
    // When the deleted page was home, or home already named no page, the last page in list order
    // becomes home and its row is announced; with no pages left, the number stays as it was.
    if (!m_pages.empty() && !homePageExists()) {
        m_user->SethomePageIndex(m_pages.back()->pageIndex());
        pageContentChanged(count() - 1);
    }
    return removed;
}

std::unique_ptr<TImageInfo> TPageListModel::takePage(int row)
{
    if (!page(row))
        return nullptr;
    beginRemoveRows(QModelIndex(), row, row);
    // The page is moved out before the erase so it survives the erase.
    std::unique_ptr<TImageInfo> taken = std::move(m_pages[size_t(row)]);
    m_pages.erase(m_pages.begin() + row);
    endRemoveRows();
    return taken;
}

void TPageListModel::insertPage(int row, std::unique_ptr<TImageInfo> info)
{
    if (!info)
        return;
    // Out-of-range rows are clamped: 10 into a 3-page list appends at row 3, and -2 inserts at the
    // front.
    row = qBound(0, row, count());
    beginInsertRows(QModelIndex(), row, row);
    m_pages.insert(m_pages.begin() + row, std::move(info));
    endInsertRows();
}

TPageList TPageListModel::clear()
{
    beginResetModel();
    TPageList released;
    // The pages leave inside the reset notifications, so no view sees rows without their pages.
    released.swap(m_pages);
    endResetModel();
    m_user->SethomePageIndex(0);
    return released;
}

void TPageListModel::setPages(TPageList pages)
{
    beginResetModel();
    // The home page number is left alone here; when loading, loadProject sets it from the file's
    // settings.
    m_pages = std::move(pages);
    endResetModel();
}

void TPageListModel::pageContentChanged(int row)
{
    // Rows out of range announce nothing.
    if (page(row))
        emit dataChanged(index(row), index(row), {PageContentRole});
}

void TPageListModel::allPagesChanged()
{
    // An empty list announces nothing, since it has no first and last index to span.
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1), {PageContentRole});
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
        // Names may repeat; nothing here prevents it, so the first in list order is returned.
        if (info->pageName() == name)
            return info.get();
    }
    return nullptr;
}
