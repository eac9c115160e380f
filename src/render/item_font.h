#pragma once

#include <QFont>
#include <QString>

// The fonts of text and button items. Sizes are points at the page's fixed 96 pixels per
// inch, not the screen's, so the canvas, the thumbnails and the player agree.

constexpr int kPageDotsPerInch = 96;

// "Droid Serif", "Droid Sans", "Droid Sans Mono" for 0, 1, 2; empty for any other type.
QString fontFamilyForType(int fontType);

// Glyph em height in pixels for a size in points.
int fontPixelSize(int fontSize);

// Regular font of the item's family and size; other font types keep the default family.
QFont itemFont(int fontType, int fontSize);
