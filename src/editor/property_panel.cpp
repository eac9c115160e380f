/*
 * Builds the editor's property side panel: a stacked notebook whose first page is an empty "None"
 * page, followed by one scrolled TPropertyForm per item kind, the form for kind k sitting at
 * notebook index k + 1. buildPages creates the forms in kind order, fills each one with builder
 * calls, and registers a few fields by hand: the image strip's associate combo, its file rows and
 * the toolbar direction. Every form's changed() is re-emitted as applyRequested(kind), and
 * pickFile passes straight through. fill() switches to the item's page and lets that form load the
 * item, while setPerItemEnabled records whether a single item is selected, which also gates the
 * Remove button.
 */
#include "property_panel.h"

#include "document/image_info.h"
#include "document/item_info.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Colours use the 0x00BBGGRR layout of TColorSquare; black and this grey read the same in either
// byte order, but 0xFFFFFF white below does too, so no channel swap matters here.
constexpr qint32 kBlack = 0x000000;
constexpr qint32 kGrey = 0x808080;

// Only converts a UTF-8 literal to a QString; no translation lookup happens.
QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// m_notebook must exist before buildPages adds pages to it, and showPage can only run once those
// pages are in place.
TPropertyPanel::TPropertyPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlEdit"));
    // The width is fixed and the scroll areas never scroll sideways, so every form must fit its
    // controls into this column.
    setFixedWidth(250);
    auto *title = new QLabel(QStringLiteral("Properties"), this);
    title->setObjectName(QStringLiteral("lblProperties"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    m_notebook = new QStackedWidget(this);
    m_notebook->setObjectName(QStringLiteral("nbEdit"));
    m_notebook->setFrameShape(QFrame::StyledPanel);
    buildPages();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 4);
    layout->addWidget(title);
    layout->addWidget(m_notebook, 1);
    showPage(pgNone);
}

QWidget *TPropertyPanel::nonePage() const
{
    return m_notebook->widget(pgNone);
}

void TPropertyPanel::buildPages()
{
    // Added first so it takes notebook index 0; its window title is what currentPageCaption
    // reports while nothing is selected.
    auto *none = new QWidget(m_notebook);
    none->setObjectName(QStringLiteral("tbsNone"));
    none->setWindowTitle(QStringLiteral("None"));
    m_notebook->addWidget(none);

    const QStringList captions = {QStringLiteral("Line"),      QStringLiteral("Rect"),   QStringLiteral("Ellipse"),
                                  QStringLiteral("Text"),      QStringLiteral("Image"),  QStringLiteral("ImageList"),
                                  QStringLiteral("Link"),      QStringLiteral("Button"), QStringLiteral("Toolbar")};
    // The loop index becomes the form's kind and its position in m_forms, and form() looks forms
    // up by that position, so the caption order decides which form serves each it_ kind.
    for (int kind = 0; kind < captions.size(); ++kind) {
        // Created without a parent; setWidget below hands it to the scroll area, which then owns
        // it.
        auto *form = new TPropertyForm(kind, captions.at(kind), nullptr);
        // kind is captured by value, so each form reports its own page, e.g. a change on the Text
        // form emits applyRequested(it_Text).
        connect(form, &TPropertyForm::changed, this, [this, kind] { emit applyRequested(kind); });
        connect(form, &TPropertyForm::pickFile, this, &TPropertyPanel::pickFile);
        m_forms.append(form);
        // A page taller than the column scrolls instead of squeezing its controls.
        auto *scroll = new QScrollArea(m_notebook);
        scroll->setObjectName(QStringLiteral("scr") + captions.at(kind));
        scroll->setWindowTitle(captions.at(kind));
        scroll->setFrameShape(QFrame::NoFrame);
        // Resizable keeps the form as wide as the viewport, so its grid lays out to the column
        // width.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(form);
        m_notebook->addWidget(scroll);
    }

    TPropertyForm *line = form(it_Line);
    line->spin("lineWidth", "edtLineWidth", "udLineWidth", tr8("Line width:"), 1, 1);
    line->color("lineColor", "shpLineColor", tr8("Line color:"), kGrey);

    // Rect and Ellipse share the same property ids and differ only in object names, e.g. it_Rect
    // yields "edtRectBorderWidth" and "udRectBorderWidth".
    for (int kind : {int(it_Rect), int(it_Ellipse)}) {
        TPropertyForm *shape = form(kind);
        const QByteArray prefix = kind == it_Rect ? "Rect" : "Ellipse";
        shape->spin("lineWidth", QByteArray("edt" + prefix + "BorderWidth").constData(),
                    QByteArray("ud" + prefix + "BorderWidth").constData(),
                    tr8("Border width:"), 1, 1);
        shape->color("lineColor", QByteArray("shp" + prefix + "BorderColor").constData(), tr8("Border color:"), kGrey);
        shape->color("backgroundColor", QByteArray("shp" + prefix + "BackgroundColor").constData(), tr8("Background:"), 0xFFFFFF);
    }

    TPropertyForm *text = form(it_Text);
    // Per-item, and without the memo's own release handling, so the watcher below decides what
    // each release does.
    m_text = text->memo("text", "mmoText", QString(), true, false);
    m_text->setAccessibleName(QStringLiteral("Text"));
    m_text->setMinimumHeight(90);
    // A key release only emits textKeyReleased and leaves the apply to the receiver; a mouse
    // release applies the Text page right away.
    new TReleaseWatcher(m_text, TReleaseWatcher::KeyRelease | TReleaseWatcher::MouseRelease, [this](bool key) {
        if (key)
            emit textKeyReleased();
        else
            emit applyRequested(it_Text);
    });
    text->fontName("fontType", "cbbFontName", tr8("Font name:"));
    text->fontSize("fontSize", "cbbFontSize", tr8("Font size:"), 20, true);
    text->alignment("alignment", "cbbTextAlignment", tr8("Alignment:"));
    text->color("fontColor", "shpFontColor", tr8("Font color:"), kBlack);
    text->check("Bold", "chkBold", tr8("Bold"));
    text->check("Italic", "chkItalic", tr8("Italic"));
    text->check("Underline", "chkUnderline", tr8("Underline"));
    QAbstractButton *shadow = text->check("Shadow", "chkTextShadow", tr8("Shadow"));
    TColorSquare *shadowColor = text->color("ShadowColor", "shpShadowColor", tr8("Shadow color:"), kGrey);
    // Read at click time, so clicks on the shadow square do nothing while Shadow is unchecked.
    shadowColor->active = [shadow] { return shadow->isChecked(); };

    TPropertyForm *image = form(it_Image);
    m_imageName = image->edit("name", "edtImageName", tr8("Name:"), true);
    // textEdited fires only on user typing, so setting the text while filling does not reach
    // imageNameEdited.
    connect(m_imageName, &QLineEdit::textEdited, this, &TPropertyPanel::imageNameEdited);
    image->linkPages("linkedPage", "cbbLinkToPages", tr8("Link to page:"), true);
    // The picker constant both indexes m_fileMemos and travels in pickFile, so a receiver of
    // pickFile(pkImageFile) can find this memo.
    m_fileMemos[pkImageFile] = image->fileMemo("image", "mmoImageFile", "btnSelImageFile", tr8("Image file:"),
                                               pkImageFile, DirectoryKeyPress, true);
    image->spin("transparency", "edtImageTransparency", "udImageTransparency", tr8("Transparency:"), 0, 0);
    image->check("canZoomin", "chkCanZoom", tr8("Can zoom in"));

    TPropertyForm *list = form(it_ImageList);
    // Built by hand because its entries come from the selected page, not from a fixed list.
    auto *associate = new QComboBox(list);
    associate->setObjectName(QStringLiteral("cbbAssociate"));
    associate->setMinimumWidth(120);
    list->addRow(tr8("Associate:"), associate, true);
    // activated fires only on a user choice, so setCurrentIndex in fill does not trigger an apply.
    connect(associate, &QComboBox::activated, this, [this] { emit applyRequested(it_ImageList); });
    list->registerField({QByteArrayLiteral("associate"), true, {associate},
                         [associate](const TPropertyContext &context) {
                             // Never invalid: with no entry or no page it yields -1, which the
                             // apply writes like any other value.
                             if (associate->currentIndex() < 0 || !context.page)
                                 return QVariant(qint32(-1));
                             return QVariant(
                                 qint32(context.page->itemInfoList().getImageIndexByName(associate->currentText())));
                         },
                         [associate](const TItemInfo &item, const TPropertyContext &context) {
                             // Rebuilt on every fill from the selected page's image items, in page
                             // order.
                             associate->clear();
                             if (!context.page)
                                 return;
                             const TItemInfoList &items = context.page->itemInfoList();
                             // Assumes the item is an image list, which holds because only the
                             // ImageList form runs this fill.
                             const qint32 chosen = static_cast<const TImageListItemInfo &>(item).associate();
                             int selected = -1;
                             for (int i = 0; i < items.Count(); ++i) {
                                 if (const auto *picture = itemCast<TImageItemInfo>(items.item(i))) {
                                     associate->addItem(picture->name());
                                     // E.g. with images "a" then "b" on the page and chosen equal
                                     // to getImageIndexByName("b"), the combo lists a, b and
                                     // selects index 1; with no match it stays at -1 and shows
                                     // empty.
                                     if (items.getImageIndexByName(picture->name()) == chosen)
                                         selected = associate->count() - 1;
                                 }
                             }
                             associate->setCurrentIndex(selected);
                         }});
    m_fileMemos[pkImageListBackground] =
        list->fileMemo("background", "mmoImageListBk", "btnSelImageListBk", tr8("Background:"),
                       pkImageListBackground, DirectoryKeyPress);
    list->spin("paddingLeft", "edtPaddingLeft", "udPaddingLeft", tr8("Padding left:"), 0, 0);
    list->spin("paddingTop", "edtPaddingTop", "udPaddingTop", tr8("Padding top:"), 0, 0);
    list->spin("paddingRight", "edtPaddingRight", "udPaddingRight", tr8("Padding right:"), 0, 0);
    list->spin("paddingBottom", "edtPaddingBottom", "udPaddingBottom", tr8("Padding bottom:"), 0, 0);
    auto *buttons = new QWidget(list);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    m_add = new QPushButton(tr8("Add"), buttons);
    m_add->setObjectName(QStringLiteral("btnAddToImageList"));
    m_remove = new QPushButton(tr8("Remove"), buttons);
    m_remove->setObjectName(QStringLiteral("btnRemoveFromImageList"));
    // Starts disabled; setPerItemEnabled turns it on only for a single item with at least one row
    // selected.
    m_remove->setEnabled(false);
    buttonRow->addWidget(m_add);
    buttonRow->addWidget(m_remove);
    buttonRow->addStretch(1);
    list->addRow(QString(), buttons);
    // Only Add joins the form's per-item widgets; Remove's state is managed by setPerItemEnabled.
    list->addPerItemWidget(m_add);
    connect(m_add, &QPushButton::clicked, this, &TPropertyPanel::addImages);
    connect(m_remove, &QPushButton::clicked, this, &TPropertyPanel::removeImages);
    m_imageList = new QTreeWidget(list);
    m_imageList->setObjectName(QStringLiteral("lvImageList"));
    m_imageList->setAccessibleName(QStringLiteral("Pictures of the strip"));
    m_imageList->setHeaderLabels({tr8("Image file list")});
    m_imageList->setRootIsDecorated(false);
    // Extended row selection lets Remove act on several files at once.
    m_imageList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_imageList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_imageList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_imageList->setMinimumHeight(140);
    // Long paths keep their file names in view.
    m_imageList->setTextElideMode(Qt::ElideMiddle);
    list->addRow(QString(), m_imageList);
    // Both key and mouse releases emit the same signal; which one happened is discarded.
    new TReleaseWatcher(m_imageList, TReleaseWatcher::KeyRelease | TReleaseWatcher::MouseRelease,
                        [this](bool) { emit imageListReleased(); });
    // The rows mirror the item's files; Add and Remove change the item, never the rows alone.
    list->registerField({QByteArrayLiteral("imageList"), false, {m_imageList},
                         [](const TPropertyContext &) { return QVariant(); },
                         [this](const TItemInfo &item, const TPropertyContext &) {
                             m_imageList->clear();
                             for (const QString &file : static_cast<const TImageListItemInfo &>(item).imageList()) {
                                 auto *row = new QTreeWidgetItem(QStringList{file});
                                 // The full path also goes into the tooltip, because the middle of
                                 // long paths is elided.
                                 row->setToolTip(0, file);
                                 m_imageList->addTopLevelItem(row);
                             }
                         }});

    TPropertyForm *link = form(it_Link);
    QComboBox *linkPages = link->linkPages("linkedPage", "cbbLinkToPages2", QString());
    // Not per-item, and without the memo's own release handling; the watcher below applies the
    // Link page and drops Enter so the address stays on one line.
    QPlainTextEdit *linkUrl = link->memo("url", "mmoLinkTo", QString(), false, false);
    linkUrl->setAccessibleName(QStringLiteral("Web address"));
    linkPages->setAccessibleName(QStringLiteral("Page to link to"));
    linkUrl->setFixedHeight(60);
    new TReleaseWatcher(linkUrl, TReleaseWatcher::KeyRelease | TReleaseWatcher::MouseRelease,
                        [this](bool) { emit applyRequested(it_Link); }, true);
    // With a link to a page the memo keeps what it showed.
    link->lastField().fill = [linkUrl](const TItemInfo &item, const TPropertyContext &) {
        const auto &target = static_cast<const TLinkItemInfo &>(item);
        if (target.linkType() == lt_Web && linkUrl->toPlainText() != target.url())
            linkUrl->setPlainText(target.url());
    };
    // Called after both controls exist, because the radio buttons enable one and disable the
    // other.
    link->linkType("rbLinkToPage", "rbLinkToWeb", tr8("Link to page:"), tr8("Link to web:"), linkPages, linkUrl);

    TPropertyForm *button = form(it_Button);
    QLineEdit *caption = button->edit("caption", "edtBtnCaption", tr8("Caption:"));
    // Applies on every user keystroke in the caption; programmatic changes do not fire textEdited.
    connect(caption, &QLineEdit::textEdited, this, [this] { emit applyRequested(it_Button); });
    button->fontName("fontType", "cbbBtnFontName", tr8("Font name:"));
    // onRelease is true for this square only, unlike the other colour squares.
    button->color("fontColor", "shpBtnFontColor", tr8("Font color:"), kBlack, true);
    button->fontSize("fontSize", "cbbBtnFontSize", tr8("Font size:"), 12, false);
    button->alignment("alignment", "cbbBtnAlignment", tr8("Alignment:"));
    m_fileMemos[pkButtonDefault] = button->fileMemo("defaultImage", "mmoDefaultButtonImage", "btnSelDefaultButtonImage",
                                                    tr8("Default button image:"), pkButtonDefault);
    m_fileMemos[pkButtonClicked] = button->fileMemo("clickedImage", "mmoClickedButtonImage", "btnSelClickedButtonImage",
                                                    tr8("Clicked button image:"), pkButtonClicked);
    QComboBox *buttonPages = button->linkPages("linkedPage", "cbbLinkToPages3", QString());
    // Unlike the Link page, this memo keeps the default apply on release from memo().
    QPlainTextEdit *buttonUrl = button->memo("url", "mmoBtnLinkToWeb", QString());
    buttonUrl->setAccessibleName(QStringLiteral("Web address"));
    buttonPages->setAccessibleName(QStringLiteral("Page to link to"));
    buttonUrl->setFixedHeight(60);
    // Same guarded refill as the Link page's url memo.
    button->lastField().fill = [buttonUrl](const TItemInfo &item, const TPropertyContext &) {
        const auto &target = static_cast<const TButtonItemInfo &>(item);
        if (target.linkType() == lt_Web && buttonUrl->toPlainText() != target.url())
            buttonUrl->setPlainText(target.url());
    };
    button->linkType("rbBtnLinkToPage", "rbBtnLinkToWeb", tr8("Link to page"), tr8("Link to web"), buttonPages,
                     buttonUrl);

    TPropertyForm *toolbar = form(it_Toolbar);
    m_fileMemos[pkToolbarBackground] =
        toolbar->fileMemo("backgroundImage", "mmoToolbarBkImage", "btnSelToolbarBkImage", tr8("Background image:"),
                          pkToolbarBackground);
    auto *direction = new QGroupBox(tr8("Background direction"), toolbar);
    direction->setObjectName(QStringLiteral("rgToolbarBkDirection"));
    auto *directionLayout = new QVBoxLayout(direction);
    auto *group = new QButtonGroup(direction);
    const char *const directions[] = {"Horizontal", "Vertical"};
    // Each radio button's id is its index in directions, and fill uses the item's direction as
    // that id, so the array order must follow TToolbarDirection.
    for (int index = 0; index < 2; ++index) {
        auto *choice = new QRadioButton(tr8(directions[index]), direction);
        choice->setObjectName(QStringLiteral("rbToolbar") + QLatin1String(directions[index]));
        group->addButton(choice, index);
        directionLayout->addWidget(choice);
    }
    group->button(td_Horizontal)->setChecked(true);
    toolbar->addRow(QString(), direction);
    connect(group, &QButtonGroup::idClicked, this, [this] { emit applyRequested(it_Toolbar); });
    toolbar->registerField({QByteArrayLiteral("direction"), false, {direction},
                            [group](const TPropertyContext &) {
                                // checkedId() is -1 when nothing is checked; qMax turns that into
                                // 0, the first button's direction.
                                return QVariant::fromValue(TToolbarDirection(qMax(0, group->checkedId())));
                            },
                            [group](const TItemInfo &item, const TPropertyContext &) {
                                const int index = static_cast<const TToolbarItemInfo &>(item).direction();
                                // A direction with no matching button leaves the radios as they
                                // were.
                                if (QAbstractButton *choice = group->button(index))
                                    choice->setChecked(true);
                            }});

    for (TPropertyForm *page : std::as_const(m_forms)) {
        // Controls gather at the top of the page.
        page->grid()->setRowStretch(page->grid()->rowCount(), 1);
    }
}

int TPropertyPanel::currentPage() const
{
    // The notebook index: the None page, or an item kind + 1.
    return m_notebook->currentIndex();
}

QString TPropertyPanel::currentPageCaption() const
{
    return m_notebook->currentWidget()->windowTitle();
}

void TPropertyPanel::showPage(int page)
{
    m_notebook->setCurrentIndex(page);
}

// Any out-of-range kind returns null, and every caller here checks for that.
TPropertyForm *TPropertyPanel::form(int itemKind) const
{
    return itemKind >= 0 && itemKind < m_forms.size() ? m_forms.at(itemKind) : nullptr;
}

void TPropertyPanel::fill(const TItemInfo &item, const TPropertyContext &context)
{
    // An item of a kind without a form leaves the current page unchanged.
    TPropertyForm *page = form(item.itemType());
    if (!page)
        return;
    // +1 skips past the None page at index 0.
    showPage(item.itemType() + 1);
    page->fill(item, context);
    // Refilling rebuilds the rows and clears their selection, so Remove is recomputed from the
    // last remembered single-item state.
    if (item.itemType() == it_ImageList)
        setPerItemEnabled(it_ImageList, m_enabledForOne);
}

void TPropertyPanel::setPerItemEnabled(int itemKind, bool enabled)
{
    TPropertyForm *page = form(itemKind);
    if (!page)
        return;
    // A single flag shared by every kind; the last call wins, and fill reuses it for the image
    // list.
    m_enabledForOne = enabled;
    page->setPerItemEnabled(enabled);
    if (itemKind == it_ImageList)
        m_remove->setEnabled(enabled && !m_imageList->selectedItems().isEmpty());
}

void TPropertyPanel::updateLinkControls()
{
    // Both link pages are refreshed, whichever one is showing.
    form(it_Link)->updateLinkControls();
    form(it_Button)->updateLinkControls();
}

QPushButton *TPropertyPanel::pickerButton(Picker picker) const
{
    // Indexed by Picker, so this order must match the pk constants; findChild searches the whole
    // panel by object name.
    static const char *const names[] = {"btnSelImageFile", "btnSelDefaultButtonImage", "btnSelClickedButtonImage",
                                        "btnSelImageListBk", "btnSelToolbarBkImage"};
    return findChild<QPushButton *>(QLatin1String(names[picker]));
}
