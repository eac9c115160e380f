/*
 * Sends an item to the picture drawer of its kind and counts, per thread, the item pictures drawn.
 */
#include "item_render.h"

#include "document/item_info.h"

namespace {

// Per thread: the canvas's pictures are drawn on the window's thread, thumbnails in workers.
thread_local quint64 renders = 0;

} // namespace

quint64 itemPictureRenderCount()
{
    return renders;
}

void countItemPictureRender()
{
    ++renders;
}

QImage drawItemPicture(const TItemInfo &item, int width, int height)
{
    // The count rises only for the four drawn kinds and before drawing, so a drawer that raises
    // TError still counts; every other kind returns a null image uncounted.
    switch (item.itemType()) {
    case it_Text:
    case it_Button:
    case it_Toolbar:
    case it_ImageList:
        countItemPictureRender();
        break;
    default:
        return QImage();
    }
    if (const auto *text = itemCast<TTextItemInfo>(&item))
        return drawText(*text, width, height);
    if (const auto *button = itemCast<TButtonItemInfo>(&item))
        return drawButton(*button, width, height);
    if (const auto *toolbar = itemCast<TToolbarItemInfo>(&item))
        return drawToolbar(*toolbar, width, height);
    // Reached when none of the first three casts matched.
    return drawImageList(*static_cast<const TImageListItemInfo *>(&item), width, height);
}
