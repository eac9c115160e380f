/*
 * Implements the page item list: a vector of owned items, lookups by pointer, objectId and image
 * name, and the operations that append, insert, take, replace and clear entries. Take and Replace
 * also walk the image lists so that each associate number still names the same image position,
 * while Insert leaves those numbers alone. Add differs from AddToList only in renaming image items
 * to the lowest free name built by imageNameFor from message 120.
 */
#include "item_info_list.h"

#include "app/language.h"

namespace {

constexpr int kImageNameMessage = 120;

} // namespace

QString imageNameFor(int n)
{
    // Example: if message 120 gives the same text for n and n+1, as a pattern with no placeholder
    // would, n = 3 returns that text with "3" appended.
    const QString name = formatMessage(kImageNameMessage, {n});
    // A pattern without a placeholder would never yield a free name: the number is appended.
    if (name == formatMessage(kImageNameMessage, {n + 1}))
        return name + QString::number(n);
    return name;
}

TItemInfo *TItemInfoList::Add(std::unique_ptr<TItemInfo> info)
{
    TItemInfo *added = AddToList(std::move(info));
    // itemCast gives null for every other kind and for a null result, so only images are renamed.
    if (auto *image = itemCast<TImageItemInfo>(added))
        image->Setname(getNewImageName());
    return added;
}

TItemInfo *TItemInfoList::AddToList(std::unique_ptr<TItemInfo> info)
{
    // A null info appends nothing and returns null.
    if (!info)
        return nullptr;
    FitemList.push_back(std::move(info));
    return FitemList.back().get();
}

void TItemInfoList::Delete(qint32 hobj)
{
    Take(indexOfId(hobj));
}

std::unique_ptr<TItemInfo> TItemInfoList::Take(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    const size_t position = size_t(index);
    // The kind is read before the move, because the slot is empty afterwards.
    const bool wasImage = FitemList[position]->itemType() == it_Image;
    std::unique_ptr<TItemInfo> taken = std::move(FitemList[position]);
    FitemList.erase(FitemList.begin() + qsizetype(position));
    // The player reads associate as a position: lists after the gap move with it.
    for (const auto &item : FitemList) {
        auto *list = itemCast<TImageListItemInfo>(item.get());
        if (!list)
            continue;
        // Example: taking the image at 2 sets a list's associate of 2 to -1 and shifts an
        // associate of 5 to 4; taking a non-image at 2 only shifts numbers above 2.
        if (wasImage && list->associate() == qint32(position))
            list->Setassociate(-1);
        else if (list->associate() > qint32(position))
            list->Setassociate(list->associate() - 1);
    }
    return taken;
}

TItemInfo *TItemInfoList::Insert(int index, std::unique_ptr<TItemInfo> info)
{
    if (!info)
        return nullptr;
    // Example: with 3 items, index 7 becomes 3, an append, and -1 becomes 0.
    index = qBound(0, index, Count());
    FitemList.insert(FitemList.begin() + index, std::move(info));
    return FitemList[size_t(index)].get();
}

int TItemInfoList::indexOf(const TItemInfo *info) const
{
    for (size_t position = 0; position < FitemList.size(); ++position) {
        if (FitemList[position].get() == info)
            return int(position);
    }
    return -1;
}

int TItemInfoList::indexOfId(qint32 id) const
{
    for (size_t position = 0; position < FitemList.size(); ++position) {
        if (FitemList[position]->objectId() == id)
            return int(position);
    }
    return -1;
}

void TItemInfoList::Replace(int index, std::unique_ptr<TItemInfo> info)
{
    if (!info || index < 0 || index >= Count())
        return;
    // Assigning to the unique_ptr destroys the previous item.
    FitemList[size_t(index)] = std::move(info);
    // When the new item is an image, lists that pointed at index now point at it and are left
    // alone.
    if (FitemList[size_t(index)]->itemType() == it_Image)
        return;
    // An image list must not point at something that is no longer an image.
    for (const auto &item : FitemList) {
        auto *list = itemCast<TImageListItemInfo>(item.get());
        if (list && list->associate() == index)
            list->Setassociate(-1);
    }
}

std::vector<std::unique_ptr<TItemInfo>> TItemInfoList::Clear()
{
    std::vector<std::unique_ptr<TItemInfo>> items;
    // The swap leaves FitemList empty and moves every item out in order without copying any.
    items.swap(FitemList);
    return items;
}

void TItemInfoList::Copy(const TItemInfoList &infoList)
{
    FitemList.reserve(FitemList.size() + infoList.FitemList.size());
    for (const auto &item : infoList.FitemList)
        AddToList(copyItemInfo(*item));
}

QString TItemInfoList::getNewImageName() const
{
    // The lowest free number; at most Count() + 1 tries.
    for (int n = 1;; ++n) {
        const QString name = imageNameFor(n);
        if (!ImageNameExists(name, QString()))
            return name;
    }
}

bool TItemInfoList::ImageNameExists(const QString &imageName, const QString &oldName) const
{
    // Keeping an image's current name is not a clash, even though that name is in the list.
    if (imageName == oldName)
        return false;
    for (const auto &item : FitemList) {
        const auto *image = itemCast<TImageItemInfo>(item.get());
        if (image && image->name() == imageName)
            return true;
    }
    return false;
}

int TItemInfoList::getImageIndexByName(const QString &imageName) const
{
    // An empty name never matches, even if an image has an empty name.
    if (imageName.isEmpty())
        return -1;
    for (size_t position = 0; position < FitemList.size(); ++position) {
        const auto *image = itemCast<TImageItemInfo>(FitemList[position].get());
        if (image && image->name() == imageName)
            return int(position);
    }
    return -1;
}

TItemInfo *TItemInfoList::itemFromId(qint32 id) const
{
    for (const auto &item : FitemList) {
        // The first match wins; this list does not enforce unique objectIds.
        if (item->objectId() == id)
            return item.get();
    }
    return nullptr;
}
