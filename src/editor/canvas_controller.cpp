/*
 * Connects the page canvas, the position bar and the item tool column to the showcase document.
 * Document signals rebuild the canvas from the current page's items, and item changes, insertions
 * and removals update, add or drop the matching canvas objects, found by the object id each item
 * stores. Canvas gestures go the other way, as add, change and delete commands pushed on the
 * document's undo stack. m_burst counts gestures so that the nudges, key resizes or drag moves of
 * one gesture merge into one undo step, and m_followingDocument stops a selection from echoing
 * between canvas and document.
 */
#include "canvas_controller.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "canvas_object.h"
#include "dialogs/ui_hooks.h"
#include "document/item_info.h"
#include "document/page_list_model.h"
#include "edit/edit_commands.h"
#include "edit/showcase_document.h"
#include "item_tool_column.h"
#include "page_canvas.h"
#include "position_bar.h"
#include "render/graphic_file.h"
#include "render/item_render.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

namespace {

// Merge keys: a run of key nudges, of key resizes or the moves of one drag is one undo step.
constexpr int kKeyNudge = 1;
// The kind fills the low two bits and the burst count the bits above, so keys differ by both.
// Example: kDrag (3) at burst 10 gives 3 + 4 * 10 = 43. The mask keeps the burst to 24 bits, so 4
// times it stays inside int.
constexpr int kKeyResize = 2;
constexpr int kDrag = 3;
int burstMergeKey(int kind, int burst)
{
    return kind + 4 * (burst & 0xFFFFFF);
}

// The tools of the column in order (the select tool first), with the item kind each adds,
// the canvas mode and the hint that names its command.
struct ItemTool
{
    // -1 marks the select tool, which adds nothing.
    int itemKind;
    TPageCanvas::Mode mode;
    const char *hint;
};

// A tool's index here is its id in the column's button group, as itemToolToggled reads it. Links
// are drawn like boxes; text and the picture kinds are placed as bitmaps.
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

// The command caption for an item kind, used as the add command's text; empty for a kind not in
// the table.
QString toolHint(int itemKind)
{
    for (const ItemTool &tool : kItemTools) {
        if (tool.itemKind == itemKind)
            return QString::fromLatin1(tool.hint);
    }
    return QString();
}

QImage iconPicture(const QString &path)
{
    // A missing file or a TError while loading gives a null image instead of an exception, so a
    // tool still works without its picture.
    try {
        return isPresentGraphicFile(path) ? loadGraphicFile(path) : QImage();
    } catch (const TError &) {
        return QImage();
    }
}

// The next-object defaults of the tool table.
TObjectLook toolDefaults(int itemKind)
{
    // Shared start: grey pen one unit wide, hollow white brush, no highlight; the cases below
    // override parts of it.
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
    case it_Link:
        look.kind = TObjectKind::Box;
        look.solidBrush = true;
        look.brushColor = QColor(0xFF, 0xFF, 0x00);
        look.highlight = true;
        // A link is a highlighted solid yellow box with pen width 0.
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
    // Text and image-list tools get a bitmap object with no picture.
    default:
        look.kind = TObjectKind::Bitmap;
        break;
    }
    return look;
}

bool drawsPicture(const TItemInfo &item)
{
    // Kinds whose canvas picture is drawn from the item at its size by drawItemPicture; image
    // items are not listed, so refreshItemPicture leaves them alone.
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

// The size stored in m_pictureSizes, compared later to decide whether a picture must be drawn
// again.
QSize sizeOf(const TObjectGeometry &geometry)
{
    return QSize(geometry.w, geometry.h);
}

} // namespace

TCanvasController::TCanvasController(TShowcaseDocument *document, TPageCanvas *canvas, TPositionBar *positions,
                                     TItemToolColumn *tools, QWidget *dialogParent)
    : QObject(dialogParent), m_document(document), ievPreview(canvas), pnlPosition(positions), clbrEdit(tools),
      m_dialogParent(dialogParent)
{
    // Debounces zoom changes: each zoomChanged restarts the timer, so the label is written 100 ms
    // after the last change.
    tmrGetZoom = new QTimer(this);
    tmrGetZoom->setObjectName(QStringLiteral("tmrGetZoom"));
    tmrGetZoom->setInterval(100);

    connect(document, &TShowcaseDocument::currentPageChanged, this, &TCanvasController::showCurrentPage);
    connect(document, &TShowcaseDocument::pageSizeChanged, this, &TCanvasController::showPageBackground);
    connect(document, &TShowcaseDocument::pagesRedrawn, this, [this](const QList<int> &rows) {
        // Redraws the background only when the shown page is among the redrawn rows, found through
        // the page list model's row for its page index.
        if (const TImageInfo *page = selectedPage();
            page && rows.contains(m_document->pages()->rowOfPageIndex(page->pageIndex())))
            showPageBackground();
    });
    connect(document, &TShowcaseDocument::itemsChanged, this, &TCanvasController::itemsChanged);
    connect(document, &TShowcaseDocument::itemsAboutToBeRemoved, this, &TCanvasController::itemsAboutToBeRemoved);
    connect(document, &TShowcaseDocument::itemsInserted, this, &TCanvasController::itemsInserted);
    connect(document, &TShowcaseDocument::selectionChanged, this, &TCanvasController::documentSelectionChanged);

    // The toggled id indexes kItemTools.
    connect(clbrEdit->group(), &QButtonGroup::idToggled, this, &TCanvasController::itemToolToggled);
    connect(ievPreview, &TPageCanvas::newObject, this, &TCanvasController::ievPreviewNewObject);
    connect(ievPreview, &TPageCanvas::selectionChanged, this, &TCanvasController::ievPreviewSelectObject);
    connect(ievPreview, &TPageCanvas::mousePressed, this, &TCanvasController::ievPreviewMouseDown);
    connect(ievPreview, &TPageCanvas::mouseReleased, this, &TCanvasController::ievPreviewMouseUp);
    connect(ievPreview, &TPageCanvas::objectMoveResize, this, &TCanvasController::ievPreviewObjectMoveResize);
    connect(ievPreview, &TPageCanvas::objectDoubleClicked, this, &TCanvasController::ievPreviewObjectDblClick);
    connect(ievPreview, &TPageCanvas::keyPressed, this, &TCanvasController::ievPreviewKeyDown);
    connect(ievPreview, &TPageCanvas::zoomChanged, tmrGetZoom, qOverload<>(&QTimer::start));
    connect(tmrGetZoom, &QTimer::timeout, this, &TCanvasController::tmrGetZoomTimer);
    connect(pnlPosition, &TPositionBar::btnZoomInClick, this, &TCanvasController::btnZoomInClick);
    connect(pnlPosition, &TPositionBar::btnZoomOutClick, this, &TCanvasController::btnZoomOutClick);
    QLineEdit *edits[] = {pnlPosition->edtLeft(), pnlPosition->edtTop(), pnlPosition->edtWidth(),
                          pnlPosition->edtHeight()};
    // The index captured by each lambda picks the property in edtItemPositionExit: 0 left, 1 top,
    // 2 width, 3 height.
    for (int field = 0; field < 4; ++field)
        connect(edits[field], &QLineEdit::editingFinished, this, [this, field] { edtItemPositionExit(field); });
    // The zoom label is written once after start-up, as after every zoom change.
    tmrGetZoom->start();
}

// ---- the page and its objects ---------------------------------------------------------------

TImageInfo *TCanvasController::selectedPage() const
{
    return m_document->currentPage();
}

// Null when no page is shown or no item on it carries that object id.
TItemInfo *TCanvasController::selectedPageItem(int objectId) const
{
    const TImageInfo *page = selectedPage();
    return page ? page->itemInfoList().itemFromId(objectId) : nullptr;
}

// Keeps the order of the handles and drops those without an item; empty when no page is shown.
QList<int> TCanvasController::positionsOf(const QList<int> &handles) const
{
    QList<int> positions;
    if (const TImageInfo *page = selectedPage()) {
        for (int handle : handles) {
            const int position = page->itemInfoList().indexOfId(handle);
            if (position >= 0)
                positions.append(position);
        }
    }
    return positions;
}

void TCanvasController::showCurrentPage()
{
    // With no page the size cache is cleared too, so no handle of a previous page keeps a size.
    TImageInfo *page = selectedPage();
    if (!page) {
        ievPreview->clearPage();
        m_pictureSizes.clear();
        return;
    }
    showPageBackground();
    showItemsOnCanvas(page->itemInfoList());
}

void TCanvasController::showPageBackground()
{
    // Rendered at the user's page size, which is why a page size change only needs this call.
    if (const TImageInfo *page = selectedPage()) {
        const TUser *user = m_document->user();
        ievPreview->setBackground(renderPageBackground(*page, user->pageWidth(), user->pageHeight()));
    }
}

// When the full look throws a TError, the item still gets an object with the shape-only look from
// objectLookForItem(item, false), and the error is shown. The canvas handle is stored back into
// the item as its objectId; every later lookup between item and object goes through it.
int TCanvasController::addItemObject(TItemInfo *item)
{
    TObjectLook look;
    try {
        look = objectLookForItem(*item);
    } catch (const TError &error) {
        look = objectLookForItem(*item, false);
        showError(m_dialogParent, error.text());
    }
    const TObjectGeometry geometry = objectGeometryForItem(*item);
    const int handle = ievPreview->addObject(look, geometry);
    item->SetobjectId(handle);
    m_pictureSizes.insert(handle, sizeOf(geometry));
    return handle;
}

// All objects are removed and every item gets a fresh handle, so ids from a previous page never
// survive.
void TCanvasController::showItemsOnCanvas(TItemInfoList &itemList)
{
    ievPreview->removeAllObjects();
    m_pictureSizes.clear();
    for (int i = 0; i < itemList.Count(); ++i)
        addItemObject(itemList.item(i));
}

// Acts only for kinds in drawsPicture that have a live object. On a TError the cached size is not
// updated, so a later syncItemObject with the same geometry still sees a difference and tries
// again.
void TCanvasController::refreshItemPicture(TItemInfo *item)
{
    if (!item || !drawsPicture(*item))
        return;
    TCanvasObject *object = ievPreview->object(item->objectId());
    if (!object)
        return;
    const TObjectGeometry geometry = objectGeometryForItem(*item);
    try {
        object->setPicture(drawItemPicture(*item, geometry.w, geometry.h));
        m_pictureSizes.insert(item->objectId(), sizeOf(geometry));
    } catch (const TError &error) {
        // The object keeps its previous picture.
        showError(m_dialogParent, error.text());
    }
}

void TCanvasController::showPlaceholderPicture(const TItemInfo *item)
{
    TCanvasObject *object = item ? ievPreview->object(item->objectId()) : nullptr;
    if (!object)
        return;
    // A failed placeholder load leaves the object with a null picture.
    try {
        object->setPicture(loadGraphicFile(placeholderImageFile()));
    } catch (const TError &) {
        object->setPicture(QImage());
    }
}

// The geometry is always copied from the item. With look true the whole look is rebuilt, and on an
// error the shape-only look keeps the object's current picture. With look false the picture is
// redrawn only when the size differs from the cached one: a 100x40 item moved keeps its picture,
// one resized to 120x40 is redrawn.
void TCanvasController::syncItemObject(TItemInfo *item, bool look)
{
    TCanvasObject *object = ievPreview->object(item->objectId());
    if (!object)
        return;
    const TObjectGeometry geometry = objectGeometryForItem(*item);
    ievPreview->setObjectGeometry(item->objectId(), geometry);
    if (look) {
        try {
            object->setLook(objectLookForItem(*item));
            m_pictureSizes.insert(item->objectId(), sizeOf(geometry));
        } catch (const TError &error) {
            TObjectLook shape = objectLookForItem(*item, false);
            shape.picture = object->look().picture;
            object->setLook(shape);
            showError(m_dialogParent, error.text());
        }
    } else if (m_pictureSizes.value(item->objectId()) != sizeOf(geometry)) {
        refreshItemPicture(item);
    }
}

void TCanvasController::showItemPosition(const TItemInfo *item)
{
    // Shows the item's own values, not the canvas's geometry.
    pnlPosition->edtLeft()->setText(writeNumber(3, 2, item->left()));
    pnlPosition->edtTop()->setText(writeNumber(3, 2, item->top()));
    pnlPosition->edtWidth()->setText(writeNumber(3, 2, item->width()));
    pnlPosition->edtHeight()->setText(writeNumber(3, 2, item->height()));
}

// ---- the document's announcements -----------------------------------------------------------

void TCanvasController::itemsChanged(qint32 pageIndex, const QList<int> &positions, bool looksChanged, bool select)
{
    // Changes to other pages than the shown one are ignored, and positions outside the item list
    // are skipped. With select, the changed objects become the canvas selection and the first
    // one's item is sent through itemShown.
    TImageInfo *page = selectedPage();
    if (!page || page->pageIndex() != pageIndex)
        return;
    QList<int> handles;
    TItemInfoList &items = page->itemInfoList();
    for (int position : positions) {
        if (position < 0 || position >= items.Count())
            continue;
        TItemInfo *item = items.item(position);
        syncItemObject(item, looksChanged);
        handles.append(item->objectId());
    }
    if (select) {
        ievPreview->setSelection(handles);
        if (!handles.isEmpty())
            emit itemShown(selectedPageItem(handles.first()));
    }
}

void TCanvasController::itemsAboutToBeRemoved(qint32 pageIndex, const QList<int> &positions)
{
    // Called before the items go, while the positions still point at them, so their object ids can
    // be read.
    const TImageInfo *page = selectedPage();
    if (!page || page->pageIndex() != pageIndex)
        return;
    const TItemInfoList &items = page->itemInfoList();
    for (int position : positions) {
        if (position >= 0 && position < items.Count()) {
            m_pictureSizes.remove(items.item(position)->objectId());
            ievPreview->removeObject(items.item(position)->objectId());
        }
    }
}

void TCanvasController::itemsInserted(qint32 pageIndex, const QList<int> &positions)
{
    TImageInfo *page = selectedPage();
    if (!page || page->pageIndex() != pageIndex)
        return;
    // The inserted objects get new handles and then become the canvas selection.
    TItemInfoList &items = page->itemInfoList();
    QList<int> added;
    for (int position : positions) {
        if (position >= 0 && position < items.Count())
            added.append(addItemObject(items.item(position)));
    }
    // Stacked in item-list order again.
    QList<int> order;
    // The full order is rebuilt from the item list, so the new objects take their list positions
    // in the stack.
    for (int i = 0; i < items.Count(); ++i)
        order.append(items.item(i)->objectId());
    ievPreview->setStackOrder(order);
    ievPreview->setSelection(added);
}

void TCanvasController::documentSelectionChanged()
{
    // Skipped while the canvas is handing its own selection to the document, and when the canvas
    // already shows the same positions, so the two never loop.
    if (m_followingDocument || positionsOf(ievPreview->selectedObjects()) == m_document->selection())
        return;
    const TImageInfo *page = selectedPage();
    if (!page)
        return;
    QList<int> handles;
    for (int position : m_document->selection()) {
        if (position >= 0 && position < page->itemInfoList().Count())
            handles.append(page->itemInfoList().item(position)->objectId());
    }
    ievPreview->setSelection(handles);
}

// ---- add tools ------------------------------------------------------------------------------

void TCanvasController::itemToolToggled(int tool, bool checked)
{
    // Unchecking also signals; only the checked tool counts. The select tool (kind -1) keeps the
    // canvas's previous next-object defaults.
    if (!checked || tool < 0 || tool >= int(std::size(kItemTools)))
        return;
    const ItemTool &chosen = kItemTools[tool];
    m_addToolKind = chosen.itemKind;
    if (chosen.itemKind >= 0)
        ievPreview->setNextObjectDefaults(toolDefaults(chosen.itemKind));
    ievPreview->setMode(chosen.mode);
}

void TCanvasController::ievPreviewNewObject(int handle)
{
    TImageInfo *page = selectedPage();
    TCanvasObject *object = ievPreview->object(handle);
    const int kind = m_addToolKind;
    // The drawn object is dropped when no page is shown, the handle is unknown or no add tool is
    // active.
    if (!page || !object || kind < 0) {
        ievPreview->removeObject(handle);
        return;
    }
    // Select mode and the select button come back before the command, so the next click selects
    // instead of drawing again.
    ievPreview->setMode(TPageCanvas::SelectMode);
    // The item takes the drawn object's geometry; ownership of it passes to the command.
    std::unique_ptr<TItemInfo> made = createItemInfo(kind);
    const TObjectGeometry geometry = object->geometry();
    made->Setleft(geometry.x1);
    made->Settop(geometry.y1);
    made->Setwidth(geometry.w);
    made->Setheight(geometry.h);
    // The drawn object only showed the gesture: the command's item gets an object of its own.
    ievPreview->removeObject(handle);
    clbrEdit->btnDefault()->setChecked(true);
    m_document->undoStack()->push(
        new TAddItemCommand(m_document, page->pageIndex(), std::move(made), toolHint(kind)));
}

// ---- canvas events --------------------------------------------------------------------------

void TCanvasController::ievPreviewSelectObject()
{
    // A selection change starts a new burst, so later moves and keys never merge with earlier
    // ones. The flag makes documentSelectionChanged ignore the echo of this setSelection.
    ++m_burst;
    const QList<int> selection = ievPreview->selectedObjects();
    m_followingDocument = true;
    m_document->setSelection(positionsOf(selection));
    m_followingDocument = false;
    if (!selection.isEmpty()) {
        emit itemShown(selectedPageItem(selection.first()));
    } else {
        // Nothing selected: no item's numbers stay behind.
        for (QLineEdit *edit : {pnlPosition->edtLeft(), pnlPosition->edtTop(), pnlPosition->edtWidth(),
                                pnlPosition->edtHeight()})
            edit->clear();
    }
    emit stateChanged();
}

void TCanvasController::setTextBackgrounds(bool fill)
{
    // A view state of the canvas while the button is held, not an edit of the showcase.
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

void TCanvasController::ievPreviewMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers)
{
    // Every press starts a new burst; only a left press in select mode with a page shown turns the
    // text backgrounds on.
    ++m_burst;
    if (button != Qt::LeftButton || ievPreview->mode() != TPageCanvas::SelectMode || !selectedPage())
        return;
    setTextBackgrounds(true);
}

void TCanvasController::ievPreviewMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers)
{
    // Turns text backgrounds off, stores the drag as one command, then starts a new burst so the
    // next drag is a separate undo step.
    if (button != Qt::LeftButton || !selectedPage())
        return;
    setTextBackgrounds(false);
    writeObjectGeometry(ievPreview->selectedObjects());
    ++m_burst;
    if (ievPreview->selectedObjects().isEmpty())
        emit itemShown(nullptr);
    emit stateChanged();
}

void TCanvasController::writeObjectGeometry(const QList<int> &handles)
{
    // The canvas's geometry is compared with the item's geometry as the canvas would draw it,
    // while the before value is the item's stored one. Example: an item stored at left 10.4 and
    // drawn at x1 10 keeps 10.4 after a click that moves nothing, while a drag to 15 records 10.4
    // to 15.
    TImageInfo *page = selectedPage();
    if (!page)
        return;
    const TItemInfoList &items = page->itemInfoList();
    QList<TItemChange> changes;
    const TItemInfo *last = nullptr;
    for (int handle : handles) {
        const TItemInfo *item = items.itemFromId(handle);
        const TCanvasObject *object = ievPreview->object(handle);
        if (!item || !object)
            continue;
        const int position = items.indexOf(item);
        // Only values that differ are stored, so a fractional position survives a click.
        const TObjectGeometry now = object->geometry();
        const TObjectGeometry was = objectGeometryForItem(*item);
        const TItemGeometry stored = itemGeometry(*item);
        auto add = [&](const char *property, int before, int after, double storedBefore) {
            if (before != after)
                changes.append(TItemChange{position, QByteArray(property), storedBefore, double(after)});
        };
        add("left", was.x1, now.x1, stored.left);
        add("top", was.y1, now.y1, stored.top);
        add("width", was.w, now.w, stored.width);
        add("height", was.h, now.h, stored.height);
        last = item;
    }
    if (changes.isEmpty())
        return;
    // Any width or height change names the step Resize, otherwise Move.
    const bool resized = std::any_of(changes.begin(), changes.end(), [](const TItemChange &change) {
        return change.property == "width" || change.property == "height";
    });
    // Every write of one drag uses the same burst key and so merges into one step; the last item
    // written is shown in the position bar.
    m_document->undoStack()->push(new TChangeItemsCommand(m_document, page->pageIndex(), changes,
                                                          resized ? QStringLiteral("Resize") : QStringLiteral("Move"),
                                                          burstMergeKey(kDrag, m_burst), true));
    showItemPosition(last);
}

void TCanvasController::ievPreviewObjectMoveResize(int handle)
{
    // Called while a drag is under way; it shares the burst key with the drag's mouse-up, so its
    // steps merge into the same one.
    writeObjectGeometry({handle});
}

void TCanvasController::ievPreviewObjectDblClick(int handle)
{
    // Finishes the gesture first, so the geometry and selection are stored before the window
    // handles the double click.
    ievPreviewMouseUp(Qt::LeftButton, Qt::NoModifier);
    emit objectDoubleClicked(handle);
}

void TCanvasController::ievPreviewKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+arrow nudges and Shift+arrow resizes every selected object by one unit, Delete removes
    // them, and a plain arrow with one object selected moves the selection through the stacking
    // order.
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

    if (isArrow && (modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier)) {
        const bool resize = modifiers == Qt::ShiftModifier;
        const TItemInfoList &items = page->itemInfoList();
        QList<TItemChange> changes;
        const TItemInfo *first = nullptr;
        for (int handle : selection) {
            const TItemInfo *item = selectedPageItem(handle);
            const TCanvasObject *object = ievPreview->object(handle);
            if (!item || !object)
                continue;
            const TObjectGeometry g = object->geometry();
            int dx = 0, dy = 0, dw = 0, dh = 0;
            if (!resize) {
                dx = arrow.x();
                dy = arrow.y();
            } else if (object->kind() == TObjectKind::Line) {
                // The right-hand (lower) end moves: x1 when x2 < x1, else x2.
                if (arrow.x() != 0) {
                    // Example: a line from x 50 to 20 has w -30; Shift+Right gives dx 1 and dw -1,
                    // so x1 becomes 51, w -31, and the end at 20 stays.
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
                // A box can't shrink below zero: width 3 with a left arrow gives max(-3, -1) = -1,
                // width 0 gives max(0, -1) = 0.
                dw = qMax(-g.w, arrow.x());
                dh = qMax(-g.h, arrow.y());
            }
            // Deltas are applied to the stored values, so a left of 10.5 nudged right becomes
            // 11.5.
            const int position = items.indexOf(item);
            const TItemGeometry was = itemGeometry(*item);
            auto add = [&](const char *property, double before, int delta) {
                if (delta != 0)
                    changes.append(TItemChange{position, QByteArray(property), before, before + delta});
            };
            add("left", was.left, dx);
            add("top", was.top, dy);
            add("width", was.width, dw);
            add("height", was.height, dh);
            if (!first)
                first = item;
        }
        // Keys pressed with no click or selection change between them share m_burst and merge into
        // one step.
        if (!changes.isEmpty()) {
            // Typing keys never waits for a thumbnail: it follows once the keys rest.
            m_document->undoStack()->push(
                new TChangeItemsCommand(m_document, page->pageIndex(), changes,
                                        resize ? QStringLiteral("Resize") : QStringLiteral("Nudge"),
                                        burstMergeKey(resize ? kKeyResize : kKeyNudge, m_burst), true));
        }
        if (first)
            showItemPosition(first);
        return;
    }
    // Any other modifier combination does nothing here.
    if (modifiers != Qt::NoModifier)
        return;
    if (key == Qt::Key_Delete) {
        deleteSelectedItems();
        return;
    }
    if (!isArrow || selection.size() != 1)
        return;
    // The previous or next object in stacking order, wrapping around; objects without an
    // item are skipped.
    QList<int> handles;
    // The canvas's handles in stacking order, keeping the selected one even without an item.
    // Example: with three handles and the last selected, Right gives (2 + 1 + 3) % 3 = 0, the
    // first.
    for (int handle : ievPreview->objectHandles()) {
        if (selectedPageItem(handle) || handle == selection.first())
            handles.append(handle);
    }
    const int current = int(handles.indexOf(selection.first()));
    if (current < 0 || handles.size() < 1)
        return;
    const int step = (key == Qt::Key_Left || key == Qt::Key_Up) ? -1 : 1;
    const int next = int((current + step + handles.size()) % handles.size());
    ievPreview->unselectAll();
    ievPreview->setSelection({handles.at(next)});
}

void TCanvasController::edtItemPositionExit(int field)
{
    // Applies the typed number to the field's property of the selected items; items already at
    // that value are left out, and nothing is pushed when none differ.
    TImageInfo *page = selectedPage();
    const QList<int> selection = ievPreview->selectedObjects();
    if (!page || selection.isEmpty())
        return;
    QLineEdit *edits[] = {pnlPosition->edtLeft(), pnlPosition->edtTop(), pnlPosition->edtWidth(),
                          pnlPosition->edtHeight()};
    // edits[field] is the field that finished editing; field is fixed per connection in the
    // constructor.
    const double value = readNumber(edits[field]->text());
    static const char *const properties[] = {"left", "top", "width", "height"};
    static const char *const captions[] = {"Change Left", "Change Top", "Change Width", "Change Height"};
    QList<TItemChange> changes;
    for (int handle : selection) {
        const TItemInfo *item = selectedPageItem(handle);
        if (!item)
            break;
        const TItemGeometry was = itemGeometry(*item);
        const double old = field == 0 ? was.left : field == 1 ? was.top : field == 2 ? was.width : was.height;
        if (old != value)
            changes.append({page->itemInfoList().indexOf(item), QByteArray(properties[field]), old, value});
    }
    // The field keeps what was typed; the objects follow the items.
    if (!changes.isEmpty())
        m_document->undoStack()->push(new TChangeItemsCommand(m_document, page->pageIndex(), changes,
                                                              QString::fromLatin1(captions[field]), -1, true));
}

void TCanvasController::deleteSelectedItems()
{
    // Objects with no matching item are removed from the canvas directly; the rest are deleted as
    // one undoable command.
    TImageInfo *page = selectedPage();
    const QList<int> selection = ievPreview->selectedObjects();
    if (!page || selection.isEmpty())
        return;
    QList<int> positions;
    for (int handle : selection) {
        const int position = page->itemInfoList().indexOfId(handle);
        if (position >= 0)
            positions.append(position);
        else
            ievPreview->removeObject(handle);
    }
    if (!positions.isEmpty())
        m_document->undoStack()->push(
            new TDeleteItemsCommand(m_document, page->pageIndex(), positions, QStringLiteral("Delete")));
}

// ---- zoom -----------------------------------------------------------------------------------

void TCanvasController::btnZoomInClick()
{
    // Zoom moves in steps of 20; the timer then writes the label.
    ievPreview->setZoom(ievPreview->zoom() + 20);
    tmrGetZoom->start();
}

// Example: at 30 one step gives 10; at 10 it gives 0, which the canvas ignores, so the zoom stays
// 10.
void TCanvasController::btnZoomOutClick()
{
    // The canvas ignores a zoom of 0 or less.
    ievPreview->setZoom(qMax(0.0, ievPreview->zoom() - 20));
    tmrGetZoom->start();
}

void TCanvasController::tmrGetZoomTimer()
{
    // The timer stops itself, so the label is written once after each run of zoom changes.
    tmrGetZoom->stop();
    pnlPosition->showZoom(ievPreview->zoom());
}
