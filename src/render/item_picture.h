#pragma once

#include <QColor>
#include <QImage>
#include <QRgb>

#include <optional>

// The rendered item picture: an ARGB32 image of the item's size in which exactly the
// pixels of one transparent colour have alpha 0 and every other pixel is opaque.

// A Windows colour value 0x00BBGGRR as an opaque RGB value.
QRgb rgbFromWindowsColor(qint32 color);
inline QColor colorFromWindowsColor(qint32 color) { return QColor(rgbFromWindowsColor(color)); }

// A drawing surface of width x height (RGB32), white unless told; raises TError when it
// cannot be allocated. Callers handle sizes below 1 first (emptyItemPicture).
QImage createDrawingSurface(int width, int height, QRgb color = qRgb(255, 255, 255));

// The picture for a width or height below 1: one fully transparent pixel.
QImage emptyItemPicture();

// Turns a finished RGB32 surface into the picture, in place: every pixel whose RGB equals the transparent
// colour becomes fully transparent (no colour: fully opaque).
QImage finishItemPicture(QImage surface, std::optional<QRgb> transparentColor);

// The transparent colour of button, toolbar and image-list pictures and of white text:
// the colour of the bottom-left pixel of the finished surface.
QRgb bottomLeftColor(const QImage &surface);
