#pragma once

#include "render/image_render.h"
#include "render/text_render.h"

#include <QImage>

class TItemInfo;

// The picture of a text, button, toolbar or image-list item at a size in whole pixels;
// a null image for the kinds drawn as shapes or plain images.
QImage drawItemPicture(const TItemInfo &item, int width, int height);

// How many item pictures this thread drew since it started: lets tests and benchmarks tell a
// re-rendered picture from a moved one, whatever thumbnails worker threads draw meanwhile.
quint64 itemPictureRenderCount();
void countItemPictureRender();
