#pragma once

#include <QImage>

class TImageInfo;

// A flat picture of a page at its full size: background, then every item in list order,
// and the home mark when asked. Used for the thumbnails and for the canvas until the
// canvas shows items as objects of their own.
QImage drawPagePicture(const TImageInfo &page, int width, int height, bool homeMark);
