#include "image_info.h"

TImageInfo::TImageInfo(qint32 pageIndex) : FpageIndex(pageIndex)
{
}

void TImageInfo::Copy(const TImageInfo &imageInfo)
{
    FpageIndex = imageInfo.FpageIndex;
    FpageName = imageInfo.FpageName;
    FimageFile = imageInfo.FimageFile;
    FbackgroundType = imageInfo.FbackgroundType;
    FbackgroundColor = imageInfo.FbackgroundColor;
    FitemInfoList.Copy(imageInfo.FitemInfoList);
}

std::unique_ptr<TImageInfo> copyPage(const TImageInfo &page)
{
    auto copy = std::make_unique<TImageInfo>(-1);
    copy->Copy(page);
    return copy;
}

TPageList copyPages(const TPageList &pages)
{
    TPageList copies;
    copies.reserve(pages.size());
    for (const auto &page : pages)
        copies.push_back(copyPage(*page));
    return copies;
}

QStringList pageFiles(const TImageInfo &page)
{
    QStringList files;
    if (page.backgroundType() == bt_Image)
        files.append(page.backgroundFile());
    const TItemInfoList &items = page.itemInfoList();
    for (int i = 0; i < items.Count(); ++i) {
        const TItemInfo *item = items.item(i);
        if (auto *image = itemCast<TImageItemInfo>(item)) {
            files.append(image->image());
        } else if (auto *list = itemCast<TImageListItemInfo>(item)) {
            files.append(list->background());
            for (int j = 0; j < list->listImageCount(); ++j)
                files.append(list->listImage(j));
        } else if (auto *button = itemCast<TButtonItemInfo>(item)) {
            files.append(button->defaultImage());
            files.append(button->clickedImage());
        } else if (auto *toolbar = itemCast<TToolbarItemInfo>(item)) {
            files.append(toolbar->backgroundImage());
        }
    }
    files.removeAll(QString());
    return files;
}
