#pragma once

#include <QGraphicsView>

class QGraphicsPixmapItem;
class TImageInfo;

// The page canvas (ievPreview): shows the selected page at its size and zoom. Items are
// drawn into the page picture here; editing them on the canvas comes with item objects.
class TPageCanvas : public QGraphicsView
{
    Q_OBJECT
public:
    explicit TPageCanvas(QWidget *parent);

    // Shows the page at width x height; null shows a white, empty canvas.
    void showPage(const TImageInfo *page, int width, int height);
    void clearPage();

    double zoom() const { return m_zoom; }
    // Percent; values of 0 or less are ignored.
    void setZoom(double percent);

signals:
    void zoomChanged(double percent);

private:
    QGraphicsScene *m_scene;
    QGraphicsPixmapItem *m_page;
    double m_zoom = 100;
};
