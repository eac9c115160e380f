// The publish wizard's pages as widgets, and the tip panels of the package page.
#include "frm_publish.h"

#include "frm_publish_util.h"
#include "key_filters.h"
#include "link_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace publish_wizard;

namespace {

// Four digits keep the validity in days within what the key tool can count.
constexpr int kValidityDigits = 4;
constexpr int kVersionCodeLimit = 1000;

// Makes a line edit owned by parent and names it from the Latin-1 string, so widgets on these
// pages can be found by object name.
QLineEdit *namedEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Makes an empty page widget owned by parent and named from name; each create...Page method starts
// from one and hangs its layout on it.
QWidget *namedPage(const char *name, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

} // namespace

// Builds the page that picks between an existing key store and a new one. The two radio buttons
// share the page as parent, so Qt keeps them mutually exclusive, and the existing-store choice
// starts checked. Location and password are read by nextSelectKeystore when Next is pressed. The
// Browse button opens the file dialog of btnSelLocationClick, which starts in the folder of the
// typed location.
QWidget *TfrmPublish::createSelectKeystorePage()
{
    QWidget *page = namedPage("SelectKeystore", this);
    rbUseExistsStore = new QRadioButton(QStringLiteral("&Use existing keystore"), page);
    rbUseExistsStore->setObjectName(QStringLiteral("rbUseExistsStore"));
    rbUseExistsStore->setChecked(true);
    // Made in the order Tab visits them.
    edtLocation = namedEdit("edtLocation", page);
    edtLocation->setAccessibleName(QStringLiteral("Key store location"));
    btnSelLocation = namedButton("btnSelLocation", QStringLiteral("Browse..."), page);
    edtPassword = namedEdit("edtPassword", page);
    edtPassword->setAccessibleName(QStringLiteral("Key store password"));
    // Masked input. nextSelectKeystore passes this one text both as the store password and as the
    // key password for the alias it works out.
    edtPassword->setEchoMode(QLineEdit::Password);
    rbCreateNewStore = new QRadioButton(QStringLiteral("C&reate new keystore"), page);
    rbCreateNewStore->setObjectName(QStringLiteral("rbCreateNewStore"));
    connect(btnSelLocation, &QPushButton::clicked, this, &TfrmPublish::btnSelLocationClick);

    // Three columns hold the label, the field and the Browse button, and the radio buttons span
    // all three. Row 3 is a 16-pixel gap between the two choices. The stretch on row 5, below
    // every widget, keeps the rows packed at the top when the page grows.
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 12, 0, 0);
    grid->setVerticalSpacing(10);
    grid->addWidget(rbUseExistsStore, 0, 0, 1, 3);
    grid->addWidget(namedLabel("lblLocation", QStringLiteral("Location:"), page), 1, 0);
    grid->addWidget(edtLocation, 1, 1);
    grid->addWidget(btnSelLocation, 1, 2);
    grid->addWidget(namedLabel("lblPassword", QStringLiteral("Password:"), page), 2, 0);
    grid->addWidget(edtPassword, 2, 1);
    grid->addItem(new QSpacerItem(0, 16), 3, 0);
    grid->addWidget(rbCreateNewStore, 4, 0, 1, 3);
    // Column 0 is at least 120 pixels, as on the key page, and only column 1 stretches, so the
    // edit takes all extra width.
    grid->setColumnMinimumWidth(0, 120);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    return page;
}

// Builds the page used when the store opens but its key must be chosen. nextSelectKeystore fills
// the combo with the store's aliases and selects the first, or none (index -1) when the list is
// empty. nextSelectKey then checks the chosen alias with the key password typed here before going
// on.
QWidget *TfrmPublish::createSelectKeyPage()
{
    QWidget *page = namedPage("SelectKey", this);
    cbbSelectKey = new QComboBox(page);
    cbbSelectKey->setObjectName(QStringLiteral("cbbSelectKey"));
    cbbSelectKey->setAccessibleName(QStringLiteral("Key"));
    // Only the store's own aliases can be chosen.
    cbbSelectKey->setEditable(false);
    edtKeyPassword = namedEdit("edtKeyPassword", page);
    edtKeyPassword->setAccessibleName(QStringLiteral("Key password"));
    edtKeyPassword->setEchoMode(QLineEdit::Password);

    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 12, 0, 0);
    grid->setVerticalSpacing(10);
    grid->addWidget(namedLabel("lblSelectKey", QStringLiteral("Select key:"), page), 0, 0);
    grid->addWidget(cbbSelectKey, 0, 1);
    grid->addWidget(namedLabel("lblKeyPassword", QStringLiteral("Key password:"), page), 1, 0);
    grid->addWidget(edtKeyPassword, 1, 1);
    grid->setColumnMinimumWidth(0, 120);
    grid->setColumnStretch(1, 1);
    // Row 2 is the first empty row, so its stretch takes all spare height.
    grid->setRowStretch(2, 1);
    return page;
}

// Builds the form for a new key store and its key: location with Browse, alias, password with
// confirmation, a show-password box, a hint, validity, then the six owner fields after a gap.
// nextNewKey reads the location and the password from this page after the key tool has made the
// key, and then records the new store for the rest of the run.
QWidget *TfrmPublish::createNewKeyPage()
{
    QWidget *page = namedPage("NewKey", this);
    edtNewLocation = namedEdit("edtNewLocation", page);
    btnSelNewLocation = namedButton("btnSelNewLocation", QStringLiteral("Browse..."), page);
    edtNewAlias = namedEdit("edtNewAlias", page);
    edtNewPassword = namedEdit("edtNewPassword", page);
    edtNewConfirm = namedEdit("edtNewConfirm", page);
    chkShowPswd = new QCheckBox(QStringLiteral("Show password"), page);
    chkShowPswd->setObjectName(QStringLiteral("chkShowPswd"));
    lblNewPasswordHint = namedLabel("lblNewPasswordHint",
                                    QStringLiteral("Keep this password safe: it cannot be recovered, and without it no "
                                                   "update of your app can be signed."),
                                    page);
    lblNewPasswordHint->setWordWrap(true);
    edtVaidity = namedEdit("edtVaidity", page);
    // The validity starts at 25, in years as its caption says. At most kValidityDigits characters
    // can be typed, so no more than 9999.
    edtVaidity->setText(QStringLiteral("25"));
    edtVaidity->setMaxLength(kValidityDigits);
    edtVaidity->setMaximumWidth(80);
    TKeyFilter::attach(edtVaidity, PositiveIntKeyPress);
    edtCN = namedEdit("edtCN", page);
    edtOU = namedEdit("edtOU", page);
    edtO = namedEdit("edtO", page);
    edtL = namedEdit("edtL", page);
    edtST = namedEdit("edtST", page);
    edtC = namedEdit("edtC", page);
    // Two characters, matching the XX in the country-code caption.
    edtC->setMaxLength(2);
    edtC->setMaximumWidth(80);
    // Both fields start masked. chkShowPswdClick later switches them together, so they always
    // share one echo mode.
    for (QLineEdit *password : {edtNewPassword, edtNewConfirm})
        password->setEchoMode(QLineEdit::Password);
    connect(btnSelNewLocation, &QPushButton::clicked, this, &TfrmPublish::btnSelNewLocationClick);
    // toggled fires for clicks and for setChecked alike, so the echo mode follows the box however
    // its state changes.
    connect(chkShowPswd, &QCheckBox::toggled, this, &TfrmPublish::chkShowPswdClick);

    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 8, 0, 0);
    grid->setVerticalSpacing(6);
    int row = 0;
    // Adds a label and its field in the current row, then advances row. Without an extra widget
    // the field spans columns 1 and 2, so it is as wide as a field plus its button. setBuddy lets
    // a label's & shortcut focus its field. Example: the location row puts the edit in column 1
    // and Browse in column 2, while the alias row stretches its edit across both.
    auto addRow = [&](const char *labelName, const QString &caption, QWidget *field, QWidget *extra = nullptr) {
        QLabel *label = namedLabel(labelName, caption, page);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1, 1, extra ? 1 : 2);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    addRow("lblNewLocation", QStringLiteral("Location:"), edtNewLocation, btnSelNewLocation);
    addRow("lblNewAlias", QStringLiteral("Key alias:"), edtNewAlias);
    addRow("lblNewPassword", QStringLiteral("Password:"), edtNewPassword);
    addRow("lblNewConfirm", QStringLiteral("Confirm:"), edtNewConfirm);
    // The check box and the hint take columns 1 and 2 with no label; row++ moves past each by
    // hand, since addRow is not used for them.
    grid->addWidget(chkShowPswd, row++, 1, 1, 2);
    grid->addWidget(lblNewPasswordHint, row++, 1, 1, 2);
    // Only this caption carries an & mnemonic, so through the buddy its letter V jumps to the
    // validity edit.
    addRow("lblVaidity", QStringLiteral("&Validity(Years):"), edtVaidity);
    // An 8-pixel gap separates the key fields from the owner fields.
    grid->addItem(new QSpacerItem(0, 8), row++, 0);
    addRow("lblCN", QStringLiteral("First and last name:"), edtCN);
    addRow("lblOU", QStringLiteral("Organizational unit:"), edtOU);
    addRow("lblO", QStringLiteral("Organization:"), edtO);
    addRow("lblL", QStringLiteral("City or locality:"), edtL);
    addRow("lblST", QStringLiteral("State or province:"), edtST);
    addRow("lblC", QStringLiteral("Country code (XX):"), edtC);
    grid->setColumnMinimumWidth(0, 140);
    grid->setColumnStretch(1, 1);
    // row now points one past the country row, so this stretch keeps every row at the top.
    grid->setRowStretch(row, 1);
    return page;
}

// Makes a hidden, boxed panel holding read-only text with one entry of lines per line, and records
// it in m_tipPanels. The palette gives the panel and its text area the same fixed background with
// black text. The text area takes no focus and shows no scroll bars, so the panel is sized to fit
// the text: the widest line plus 40 pixels wide, and one line more than the line count plus 16
// pixels high. Example: three lines, a spacing of 15 and a widest line of 120 give 160 by 76.
QFrame *TfrmPublish::createTipPanel(const char *name, const char *memoName, const QStringList &lines,
                                    QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(0xff, 0xff, 0xe1));
    palette.setColor(QPalette::Base, QColor(0xff, 0xff, 0xe1));
    palette.setColor(QPalette::Text, Qt::black);
    panel->setPalette(palette);
    auto *memo = new QPlainTextEdit(panel);
    memo->setObjectName(QString::fromLatin1(memoName));
    memo->setAccessibleName(QStringLiteral("Hint"));
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setPlainText(lines.join(u'\n'));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(memo);
    const int lineHeight = memo->fontMetrics().lineSpacing();
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, memo->fontMetrics().horizontalAdvance(line));
    panel->resize(width + 40, int(lines.size() + 1) * lineHeight + 16);
    // The panel is added to no layout, so it keeps the size set above. Its parent is the page, so
    // it can be placed over the form.
    panel->hide();
    m_tipPanels.append(panel);
    return panel;
}

// Builds the package page. The fields sit in a child widget named pnlPackageForm, which
// nextCreateAndSign finds by that name and disables during a build. The problem list and the
// progress panel are siblings of the form on the page, so disabling the form leaves them enabled.
// The tip panels are children of the page, not of the form, and take part in no layout.
QWidget *TfrmPublish::createCreateAndSignPage()
{
    QWidget *page = namedPage("CreateAndSign", this);
    auto *form = new QWidget(page);
    form->setObjectName(QStringLiteral("pnlPackageForm"));
    edtDestPath = namedEdit("edtDestPath", form);
    TKeyFilter::attach(edtDestPath, DirectoryKeyPress);
    btnBrowse = namedButton("btnBrowse", QStringLiteral("Browse..."), form);
    edtMagazineName = namedEdit("edtMagazineName", form);
    edtPackagePrefix = namedEdit("edtPackagePrefix", form);
    edtPackageName = namedEdit("edtPackageName", form);
    edtVersionCode = new QSpinBox(form);
    edtVersionCode->setObjectName(QStringLiteral("edtVersionCode"));
    // The range runs from 1 to kVersionCodeLimit and starts at 1. nextCreateAndSign stores value()
    // in the user settings.
    edtVersionCode->setRange(1, kVersionCodeLimit);
    edtVersionCode->setValue(1);
    edtVersionCode->setMaximumWidth(100);
    edtVersionName = namedEdit("edtVersionName", form);
    edtVersionName->setMaximumWidth(160);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmPublish::btnBrowseClick);

    // Advertising choices. nextCreateAndSign passes the publish ID and application type 1 only
    // when both the check box and the Admob button are checked; otherwise the type is 0 and the ID
    // empty.
    grpAds = new QGroupBox(form);
    grpAds->setObjectName(QStringLiteral("grpAds"));
    chkEmbedAd = new QCheckBox(QStringLiteral("&Embedding ads in application"), grpAds);
    chkEmbedAd->setObjectName(QStringLiteral("chkEmbedAd"));
    rbAdmob = new QRadioButton(QStringLiteral("Admob"), grpAds);
    rbAdmob->setObjectName(QStringLiteral("rbAdmob"));
    lblAdmobPublish = namedLabel("lblAdmobPublish", QStringLiteral("&Publish ID:"), grpAds);
    edtAdmobPublish = namedEdit("edtAdmobPublish", grpAds);
    lblAdmobPublish->setBuddy(edtAdmobPublish);
    auto *adsLayout = new QGridLayout(grpAds);
    adsLayout->addWidget(chkEmbedAd, 0, 0, 1, 3);
    adsLayout->addWidget(rbAdmob, 1, 0);
    adsLayout->addWidget(lblAdmobPublish, 1, 1);
    adsLayout->addWidget(edtAdmobPublish, 1, 2);
    adsLayout->setColumnStretch(2, 1);

    // The tip panels float over the page, below their hint image.
    createTipPanel("pnlAppNameTip", "memAppNameTip",
                   {QStringLiteral("Application name "), QStringLiteral("shown in android "), QStringLiteral("system.")},
                   page);
    createTipPanel("pnlPackagePrefixTip", "memPackagePrefixTip",
                   {QStringLiteral("Package prefix and "), QStringLiteral("package name is the "),
                    QStringLiteral("unique id of android"), QStringLiteral("application.")},
                   page);
    createTipPanel("pnlPackageNameTip", "memPackageNameTip",
                   {QStringLiteral("We create a new random "), QStringLiteral("package name when "),
                    QStringLiteral("creating a new "), QStringLiteral("application, when you "),
                    QStringLiteral("save or export "), QStringLiteral("application, we save "),
                    QStringLiteral("package name for it")},
                   page);
    // Three question-mark icons, one for each tip panel above and made in the same order. WA_Hover
    // makes each label receive hover enter and leave events, and the installed filter sends all
    // its events to this window's eventFilter. The rows below take the icons from m_hintImages by
    // index 0 to 2.
    const char *const hintNames[] = {"imgAppNameHint", "imgPackagePrefixHint", "imgPackageNameHint"};
    for (const char *hintName : hintNames) {
        QLabel *hint = namedLabel(hintName, QString(), form);
        hint->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(18, 18));
        hint->setAttribute(Qt::WA_Hover);
        hint->installEventFilter(this);
        m_hintImages.append(hint);
    }

    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(0, 8, 0, 0);
    grid->setVerticalSpacing(6);
    int row = 0;
    // Works like the new-key page's helper, except that the field always stays in column 1 and any
    // extra widget is left-aligned in column 2 instead of widening the field.
    auto addRow = [&](const char *labelName, const QString &caption, QWidget *field, QWidget *extra) {
        QLabel *label = namedLabel(labelName, caption, form);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2, Qt::AlignLeft);
        ++row;
    };
    addRow("lblDestPath", QStringLiteral("&Destination APK file:"), edtDestPath, btnBrowse);
    addRow("lblMagazineName", QStringLiteral("App name:"), edtMagazineName, m_hintImages.at(0));
    addRow("lblPackagePrefix", QStringLiteral("Package prefix:"), edtPackagePrefix, m_hintImages.at(1));
    addRow("lblPackageName", QStringLiteral("Package name:"), edtPackageName, m_hintImages.at(2));
    addRow("lblVersionCode", QStringLiteral("Version code:"), edtVersionCode, nullptr);
    addRow("lblVersionName", QStringLiteral("Version name:"), edtVersionName, nullptr);
    // The ads group spans all three columns in the row after the version name.
    grid->addWidget(grpAds, row++, 0, 1, 3);
    grid->setColumnMinimumWidth(0, 140);
    grid->setColumnStretch(1, 1);
    // Left-aligns the widgets in rows 4 and 5. After six addRow calls row is 6, and the ads group
    // makes it 7, so r runs from 4 while r < 6. These are the version code and version name
    // fields, whose maximum widths are narrower than the column, so they sit at its left edge.
    for (int r = 4; r < row - 1; ++r)
        grid->setAlignment(grid->itemAtPosition(r, 1)->widget(), Qt::AlignLeft);

    // Both start empty. The list wraps long entries, is at most 90 pixels high and never takes
    // focus.
    lblProblems = namedLabel("lblProblems", QString(), page);
    lstProblems = new QListWidget(page);
    lstProblems->setObjectName(QStringLiteral("lstProblems"));
    lstProblems->setAccessibleName(QStringLiteral("Problems found"));
    lstProblems->setWordWrap(true);
    lstProblems->setMaximumHeight(90);
    lstProblems->setFocusPolicy(Qt::NoFocus);

    // Hidden until nextCreateAndSign shows it when a build starts. It holds the current step in
    // lblProgress, a bar that nextCreateAndSign turns into a busy indicator, and the full log in
    // memBuildLog, which appendProgress also writes to.
    pnlProgress = new QWidget(page);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    lblProgress = namedLabel("lblProgress", QString(), pnlProgress);
    pbBuild = new QProgressBar(pnlProgress);
    pbBuild->setObjectName(QStringLiteral("pbBuild"));
    pbBuild->setTextVisible(false);
    memBuildLog = new QPlainTextEdit(pnlProgress);
    memBuildLog->setObjectName(QStringLiteral("memBuildLog"));
    memBuildLog->setAccessibleName(QStringLiteral("Build messages"));
    memBuildLog->setReadOnly(true);
    memBuildLog->setMaximumHeight(110);
    auto *progressLayout = new QVBoxLayout(pnlProgress);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(lblProgress);
    progressLayout->addWidget(pbBuild);
    progressLayout->addWidget(memBuildLog);
    pnlProgress->hide();

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    layout->addWidget(lblProblems);
    layout->addWidget(lstProblems);
    layout->addWidget(pnlProgress);
    layout->addStretch(1);
    return page;
}

// Builds the last page. nextCreateAndSign sets the success text and the folder link. It shows the
// key store notice only when this run created a store, that is when fCreatedStore is not empty.
// The two help links open the documents named by messages 57 and 58 through openHelp.
QWidget *TfrmPublish::createSignResultPage()
{
    QWidget *page = namedPage("SignResult", this);
    lblSuccess = namedLabel("lblSuccess", QString(), page);
    lblSuccess->setWordWrap(true);
    // A bold copy of the label's own font, so size and family still follow the application.
    QFont successFont = lblSuccess->font();
    successFont.setBold(true);
    lblSuccess->setFont(successFont);
    lblOpenFolder = namedLink("lblOpenFolder", QStringLiteral("Open folder"), page);
    lblOpenFolder->setWordWrap(true);
    lblOpenMarket = namedLink("lblOpenMarket", QStringLiteral("How to publish android application."), page);
    lblTestSuggest = namedLink("lblTestSuggest",
                               QStringLiteral("How to test android application on a real device or emulator."), page);

    // A panel with its own fill colour, hidden by default. Its label text can be selected with the
    // mouse, so the store path can be copied.
    pnlKeyStoreNotice = new QFrame(page);
    pnlKeyStoreNotice->setObjectName(QStringLiteral("pnlKeyStoreNotice"));
    pnlKeyStoreNotice->setFrameShape(QFrame::StyledPanel);
    pnlKeyStoreNotice->setAutoFillBackground(true);
    QPalette noticePalette = pnlKeyStoreNotice->palette();
    noticePalette.setColor(QPalette::Window, QColor(0xff, 0xf6, 0xe0));
    noticePalette.setColor(QPalette::WindowText, Qt::black);
    pnlKeyStoreNotice->setPalette(noticePalette);
    lblKeyStoreNotice = namedLabel("lblKeyStoreNotice", QString(), pnlKeyStoreNotice);
    lblKeyStoreNotice->setWordWrap(true);
    lblKeyStoreNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnShowKeyStore = namedButton("btnShowKeyStore", QStringLiteral("Show the key store in the file manager"),
                                  pnlKeyStoreNotice);
    auto *noticeLayout = new QVBoxLayout(pnlKeyStoreNotice);
    noticeLayout->addWidget(lblKeyStoreNotice);
    noticeLayout->addWidget(btnShowKeyStore, 0, Qt::AlignLeft);
    pnlKeyStoreNotice->hide();

    connect(lblOpenFolder, &TLinkLabel::clicked, this, &TfrmPublish::lblOpenFolderClick);
    connect(lblOpenMarket, &TLinkLabel::clicked, this, [this] { openHelp(57); });
    connect(lblTestSuggest, &TLinkLabel::clicked, this, [this] { openHelp(58); });
    connect(btnShowKeyStore, &QPushButton::clicked, this, &TfrmPublish::btnShowKeyStoreClick);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(lblSuccess);
    layout->addWidget(lblOpenFolder);
    layout->addWidget(pnlKeyStoreNotice);
    layout->addSpacing(8);
    layout->addWidget(lblOpenMarket);
    layout->addWidget(lblTestSuggest);
    layout->addStretch(1);
    return page;
}
