#pragma once

#include "item_info_list.h"

#include <QString>

#include <memory>
#include <vector>

enum TBackgroundType : int { bt_Color = 0, bt_Image = 1 };

// A page of the showcase: its id, name, background and the items it owns.
// pageIndex is the id that links and the home page refer to; it stays with the page.
class TImageInfo
{
public:
    explicit TImageInfo(qint32 pageIndex);
    TImageInfo(const TImageInfo &) = delete;
    TImageInfo &operator=(const TImageInfo &) = delete;

    // Takes over the other page's values and appends copies of its items.
    void Copy(const TImageInfo &imageInfo);

    QString backgroundFile() const { return FimageFile; }
    TItemInfoList &itemInfoList() { return FitemInfoList; }
    const TItemInfoList &itemInfoList() const { return FitemInfoList; }
    TBackgroundType backgroundType() const { return FbackgroundType; }
    qint32 backgroundColor() const { return FbackgroundColor; }
    qint32 pageIndex() const { return FpageIndex; }
    QString pageName() const { return FpageName; }

    void SetbackgroundFile(const QString &value) { FimageFile = value; }
    void SetbackgroundType(TBackgroundType value) { FbackgroundType = value; }
    void SetbackgroundColor(qint32 value) { FbackgroundColor = value; }
    void SetpageIndex(qint32 value) { FpageIndex = value; }
    void SetpageName(const QString &value) { FpageName = value; }

private:
    QString FimageFile;
    TItemInfoList FitemInfoList;
    TBackgroundType FbackgroundType = bt_Color;
    qint32 FbackgroundColor = 0xFFFFFF;
    qint32 FpageIndex;
    QString FpageName;
};

// The pages of a showcase in showcase order; the list owns them.
using TPageList = std::vector<std::unique_ptr<TImageInfo>>;

// An independent copy of one page (made with id -1, then Copy).
std::unique_ptr<TImageInfo> copyPage(const TImageInfo &page);
// The deep copy of all pages that a package build owns and releases.
TPageList copyPages(const TPageList &pages);

// Every picture file a page names: its background and the pictures of its items.
QStringList pageFiles(const TImageInfo &page);
// The picture files one item names (empty names included), in the order of its fields.
QStringList itemPictureFiles(const TItemInfo *item);
