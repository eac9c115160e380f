/*
 * Lets the user set the Android SDK root folder. Each time the program shows the dialog, FormShow
 * translates it, loads the stored path and checks it. Every change to the path runs
 * isAndroidSdkRoot again and swaps the picture beside the field between a drawn tick, when the
 * path is accepted, and a cross. The ... button fills the field from a folder chooser. OK stores
 * the field through sdkRootWithSeparator in the user settings whatever the picture shows, and
 * Cancel closes without saving.
 */
#include "frm_set_android_sdk.h"

#include "app/user_config.h"
#include "extend_dialogs.h"
#include "form_translator.h"
#include "named_widgets.h"
#include "tools/android_sdk.h"
#include "ui_hooks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Side in pixels of the status picture and of the label that shows it.
constexpr int kPictureSide = 20;

} // namespace

// The SetFixedSize constraint keeps the dialog at its layout's size hint, matching the
// fixed-border window flags. The picture starts as the cross until FormShow checks the stored
// path.
TfrmSetAndroidSDK::TfrmSetAndroidSDK(TUser *user, QWidget *parent) : QDialog(parent), m_user(user)
{
    setObjectName(QStringLiteral("frmSetAndroidSDK"));
    setProperty("languageUnit", QStringLiteral("uFrmSetAndroidSDK"));
    setWindowTitle(QStringLiteral("Android SDK root path"));
    // A fixed border with only the system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    pcSdk = new QTabWidget(this);
    pcSdk->setObjectName(QStringLiteral("pcSdk"));
    auto *tab = new QWidget(pcSdk);
    tab->setObjectName(QStringLiteral("tsSdkPath"));

    auto *imgTips = new QLabel(tab);
    imgTips->setObjectName(QStringLiteral("imgTips"));
    imgTips->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    imgTips->setAlignment(Qt::AlignTop);
    auto *lblTips = namedLabel(
        "lblTips", QStringLiteral("With an installed Android SDK, Quillmere can zip-align the package."), tab);
    auto *lblCanDownload = namedLabel("lblCanDownload", QStringLiteral("You can download the Android SDK from:"), tab);
    auto *lblDownloadSDK = namedLabel("lblDownloadSDK", downloadAddress(), tab);
    // Blue and underlined with a hand cursor; the click goes through the shell hook.
    lblDownloadSDK->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    lblDownloadSDK->setCursor(Qt::PointingHandCursor);
    lblDownloadSDK->installEventFilter(this);

    edtAsPath = new QLineEdit(tab);
    edtAsPath->setObjectName(QStringLiteral("edtAsPath"));
    edtAsPath->setAccessibleName(QStringLiteral("Android SDK location"));
    edtAsPath->setFixedWidth(400);
    auto *btnBroswer = namedButton("btnBroswer", QStringLiteral("..."), tab);
    btnBroswer->setFixedWidth(30);
    imgPathOK = new QLabel(tab);
    imgPathOK->setObjectName(QStringLiteral("imgPathOK"));
    imgPathOK->setFixedSize(kPictureSide, kPictureSide);

    auto *tips = new QVBoxLayout;
    tips->addWidget(lblTips);
    tips->addWidget(lblCanDownload);
    tips->addWidget(lblDownloadSDK);
    auto *tipsRow = new QHBoxLayout;
    tipsRow->addWidget(imgTips);
    tipsRow->addLayout(tips, 1);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(namedLabel("lblAsPath", QStringLiteral("Path:"), tab));
    pathRow->addWidget(edtAsPath);
    pathRow->addWidget(btnBroswer);
    pathRow->addWidget(imgPathOK);
    pathRow->addStretch(1);
    auto *tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(16, 16, 16, 16);
    tabLayout->setSpacing(16);
    tabLayout->addLayout(tipsRow);
    tabLayout->addLayout(pathRow);
    tabLayout->addStretch(1);
    pcSdk->addTab(tab, QStringLiteral("Set android sdk root path"));

    auto *btnOK = namedButton("btnOK", QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    auto *btnCancel = namedButton("btnCancel", QStringLiteral("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcSdk, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(edtAsPath, &QLineEdit::textChanged, this, &TfrmSetAndroidSDK::edtAsPathChange);
    connect(btnBroswer, &QPushButton::clicked, this, &TfrmSetAndroidSDK::btnBroswerClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmSetAndroidSDK::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    showPathPicture(1);
}

// The same string is the link's text and the address eventFilter opens, so the two always agree.
QString TfrmSetAndroidSDK::downloadAddress()
{
    return QStringLiteral("https://developer.android.com/studio");
}

QPixmap TfrmSetAndroidSDK::okNotPicture(int index)
{
    // Drawn here, so both pictures look the same under every style and theme.
    QPixmap picture(kPictureSide, kPictureSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(index == 0 ? QColor(0x2e, 0x9e, 0x44) : QColor(0xd0, 0x33, 0x2e));
    painter.drawEllipse(QRectF(1, 1, kPictureSide - 2, kPictureSide - 2));
    painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (index == 0) {
        QPainterPath tick;
        tick.moveTo(5.5, 10.5);
        tick.lineTo(8.8, 13.8);
        tick.lineTo(14.5, 6.5);
        painter.drawPath(tick);
    } else {
        painter.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
        painter.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
    }
    return picture;
}

void TfrmSetAndroidSDK::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example on restore after
    // minimizing. FormShow therefore runs only when the program itself shows the dialog, and a
    // restore does not overwrite a path the user has typed.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

bool TfrmSetAndroidSDK::eventFilter(QObject *watched, QEvent *event)
{
    // Opens the address on a mouse release over the label, then passes the event on, so the label
    // still receives it.
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("lblDownloadSDK"))
        openDocument(downloadAddress());
    return QDialog::eventFilter(watched, event);
}

void TfrmSetAndroidSDK::FormShow()
{
    TranslateForm(this, QString());
    edtAsPath->setText(m_user->androidSdk());
    // Also when the text did not change, so the picture always matches the field.
    edtAsPathChange(edtAsPath->text());
    // Typing goes to the path; Return still presses the default OK.
    edtAsPath->setFocus();
}

void TfrmSetAndroidSDK::edtAsPathChange(const QString &text)
{
    // Index 0 is the tick, shown for a folder that isAndroidSdkRoot accepts; index 1 is the cross.
    showPathPicture(isAndroidSdkRoot(text) ? 0 : 1);
}

void TfrmSetAndroidSDK::showPathPicture(int index)
{
    // Remembers which picture is showing.
    m_pictureIndex = index;
    imgPathOK->setPixmap(okNotPicture(index));
}

void TfrmSetAndroidSDK::btnBroswerClick()
{
    QString folder;
    // Only a confirmed choice changes the field. The new text fires textChanged, which updates the
    // picture.
    if (SelectFolder(QStringLiteral("select android sdk path"), QString(), folder, this))
        edtAsPath->setText(sdkRootWithSeparator(folder));
}

void TfrmSetAndroidSDK::btnOKClick()
{
    // The separator is added here too, so a typed path is stored in the same form as a browsed
    // one.
    m_user->SetandroidSdk(sdkRootWithSeparator(edtAsPath->text()));
    accept();
}
