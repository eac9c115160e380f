/*
 * Connects the property panel to the document and the canvas selection. Panel signals land here,
 * and each edit ends in applyItemProperties or changeImageList. Both compare values against the
 * selected items and push a single TChangeItemsCommand that holds only the differences, then
 * restore the canvas selection if the push altered it. Typed text in a text item is applied
 * through a short debounce timer. File picks also store the chosen path in the user's settings.
 * The canvas selection decides which panel page shows and whether per-item fields are enabled.
 */
#include "property_controller.h"

#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "canvas_controller.h"
#include "canvas_object.h"
#include "dialogs/extend_dialogs.h"
#include "dialogs/ui_hooks.h"
#include "document/item_info.h"
#include "document/page_list_model.h"
#include "edit/edit_commands.h"
#include "edit/item_properties.h"
#include "edit/showcase_document.h"
#include "page_canvas.h"
#include "property_panel.h"
#include "render/graphic_file.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

namespace {

const QString kPictureFilter = QStringLiteral(
    "Android Image files(*.png,*.jpg,*.gif)|*.png;*.jpg;*.gif|PNG files(*.png)|*.png|JPEG files(*.jpg)|*.jpg|"
    "GIF files(*.gif)|*.gif");

// The item kind whose page holds each "..." button.
int pickerKind(int picker)
{
    // Any picker not listed here, including pkToolbarBackground, belongs to the toolbar page.
    switch (picker) {
    case TPropertyPanel::pkImageFile:
        return it_Image;
    case TPropertyPanel::pkButtonDefault:
    case TPropertyPanel::pkButtonClicked:
        return it_Button;
    case TPropertyPanel::pkImageListBackground:
        return it_ImageList;
    default:
        return it_Toolbar;
    }
}

} // namespace

TPropertyController::TPropertyController(TShowcaseDocument *document, TCanvasController *canvas,
                                         TPropertyPanel *panel, QWidget *dialogParent)
    : QObject(dialogParent), m_document(document), m_canvas(canvas), pnlEdit(panel), m_dialogParent(dialogParent)
{
    // Ticks every 100 ms while running; fTextChange counts the ticks since the last key release in
    // the text memo.
    tmrTextChange = new QTimer(this);
    tmrTextChange->setObjectName(QStringLiteral("tmrTextChange"));
    tmrTextChange->setInterval(100);
    connect(tmrTextChange, &QTimer::timeout, this, &TPropertyController::tmrTextChangeTimer);
    connect(pnlEdit, &TPropertyPanel::applyRequested, this, &TPropertyController::applyItemProperties);
    // Each key release resets the count to zero. The timer is started only if idle, so fast typing
    // keeps pushing the apply back without restarting the timer.
    connect(pnlEdit, &TPropertyPanel::textKeyReleased, this, [this] {
        fTextChange = 0;
        if (!tmrTextChange->isActive())
            tmrTextChange->start();
    });
    connect(pnlEdit, &TPropertyPanel::imageNameEdited, this, &TPropertyController::edtImageNameChange);
    connect(pnlEdit, &TPropertyPanel::pickFile, this, &TPropertyController::pickItemFile);
    connect(pnlEdit, &TPropertyPanel::addImages, this, &TPropertyController::btnAddToImageListClick);
    connect(pnlEdit, &TPropertyPanel::removeImages, this, &TPropertyController::btnRemoveFromImageListClick);
    connect(pnlEdit, &TPropertyPanel::imageListReleased, this, &TPropertyController::stateChanged);
}

void TPropertyController::updatePropertyPage()
{
    // kind ends as -1 on an empty selection, on a handle with no page item, or on mixed kinds. Two
    // text items give it_Text; a text item plus an image give -1.
    const QList<int> selection = m_canvas->canvas()->selectedObjects();
    int kind = -1;
    for (int handle : selection) {
        const TItemInfo *item = m_canvas->selectedPageItem(handle);
        if (!item || (kind >= 0 && item->itemType() != kind)) {
            kind = -1;
            break;
        }
        kind = item->itemType();
    }
    if (kind < 0) {
        pnlEdit->showPage(TPropertyPanel::pgNone);
        return;
    }
    // Panel pages follow the item kinds, offset by one.
    pnlEdit->showPage(kind + 1);
    // Per-item fields are enabled only when exactly one item is selected.
    pnlEdit->setPerItemEnabled(kind, selection.size() == 1);
}

void TPropertyController::showItemProperties(const TItemInfo *item)
{
    if (!item) {
        pnlEdit->showPage(TPropertyPanel::pgNone);
        return;
    }
    m_canvas->showItemPosition(item);
    pnlEdit->fill(*item, TPropertyContext{m_document->pages(), m_canvas->selectedPage()});
}

bool TPropertyController::applyItemProperties(int itemKind)
{
    TImageInfo *page = m_canvas->selectedPage();
    const QList<int> selection = m_canvas->canvas()->selectedObjects();
    TPropertyForm *form = pnlEdit->form(itemKind);
    // Nothing is applied without a selected page, a selection, or a form for this kind.
    if (!page || selection.isEmpty() || !form)
        return false;
    const TPropertyContext context{m_document->pages(), page};
    const TItemInfoList &items = page->itemInfoList();
    QList<TItemChange> changes;
    bool complete = true;
    // The items are walked in selection order and stop at the first item of another kind. The
    // changes gathered before that stop are still pushed below.
    for (int n = 0; n < selection.size(); ++n) {
        TItemInfo *item = m_canvas->selectedPageItem(selection.at(n));
        if (!item || item->itemType() != itemKind) {
            complete = false;
            break;
        }
        // The change records the item's index in the page's item list, not a pointer.
        const int position = items.indexOf(item);
        for (const TPropertyField &field : form->fields()) {
            // Per-item fields such as names are written only into the first selected item. Fields
            // without a getter are never applied.
            if ((field.perItem && n > 0) || !field.value)
                continue;
            const TItemProperty *property = itemProperty(itemKind, field.id);
            // An invalid value leaves the property untouched. For example, the font-size getter
            // returns one for "12a".
            const QVariant value = field.value(context);
            if (!property || !value.isValid())
                continue;
            const QVariant before = property->get(*item);
            // Only real differences are recorded. If no field differs, no undo step is pushed at
            // all.
            if (before != value)
                changes.append(TItemChange{position, field.id, before, value});
        }
    }
    if (!changes.isEmpty()) {
        for (const TItemChange &change : std::as_const(changes)) {
            // An image-list background that changes is also stored in the user's settings.
            if (itemKind == it_ImageList && change.property == "background")
                m_document->user()->SetimageListBackground(change.after.toString());
        }
        // The items written before a foreign one keep their values, as an undo step of their
        // own, so nothing is changed without the modified flag.
        const QString caption = itemProperty(itemKind, changes.first().property)->caption;
        m_document->undoStack()->push(new TChangeItemsCommand(m_document, page->pageIndex(), changes, caption));
        // The selection is set back if pushing the command changed it.
        if (m_canvas->canvas()->selectedObjects() != selection)
            m_canvas->canvas()->setSelection(selection);
    }
    return complete;
}

void TPropertyController::tmrTextChangeTimer()
{
    // With the 100 ms interval, a release at t=0 gives count 1 at 100 ms, count 2 at 200 ms, and
    // the apply at 300 ms. The timer stops there until the next release.
    if (fTextChange == 2) {
        fTextChange = 0;
        tmrTextChange->stop();
        applyItemProperties(it_Text);
        return;
    }
    ++fTextChange;
}

void TPropertyController::edtImageNameChange()
{
    TImageInfo *page = m_canvas->selectedPage();
    const QList<int> selection = m_canvas->canvas()->selectedObjects();
    if (!page || selection.isEmpty())
        return;
    // Only the first selected item is renamed, and only if it is an image.
    const auto *image = itemCast<TImageItemInfo>(m_canvas->selectedPageItem(selection.first()));
    if (!image)
        return;
    QLineEdit *field = pnlEdit->edtImageName();
    const QString name = field->text();
    // An unchanged name skips the clash check. On a clash, the message is shown, the field reverts
    // to the stored name and nothing is applied.
    if (name != image->name() && page->itemInfoList().ImageNameExists(name, image->name())) {
        showMessageBox(m_dialogParent, QMessageBox::Information, message(123));
        field->setText(image->name());
        return;
    }
    applyItemProperties(it_Image);
}

void TPropertyController::pickItemFile(int picker)
{
    QPlainTextEdit *memo = pnlEdit->fileMemo(TPropertyPanel::Picker(picker));
    // The image-file picker starts from the embedded image kept in the user's settings; the other
    // pickers start from their memo's current text.
    const QString start = picker == TPropertyPanel::pkImageFile ? m_document->user()->embeddedImage() : memo->toPlainText();
    QString chosen;
    if (!SelectPicture(start, kPictureFilter, m_dialogParent, chosen))
        return;
    // The memo receives the path before the apply, because the apply reads the form's controls.
    memo->setPlainText(chosen);
    switch (picker) {
    case TPropertyPanel::pkImageFile:
        m_document->user()->SetembeddedImage(chosen);
        break;
    case TPropertyPanel::pkButtonDefault:
        m_document->user()->SetbuttonDefaultImage(chosen);
        break;
    case TPropertyPanel::pkButtonClicked:
        m_document->user()->SetbuttonClickedImage(chosen);
        break;
    case TPropertyPanel::pkImageListBackground:
        m_document->user()->SetimageListBackground(chosen);
        break;
    default:
        m_document->user()->SettoolbarBackground(chosen);
        break;
    }
    // The apply runs for the page that owns the "..." button, as mapped by pickerKind.
    applyItemProperties(pickerKind(picker));
}

void TPropertyController::btnAddToImageListClick()
{
    const QList<int> selection = m_canvas->canvas()->selectedObjects();
    // Adding needs the first selected item to be an image list on a selected page.
    const auto *list = selection.isEmpty() ? nullptr : itemCast<TImageListItemInfo>(m_canvas->selectedPageItem(selection.first()));
    if (!m_canvas->selectedPage() || !list)
        return;
    const QStringList files = SelectFiles(m_document->user()->imageListFolder(), kPictureFilter, m_dialogParent);
    if (files.isEmpty())
        return;
    // The folder of the first chosen file is remembered, with a trailing slash, as the next
    // starting folder.
    m_document->user()->SetimageListFolder(QFileInfo(files.first()).absolutePath() + u'/');
    // The chosen files are appended after the current list; the same file can appear twice.
    changeImageList(list->imageList() + files, QStringLiteral("Add pictures"));
}

void TPropertyController::btnRemoveFromImageListClick()
{
    const QList<int> selection = m_canvas->canvas()->selectedObjects();
    const auto *list = selection.isEmpty() ? nullptr : itemCast<TImageListItemInfo>(m_canvas->selectedPageItem(selection.first()));
    if (!m_canvas->selectedPage() || !list)
        return;
    QTreeWidget *view = pnlEdit->lvImageList();
    QStringList kept;
    // The unselected rows are kept in their displayed order, using the text of column 0 as each
    // file path.
    for (int row = 0; row < view->topLevelItemCount(); ++row) {
        if (!view->topLevelItem(row)->isSelected())
            kept.append(view->topLevelItem(row)->text(0));
    }
    changeImageList(kept, QStringLiteral("Remove pictures"));
}

void TPropertyController::changeImageList(const QStringList &files, const QString &caption)
{
    TImageInfo *page = m_canvas->selectedPage();
    const QList<int> selection = m_canvas->canvas()->selectedObjects();
    // Callers have already checked that a page is selected and the first selected item is an image
    // list; nothing is rechecked here.
    auto *list = itemCast<TImageListItemInfo>(m_canvas->selectedPageItem(selection.first()));
    const TItemInfoList &items = page->itemInfoList();
    QList<TItemChange> changes;
    if (list->imageList() != files)
        changes.append(TItemChange{items.indexOf(list), QByteArrayLiteral("imageList"), list->imageList(), files});
    const qint32 associate = list->associate();
    // A negative or out-of-range associate, or one that is not an image, means no image follows
    // the list.
    const auto *image =
        associate >= 0 && associate < items.Count() ? itemCast<TImageItemInfo>(items.item(associate)) : nullptr;
    // An unchanged list returns here before the associated image is looked at.
    if (changes.isEmpty())
        return;
    // With no file left the image keeps its stored picture; it is named in the step all the
    // same, so undoing the step draws that picture again over the placeholder.
    if (image && (files.isEmpty() || image->image() != files.first()))
        changes.append(TItemChange{associate, QByteArrayLiteral("image"), image->image(),
                                   files.isEmpty() ? image->image() : files.first()});
    m_document->undoStack()->push(new TChangeItemsCommand(m_document, page->pageIndex(), changes, caption));
    // The associated image shows the placeholder; its stored picture stays.
    if (image && files.isEmpty())
        m_canvas->showPlaceholderPicture(image);
    // The selection is set back if pushing the command changed it.
    if (m_canvas->canvas()->selectedObjects() != selection)
        m_canvas->canvas()->setSelection(selection);
    // stateChanged is emitted only after the step is on the stack.
    emit stateChanged();
}

void TPropertyController::openItemPicker(int handle)
{
    const TItemInfo *item = m_canvas->selectedPageItem(handle);
    if (!item)
        return;
    // Clicking the panel's own buttons runs the same signal path as a user click. Kinds not listed
    // here ignore a double-click.
    switch (item->itemType()) {
    case it_Image:
        pnlEdit->pickerButton(TPropertyPanel::pkImageFile)->click();
        break;
    case it_ImageList:
        pnlEdit->btnAddToImageList()->click();
        break;
    case it_Toolbar:
        pnlEdit->pickerButton(TPropertyPanel::pkToolbarBackground)->click();
        break;
    default:
        break;
    }
}
