/*
 * Creates the editor's clipboard, arrange, page, zoom and snapping actions, connects each to a
 * handler, and fills the given menus with them. Handlers read the document's current page and
 * selection, compute new items, geometry, stacking order or pages, and push one command on the
 * document's undo stack, so each user action is one undoable step. updateState recomputes the
 * enabled states whenever the selection or the system clipboard changes. Zoom and snap settings go
 * straight to the canvas, not through the undo stack.
 */
#include "arrange_actions.h"

#include "app/paths.h"
#include "app/user_config.h"
#include "dialogs/ui_hooks.h"
#include "document/item_info_list.h"
#include "document/page_list_model.h"
#include "edit/arrange.h"
#include "edit/arrange_commands.h"
#include "edit/edit_commands.h"
#include "edit/item_clipboard.h"
#include "edit/showcase_document.h"
#include "page_canvas.h"
#include "pdf_import_dialog.h"
#include "publish/picture_pack.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QInputDialog>
#include <QMenu>
#include <QMimeData>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

TArrangeActions::TArrangeActions(TShowcaseDocument *document, TPageCanvas *canvas, QWidget *dialogParent)
    : QObject(dialogParent), m_document(document), m_canvas(canvas), m_dialogParent(dialogParent)
{
    actCut = make("actCut", QStringLiteral("Cu&t"), QStringLiteral("Cut the selected items"), QKeySequence::Cut);
    actCopy = make("actCopy", QStringLiteral("&Copy"), QStringLiteral("Copy the selected items"), QKeySequence::Copy);
    actPaste = make("actPaste", QStringLiteral("&Paste"), QStringLiteral("Paste items, a picture or text onto the page"),
                    QKeySequence::Paste);
    actDuplicate = make("actDuplicate", QStringLiteral("&Duplicate"), QStringLiteral("Duplicate the selected items"),
                        QKeySequence(Qt::CTRL | Qt::Key_D));
    actSelectAll = make("actSelectAll", QStringLiteral("Select &all"), QStringLiteral("Select every item of the page"),
                        QKeySequence::SelectAll);
    // Escape belongs to the canvas only: dialogs and fields have their own.
    actSelectNone = make("actSelectNone", QStringLiteral("Select none"), QStringLiteral("Clear the selection"),
                         QKeySequence(Qt::Key_Escape));
    // With Qt::WidgetShortcut the key fires only while a widget the action was added to has focus,
    // which is why it is also added to the canvas on the next line.
    actSelectNone->setShortcutContext(Qt::WidgetShortcut);
    m_canvas->addAction(actSelectNone);
    connect(actCut, &QAction::triggered, this, &TArrangeActions::cut);
    connect(actCopy, &QAction::triggered, this, &TArrangeActions::copy);
    connect(actPaste, &QAction::triggered, this, &TArrangeActions::paste);
    connect(actDuplicate, &QAction::triggered, this, &TArrangeActions::duplicate);
    connect(actSelectAll, &QAction::triggered, this, &TArrangeActions::selectAll);
    // Clearing the selection emits selectionChanged, which in turn runs updateState.
    connect(actSelectNone, &QAction::triggered, this, [this] { m_document->setSelection({}); });

    // The align table's order matters: fillArrangeMenu puts a separator after the first three
    // (horizontal) entries. Each lambda captures the entry and text by value, because the table is
    // a local array that is gone once the constructor returns.
    const struct
    {
        const char *name;
        const char *text;
        TAlignment how;
    } aligns[] = {{"actAlignLeft", "Align left", TAlignment::Left},
                  {"actAlignCentre", "Align centre", TAlignment::HorizontalCentre},
                  {"actAlignRight", "Align right", TAlignment::Right},
                  {"actAlignTop", "Align top", TAlignment::Top},
                  {"actAlignMiddle", "Align middle", TAlignment::VerticalCentre},
                  {"actAlignBottom", "Align bottom", TAlignment::Bottom}};
    for (const auto &entry : aligns) {
        const QString text = QString::fromLatin1(entry.text);
        QAction *action = make(entry.name, text,
                               QStringLiteral("%1: to the selection, or to the page for one item").arg(text));
        // The enum travels as an int and align casts it back; the caption doubles as the undo
        // text.
        connect(action, &QAction::triggered, this, [this, entry, text] { align(int(entry.how), text); });
        m_alignActions.append(action);
    }
    actDistributeH = make("actDistributeH", QStringLiteral("Distribute horizontally"),
                          QStringLiteral("Equal gaps between three or more items, left to right"));
    actDistributeV = make("actDistributeV", QStringLiteral("Distribute vertically"),
                          QStringLiteral("Equal gaps between three or more items, top to bottom"));
    connect(actDistributeH, &QAction::triggered, this,
            [this] { distribute(Qt::Horizontal, QStringLiteral("Distribute horizontally")); });
    connect(actDistributeV, &QAction::triggered, this,
            [this] { distribute(Qt::Vertical, QStringLiteral("Distribute vertically")); });
    // Same-size actions run only with two or more items selected, checked both in updateState and
    // in sameSize.
    const struct
    {
        const char *name;
        const char *text;
        TSameSize how;
    } sizes[] = {{"actSameWidth", "Make same width", TSameSize::Width},
                 {"actSameHeight", "Make same height", TSameSize::Height},
                 {"actSameSize", "Make same size", TSameSize::Both}};
    for (const auto &entry : sizes) {
        const QString text = QString::fromLatin1(entry.text);
        QAction *action = make(entry.name, text, QStringLiteral("%1 as the first selected item").arg(text));
        connect(action, &QAction::triggered, this, [this, entry, text] { sameSize(int(entry.how), text); });
        m_sizeActions.append(action);
    }
    // Each stacking entry carries its own shortcut; Shift adds the "all the way" form of the same
    // bracket key.
    const struct
    {
        const char *name;
        const char *text;
        TStackMove move;
        QKeySequence key;
    } stacks[] = {{"actBringToFront", "Bring to front", TStackMove::ToFront, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight)},
                  {"actBringForward", "Bring forward", TStackMove::Forward, QKeySequence(Qt::CTRL | Qt::Key_BracketRight)},
                  {"actSendBackward", "Send backward", TStackMove::Backward, QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)},
                  {"actSendToBack", "Send to back", TStackMove::ToBack, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft)}};
    for (const auto &entry : stacks) {
        const QString text = QString::fromLatin1(entry.text);
        QAction *action = make(entry.name, text, QStringLiteral("%1: the page's stacking order").arg(text), entry.key);
        connect(action, &QAction::triggered, this, [this, entry, text] { stack(int(entry.move), text); });
        m_stackActions.append(action);
    }
    actFitToPicture = make("actFitToPicture", QStringLiteral("Fit box to picture"),
                           QStringLiteral("Give the selected images their pictures' proportions"));
    connect(actFitToPicture, &QAction::triggered, this, &TArrangeActions::fitBoxToPicture);

    actPageUp = make("actMovePageUp", QStringLiteral("Move page up"), QStringLiteral("Move the page one place up"),
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
    actPageDown = make("actMovePageDown", QStringLiteral("Move page down"),
                       QStringLiteral("Move the page one place down"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
    actDuplicatePage = make("actDuplicatePage", QStringLiteral("Duplicate page"),
                            QStringLiteral("A copy of the page and its items after it"));
    connect(actPageUp, &QAction::triggered, this, [this] { moveCurrentPage(-1); });
    connect(actPageDown, &QAction::triggered, this, [this] { moveCurrentPage(1); });
    connect(actDuplicatePage, &QAction::triggered, this, &TArrangeActions::duplicatePage);

    actFitPage = make("actFitPage", QStringLiteral("Fit page"), QStringLiteral("Show the whole page"),
                      QKeySequence(Qt::CTRL | Qt::Key_0));
    actFitWidth = make("actFitWidth", QStringLiteral("Fit width"), QStringLiteral("Show the page's whole width"));
    actActualSize = make("actActualSize", QStringLiteral("Actual size"), QStringLiteral("One page pixel a screen pixel"),
                         QKeySequence(Qt::CTRL | Qt::Key_1));
    actZoomIn = make("actZoomIn", QStringLiteral("Zoom in"), QStringLiteral("Zoom in around the pointer"),
                     QKeySequence::ZoomIn);
    // Replaces the single shortcut set by make with two, adding Ctrl+= beside the standard zoom-in
    // key.
    actZoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    actZoomOut = make("actZoomOut", QStringLiteral("Zoom out"), QStringLiteral("Zoom out around the pointer"),
                      QKeySequence::ZoomOut);
    connect(actFitPage, &QAction::triggered, this, [this] { m_canvas->setFit(TPageCanvas::FitPage); });
    connect(actFitWidth, &QAction::triggered, this, [this] { m_canvas->setFit(TPageCanvas::FitWidth); });
    connect(actActualSize, &QAction::triggered, this, [this] { m_canvas->setZoom(100); });
    // The factors 1.25 and 0.8 multiply to 1, so one zoom in followed by one zoom out returns to
    // the same zoom.
    connect(actZoomIn, &QAction::triggered, this, [this] { m_canvas->zoomBy(1.25); });
    connect(actZoomOut, &QAction::triggered, this, [this] { m_canvas->zoomBy(0.8); });

    actSnapToItems = make("actSnapToItems", QStringLiteral("Snap to items"),
                          QStringLiteral("Moved items snap to the page's and other items' edges and centres (Alt: not now)"));
    actShowGrid = make("actShowGrid", QStringLiteral("Show grid"), QStringLiteral("Show the grid over the page"));
    actSnapToGrid = make("actSnapToGrid", QStringLiteral("Snap to grid"), QStringLiteral("Moved items snap to the grid"));
    // All three toggles share one handler that writes the whole set of options to the canvas.
    for (QAction *action : {actSnapToItems, actShowGrid, actSnapToGrid}) {
        action->setCheckable(true);
        connect(action, &QAction::toggled, this, &TArrangeActions::snapOptionsChanged);
    }
    // Only snap-to-items is seeded from the canvas; the grid actions start unchecked, and if this
    // call changes the check state its toggled signal writes all three values to the canvas at
    // once.
    actSnapToItems->setChecked(m_canvas->snapOptions().toItems);
    actGridSize = make("actGridSize", QStringLiteral("Grid size..."), QStringLiteral("The grid's spacing in pixels"));
    connect(actGridSize, &QAction::triggered, this, &TArrangeActions::chooseGridSize);

    connect(m_canvas, &TPageCanvas::filesDropped, this, &TArrangeActions::dropOnCanvas);
    // A showcase opens fitted; the user's zoom holds until the next one.
    connect(m_document, &TShowcaseDocument::loaded, this, [this] { m_canvas->setFit(TPageCanvas::FitPage); });
    connect(m_document, &TShowcaseDocument::selectionChanged, this, &TArrangeActions::updateState);
    // Watching the system clipboard keeps Paste's enabled state right when another application
    // copies something.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TArrangeActions::updateState);
}

// Each action is a child of the dialog parent and is added to it, so its shortcut works across
// that window; an empty key leaves the action with no shortcut. Status tip and tool tip get the
// same hint.
QAction *TArrangeActions::make(const char *name, const QString &text, const QString &hint, const QKeySequence &key)
{
    auto *action = new QAction(text, m_dialogParent);
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(hint);
    action->setToolTip(hint);
    if (!key.isEmpty())
        action->setShortcut(key);
    m_dialogParent->addAction(action);
    return action;
}

// The same action objects appear in several menus, so enabling or disabling one shows in all of
// them.
void TArrangeActions::fillEditMenu(QMenu *menu)
{
    menu->addSeparator();
    menu->addActions({actCut, actCopy, actPaste, actDuplicate});
    menu->addSeparator();
    menu->addAction(actSelectAll);
}

void TArrangeActions::fillArrangeMenu(QMenu *menu)
{
    QMenu *alignMenu = menu->addMenu(QStringLiteral("&Align"));
    alignMenu->setObjectName(QStringLiteral("miAlign"));
    // Splits the six align actions three and three, relying on the order of the aligns table.
    alignMenu->addActions(m_alignActions.mid(0, 3));
    alignMenu->addSeparator();
    alignMenu->addActions(m_alignActions.mid(3));
    QMenu *distributeMenu = menu->addMenu(QStringLiteral("&Distribute"));
    distributeMenu->addActions({actDistributeH, actDistributeV});
    QMenu *sizeMenu = menu->addMenu(QStringLiteral("Same &size"));
    sizeMenu->addActions(m_sizeActions);
    QMenu *orderMenu = menu->addMenu(QStringLiteral("&Order"));
    orderMenu->setObjectName(QStringLiteral("miOrder"));
    orderMenu->addActions(m_stackActions);
    menu->addAction(actFitToPicture);
    menu->addSeparator();
    menu->addActions({actPageUp, actPageDown, actDuplicatePage});
}

void TArrangeActions::fillViewMenu(QMenu *menu)
{
    menu->addActions({actFitPage, actFitWidth, actActualSize, actZoomIn, actZoomOut});
    menu->addSeparator();
    menu->addActions({actSnapToItems, actShowGrid, actSnapToGrid, actGridSize});
}

// Unlike the Arrange menu, the canvas menu shows all align actions in one submenu without a
// separator.
void TArrangeActions::fillCanvasMenu(QMenu *menu)
{
    menu->addSeparator();
    menu->addActions({actCut, actCopy, actPaste, actDuplicate});
    menu->addSeparator();
    QMenu *alignMenu = menu->addMenu(QStringLiteral("Align"));
    alignMenu->addActions(m_alignActions);
    QMenu *orderMenu = menu->addMenu(QStringLiteral("Order"));
    orderMenu->addActions(m_stackActions);
    menu->addAction(actFitToPicture);
}

void TArrangeActions::fillPageMenu(QMenu *menu)
{
    menu->addSeparator();
    menu->addActions({actPageUp, actPageDown, actDuplicatePage});
}

// Counts only selected positions that exist on the current page. The thresholds follow the
// handlers: one selected item for cut, copy, duplicate and align, two for same size, three for
// distribute, and stacking also needs at least two items on the page, as a lone item has nowhere
// to move.
void TArrangeActions::updateState()
{
    const TImageInfo *page = m_document->currentPage();
    const int selected = page ? int(selectedPositions().size()) : 0;
    const int items = page ? page->itemInfoList().Count() : 0;
    for (QAction *action : {actCut, actCopy, actDuplicate})
        action->setEnabled(selected > 0);
    actSelectAll->setEnabled(items > 0);
    actSelectNone->setEnabled(selected > 0);
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    // Paste is offered for the editor's own item format, any image or any text; paste itself later
    // ignores text that is only whitespace.
    actPaste->setEnabled(page && clip
                         && (clip->hasFormat(itemsMimeType()) || clip->hasImage() || clip->hasText()));
    for (QAction *action : std::as_const(m_alignActions))
        action->setEnabled(selected > 0);
    actDistributeH->setEnabled(selected >= 3);
    actDistributeV->setEnabled(selected >= 3);
    for (QAction *action : std::as_const(m_sizeActions))
        action->setEnabled(selected >= 2);
    for (QAction *action : std::as_const(m_stackActions))
        action->setEnabled(selected > 0 && items > 1);
    // Fit to picture needs at least one selected image item with a picture file set; whether the
    // file can be read is left to fitBoxToPicture, which skips the ones it cannot size.
    bool pictures = false;
    if (page) {
        for (int position : selectedPositions()) {
            const auto *image = itemCast<TImageItemInfo>(page->itemInfoList().item(position));
            pictures = pictures || (image && !image->image().isEmpty());
        }
    }
    actFitToPicture->setEnabled(pictures);
    const TPageListModel *pages = m_document->pages();
    // A negative row disables all three page actions. With 5 pages, row 0 disables Move up and row
    // 4 disables Move down.
    const int row = pages->rowOfPageIndex(m_document->currentPageIndex());
    actPageUp->setEnabled(row > 0);
    actPageDown->setEnabled(row >= 0 && row < pages->count() - 1);
    actDuplicatePage->setEnabled(row >= 0);
}

// Keeps the selection's order and drops positions outside the current page's item list, so callers
// can index the list without further checks; empty when there is no page.
QList<int> TArrangeActions::selectedPositions() const
{
    const TImageInfo *page = m_document->currentPage();
    QList<int> positions;
    if (!page)
        return positions;
    for (int position : m_document->selection()) {
        if (position >= 0 && position < page->itemInfoList().Count())
            positions.append(position);
    }
    return positions;
}

// Builds undo texts: ("Cut", 1) gives "Cut item", ("Cut", 3) gives "Cut 3 items".
QString TArrangeActions::itemCountText(const QString &verb, int count) const
{
    return count == 1 ? QStringLiteral("%1 item").arg(verb) : QStringLiteral("%1 %2 items").arg(verb).arg(count);
}

// ---- clipboard ------------------------------------------------------------------------------

void TArrangeActions::copy()
{
    const TImageInfo *page = m_document->currentPage();
    const QList<int> positions = selectedPositions();
    if (!page || positions.isEmpty())
        return;
    // One mime data carries both the editor's item XML, tagged with the document identity and page
    // index, and plain text for other applications. The clipboard takes ownership of it.
    auto *data = new QMimeData;
    data->setData(itemsMimeType(), copiedItemsXml(page->itemInfoList(), positions, m_document->identity(),
                                                  page->pageIndex()));
    data->setText(copiedItemsText(page->itemInfoList(), positions));
    QGuiApplication::clipboard()->setMimeData(data);
}

void TArrangeActions::cut()
{
    const TImageInfo *page = m_document->currentPage();
    const QList<int> positions = selectedPositions();
    if (!page || positions.isEmpty())
        return;
    // Copies first and then deletes the same positions as one undo command; undoing brings the
    // items back while the clipboard keeps its copy.
    copy();
    m_document->undoStack()->push(new TDeleteItemsCommand(m_document, page->pageIndex(), positions,
                                                          itemCountText(QStringLiteral("Cut"), int(positions.size()))));
}

void TArrangeActions::paste()
{
    const TImageInfo *page = m_document->currentPage();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!page || !data)
        return;
    const QSize pageSize(m_document->user()->pageWidth(), m_document->user()->pageHeight());
    std::vector<std::unique_ptr<TItemInfo>> items;
    // Only the first kind present is used, in this order: the editor's items, then an image, then
    // text.
    if (data->hasFormat(itemsMimeType())) {
        TCopiedItems copied;
        QString reason;
        // The folder of the saved document file, or empty for a document that has no path yet, is
        // passed to readCopiedItems with the data.
        const QString folder = m_document->path().isEmpty() ? QString() : QFileInfo(m_document->path()).path();
        // Unreadable item data ends the paste with a warning that includes the reason.
        if (!readCopiedItems(data->data(itemsMimeType()), folder, &copied, &reason)) {
            showMessageBox(m_dialogParent, QMessageBox::Warning,
                           QStringLiteral("The clipboard's items cannot be pasted: %1").arg(reason));
            return;
        }
        // Collects the index of every page in the document for itemsForPaste, together with the
        // target page and its current item count.
        QSet<qint32> pageIndexes;
        for (const auto &each : m_document->pages()->pages())
            pageIndexes.insert(each->pageIndex());
        items = itemsForPaste(copied, m_document->identity(), page->pageIndex(), page->itemInfoList().Count(),
                              pageIndexes);
    } else if (data->hasImage()) {
        // A pasted image is first saved as a PNG in the pictures folder, because the new item is
        // made from that file.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        const QString folder = picturesFolder();
        QDir().mkpath(folder);
        QString file;
        // Picks the first free name: the empty start forces one pass, so if "Pasted picture 1.png"
        // and "2" exist the loop ends on "Pasted picture 3.png".
        for (int n = 1; file.isEmpty() || QFileInfo::exists(file); ++n)
            file = QDir(folder).filePath(QStringLiteral("Pasted picture %1.png").arg(n));
        // A null clipboard image or a failed save stops the paste with a warning naming the file
        // that was tried.
        if (image.isNull() || !image.save(file, "PNG")) {
            showMessageBox(m_dialogParent, QMessageBox::Warning,
                           QStringLiteral("The picture on the clipboard could not be saved as %1.").arg(file));
            return;
        }
        items.push_back(pictureItem(file, image.size(), pageSize));
    } else if (data->hasText() && !data->text().trimmed().isEmpty()) {
        items.push_back(textItem(data->text(), pageSize));
    }
    // Nothing pasteable, such as whitespace-only text, ends here without an undo entry or a
    // message.
    if (items.empty())
        return;
    // The count is taken before the move, as the vector is left empty once the command has taken
    // it.
    const int count = int(items.size());
    m_document->undoStack()->push(new TInsertItemsCommand(m_document, page->pageIndex(), std::move(items),
                                                          itemCountText(QStringLiteral("Paste"), count)));
}

void TArrangeActions::duplicate()
{
    const TImageInfo *page = m_document->currentPage();
    const QList<int> positions = selectedPositions();
    if (!page || positions.isEmpty())
        return;
    TCopiedItems copied;
    // Duplicate makes the same XML as copy and reads it back without touching the system
    // clipboard, so duplicates are built by itemsForPaste like pasted items.
    const QByteArray xml = copiedItemsXml(page->itemInfoList(), positions, m_document->identity(), page->pageIndex());
    // No folder is passed here, and a failed read quietly does nothing.
    if (!readCopiedItems(xml, QString(), &copied))
        return;
    QSet<qint32> pageIndexes;
    for (const auto &each : m_document->pages()->pages())
        pageIndexes.insert(each->pageIndex());
    auto items = itemsForPaste(copied, m_document->identity(), page->pageIndex(), page->itemInfoList().Count(),
                               pageIndexes);
    m_document->undoStack()->push(new TInsertItemsCommand(m_document, page->pageIndex(), std::move(items),
                                                          itemCountText(QStringLiteral("Duplicate"),
                                                                        int(positions.size()))));
}

void TArrangeActions::selectAll()
{
    const TImageInfo *page = m_document->currentPage();
    if (!page)
        return;
    QList<int> all;
    // Selects the positions 0 to Count-1; an empty page gives an empty selection.
    for (int i = 0; i < page->itemInfoList().Count(); ++i)
        all.append(i);
    m_document->setSelection(all);
}

QString TArrangeActions::picturesFolder() const
{
    return m_document->picturesFolder();
}

// ---- arrange --------------------------------------------------------------------------------

void TArrangeActions::pushGeometry(const QList<int> &positions, const QList<TItemGeometry> &after, const QString &text)
{
    const TImageInfo *page = m_document->currentPage();
    if (!page)
        return;
    // geometryChangesTo compares the wanted geometry with the current items; when nothing would
    // change no undo entry is pushed and the selection is left as it was.
    const QList<TItemChange> changes = geometryChangesTo(page->itemInfoList(), positions, after);
    if (changes.isEmpty())
        return;
    m_document->undoStack()->push(new TChangeItemsCommand(m_document, page->pageIndex(), changes, text));
    // The selection is set to the arranged positions after the command is pushed.
    m_document->setSelection(positions);
}

namespace {

// Returns one geometry per position, in the same order, so the arrange helpers' i-th result pairs
// with positions[i] in pushGeometry. Positions must be valid, as selectedPositions makes them.
QList<TItemGeometry> geometriesOf(const TImageInfo &page, const QList<int> &positions)
{
    QList<TItemGeometry> geometries;
    for (int position : positions)
        geometries.append(itemGeometry(*page.itemInfoList().item(position)));
    return geometries;
}

} // namespace

void TArrangeActions::align(int how, const QString &text)
{
    const TImageInfo *page = m_document->currentPage();
    const QList<int> positions = selectedPositions();
    if (!page || positions.isEmpty())
        return;
    // The page size is passed with the geometries to alignGeometries.
    const QSizeF pageSize(m_document->user()->pageWidth(), m_document->user()->pageHeight());
    pushGeometry(positions, alignGeometries(geometriesOf(*page, positions), TAlignment(how), pageSize), text);
}

void TArrangeActions::distribute(Qt::Orientation orientation, const QString &text)
{
    const TImageInfo *page = m_document->currentPage();
    const QList<int> positions = selectedPositions();
    // Fewer than three items return here, matching the enabled state set by updateState.
    if (!page || positions.size() < 3)
        return;
    pushGeometry(positions, distributeGeometries(geometriesOf(*page, positions), orientation), text);
}

void TArrangeActions::sameSize(int how, const QString &text)
{
    const TImageInfo *page = m_document->currentPage();
    const QList<int> positions = selectedPositions();
    // Fewer than two items return here, matching updateState.
    if (!page || positions.size() < 2)
        return;
    pushGeometry(positions, sameSizeGeometries(geometriesOf(*page, positions), TSameSize(how)), text);
}

void TArrangeActions::stack(int move, const QString &text)
{
    const TImageInfo *page = m_document->currentPage();
    const QList<int> positions = selectedPositions();
    if (!page || positions.isEmpty())
        return;
    const int count = page->itemInfoList().Count();
    // stackingOrder is given the page's item count, the selected positions and the kind of move.
    const QList<int> order = stackingOrder(count, positions, TStackMove(move));
    bool same = true;
    // An order equal to 0, 1, 2, … leaves every item in place, for example when the topmost item
    // is brought to front; then no undo entry is made.
    for (int i = 0; i < order.size(); ++i)
        same = same && order[i] == i;
    if (same)
        return;
    m_document->undoStack()->push(new TReorderItemsCommand(m_document, page->pageIndex(), order, positions, text));
}

void TArrangeActions::fitBoxToPicture()
{
    const TImageInfo *page = m_document->currentPage();
    if (!page)
        return;
    QList<int> positions;
    QList<TItemGeometry> after;
    for (int position : selectedPositions()) {
        const auto *image = itemCast<TImageItemInfo>(page->itemInfoList().item(position));
        if (!image || image->image().isEmpty())
            continue;
        // Only the header is read to learn the size; items whose picture gives an empty size are
        // skipped.
        QImageReader reader(image->image());
        reader.setAutoTransform(true);
        const QSize picture = reader.size();
        if (picture.isEmpty())
            continue;
        TItemGeometry g = itemGeometry(*image);
        const QRectF box = geometryBounds(g);
        // The picture's proportions inside the old box, centred on it.
        const QSizeF fitted = QSizeF(picture).scaled(box.size(), Qt::KeepAspectRatio);
        // Example: a 400×200 picture in a 300×300 box scales to 300×150, so left is the box centre
        // minus 150 and top the centre minus 75. Sizes are rounded to whole pixels and kept at
        // least 1.
        g.width = std::max(1.0, std::round(fitted.width()));
        g.height = std::max(1.0, std::round(fitted.height()));
        g.left = std::round(box.center().x() - g.width / 2);
        g.top = std::round(box.center().y() - g.height / 2);
        positions.append(position);
        after.append(g);
    }
    // All fitted items go into a single undo command named after the action.
    pushGeometry(positions, after, QStringLiteral("Fit box to picture"));
}

// ---- pages ----------------------------------------------------------------------------------

void TArrangeActions::moveCurrentPage(int by)
{
    // by is -1 for up and +1 for down; a current page missing from the list does nothing.
    const int row = m_document->pages()->rowOfPageIndex(m_document->currentPageIndex());
    if (row < 0)
        return;
    movePage(row, row + by);
}

void TArrangeActions::movePage(int from, int to)
{
    const int count = m_document->pages()->count();
    // Moves off either end are ignored: with 4 pages, moving row 3 down gives 4, which is not less
    // than the count.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // The undo text follows the direction, so a drag-free move and the menu actions read the same.
    m_document->undoStack()->push(new TMovePageCommand(m_document, from, to,
                                                       to < from ? QStringLiteral("Move page up")
                                                                 : QStringLiteral("Move page down")));
}

void TArrangeActions::duplicatePage()
{
    TPageListModel *pages = m_document->pages();
    const int row = pages->rowOfPageIndex(m_document->currentPageIndex());
    // A null page, as for a current page not in the list, stops here.
    const TImageInfo *page = pages->page(row);
    if (!page)
        return;
    // Tries "Name copy", then "Name copy 2", "Name copy 3" and so on until pageNameTaken rejects
    // none.
    QString name = QStringLiteral("%1 copy").arg(page->pageName());
    for (int n = 2; pages->pageNameTaken(name, QString()); ++n)
        name = QStringLiteral("%1 copy %2").arg(page->pageName()).arg(n);
    TPageList copies;
    // The :: calls the free duplicatePage function rather than this member; the copy gets the next
    // free page index and the new name.
    copies.push_back(::duplicatePage(*page, pages->nextPageIndex(), name));
    // The copy is inserted directly after the original's row.
    m_document->undoStack()->push(new TInsertPagesCommand(m_document, row + 1, std::move(copies),
                                                          QStringLiteral("Duplicate page")));
}

// ---- view -----------------------------------------------------------------------------------

void TArrangeActions::snapOptionsChanged()
{
    // Starts from the canvas's current options so the grid size, which these toggles do not cover,
    // is kept.
    TSnapOptions options = m_canvas->snapOptions();
    options.toItems = actSnapToItems->isChecked();
    options.showGrid = actShowGrid->isChecked();
    options.toGrid = actSnapToGrid->isChecked();
    m_canvas->setSnapOptions(options);
}

void TArrangeActions::chooseGridSize()
{
    bool ok = false;
    // The spacing is limited to 2–1000 pixels in steps of 1, starting from the current size;
    // Cancel leaves the options unchanged.
    const int size = QInputDialog::getInt(m_dialogParent, QStringLiteral("Grid size"),
                                          QStringLiteral("Grid spacing in pixels:"), m_canvas->snapOptions().gridSize,
                                          2, 1000, 1, &ok);
    if (!ok)
        return;
    TSnapOptions options = m_canvas->snapOptions();
    options.gridSize = size;
    m_canvas->setSnapOptions(options);
}

// ---- dropped files --------------------------------------------------------------------------

namespace {

// The local files of the URLs that are pictures; the names of the others.
QList<QPair<QString, QSize>> picturesOf(const QList<QUrl> &urls, QStringList *refused)
{
    QList<QPair<QString, QSize>> pictures;
    for (const QUrl &url : urls) {
        // Non-local URLs are refused without probing and are listed by their display string; local
        // files are listed by file name only.
        const QString file = url.isLocalFile() ? url.toLocalFile() : QString();
        const TPictureProbe probe = file.isEmpty() ? TPictureProbe() : probePicture(file);
        if (probe.picture)
            pictures.append({file, probe.size});
        else
            refused->append(file.isEmpty() ? url.toDisplayString() : QFileInfo(file).fileName());
    }
    return pictures;
}

} // namespace

void TArrangeActions::dropOnCanvas(const QList<QUrl> &urls, const QPointF &pagePoint)
{
    const TImageInfo *page = m_document->currentPage();
    if (!page)
        return;
    QStringList refused;
    const auto pictures = picturesOf(urls, &refused);
    const QSize pageSize(m_document->user()->pageWidth(), m_document->user()->pageHeight());
    std::vector<std::unique_ptr<TItemInfo>> items;
    for (int i = 0; i < pictures.size(); ++i) {
        // Several pictures fan out from the drop point.
        const QPointF at = pagePoint + QPointF(20 * i, 20 * i);
        // Example: the third picture, i = 2, is placed 40 pixels right of and below the drop
        // point.
        items.push_back(pictureItem(pictures[i].first, pictures[i].second, pageSize, at));
    }
    // All accepted pictures go in as one undo command; refused files are still reported
    // afterwards, so a mixed drop both adds items and warns.
    if (!items.empty()) {
        const int count = int(items.size());
        m_document->undoStack()->push(new TInsertItemsCommand(
            m_document, page->pageIndex(), std::move(items),
            count == 1 ? QStringLiteral("Drop picture") : QStringLiteral("Drop %1 pictures").arg(count)));
    }
    if (!refused.isEmpty())
        showMessageBox(m_dialogParent, QMessageBox::Warning,
                       QStringLiteral("Only pictures (PNG, JPEG, GIF or BMP) can be dropped here; not added: %1")
                           .arg(refused.join(QStringLiteral(", "))));
}

void TArrangeActions::dropOnPageList(const QList<QUrl> &urls, int row)
{
    // A dropped PDF is imported as pages.
    if (urls.size() == 1 && urls.first().isLocalFile()
        && urls.first().toLocalFile().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        // Only a single dropped PDF goes to the import dialog; a PDF among several files is
        // handled as a non-picture below.
        TPdfImportDialog::run(m_document, m_dialogParent, urls.first().toLocalFile());
        return;
    }
    QStringList refused;
    const auto pictures = picturesOf(urls, &refused);
    TPageListModel *pages = m_document->pages();
    TPageList made;
    // Page indexes are handed out from nextPageIndex and increased per page, so every new page in
    // this drop gets its own.
    qint32 next = pages->nextPageIndex();
    QStringList names;
    for (const auto &[file, size] : pictures) {
        auto page = std::make_unique<TImageInfo>(next++);
        QString name = QFileInfo(file).completeBaseName();
        // Names are checked against existing pages and against those made earlier in this drop, so
        // "a.png" and "a.jpg" become pages "a" and "a 2".
        for (int n = 2; pages->pageNameTaken(name, QString()) || names.contains(name); ++n)
            name = QStringLiteral("%1 %2").arg(QFileInfo(file).completeBaseName()).arg(n);
        names.append(name);
        page->SetpageName(name);
        // Each new page shows the picture as its background image and takes the showcase's
        // background colour.
        page->SetbackgroundType(bt_Image);
        page->SetbackgroundColor(m_document->user()->backgroundColor());
        page->SetbackgroundFile(file);
        made.push_back(std::move(page));
    }
    if (!made.empty()) {
        const int count = int(made.size());
        // A negative row appends after the last page; a row past the end is clamped to the page
        // count.
        const int at = row < 0 ? pages->count() : std::min(row, pages->count());
        m_document->undoStack()->push(new TInsertPagesCommand(
            m_document, at, std::move(made),
            count == 1 ? QStringLiteral("Add page from picture") : QStringLiteral("Add %1 pages from pictures").arg(count)));
    }
    if (!refused.isEmpty())
        showMessageBox(m_dialogParent, QMessageBox::Warning,
                       QStringLiteral("Only pictures (PNG, JPEG, GIF or BMP) become pages; not added: %1")
                           .arg(refused.join(QStringLiteral(", "))));
}
