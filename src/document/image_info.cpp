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
