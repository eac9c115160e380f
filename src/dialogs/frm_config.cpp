/*
 * Edits the application name, icon path and background music path held in a TUser. The constructor
 * builds a heading, one grid tab and OK/Cancel buttons, then wires them to the handlers. FormShow
 * copies the TUser values into the fields on each non-spontaneous show. Any change to the icon
 * path redraws the preview through edtAppIconChange. Only btnOKClick writes to m_user, so Cancel,
 * Escape or closing leave the settings as they were. An empty stored icon is shown as the default
 * icon file, and exactly that path is stored back as empty.
 */
#include "frm_config.h"

#include "app/paths.h"
#include "app/user_config.h"
#include "extend_dialogs.h"
#include "form_translator.h"
#include "named_widgets.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Side length in pixels of the icon preview label, and the box the loaded image is scaled into in
// edtAppIconChange; it matches the "(48x48)" caption.
constexpr int kPreviewSide = 48;

} // namespace

TfrmConfig::TfrmConfig(TUser *user, QWidget *parent) : QDialog(parent), m_user(user)
{
    setObjectName(QStringLiteral("frmConfig"));
    setProperty("languageUnit", QStringLiteral("uFrmConfig"));
    setWindowTitle(QStringLiteral("Config"));
    resize(728, 572);

    auto *heading = new QWidget(this);
    heading->setObjectName(QStringLiteral("pnlHeading"));
    // A child widget paints its Window colour only with autoFillBackground, so without it the
    // white palette below would not show.
    heading->setAutoFillBackground(true);
    QPalette headingPalette = heading->palette();
    headingPalette.setColor(QPalette::Window, Qt::white);
    headingPalette.setColor(QPalette::WindowText, Qt::black);
    heading->setPalette(headingPalette);
    auto *headingIcon = new QLabel(heading);
    headingIcon->setObjectName(QStringLiteral("imgHeading"));
    headingIcon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(32, 32));
    auto *headingText = namedLabel("lblHeading", QStringLiteral("Input informations of application."), heading);
    QFont headingFont = headingText->font();
    headingFont.setBold(true);
    headingFont.setPixelSize(16);
    headingText->setFont(headingFont);
    auto *headingLayout = new QHBoxLayout(heading);
    headingLayout->setContentsMargins(16, 12, 16, 12);
    headingLayout->addWidget(headingIcon);
    headingLayout->addWidget(headingText, 1);

    pcConfig = new QTabWidget(this);
    pcConfig->setObjectName(QStringLiteral("pcConfig"));
    auto *tab = new QWidget(pcConfig);
    tab->setObjectName(QStringLiteral("tsApplication"));
    edtApplicationName = new QLineEdit(tab);
    edtApplicationName->setObjectName(QStringLiteral("edtApplicationName"));
    edtApplicationName->setAccessibleName(QStringLiteral("Application name"));
    // The AlignLeft flag used when this field is placed in the grid keeps the fixed width;
    // otherwise the field would stretch across columns 1 to 3.
    edtApplicationName->setFixedWidth(460);
    edtAppIcon = new QLineEdit(tab);
    edtAppIcon->setObjectName(QStringLiteral("edtAppIcon"));
    edtAppIcon->setAccessibleName(QStringLiteral("Application icon file"));
    auto *btnAppIcon = namedButton("btnAppIcon", QStringLiteral("..."), tab);
    auto *btnDefaultAppIcon = namedButton("btnDefaultAppIcon", QStringLiteral("Default"), tab);
    ieAppIcon = new QLabel(tab);
    ieAppIcon->setObjectName(QStringLiteral("ieAppIcon"));
    ieAppIcon->setFixedSize(kPreviewSide, kPreviewSide);
    ieAppIcon->setAlignment(Qt::AlignCenter);
    ieAppIcon->setFrameShape(QFrame::Box);
    edtBackgroundMusic = new QLineEdit(tab);
    edtBackgroundMusic->setObjectName(QStringLiteral("edtBackgroundMusic"));
    edtBackgroundMusic->setAccessibleName(QStringLiteral("Background music file"));
    auto *btnSetBackgroundMusic = namedButton("btnSetBackgroundMusic", QStringLiteral("..."), tab);
    // Both "..." browse buttons get the same narrow width, so the icon and music rows line up in
    // column 2.
    for (QPushButton *browse : {btnAppIcon, btnSetBackgroundMusic})
        browse->setFixedWidth(36);

    auto *grid = new QGridLayout(tab);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setVerticalSpacing(14);
    grid->addWidget(namedLabel("lblApplicationName", QStringLiteral("Application name:"), tab), 0, 0);
    grid->addWidget(edtApplicationName, 0, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(namedLabel("lblAppIcon", QStringLiteral("Application icon:"), tab), 1, 0);
    grid->addWidget(edtAppIcon, 1, 1);
    grid->addWidget(btnAppIcon, 1, 2);
    grid->addWidget(btnDefaultAppIcon, 1, 3);
    auto *preview = new QHBoxLayout;
    preview->addWidget(ieAppIcon);
    preview->addWidget(namedLabel("lblGameIconSize", QStringLiteral("(48x48)"), tab));
    preview->addStretch(1);
    grid->addLayout(preview, 2, 1);
    grid->addWidget(namedLabel("lblBackgroundMusic", QStringLiteral("Background music:"), tab), 3, 0);
    grid->addWidget(edtBackgroundMusic, 3, 1);
    grid->addWidget(btnSetBackgroundMusic, 3, 2);
    // Column 1 takes the spare width, so the path fields grow with the dialog. The empty row 4
    // takes the spare height, so rows 0 to 3 stay at the top.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    pcConfig->addTab(tab, QStringLiteral("Application"));

    auto *btnOK = namedButton("btnOK", QStringLiteral("OK"), this);
    // The default button is clicked on Enter inside a QDialog, so Enter saves through btnOKClick.
    btnOK->setDefault(true);
    auto *btnCancel = namedButton("btnCancel", QStringLiteral("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(heading);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    body->addWidget(pcConfig, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    // textChanged fires for typing and for setText. The preview therefore follows the browse
    // button, the Default button and FormShow alike.
    connect(edtAppIcon, &QLineEdit::textChanged, this, &TfrmConfig::edtAppIconChange);
    connect(btnAppIcon, &QPushButton::clicked, this, &TfrmConfig::btnAppIconClick);
    connect(btnDefaultAppIcon, &QPushButton::clicked, this, &TfrmConfig::btnDefaultAppIconClick);
    connect(btnSetBackgroundMusic, &QPushButton::clicked, this, &TfrmConfig::btnSetBackgroundMusicClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmConfig::btnOKClick);
    // Cancel goes straight to reject; nothing is written to m_user.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Each entry is a description and a pattern separated by '|', with the patterns joined by ';'. The
// string is handed unchanged to SelectPicture.
QString TfrmConfig::iconFilter()
{
    return QStringLiteral("Android Image files(*.png,*.jpg,*.gif)|*.png;*.jpg;*.gif|PNG files(*.png)|*.png|"
                          "JPEG files(*.jpg)|*.jpg|GIF files(*.gif)|*.gif");
}

QString TfrmConfig::musicFilter()
{
    return QStringLiteral("Android Audio files(*.mp3,*.wav,*.wma)|*.mp3;*.wav;*.wma|MP3 files(*.mp3)|*.mp3|"
                          "WAV files(*.wav)|*.wav|WMA files(*.wma)|*.wma");
}

void TfrmConfig::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a show requested by the program reloads the fields, so a restore keeps the
    // user's unsaved edits.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmConfig::FormShow()
{
    TranslateForm(this, QString());
    edtApplicationName->setText(m_user->ApplicationName());
    const QString icon = m_user->applicationIcon();
    // With no stored icon the field shows the default file. btnOKClick turns that exact path back
    // into an empty value.
    edtAppIcon->setText(icon.isEmpty() ? defaultApplicationIconFile() : icon);
    // Also when the text did not change, so the preview always matches the field.
    edtAppIconChange(edtAppIcon->text());
    edtBackgroundMusic->setText(m_user->backgroundMusic());
    // Each time the dialog is opened it starts on the first tab.
    pcConfig->setCurrentIndex(0);
}

// Only an existing regular file is read. With setAutoTransform the image is turned according to
// its stored orientation. A path that is not a file, or a file that cannot be read, leaves the
// image null and clears the preview. For example, a 96x64 image is scaled with its aspect ratio
// kept to 48x32.
void TfrmConfig::edtAppIconChange(const QString &text)
{
    QImage image;
    if (QFileInfo(text).isFile()) {
        QImageReader reader(text);
        reader.setAutoTransform(true);
        image = reader.read();
    }
    if (image.isNull()) {
        ieAppIcon->clear();
        return;
    }
    ieAppIcon->setPixmap(QPixmap::fromImage(
        image.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TfrmConfig::btnAppIconClick()
{
    QString chosen;
    // SelectPicture starts from the current path. The field changes only when it returns true, so
    // a cancelled choice keeps the old path.
    if (SelectPicture(edtAppIcon->text(), iconFilter(), this, chosen))
        edtAppIcon->setText(chosen);
}

void TfrmConfig::btnDefaultAppIconClick()
{
    // setText triggers edtAppIconChange through the textChanged connection, so the preview updates
    // too.
    edtAppIcon->setText(defaultApplicationIconFile());
}

void TfrmConfig::btnSetBackgroundMusicClick()
{
    QString chosen;
    // The same picker is used here with the audio filter.
    if (SelectPicture(edtBackgroundMusic->text(), musicFilter(), this, chosen))
        edtBackgroundMusic->setText(chosen);
}

void TfrmConfig::btnOKClick()
{
    m_user->SetApplicationName(edtApplicationName->text());
    const QString icon = edtAppIcon->text();
    // The exact default path means "the template's own icon"; any other spelling is a choice.
    m_user->SetapplicationIcon(icon == defaultApplicationIconFile() ? QString() : icon);
    m_user->SetbackgroundMusic(edtBackgroundMusic->text());
    // Accept is reached only after all three values are stored.
    accept();
}
