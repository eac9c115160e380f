/*
 * Builds and runs a modal one-line text prompt. InputString passes the caption, starting value,
 * "exists" flag and text kind through the setters before exec. showEvent then calls FormShow,
 * which turns those values into the title, tab text and hints, attaches the key filter for the
 * text kind once, and loads the field. Each edit is copied into Fvalue, and that value is what
 * InputString returns after OK. The setters must run before the dialog is shown, because FormShow
 * reads them only at that point.
 */
#include "input_string.h"

#include "key_filters.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Picks the key filter for a text kind. stString, and any value outside the enum, gives nullptr,
// so plain text gets no TKeyFilter at all.
TKeyPressFilter filterFor(TStringType type)
{
    switch (type) {
    case stFile:
        return FileNameKeyPress;
    case stDirectory:
        return DirectoryKeyPress;
    case stInteger:
        return IntegerKeyPress;
    case stFloat:
        return FloatKeyPress;
    case stString:
        break;
    }
    return nullptr;
}

} // namespace

TfrmInputString::TfrmInputString(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInputString"));
    setWindowTitle(QStringLiteral("Input string"));
    // Fixed border with only the system menu.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pcInput"));
    auto *tab = new QWidget(m_tabs);
    tab->setObjectName(QStringLiteral("tsInput"));
    auto *icon = new QLabel(tab);
    icon->setObjectName(QStringLiteral("imgIcon"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    lblHint2 = new QLabel(tab);
    lblHint2->setObjectName(QStringLiteral("lblHint2"));
    lblHint = new QLabel(QStringLiteral("Your string:"), tab);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    edtString = new QLineEdit(tab);
    edtString->setObjectName(QStringLiteral("edtString"));
    lblHint->setBuddy(edtString);
    edtString->setMinimumWidth(260);

    // The field starts right after its label, however long the caption word is.
    auto *field = new QHBoxLayout;
    field->addWidget(lblHint);
    field->addWidget(edtString, 1);
    auto *text = new QVBoxLayout;
    text->addWidget(lblHint2);
    text->addLayout(field);
    auto *tabLayout = new QHBoxLayout(tab);
    tabLayout->addWidget(icon, 0, Qt::AlignTop);
    tabLayout->addLayout(text, 1);
    // The tab starts with no caption; FormShow sets it to the window title each time the dialog is
    // shown.
    m_tabs->addTab(tab, QString());

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, which matches the fixed-border
    // window flags set above.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtString, &QLineEdit::textChanged, this, &TfrmInputString::edtStringChange);
}

void TfrmInputString::showEvent(QShowEvent *event)
{
    // FormShow runs on every show, not only the first, so a dialog shown again reloads the field
    // from the current Fvalue.
    FormShow();
    QDialog::showEvent(event);
}

void TfrmInputString::FormShow()
{
    // Example: the caption "File name" gives the title "Input file name", the label "File name:"
    // and the hint "Please input the file name".
    const QString lower = Fshowcaption.toLower();
    setWindowTitle(QStringLiteral("Input %1").arg(lower));
    m_tabs->setTabText(0, windowTitle());
    lblHint->setText(QStringLiteral("%1:").arg(Fshowcaption));
    lblHint2->setText(FExists ? QStringLiteral("%1 exists,please input another %2").arg(Fshowcaption, lower)
                              : QStringLiteral("Please input the %1").arg(lower));
    // The flag keeps a repeated show from adding a second filter. It also means the text kind is
    // read only at the first show.
    if (!m_filterAttached) {
        m_filterAttached = true;
        if (TKeyPressFilter filter = filterFor(FStringType))
            TKeyFilter::attach(edtString, filter);
    }
    // setText fires edtStringChange while FinitValue still holds the earlier value. That call sets
    // Fvalue and the OK state, and the lines after it overwrite both.
    const QString initial = Fvalue;
    edtString->setText(initial);
    FinitValue = initial;
    Fvalue = initial;
    // OK starts enabled, so the unchanged starting text can be confirmed at once.
    btnOK->setEnabled(true);
    edtString->setFocus();
}

void TfrmInputString::edtStringChange(const QString &text)
{
    Fvalue = text;
    // Example: with the starting text "abc", typing "abcd" enables OK and deleting back to "abc"
    // disables it again.
    btnOK->setEnabled(text != FinitValue);
}

QString InputString(const QString &caption, const QString &value, TStringType stringType, bool exists,
                    QWidget *parent)
{
    // Without a parent, the dialog is parented to the active window, so it opens over it as a
    // modal child.
    TfrmInputString dialog(parent ? parent : QApplication::activeWindow());
    dialog.Setshowcaption(caption);
    dialog.Setvalue(value);
    dialog.SetExists(exists);
    dialog.SetStringType(stringType);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.value();
}
