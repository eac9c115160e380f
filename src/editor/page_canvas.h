#pragma once

#include "canvas_snapping.h"
#include "render/page_render.h"

#include <QGraphicsView>
#include <QHash>

class QGraphicsPixmapItem;
class QRubberBand;
class TCanvasObject;

// The page canvas (ievPreview): a view of the page picture (the background) with one vector
// object per page item on top, stacked in item-list order. It knows nothing of items: the
// window binds items to objects by handle and answers the canvas's events. In select mode a
// click selects, dragging moves the selection and the grips resize; in a put mode a drag
// creates an object with the next-object defaults and the canvas returns to select mode.
class TPageCanvas : public QGraphicsView
{
    Q_OBJECT
public:
    enum Mode { SelectMode, DrawLine, DrawBox, DrawEllipse, PlaceBitmap };

    explicit TPageCanvas(QWidget *parent);
    ~TPageCanvas() override;

    // The canvas image: the page background at its size. A null image shows nothing.
    void setBackground(const QImage &background);
    QImage background() const { return m_backgroundImage; }
    // Fills the canvas image with white (keeping its size) and removes every object.
    void clearPage();

    // Objects. Handles stay valid until their object is removed and are never reused.
    int addObject(const TObjectLook &look, const TObjectGeometry &geometry = {});
    void removeObject(int handle);
    void removeAllObjects();
    TCanvasObject *object(int handle) const;
    // Handles from the bottom (index 0) to the top.
    QList<int> objectHandles() const;
    int objectCount() const { return int(m_stack.size()); }
    // Puts the objects in this order from the bottom; handles not named keep their place on top.
    void setStackOrder(const QList<int> &handles);
    void setObjectGeometry(int handle, const TObjectGeometry &geometry);
    // The top-most object at a page point, or 0.
    int objectAt(const QPointF &pagePoint) const;

    // Selection, in the order the objects were selected.
    QList<int> selectedObjects() const { return m_selection; }
    bool isSelected(int handle) const { return m_selection.contains(handle); }
    void setSelection(const QList<int> &handles);
    void unselectAll();

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // Copied into the next object the user draws (pen, brush, highlight, picture).
    void setNextObjectDefaults(const TObjectLook &look) { m_defaults = look; }
    const TObjectLook &nextObjectDefaults() const { return m_defaults; }

    // Ends a gesture under way (a drag, a rubber band; a new object is cancelled) without a
    // release, as before a dialog opens.
    void endGesture();

    double zoom() const { return m_zoom; }
    // Percent; values of 0 or less are ignored. The user's own zoom: fitting stops.
    void setZoom(double percent);
    // Zoom by a factor around the mouse pointer (the view's centre when it is outside).
    void zoomBy(double factor);
    // Fitting follows the window's size until the user zooms.
    enum Fit { FitNone, FitPage, FitWidth };
    Fit fit() const { return m_fit; }
    void setFit(Fit fit);

    void setSnapOptions(const TSnapOptions &options);
    const TSnapOptions &snapOptions() const { return m_snapping.options(); }
    // The guides shown while a dragged object sits snapped.
    const QList<TSnapGuide> &snapGuides() const { return m_snapping.guides(); }

    // The page pixel under a viewport position, and the viewport position of a page point.
    QPoint pixelAt(const QPoint &viewportPos) const;
    QPoint viewportPosOf(const QPointF &pagePoint) const;
    // The viewport position of a grip of an object (box grips 0 to 7 clockwise from the top-left
    // corner; line grips 0 start, 1 end).
    QPoint gripPos(int handle, int grip) const;

    // The size a click without dragging gives a new object.
    static constexpr int kClickSize = 100;

signals:
    void newObject(int handle);
    void selectionChanged();
    // Emitted for presses and releases in select mode; the release after the canvas finished
    // moving or resizing.
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void objectMoveResize(int handle);
    void objectDoubleClicked(int handle);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    // A zoom change by the canvas's own interaction (Ctrl + mouse wheel) or setZoom.
    void zoomChanged(double percent);
    // Files dropped from another program, at that page point.
    void filesDropped(const QList<QUrl> &urls, const QPointF &pagePoint);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum Drag { NoDrag, Moving, Resizing, Creating, Banding };

    QPointF pagePoint(const QPoint &viewportPos) const;
    // The selected object and grip under a viewport position; false when none.
    bool gripAt(const QPoint &viewportPos, int *handle, int *grip) const;
    QList<QPointF> gripPoints(const TCanvasObject *object) const;
    TObjectGeometry resized(const TObjectGeometry &start, TObjectKind kind, int grip, const QPoint &delta) const;
    TObjectGeometry createdGeometry(const QPoint &from, const QPoint &to, bool clicked) const;
    void updateCursor(const QPoint &viewportPos);
    void restack();
    void cancelCreating();
    void updateSelectionArea();
    void applyZoom(double percent);
    void applyFit();
    void beginSnapping();

    QGraphicsScene *m_scene;
    QGraphicsPixmapItem *m_background;
    QImage m_backgroundImage;
    QList<TCanvasObject *> m_stack;
    QHash<int, TCanvasObject *> m_objects;
    QList<int> m_selection;
    int m_nextHandle = 1;
    Mode m_mode = SelectMode;
    TObjectLook m_defaults;
    double m_zoom = 100;
    Fit m_fit = FitPage;
    TCanvasSnapping m_snapping;

    Drag m_drag = NoDrag;
    bool m_dragStarted = false;
    QPoint m_pressViewport;
    QPoint m_pressPixel;
    QHash<int, TObjectGeometry> m_dragStart;
    int m_dragHandle = 0;
    int m_dragGrip = -1;
    QRubberBand *m_band = nullptr;
    Qt::KeyboardModifiers m_pressModifiers;
};
