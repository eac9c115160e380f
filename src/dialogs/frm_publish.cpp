#include "frm_publish.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "extend_dialogs.h"
#include "form_translator.h"
#include "key_filters.h"
#include "link_label.h"
#include "publish/default_publish.h"
#include "publish/publish.h"
#include "tools/key_tool.h"
#include "ui_hooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kDefaultPrefix = QStringLiteral("com.tavro.showcase");
const QString kDefaultStoreName = QStringLiteral("default.key");
constexpr int kMinPasswordLength = 6;
constexpr int kMinValidityYears = 25;
// Four digits keep the validity in days within what the key tool can count.
constexpr int kValidityDigits = 4;
constexpr int kVersionCodeLimit = 1000;

// Words in a tool's output that mean the Java runtime is too old or an archive is broken.
const char *const kJavaRuntimeWords[] = {"UnsupportedClassVersionError", "ClassNotFoundException",
                                         "NoClassDefFoundError"};

QLabel *namedLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLineEdit *namedEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QPushButton *namedButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter belongs to the text fields (it clicks Next), never to a focused button.
    button->setAutoDefault(false);
    return button;
}

TLinkLabel *namedLink(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new TLinkLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QWidget *namedPage(const char *name, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

// A help document named by a message: a path relative to the application folder, or an address.
QString helpDocument(int messageIndex)
{
    const QString text = message(messageIndex);
    if (text.contains(QStringLiteral("://")))
        return text;
    return applicationFolder() + text;
}

// The folder part of a stored path with its separator; empty when it has none.
QString folderPart(const QString &path)
{
    return path.left(lastPathDelimiter(path) + 1);
}

// Three non-empty parts joined by two dots.
bool prefixHasRightForm(const QString &prefix)
{
    if (prefix.count(u'.') != 2)
        return false;
    const QStringList parts = prefix.split(u'.');
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) { return part.isEmpty(); });
}

bool hasDigit(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString newKeySetting(const char *key)
{
    QSettings settings(resourcesFolder() + QStringLiteral("test_key.ini"), QSettings::IniFormat);
    return settings.value(QStringLiteral("NewKey/") + QLatin1String(key)).toString();
}

} // namespace

TfrmPublish::TfrmPublish(TUser *user, QWidget *parent) : QDialog(parent), m_user(user)
{
    setObjectName(QStringLiteral("frmPublish"));
    setProperty("languageUnit", QStringLiteral("uFrmPublish"));
    setWindowTitle(QStringLiteral("Publish application"));
    setModal(true);
    resize(660, 620);

    auto *pnlHint = new QWidget(this);
    pnlHint->setObjectName(QStringLiteral("pnlHint"));
    pnlHint->setAutoFillBackground(true);
    QPalette hintPalette = pnlHint->palette();
    hintPalette.setColor(QPalette::Window, Qt::white);
    hintPalette.setColor(QPalette::WindowText, Qt::black);
    pnlHint->setPalette(hintPalette);
    lblTitle = namedLabel("lblTitle", QStringLiteral("Create as android application.."), pnlHint);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    lblTitle->setFont(titleFont);
    lblHowToBuild = namedLink("lblHowToBuild", QStringLiteral("How to build?"), pnlHint);
    imgError = namedLabel("imgError", QString(), pnlHint);
    imgError->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16));
    imgError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgError->setFixedWidth(20);
    lblInformation = namedLabel("lblInformation", QString(), pnlHint);
    lblInformation->setWordWrap(true);
    lblInformation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette informationPalette = lblInformation->palette();
    informationPalette.setColor(QPalette::WindowText, Qt::red);
    lblInformation->setPalette(informationPalette);
    // Two lines are kept free, so a long explanation does not make the pages jump.
    lblInformation->setMinimumHeight(2 * lblInformation->fontMetrics().lineSpacing());
    auto *hintLayout = new QGridLayout(pnlHint);
    hintLayout->setContentsMargins(16, 10, 16, 8);
    hintLayout->addWidget(lblTitle, 0, 0, 1, 2);
    hintLayout->addWidget(lblHowToBuild, 0, 2, Qt::AlignRight | Qt::AlignTop);
    hintLayout->addWidget(imgError, 1, 0);
    hintLayout->addWidget(lblInformation, 1, 1, 1, 2);
    hintLayout->setColumnStretch(1, 1);

    nbPublish = new QStackedWidget(this);
    nbPublish->setObjectName(QStringLiteral("nbPublish"));
    nbPublish->addWidget(createSelectKeystorePage());
    nbPublish->addWidget(createSelectKeyPage());
    nbPublish->addWidget(createNewKeyPage());
    nbPublish->addWidget(createCreateAndSignPage());
    nbPublish->addWidget(createSignResultPage());

    btnBack = namedButton("btnBack", QStringLiteral("&Back"), this);
    btnNext = namedButton("btnNext", QStringLiteral("&Next"), this);
    btnOK = namedButton("btnOK", QStringLiteral("&Finish"), this);
    btnCancel = namedButton("btnCancel", QStringLiteral("&Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *button : {btnBack, btnNext, btnOK, btnCancel})
        buttons->addWidget(button);

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(pnlHint);
    layout->addWidget(separator);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 4, 16, 0);
    body->addWidget(nbPublish, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(btnNext, &QPushButton::clicked, this, &TfrmPublish::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmPublish::btnBackClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPublish::reject);
    connect(lblHowToBuild, &TLinkLabel::clicked, this, [this] { openHelp(62); });

    // Every change of an input runs the state update.
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        if (edit != edtMagazineName)
            connect(edit, &QLineEdit::textChanged, this, &TfrmPublish::updateState);
    }
    connect(edtMagazineName, &QLineEdit::textChanged, this, &TfrmPublish::edtMagazineNameChange);
    for (QRadioButton *radio : findChildren<QRadioButton *>())
        connect(radio, &QRadioButton::toggled, this, &TfrmPublish::updateState);
    connect(chkEmbedAd, &QCheckBox::toggled, this, &TfrmPublish::updateState);
    connect(cbbSelectKey, &QComboBox::currentIndexChanged, this, &TfrmPublish::updateState);
    connect(edtVersionCode, &QSpinBox::valueChanged, this, &TfrmPublish::updateState);

    // Enter in a text field of the input pages clicks Next.
    for (int page = pgSelectKeystore; page <= pgCreateAndSign; ++page) {
        for (QLineEdit *edit : nbPublish->widget(page)->findChildren<QLineEdit *>())
            edit->installEventFilter(this);
    }
    edtVersionCode->installEventFilter(this);

    // FormCreate
    fKeytool = std::make_unique<TKeyTool>();
    connect(edtNewLocation, &QLineEdit::textChanged, this, [this](const QString &t) { fKeytool->SetKeyPath(t); });
    connect(edtNewPassword, &QLineEdit::textChanged, this, [this](const QString &t) { fKeytool->SetKeyPassword(t); });
    connect(edtVaidity, &QLineEdit::textChanged, this, [this](const QString &t) {
        bool ok = false;
        const int years = t.toInt(&ok, 10);
        fKeytool->SetValidity(ok ? years : 0);
    });
    connect(edtCN, &QLineEdit::textChanged, this, [this](const QString &t) { fKeytool->SetCreatorName(t); });
    connect(edtOU, &QLineEdit::textChanged, this, [this](const QString &t) { fKeytool->SetOrganizationalUnit(t); });
    connect(edtO, &QLineEdit::textChanged, this, [this](const QString &t) { fKeytool->SetOrganizational(t); });
    connect(edtL, &QLineEdit::textChanged, this, [this](const QString &t) { fKeytool->SetCityOrLocality(t); });
    connect(edtST, &QLineEdit::textChanged, this, [this](const QString &t) { fKeytool->SetStateOrProvince(t); });
    connect(edtC, &QLineEdit::textChanged, this, [this](const QString &t) { fKeytool->SetCountryCode(t); });
    nbPublish->setCurrentIndex(pgSelectKeystore);
}

TfrmPublish::~TfrmPublish()
{
    if (Fpublisher)
        Fpublisher->SetOnPublishMessage({});
}

QWidget *TfrmPublish::createSelectKeystorePage()
{
    QWidget *page = namedPage("SelectKeystore", this);
    rbUseExistsStore = new QRadioButton(QStringLiteral("&Use existing keystore"), page);
    rbUseExistsStore->setObjectName(QStringLiteral("rbUseExistsStore"));
    rbUseExistsStore->setChecked(true);
    // Made in the order Tab visits them.
    edtLocation = namedEdit("edtLocation", page);
    btnSelLocation = namedButton("btnSelLocation", QStringLiteral("Browse..."), page);
    edtPassword = namedEdit("edtPassword", page);
    edtPassword->setEchoMode(QLineEdit::Password);
    rbCreateNewStore = new QRadioButton(QStringLiteral("C&reate new keystore"), page);
    rbCreateNewStore->setObjectName(QStringLiteral("rbCreateNewStore"));
    connect(btnSelLocation, &QPushButton::clicked, this, &TfrmPublish::btnSelLocationClick);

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
    grid->setColumnMinimumWidth(0, 120);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    return page;
}

QWidget *TfrmPublish::createSelectKeyPage()
{
    QWidget *page = namedPage("SelectKey", this);
    cbbSelectKey = new QComboBox(page);
    cbbSelectKey->setObjectName(QStringLiteral("cbbSelectKey"));
    // Only the store's own aliases can be chosen.
    cbbSelectKey->setEditable(false);
    edtKeyPassword = namedEdit("edtKeyPassword", page);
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
    grid->setRowStretch(2, 1);
    return page;
}

QWidget *TfrmPublish::createNewKeyPage()
{
    QWidget *page = namedPage("NewKey", this);
    edtNewLocation = namedEdit("edtNewLocation", page);
    btnSelNewLocation = namedButton("btnSelNewLocation", QStringLiteral("Browse..."), page);
    edtNewPassword = namedEdit("edtNewPassword", page);
    edtNewConfirm = namedEdit("edtNewConfirm", page);
    chkShowPswd = new QCheckBox(QStringLiteral("Show password"), page);
    chkShowPswd->setObjectName(QStringLiteral("chkShowPswd"));
    edtVaidity = namedEdit("edtVaidity", page);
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
    edtC->setMaxLength(2);
    edtC->setMaximumWidth(80);
    for (QLineEdit *password : {edtNewPassword, edtNewConfirm})
        password->setEchoMode(QLineEdit::Password);
    connect(btnSelNewLocation, &QPushButton::clicked, this, &TfrmPublish::btnSelNewLocationClick);
    connect(chkShowPswd, &QCheckBox::toggled, this, &TfrmPublish::chkShowPswdClick);

    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 8, 0, 0);
    grid->setVerticalSpacing(6);
    int row = 0;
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
    addRow("lblNewPassword", QStringLiteral("Password:"), edtNewPassword);
    addRow("lblNewConfirm", QStringLiteral("Confirm:"), edtNewConfirm);
    grid->addWidget(chkShowPswd, row++, 1, 1, 2);
    addRow("lblVaidity", QStringLiteral("&Validity(Years):"), edtVaidity);
    grid->addItem(new QSpacerItem(0, 8), row++, 0);
    addRow("lblCN", QStringLiteral("First and last name:"), edtCN);
    addRow("lblOU", QStringLiteral("Organizational unit:"), edtOU);
    addRow("lblO", QStringLiteral("Organization:"), edtO);
    addRow("lblL", QStringLiteral("City or locality:"), edtL);
    addRow("lblST", QStringLiteral("State or province:"), edtST);
    addRow("lblC", QStringLiteral("Country code (XX):"), edtC);
    grid->setColumnMinimumWidth(0, 140);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    return page;
}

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
    panel->hide();
    m_tipPanels.append(panel);
    return panel;
}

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
    edtVersionCode->setRange(1, kVersionCodeLimit);
    edtVersionCode->setValue(1);
    edtVersionCode->setMaximumWidth(100);
    edtVersionName = namedEdit("edtVersionName", form);
    edtVersionName->setMaximumWidth(160);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmPublish::btnBrowseClick);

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

    // The tip panels float over the page, beside their hint image.
    const QFrame *tips[] = {
        createTipPanel("pnlAppNameTip", "memAppNameTip",
                       {QStringLiteral("Application name "), QStringLiteral("shown in android "),
                        QStringLiteral("system.")},
                       page),
        createTipPanel("pnlPackagePrefixTip", "memPackagePrefixTip",
                       {QStringLiteral("Package prefix and "), QStringLiteral("package name is the "),
                        QStringLiteral("unique id of android"), QStringLiteral("application.")},
                       page),
        createTipPanel("pnlPackageNameTip", "memPackageNameTip",
                       {QStringLiteral("We create a new random "), QStringLiteral("package name when "),
                        QStringLiteral("creating a new "), QStringLiteral("application, when you "),
                        QStringLiteral("save or export "), QStringLiteral("application, we save "),
                        QStringLiteral("package name for it")},
                       page)};
    Q_UNUSED(tips)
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
    grid->addWidget(grpAds, row++, 0, 1, 3);
    grid->setColumnMinimumWidth(0, 140);
    grid->setColumnStretch(1, 1);
    for (int r = 4; r < row - 1; ++r)
        grid->setAlignment(grid->itemAtPosition(r, 1)->widget(), Qt::AlignLeft);

    lblProblems = namedLabel("lblProblems", QString(), page);
    lstProblems = new QListWidget(page);
    lstProblems->setObjectName(QStringLiteral("lstProblems"));
    lstProblems->setWordWrap(true);
    lstProblems->setMaximumHeight(90);
    lstProblems->setFocusPolicy(Qt::NoFocus);

    pnlProgress = new QWidget(page);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    lblProgress = namedLabel("lblProgress", QString(), pnlProgress);
    pbBuild = new QProgressBar(pnlProgress);
    pbBuild->setObjectName(QStringLiteral("pbBuild"));
    pbBuild->setTextVisible(false);
    memBuildLog = new QPlainTextEdit(pnlProgress);
    memBuildLog->setObjectName(QStringLiteral("memBuildLog"));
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

QWidget *TfrmPublish::createSignResultPage()
{
    QWidget *page = namedPage("SignResult", this);
    lblSuccess = namedLabel("lblSuccess", QString(), page);
    lblSuccess->setWordWrap(true);
    QFont successFont = lblSuccess->font();
    successFont.setBold(true);
    lblSuccess->setFont(successFont);
    lblOpenFolder = namedLink("lblOpenFolder", QStringLiteral("Open folder"), page);
    lblOpenFolder->setWordWrap(true);
    lblOpenMarket = namedLink("lblOpenMarket", QStringLiteral("How to publish android application."), page);
    lblTestSuggest = namedLink("lblTestSuggest",
                               QStringLiteral("How to test android application on a real device or emulator."), page);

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

void TfrmPublish::Setpublisher(TPublish *value)
{
    if (Fpublisher)
        Fpublisher->SetOnPublishMessage({});
    Fpublisher = value;
    if (Fpublisher)
        Fpublisher->SetOnPublishMessage([this](const QString &text) { appendProgress(text); });
}

QString TfrmPublish::suggestedKeyPassword()
{
    return newKeySetting("Password");
}

QString TfrmPublish::suggestedCommonName()
{
    return newKeySetting("CommonName");
}

void TfrmPublish::showEvent(QShowEvent *event)
{
    if (!fShownOnce) {
        fShownOnce = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TfrmPublish::FormShow()
{
    TranslateForm(this, QString());
    setWindowTitle(formatMessage(50, {m_user->ApplicationName()}));

    QString location = m_user->keyStorePath();
    if (location.isEmpty() || !QFileInfo::exists(location)) {
        const QString fallback = keysFolder() + kDefaultStoreName;
        location = QFileInfo::exists(fallback) ? fallback : QString();
    }
    edtLocation->setText(location);
    edtPassword->setText(m_user->keyStorePassword());

    QString destFolder = folderPart(m_user->apkPath());
    if (destFolder.isEmpty() || !QFileInfo(destFolder).isDir()) {
        destFolder = applicationsFolder();
        QDir().mkpath(destFolder);
    }
    edtDestPath->setText(destFolder + cleanFileName(m_user->ApplicationName()) + QStringLiteral(".apk"));

    const QString prefix = m_user->PackagePrefix();
    edtPackagePrefix->setText(prefix.isEmpty() ? kDefaultPrefix : prefix);
    edtPackageName->setText(m_user->packageName());
    {
        // Filling the name must not move the destination chosen above.
        const QSignalBlocker blocker(edtMagazineName);
        edtMagazineName->setText(m_user->ApplicationName());
    }
    edtVersionCode->setValue(m_user->VersionCode());
    edtVersionName->setText(m_user->VersionName());

    chkEmbedAd->setChecked(m_user->applicationType() == 1);
    if (m_user->applicationType() == 1)
        rbAdmob->setChecked(true);
    edtAdmobPublish->setText(m_user->admobPublishId());
    grpAds->setVisible(FadAds);
    // An option the window does not show cannot be mended by the user, so it does not count.
    if (!FadAds)
        chkEmbedAd->setChecked(false);

    if (edtLocation->text().isEmpty())
        rbCreateNewStore->setChecked(true);
    showPage(pgSelectKeystore);
}

void TfrmPublish::showPage(int page)
{
    if (page == pgCreateAndSign && Fpublisher)
        fContentProblems = Fpublisher->contentProblems();
    nbPublish->setCurrentIndex(page);
    if (page == pgCreateAndSign)
        fillProblemList();
    updateState();
}

void TfrmPublish::fillProblemList()
{
    lstProblems->clear();
    for (const TShowcaseProblem &problem : std::as_const(fContentProblems)) {
        auto *entry = new QListWidgetItem(problem.line(), lstProblems);
        entry->setIcon(style()->standardIcon(problem.blocking ? QStyle::SP_MessageBoxCritical
                                                              : QStyle::SP_MessageBoxWarning));
    }
    lblProblems->setText(fContentProblems.isEmpty()
                             ? QStringLiteral("The showcase check found no problems.")
                             : QStringLiteral("The showcase check found these problems (errors stop the build; "
                                              "mend them in the editor):"));
    lstProblems->setVisible(!fContentProblems.isEmpty());
}

void TfrmPublish::updateState()
{
    const int page = nbPublish->currentIndex();
    const bool useExisting = rbUseExistsStore->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{edtLocation, btnSelLocation, edtPassword})
        control->setEnabled(useExisting);

    const bool adsOn = chkEmbedAd->isChecked();
    rbAdmob->setEnabled(adsOn);
    lblAdmobPublish->setEnabled(adsOn && rbAdmob->isChecked());
    edtAdmobPublish->setEnabled(adsOn && rbAdmob->isChecked());

    bool nextEnabled = false;
    const QString problem = pageProblem(nextEnabled);
    lblInformation->setText(problem);
    imgError->setVisible(!problem.isEmpty());

    btnBack->setEnabled(!fBusy && page != pgSelectKeystore);
    btnCancel->setEnabled(!fBusy && page != pgSignResult);
    btnNext->setEnabled(!fBusy && nextEnabled);
    btnOK->setEnabled(!fBusy && page == pgSignResult);
}

QString TfrmPublish::pageProblem(bool &nextEnabled)
{
    nextEnabled = false;
    switch (nbPublish->currentIndex()) {
    case pgSelectKeystore: {
        if (!rbUseExistsStore->isChecked()) {
            nextEnabled = true;
            return {};
        }
        const QString location = edtLocation->text();
        const QString password = edtPassword->text();
        nextEnabled = QFileInfo(location).isFile() && password.size() >= kMinPasswordLength;
        if (location.isEmpty())
            return message(36);
        if (!QFileInfo(location).isFile())
            return message(37);
        if (password.isEmpty())
            return message(39);
        // Says why Next stays disabled for a short password.
        if (password.size() < kMinPasswordLength)
            return message(40);
        return {};
    }
    case pgSelectKey:
        nextEnabled = !edtKeyPassword->text().isEmpty();
        if (edtKeyPassword->text().isEmpty())
            return message(42);
        if (cbbSelectKey->currentIndex() < 0)
            return message(49);
        return {};
    case pgNewKey: {
        const QString location = edtNewLocation->text();
        const QString password = edtNewPassword->text();
        const QString confirm = edtNewConfirm->text();
        bool numeric = false;
        int validity = edtVaidity->text().toInt(&numeric, 10);
        if (!numeric)
            validity = 0;
        bool named = false;
        for (const QLineEdit *field : {edtCN, edtOU, edtO, edtL, edtST, edtC})
            named = named || !field->text().isEmpty();
        nextEnabled = !location.isEmpty() && !QFileInfo::exists(location) && password.size() >= kMinPasswordLength
                      && confirm.size() >= kMinPasswordLength && password == confirm
                      && validity >= kMinValidityYears && named;
        if (location.isEmpty())
            return message(36);
        if (QFileInfo::exists(location))
            return message(38);
        if (password.isEmpty())
            return message(39);
        if (password.size() < kMinPasswordLength)
            return message(40);
        if (confirm != password)
            return message(41);
        if (edtVaidity->text().isEmpty())
            return message(46);
        if (validity < kMinValidityYears)
            return message(47);
        if (!named) {
            edtCN->setFocus();
            return message(48);
        }
        return {};
    }
    case pgCreateAndSign: {
        const QString problem = createAndSignProblem();
        nextEnabled = problem.isEmpty();
        return problem;
    }
    default:
        return {};
    }
}

QString TfrmPublish::createAndSignProblem()
{
    const QString dest = edtDestPath->text();
    const QString prefix = edtPackagePrefix->text();
    const QString name = edtPackageName->text();
    if (dest.isEmpty())
        return message(44);
    if (!isPlainPath(dest))
        return message(105);
    if (edtMagazineName->text().isEmpty())
        return message(90);
    if (prefix.isEmpty())
        return message(69);
    if (prefix.contains(u' '))
        return message(67);
    if (!prefixHasRightForm(prefix))
        return message(68);
    if (hasDigit(prefix))
        return message(83);
    if (name.isEmpty())
        return message(91);
    if (name.contains(u' '))
        return message(67);
    if (name.front() >= u'0' && name.front() <= u'9')
        return message(94);
    if (edtVersionName->text().isEmpty())
        return message(65);
    if (chkEmbedAd->isChecked() && rbAdmob->isChecked() && edtAdmobPublish->text().isEmpty())
        return message(63);

    // What Android itself refuses in a package name, then what the showcase check found.
    TPublishInfo identity;
    identity.SetpackagePrefix(prefix);
    identity.SetpackageName(name);
    identity.SetversionCode(edtVersionCode->value());
    const QList<TShowcaseProblem> identityProblems = checkPackageIdentity(identity);
    if (!identityProblems.isEmpty())
        return identityProblems.first().text;
    for (const TShowcaseProblem &problem : std::as_const(fContentProblems)) {
        if (problem.blocking)
            return problem.line();
    }
    return {};
}

bool TfrmPublish::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (btnNext->isEnabled())
                btnNext->click();
            return true;
        }
    }
    const qsizetype hint = m_hintImages.indexOf(qobject_cast<QLabel *>(watched));
    if (hint >= 0 && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QFrame *panel = m_tipPanels.at(hint);
        if (event->type() == QEvent::Enter) {
            const QWidget *image = m_hintImages.at(hint);
            QWidget *page = panel->parentWidget();
            // Below the image, never over it: a panel under the mouse would take the hover away.
            const QPoint corner = image->mapTo(page, QPoint(image->width(), image->height() + 4));
            panel->move(std::max(0, corner.x() - panel->width()), corner.y());
            panel->raise();
            panel->show();
        } else {
            panel->hide();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPublish::btnNextClick()
{
    if (fBusy || !btnNext->isEnabled())
        return;
    fBusy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QPushButton *button : {btnBack, btnNext, btnOK, btnCancel})
        button->setEnabled(false);
    try {
        switch (nbPublish->currentIndex()) {
        case pgSelectKeystore:
            if (rbUseExistsStore->isChecked())
                nextSelectKeystore();
            else
                startNewKey();
            break;
        case pgSelectKey:
            nextSelectKey();
            break;
        case pgNewKey:
            nextNewKey();
            break;
        case pgCreateAndSign:
            nextCreateAndSign();
            break;
        default:
            break;
        }
    } catch (const TError &error) {
        // A tool that could not be started at all.
        toolErrorDisplay(error.text());
    }
    QApplication::restoreOverrideCursor();
    fBusy = false;
    updateState();
    if (fCloseAfterStep)
        done(QDialog::Rejected);
}

void TfrmPublish::nextSelectKeystore()
{
    const QString location = edtLocation->text();
    const QString password = edtPassword->text();
    if (!fKeytool->ValidateStorePassword(location, password)) {
        showError(this, message(52));
        return;
    }
    // Kept for this run only: TUser never writes the password to the settings file.
    m_user->SetkeyStorePath(location);
    m_user->SetkeyStorePassword(password);
    const QString alias = TKeyTool::aliasForKeyPath(location);
    if (fKeytool->ValidateKeyPassword(location, password, alias, password)) {
        fStoreName = location;
        fStorePass = password;
        fKeyName = alias;
        fKeyPass = password;
        showPage(pgCreateAndSign);
        return;
    }
    QStringList keys;
    fKeytool->GetKeyList(location, password, &keys);
    cbbSelectKey->clear();
    cbbSelectKey->addItems(keys);
    cbbSelectKey->setCurrentIndex(keys.isEmpty() ? -1 : 0);
    showPage(pgSelectKey);
}

void TfrmPublish::startNewKey()
{
    const QString remembered = m_user->newKeyStorePath();
    const QString folder = remembered.isEmpty() ? keysFolder() : folderPart(remembered);
    edtNewLocation->setText(folder + kDefaultStoreName);
    chkShowPswd->setChecked(true);
    const QString password = suggestedKeyPassword();
    edtNewPassword->setText(password);
    edtNewConfirm->setText(password);
    edtCN->setText(suggestedCommonName());
    showPage(pgNewKey);
}

void TfrmPublish::nextSelectKey()
{
    const QString location = edtLocation->text();
    const QString password = edtPassword->text();
    const QString key = cbbSelectKey->currentText();
    const QString keyPassword = edtKeyPassword->text();
    if (!fKeytool->ValidateKeyPassword(location, password, key, keyPassword)) {
        showError(this, message(52));
        return;
    }
    fStoreName = location;
    fStorePass = password;
    fKeyName = key;
    fKeyPass = keyPassword;
    showPage(pgCreateAndSign);
}

void TfrmPublish::nextNewKey()
{
    const QString location = edtNewLocation->text();
    // A folder typed by hand may not exist yet; the key tool only writes the file.
    QDir().mkpath(QFileInfo(location).absolutePath());
    try {
        fKeytool->CreateKey();
    } catch (const TError &error) {
        toolErrorDisplay(error.text());
        return;
    }
    fStoreName = location;
    fStorePass = edtNewPassword->text();
    fKeyPass = fStorePass;
    fKeyName = fKeytool->KeyName();
    fCreatedStore = location;
    m_user->SetkeyStorePath(location);
    m_user->SetnewKeyStorePath(location);
    // Kept for this run only, so that Back finds the new store ready to use.
    m_user->SetkeyStorePassword(fStorePass);
    showPage(pgCreateAndSign);
}

void TfrmPublish::nextCreateAndSign()
{
    const QString dest = edtDestPath->text();
    if (QFileInfo::exists(dest)
        && showMessageBox(this, QMessageBox::Question, formatMessage(45, {dest}),
                          QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes) {
        return;
    }
    QString publishId;
    int applicationType = 0;
    if (chkEmbedAd->isChecked() && rbAdmob->isChecked()) {
        publishId = edtAdmobPublish->text();
        applicationType = 1;
    }
    m_user->SetPackagePrefix(edtPackagePrefix->text());
    m_user->SetapkPath(dest);
    m_user->SetadmobPublishId(edtAdmobPublish->text());
    m_user->SetapplicationType(applicationType);
    m_user->SetpackageName(edtPackageName->text());
    m_user->SetApplicationName(edtMagazineName->text());
    m_user->SetVersionCode(edtVersionCode->value());
    m_user->SetVersionName(edtVersionName->text());

    memBuildLog->clear();
    lblProgress->clear();
    pbBuild->setRange(0, 0);
    pbBuild->show();
    pnlProgress->show();
    QWidget *form = nbPublish->widget(pgCreateAndSign)->findChild<QWidget *>(QStringLiteral("pnlPackageForm"));
    form->setEnabled(false);
    // Saved before the build, so the choices survive whatever the build does.
    try {
        m_user->SaveConfigs();
    } catch (const TError &error) {
        appendProgress(error.text());
    }

    try {
        if (!Fpublisher)
            throw TError(QStringLiteral("No package builder was given to the publish window."));
        TPublishInfo &info = Fpublisher->publishInfo();
        info.SetstoreFile(fStoreName);
        info.SetstorePassword(fStorePass);
        info.SetkeyName(fKeyName);
        info.SetkeyPassword(fKeyPass);
        applyShowcaseSettings(info, *m_user);
        info.SetdestPath(dest);
        fBuiltPackage = Fpublisher->PublishApplication(applicationType, publishId);
    } catch (const TError &error) {
        form->setEnabled(true);
        pbBuild->hide();
        lblProgress->setText(QStringLiteral("The build failed:"));
        memBuildLog->appendPlainText(error.text());
        toolErrorDisplay(error.text());
        return;
    }
    form->setEnabled(true);
    pbBuild->hide();

    const QFileInfo package(fBuiltPackage);
    lblSuccess->setText(formatMessage(55, {package.fileName()}));
    lblOpenFolder->setText(formatMessage(56, {QDir::toNativeSeparators(package.absolutePath())}));
    pnlKeyStoreNotice->setVisible(!fCreatedStore.isEmpty());
    lblKeyStoreNotice->setText(
        QStringLiteral("Your new key store is saved as %1.\n"
                       "Keep this file and its password, and back both up (for example on a USB stick): every "
                       "update of your app must be signed with this key, and a lost key cannot be replaced.")
            .arg(QDir::toNativeSeparators(fCreatedStore)));
    showPage(pgSignResult);
}

void TfrmPublish::toolErrorDisplay(const QString &text)
{
    const bool javaRuntime = std::any_of(std::begin(kJavaRuntimeWords), std::end(kJavaRuntimeWords),
                                         [&](const char *word) { return text.contains(QLatin1String(word)); });
    if (javaRuntime) {
        showMessageBox(this, QMessageBox::Information, message(59));
        openDocument(helpDocument(60));
        fCloseAfterStep = true;
        return;
    }
    showError(this, formatMessage(103, {text}));
}

void TfrmPublish::appendProgress(const QString &text)
{
    lblProgress->setText(text);
    memBuildLog->appendPlainText(text);
    // Steps that run no outside program would not let the new line paint before the next one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmPublish::btnBackClick()
{
    switch (nbPublish->currentIndex()) {
    case pgSelectKey:
    case pgNewKey:
        showPage(pgSelectKeystore);
        break;
    case pgCreateAndSign:
        if (rbCreateNewStore->isChecked()) {
            rbUseExistsStore->setChecked(true);
            edtLocation->setText(edtNewLocation->text());
            edtPassword->setText(edtNewPassword->text());
        }
        showPage(pgSelectKeystore);
        break;
    case pgSignResult:
        showPage(pgCreateAndSign);
        break;
    default:
        break;
    }
}

void TfrmPublish::reject()
{
    // A build or key tool step is still running inside this window's buttons.
    if (fBusy)
        return;
    QDialog::reject();
}

void TfrmPublish::closeEvent(QCloseEvent *event)
{
    if (fBusy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmPublish::btnSelLocationClick()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::OpenFile;
    const QString location = edtLocation->text();
    request.folder = location.isEmpty() ? keysFolder() : QFileInfo(location).absolutePath();
    request.fileName = location;
    request.filter = qtFileFilter(QStringLiteral("Key store files(*.key)|*.key|All files(*.*)|*"));
    const QStringList chosen = runFileDialog(this, request);
    if (!chosen.isEmpty())
        edtLocation->setText(chosen.first());
}

void TfrmPublish::btnSelNewLocationClick()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::SaveFile;
    const QString remembered = m_user->newKeyStorePath();
    request.folder = remembered.isEmpty() ? keysFolder() : QFileInfo(remembered).absolutePath();
    request.fileName = edtNewLocation->text();
    request.filter = qtFileFilter(QStringLiteral("Key store files(*.key)|*.key"));
    request.defaultSuffix = QStringLiteral("key");
    const QStringList chosen = runFileDialog(this, request);
    if (!chosen.isEmpty())
        edtNewLocation->setText(chosen.first());
}

void TfrmPublish::btnBrowseClick()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::SaveFile;
    request.folder = QFileInfo(edtDestPath->text()).absolutePath();
    request.fileName = edtDestPath->text();
    request.filter = qtFileFilter(QStringLiteral("Android app file(*.apk)|*.apk"));
    request.defaultSuffix = QStringLiteral("apk");
    const QStringList chosen = runFileDialog(this, request);
    if (!chosen.isEmpty())
        edtDestPath->setText(chosen.first());
}

void TfrmPublish::chkShowPswdClick()
{
    const QLineEdit::EchoMode mode = chkShowPswd->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
    edtNewPassword->setEchoMode(mode);
    edtNewConfirm->setEchoMode(mode);
}

void TfrmPublish::edtMagazineNameChange()
{
    updateState();
    if (!btnNext->isEnabled())
        return;
    const QString dest = edtDestPath->text();
    edtDestPath->setText(folderPart(dest) + cleanFileName(edtMagazineName->text()) + QStringLiteral(".apk"));
}

void TfrmPublish::openHelp(int messageIndex)
{
    openDocument(helpDocument(messageIndex));
}

void TfrmPublish::lblOpenFolderClick()
{
    // The desktop's file manager, whatever the desktop is.
    openDocument(QFileInfo(fBuiltPackage.isEmpty() ? edtDestPath->text() : fBuiltPackage).absolutePath());
}

void TfrmPublish::btnShowKeyStoreClick()
{
    openDocument(QFileInfo(fCreatedStore).absolutePath());
}
