/*
 * Builds one property page for an item kind and ties each control to a property id. Every builder
 * creates a control and places it through addRow. It makes only user actions emit changed, then
 * registers a field: a getter that reads the control into a QVariant and a filler that writes the
 * item's value back. fill runs every filler, and apply reads the getters. Fillers therefore use
 * setters that emit nothing the form listens to, or block signals. Per-item controls are collected
 * for setPerItemEnabled. TColorSquare and TReleaseWatcher are small helpers for colour picking and
 * for emitting changed on release.
 */
#include "property_form.h"

#include "dialogs/extend_dialogs.h"
#include "document/image_info.h"
#include "document/item_info.h"
#include "document/page_list_model.h"
#include "edit/item_properties.h"
#include "render/item_picture.h"

#include <QComboBox>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// These sizes fill the editable font-size combo; any other whole number can still be typed.
const int kFontSizes[] = {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// An invalid QVariant comes back when the kind has no such property. Fillers then read it as 0,
// false or an empty string.
QVariant itemValue(const TItemInfo &item, const QByteArray &id)
{
    const TItemProperty *property = itemProperty(item.itemType(), id);
    return property ? property->get(item) : QVariant();
}

void setMemoText(QPlainTextEdit *memo, const QString &text)
{
    // Equal text keeps the caret where the user left it.
    if (memo->toPlainText() != text)
        memo->setPlainText(text);
}

// The link combo: an empty entry, then the name of every page other than the one being
// edited; a name stands for the first page bearing it.
void fillLinkPageCombo(QComboBox *combo, qint32 linkedPage, const TPropertyContext &context)
{
    // Entry 0 is the empty "no link" choice. It stays selected when linkedPage is -1 or resolves
    // to no listed page.
    combo->clear();
    combo->addItem(QString());
    int selected = 0;
    if (context.pages && context.page) {
        for (const auto &page : context.pages->pages()) {
            // Pages resolving to the page being edited are left out, including any page that
            // shares its name.
            const TImageInfo *resolved = context.pages->pageByName(page->pageName());
            if (!resolved || resolved->pageIndex() == context.page->pageIndex())
                continue;
            combo->addItem(page->pageName());
            if (resolved->pageIndex() == linkedPage)
                selected = combo->count() - 1;
        }
    }
    combo->setCurrentIndex(selected);
}

} // namespace

// ---- colour square ----------------------------------------------------------------------------

TColorSquare::TColorSquare(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    // The fixed size keeps the square from stretching in the grid column.
    setFixedSize(40, 20);
    setCursor(Qt::PointingHandCursor);
}

void TColorSquare::setColor(qint32 color)
{
    m_color = color;
    update();
}

void TColorSquare::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // m_color is kept as a Windows-style colour value and converted only for painting.
    painter.fillRect(contentsRect(), colorFromWindowsColor(m_color));
    QFrame::paintEvent(event);
}

void TColorSquare::mousePressEvent(QMouseEvent *event)
{
    // Press and release are separate signals so that color() can choose which one opens the
    // picker.
    if (event->button() == Qt::LeftButton)
        emit pressed();
}

void TColorSquare::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit released();
}

// ---- release watcher --------------------------------------------------------------------------

TReleaseWatcher::TReleaseWatcher(QWidget *widget, int events, std::function<void(bool)> action, bool dropEnter)
    : QObject(widget), m_events(events), m_action(std::move(action)), m_dropEnter(dropEnter)
{
    // Scroll areas such as QPlainTextEdit get mouse events on their viewport, so the filter is
    // installed there as well.
    widget->installEventFilter(this);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        area->viewport()->installEventFilter(this);
}

bool TReleaseWatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Swallowing Return and Enter keeps the text on one line. Returning true stops the key
        // from reaching the widget.
        if (m_dropEnter && (key == Qt::Key_Return || key == Qt::Key_Enter))
            return true;
        break;
    }
    case QEvent::KeyRelease:
        // Auto-repeat releases are ignored, so a held key fires only on its real release. The
        // action receives true for a key and false for the mouse.
        if ((m_events & KeyRelease) && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            m_action(true);
        break;
    case QEvent::MouseButtonRelease:
        if (m_events & MouseRelease)
            m_action(false);
        break;
    default:
        break;
    }
    // Every event is still passed on, so the watched widget handles it as usual.
    return QObject::eventFilter(watched, event);
}

// ---- form -------------------------------------------------------------------------------------

TPropertyForm::TPropertyForm(int itemKind, const QString &caption, QWidget *parent)
    : QWidget(parent), m_kind(itemKind)
{
    // The object name is "tbs" followed by the caption.
    setObjectName(QStringLiteral("tbs") + caption);
    setWindowTitle(caption);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(6, 6, 6, 6);
    m_grid->setVerticalSpacing(6);
    // Column 1 stretches, so controls in it take the spare width.
    m_grid->setColumnStretch(1, 1);
}

void TPropertyForm::addRow(const QString &label, QWidget *control, bool perItem, QWidget *extra)
{
    const int row = m_grid->rowCount();
    m_lastLabel = nullptr;
    if (!label.isEmpty()) {
        m_lastLabel = new QLabel(label, this);
        // Screen readers name the field by its label.
        m_lastLabel->setBuddy(control);
        // The accessible name is the label without '&' and ':', so "&Pages:" becomes "Pages". An
        // existing name is kept.
        if (control->accessibleName().isEmpty())
            control->setAccessibleName(QString(label).remove(u'&').remove(u':').trimmed());
        // Long controls (memos) take the row below their label.
        if (qobject_cast<QPlainTextEdit *>(control) || extra) {
            m_grid->addWidget(m_lastLabel, row, 0, 1, 2);
            m_grid->addWidget(extra ? extra : control, row + 1, 0, 1, 2);
        } else {
            m_grid->addWidget(m_lastLabel, row, 0);
            m_grid->addWidget(control, row, 1, Qt::AlignLeft);
        }
        if (perItem)
            addPerItem(m_lastLabel);
    } else {
        // Without a label, the control or its row widget spans both columns.
        m_grid->addWidget(extra ? extra : control, row, 0, 1, 2);
    }
    // Per-item controls are collected even without a label. fileMemo adds its button separately.
    if (perItem)
        addPerItem(control);
}

void TPropertyForm::addPerItem(QWidget *widget)
{
    // The contains check keeps each widget in the list once.
    if (!m_perItem.contains(widget))
        m_perItem.append(widget);
}

void TPropertyForm::setPerItemEnabled(bool enabled)
{
    for (QWidget *widget : std::as_const(m_perItem))
        widget->setEnabled(enabled);
}

void TPropertyForm::fill(const TItemInfo &item, const TPropertyContext &context)
{
    for (const TPropertyField &field : std::as_const(m_fields)) {
        if (field.fill)
            field.fill(item, context);
    }
    // After filling, the link controls are enabled to match the restored radio choice.
    updateLinkControls();
}

QSpinBox *TPropertyForm::spin(const char *id, const char *editName, const char *upDownName, const QString &label,
                              int minimum, int defaultValue)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(QLatin1String(upDownName));
    // The spin box's own field is the edit field; it is reached as a child.
    QLineEdit *field = box->findChild<QLineEdit *>();
    field->setObjectName(QLatin1String(editName));
    // The range runs from minimum to 100 for every spin box built here.
    box->setRange(minimum, 100);
    box->setValue(defaultValue);
    box->setMinimumWidth(70);
    // With keyboard tracking on, each typed digit changes the value and emits changed, not only on
    // Enter or focus loss.
    box->setKeyboardTracking(true);
    TKeyFilter::attach(field, PositiveIntKeyPress);
    addRow(label, box);
    // Only what the user does applies; filling sets the value without a signal.
    connect(box, &QSpinBox::valueChanged, this, [this, box] {
        if (!box->signalsBlocked())
            emit changed();
    });
    const QByteArray key(id);
    registerField({key, false, {box}, [box](const TPropertyContext &) { return QVariant(qint32(box->value())); },
                   [box, key](const TItemInfo &item, const TPropertyContext &) {
                       // The blocker keeps the value change during filling from reaching the check
                       // above.
                       const QSignalBlocker block(box);
                       box->setValue(itemValue(item, key).toInt());
                   }});
    return box;
}

TColorSquare *TPropertyForm::color(const char *id, const char *name, const QString &label, qint32 defaultColor,
                                   bool onRelease)
{
    auto *square = new TColorSquare(this);
    square->setObjectName(QLatin1String(name));
    square->setColor(defaultColor);
    addRow(label, square);
    auto pick = [this, square] {
        // An optional active predicate can veto the pick; without one, every press or release
        // opens the picker.
        if (square->active && !square->active())
            return;
        square->setColor(SelectColor(square->color(), window()));
        emit changed();
    };
    // onRelease chooses whether the picker opens on mouse release or on press.
    connect(square, onRelease ? &TColorSquare::released : &TColorSquare::pressed, this, pick);
    const QByteArray key(id);
    registerField({key, false, {square}, [square](const TPropertyContext &) { return QVariant(square->color()); },
                   [square, key](const TItemInfo &item, const TPropertyContext &) {
                       // setColor only stores and repaints, so filling emits nothing.
                       square->setColor(itemValue(item, key).toInt());
                   }});
    return square;
}

QAbstractButton *TPropertyForm::check(const char *id, const char *name, const QString &label)
{
    auto *box = new QCheckBox(label, this);
    box->setObjectName(QLatin1String(name));
    addRow(QString(), box);
    // clicked comes from the mouse and from the space key, never from filling.
    connect(box, &QCheckBox::clicked, this, &TPropertyForm::changed);
    const QByteArray key(id);
    registerField({key, false, {box}, [box](const TPropertyContext &) { return QVariant(box->isChecked()); },
                   [box, key](const TItemInfo &item, const TPropertyContext &) {
                       box->setChecked(itemValue(item, key).toBool());
                   }});
    return box;
}

QComboBox *TPropertyForm::choice(const char *id, const char *name, const QString &label, const QStringList &items)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    combo->setCurrentIndex(0);
    addRow(label, combo);
    // activated fires only on user choice, so setCurrentIndex in the filler stays silent.
    connect(combo, &QComboBox::activated, this, &TPropertyForm::changed);
    const QByteArray key(id);
    registerField({key, false, {combo},
                   [combo](const TPropertyContext &) { return QVariant(qint32(combo->currentIndex())); },
                   [combo, key](const TItemInfo &item, const TPropertyContext &) {
                       // The combo index is the stored value, so the item order must match the
                       // property's numbering.
                       combo->setCurrentIndex(itemValue(item, key).toInt());
                   }});
    return combo;
}

QComboBox *TPropertyForm::fontName(const char *id, const char *name, const QString &label)
{
    // Font names are stored as indexes 0 to 2 in this order.
    return choice(id, name, label, {QStringLiteral("SERIF"), QStringLiteral("SANS_SERIF"), QStringLiteral("MONOSPACE")});
}

QComboBox *TPropertyForm::alignment(const char *id, const char *name, const QString &label)
{
    // In the order of TTextAlignment.
    QComboBox *combo = choice(id, name, label,
                              {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right"),
                               QStringLiteral("Start of the writing")});
    // The tooltip explains only the fourth entry, whose meaning depends on the writing direction.
    combo->setItemData(ta_Start, QStringLiteral("Left for left-to-right writing, right for Arabic, Hebrew and other "
                                                "right-to-left writing"),
                       Qt::ToolTipRole);
    return combo;
}

QComboBox *TPropertyForm::fontSize(const char *id, const char *name, const QString &label, int defaultSize,
                                   bool filtered)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    // NoInsert keeps typed sizes out of the drop-down list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (int size : kFontSizes)
        combo->addItem(QString::number(size));
    combo->setCurrentText(QString::number(defaultSize));
    combo->setMinimumWidth(70);
    if (filtered)
        TKeyFilter::attach(combo, PositiveIntKeyPress);
    addRow(label, combo);
    connect(combo, &QComboBox::activated, this, &TPropertyForm::changed);
    // textEdited fires only for typing, not for setCurrentText in the filler.
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, &TPropertyForm::changed);
    const QByteArray key(id);
    registerField({key, false, {combo},
                   [combo](const TPropertyContext &) {
                       bool whole = false;
                       // "14" or " 14 " give 14; an empty text or "1.5" give an invalid QVariant,
                       // which apply skips.
                       const int size = combo->currentText().trimmed().toInt(&whole, 10);
                       return whole ? QVariant(qint32(size)) : QVariant();
                   },
                   [combo, key](const TItemInfo &item, const TPropertyContext &) {
                       const QString text = QString::number(itemValue(item, key).toInt());
                       // Setting only differing text avoids resetting the caret while the user
                       // edits.
                       if (combo->currentText() != text)
                           combo->setCurrentText(text);
                   }});
    return combo;
}

QLineEdit *TPropertyForm::edit(const char *id, const char *name, const QString &label, bool perItem)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(QLatin1String(name));
    addRow(label, field, perItem);
    const QByteArray key(id);
    registerField({key, perItem, {field}, [field](const TPropertyContext &) { return QVariant(field->text()); },
                   [field, key](const TItemInfo &item, const TPropertyContext &) {
                       const QString text = itemValue(item, key).toString();
                       // Equal text is left alone, so the caret and any selection survive a
                       // refill.
                       if (field->text() != text)
                           field->setText(text);
                   }});
    return field;
}

QPlainTextEdit *TPropertyForm::memo(const char *id, const char *name, const QString &label, bool perItem,
                                    bool applyOnRelease)
{
    auto *field = new QPlainTextEdit(this);
    field->setObjectName(QLatin1String(name));
    field->setTabChangesFocus(true);
    addRow(label, field, perItem);
    if (applyOnRelease) {
        // Every key or mouse release emits changed; apply then keeps only the properties that
        // really differ.
        new TReleaseWatcher(field, TReleaseWatcher::KeyRelease | TReleaseWatcher::MouseRelease,
                            [this](bool) { emit changed(); });
    }
    const QByteArray key(id);
    registerField({key, perItem, {field}, [field](const TPropertyContext &) { return QVariant(field->toPlainText()); },
                   [field, key](const TItemInfo &item, const TPropertyContext &) {
                       setMemoText(field, itemValue(item, key).toString());
                   }});
    return field;
}

QPlainTextEdit *TPropertyForm::fileMemo(const char *id, const char *name, const char *buttonName, const QString &label,
                                        int picker, TKeyPressFilter filter, bool perItem)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *field = new QPlainTextEdit(row);
    field->setObjectName(QLatin1String(name));
    field->setTabChangesFocus(true);
    // The fixed height fits about two lines of path text beside the "..." button.
    field->setFixedHeight(48);
    auto *button = new QPushButton(QStringLiteral("..."), row);
    button->setObjectName(QLatin1String(buttonName));
    button->setFixedWidth(28);
    layout->addWidget(field, 1);
    layout->addWidget(button, 0, Qt::AlignTop);
    // Passing the row as extra puts the label above and the memo with its button below. The memo
    // itself stays the label's buddy.
    addRow(label, field, perItem, row);
    if (perItem)
        addPerItem(button);
    if (filter) {
        // The key filter judges each typed character, the watcher keeps the path on one line.
        field->installEventFilter(new TKeyFilter(filter, field));
    }
    new TReleaseWatcher(field, TReleaseWatcher::KeyRelease | TReleaseWatcher::MouseRelease,
                        [this](bool) { emit changed(); }, filter != nullptr);
    // The button only emits pickFile with its picker id; choosing the file happens outside the
    // form.
    connect(button, &QPushButton::clicked, this, [this, picker] { emit pickFile(picker); });
    const QByteArray key(id);
    registerField({key, perItem, {field}, [field](const TPropertyContext &) { return QVariant(field->toPlainText()); },
                   [field, key](const TItemInfo &item, const TPropertyContext &) {
                       setMemoText(field, itemValue(item, key).toString());
                   }});
    return field;
}

QComboBox *TPropertyForm::linkPages(const char *id, const char *name, const QString &label, bool perItem)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(QLatin1String(name));
    combo->setMinimumWidth(120);
    addRow(label, combo, perItem);
    connect(combo, &QComboBox::activated, this, &TPropertyForm::changed);
    const QByteArray key(id);
    registerField({key, perItem, {combo},
                   [combo](const TPropertyContext &context) {
                       const TImageInfo *target = nullptr;
                       // Index 0 is the empty entry and yields -1 for no link. A name resolves to
                       // the first page that bears it.
                       if (combo->currentIndex() > 0 && context.pages)
                           target = context.pages->pageByName(combo->currentText());
                       return QVariant(qint32(target ? target->pageIndex() : -1));
                   },
                   [combo, key](const TItemInfo &item, const TPropertyContext &context) {
                       fillLinkPageCombo(combo, itemValue(item, key).toInt(), context);
                   }});
    return combo;
}

void TPropertyForm::linkType(const char *pageName, const char *webName, const QString &pageLabel,
                             const QString &webLabel, QComboBox *pages, QWidget *url)
{
    auto *toPage = new QRadioButton(pageLabel, this);
    toPage->setObjectName(QLatin1String(pageName));
    auto *toWeb = new QRadioButton(webLabel, this);
    toWeb->setObjectName(QLatin1String(webName));
    // A new form starts with the web link chosen until a filler sets the item's type.
    toWeb->setChecked(true);
    m_linkPage = toPage;
    m_linkPages = pages;
    m_linkUrl = url;
    for (QRadioButton *button : {toPage, toWeb}) {
        connect(button, &QRadioButton::clicked, this, [this] {
            updateLinkControls();
            emit changed();
        });
    }
    // Each radio button heads the control it enables.
    m_grid->removeWidget(pages);
    m_grid->removeWidget(url);
    const int row = m_grid->rowCount();
    m_grid->addWidget(toPage, row, 0);
    m_grid->addWidget(pages, row, 1);
    m_grid->addWidget(toWeb, row + 1, 0, 1, 2);
    m_grid->addWidget(url, row + 2, 0, 1, 2);
    // One field covers both radio buttons and stores the link type as a single value.
    registerField({QByteArrayLiteral("linkType"), false, {toPage, toWeb},
                   [toWeb](const TPropertyContext &) {
                       return QVariant::fromValue(toWeb->isChecked() ? lt_Web : lt_Page);
                   },
                   [toPage, toWeb](const TItemInfo &item, const TPropertyContext &) {
                       // Any stored type other than lt_Web checks the page button.
                       const bool web = itemValue(item, "linkType").value<TLinkType>() == lt_Web;
                       (web ? toWeb : toPage)->setChecked(true);
                   }});
}

void TPropertyForm::updateLinkControls()
{
    // Forms on which linkType never ran have no link controls, and this returns at once.
    if (!m_linkPage)
        return;
    const bool toPage = m_linkPage->isChecked();
    m_linkPages->setEnabled(toPage);
    m_linkUrl->setEnabled(!toPage);
}
