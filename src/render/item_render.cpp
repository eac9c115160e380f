#include "item_render.h"

#include "document/item_info.h"

QImage drawItemPicture(const TItemInfo &item, int width, int height)
{
    if (const auto *text = itemCast<TTextItemInfo>(&item))
        return drawText(*text, width, height);
    if (const auto *button = itemCast<TButtonItemInfo>(&item))
        return drawButton(*button, width, height);
    if (const auto *toolbar = itemCast<TToolbarItemInfo>(&item))
        return drawToolbar(*toolbar, width, height);
    if (const auto *imageList = itemCast<TImageListItemInfo>(&item))
        return drawImageList(*imageList, width, height);
    return QImage();
}
