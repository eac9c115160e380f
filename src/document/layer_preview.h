#pragma once

#include <QImage>
#include <QSize>

class TLayer;

// The picker's picture of a layout template, drawn from the loaded template itself so
// the two can never disagree: each area a grey frame with the word Text or Rect, a
// sample picture, or a row of sample pictures.
QImage drawLayerPreview(const TLayer &layer, const QSize &size = QSize(150, 112));
