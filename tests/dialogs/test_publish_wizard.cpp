/*
 * Drives the publish wizard TfrmPublish end to end as a user would, typing and clicking named
 * child widgets, while the real key tool, Java runtime, builder, apksigner and zipalign do the
 * work. Wizard bundles a settings object, a page list, a TShowcasePublish builder that points at
 * both, and the window, shown and exposed before use. initTestCase makes three key stores once in
 * a shared temporary folder. page3Wizard keeps one window on the package page for several tests
 * and retypes its fields on every call, so each of those tests starts from the same valid entries.
 * Boxes and opened documents are captured by an Answers object, whose boxes list scripts the
 * replies.
 */
#include "app/app_utils.h"
#include "common/ui_answers.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "dialogs/frm_publish.h"
#include "dialogs/ui_hooks.h"
#include "document/image_info.h"
#include "document/item_info.h"
#include "document/item_info_list.h"
#include "document/project_file.h"
#include "editor/main_window.h"
#include "publish/showcase_publish.h"
#include "tools/find_jre.h"
#include "tools/key_tool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    // Merged channels put error output into the returned text, which callers print or search.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to two minutes; a tool still running then is killed when process goes out of scope.
    process.waitForFinished(120000);
    // The exit code is optional; callers that only need the output pass nothing.
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromLocal8Bit(process.readAll());
}

// A new key store password of the user's own.
const QString kNewPassword = QStringLiteral("Tide-Pool-58");

// The work folders of the builds.
QStringList workFolders()
{
    // Lists the ShowCase* folders in the build's temp folder; tests compare the list before and
    // after to show that no build began.
    return QDir(buildTempFolder()).entryList({QStringLiteral("ShowCase*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, so comparisons fail instead of aborting.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A key store made by the real key store tool; its alias is the file name's title.
void makeStore(const QString &path, const QString &password)
{
    // Uses the same TKeyTool the program uses, so the store has the format and alias the wizard
    // expects.
    TKeyTool tool;
    tool.SetKeyPath(path);
    tool.SetKeyPassword(password);
    tool.SetCreatorName(QStringLiteral("Wizard Test"));
    tool.CreateKey();
    QVERIFY(QFileInfo::exists(path));
}

// Records how many lines the build log held each time it was painted.
class PaintRecorder : public QObject
{
public:
    // Paint events of a QPlainTextEdit go to its viewport, so the filter is installed there.
    explicit PaintRecorder(QPlainTextEdit *log) : m_log(log) { log->viewport()->installEventFilter(this); }
    QList<int> lineCounts;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            lineCounts.append(m_log->toPlainText().isEmpty() ? 0 : m_log->blockCount());
        // Returning false lets the paint go through; the recorder only watches.
        return false;
    }

private:
    QPlainTextEdit *m_log;
};

// The wizard over a page list, with its builder, shown as the main window shows it.
struct Wizard
{
    // A reference, so the TUser passed in must outlive the Wizard.
    TUser &user;
    // The builder keeps a pointer to this list, so the list has to live as long as the Wizard.
    TPageList pages;
    std::unique_ptr<TShowcasePublish> publisher;
    // Declared after publisher, so it is destroyed first and never outlives the builder it was
    // given.
    std::unique_ptr<TfrmPublish> window;

    explicit Wizard(TUser &settings, TPageList list = {}) : user(settings), pages(std::move(list))
    {
        // Built from the pages and settings before the window, which receives it through
        // Setpublisher.
        publisher = std::make_unique<TShowcasePublish>(&pages, &user, TPublishMessage());
        window = std::make_unique<TfrmPublish>(&user);
        window->Setpublisher(publisher.get());
        window->show();
        // A wizard that never became exposed makes every later check meaningless, so the whole run
        // stops.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the wizard was not shown");
    }
    template<class T = QWidget>
    T *get(const char *name) const
    {
        // Looked up by object name on each call, so even a widget that was replaced is found.
        T *widget = window->findChild<T *>(QString::fromLatin1(name));
        // A missing name aborts with that name, instead of crashing on a null pointer later.
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }
    int page() const { return get<QStackedWidget>("nbPublish")->currentIndex(); }
    QString information() const { return get<QLabel>("lblInformation")->text(); }
    bool enabled(const char *name) const { return get(name)->isEnabled(); }
    // Replaces a field's text by typing, as a person does.
    void type(const char *field, const QString &text) const
    {
        // Focus, select all and Delete empty the field through key events first, so the wizard
        // reacts to every change as it would to a person; the final compare fails if a key filter
        // dropped any character.
        auto *edit = get<QLineEdit>(field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QCOMPARE(edit->text(), text);
    }
    void click(const char *button) const
    {
        QWidget *target = get(button);
        // A check or radio button reacts on its indicator and caption, at its left.
        const bool indicator = qobject_cast<QCheckBox *>(target) || qobject_cast<QRadioButton *>(target);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                          indicator ? QPoint(6, target->height() / 2) : target->rect().center());
    }
    // The new key page's password (twice) and owner name, typed.
    void fillNewKey(const QString &owner = QStringLiteral("Ana Lopes")) const
    {
        // Both password fields get the same constant, so the confirmation rule passes.
        type("edtNewPassword", kNewPassword);
        type("edtNewConfirm", kNewPassword);
        type("edtCN", owner);
    }
    // Sets a field's text the keyboard cannot type (letters outside the test keyboard).
    void setText(const char *field, const QString &text) const
    {
        // Bypasses key events, and with them the field's key filter.
        get<QLineEdit>(field)->setText(text);
    }
    // Page 0 with an existing store, then Next.
    void useStore(const QString &store, const QString &password) const
    {
        // Leaves the wizard on whichever page Next leads to; callers check the page.
        click("rbUseExistsStore");
        type("edtLocation", store);
        type("edtPassword", password);
        click("btnNext");
    }
};

// Checks the header follows the rule: the error icon shows exactly when there is a text.
void verifyHeader(const Wizard &wizard, const QString &expected)
{
    QCOMPARE(wizard.information(), expected);
    // imgError has to be visible exactly when a text is expected.
    QCOMPARE(wizard.get("imgError")->isVisible(), !expected.isEmpty());
}

// The certificates apksigner prints for a package that verifies and is aligned; otherwise
// what failed.
QString verifiedPackage(const QString &apk)
{
    int code = -1;
    // --print-certs makes apksigner list the signer certificates, whose subject lines callers
    // search for the owner typed.
    const QString verify = run(QStringLiteral("apksigner"), {QStringLiteral("verify"), QStringLiteral("--print-certs"), apk}, &code);
    if (code != 0)
        return QStringLiteral("apksigner: ") + verify;
    // zipalign -c 4 only checks that the archive's entries are 4-byte aligned; it changes nothing.
    run(QStringLiteral(QM_APP_DIR "/Tools/zipalign"), {QStringLiteral("-c"), QStringLiteral("4"), apk}, &code);
    if (code != 0)
        return QStringLiteral("zipalign -c 4 failed");
    // On success the certificate listing is returned; on failure the text names the tool that
    // failed.
    return verify;
}

} // namespace

// QTest calls initTestCase once before the first test and cleanup after each one.
class TestPublishWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void layout();
    void opening_data();
    void opening();
    void selectKeystoreRules_data();
    void selectKeystoreRules();
    void newKeyStartsEmpty();
    void newKeyRules_data();
    void newKeyRules();
    void aliasFollowsFileName_data();
    void aliasFollowsFileName();
    void proposedDestination_data();
    void proposedDestination();
    void createAndSignRules_data();
    void createAndSignRules();
    void appNameMovesDestination();
    void tipPanels();
    void helpLinks();
    void existingStores_data();
    void existingStores();
    void keyPagesStopBeforeBuild_data();
    void keyPagesStopBeforeBuild();
    void cancelKeepsKeyStore();
    void overwriteNoBuildsNothing();
    void showcaseCheckBlocks();
    void toolErrors_data();
    void toolErrors();
    void failedBuildStaysUsable();
    void buildWithNewKeyStore();
    void buildWithKeyChosenOnPage1();
    void projectIsNeverTheDestination();

private:
    // A wizard on page 3, reached with the guessed store, with valid entries; shared by the
    // page 3 tests.
    Wizard &page3Wizard();

    // One temporary folder for the whole run, holding the stores and every settings file.
    QTemporaryDir m_dir;
    std::unique_ptr<TUser> m_user;
    QString m_guessStore;     // alias = file title, key password = store password
    QString m_otherStore;     // alias "mykey" under another file name
    QString m_secretStore;    // alias = file title, a secret key that cannot sign
    // Declared before m_page3, so the shared wizard, which holds a reference to this user, is
    // destroyed first.
    std::unique_ptr<TUser> m_page3User;
    std::unique_ptr<Wizard> m_page3;
};

void TestPublishWizard::initTestCase()
{
    // QM_APP_DIR is a compile-time path to the staged application folder.
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    // findJre runs after the folder is set, since it looks for the runtime inside it; toolErrors
    // repeats the same pair.
    findJre();
    // message() and formatMessage() read from this table.
    QVERIFY(loadDefaultMessageTable());
    QVERIFY(m_dir.isValid());
    m_guessStore = m_dir.filePath(QStringLiteral("Shop.key"));
    makeStore(m_guessStore, QStringLiteral("secret1"));
    // Created as mykey.key so its alias is "mykey", then renamed: the file title no longer matches
    // the alias, which forces the key list page.
    const QString made = m_dir.filePath(QStringLiteral("mykey.key"));
    makeStore(made, QStringLiteral("secret2"));
    m_otherStore = m_dir.filePath(QStringLiteral("release-store.key"));
    QVERIFY(QFile::rename(made, m_otherStore));
    m_secretStore = m_dir.filePath(QStringLiteral("secret.key"));
    int code = -1;
    // keytool -genseckey puts an AES secret key, not a key pair, into a PKCS12 store; the wizard
    // has to refuse it as unable to sign.
    const QString made3 = run(applicationFolder() + QStringLiteral("jre/bin/keytool"),
                              {QStringLiteral("-genseckey"), QStringLiteral("-keystore"), m_secretStore,
                               QStringLiteral("-storetype"), QStringLiteral("PKCS12"), QStringLiteral("-alias"),
                               QStringLiteral("secret"), QStringLiteral("-keyalg"), QStringLiteral("AES"),
                               QStringLiteral("-keysize"), QStringLiteral("128"), QStringLiteral("-storepass"),
                               QStringLiteral("secret3")},
                              &code);
    QVERIFY2(code == 0, qPrintable(made3));
}

void TestPublishWizard::cleanup()
{
    // Releases the per-test settings object after each test function.
    m_user.reset();
}

Wizard &TestPublishWizard::page3Wizard()
{
    // Built on first use only; later tests get the same window, with whatever the previous test
    // left in its fields.
    if (!m_page3) {
        m_page3User = std::make_unique<TUser>(m_dir.filePath(QStringLiteral("Page3Config")));
        m_page3User->SetApplicationName(QStringLiteral("Harbor"));
        m_page3User->SetpackageName(QStringLiteral("shop"));
        m_page3User->SetVersionName(QStringLiteral("1.0"));
        m_page3User->SetpageWidth(1280);
        m_page3User->SetpageHeight(720);
        m_page3 = std::make_unique<Wizard>(*m_page3User);
        // Page 0 with the guessed store, whose alias matches its file title, leads straight to
        // page 3.
        m_page3->useStore(m_guessStore, QStringLiteral("secret1"));
    }
    // A test that left the shared wizard on another page would break every later one, so the run
    // stops here.
    if (m_page3->page() != TfrmPublish::pgCreateAndSign)
        qFatal("the shared wizard did not reach page 3");
    Wizard &wizard = *m_page3;
    // The destination is typed before the app name; when the other rules pass, typing "Harbor"
    // proposes rules/Harbor.apk again, so the destination stays the one typed.
    wizard.type("edtDestPath", m_dir.filePath(QStringLiteral("rules/Harbor.apk")));
    wizard.type("edtMagazineName", QStringLiteral("Harbor"));
    wizard.type("edtPackagePrefix", QStringLiteral("com.tavro.showcase"));
    wizard.type("edtPackageName", QStringLiteral("shop"));
    wizard.type("edtVersionName", QStringLiteral("1.0"));
    return wizard;
}

void TestPublishWizard::layout()
{
    TUser user(m_dir.filePath(QStringLiteral("LayoutConfig")));
    user.SetApplicationName(QStringLiteral("Harbor"));
    Wizard wizard(user);
    // Message 50 formatted with the app name gives the window title.
    QCOMPARE(wizard.window->windowTitle(), formatMessage(50, {QStringLiteral("Harbor")}));
    QCOMPARE(wizard.get<QLabel>("lblTitle")->text(), QStringLiteral("Create as android application.."));
    QCOMPARE(wizard.get<QLabel>("lblHowToBuild")->text(), QStringLiteral("How to build?"));
    // Expected object names of the stacked pages, in page order.
    const QStringList pages = {"SelectKeystore", "SelectKey", "NewKey", "CreateAndSign", "SignResult"};
    auto *book = wizard.get<QStackedWidget>("nbPublish");
    QCOMPARE(book->count(), int(pages.size()));
    for (int i = 0; i < book->count(); ++i)
        QCOMPARE(book->widget(i)->objectName(), pages.at(i));
    const QList<QPair<const char *, const char *>> captions = {
        {"btnBack", "&Back"},
        {"btnNext", "&Next"},
        {"btnOK", "&Finish"},
        {"btnCancel", "&Cancel"},
        {"rbUseExistsStore", "&Use existing keystore"},
        {"rbCreateNewStore", "C&reate new keystore"},
        {"btnSelLocation", "Browse..."},
        {"chkShowPswd", "Show password"},
        {"lblVaidity", "&Validity(Years):"},
        {"lblDestPath", "&Destination APK file:"},
        {"lblMagazineName", "App name:"},
        {"chkEmbedAd", "&Embedding ads in application"},
        {"rbAdmob", "Admob"},
        {"lblAdmobPublish", "&Publish ID:"},
        {"lblOpenFolder", "Open folder"},
        {"lblOpenMarket", "How to publish android application."},
        {"lblTestSuggest", "How to test android application on a real device or emulator."}};
    // property("text") reads labels and buttons alike.
    for (const auto &[name, caption] : captions)
        QCOMPARE(wizard.get(name)->property("text").toString(), QString::fromLatin1(caption));
    // The tip text is wrapped into four lines inside its own string.
    QCOMPARE(wizard.get<QPlainTextEdit>("memPackagePrefixTip")->toPlainText().split(u'\n'),
             QStringList({"Package prefix and ", "package name is the ", "unique id of android", "application."}));
    QCOMPARE(wizard.get<QPlainTextEdit>("memPackageNameTip")->toPlainText().split(u'\n').size(), 7);
    // The key list is a choice, never typed into; the passwords are masked.
    QVERIFY(!wizard.get<QComboBox>("cbbSelectKey")->isEditable());
    for (const char *password : {"edtPassword", "edtKeyPassword"})
        QCOMPARE(wizard.get<QLineEdit>(password)->echoMode(), QLineEdit::Password);
    // The advertising option is never offered by the main window, so it is hidden.
    QVERIFY(!wizard.get("grpAds")->isVisible());
    QVERIFY(!wizard.get("chkEmbedAd")->isVisibleTo(wizard.window.get()));
    // Opening state: page 0, with Back and Finish off and Cancel available.
    QCOMPARE(wizard.page(), int(TfrmPublish::pgSelectKeystore));
    QVERIFY(!wizard.enabled("btnBack"));
    QVERIFY(!wizard.enabled("btnOK"));
    QVERIFY(wizard.enabled("btnCancel"));
}

void TestPublishWizard::opening_data()
{
    QTest::addColumn<QString>("storeSetting");   // "guess", "missing" or empty
    QTest::addColumn<bool>("defaultKey");          // Keys/default.key exists
    QTest::addColumn<QString>("expectedLocation"); // "guess", "default" or empty
    QTest::addColumn<bool>("newStore");
    // The remembered store wins when it exists. When it is missing, Keys/default.key takes its
    // place. With neither, the new store choice is selected and the location is left empty.
    QTest::newRow("remembered store") << "guess" << true << "guess" << false;
    QTest::newRow("remembered store gone, default there") << "missing" << true << "default" << false;
    QTest::newRow("nothing remembered, no default") << "" << false << "" << true;
}

void TestPublishWizard::opening()
{
    QFETCH(QString, storeSetting);
    QFETCH(bool, defaultKey);
    QFETCH(QString, expectedLocation);
    QFETCH(bool, newStore);

    // Removed before each row so that an earlier row's copy cannot leak in.
    const QString defaultStore = keysFolder() + QStringLiteral("default.key");
    QFile::remove(defaultStore);
    if (defaultKey) {
        QDir().mkpath(keysFolder());
        QVERIFY(QFile::copy(m_guessStore, defaultStore));
    }
    TUser user(m_dir.filePath(QStringLiteral("OpeningConfig")));
    // The name holds signs a file name cannot, to trace the proposed destination: removing the
    // colon, quotes, slash and stars from it gives "Shop AB 1".
    user.SetApplicationName(QStringLiteral("Shop: \"A/B\" *1*"));
    user.SetkeyStorePath(storeSetting == "guess"     ? m_guessStore
                         : storeSetting == "missing" ? m_dir.filePath(QStringLiteral("gone.key"))
                                                     : QString());
    user.SetkeyStorePassword(QStringLiteral("remembered"));
    // A folder that does not exist, so the wizard falls back to Applications/.
    user.SetapkPath(m_dir.filePath(QStringLiteral("no-such-folder/old.apk")));
    // With no stored prefix the field shows a proposed one.
    user.SetPackagePrefix(QString());
    user.SetpackageName(QStringLiteral("shop"));
    user.SetVersionCode(7);
    user.SetVersionName(QStringLiteral("2.1"));
    Wizard wizard(user);
    // The wizard read the default store when it opened; removing it now keeps later tests from
    // finding it.
    QFile::remove(defaultStore);

    const QString location = expectedLocation == "guess" ? m_guessStore
                             : expectedLocation == "default" ? defaultStore
                                                             : QString();
    QCOMPARE(wizard.get<QLineEdit>("edtLocation")->text(), location);
    // The remembered password is shown in every row, even when the store itself is not.
    QCOMPARE(wizard.get<QLineEdit>("edtPassword")->text(), QStringLiteral("remembered"));
    QCOMPARE(wizard.get<QRadioButton>("rbCreateNewStore")->isChecked(), newStore);
    // The new store choice switches off the existing store's fields.
    QCOMPARE(wizard.enabled("edtLocation"), !newStore);
    QCOMPARE(wizard.enabled("btnSelLocation"), !newStore);
    // A remembered folder that is gone gives way to Applications/, made on the way.
    QCOMPARE(wizard.get<QLineEdit>("edtDestPath")->text(), applicationsFolder() + QStringLiteral("Shop AB 1.apk"));
    QVERIFY(QFileInfo(applicationsFolder()).isDir());
    QCOMPARE(wizard.get<QLineEdit>("edtPackagePrefix")->text(), QStringLiteral("com.tavro.showcase"));
    QCOMPARE(wizard.get<QLineEdit>("edtPackageName")->text(), QStringLiteral("shop"));
    QCOMPARE(wizard.get<QLineEdit>("edtMagazineName")->text(), user.ApplicationName());
    QCOMPARE(wizard.get<QSpinBox>("edtVersionCode")->value(), 7);
    QCOMPARE(wizard.get<QLineEdit>("edtVersionName")->text(), QStringLiteral("2.1"));
}

void TestPublishWizard::selectKeystoreRules_data()
{
    QTest::addColumn<QString>("location");   // "store", "missing" or empty
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("message");        // 0: none
    QTest::addColumn<bool>("next");
    // Five characters are refused and six accepted, so six is the least length that passes.
    QTest::newRow("no location") << "" << "secret1" << 36 << false;
    QTest::newRow("location missing") << "missing" << "secret1" << 37 << false;
    QTest::newRow("no password") << "store" << "" << 39 << false;
    QTest::newRow("password of 5") << "store" << "secre" << 40 << false;
    QTest::newRow("password of 6") << "store" << "secret" << 0 << true;
}

void TestPublishWizard::selectKeystoreRules()
{
    QFETCH(QString, location);
    QFETCH(QString, password);
    QFETCH(int, message);
    QFETCH(bool, next);

    TUser user(m_dir.filePath(QStringLiteral("RulesConfig")));
    Wizard wizard(user);
    wizard.click("rbUseExistsStore");
    // An empty string just empties the field through the Delete key.
    wizard.type("edtLocation", location == "store"     ? m_guessStore
                               : location == "missing" ? m_dir.filePath(QStringLiteral("missing.key"))
                                                       : QString());
    wizard.type("edtPassword", password);
    // ::message reaches the global function, because the local int named message hides it here.
    verifyHeader(wizard, message ? ::message(message) : QString());
    QCOMPARE(wizard.enabled("btnNext"), next);
    // The new store choice needs nothing on this page.
    wizard.click("rbCreateNewStore");
    verifyHeader(wizard, QString());
    QVERIFY(wizard.enabled("btnNext"));
}

void TestPublishWizard::newKeyStartsEmpty()
{
    TUser user(m_dir.filePath(QStringLiteral("EmptyKeyConfig")));
    user.SetApplicationName(QStringLiteral("Harbor"));
    Wizard wizard(user);
    // Next from page 0 with the new store choice leads to pgNewKey.
    wizard.click("rbCreateNewStore");
    wizard.click("btnNext");
    QCOMPARE(wizard.page(), int(TfrmPublish::pgNewKey));
    // No password and no owner are proposed: they are the user's own.
    for (const char *field : {"edtNewPassword", "edtNewConfirm", "edtCN", "edtOU", "edtO", "edtL", "edtST", "edtC"})
        QVERIFY2(wizard.get<QLineEdit>(field)->text().isEmpty(), field);
    // Message 39 shows because the password is empty; the "no password" row of newKeyRules expects
    // the same number.
    verifyHeader(wizard, message(39));
    QVERIFY(!wizard.enabled("btnNext"));
    // Focus starts in the first password field.
    QCOMPARE(wizard.window->focusWidget(), wizard.get("edtNewPassword"));
    QVERIFY(wizard.get<QLabel>("lblNewPasswordHint")->isVisible());
    QVERIFY(wizard.get<QLabel>("lblNewPasswordHint")->text().contains(QLatin1String("cannot be recovered")));
    // The password is hidden until the user asks to see it.
    QVERIFY(!wizard.get<QCheckBox>("chkShowPswd")->isChecked());
    // Three checks with a click after each: hidden, then shown, then hidden again; the last click
    // toggles once more without a check.
    for (QLineEdit::EchoMode mode : {QLineEdit::Password, QLineEdit::Normal, QLineEdit::Password}) {
        for (const char *field : {"edtNewPassword", "edtNewConfirm"})
            QCOMPARE(wizard.get<QLineEdit>(field)->echoMode(), mode);
        wizard.click("chkShowPswd");
    }
    // Validity takes digits only.
    wizard.type("edtVaidity", QString());
    // The validity field keeps 3 and 0 and drops the letter and the minus, so "3a-0" becomes "30".
    QTest::keyClicks(wizard.get("edtVaidity"), "3a-0");
    QCOMPARE(wizard.get<QLineEdit>("edtVaidity")->text(), QStringLiteral("30"));
}

void TestPublishWizard::newKeyRules_data()
{
    QTest::addColumn<QString>("field");      // "password" types both password fields
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");   // a message number, or words of the rule
    QTest::addColumn<bool>("next");
    QTest::newRow("all filled in") << "" << "" << "" << true;
    QTest::newRow("no location") << "edtNewLocation" << "" << "36" << false;
    // "store" is replaced by the guessed store's path, so the location already exists.
    QTest::newRow("location exists") << "edtNewLocation" << "store" << "38" << false;
    QTest::newRow("no alias") << "edtNewAlias" << "" << "Please enter an alias" << false;
    QTest::newRow("alias with a blank") << "edtNewAlias" << "my key" << "alias may hold only" << false;
    QTest::newRow("alias with a dot") << "edtNewAlias" << "my.key" << "alias may hold only" << false;
    // Letters, digits and an underscore pass; a blank or a dot fails.
    QTest::newRow("alias my_Key2") << "edtNewAlias" << "my_Key2" << "" << true;
    QTest::newRow("no password") << "password" << "" << "39" << false;
    QTest::newRow("password of 5") << "password" << "abcde" << "40" << false;
    QTest::newRow("password of 6") << "password" << "abcdef" << "" << true;
    // Only the confirmation differs, by one character, from the password fillNewKey typed.
    QTest::newRow("confirmation differs") << "edtNewConfirm" << "Tide-Pool-59" << "41" << false;
    // Validity 24 fails and 25 passes, so 25 years is the least accepted; 1000 also passes.
    QTest::newRow("no validity") << "edtVaidity" << "" << "46" << false;
    QTest::newRow("validity 24") << "edtVaidity" << "24" << "47" << false;
    QTest::newRow("validity 25") << "edtVaidity" << "25" << "" << true;
    QTest::newRow("validity 1000") << "edtVaidity" << "1000" << "" << true;
    QTest::newRow("no owner") << "edtCN" << "" << "48" << false;
}

void TestPublishWizard::newKeyRules()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QFETCH(bool, next);

    TUser user(m_dir.filePath(QStringLiteral("NewKeyConfig")));
    // The last new store was in stores/, so the wizard proposes stores/default.key there, with
    // alias "default".
    user.SetnewKeyStorePath(m_dir.filePath(QStringLiteral("stores/old.key")));
    Wizard wizard(user);
    wizard.click("rbCreateNewStore");
    wizard.click("btnNext");
    QCOMPARE(wizard.page(), int(TfrmPublish::pgNewKey));
    // Proposed: the folder of the last new store, the alias of the file name, 25 years.
    QCOMPARE(wizard.get<QLineEdit>("edtNewLocation")->text(), m_dir.filePath(QStringLiteral("stores/default.key")));
    QCOMPARE(wizard.get<QLineEdit>("edtNewAlias")->text(), QStringLiteral("default"));
    QCOMPARE(wizard.get<QLineEdit>("edtVaidity")->text(), QStringLiteral("25"));
    // Every field is made valid first, so each row changes one thing and sees only its own
    // message.
    wizard.fillNewKey();

    // For the password rows, Return is later pressed in the first password field.
    const QByteArray edited = field == "password" ? QByteArray("edtNewPassword") : field.toLatin1();
    if (field == "password") {
        wizard.type("edtNewPassword", value);
        wizard.type("edtNewConfirm", value);
    } else if (!field.isEmpty()) {
        // "store" maps to an existing store path.
        wizard.type(edited.constData(), value == "store" ? m_guessStore : value);
    }
    bool number = false;
    // A numeric expected value is a message number; other text is words the header must contain;
    // empty means no header at all.
    const int messageIndex = expected.toInt(&number);
    if (number)
        verifyHeader(wizard, message(messageIndex));
    else if (!expected.isEmpty())
        QVERIFY2(wizard.information().contains(expected), qPrintable(wizard.information()));
    else
        verifyHeader(wizard, QString());
    QCOMPARE(wizard.enabled("btnNext"), next);
    // When the owner is missing, focus also moves to the owner field.
    if (expected == "48")
        QCOMPARE(wizard.window->focusWidget(), wizard.get("edtCN"));
    // Enter with Next disabled does nothing.
    if (!next) {
        // Return in the edited field must not advance while Next is disabled.
        QTest::keyClick(wizard.get(edited.constData()), Qt::Key_Return);
        QCOMPARE(wizard.page(), int(TfrmPublish::pgNewKey));
    }
    // Back stays available whatever errors the page shows.
    QVERIFY(wizard.enabled("btnBack"));
    wizard.click("btnBack");
    QCOMPARE(wizard.page(), int(TfrmPublish::pgSelectKeystore));
}

void TestPublishWizard::aliasFollowsFileName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("alias");
    // Alias traces. The title "Shop" is lower-cased to "shop". "release-key.v2" loses its dashes
    // and dots, giving "releasekeyv2". Accented letters lose their accents while blanks and
    // apostrophes go. With no usable letter the alias is "key".
    QTest::newRow("plain") << "Shop.key" << "shop";
    QTest::newRow("accents, blank, apostrophe") << "\u00e9lodie's Caf\u00e9.key" << "elodiescafe";
    QTest::newRow("dots and dashes") << "release-key.v2.key" << "releasekeyv2";
    QTest::newRow("underscore kept") << "my_store.key" << "my_store";
    QTest::newRow("no usable letter") << "\u5546\u5e97.key" << "key";
}

void TestPublishWizard::aliasFollowsFileName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, alias);

    TUser user(m_dir.filePath(QStringLiteral("AliasConfig")));
    Wizard wizard(user);
    wizard.click("rbCreateNewStore");
    wizard.click("btnNext");
    const QString location = m_dir.filePath(QStringLiteral("aliases/")) + fileName;
    // Only ASCII file names can be typed with the test keyboard; others are set directly.
    const bool typeable = std::all_of(fileName.cbegin(), fileName.cend(), [](QChar c) { return c.unicode() < 128; });
    if (typeable)
        wizard.type("edtNewLocation", location);
    else
        wizard.setText("edtNewLocation", location);
    // The alias follows the file name as long as the user has not typed one.
    QCOMPARE(wizard.get<QLineEdit>("edtNewAlias")->text(), alias);
    wizard.fillNewKey();
    // The derived alias passes the page's rule.
    verifyHeader(wizard, QString());
    // An alias of the user's own stays when the file name changes.
    wizard.type("edtNewAlias", QStringLiteral("own_alias"));
    wizard.type("edtNewLocation", m_dir.filePath(QStringLiteral("aliases/other.key")));
    QCOMPARE(wizard.get<QLineEdit>("edtNewAlias")->text(), QStringLiteral("own_alias"));
}

void TestPublishWizard::proposedDestination_data()
{
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QString>("fileName");
    // File name traces. Accents are dropped, so "Café Crème" becomes "Cafe Creme". ?, <, > and |
    // are removed while % stays, giving "Sale 50% now". Letters of another script are dropped,
    // with "showcase" used when nothing is left. A leading dot is removed.
    QTest::newRow("accents") << "Caf\u00e9 Cr\u00e8me" << "Cafe Creme.apk";
    QTest::newRow("signs the rule refuses") << "Sale? <50%> |now|" << "Sale 50% now.apk";
    QTest::newRow("another script only") << "\u5546\u5e97" << "showcase.apk";
    QTest::newRow("mixed scripts") << "Cr\u00e8me \u5546\u5e97" << "Creme.apk";
    QTest::newRow("leading dot") << ".hidden" << "hidden.apk";
}

void TestPublishWizard::proposedDestination()
{
    QFETCH(QString, appName);
    QFETCH(QString, fileName);

    // Proposed when the wizard opens.
    {
        // This user and wizard are destroyed at the end of the block, before the shared wizard is
        // used.
        TUser user(m_dir.filePath(QStringLiteral("DestConfig")));
        user.SetApplicationName(appName);
        Wizard wizard(user);
        const QString dest = wizard.get<QLineEdit>("edtDestPath")->text();
        QCOMPARE(dest, applicationsFolder() + fileName);
        QVERIFY(isPlainPath(dest));
    }
    // Proposed again when the app name changes: the page's rule passes.
    Wizard &wizard = page3Wizard();
    // setText because the names hold characters the test keyboard cannot type; the folder stays
    // rules/ from page3Wizard.
    wizard.setText("edtMagazineName", appName);
    QCOMPARE(wizard.get<QLineEdit>("edtDestPath")->text(), m_dir.filePath(QStringLiteral("rules/")) + fileName);
    verifyHeader(wizard, QString());
    QVERIFY(wizard.enabled("btnNext"));
}

void TestPublishWizard::createAndSignRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");   // a message number, or words of the Android rule
    QTest::newRow("all valid") << "" << "" << "";
    QTest::newRow("no destination") << "edtDestPath" << "" << "44";
    QTest::newRow("destination outside ASCII") << "edtDestPath" << "/tmp/Caf\u00e9/shop.apk" << "105";
    QTest::newRow("no app name") << "edtMagazineName" << "" << "90";
    QTest::newRow("no prefix") << "edtPackagePrefix" << "" << "69";
    QTest::newRow("prefix with a blank") << "edtPackagePrefix" << "com.tavro .x" << "67";
    QTest::newRow("prefix com.tavro") << "edtPackagePrefix" << "com.tavro" << "68";
    QTest::newRow("prefix com..tavro.x") << "edtPackagePrefix" << "com..tavro.x" << "68";
    QTest::newRow("prefix ending in a dot") << "edtPackagePrefix" << "com.tavro." << "68";
    QTest::newRow("prefix com.tavro2.x") << "edtPackagePrefix" << "com.tavro2.x" << "83";
    QTest::newRow("prefix com.tavro.x") << "edtPackagePrefix" << "com.tavro.x" << "";
    QTest::newRow("prefix Android refuses") << "edtPackagePrefix" << "com.ta-vro.x" << "may hold only letters";
    QTest::newRow("no package name") << "edtPackageName" << "" << "91";
    QTest::newRow("package name with a blank") << "edtPackageName" << "my shop" << "67";
    // "1shop" fails while "shop1" passes, so a package name may hold a digit but may not start
    // with one.
    QTest::newRow("package name 1shop") << "edtPackageName" << "1shop" << "94";
    QTest::newRow("package name shop1") << "edtPackageName" << "shop1" << "";
    QTest::newRow("package name Android refuses") << "edtPackageName" << "shop.app" << "may hold only letters";
    QTest::newRow("no version name") << "edtVersionName" << "" << "65";
}

void TestPublishWizard::createAndSignRules()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    // The shared wizard with all five fields valid, so each row breaks at most one.
    Wizard &wizard = page3Wizard();
    verifyHeader(wizard, QString());
    if (!field.isEmpty()) {
        auto *edit = wizard.get<QLineEdit>(field.toLatin1().constData());
        if (value.contains(QChar(0xe9)))
            edit->setText(value);   // no key of the test keyboard types it
        else
            wizard.type(field.toLatin1().constData(), value);
    }
    bool number = false;
    const int messageIndex = expected.toInt(&number);
    if (number)
        verifyHeader(wizard, message(messageIndex));
    else if (!expected.isEmpty())
        QVERIFY2(wizard.information().contains(expected), qPrintable(wizard.information()));
    else
        verifyHeader(wizard, QString());
    // Next is on exactly when the row expects no message.
    QCOMPARE(wizard.enabled("btnNext"), expected.isEmpty());
    QVERIFY(wizard.enabled("btnBack"));
    QVERIFY(wizard.enabled("btnCancel"));
    // Finish stays off until a build has run.
    QVERIFY(!wizard.enabled("btnOK"));
}

void TestPublishWizard::appNameMovesDestination()
{
    Wizard &wizard = page3Wizard();
    const QString folder = m_dir.filePath(QStringLiteral("apps/"));
    // In the apps/ folder the name "Summer: Sale?" loses its colon and question mark, giving
    // "Summer Sale.apk".
    wizard.type("edtDestPath", folder + QStringLiteral("old name.apk"));
    wizard.type("edtMagazineName", QStringLiteral("Summer: Sale?"));
    QCOMPARE(wizard.get<QLineEdit>("edtDestPath")->text(), folder + QStringLiteral("Summer Sale.apk"));
    // While a rule fails the destination stays as it is.
    wizard.type("edtPackageName", QString());
    wizard.type("edtMagazineName", QStringLiteral("Winter"));
    QCOMPARE(wizard.get<QLineEdit>("edtDestPath")->text(), folder + QStringLiteral("Summer Sale.apk"));
    // Restores the package name so the shared wizard's rules pass again.
    wizard.type("edtPackageName", QStringLiteral("shop"));
    // Characters a folder name cannot hold are refused as typed (with the filter's box).
    Answers answers;
    wizard.type("edtDestPath", folder + QStringLiteral("a.apk"));
    QTest::keyClicks(wizard.get("edtDestPath"), "*");
    QCOMPARE(wizard.get<QLineEdit>("edtDestPath")->text(), folder + QStringLiteral("a.apk"));
    QCOMPARE(answers.boxTexts.size(), 1);
}

void TestPublishWizard::tipPanels()
{
    Wizard &wizard = page3Wizard();
    const QList<QPair<const char *, const char *>> tips = {{"imgAppNameHint", "pnlAppNameTip"},
                                                           {"imgPackagePrefixHint", "pnlPackagePrefixTip"},
                                                           {"imgPackageNameHint", "pnlPackageNameTip"}};
    for (const auto &[image, panel] : tips) {
        QWidget *hint = wizard.get(image);
        QVERIFY2(!wizard.get(panel)->isVisible(), panel);
        // The offscreen platform makes no enter and leave events of its own: they come as
        // the desktop would send them.
        const QPointF inside = QRectF(hint->rect()).center();
        // QEnterEvent takes local, scene and global positions; the image's centre serves for all
        // three.
        QEnterEvent enter(inside, inside, hint->mapToGlobal(inside));
        QApplication::sendEvent(hint, &enter);
        QVERIFY2(wizard.get(panel)->isVisible(), panel);
        // Beside the image, never over it, and inside the window.
        const QRect shown = wizard.get(panel)->geometry();
        // The image's rectangle in the coordinates of the panel's parent, for comparison with the
        // panel's geometry.
        const QRect imageRect(hint->mapTo(wizard.get(panel)->parentWidget(), QPoint(0, 0)), hint->size());
        QVERIFY2(!shown.intersects(imageRect), panel);
        QVERIFY2(wizard.get(panel)->parentWidget()->rect().contains(shown), panel);
        // Leave hides the panel again.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(hint, &leave);
        QVERIFY2(!wizard.get(panel)->isVisible(), panel);
    }
}

void TestPublishWizard::helpLinks()
{
    Answers answers;
    TUser user(m_dir.filePath(QStringLiteral("HelpConfig")));
    Wizard wizard(user);
    // The link opens the help document whose path relative to the application folder is message
    // 62.
    wizard.click("lblHowToBuild");
    QCOMPARE(answers.opened, QStringList{applicationFolder() + message(62)});
    // Our own pages, staged with the program and linked from the user guide.
    const QString guide = QString::fromUtf8(fileBytes(applicationFolder() + message(61)));
    // Each index gives a document path relative to the application folder. The document must lie
    // under Resources/Help/, exist, be linked by file name from the user guide (message 61), and
    // link back to index.html.
    for (int index : {57, 58, 60, 62}) {
        const QString document = message(index);
        QVERIFY2(document.startsWith(QLatin1String("Resources/Help/")), qPrintable(document));
        QVERIFY2(QFileInfo(applicationFolder() + document).isFile(), qPrintable(document));
        QVERIFY2(guide.contains(QStringLiteral("href=\"%1\"").arg(QFileInfo(document).fileName())), qPrintable(document));
        const QString page = QString::fromUtf8(fileBytes(applicationFolder() + document));
        QVERIFY2(page.contains(QLatin1String("href=\"index.html\"")), qPrintable(document));
    }
}

void TestPublishWizard::existingStores_data()
{
    QTest::addColumn<QString>("store");        // "guess" or "other"
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<int>("page");             // page after Next
    // The guessed alias goes straight to page 3; a store whose alias differs from its file title
    // stops on the key list.
    QTest::newRow("alias guessed, straight to page 3") << "guess" << "secret1" << true << int(TfrmPublish::pgCreateAndSign);
    QTest::newRow("alias not guessed, key list") << "other" << "secret2" << false << int(TfrmPublish::pgSelectKey);
}

void TestPublishWizard::existingStores()
{
    QFETCH(QString, store);
    QFETCH(QString, password);
    QFETCH(bool, byEnter);
    QFETCH(int, page);

    Answers answers;
    TUser user(m_dir.filePath(QStringLiteral("StoresConfig")));
    Wizard wizard(user);
    const QString location = store == "guess" ? m_guessStore : m_otherStore;
    wizard.click("rbUseExistsStore");
    wizard.type("edtLocation", location);
    wizard.type("edtPassword", password);
    // Return in the password field acts as Next.
    if (byEnter)
        QTest::keyClick(wizard.get("edtPassword"), Qt::Key_Return);
    else
        wizard.click("btnNext");
    QCOMPARE(wizard.page(), page);
    QVERIFY(wizard.enabled("btnCancel"));
    QVERIFY(answers.boxTexts.isEmpty());
    // Next stores the path and password on the settings object.
    QCOMPARE(user.keyStorePath(), location);
    QCOMPARE(user.keyStorePassword(), password);
    if (page == TfrmPublish::pgSelectKey) {
        auto *keys = wizard.get<QComboBox>("cbbSelectKey");
        // The other store holds one key, listed by its alias "mykey".
        QCOMPARE(keys->count(), 1);
        QCOMPARE(keys->currentText(), QStringLiteral("mykey"));
        // Message 42 stays until the key password is typed.
        verifyHeader(wizard, message(42));
        QVERIFY(!wizard.enabled("btnNext"));
        wizard.type("edtKeyPassword", QStringLiteral("secret2"));
        // Key_Enter from the keypad also moves on.
        QTest::keyClick(wizard.get("edtKeyPassword"), Qt::Key_Enter);
        QCOMPARE(wizard.page(), int(TfrmPublish::pgCreateAndSign));
    }
    // Back from page 3 leads to the first page with the store still filled in.
    wizard.click("btnBack");
    QCOMPARE(wizard.page(), int(TfrmPublish::pgSelectKeystore));
    QCOMPARE(wizard.get<QLineEdit>("edtLocation")->text(), location);
}

void TestPublishWizard::keyPagesStopBeforeBuild_data()
{
    QTest::addColumn<QString>("store");        // "guess", "other" or "secret"
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("keyPassword");  // typed on the key page; empty: no key page
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("words");
    // The expected page is where the wizard stays. A wrong store password stops on page 0, the
    // other two rows on the key page, and each raises a box containing the words.
    QTest::newRow("wrong store password") << "guess" << "wrong12" << "" << int(TfrmPublish::pgSelectKeystore)
                                          << "The key store password is wrong";
    QTest::newRow("wrong key password") << "other" << "secret2" << "nope12" << int(TfrmPublish::pgSelectKey)
                                        << "The key password is wrong for the key \"mykey\"";
    QTest::newRow("key that cannot sign") << "secret" << "secret3" << "secret3" << int(TfrmPublish::pgSelectKey)
                                          << "has no key \"secret\" that can sign";
}

void TestPublishWizard::keyPagesStopBeforeBuild()
{
    QFETCH(QString, store);
    QFETCH(QString, password);
    QFETCH(QString, keyPassword);
    QFETCH(int, page);
    QFETCH(QString, words);

    Answers answers;
    TUser user(m_dir.filePath(QStringLiteral("StopConfig")));
    Wizard wizard(user);
    // Snapshot of the build folders; an unchanged list afterwards shows no build started.
    const QStringList before = workFolders();
    wizard.useStore(store == "guess" ? m_guessStore : store == "other" ? m_otherStore : m_secretStore, password);
    if (!keyPassword.isEmpty()) {
        // Reaching the key page raises no box; the box comes only after Next on that page.
        QVERIFY2(answers.boxTexts.isEmpty(), qPrintable(answers.boxTexts.join(u'\n')));
        QCOMPARE(wizard.page(), int(TfrmPublish::pgSelectKey));
        wizard.type("edtKeyPassword", keyPassword);
        wizard.click("btnNext");
    }
    // The key page stays, saying which password (or key) is wrong; the build never began.
    QCOMPARE(wizard.page(), page);
    QCOMPARE(answers.boxTexts.size(), 1);
    QVERIFY2(answers.boxTexts.first().contains(words), qPrintable(answers.boxTexts.first()));
    QCOMPARE(answers.boxIcons.value(0), QMessageBox::Critical);
    // Next stays on so the user can correct the entry and retry.
    QVERIFY(wizard.enabled("btnNext"));
    QVERIFY(wizard.get<QPlainTextEdit>("memBuildLog")->toPlainText().isEmpty());
    QCOMPARE(workFolders(), before);
    // A store that failed its password is not stored in the settings.
    if (page == TfrmPublish::pgSelectKeystore)
        QVERIFY(user.keyStorePath().isEmpty());
}

void TestPublishWizard::cancelKeepsKeyStore()
{
    TUser user(m_dir.filePath(QStringLiteral("CancelConfig")));
    Wizard wizard(user);
    wizard.useStore(m_guessStore, QStringLiteral("secret1"));
    QCOMPARE(wizard.page(), int(TfrmPublish::pgCreateAndSign));
    wizard.click("btnCancel");
    // Cancel hides the wizard with a rejected result.
    QVERIFY(!wizard.window->isVisible());
    QCOMPARE(wizard.window->result(), int(QDialog::Rejected));
    // The store and its password stay on the settings object after Cancel.
    QCOMPARE(user.keyStorePath(), m_guessStore);
    QCOMPARE(user.keyStorePassword(), QStringLiteral("secret1"));
    // The password stays in memory: the settings file keeps the store, never its password.
    user.SaveConfigs();
    const QByteArray saved = fileBytes(user.FUserConfigFilePath);
    // encodeName gives the path's bytes as the file system encodes them, the form looked for in
    // the saved file.
    QVERIFY(saved.contains(QFile::encodeName(m_guessStore)));
    QVERIFY(!saved.contains("secret1"));
}

void TestPublishWizard::overwriteNoBuildsNothing()
{
    Answers answers;
    Wizard &wizard = page3Wizard();
    // A package already at the destination, with known bytes to compare against afterwards.
    const QString dest = m_dir.filePath(QStringLiteral("existing.apk"));
    QFile old(dest);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old package");
    old.close();
    wizard.type("edtDestPath", dest);
    wizard.type("edtVersionName", QStringLiteral("9.9"));
    // Read after typing 9.9, so it holds the value from before this Next; equality afterwards
    // shows the typed version was not taken over.
    const QString versionBefore = m_page3User->VersionName();
    // The overwrite question gets No.
    answers.boxes = {QMessageBox::No};
    wizard.click("btnNext");
    // Only the overwrite question was asked: message 45 with the destination.
    QCOMPARE(answers.boxTexts, QStringList{formatMessage(45, {dest})});
    QCOMPARE(answers.boxIcons.value(0), QMessageBox::Question);
    QCOMPARE(wizard.page(), int(TfrmPublish::pgCreateAndSign));
    QCOMPARE(fileBytes(dest), QByteArray("old package"));
    // The build's progress panel never appeared.
    QVERIFY(!wizard.get("pnlProgress")->isVisible());
    // Nothing was taken over into the settings either.
    QCOMPARE(m_page3User->VersionName(), versionBefore);
    QVERIFY(wizard.enabled("btnNext"));
}

void TestPublishWizard::showcaseCheckBlocks()
{
    // Page 2 has a background picture that is gone (stops a build) and page 1 a picture
    // that is gone (a warning).
    TUser user(m_dir.filePath(QStringLiteral("CheckConfig")));
    TPageList pages;
    QString reason;
    QVERIFY2(loadProject(demoProjectFile(), pages, user, &reason), qPrintable(reason));
    // A copy, so pages keeps its original page names for the header check.
    TPageList broken = copyPages(pages);
    // A background that is no picture stops the build; a missing picture is only left out.
    const QString notPicture = m_dir.filePath(QStringLiteral("notes-background.jpg"));
    QFile notes(notPicture);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    // broken[1] is the second page, numbered page 2 in the problem list.
    broken[1]->SetbackgroundType(bt_Image);
    broken[1]->SetbackgroundFile(notPicture);
    // Only the first picture item of page 1 is pointed at a missing file; the loop stops after it.
    for (int i = 0; i < broken[0]->itemInfoList().Count(); ++i) {
        if (auto *image = itemCast<TImageItemInfo>(broken[0]->itemInfoList().item(i))) {
            image->Setimage(m_dir.filePath(QStringLiteral("gone-picture.jpg")));
            break;
        }
    }
    Wizard wizard(user, std::move(broken));
    wizard.useStore(m_guessStore, QStringLiteral("secret1"));
    QCOMPARE(wizard.page(), int(TfrmPublish::pgCreateAndSign));
    auto *list = wizard.get<QListWidget>("lstProblems");
    QVERIFY(list->isVisible());
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines.append(list->item(i)->text());
    // One line per problem, with the warning first and the error second.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(QLatin1String("warning: page 1")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).startsWith(QLatin1String("error: page 2")), qPrintable(lines.at(1)));
    // The header names the page to mend, and Next stays off.
    verifyHeader(wizard, lines.at(1));
    // The header names the page by its number and its name, read from the untouched copy.
    QVERIFY2(wizard.information().contains(QStringLiteral("page 2 \"%1\"").arg(pages[1]->pageName())),
             qPrintable(wizard.information()));
    QVERIFY(!wizard.enabled("btnNext"));

    // With the warning alone the build may go on.
    TUser warnedUser(m_dir.filePath(QStringLiteral("CheckConfig2")));
    // A second project where the missing picture is the only problem.
    TPageList warned;
    QVERIFY(loadProject(demoProjectFile(), warned, warnedUser));
    for (int i = 0; i < warned[0]->itemInfoList().Count(); ++i) {
        if (auto *image = itemCast<TImageItemInfo>(warned[0]->itemInfoList().item(i))) {
            image->Setimage(m_dir.filePath(QStringLiteral("gone-picture.jpg")));
            break;
        }
    }
    Wizard warnedWizard(warnedUser, std::move(warned));
    warnedWizard.useStore(m_guessStore, QStringLiteral("secret1"));
    QCOMPARE(warnedWizard.get<QListWidget>("lstProblems")->count(), 1);
    verifyHeader(warnedWizard, QString());
    QVERIFY(warnedWizard.enabled("btnNext"));
}

void TestPublishWizard::toolErrors_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("javaRuntime");
    // The three Java class errors count as an unusable runtime, the input/output error as a
    // failure of the tool itself, and empty output stands for a missing runtime.
    QTest::newRow("class version") << "Exception in thread \"main\" java.lang.UnsupportedClassVersionError: "
                                      "KeyTool has been compiled by a more recent version" << true;
    QTest::newRow("class not found") << "java.lang.ClassNotFoundException: KeyTool" << true;
    QTest::newRow("no class definition") << "Exception in thread \"main\" java.lang.NoClassDefFoundError: x" << true;
    QTest::newRow("other failure") << "java.io.IOException: No space left on device" << false;
    QTest::newRow("runtime missing") << "" << true;
}

void TestPublishWizard::toolErrors()
{
    QFETCH(QString, output);
    QFETCH(bool, javaRuntime);

    // An application folder whose Java runtime prints the words and fails.
    QTemporaryDir variant;
    // Ends in a separator, like the application folder the program builds paths from.
    const QString app = variant.path() + u'/';
    const QDir staged(QStringLiteral(QM_APP_DIR));
    // Links every staged entry except jre, so the variant has the real resources but a Java
    // runtime of the test's own.
    for (const QFileInfo &entry : staged.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (entry.fileName() != QLatin1String("jre"))
            QVERIFY(QFile::link(entry.absoluteFilePath(), app + entry.fileName()));
    }
    // An empty jre/bin; when no java is written into it, the runtime is missing.
    QVERIFY(QDir().mkpath(app + QStringLiteral("jre/bin")));
    // No output at all: no runtime either (Java removed after the program was built).
    if (!output.isEmpty()) {
        QFile java(app + QStringLiteral("jre/bin/java"));
        QVERIFY(java.open(QIODevice::WriteOnly));
        // A shell script that prints the row's words and exits with 1; the quoted heredoc marker
        // keeps the shell from expanding anything in them.
        java.write("#!/bin/sh\ncat <<'EOF'\n" + output.toUtf8() + "\nEOF\nexit 1\n");
        java.close();
        // Adds owner execute permission so the script can run.
        java.setPermissions(java.permissions() | QFileDevice::ExeOwner);
    }
    // findJre runs again after the switch, so the fake runtime is the one found.
    setApplicationFolder(app);
    findJre();

    Answers answers;
    TUser user(m_dir.filePath(QStringLiteral("ToolConfig")));
    {
        // Destroyed at the end of the block, before the application folder is switched back.
        Wizard wizard(user);
        wizard.click("rbCreateNewStore");
        wizard.click("btnNext");
        wizard.type("edtNewLocation", m_dir.filePath(QStringLiteral("tool-error.key")));
        wizard.fillNewKey();
        wizard.click("btnNext");
        if (javaRuntime && output.isEmpty()) {
            // The message names the package to install, then the guide's Java page opens.
            QCOMPARE(answers.boxTexts.size(), 1);
            QVERIFY2(answers.boxTexts.first().contains(QLatin1String("openjdk-17-jre-headless")),
                     qPrintable(answers.boxTexts.first()));
            QCOMPARE(answers.opened, QStringList{app + QStringLiteral("Resources/Help/how_to_install_java.html")});
            QVERIFY(!wizard.window->isVisible());
        } else if (javaRuntime) {
            // An unusable runtime gives message 59 as an information box; the Java page opens and
            // the wizard closes.
            QCOMPARE(answers.boxTexts, QStringList{message(59)});
            QCOMPARE(answers.boxIcons.value(0), QMessageBox::Information);
            QCOMPARE(answers.opened, QStringList{app + QStringLiteral("Resources/Help/how_to_install_java.html")});
            QVERIFY(!wizard.window->isVisible());
        } else {
            // Any other failure gives message 103 with the output and a newline; the wizard stays
            // open on the new key page with Next on.
            QCOMPARE(answers.boxTexts.size(), 1);
            QCOMPARE(answers.boxTexts.first(), formatMessage(103, {output + u'\n'}));
            QCOMPARE(answers.boxIcons.value(0), QMessageBox::Critical);
            QVERIFY(answers.opened.isEmpty());
            QVERIFY(wizard.window->isVisible());
            QCOMPARE(wizard.page(), int(TfrmPublish::pgNewKey));
            QVERIFY(wizard.enabled("btnNext"));
        }
        // No store path is stored in any of the cases.
        QVERIFY(user.keyStorePath().isEmpty());
    }
    // Restores the staged folder and its runtime for the tests that follow.
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    findJre();
}

void TestPublishWizard::failedBuildStaysUsable()
{
    Answers answers;
    Wizard &wizard = page3Wizard();
    // The key store itself as destination: the builder refuses to replace a file it reads.
    wizard.type("edtDestPath", m_guessStore);
    const QByteArray store = fileBytes(m_guessStore);
    // Yes to the overwrite question, so the build starts and then fails.
    answers.boxes = {QMessageBox::Yes};
    wizard.click("btnNext");
    QCOMPARE(answers.boxTexts.size(), 2);
    QCOMPARE(answers.boxTexts.at(0), formatMessage(45, {m_guessStore}));
    // Message 103 with an empty argument gives the start of the text, which the box has to begin
    // with.
    QVERIFY2(answers.boxTexts.at(1).startsWith(formatMessage(103, {QString()})), qPrintable(answers.boxTexts.at(1)));
    QVERIFY2(answers.boxTexts.at(1).contains(QLatin1String("the build reads that file")), qPrintable(answers.boxTexts.at(1)));
    // The store's bytes are unchanged.
    QCOMPARE(fileBytes(m_guessStore), store);
    QCOMPARE(wizard.page(), int(TfrmPublish::pgCreateAndSign));
    QVERIFY(wizard.window->isVisible());
    // The error stays in the build log; every button and field works again.
    QVERIFY(wizard.get<QPlainTextEdit>("memBuildLog")->toPlainText().contains(QLatin1String("the build reads that file")));
    for (const char *control : {"btnNext", "btnBack", "btnCancel", "edtDestPath"})
        QVERIFY2(wizard.enabled(control), control);
    // No override cursor is left set after the failed build.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestPublishWizard::buildWithNewKeyStore()
{
    Answers answers;
    TUser user(m_dir.filePath(QStringLiteral("NewStoreConfig")));
    TPageList pages;
    QString reason;
    QVERIFY2(loadProject(demoProjectFile(), pages, user, &reason), qPrintable(reason));
    Wizard wizard(user, std::move(pages));

    wizard.click("rbCreateNewStore");
    wizard.click("btnNext");
    // A folder that does not exist yet is made for the new store.
    const QString store = m_dir.filePath(QStringLiteral("new keys/Release.key"));
    wizard.type("edtNewLocation", store);
    // The alias proposed from "Release.key" is "release"; typing the user's own replaces it.
    QCOMPARE(wizard.get<QLineEdit>("edtNewAlias")->text(), QStringLiteral("release"));
    wizard.type("edtNewAlias", QStringLiteral("harbor_2024"));
    wizard.fillNewKey(QStringLiteral("Ana Lopes"));
    wizard.type("edtO", QStringLiteral("Harbor Ceramics"));
    wizard.type("edtC", QStringLiteral("PT"));
    wizard.click("btnNext");
    // No box appears while the key store is created.
    QVERIFY2(answers.boxTexts.isEmpty(), qPrintable(answers.boxTexts.join(u'\n')));
    QCOMPARE(wizard.page(), int(TfrmPublish::pgCreateAndSign));
    QVERIFY(QFileInfo::exists(store));
    QCOMPARE(user.keyStorePath(), store);
    // The new store becomes both the current store and the remembered location for new stores.
    QCOMPARE(user.newKeyStorePath(), store);
    // The key has the alias typed.
    QStringList keys;
    // Lists the aliases in the new store, opened with the password typed.
    TKeyTool().GetKeyList(store, kNewPassword, &keys);
    QCOMPARE(keys, QStringList{QStringLiteral("harbor_2024")});

    const QString dest = m_dir.filePath(QStringLiteral("out/Harbor Ceramics.apk"));
    wizard.type("edtDestPath", dest);
    wizard.type("edtVersionName", QStringLiteral("1.2"));
    auto *logView = wizard.get<QPlainTextEdit>("memBuildLog");
    // Installed before Next, so it records every paint during the build.
    PaintRecorder paints(logView);
    wizard.click("btnNext");
    QVERIFY2(answers.boxTexts.isEmpty(), qPrintable(answers.boxTexts.join(u'\n')));
    QCOMPARE(wizard.page(), int(TfrmPublish::pgSignResult));

    // Every progress text of the build was shown.
    const QString log = wizard.get<QPlainTextEdit>("memBuildLog")->toPlainText();
    // Progress messages of the build; message 110 is formatted with the store path.
    for (int index : {106, 107, 108, 109, 111})
        QVERIFY2(log.contains(message(index)), qPrintable(log));
    QVERIFY2(log.contains(formatMessage(110, {store})), qPrintable(log));
    // The window painted while the build ran: the log was seen with some of its lines.
    const int lines = logView->blockCount();
    // Distinct line counts strictly between 0 and the final count. Two or more show that the log
    // was repainted at least twice mid-build.
    QSet<int> partial;
    for (int count : std::as_const(paints.lineCounts)) {
        if (count > 0 && count < lines)
            partial.insert(count);
    }
    QVERIFY2(partial.size() >= 2, qPrintable(QStringLiteral("painted with %1 of %2 lines").arg(partial.size()).arg(lines)));

    // The certificate holds the owner and organisation typed on the new key page.
    const QString verified = verifiedPackage(dest);
    QVERIFY2(verified.contains(QLatin1String("CN=Ana Lopes")), qPrintable(verified));
    QVERIFY2(verified.contains(QLatin1String("O=Harbor Ceramics")), qPrintable(verified));

    // Message 55 gets the file name only; message 56 gets the folder as displayPath shows it.
    QCOMPARE(wizard.get<QLabel>("lblSuccess")->text(), formatMessage(55, {QStringLiteral("Harbor Ceramics.apk")}));
    QCOMPARE(wizard.get<QLabel>("lblOpenFolder")->text(),
             formatMessage(56, {displayPath(m_dir.filePath(QStringLiteral("out")))}));
    // Where the new store is, that it must be kept, and a way to it.
    QVERIFY(wizard.get("pnlKeyStoreNotice")->isVisible());
    QVERIFY(wizard.get<QLabel>("lblKeyStoreNotice")->text().contains(displayPath(store)));
    QVERIFY(wizard.get<QLabel>("lblKeyStoreNotice")->text().contains(QLatin1String("back")));
    // Each link opens one thing, in click order: the store's folder, the output folder, and two
    // help documents.
    wizard.click("btnShowKeyStore");
    wizard.click("lblOpenFolder");
    wizard.click("lblOpenMarket");
    wizard.click("lblTestSuggest");
    QCOMPARE(answers.opened,
             QStringList({m_dir.filePath(QStringLiteral("new keys")), m_dir.filePath(QStringLiteral("out")),
                          applicationFolder() + message(57), applicationFolder() + message(58)}));
    // After a build, Next and Cancel are off and Back stays on.
    QVERIFY(!wizard.enabled("btnNext"));
    QVERIFY(!wizard.enabled("btnCancel"));
    QVERIFY(wizard.enabled("btnBack"));

    // The choices were saved to the settings file before the build; the password never.
    TUser saved(m_dir.filePath(QStringLiteral("NewStoreConfig")));
    QVERIFY(saved.LoadConfigs());
    QCOMPARE(saved.apkPath(), dest);
    QCOMPARE(saved.VersionName(), QStringLiteral("1.2"));
    QCOMPARE(saved.keyStorePath(), store);
    QVERIFY(saved.keyStorePassword().isEmpty());
    QVERIFY(!fileBytes(user.FUserConfigFilePath).contains(kNewPassword.toUtf8()));

    // Back to the first page: the new store is the existing one now, ready to use.
    wizard.click("btnBack");
    wizard.click("btnBack");
    QCOMPARE(wizard.page(), int(TfrmPublish::pgSelectKeystore));
    QVERIFY(wizard.get<QRadioButton>("rbUseExistsStore")->isChecked());
    QCOMPARE(wizard.get<QLineEdit>("edtLocation")->text(), store);
    // The password typed for the new store fills the existing store's password field.
    QCOMPARE(wizard.get<QLineEdit>("edtPassword")->text(), kNewPassword);
    QVERIFY(wizard.enabled("btnNext"));
    // Next finds the new store's own alias and goes straight to the package page.
    wizard.click("btnNext");
    QCOMPARE(wizard.page(), int(TfrmPublish::pgCreateAndSign));
}

void TestPublishWizard::buildWithKeyChosenOnPage1()
{
    Answers answers;
    TUser user(m_dir.filePath(QStringLiteral("Page1Config")));
    TPageList pages;
    QVERIFY(loadProject(demoProjectFile(), pages, user));
    // An advertising choice left in the settings cannot block or reach a build: it is not shown.
    user.SetapplicationType(1);
    user.SetadmobPublishId(QString());
    Wizard wizard(user, std::move(pages));

    wizard.useStore(m_otherStore, QStringLiteral("secret2"));
    // The other store's alias is not its file title, so the key list page comes next.
    QCOMPARE(wizard.page(), int(TfrmPublish::pgSelectKey));
    wizard.type("edtKeyPassword", QStringLiteral("secret2"));
    wizard.click("btnNext");
    QCOMPARE(wizard.page(), int(TfrmPublish::pgCreateAndSign));
    const QString dest = m_dir.filePath(QStringLiteral("page1/shop.apk"));
    wizard.type("edtDestPath", dest);
    verifyHeader(wizard, QString());
    wizard.click("btnNext");
    QVERIFY2(answers.boxTexts.isEmpty(), qPrintable(answers.boxTexts.join(u'\n')));
    QCOMPARE(wizard.page(), int(TfrmPublish::pgSignResult));
    // The build resets the type to 0.
    QCOMPARE(user.applicationType(), 0);
    // No key store notice, since no new store was made.
    QVERIFY(!wizard.get("pnlKeyStoreNotice")->isVisible());
    const QString verified = verifiedPackage(dest);
    QVERIFY2(verified.contains(QLatin1String("CN=Wizard Test")), qPrintable(verified));
    // The first package's bytes, compared with the rebuild below.
    const QByteArray first = fileBytes(dest);

    // Back to page 3 and build again over the package: the question, then a new package.
    wizard.click("btnBack");
    QCOMPARE(wizard.page(), int(TfrmPublish::pgCreateAndSign));
    wizard.get<QSpinBox>("edtVersionCode")->setFocus();
    // Up raises the version code from 1 to 2.
    QTest::keyClick(wizard.get("edtVersionCode"), Qt::Key_Up);
    QCOMPARE(wizard.get<QSpinBox>("edtVersionCode")->value(), 2);
    answers.boxes = {QMessageBox::Yes};
    // Return in the spin box acts as Next; the overwrite question gets Yes.
    QTest::keyClick(wizard.get("edtVersionCode"), Qt::Key_Return);
    QCOMPARE(answers.boxTexts, QStringList{formatMessage(45, {dest})});
    QCOMPARE(wizard.page(), int(TfrmPublish::pgSignResult));
    // The new version code is taken into the settings.
    QCOMPARE(user.VersionCode(), 2);
    // The package file was replaced by the rebuild.
    QVERIFY(fileBytes(dest) != first);
    const QString again = verifiedPackage(dest);
    QVERIFY2(again.contains(QLatin1String("CN=Wizard Test")), qPrintable(again));

    // Finish closes the wizard with an accepted result.
    wizard.click("btnOK");
    QVERIFY(!wizard.window->isVisible());
    QCOMPARE(wizard.window->result(), int(QDialog::Accepted));
}

void TestPublishWizard::projectIsNeverTheDestination()
{
    Answers answers;
    TUser user(m_dir.filePath(QStringLiteral("MainConfig")));
    TfrmMain main(&user);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QString project = m_dir.filePath(QStringLiteral("harbor/Harbor.xml"));
    QVERIFY(QDir().mkpath(QFileInfo(project).absolutePath()));
    // The demo project is saved as harbor/Harbor.xml and reloaded, so that file is the open
    // project.
    QVERIFY(main.loadProjectIntoWindow(demoProjectFile()));
    QVERIFY(main.saveProjectTo(project));
    QVERIFY(main.loadProjectIntoWindow(project));
    QCOMPARE(main.projectPath(), project);
    const QByteArray saved = fileBytes(project);
    QVERIFY(!saved.isEmpty());

    // The wizard the main window opens, driven once it is up; Cancel at the end. (whenModal
    // cannot serve: its guard closes the window while the key tool's wait runs events.)
    bool driven = false;
    // Queued so it runs once the event loop turns inside the modal wizard that trigger opens; the
    // check just after trigger relies on the lambda having run by then.
    QTimer::singleShot(0, [&] {
        TfrmPublish *wizard = nullptr;
        // Polls up to 500 times with 10 ms waits, about 5 seconds, for the wizard to become the
        // active modal widget.
        for (int i = 0; i < 500 && !wizard; ++i) {
            wizard = qobject_cast<TfrmPublish *>(QApplication::activeModalWidget());
            if (!wizard)
                QTest::qWait(10);
        }
        if (!wizard || !QTest::qWaitForWindowExposed(wizard)) {
            // Closes whatever modal window is up, so trigger can return before the failure is
            // reported.
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            QFAIL("the publish wizard did not open");
        }
        auto field = [wizard](const char *name) { return wizard->findChild<QLineEdit *>(QString::fromLatin1(name)); };
        auto click = [wizard](const char *name) {
            QWidget *button = wizard->findChild<QWidget *>(QString::fromLatin1(name));
            // Radio buttons are clicked near their indicator, as in Wizard::click.
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                              qobject_cast<QRadioButton *>(button) ? QPoint(6, button->height() / 2)
                                                                   : button->rect().center());
        };
        click("rbUseExistsStore");
        // Set directly rather than typed, since only the values matter here.
        field("edtLocation")->setText(m_guessStore);
        field("edtPassword")->setText(QStringLiteral("secret1"));
        click("btnNext");
        // The open project file itself as the destination.
        field("edtDestPath")->setText(project);
        answers.boxes = {QMessageBox::Yes};
        click("btnNext");
        // driven becomes true only when the refused build left the wizard on page 3.
        driven = wizard->findChild<QStackedWidget *>(QStringLiteral("nbPublish"))->currentIndex()
                 == TfrmPublish::pgCreateAndSign;
        click("btnCancel");
        // After a build that went through, only Finish closes it.
        if (wizard->isVisible())
            wizard->done(QDialog::Accepted);
    });
    main.actBuildToApk->trigger();
    QVERIFY(driven);
    // Two boxes: the overwrite question and the build's refusal.
    QCOMPARE(answers.boxTexts.size(), 2);
    QCOMPARE(answers.boxTexts.at(0), formatMessage(45, {project}));
    QVERIFY2(answers.boxTexts.at(1).contains(QLatin1String("the build reads that file")), qPrintable(answers.boxTexts.at(1)));
    // The project file's bytes are unchanged.
    QCOMPARE(fileBytes(project), saved);
}

// QTEST_MAIN supplies main and runs the slots; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestPublishWizard)
#include "test_publish_wizard.moc"
