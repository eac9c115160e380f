// The property panels of the main window: which page shows for the canvas selection, the
// panel filled from an item, and the applies, pickers and image-list edits, each one undo
// step on the window's stack.
#include "main_window.h"

#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "canvas_object.h"
#include "dialogs/extend_dialogs.h"
#include "dialogs/ui_hooks.h"
#include "document/item_info.h"
#include "document/page_list_model.h"
#include "item_properties.h"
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
    switch (picker) {
    case TPropertyPanel::pkImageFile:
        return it_Image;
    case TPropertyPanel::pkButtonDefault:
    case TPropertyPanel::pkButtonClicked:
        return it_Button;
    case TPropertyPanel::pkImageListBackground:
        return it_ImageList;
    // Any other picker, the toolbar background one among them, maps to the toolbar page.
    default:
        return it_Toolbar;
    }
}

} // namespace

// Text edits are applied after a pause: each key release in the panel sets fTextChange back to 0
// and starts the 100 ms timer if it is idle, so tmrTextChangeTimer applies the text only once
// typing stops.
void TfrmMain::connectPropertyPanel()
{
    tmrTextChange = new QTimer(this);
    tmrTextChange->setObjectName(QStringLiteral("tmrTextChange"));
    tmrTextChange->setInterval(100);
    connect(tmrTextChange, &QTimer::timeout, this, &TfrmMain::tmrTextChangeTimer);
    connect(pnlEdit, &TPropertyPanel::applyRequested, this, &TfrmMain::applyItemProperties);
    connect(pnlEdit, &TPropertyPanel::textKeyReleased, this, [this] {
        fTextChange = 0;
        if (!tmrTextChange->isActive())
            tmrTextChange->start();
    });
    connect(pnlEdit, &TPropertyPanel::imageNameEdited, this, &TfrmMain::edtImageNameChange);
    connect(pnlEdit, &TPropertyPanel::pickFile, this, &TfrmMain::pickItemFile);
    connect(pnlEdit, &TPropertyPanel::addImages, this, &TfrmMain::btnAddToImageListClick);
    connect(pnlEdit, &TPropertyPanel::removeImages, this, &TfrmMain::btnRemoveFromImageListClick);
    connect(pnlEdit, &TPropertyPanel::imageListReleased, this, &TfrmMain::updateUIState);
}

void TfrmMain::updatePropertyPage()
{
    const QList<int> selection = ievPreview->selectedObjects();
    // Deleting several objects at once stays available (the canvas deletes every selected one).
    actDeleteItem->setEnabled(!selection.isEmpty());
    // kind stays -1 unless every selected object has a page item and all share one type. Example:
    // two buttons give it_Button, while a button and an image give -1 and the empty page.
    int kind = -1;
    for (int handle : selection) {
        const TItemInfo *item = selectedPageItem(handle);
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
    // Pages follow the item kinds offset by one; fields that apply to one item only are enabled
    // only when exactly one object is selected.
    pnlEdit->showPage(kind + 1);
    pnlEdit->setPerItemEnabled(kind, selection.size() == 1);
}

void TfrmMain::showItemProperties(const TItemInfo *item)
{
    if (!item) {
        pnlEdit->showPage(TPropertyPanel::pgNone);
        return;
    }
    showItemPosition(item);
    pnlEdit->fill(*item, TPropertyContext{m_pages, selectedPage()});
}

void TfrmMain::showItemProperties(qint32 objectId)
{
    // -1 means no object; an id with no item on the selected page leaves the panel as it is.
    if (objectId == -1) {
        pnlEdit->showPage(TPropertyPanel::pgNone);
        return;
    }
    if (const TItemInfo *item = selectedPageItem(objectId))
        showItemProperties(item);
}

void TfrmMain::updateLinkControls()
{
    pnlEdit->updateLinkControls();
}

// Gathers every field value that differs from an item's current one, for all selected items, and
// pushes them as a single undo step captioned after the first changed property. Returns false when
// the selection holds an object that is not an item of itemKind.
bool TfrmMain::applyItemProperties(int itemKind)
{
    TImageInfo *page = selectedPage();
    const QList<int> selection = ievPreview->selectedObjects();
    TPropertyForm *form = pnlEdit->form(itemKind);
    if (!page || selection.isEmpty() || !form)
        return false;
    const TPropertyContext context{m_pages, page};
    const TItemInfoList &items = page->itemInfoList();
    QList<TItemChange> changes;
    bool complete = true;
    for (int n = 0; n < selection.size(); ++n) {
        TItemInfo *item = selectedPageItem(selection.at(n));
        // The loop stops at the first missing or foreign item; changes gathered for the items
        // before it are still pushed below.
        if (!item || item->itemType() != itemKind) {
            complete = false;
            break;
        }
        const int position = items.indexOf(item);
        for (const TPropertyField &field : form->fields()) {
            // Per-item fields go only to the first selected item, and fields without a value
            // reader are never applied. Example: with three buttons selected, a per-item field
            // changes the first one only.
            if ((field.perItem && n > 0) || !field.value)
                continue;
            const TItemProperty *property = itemProperty(itemKind, field.id);
            const QVariant value = field.value(context);
            // An invalid value, or a field with no matching item property, leaves that property of
            // the item untouched.
            if (!property || !value.isValid())
                continue;
            const QVariant before = property->get(*item);
            // Unchanged properties are not recorded, so an apply with no edits pushes no undo
            // step.
            if (before != value)
                changes.append(TItemChange{position, field.id, before, value});
        }
    }
    if (!changes.isEmpty()) {
        for (const TItemChange &change : std::as_const(changes)) {
            // A new image-list background is also stored in the user settings, as its picker does.
            if (itemKind == it_ImageList && change.property == "background")
                m_user->SetimageListBackground(change.after.toString());
        }
        // The items written before a foreign one keep their values, as an undo step of their
        // own, so nothing is changed without the modified flag.
        const QString caption = itemProperty(itemKind, changes.first().property)->caption;
        m_undoStack->push(new TChangeItemsCommand(this, page->pageIndex(), changes, caption));
        // QUndoStack::push runs the command at once; if that left a different canvas selection,
        // the edited objects are selected again.
        if (ievPreview->selectedObjects() != selection)
            ievPreview->setSelection(selection);
    }
    return complete;
}

// Runs every 100 ms after a key release: the counter goes 0, 1, 2 on the first two ticks and the
// third tick applies, so text is applied about 300 ms after the last key release, and any later
// key release sets the counter back to 0.
void TfrmMain::tmrTextChangeTimer()
{
    if (fTextChange == 2) {
        fTextChange = 0;
        tmrTextChange->stop();
        applyTextProperties();
        return;
    }
    ++fTextChange;
}

// A changed name that the page's item list already reports as taken is refused with message 123
// and the field gets the image's current name back; an unchanged or free name goes on to the
// apply.
void TfrmMain::edtImageNameChange()
{
    TImageInfo *page = selectedPage();
    const QList<int> selection = ievPreview->selectedObjects();
    if (!page || selection.isEmpty())
        return;
    const auto *image = itemCast<TImageItemInfo>(selectedPageItem(selection.first()));
    if (!image)
        return;
    QLineEdit *field = pnlEdit->edtImageName();
    const QString name = field->text();
    if (name != image->name() && page->itemInfoList().ImageNameExists(name, image->name())) {
        showMessageBox(this, QMessageBox::Information, message(123));
        field->setText(image->name());
        return;
    }
    applyImageProperties();
}

void TfrmMain::pickItemFile(int picker)
{
    QPlainTextEdit *memo = pnlEdit->fileMemo(TPropertyPanel::Picker(picker));
    // The image picker starts from the embedded image kept in the user settings, the other pickers
    // from the path already in their own field.
    const QString start = picker == TPropertyPanel::pkImageFile ? m_user->embeddedImage() : memo->toPlainText();
    QString chosen;
    if (!SelectPicture(start, kPictureFilter, this, chosen))
        return;
    memo->setPlainText(chosen);
    // Each picker stores its choice under its own user setting.
    switch (picker) {
    case TPropertyPanel::pkImageFile:
        m_user->SetembeddedImage(chosen);
        break;
    case TPropertyPanel::pkButtonDefault:
        m_user->SetbuttonDefaultImage(chosen);
        break;
    case TPropertyPanel::pkButtonClicked:
        m_user->SetbuttonClickedImage(chosen);
        break;
    case TPropertyPanel::pkImageListBackground:
        m_user->SetimageListBackground(chosen);
        break;
    default:
        m_user->SettoolbarBackground(chosen);
        break;
    }
    // The field is filled before the apply, which reads its values from the panel's form for the
    // picker's item kind.
    applyItemProperties(pickerKind(picker));
}

void TfrmMain::btnAddToImageListClick()
{
    const QList<int> selection = ievPreview->selectedObjects();
    // Only the first selected object counts; if it is not an image list nothing happens.
    const auto *list = selection.isEmpty() ? nullptr : itemCast<TImageListItemInfo>(selectedPageItem(selection.first()));
    if (!selectedPage() || !list)
        return;
    const QStringList files = SelectFiles(m_user->imageListFolder(), kPictureFilter, this);
    if (files.isEmpty())
        return;
    // The folder of the first chosen file, with a trailing slash, is where the next add starts.
    m_user->SetimageListFolder(QFileInfo(files.first()).absolutePath() + u'/');
    // The new files go after the existing ones, in the order SelectFiles returned them.
    changeImageList(list->imageList() + files, QStringLiteral("Add pictures"));
}

void TfrmMain::btnRemoveFromImageListClick()
{
    const QList<int> selection = ievPreview->selectedObjects();
    const auto *list = selection.isEmpty() ? nullptr : itemCast<TImageListItemInfo>(selectedPageItem(selection.first()));
    if (!selectedPage() || !list)
        return;
    QTreeWidget *view = pnlEdit->lvImageList();
    QStringList kept;
    // The file names are read from the view's first column; the files on unselected rows are kept,
    // in their order.
    for (int row = 0; row < view->topLevelItemCount(); ++row) {
        if (!view->topLevelItem(row)->isSelected())
            kept.append(view->topLevelItem(row)->text(0));
    }
    changeImageList(kept, QStringLiteral("Remove pictures"));
}

// Records the new file list and, when the list has an associated image item, that image's picture,
// in one undo step; nothing is pushed when the list is unchanged. The caller has already checked
// that the first selected object is an image list.
void TfrmMain::changeImageList(const QStringList &files, const QString &caption)
{
    TImageInfo *page = selectedPage();
    const QList<int> selection = ievPreview->selectedObjects();
    auto *list = itemCast<TImageListItemInfo>(selectedPageItem(selection.first()));
    const TItemInfoList &items = page->itemInfoList();
    QList<TItemChange> changes;
    if (list->imageList() != files)
        changes.append(TItemChange{items.indexOf(list), QByteArrayLiteral("imageList"), list->imageList(), files});
    // associate is an index into the page's items; an out-of-range value or an item that is not an
    // image gives no image to update.
    const qint32 associate = list->associate();
    const auto *image =
        associate >= 0 && associate < items.Count() ? itemCast<TImageItemInfo>(items.item(associate)) : nullptr;
    if (changes.isEmpty())
        return;
    // With no file left the image keeps its stored picture; it is named in the step all the
    // same, so undoing the step draws that picture again over the placeholder.
    if (image && (files.isEmpty() || image->image() != files.first()))
        changes.append(TItemChange{associate, QByteArrayLiteral("image"), image->image(),
                                   files.isEmpty() ? image->image() : files.first()});
    m_undoStack->push(new TChangeItemsCommand(this, page->pageIndex(), changes, caption));
    if (image && files.isEmpty()) {
        // The associated image shows the placeholder; its stored picture stays.
        if (TCanvasObject *object = ievPreview->object(image->objectId())) {
            // A placeholder that cannot be loaded leaves the object with an empty picture.
            try {
                object->setPicture(loadGraphicFile(placeholderImageFile()));
            } catch (const TError &) {
                object->setPicture(QImage());
            }
        }
    }
    // The push may change the selection; the image list is selected again.
    if (ievPreview->selectedObjects() != selection)
        ievPreview->setSelection(selection);
    updateUIState();
}

// Opens the picker that fits the item's kind, as clicking the matching panel button would; other
// kinds have none.
void TfrmMain::openItemPicker(int handle)
{
    const TItemInfo *item = selectedPageItem(handle);
    if (!item)
        return;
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
