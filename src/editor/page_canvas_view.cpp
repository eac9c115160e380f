// The canvas's view of the page: zoom (fitting the window until the user zooms), the
// snapping set-up of a gesture, and files dropped from other programs.
#include "page_canvas.h"

#include "canvas_object.h"

#include <QCursor>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Space in viewport pixels kept on each side of a fitted page, so the fit area is the viewport
// less 24 pixels in each direction.
constexpr int kFitMargin = 12;
// Percent bounds that applyZoom clamps every zoom to, whether it comes from setZoom, zoomBy, the
// wheel or fitting.
constexpr double kMinZoom = 5;
constexpr double kMaxZoom = 3200;

} // namespace

void TPageCanvas::setZoom(double percent)
{
    if (percent <= 0)
        return;
    // Any explicit zoom turns fitting off, so a later window resize leaves this zoom alone.
    m_fit = FitNone;
    applyZoom(percent);
}

void TPageCanvas::applyZoom(double percent)
{
    percent = qBound(kMinZoom, percent, kMaxZoom);
    // The comparison comes after clamping, so zooming on at a limit changes nothing and emits
    // nothing: 3200 × 1.25 = 4000 is clamped back to 3200.
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    // The transform is rebuilt from the percent rather than multiplied onto the previous one, so
    // 100 gives the identity and repeated zooms add no rounding error.
    setTransform(QTransform::fromScale(m_zoom / 100.0, m_zoom / 100.0));
    emit zoomChanged(m_zoom);
}

void TPageCanvas::zoomBy(double factor)
{
    // QCursor::pos is global; mapping it into the viewport tells whether the pointer is over the
    // page view.
    const bool underMouse = viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos()));
    setTransformationAnchor(underMouse ? QGraphicsView::AnchorUnderMouse : QGraphicsView::AnchorViewCenter);
    setZoom(m_zoom * factor);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
}

void TPageCanvas::setFit(Fit fit)
{
    m_fit = fit;
    applyFit();
}

void TPageCanvas::applyFit()
{
    if (m_fit == FitNone || m_backgroundImage.isNull())
        return;
    // The viewport without scroll bars, less a margin so that the page's edge shows.
    const QSize area = maximumViewportSize() - QSize(2 * kFitMargin, 2 * kFitMargin);
    const QSize page = m_backgroundImage.size();
    if (area.width() <= 0 || area.height() <= 0 || page.isEmpty())
        return;
    // Worked example with an 800×600 area and a 1000×1500 page: the width scale is 0.8. FitPage
    // takes min(0.8, 0.4) = 0.4. FitWidth finds 1500 × 0.8 = 1200 > 600, so a vertical scroll bar
    // will appear, and it scales to the width left beside it, e.g. (800 − 16) / 1000 = 0.784.
    double scale = double(area.width()) / page.width();
    if (m_fit == FitPage)
        scale = std::min(scale, double(area.height()) / page.height());
    else if (page.height() * scale > area.height())
        scale = double(area.width() - verticalScrollBar()->sizeHint().width()) / page.width();
    // Rounds down to a tenth of a percent (0.7849 gives 78.4), so rounding never makes the page
    // larger than the area.
    applyZoom(std::floor(scale * 1000) / 10);
}

void TPageCanvas::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    applyFit();
}

void TPageCanvas::setSnapOptions(const TSnapOptions &options)
{
    m_snapping.setOptions(options);
    viewport()->update();
}

void TPageCanvas::beginSnapping()
{
    QList<QRect> others;
    // Objects whose handles are in m_dragStart are the ones being dragged, so m_dragStart must be
    // filled before this runs. Only the other objects, together with the page size, become
    // snapping targets.
    for (const TCanvasObject *object : std::as_const(m_stack)) {
        if (!m_dragStart.contains(object->handle()))
            others.append(object->pixelRect());
    }
    m_snapping.begin(m_backgroundImage.size(), others, m_zoom / 100.0);
}

void TPageCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TPageCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TPageCanvas::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // pixelAt turns the drop position into whole page pixels.
    emit filesDropped(event->mimeData()->urls(), QPointF(pixelAt(event->position().toPoint())));
}

void TPageCanvas::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // One notch is 120 units. A smaller delta gives 0 steps and is dropped. Each step multiplies
    // or divides the zoom by 1.25, so 2 steps from 100 give 156.25.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    double zoom = m_zoom;
    for (int i = 0; i < qAbs(steps); ++i)
        zoom = steps > 0 ? zoom * 1.25 : zoom / 1.25;
    // Around the point under the mouse, as in every drawing program.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setZoom(zoom);
    // The anchor goes back to the view centre, so that later transform changes such as fitting
    // keep the centre in place.
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    event->accept();
}
