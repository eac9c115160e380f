#pragma once

#include <QHash>
#include <QObject>
#include <QSize>

class QTimer;
class QWidget;
class TImageInfo;
class TItemInfo;
class TItemInfoList;
class TItemToolColumn;
class TPageCanvas;
class TPositionBar;
class TShowcaseDocument;

// The page canvas's side of the editor: the canvas objects mirror the items of the
// document's current page, and the canvas's gestures (drawing with an add tool, dragging,
// the arrow keys, the position fields) become commands on the document's undo stack. The
// items change only through those commands; the objects follow the document's signals.
// Owned by the main window, which wires the item tools and the position bar to it.
class TCanvasController : public QObject
{
    Q_OBJECT
public:
    TCanvasController(TShowcaseDocument *document, TPageCanvas *canvas, TPositionBar *positions,
                      TItemToolColumn *tools, QWidget *dialogParent);

    TPageCanvas *canvas() const { return ievPreview; }
    // The page the canvas shows, or null.
    TImageInfo *selectedPage() const;
    // The item of the shown page bound to that object, or null.
    TItemInfo *selectedPageItem(int objectId) const;

    // Deletes the selected items as one step.
    void deleteSelectedItems();
    // Draws the picture of a text, image-list, button or toolbar item again at its size.
    void refreshItemPicture(TItemInfo *item);
    // The object of an image item shows the placeholder picture (its list has no file left).
    void showPlaceholderPicture(const TItemInfo *item);
    void showItemPosition(const TItemInfo *item);

    void btnZoomInClick();
    void btnZoomOutClick();

signals:
    // The property panel should show this item (null: none).
    void itemShown(const TItemInfo *item);
    // Something the enabled commands depend on changed.
    void stateChanged();
    void objectDoubleClicked(int handle);

private:
    void showCurrentPage();
    void showPageBackground();
    void showItemsOnCanvas(TItemInfoList &itemList);
    // A new object for an item, on top of the canvas; the item takes its handle.
    int addItemObject(TItemInfo *item);
    // The object follows the item: position and size, and its look when asked; a drawn
    // picture follows a new size.
    void syncItemObject(TItemInfo *item, bool look);
    void setTextBackgrounds(bool fill);
    // The objects' positions and sizes written into their items as one step of the
    // gesture under way.
    void writeObjectGeometry(const QList<int> &handles);
    QList<int> positionsOf(const QList<int> &handles) const;

    // The document's announcements
    void itemsChanged(qint32 pageIndex, const QList<int> &positions, bool looksChanged, bool select);
    void itemsAboutToBeRemoved(qint32 pageIndex, const QList<int> &positions);
    void itemsInserted(qint32 pageIndex, const QList<int> &positions);
    void documentSelectionChanged();

    void itemToolToggled(int tool, bool checked);
    void ievPreviewNewObject(int handle);
    void ievPreviewSelectObject();
    void ievPreviewMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void ievPreviewMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void ievPreviewObjectMoveResize(int handle);
    void ievPreviewObjectDblClick(int handle);
    void ievPreviewKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void edtItemPositionExit(int field);
    void tmrGetZoomTimer();

    TShowcaseDocument *m_document;
    TPageCanvas *ievPreview;
    TPositionBar *pnlPosition;
    TItemToolColumn *clbrEdit;
    QWidget *m_dialogParent;
    QTimer *tmrGetZoom;
    // The item kind of the add tool that is down, -1 in select mode.
    int m_addToolKind = -1;
    // Key nudges, key resizes and the moves of one drag in one go merge into one step; the
    // burst changes with the selection and with every mouse press.
    int m_burst = 0;
    // The size each object's picture was drawn at.
    QHash<int, QSize> m_pictureSizes;
    bool m_followingDocument = false;
};
