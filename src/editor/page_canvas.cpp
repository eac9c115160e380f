#include "page_canvas.h"

#include "document/image_info.h"
#include "page_picture.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>

TPageCanvas::TPageCanvas(QWidget *parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("ievPreview"));
    m_scene = new QGraphicsScene(this);
    m_page = m_scene->addPixmap(QPixmap());
    setScene(m_scene);
    setBackgroundBrush(QColor(0x80, 0x80, 0x80));
    setAlignment(Qt::AlignCenter);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragMode(QGraphicsView::RubberBandDrag);
    clearPage();
}

void TPageCanvas::showPage(const TImageInfo *page, int width, int height)
{
    if (!page) {
        clearPage();
        return;
    }
    m_page->setPixmap(QPixmap::fromImage(drawPagePicture(*page, width, height, false)));
    m_page->show();
    m_scene->setSceneRect(m_page->boundingRect());
}

void TPageCanvas::clearPage()
{
    m_page->setPixmap(QPixmap());
    m_page->hide();
    m_scene->setSceneRect(QRectF());
}

void TPageCanvas::setZoom(double percent)
{
    if (percent <= 0 || percent == m_zoom)
        return;
    m_zoom = percent;
    setTransform(QTransform::fromScale(m_zoom / 100.0, m_zoom / 100.0));
    emit zoomChanged(m_zoom);
}
