// The publish wizard's frame: construction, page switching, the state update and navigation.
#include "frm_publish.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "form_translator.h"
#include "frm_publish_util.h"
#include "link_label.h"
#include "publish/publish.h"
#include "tools/key_tool.h"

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
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace publish_wizard;

namespace {

// The package prefix filled in by FormShow when the user has none saved.
const QString kDefaultPrefix = QStringLiteral("com.tavro.showcase");
// Minimum length for both the key store password and the new key password, checked in pageProblem.
constexpr int kMinPasswordLength = 6;
// Minimum number of years accepted for the new key's validity.
constexpr int kMinValidityYears = 25;

// Three non-empty parts joined by two dots.
bool prefixHasRightForm(const QString &prefix)
{
    // Counting dots first rejects "a.b" (one dot) and "a.b.c.d" (three dots). "a..b" has two dots,
    // but splitting it gives an empty middle part, which none_of then rejects.
    if (prefix.count(u'.') != 2)
        return false;
    const QStringList parts = prefix.split(u'.');
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) { return part.isEmpty(); });
}

bool hasDigit(const QString &text)
{
    // Only ASCII digits 0 to 9 count. The caller uses this to refuse a prefix that has a digit
    // anywhere.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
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

    // Pages are added in the order of the TPublishPage values, because every page switch and
    // switch statement addresses them by index 0 to 4.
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
        // This loop runs after all pages are built, so it reaches the line edits of every page.
        // edtMagazineName is left out and gets its own handler below instead.
        if (edit != edtMagazineName)
            connect(edit, &QLineEdit::textChanged, this, &TfrmPublish::updateState);
    }
    connect(edtMagazineName, &QLineEdit::textChanged, this, &TfrmPublish::edtMagazineNameChange);
    // Toggling either radio of a pair triggers updateState, so one choice causes two updates.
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
    // The spin box gets the filter itself, so Enter in the version code also clicks Next.
    edtVersionCode->installEventFilter(this);

    // FormCreate
    fKeytool = std::make_unique<TKeyTool>();
    connect(edtNewLocation, &QLineEdit::textChanged, this, &TfrmPublish::edtNewLocationChange);
    connect(edtNewAlias, &QLineEdit::textChanged, this, [this](const QString &t) { fKeytool->SetKeyName(t); });
    connect(edtNewPassword, &QLineEdit::textChanged, this, [this](const QString &t) { fKeytool->SetKeyPassword(t); });
    // Text that does not parse as a decimal integer, including empty text, sets the validity to 0.
    // For example "30" gives 30 and "3o" gives 0.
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
    // The publisher is not owned by this window. Clearing its message callback stops it from
    // calling appendProgress on a destroyed dialog.
    if (Fpublisher)
        Fpublisher->SetOnPublishMessage({});
}

void TfrmPublish::Setpublisher(TPublish *value)
{
    // The old publisher is detached first, so only the current one reports into appendProgress.
    // Passing nullptr only detaches.
    if (Fpublisher)
        Fpublisher->SetOnPublishMessage({});
    Fpublisher = value;
    if (Fpublisher)
        Fpublisher->SetOnPublishMessage([this](const QString &text) { appendProgress(text); });
}

void TfrmPublish::showEvent(QShowEvent *event)
{
    // FormShow runs on the first show only, so later shows keep the wizard's page and inputs.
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
    // If the stored store path is empty or gone, the default store in keysFolder is used when it
    // exists; otherwise the field stays empty. An empty field selects the "create new store" radio
    // further down.
    if (location.isEmpty() || !QFileInfo::exists(location)) {
        const QString fallback = keysFolder() + kDefaultStoreName;
        location = QFileInfo::exists(fallback) ? fallback : QString();
    }
    edtLocation->setText(location);
    edtPassword->setText(m_user->keyStorePassword());

    QString destFolder = folderPart(m_user->apkPath());
    // A remembered folder that the destination rule refuses gives way as well.
    if (destFolder.isEmpty() || !QFileInfo(destFolder).isDir() || !isPlainPath(destFolder)) {
        // The fallback folder is created, so the destination field always starts in an existing
        // directory.
        destFolder = applicationsFolder();
        QDir().mkpath(destFolder);
    }
    edtDestPath->setText(destFolder + proposedPackageFile(m_user->ApplicationName()));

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
    // FadAds is read only here, and FormShow runs once, so SetadAds must be called before the
    // first show.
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
    // Content problems are fetched only when entering the create-and-sign page and only with a
    // publisher; otherwise the earlier list stays. The fetch comes before fillProblemList and
    // updateState, so both see the fresh list.
    if (page == pgCreateAndSign && Fpublisher)
        fContentProblems = Fpublisher->contentProblems();
    nbPublish->setCurrentIndex(page);
    if (page == pgCreateAndSign)
        fillProblemList();
    updateState();
}

void TfrmPublish::fillProblemList()
{
    // The list is rebuilt from scratch. Blocking problems get the critical icon and the others the
    // warning icon, and the list is hidden when there are none.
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

// While fBusy is set, all four buttons stay disabled. Otherwise Back is off on the first page,
// Cancel is off on the result page, and Finish is on only there.
void TfrmPublish::updateState()
{
    const int page = nbPublish->currentIndex();
    const bool useExisting = rbUseExistsStore->isChecked();
    // The existing store fields can be used only while "use existing store" is selected.
    for (QWidget *control : std::initializer_list<QWidget *>{edtLocation, btnSelLocation, edtPassword})
        control->setEnabled(useExisting);

    const bool adsOn = chkEmbedAd->isChecked();
    rbAdmob->setEnabled(adsOn);
    lblAdmobPublish->setEnabled(adsOn && rbAdmob->isChecked());
    edtAdmobPublish->setEnabled(adsOn && rbAdmob->isChecked());

    bool nextEnabled = false;
    // The message and the Next state are computed separately. A page can therefore disable Next
    // while showing a message, or show no message at all.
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
        // For example, an existing file with the password "abc12" (5 characters) keeps Next
        // disabled and returns message(40).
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
        const QString alias = edtNewAlias->text();
        const QString password = edtNewPassword->text();
        const QString confirm = edtNewConfirm->text();
        bool numeric = false;
        int validity = edtVaidity->text().toInt(&numeric, 10);
        if (!numeric)
            validity = 0;
        bool named = false;
        // At least one of the six name fields must be filled.
        for (const QLineEdit *field : {edtCN, edtOU, edtO, edtL, edtST, edtC})
            named = named || !field->text().isEmpty();
        // All rules are checked together for Next. The messages below report the first failing one
        // in the same order. The location must not exist yet, so a new store never replaces a
        // file.
        nextEnabled = !location.isEmpty() && !QFileInfo::exists(location) && TKeyTool::isPlainAlias(alias)
                      && password.size() >= kMinPasswordLength
                      && confirm.size() >= kMinPasswordLength && password == confirm
                      && validity >= kMinValidityYears && named;
        if (location.isEmpty())
            return message(36);
        if (QFileInfo::exists(location))
            return message(38);
        if (alias.isEmpty())
            return QStringLiteral("Please enter an alias for the key.");
        if (!TKeyTool::isPlainAlias(alias))
            return QStringLiteral("The key alias may hold only plain letters (A to Z), digits and the underscore.");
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
            // updateState runs after every input change, so while all six name fields are empty
            // the focus returns to edtCN on each change.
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
    // The checks return the first failure in a fixed order. For example, "com.app2.x" has the
    // right form but fails the digit check with message(83), and the package name "3d" fails with
    // message(94).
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
    // front() is reached only after the empty check above.
    if (name.front() >= u'0' && name.front() <= u'9')
        return message(94);
    if (edtVersionName->text().isEmpty())
        return message(65);
    // The ad publisher id is required only when ads are checked and the radio is selected.
    if (chkEmbedAd->isChecked() && rbAdmob->isChecked() && edtAdmobPublish->text().isEmpty())
        return message(63);

    // What Android itself refuses in a package name, then what the showcase check found.
    TPublishInfo identity;
    identity.SetpackagePrefix(prefix);
    identity.SetpackageName(name);
    identity.SetversionCode(edtVersionCode->value());
    const QList<TShowcaseProblem> identityProblems = checkPackageIdentity(identity);
    // Only the first identity problem is shown. After it, only a blocking content problem stops
    // the build, and warnings are ignored here.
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
        // Enter or Return without modifiers is consumed even while Next is disabled, so it never
        // reaches the default button or the field itself.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (btnNext->isEnabled())
                btnNext->click();
            return true;
        }
    }
    // m_hintImages and m_tipPanels are read as parallel lists: the panel at the hovered image's
    // index is shown. A watched object that is not one of the listed labels gives -1.
    const qsizetype hint = m_hintImages.indexOf(qobject_cast<QLabel *>(watched));
    if (hint >= 0 && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QFrame *panel = m_tipPanels.at(hint);
        if (event->type() == QEvent::Enter) {
            const QWidget *image = m_hintImages.at(hint);
            QWidget *page = panel->parentWidget();
            // Below the image, never over it: a panel under the mouse would take the hover away.
            const QPoint corner = image->mapTo(page, QPoint(image->width(), image->height() + 4));
            // The panel's right edge is aligned with the image's right edge and clamped at the
            // page's left edge. For example, a corner at x 30 with a 200 pixel panel places it at
            // x 0.
            panel->move(std::max(0, corner.x() - panel->width()), corner.y());
            panel->raise();
            panel->show();
        } else {
            panel->hide();
        }
    }
    // Every event except the consumed Enter keys is passed on, hover events included.
    return QDialog::eventFilter(watched, event);
}

void TfrmPublish::btnNextClick()
{
    // This guard stops a second run while a step is in progress, including clicks from the Enter
    // filter.
    if (fBusy || !btnNext->isEnabled())
        return;
    fBusy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // All buttons are turned off at once. fBusy also blocks reject and closeEvent until the step
    // ends.
    for (QPushButton *button : {btnBack, btnNext, btnOK, btnCancel})
        button->setEnabled(false);
    try {
        switch (nbPublish->currentIndex()) {
        case pgSelectKeystore:
            // From the first page, an existing store leads to nextSelectKeystore and a new store
            // to startNewKey.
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
    // The cursor is restored and the busy flag cleared after both the normal path and a caught
    // TError.
    QApplication::restoreOverrideCursor();
    fBusy = false;
    // updateState runs after fBusy is cleared, so the buttons are enabled again according to the
    // current page.
    updateState();
    // The close waits until the cursor and busy flag have been restored. A step that sets
    // fCloseAfterStep therefore ends the dialog as rejected only here.
    if (fCloseAfterStep)
        done(QDialog::Rejected);
}

void TfrmPublish::btnBackClick()
{
    switch (nbPublish->currentIndex()) {
    case pgSelectKey:
    case pgNewKey:
        showPage(pgSelectKeystore);
        break;
    case pgCreateAndSign:
        // After a new store was entered, going back switches the first page to "use existing" with
        // that store's location and password filled in.
        if (rbCreateNewStore->isChecked()) {
            rbUseExistsStore->setChecked(true);
            edtLocation->setText(edtNewLocation->text());
            edtPassword->setText(edtNewPassword->text());
        }
        showPage(pgSelectKeystore);
        break;
    case pgSignResult:
        // Going back re-enters through showPage, which fetches the content problems again.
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
        // The window close is refused while a step runs.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
