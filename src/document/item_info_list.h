#pragma once

#include "item_info.h"

#include <QString>

#include <memory>
#include <vector>

// The ordered items of one page; the list owns them. The order is the canvas's creation
// order, the project file's and the export's. An image list's associate() is a position
// in this list, so the operations that move items keep those numbers pointing at the
// same image item.
class TItemInfoList
{
public:
    TItemInfoList() = default;
    TItemInfoList(const TItemInfoList &) = delete;
    TItemInfoList &operator=(const TItemInfoList &) = delete;

    // Appends; an image item gets a fresh name (whatever name it had). Returns the item.
    TItemInfo *Add(std::unique_ptr<TItemInfo> info);
    // Appends unchanged, so names read from a project file survive.
    TItemInfo *AddToList(std::unique_ptr<TItemInfo> info);
    // Removes and releases the first item with that objectId; nothing when there is none.
    void Delete(qint32 hobj);
    // Removes the item at index and hands it to the caller; image lists' associate numbers
    // follow as for Delete. Null when index is out of range.
    std::unique_ptr<TItemInfo> Take(int index);
    // Puts info at index (clamped to 0..Count()) unchanged; no associate number changes (undo
    // puts them back itself). Returns the item.
    TItemInfo *Insert(int index, std::unique_ptr<TItemInfo> info);
    // The position of the item, or -1.
    int indexOf(const TItemInfo *info) const;
    int indexOfId(qint32 id) const;
    // Releases the item at index and puts info there; out of range, info is released instead.
    void Replace(int index, std::unique_ptr<TItemInfo> info);
    // Empties the list and hands the items, in order, to the caller.
    std::vector<std::unique_ptr<TItemInfo>> Clear();

    int Count() const { return int(FitemList.size()); }
    TItemInfo *item(int index) const { return FitemList.at(size_t(index)).get(); }

    // Appends a copy of every item of infoList (names and objectIds copied as they are).
    void Copy(const TItemInfoList &infoList);

    QString getNewImageName() const;
    bool ImageNameExists(const QString &imageName, const QString &oldName) const;
    int getImageIndexByName(const QString &imageName) const;
    TItemInfo *itemFromId(qint32 id) const;

private:
    std::vector<std::unique_ptr<TItemInfo>> FitemList;
};

// Message 120 formatted with n: the name of the n-th image of a page.
QString imageNameFor(int n);
