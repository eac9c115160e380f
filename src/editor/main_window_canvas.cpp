// The page canvas of the main window: items mirrored as canvas objects, the add
// tools, the canvas events, the position fields, delete and zoom. Every change of the
// document is a command on the undo stack.
#include "main_window.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "canvas_object.h"
#include "dialogs/ui_hooks.h"
#include "document/item_info.h"
#include "item_tool_column.h"
#include "page_canvas.h"
#include "document/page_list_model.h"
#include "page_list_panel.h"
#include "position_bar.h"
#include "property_panel.h"
#include "render/graphic_file.h"
#include "render/item_render.h"

#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

namespace {

// Merge keys: a run of key nudges or key resizes of one selection is one undo step; the
// burst number changes with the selection and with every mouse press.
constexpr int kKeyNudge = 1;
constexpr int kKeyResize = 2;
// Makes the undo merge key from a kind in the two low bits and the burst above them. Kinds 1 and 2
// stay below 4, so a nudge key and a resize key never collide. For burst 3, a nudge gives 1 + 4·3
// = 13 and a resize gives 14. Masking the burst to 24 bits keeps the product inside an int, so the
// keys repeat only after 2^24 bursts.
int keyMergeKey(int kind, int burst)
{
    return kind + 4 * (burst & 0xFFFFFF);
}

// The tools of the column in order (the select tool first), with the item kind each adds,
// the canvas mode and the hint that names its command.
struct ItemTool
{
    // -1 marks the select tool, which adds nothing. It is also the value m_addToolKind takes, and
    // ievPreviewNewObject refuses it.
    int itemKind;
    TPageCanvas::Mode mode;
    // Used as the caption of the add command, through toolHint.
    const char *hint;
};

// Indexed by the id that the column's button group reports (see itemToolToggled), so the order
// here must match the order of the buttons, with the select tool at index 0.
constexpr ItemTool kItemTools[] = {
    {-1, TPageCanvas::SelectMode, "Select and operate graphs"},
    {it_Line, TPageCanvas::DrawLine, "Add line"},
    {it_Rect, TPageCanvas::DrawBox, "Add rect"},
    {it_Ellipse, TPageCanvas::DrawEllipse, "Add ellipse"},
    {it_Link, TPageCanvas::DrawBox, "Add link"},
    {it_Text, TPageCanvas::PlaceBitmap, "Add text"},
    {it_Image, TPageCanvas::PlaceBitmap, "Add image"},
    {it_ImageList, TPageCanvas::PlaceBitmap, "Add image list"},
    {it_Toolbar, TPageCanvas::PlaceBitmap, "Add toolbar"},
    {it_Button, TPageCanvas::PlaceBitmap, "Add button"},
};

// A linear search of the table. A kind that is not listed gives an empty caption, and -1 gives the
// select tool's hint.
QString toolHint(int itemKind)
{
    for (const ItemTool &tool : kItemTools) {
        if (tool.itemKind == itemKind)
            return QString::fromLatin1(tool.hint);
    }
    return QString();
}

// A missing file or a TError while loading gives a null image, so a tool still works without its
// icon file. Other exceptions are not caught here.
QImage iconPicture(const QString &path)
{
    try {
        return isPresentGraphicFile(path) ? loadGraphicFile(path) : QImage();
    } catch (const TError &) {
        return QImage();
    }
}

// The next-object defaults of the tool table.
TObjectLook toolDefaults(int itemKind)
{
    // The common start for all tools: a grey pen of width 1 and a white brush that is not filled.
    // The cases below change only what differs for their kind.
    TObjectLook look;
    look.penColor = QColor(0x80, 0x80, 0x80);
    look.penWidth = 1;
    look.solidBrush = false;
    look.brushColor = Qt::white;
    look.highlight = false;
    switch (itemKind) {
    case it_Line:
        look.kind = TObjectKind::Line;
        break;
    case it_Rect:
    case it_Ellipse:
        look.kind = itemKind == it_Rect ? TObjectKind::Box : TObjectKind::Ellipse;
        look.solidBrush = true;
        break;
    // A link is drawn as a filled yellow box with no pen and with highlighting, which makes it
    // look different from a plain rect.
    case it_Link:
        look.kind = TObjectKind::Box;
        look.solidBrush = true;
        look.brushColor = QColor(0xFF, 0xFF, 0x00);
        look.highlight = true;
        look.penWidth = 0;
        break;
    case it_Image:
        look.kind = TObjectKind::Bitmap;
        look.picture = iconPicture(placeholderImageFile());
        break;
    case it_Button:
        look.kind = TObjectKind::Bitmap;
        look.picture = iconPicture(buttonDefaultImageFile());
        break;
    case it_Toolbar:
        look.kind = TObjectKind::Bitmap;
        look.picture = iconPicture(toolbarBackgroundFile());
        break;
    // Text and image-list tools land here. They become bitmaps with no picture until
    // ievPreviewNewObject draws one from the new item.
    default:
        look.kind = TObjectKind::Bitmap;
        break;
    }
    return look;
}

// The kinds whose canvas picture is drawn from the item's own data and so must be drawn again
// after every change of size. An image item is not one of them: it keeps the picture it already
// has.
bool drawsPicture(const TItemInfo &item)
{
    switch (item.itemType()) {
    case it_Text:
    case it_ImageList:
    case it_Button:
    case it_Toolbar:
        return true;
    default:
        return false;
    }
}

} // namespace

void TfrmMain::connectCanvas()
{
    connect(clbrEdit->group(), &QButtonGroup::idToggled, this, &TfrmMain::itemToolToggled);
    connect(ievPreview, &TPageCanvas::newObject, this, &TfrmMain::ievPreviewNewObject);
    connect(ievPreview, &TPageCanvas::selectionChanged, this, &TfrmMain::ievPreviewSelectObject);
    connect(ievPreview, &TPageCanvas::mousePressed, this, &TfrmMain::ievPreviewMouseDown);
    connect(ievPreview, &TPageCanvas::mouseReleased, this, &TfrmMain::ievPreviewMouseUp);
    connect(ievPreview, &TPageCanvas::objectMoveResize, this, &TfrmMain::ievPreviewObjectMoveResize);
    connect(ievPreview, &TPageCanvas::objectDoubleClicked, this, &TfrmMain::ievPreviewObjectDblClick);
    connect(ievPreview, &TPageCanvas::keyPressed, this, &TfrmMain::ievPreviewKeyDown);
    // Each zoom signal restarts the timer, so a quick run of zoom changes updates the zoom field
    // only once, after the timer fires.
    connect(ievPreview, &TPageCanvas::zoomChanged, tmrGetZoom, qOverload<>(&QTimer::start));
    connect(tmrGetZoom, &QTimer::timeout, this, &TfrmMain::tmrGetZoomTimer);
    connect(tmrMoveResized, &QTimer::timeout, this, &TfrmMain::tmrMoveResizedTimer);
    QLineEdit *edits[] = {pnlPosition->edtLeft(), pnlPosition->edtTop(), pnlPosition->edtWidth(),
                          pnlPosition->edtHeight()};
    // The field index 0–3 is captured by value. It picks left, top, width and height in the same
    // order as the arrays in edtItemPositionExit.
    for (int field = 0; field < 4; ++field)
        connect(edits[field], &QLineEdit::editingFinished, this, [this, field] { edtItemPositionExit(field); });
}

// ---- items and objects ------------------------------------------------------------------------

void TfrmMain::showPageBackground(const TImageInfo &page, int width, int height)
{
    ievPreview->setBackground(renderPageBackground(page, width, height));
}

// If building the full look throws, the object still gets the look from the call with false, and
// the error is shown. The returned handle is stored as the item's objectId, which is how
// selectedPageItem and itemFromId find the item again from a canvas object.
int TfrmMain::addItemObject(TItemInfo *item)
{
    TObjectLook look;
    try {
        look = objectLookForItem(*item);
    } catch (const TError &error) {
        look = objectLookForItem(*item, false);
        showError(this, error.text());
    }
    const int handle = ievPreview->addObject(look, objectGeometryForItem(*item));
    item->SetobjectId(handle);
    return handle;
}

void TfrmMain::showItemsOnCanvas(TItemInfoList &itemList)
{
    // The previous page's objects are removed first. Objects are then added in list order, so each
    // item of the new page has exactly one object.
    ievPreview->removeAllObjects();
    for (int i = 0; i < itemList.Count(); ++i)
        addItemObject(itemList.item(i));
}

// Does nothing for a null item, for a kind that does not draw its picture, or when no canvas
// object has the item's id. The picture is drawn at the object's width and height in the item's
// geometry.
void TfrmMain::refreshItemPicture(TItemInfo *item)
{
    if (!item || !drawsPicture(*item))
        return;
    TCanvasObject *object = ievPreview->object(item->objectId());
    if (!object)
        return;
    const TObjectGeometry geometry = objectGeometryForItem(*item);
    try {
        object->setPicture(drawItemPicture(*item, geometry.w, geometry.h));
    } catch (const TError &error) {
        // The object keeps its previous picture.
        showError(this, error.text());
    }
}

// With look set, the whole look is replaced, picture included. Otherwise only the geometry moves,
// and the picture is drawn again only if the size changed.
void TfrmMain::syncItemObject(TItemInfo *item, bool look)
{
    TCanvasObject *object = ievPreview->object(item->objectId());
    if (!object)
        return;
    const TObjectGeometry geometry = objectGeometryForItem(*item);
    // Compared before setObjectGeometry, because after that call the object's size would equal the
    // new size and no resize would be seen.
    const bool resized = geometry.w != object->geometry().w || geometry.h != object->geometry().h;
    ievPreview->setObjectGeometry(item->objectId(), geometry);
    if (look) {
        try {
            object->setLook(objectLookForItem(*item));
        } catch (const TError &error) {
            TObjectLook shape = objectLookForItem(*item, false);
            // On failure the fallback shape keeps the object's old picture, so a failed render
            // does not blank the item on the canvas.
            shape.picture = object->look().picture;
            object->setLook(shape);
            showError(this, error.text());
        }
    } else if (resized) {
        refreshItemPicture(item);
    }
}

// Null when no page is selected or the page has no item with that object id, for example an object
// drawn but not yet added as an item.
TItemInfo *TfrmMain::selectedPageItem(qint32 objectId) const
{
    const TImageInfo *page = selectedPage();
    return page ? page->itemInfoList().itemFromId(objectId) : nullptr;
}

void TfrmMain::showItemPosition(const TItemInfo *item)
{
    pnlPosition->edtLeft()->setText(writeNumber(3, 2, item->left()));
    pnlPosition->edtTop()->setText(writeNumber(3, 2, item->top()));
    pnlPosition->edtWidth()->setText(writeNumber(3, 2, item->width()));
    pnlPosition->edtHeight()->setText(writeNumber(3, 2, item->height()));
}

void TfrmMain::showItemProperties(const TItemInfo *item)
{
    if (!item) {
        pnlEdit->showPage(TPropertyPanel::pgNone);
        return;
    }
    pnlEdit->showPage(item->itemType() + 1);
    showItemPosition(item);
}

// ---- commands' view of the document -----------------------------------------------------------

void TfrmMain::itemsChanged(qint32 pageIndex, const QList<int> &positions, bool looksChanged, bool select)
{
    // Any page may change, but only the page on the canvas has objects to update. The thumbnail is
    // refreshed either way.
    TImageInfo *page = m_pages->pageByIndex(pageIndex);
    if (!page)
        return;
    if (pageIndex == m_canvasPage) {
        QList<int> handles;
        TItemInfoList &items = page->itemInfoList();
        for (int position : positions) {
            // Positions outside the list are skipped, not reported.
            if (position < 0 || position >= items.Count())
                continue;
            TItemInfo *item = items.item(position);
            syncItemObject(item, looksChanged);
            handles.append(item->objectId());
        }
        // When select is set, the canvas selection becomes exactly the changed items, and the
        // properties shown are those of the first of them.
        if (select) {
            ievPreview->setSelection(handles);
            if (!handles.isEmpty())
                showItemProperties(selectedPageItem(handles.first()));
        }
    }
    refreshPageThumbnail(pageIndex);
}

// Must run while the items are still in the list: the positions and the objectId read through them
// point to other items, or to none, once they are removed.
void TfrmMain::itemsAboutToBeRemoved(qint32 pageIndex, const QList<int> &positions)
{
    const TImageInfo *page = m_pages->pageByIndex(pageIndex);
    if (!page || pageIndex != m_canvasPage)
        return;
    const TItemInfoList &items = page->itemInfoList();
    for (int position : positions) {
        if (position >= 0 && position < items.Count())
            ievPreview->removeObject(items.item(position)->objectId());
    }
}

void TfrmMain::itemsInserted(qint32 pageIndex, const QList<int> &positions)
{
    TImageInfo *page = m_pages->pageByIndex(pageIndex);
    if (!page)
        return;
    if (pageIndex == m_canvasPage) {
        TItemInfoList &items = page->itemInfoList();
        QList<int> added;
        for (int position : positions) {
            if (position >= 0 && position < items.Count())
                added.append(addItemObject(items.item(position)));
        }
        // Stacked in item-list order again.
        QList<int> order;
        // New objects are placed wherever addObject puts them. Stacking all objects again in list
        // order makes an item put back at position 0 lie under the others.
        for (int i = 0; i < items.Count(); ++i)
            order.append(items.item(i)->objectId());
        ievPreview->setStackOrder(order);
        ievPreview->setSelection(added);
    }
    refreshPageThumbnail(pageIndex);
    updateUIState();
}

// The objects were already taken off the canvas in itemsAboutToBeRemoved, so only the thumbnail
// and the commands are left to update.
void TfrmMain::itemsRemoved(qint32 pageIndex)
{
    refreshPageThumbnail(pageIndex);
    updateUIState();
}

// ---- add tools --------------------------------------------------------------------------------

void TfrmMain::itemToolToggled(int tool, bool checked)
{
    // The exclusive group also signals the button that turns off, so unchecked signals and ids
    // outside the table are ignored.
    if (!checked || tool < 0 || tool >= int(std::size(kItemTools)))
        return;
    const ItemTool &chosen = kItemTools[tool];
    m_addToolKind = chosen.itemKind;
    // The select tool leaves the canvas's next-object defaults as they were.
    if (chosen.itemKind >= 0)
        ievPreview->setNextObjectDefaults(toolDefaults(chosen.itemKind));
    ievPreview->setMode(chosen.mode);
}

void TfrmMain::ievPreviewNewObject(int handle)
{
    TImageInfo *page = selectedPage();
    TCanvasObject *object = ievPreview->object(handle);
    const int kind = m_addToolKind;
    // An object drawn with no page selected, with its object already gone, or while no add tool is
    // chosen is removed, so the canvas never keeps an object without an item.
    if (!page || !object || kind < 0) {
        ievPreview->removeObject(handle);
        return;
    }
    // The canvas and the column go back to select, so each tool choice adds one object.
    ievPreview->setMode(TPageCanvas::SelectMode);
    std::unique_ptr<TItemInfo> made = createItemInfo(kind);
    const TObjectGeometry geometry = object->geometry();
    made->SetobjectId(handle);
    made->Setleft(geometry.x1);
    made->Settop(geometry.y1);
    made->Setwidth(geometry.w);
    made->Setheight(geometry.h);
    TItemInfo *item = page->itemInfoList().Add(std::move(made));
    // The object takes the item's look: drawn pictures from the rendering layer; an image
    // item keeps the placeholder picture it was drawn with.
    if (drawsPicture(*item)) {
        refreshItemPicture(item);
    } else {
        TObjectLook look = objectLookForItem(*item, false);
        look.picture = object->look().picture;
        object->setLook(look);
    }
    clbrEdit->btnDefault()->setChecked(true);
    // The new item is taken as the last one in the list, so its position is Count() - 1.
    m_undoStack->push(new TAddItemCommand(this, page->pageIndex(), page->itemInfoList().Count() - 1,
                                          toolHint(kind)));
    ievPreview->setSelection({handle});
    showItemProperties(item);
    refreshSelectedThumbnail();
}

// ---- canvas events ----------------------------------------------------------------------------

void TfrmMain::ievPreviewSelectObject()
{
    // A new selection starts a new burst, so key nudges of a different selection never merge into
    // the earlier undo step.
    ++m_keyBurst;
    const QList<int> selection = ievPreview->selectedObjects();
    actDeleteItem->setEnabled(!selection.isEmpty());
    if (!selection.isEmpty())
        showItemProperties(selectedPageItem(selection.first()));
    updateUIState();
}

// Sets or clears the background fill of every text item on the selected page and draws each one's
// picture again. Mouse down turns it on and mouse up turns it off.
void TfrmMain::setTextBackgrounds(bool fill)
{
    TImageInfo *page = selectedPage();
    if (!page)
        return;
    TItemInfoList &items = page->itemInfoList();
    for (int i = 0; i < items.Count(); ++i) {
        if (auto *text = itemCast<TTextItemInfo>(items.item(i))) {
            text->SetfillBackground(fill);
            refreshItemPicture(text);
        }
    }
}

void TfrmMain::ievPreviewMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers)
{
    TImageInfo *page = selectedPage();
    // Every press ends the current key burst, even one that is ignored below.
    ++m_keyBurst;
    if (button != Qt::LeftButton || ievPreview->mode() != TPageCanvas::SelectMode || !page)
        return;
    // What the gesture may change, so that its release can make one command of it.
    m_gesturePage = page->pageIndex();
    // Which items the gesture will move is known only at release, so the position and geometry of
    // every item on the page are recorded.
    m_gestureBefore.clear();
    const TItemInfoList &items = page->itemInfoList();
    for (int i = 0; i < items.Count(); ++i)
        m_gestureBefore.append({i, itemGeometry(*items.item(i))});
    setTextBackgrounds(true);
}

// Copies the canvas geometry of each selected object into its item, then commitGesture turns the
// difference from the recorded geometry into one command. This does not check the mode;
// commitGesture does nothing when no gesture was recorded.
void TfrmMain::ievPreviewMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers)
{
    if (button != Qt::LeftButton || !selectedPage())
        return;
    setTextBackgrounds(false);
    bool stored = false;
    for (int handle : ievPreview->selectedObjects()) {
        TItemInfo *item = selectedPageItem(handle);
        const TCanvasObject *object = ievPreview->object(handle);
        if (!item || !object)
            continue;
        // Only values that differ are stored, so a fractional position survives a click.
        const TObjectGeometry now = object->geometry();
        const TObjectGeometry was = objectGeometryForItem(*item);
        if (now.x1 != was.x1)
            item->Setleft(now.x1), stored = true;
        if (now.y1 != was.y1)
            item->Settop(now.y1), stored = true;
        if (now.w != was.w)
            item->Setwidth(now.w), stored = true;
        if (now.h != was.h)
            item->Setheight(now.h), stored = true;
    }
    // The thumbnail is redrawn only after the timer has counted out.
    if (stored)
        startMoveResizedTimer();
    commitGesture();
    const bool selection = !ievPreview->selectedObjects().isEmpty();
    actDeleteItem->setEnabled(selection);
    if (!selection)
        pnlEdit->showPage(TPropertyPanel::pgNone);
    updateUIState();
}

// Clears the recorded gesture on every path, so a later release never commits old data. If the
// selected page changed since the press, the recording is dropped.
void TfrmMain::commitGesture()
{
    const TImageInfo *page = selectedPage();
    if (m_gesturePage < 0 || !page || page->pageIndex() != m_gesturePage) {
        m_gestureBefore.clear();
        m_gesturePage = -1;
        return;
    }
    const QList<TItemChange> changes = TChangeItemsCommand::geometryChanges(m_gestureBefore, *page);
    m_gestureBefore.clear();
    m_gesturePage = -1;
    if (changes.isEmpty())
        return;
    // Any width or height change names the step "Resize"; position-only changes name it "Move".
    // The merge key of -1 keeps gesture steps from merging.
    const bool resized = std::any_of(changes.begin(), changes.end(), [](const TItemChange &change) {
        return change.property == "width" || change.property == "height";
    });
    m_undoStack->push(new TChangeItemsCommand(this, page->pageIndex(), changes,
                                              resized ? QStringLiteral("Resize") : QStringLiteral("Move"), -1, true));
}

// Each call resets the count, so the thumbnail waits until moves have stopped and does not follow
// every step.
void TfrmMain::startMoveResizedTimer()
{
    fMoveResized = 0;
    if (!tmrMoveResized->isActive())
        tmrMoveResized->start();
}

// Runs during a drag. The item follows the object live, and a size change draws the picture again
// right away. No undo step is made here: the release commits the whole drag as one.
void TfrmMain::ievPreviewObjectMoveResize(int handle)
{
    TItemInfo *item = selectedPageItem(handle);
    const TCanvasObject *object = ievPreview->object(handle);
    if (!item || !object)
        return;
    const TObjectGeometry now = object->geometry();
    const TObjectGeometry was = objectGeometryForItem(*item);
    if (now.w != was.w || now.h != was.h) {
        item->Setwidth(now.w);
        item->Setheight(now.h);
        refreshItemPicture(item);
    }
    if (now.x1 != was.x1)
        item->Setleft(now.x1);
    if (now.y1 != was.y1)
        item->Settop(now.y1);
    showItemPosition(item);
    startMoveResizedTimer();
}

// With the count at 0, ticks 1–5 raise it to 5 and the sixth tick stops the timer and refreshes.
// So the thumbnail comes six intervals after the last restart.
void TfrmMain::tmrMoveResizedTimer()
{
    if (fMoveResized == 5) {
        tmrMoveResized->stop();
        refreshSelectedThumbnail();
        return;
    }
    ++fMoveResized;
}

void TfrmMain::ievPreviewObjectDblClick(int handle)
{
    // Handled as a left release first, so the double-click's geometry is stored and the gesture
    // committed.
    ievPreviewMouseUp(Qt::LeftButton, Qt::NoModifier);
    // The property panels open the picture choosers of image, image-list and
    // toolbar items from here.
    Q_UNUSED(handle);
    refreshSelectedThumbnail();
}

void TfrmMain::ievPreviewKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    TImageInfo *page = selectedPage();
    const QList<int> selection = ievPreview->selectedObjects();
    if (!page || selection.isEmpty())
        return;
    QPoint arrow;
    switch (key) {
    case Qt::Key_Left:
        arrow = QPoint(-1, 0);
        break;
    case Qt::Key_Right:
        arrow = QPoint(1, 0);
        break;
    case Qt::Key_Up:
        arrow = QPoint(0, -1);
        break;
    case Qt::Key_Down:
        arrow = QPoint(0, 1);
        break;
    default:
        break;
    }
    const bool isArrow = !arrow.isNull();

    // Shift+arrow resizes and Ctrl+arrow nudges by one. The modifiers are compared exactly, so
    // Ctrl+Shift does neither and returns below.
    if (isArrow && (modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier)) {
        const bool resize = modifiers == Qt::ShiftModifier;
        QList<QPair<int, TItemGeometry>> before;
        const TItemInfo *first = nullptr;
        for (int handle : selection) {
            TItemInfo *item = selectedPageItem(handle);
            const TCanvasObject *object = ievPreview->object(handle);
            if (!item || !object)
                continue;
            // Each item's position and geometry from before the step, compared after the loop to
            // build the changes.
            before.append({page->itemInfoList().indexOf(item), itemGeometry(*item)});
            TObjectGeometry g = object->geometry();
            int dx = 0, dy = 0, dw = 0, dh = 0;
            if (!resize) {
                dx = arrow.x();
                dy = arrow.y();
            } else if (object->kind() == TObjectKind::Line) {
                // The right-hand (lower) end moves: x1 when x2 < x1, else x2.
                if (arrow.x() != 0) {
                    // A negative w means x2 lies left of x1. Example: x1 = 10 and w = -5, so x2 =
                    // 5. Right gives dx = 1 and dw = -1, so x1 becomes 11 and w becomes -6, while
                    // x2 stays at 5.
                    if (g.w < 0)
                        dx = arrow.x(), dw = -arrow.x();
                    else
                        dw = arrow.x();
                }
                if (arrow.y() != 0) {
                    if (g.h < 0)
                        dy = arrow.y(), dh = -arrow.y();
                    else
                        dh = arrow.y();
                }
            } else {
                // Shrinking stops at zero size. Width 3 with Left gives max(-3, -1) = -1, so the
                // width becomes 2. Width 0 with Left gives max(0, -1) = 0. An Up or Down key gives
                // dw = max(-w, 0) = 0.
                dw = qMax(-g.w, arrow.x());
                dh = qMax(-g.h, arrow.y());
            }
            g.x1 += dx;
            g.y1 += dy;
            g.w += dw;
            g.h += dh;
            // The item and the object take the same deltas, so no later sync is needed.
            item->Setleft(item->left() + dx);
            item->Settop(item->top() + dy);
            item->Setwidth(item->width() + dw);
            item->Setheight(item->height() + dh);
            ievPreview->setObjectGeometry(handle, g);
            // A picture is drawn again exactly when its size changed.
            if (dw != 0 || dh != 0)
                refreshItemPicture(item);
            if (!first)
                first = item;
        }
        // The position fields show the first selected object that has an item: its size for a
        // resize, its position for a nudge.
        if (first) {
            if (resize) {
                pnlPosition->edtWidth()->setText(writeNumber(3, 2, first->width()));
                pnlPosition->edtHeight()->setText(writeNumber(3, 2, first->height()));
            } else {
                pnlPosition->edtLeft()->setText(writeNumber(3, 2, first->left()));
                pnlPosition->edtTop()->setText(writeNumber(3, 2, first->top()));
            }
        }
        const QList<TItemChange> changes = TChangeItemsCommand::geometryChanges(before, *page);
        if (!changes.isEmpty()) {
            m_undoStack->push(new TChangeItemsCommand(this, page->pageIndex(), changes,
                                                      resize ? QStringLiteral("Resize") : QStringLiteral("Nudge"),
                                                      keyMergeKey(resize ? kKeyResize : kKeyNudge, m_keyBurst), true));
            // Typing keys never waits for a thumbnail: it follows once the keys rest.
            startMoveResizedTimer();
        }
        return;
    }
    if (modifiers != Qt::NoModifier)
        return;
    if (key == Qt::Key_Delete) {
        actDeleteItemExecute();
        return;
    }
    // A plain arrow with exactly one object selected moves the selection to another object.
    if (!isArrow || selection.size() != 1)
        return;
    // The previous or next object in stacking order, wrapping around; objects without an
    // item are skipped.
    QList<int> handles;
    // Walks the canvas order of objects and keeps those that have items. The current object is
    // kept even if it has none, so its place can be found.
    for (int handle : ievPreview->objectHandles()) {
        if (selectedPageItem(handle) || handle == selection.first())
            handles.append(handle);
    }
    const int current = int(handles.indexOf(selection.first()));
    if (current < 0 || handles.size() < 1)
        return;
    const int step = (key == Qt::Key_Left || key == Qt::Key_Up) ? -1 : 1;
    // Adding the size keeps the index positive. With 3 handles, Left at index 0 gives (0 - 1 + 3)
    // % 3 = 2, and Right at index 2 gives (2 + 1 + 3) % 3 = 0.
    const int next = int((current + step + handles.size()) % handles.size());
    ievPreview->unselectAll();
    ievPreview->setSelection({handles.at(next)});
}

void TfrmMain::edtItemPositionExit(int field)
{
    TImageInfo *page = selectedPage();
    const QList<int> selection = ievPreview->selectedObjects();
    if (!page || selection.isEmpty())
        return;
    QLineEdit *edits[] = {pnlPosition->edtLeft(), pnlPosition->edtTop(), pnlPosition->edtWidth(),
                          pnlPosition->edtHeight()};
    // One value, read from the field that was left, is applied to every selected item.
    const double value = readNumber(edits[field]->text());
    static const char *const properties[] = {"left", "top", "width", "height"};
    static const char *const captions[] = {"Change Left", "Change Top", "Change Width", "Change Height"};
    QList<TItemChange> changes;
    bool complete = true;
    for (int handle : selection) {
        TItemInfo *item = selectedPageItem(handle);
        if (!item) {
            complete = false;
            break;
        }
        const TItemGeometry was = itemGeometry(*item);
        // Fields 0–3 read left, top, width and height, the same order as the properties and
        // captions arrays.
        const double old = field == 0 ? was.left : field == 1 ? was.top : field == 2 ? was.width : was.height;
        // Items that already have the value add no change, so leaving an unedited field pushes no
        // command.
        if (old == value)
            continue;
        changes.append({page->itemInfoList().indexOf(item), QByteArray(properties[field]), old, value});
        // The item is set here, before the command is pushed, and the change records both the old
        // and the new value.
        itemProperty(item->itemType(), properties[field])->set(*item, value);
        // The object follows; a new size draws the picture again, so the canvas keeps
        // showing what the thumbnail and the player show.
        syncItemObject(item, false);
    }
    if (!changes.isEmpty())
        m_undoStack->push(new TChangeItemsCommand(this, page->pageIndex(), changes,
                                                  QString::fromLatin1(captions[field]), -1, true));
    if (!complete)
        return;
    refreshSelectedThumbnail();
}

void TfrmMain::actDeleteItemExecute()
{
    TImageInfo *page = selectedPage();
    const QList<int> selection = ievPreview->selectedObjects();
    if (!page || selection.isEmpty())
        return;
    // Objects with no item are taken off the canvas directly. All items that are found go into one
    // Delete command, in the order they were selected.
    QList<int> positions;
    for (int handle : selection) {
        const int position = page->itemInfoList().indexOfId(handle);
        if (position >= 0)
            positions.append(position);
        else
            ievPreview->removeObject(handle);
    }
    if (!positions.isEmpty())
        m_undoStack->push(new TDeleteItemsCommand(this, page->pageIndex(), positions, QStringLiteral("Delete")));
    refreshSelectedThumbnail();
}

// ---- zoom and pop-up menu ---------------------------------------------------------------------

void TfrmMain::btnZoomInClick()
{
    // Zoom moves in steps of 20. The timer then shows the resulting zoom in the position bar.
    ievPreview->setZoom(ievPreview->zoom() + 20);
    tmrGetZoom->start();
}

void TfrmMain::btnZoomOutClick()
{
    // The canvas ignores a zoom of 0 or less.
    ievPreview->setZoom(qMax(0.0, ievPreview->zoom() - 20));
    tmrGetZoom->start();
}

void TfrmMain::tmrGetZoomTimer()
{
    tmrGetZoom->stop();
    pnlPosition->showZoom(ievPreview->zoom());
}

void TfrmMain::pmPreviewPopup(const QPoint &globalPos)
{
    const QList<int> selection = ievPreview->selectedObjects();
    bool linkable = false;
    // Add linked page is offered only for a single selected image or link item whose linkedPage()
    // is -1.
    if (selectedPage() && selection.size() == 1) {
        const TItemInfo *item = selectedPageItem(selection.first());
        const auto *image = itemCast<TImageItemInfo>(item);
        const auto *link = itemCast<TLinkItemInfo>(item);
        linkable = (image && image->linkedPage() == -1) || (link && link->linkedPage() == -1);
    }
    actAddLinkedPage->setEnabled(linkable);
    pmPreview->popup(globalPos);
}
