/*
 * Copies pages and collects the picture files they name. copyPages copies each page in order
 * through copyPage, and pageFiles joins a page's background picture with the pictures of its
 * items.
 */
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
    // Copy overwrites the page id as well, so the -1 never survives and the copy keeps the source
    // page's id.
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

QStringList itemPictureFiles(const TItemInfo *item)
{
    if (const auto *image = itemCast<TImageItemInfo>(item))
        return {image->image()};
    if (const auto *list = itemCast<TImageListItemInfo>(item)) {
        QStringList files = {list->background()};
        for (int j = 0; j < list->listImageCount(); ++j)
            files.append(list->listImage(j));
        return files;
    }
    if (const auto *button = itemCast<TButtonItemInfo>(item))
        return {button->defaultImage(), button->clickedImage()};
    if (const auto *toolbar = itemCast<TToolbarItemInfo>(item))
        return {toolbar->backgroundImage()};
    return {};
}

QStringList pageFiles(const TImageInfo &page)
{
    QStringList files;
    // The background file counts only for bt_Image pages; a file name stored on a
    // colour-background page is left out.
    if (page.backgroundType() == bt_Image)
        files.append(page.backgroundFile());
    const TItemInfoList &items = page.itemInfoList();
    for (int i = 0; i < items.Count(); ++i)
        files.append(itemPictureFiles(items.item(i)));
    // An empty name compares equal to QString(), so this drops every item field with no picture,
    // e.g. a button with no clicked image contributes one name.
    files.removeAll(QString());
    return files;
}
