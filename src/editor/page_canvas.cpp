/*
 * Shows one page image in a graphics view and lets the user draw, select, move and resize objects
 * on it. Each object is a TCanvasObject kept under an integer handle in m_objects and in m_stack,
 * whose order from bottom to top sets the z values, with the background pixmap below them all at z
 * -1; handle 0 stands for no object. A mouse gesture runs press, move, release through m_drag,
 * with start geometries kept in m_dragStart so each move is computed from the press. Selection
 * frames and grips are drawn in screen pixels over the scene, and signals report selection, new
 * objects, moves and clicks to the window.
 */
#include "page_canvas.h"

#include "canvas_object.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>

#include <cmath>

namespace {

// Grips and hit tolerances are sized in screen pixels, whatever the zoom.
constexpr int kGripHalf = 4;
// Grips are hit within this many screen pixels of their centre on each axis.
constexpr int kGripReach = 5;
// How close, in screen pixels, a click must come to an object to hit it; objectAt turns it into
// page pixels.
constexpr int kLineReach = 4;
// A press must move this far, as a Manhattan length in screen pixels, before it counts as a drag.
constexpr int kDragThreshold = 3;
// Extra screen pixels repainted round an object so its frame and grips are redrawn or cleared with
// it.
constexpr int kFrameMargin = 8;

TObjectKind kindForMode(TPageCanvas::Mode mode)
{
    switch (mode) {
    case TPageCanvas::DrawLine:
        return TObjectKind::Line;
    case TPageCanvas::DrawEllipse:
        return TObjectKind::Ellipse;
    case TPageCanvas::PlaceBitmap:
        return TObjectKind::Bitmap;
    // Any mode without a case of its own creates a box.
    default:
        return TObjectKind::Box;
    }
}

Qt::KeyboardModifiers withoutKeypad(Qt::KeyboardModifiers modifiers)
{
    // A modifier test then reads the same for keypad keys as for the main keys.
    return modifiers & ~Qt::KeypadModifier;
}

} // namespace

TPageCanvas::TPageCanvas(QWidget *parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("ievPreview"));
    setAccessibleName(QStringLiteral("Page"));
    m_scene = new QGraphicsScene(this);
    // A page holds tens of objects: walking them beats keeping an index up to date while dragging.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_background = m_scene->addPixmap(QPixmap());
    m_background->setTransformationMode(Qt::SmoothTransformation);
    // Below every object, whose z values start at 0.
    m_background->setZValue(-1);
    setScene(m_scene);
    setBackgroundBrush(QColor(0x80, 0x80, 0x80));
    setAlignment(Qt::AlignCenter);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragMode(QGraphicsView::NoDrag);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    m_band = new QRubberBand(QRubberBand::Rectangle, viewport());
    m_band->hide();
    // With no background yet this leaves a null image and an empty scene rect.
    clearPage();
}

TPageCanvas::~TPageCanvas() = default;

void TPageCanvas::setBackground(const QImage &background)
{
    // applyFit runs only when the size changes; a new picture of the same size leaves the view as
    // it is.
    const bool resized = background.size() != m_backgroundImage.size();
    m_backgroundImage = background;
    m_background->setPixmap(QPixmap::fromImage(background));
    m_background->setVisible(!background.isNull());
    // The scene is exactly the page: page pixel (x, y) sits at scene point (x, y).
    m_scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(background.size())));
    if (resized)
        applyFit();
}

void TPageCanvas::clearPage()
{
    removeAllObjects();
    // The page turns white at its present size, so the scene size stays; with no page yet it stays
    // null.
    QImage white = m_backgroundImage.isNull() ? QImage() : m_backgroundImage;
    if (!white.isNull())
        white.fill(Qt::white);
    setBackground(white);
}

int TPageCanvas::addObject(const TObjectLook &look, const TObjectGeometry &geometry)
{
    // A new object takes the next handle and the top of the stack: its z value is its index in
    // m_stack.
    const int handle = m_nextHandle++;
    auto *object = new TCanvasObject(handle, look);
    object->setGeometry(geometry);
    object->setZValue(m_stack.size());
    m_scene->addItem(object);
    m_stack.append(object);
    m_objects.insert(handle, object);
    return handle;
}

void TPageCanvas::removeObject(int handle)
{
    const bool wasSelected = m_selection.contains(handle);
    // Its frame and grips are painted over while the object can still be measured.
    if (wasSelected)
        updateSelectionArea();
    TCanvasObject *object = m_objects.take(handle);
    if (!object)
        return;
    // A drag that involves the removed object ends here, so later mouse moves do not work on it.
    if (m_drag != NoDrag && (m_dragHandle == handle || m_dragStart.contains(handle))) {
        m_drag = NoDrag;
        m_dragStart.clear();
    }
    m_stack.removeOne(object);
    m_scene->removeItem(object);
    delete object;
    // Closes the gap in the z values left by the removed object.
    restack();
    if (wasSelected) {
        m_selection.removeOne(handle);
        emit selectionChanged();
    }
}

void TPageCanvas::removeAllObjects()
{
    // Only a change of selection is signalled; clearing a page with nothing selected sends
    // nothing.
    const bool hadSelection = !m_selection.isEmpty();
    m_selection.clear();
    m_drag = NoDrag;
    m_dragStart.clear();
    m_band->hide();
    for (TCanvasObject *object : std::as_const(m_stack)) {
        m_scene->removeItem(object);
        delete object;
    }
    m_stack.clear();
    m_objects.clear();
    viewport()->update();
    if (hadSelection)
        emit selectionChanged();
}

TCanvasObject *TPageCanvas::object(int handle) const
{
    return m_objects.value(handle);
}

QList<int> TPageCanvas::objectHandles() const
{
    // Bottom to top, the order setStackOrder takes back.
    QList<int> handles;
    handles.reserve(m_stack.size());
    for (const TCanvasObject *object : m_stack)
        handles.append(object->handle());
    return handles;
}

// Listed handles go to the bottom in their given order, skipping unknown and repeated ones;
// objects not listed follow in their old order. Example: stack a, b, c with handles c, a gives c,
// a, b, with b on top.
void TPageCanvas::setStackOrder(const QList<int> &handles)
{
    QList<TCanvasObject *> ordered;
    for (int handle : handles) {
        if (TCanvasObject *object = m_objects.value(handle); object && !ordered.contains(object))
            ordered.append(object);
    }
    for (TCanvasObject *object : std::as_const(m_stack)) {
        if (!ordered.contains(object))
            ordered.append(object);
    }
    m_stack = ordered;
    restack();
}

void TPageCanvas::restack()
{
    for (int i = 0; i < m_stack.size(); ++i)
        m_stack.at(i)->setZValue(i);
}

void TPageCanvas::setObjectGeometry(int handle, const TObjectGeometry &geometry)
{
    TCanvasObject *object = m_objects.value(handle);
    if (!object)
        return;
    // A selected object's old and new areas are both repainted, before and after the change, so no
    // frame is left behind.
    const bool selected = m_selection.contains(handle);
    if (selected)
        updateSelectionArea();
    object->setGeometry(geometry);
    if (selected)
        updateSelectionArea();
}

int TPageCanvas::objectAt(const QPointF &point) const
{
    // Tolerance in page pixels: with m_zoom at 200 the 4 screen pixels become 2 page pixels.
    const double tolerance = kLineReach * 100.0 / m_zoom;
    // From the top of the stack down, so an object drawn over others wins.
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if ((*it)->hits(point, tolerance))
            return (*it)->handle();
    }
    return 0;
}

void TPageCanvas::setSelection(const QList<int> &handles)
{
    QList<int> selection;
    for (int handle : handles) {
        // Unknown and repeated handles are dropped; the given order is kept.
        if (m_objects.contains(handle) && !selection.contains(handle))
            selection.append(handle);
    }
    // No repaint and no signal when the selection stays the same.
    if (selection == m_selection)
        return;
    // The old frames are cleared before the new ones are drawn.
    updateSelectionArea();
    m_selection = selection;
    updateSelectionArea();
    emit selectionChanged();
}

void TPageCanvas::unselectAll()
{
    setSelection({});
}

void TPageCanvas::setMode(Mode mode)
{
    // An object half drawn with the old tool is removed.
    if (m_drag == Creating)
        cancelCreating();
    m_mode = mode;
    viewport()->setCursor(mode == SelectMode ? Qt::ArrowCursor : Qt::CrossCursor);
}

QPointF TPageCanvas::pagePoint(const QPoint &viewportPos) const
{
    // The centre of the screen pixel.
    return viewportTransform().inverted().map(QPointF(viewportPos) + QPointF(0.5, 0.5));
}

QPoint TPageCanvas::pixelAt(const QPoint &viewportPos) const
{
    const QPointF point = pagePoint(viewportPos);
    // Floors to the pixel holding that centre. Example: with a 2x transform and no offset,
    // viewport x 3 maps to 3.5 / 2 = 1.75, pixel 1.
    return QPoint(int(std::floor(point.x())), int(std::floor(point.y())));
}

QPoint TPageCanvas::viewportPosOf(const QPointF &pagePoint) const
{
    const QPointF at = viewportTransform().map(pagePoint);
    return QPoint(int(std::floor(at.x())), int(std::floor(at.y())));
}

QList<QPointF> TPageCanvas::gripPoints(const TCanvasObject *object) const
{
    // Lines have two grips at the centres of their end pixels; other objects have eight, clockwise
    // from the top-left: 0 top-left, 1 top, 2 top-right, 3 right, 4 bottom-right, 5 bottom, 6
    // bottom-left, 7 left. resized and updateCursor rely on this numbering.
    const TObjectGeometry &g = object->geometry();
    if (object->kind() == TObjectKind::Line)
        return {QPointF(g.x1 + 0.5, g.y1 + 0.5), QPointF(g.x1 + g.w + 0.5, g.y1 + g.h + 0.5)};
    const QRectF r = object->pixelRect();
    const double cx = r.center().x(), cy = r.center().y();
    return {r.topLeft(),          QPointF(cx, r.top()),    r.topRight(),           QPointF(r.right(), cy),
            r.bottomRight(),      QPointF(cx, r.bottom()), r.bottomLeft(),         QPointF(r.left(), cy)};
}

QPoint TPageCanvas::gripPos(int handle, int grip) const
{
    const TCanvasObject *object = m_objects.value(handle);
    if (!object)
        return QPoint();
    const QList<QPointF> grips = gripPoints(object);
    // An unknown handle or grip number gives a null point.
    return grip >= 0 && grip < grips.size() ? viewportPosOf(grips.at(grip)) : QPoint();
}

bool TPageCanvas::gripAt(const QPoint &viewportPos, int *handle, int *grip) const
{
    // The top-most selected object's grips first.
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (!m_selection.contains((*it)->handle()))
            continue;
        const QList<QPointF> grips = gripPoints(*it);
        for (int i = 0; i < grips.size(); ++i) {
            const QPoint at = viewportPosOf(grips.at(i));
            // A square test, kGripReach screen pixels on both axes; the first grip found wins.
            if (qAbs(at.x() - viewportPos.x()) <= kGripReach && qAbs(at.y() - viewportPos.y()) <= kGripReach) {
                *handle = (*it)->handle();
                *grip = i;
                return true;
            }
        }
    }
    return false;
}

TObjectGeometry TPageCanvas::resized(const TObjectGeometry &start, TObjectKind kind, int grip,
                                     const QPoint &delta) const
{
    // For a line, x1, y1 is the start and w, h reach the end. Grip 0 moves the start and keeps the
    // end in place: x1 10, w 20 and delta x 5 give x1 15, w 15, still ending at 30. Any other grip
    // moves the end.
    if (kind == TObjectKind::Line) {
        TObjectGeometry g = start;
        if (grip == 0) {
            g.x1 += delta.x();
            g.y1 += delta.y();
            g.w -= delta.x();
            g.h -= delta.y();
        } else {
            g.w += delta.x();
            g.h += delta.y();
        }
        return g;
    }
    // Edges (right and bottom exclusive); the grip moves the edges it sits on.
    int left = start.x1, top = start.y1, right = start.x1 + start.w, bottom = start.y1 + start.h;
    const bool movesLeft = grip == 0 || grip == 6 || grip == 7;
    const bool movesRight = grip == 2 || grip == 3 || grip == 4;
    const bool movesTop = grip == 0 || grip == 1 || grip == 2;
    const bool movesBottom = grip == 4 || grip == 5 || grip == 6;
    // Example: left 10, right 30 and grip 3 dragged by -25 give right 5, so the result is x 5, w
    // 5.
    if (movesLeft)
        left += delta.x();
    if (movesRight)
        right += delta.x();
    if (movesTop)
        top += delta.y();
    if (movesBottom)
        bottom += delta.y();
    // Dragged past the opposite edge: the corners are ordered again.
    return TObjectGeometry{qMin(left, right), qMin(top, bottom), qAbs(right - left), qAbs(bottom - top)};
}

TObjectGeometry TPageCanvas::createdGeometry(const QPoint &from, const QPoint &to, bool clicked) const
{
    // Lines keep a signed extent, so w and h go negative when drawn up or left; a click without a
    // drag gives a horizontal line kClickSize long.
    if (m_mode == DrawLine) {
        if (clicked)
            return TObjectGeometry{from.x(), from.y(), kClickSize, 0};
        return TObjectGeometry{from.x(), from.y(), to.x() - from.x(), to.y() - from.y()};
    }
    // A click gives a kClickSize square. Example of a drag: from (5, 5) to (2, 8) gives x 2, y 5,
    // w 4, h 4.
    if (clicked)
        return TObjectGeometry{from.x(), from.y(), kClickSize, kClickSize};
    // Both corners are pixels of the object; drawn backwards, the corners are ordered.
    return TObjectGeometry{qMin(from.x(), to.x()), qMin(from.y(), to.y()), qAbs(to.x() - from.x()) + 1,
                           qAbs(to.y() - from.y()) + 1};
}

// Repaints, in the viewport, the bounding box of each selected object and of the one being
// created, widened by kFrameMargin for the frame and grips; callers run it before and after a
// change so both places are redrawn.
void TPageCanvas::updateSelectionArea()
{
    for (int handle : std::as_const(m_selection)) {
        if (const TCanvasObject *object = m_objects.value(handle)) {
            const QRect area = mapFromScene(object->boundingRect()).boundingRect();
            viewport()->update(area.adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin));
        }
    }
    if (m_drag == Creating) {
        if (const TCanvasObject *object = m_objects.value(m_dragHandle)) {
            const QRect area = mapFromScene(object->boundingRect()).boundingRect();
            viewport()->update(area.adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin));
        }
    }
}

void TPageCanvas::cancelCreating()
{
    // The state is cleared before removeObject, whose own drag check then has nothing to end.
    const int handle = m_dragHandle;
    m_drag = NoDrag;
    m_dragHandle = 0;
    removeObject(handle);
}

void TPageCanvas::mousePressEvent(QMouseEvent *event)
{
    // The press is kept in viewport and page pixels, with its modifiers, as the start of any drag.
    const QPoint pos = event->position().toPoint();
    m_pressViewport = pos;
    m_pressPixel = pixelAt(pos);
    m_pressModifiers = withoutKeypad(event->modifiers());
    m_dragStarted = false;
    setFocus(Qt::MouseFocusReason);

    if (m_mode != SelectMode) {
        // Another button, or a press while a gesture is under way, does nothing.
        if (event->button() != Qt::LeftButton || m_drag != NoDrag)
            return;
        TObjectLook look = m_defaults;
        look.kind = kindForMode(m_mode);
        // The new object starts as the single pixel under the press and grows as the mouse moves.
        m_dragHandle = addObject(look, createdGeometry(m_pressPixel, m_pressPixel, false));
        m_drag = Creating;
        updateSelectionArea();
        return;
    }

    // Select mode reports every press to the window before handling it.
    emit mousePressed(event->button(), event->modifiers());
    if (event->button() == Qt::RightButton) {
        // A right click on an object that is not selected selects it alone, for the pop-up menu.
        const int hit = objectAt(pagePoint(pos));
        if (hit && !m_selection.contains(hit))
            setSelection({hit});
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;

    int handle = 0, grip = -1;
    // Grips are tested before objects, so a grip lying over another object still resizes.
    if (gripAt(pos, &handle, &grip)) {
        m_drag = Resizing;
        m_dragHandle = handle;
        m_dragGrip = grip;
        m_dragStart.clear();
        // Only the grabbed object is resized, however many are selected.
        m_dragStart.insert(handle, m_objects.value(handle)->geometry());
        beginSnapping();
        return;
    }
    const int hit = objectAt(pagePoint(pos));
    // Shift or Control toggles the hit object in or out of the selection; a plain press on a
    // selected object keeps the whole selection so it is dragged as one.
    const bool toggle = m_pressModifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    if (hit) {
        if (toggle) {
            QList<int> selection = m_selection;
            if (selection.contains(hit))
                selection.removeOne(hit);
            else
                selection.append(hit);
            setSelection(selection);
        } else if (!m_selection.contains(hit)) {
            setSelection({hit});
        }
        // Toggled out of the selection: no drag starts.
        if (!m_selection.contains(hit))
            return;
        m_drag = Moving;
        m_dragStart.clear();
        // Start geometries of every selected object, so each move is measured from the press.
        for (int selected : std::as_const(m_selection))
            m_dragStart.insert(selected, m_objects.value(selected)->geometry());
        beginSnapping();
        return;
    }
    // A press on empty space starts a rubber band; without Shift or Control it first clears the
    // selection.
    if (!toggle)
        unselectAll();
    m_drag = Banding;
    m_band->setGeometry(QRect(pos, QSize()));
    m_band->show();
}

void TPageCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // With no gesture under way the cursor shows what a press here would do.
    if (m_drag == NoDrag) {
        updateCursor(pos);
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    // Small jitter after a press does nothing; once past the threshold the drag counts as started
    // until release.
    if (!m_dragStarted && (pos - m_pressViewport).manhattanLength() < kDragThreshold)
        return;
    m_dragStarted = true;
    const QPoint pixel = pixelAt(pos);
    // Delta in whole page pixels from the press, not from the last move, so dragging back and
    // forth loses nothing.
    QPoint delta = pixel - m_pressPixel;
    // Alt and Shift count from the press on as well.
    const Qt::KeyboardModifiers modifiers = withoutKeypad(event->modifiers()) | m_pressModifiers;
    switch (m_drag) {
    case Moving: {
        const QList<int> moving = m_selection;
        QRect bounds;
        for (int handle : moving) {
            // The union of the moving objects' start rectangles, which snapping aligns as one
            // block.
            if (const TCanvasObject *object = m_objects.value(handle); object && m_dragStart.contains(handle))
                bounds |= objectPixelRect(object->kind(), m_dragStart.value(handle));
        }
        viewport()->update();
        delta = m_snapping.snapMove(bounds, delta, modifiers);
        updateSelectionArea();
        for (int handle : moving) {
            TCanvasObject *object = m_objects.value(handle);
            if (!object || !m_dragStart.contains(handle))
                continue;
            TObjectGeometry g = m_dragStart.value(handle);
            g.x1 += delta.x();
            g.y1 += delta.y();
            // Objects already at that place are skipped, so objectMoveResize is emitted only for
            // real moves.
            if (g == object->geometry())
                continue;
            object->setGeometry(g);
            updateSelectionArea();
            emit objectMoveResize(handle);
        }
        break;
    }
    case Resizing: {
        TCanvasObject *object = m_objects.value(m_dragHandle);
        if (!object)
            break;
        const TObjectGeometry start = m_dragStart.value(m_dragHandle);
        // Computed from the start geometry, not the current one.
        TObjectGeometry g = resized(start, object->kind(), m_dragGrip, delta);
        viewport()->update();
        if (object->kind() != TObjectKind::Line) {
            // Shift keeps the proportions; snapping then would bend them.
            g = (modifiers & Qt::ShiftModifier) ? proportionalResize(start, g, m_dragGrip)
                                                : m_snapping.snapResize(g, m_dragGrip, modifiers);
        }
        if (g == object->geometry())
            break;
        updateSelectionArea();
        object->setGeometry(g);
        updateSelectionArea();
        emit objectMoveResize(m_dragHandle);
        break;
    }
    case Creating:
        // The object being drawn is not selected; updateSelectionArea covers it through
        // m_dragHandle.
        if (TCanvasObject *object = m_objects.value(m_dragHandle)) {
            updateSelectionArea();
            object->setGeometry(createdGeometry(m_pressPixel, pixel, false));
            updateSelectionArea();
        }
        break;
    case Banding:
        // The band lives in viewport coordinates; normalized keeps it valid when dragged up or
        // left.
        m_band->setGeometry(QRect(m_pressViewport, pos).normalized());
        break;
    case NoDrag:
        break;
    }
}

void TPageCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const Drag drag = m_drag;
    // Only the left button ends a gesture; other releases are reported in select mode when no
    // gesture is running.
    if (event->button() != Qt::LeftButton) {
        if (m_mode == SelectMode && drag == NoDrag)
            emit mouseReleased(event->button(), event->modifiers());
        return;
    }
    m_drag = NoDrag;
    // Guides drawn during the drag must be wiped from the screen.
    if (!m_snapping.guides().isEmpty())
        viewport()->update();
    m_snapping.end();
    switch (drag) {
    case Creating: {
        const int handle = m_dragHandle;
        m_dragHandle = 0;
        TCanvasObject *object = m_objects.value(handle);
        if (!object)
            return;
        updateSelectionArea();
        // A press released without passing the drag threshold counts as a click and gets the
        // default size.
        object->setGeometry(createdGeometry(m_pressPixel, pixelAt(pos), !m_dragStarted));
        viewport()->update();
        // The canvas goes back to select mode before reporting the new object.
        setMode(SelectMode);
        emit newObject(handle);
        // Returns at once: the window hears of this release through newObject, not mouseReleased.
        return;
    }
    case Banding: {
        m_band->hide();
        // A band click with no drag changes nothing beyond what the press did.
        if (m_dragStarted) {
            const QRectF area = mapToScene(m_band->geometry()).boundingRect();
            // With Shift or Control held at the press, the band adds to the existing selection;
            // otherwise it replaces it.
            QList<int> selection = (m_pressModifiers & (Qt::ShiftModifier | Qt::ControlModifier)) ? m_selection
                                                                                                  : QList<int>();
            for (const TCanvasObject *object : std::as_const(m_stack)) {
                if (area.intersects(QRectF(object->pixelRect()).adjusted(0, 0, 1, 1))
                    && !selection.contains(object->handle()))
                    selection.append(object->handle());
            }
            setSelection(selection);
        }
        break;
    }
    default:
        break;
    }
    // Drag state is reset for the next press.
    m_dragStart.clear();
    m_dragHandle = 0;
    m_dragGrip = -1;
    if (m_mode == SelectMode)
        emit mouseReleased(event->button(), event->modifiers());
}

void TPageCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Outside select mode, or with another button, a double click is handled as a plain press.
    if (m_mode != SelectMode || event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    // The second press of a double click: handled as a press, then reported. What it
    // answers (a picker) may take the release, so the gesture ends here.
    mousePressEvent(event);
    if (const int hit = objectAt(pagePoint(event->position().toPoint()))) {
        // The gesture started by the press is ended first, so whatever answers the double click
        // finds no drag running.
        endGesture();
        emit objectDoubleClicked(hit);
    }
}

// Ends any gesture without the work of a release: a creation is removed, a band selects nothing,
// and moves or resizes keep what they reached.
void TPageCanvas::endGesture()
{
    if (m_drag == NoDrag)
        return;
    if (m_drag == Creating) {
        cancelCreating();
        return;
    }
    if (m_drag == Banding && m_band)
        m_band->hide();
    m_drag = NoDrag;
    m_snapping.end();
    viewport()->update();
    m_dragStart.clear();
    m_dragHandle = 0;
    m_dragGrip = -1;
}

bool TPageCanvas::eventFilter(QObject *watched, QEvent *event)
{
    // A modal dialog over the window takes the mouse: a gesture under way ends as if released.
    if (event->type() == QEvent::WindowBlocked && watched == window() && m_drag != NoDrag) {
        // A creation ends without newObject and, unlike the select-mode gestures, reports no
        // release.
        const bool wasSelecting = m_mode == SelectMode && m_drag != Creating;
        endGesture();
        if (wasSelecting)
            emit mouseReleased(Qt::LeftButton, Qt::NoModifier);
    }
    return QGraphicsView::eventFilter(watched, event);
}

void TPageCanvas::showEvent(QShowEvent *event)
{
    // The filter watches the top-level window for WindowBlocked.
    window()->installEventFilter(this);
    QGraphicsView::showEvent(event);
}

void TPageCanvas::keyPressEvent(QKeyEvent *event)
{
    // Escape removes an object still being drawn.
    if (event->key() == Qt::Key_Escape && m_drag == Creating) {
        cancelCreating();
        event->accept();
        return;
    }
    // With an add tool chosen, Enter puts the item in the middle of the page at its default
    // size: the keyboard's way to what a click does.
    if (m_mode != SelectMode && m_drag == NoDrag && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !m_backgroundImage.isNull()) {
        // Top-left placed so a kClickSize object sits in the middle of the page.
        const QPoint middle(m_backgroundImage.width() / 2 - kClickSize / 2, m_backgroundImage.height() / 2 - kClickSize / 2);
        TObjectLook look = m_defaults;
        look.kind = kindForMode(m_mode);
        const int handle = addObject(look, createdGeometry(middle, middle, true));
        setMode(SelectMode);
        emit newObject(handle);
        event->accept();
        return;
    }
    // All other keys go to the window without the keypad flag and are accepted; the view's own key
    // handling never runs.
    emit keyPressed(event->key(), withoutKeypad(event->modifiers()));
    event->accept();
}

void TPageCanvas::updateCursor(const QPoint &pos)
{
    if (m_mode != SelectMode) {
        viewport()->setCursor(Qt::CrossCursor);
        return;
    }
    int handle = 0, grip = -1;
    if (gripAt(pos, &handle, &grip)) {
        const TCanvasObject *object = m_objects.value(handle);
        if (object->kind() == TObjectKind::Line) {
            viewport()->setCursor(Qt::SizeAllCursor);
        } else {
            // Indexed by grip number: diagonal cursors for the corners, vertical for top and
            // bottom, horizontal for the sides.
            static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                     Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                     Qt::SizeBDiagCursor, Qt::SizeHorCursor};
            viewport()->setCursor(shapes[grip]);
        }
        return;
    }
    // Over an object the move cursor shows that a press drags it.
    viewport()->setCursor(objectAt(pagePoint(pos)) ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void TPageCanvas::drawForeground(QPainter *painter, const QRectF &)
{
    // Guides first, so frames and grips are drawn over them.
    m_snapping.paint(painter, this, m_backgroundImage.size());
    QList<const TCanvasObject *> framed;
    for (const TCanvasObject *object : std::as_const(m_stack)) {
        // The object being drawn gets a frame but no grips.
        if (m_selection.contains(object->handle()) || (m_drag == Creating && object->handle() == m_dragHandle))
            framed.append(object);
    }
    if (framed.isEmpty())
        return;
    // Frames and grips in screen pixels: drawn untransformed at the mapped positions.
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // A white solid line under a black dashed one keeps the frame visible on both dark and light
    // pages.
    QPen dark(QColor(0, 0, 0), 1, Qt::DashLine);
    QPen light(QColor(255, 255, 255), 1, Qt::SolidLine);
    for (const TCanvasObject *object : framed) {
        if (object->kind() == TObjectKind::Line) {
            const TObjectGeometry &g = object->geometry();
            const QPoint a = mapFromScene(QPointF(g.x1 + 0.5, g.y1 + 0.5));
            const QPoint b = mapFromScene(QPointF(g.x1 + g.w + 0.5, g.y1 + g.h + 0.5));
            painter->setPen(light);
            painter->drawLine(a, b);
            painter->setPen(dark);
            painter->drawLine(a, b);
        } else {
            const QRect frame = mapFromScene(QRectF(object->pixelRect())).boundingRect().adjusted(-1, -1, 0, 0);
            painter->setBrush(Qt::NoBrush);
            painter->setPen(light);
            painter->drawRect(frame);
            painter->setPen(dark);
            painter->drawRect(frame);
        }
        if (!m_selection.contains(object->handle()))
            continue;
        painter->setPen(QPen(QColor(0, 0, 0), 1));
        painter->setBrush(QColor(255, 255, 255));
        // Grips are squares 2 kGripHalf screen pixels wide, centred on the mapped points.
        for (const QPointF &grip : gripPoints(object)) {
            const QPoint at = mapFromScene(grip);
            painter->drawRect(QRect(at.x() - kGripHalf, at.y() - kGripHalf, 2 * kGripHalf, 2 * kGripHalf));
        }
    }
    painter->restore();
}
