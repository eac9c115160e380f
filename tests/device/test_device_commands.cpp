/*
 * Drives the main window's device commands end to end: the Tool menu's install entries, the device
 * menu that Build opens, Run in device, and the install message panel. DeviceEditor registers a
 * TAdbTool over the fixture tools folder with setCurrentAdbTool before it creates the window. It
 * clears that tool only after destroying the window. Answers replaces message boxes and file
 * dialogs through uiHooks, so no case waits for a user. An install-hold file keeps the fixture's
 * install running until the test removes it, so each case can check the busy state mid-install.
 * One case instead starts the real bridge through StartupHooks on a private port.
 */
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "device/adb_tool.h"
#include "dialogs/frm_publish.h"
#include "dialogs/ui_hooks.h"
#include "editor/device_commands.h"
#include "editor/main_window.h"
#include "editor/startup_hooks.h"
#include "fake_adb.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// kPhone and kTablet are the labels built from the two devices DeviceEditor adds: brand, model,
// then (Android release).
const QString kPhone = QStringLiteral("samsung SM-G991B (Android 13)");
const QString kTablet = QStringLiteral("&Co Tab 8 (Android 12)");   // '&' at the start of a label

// The same loopback connect probe as in the bridge tests: true when a server accepts on port.
bool portOpen(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool open = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return open;
}

// Answers message boxes and file dialogs and records what was asked.
struct Answers
{
    QList<QStringList> files;
    QStringList boxTexts;
    QList<TFileDialogRequest> requests;

    Answers()
    {
        // Every box answers Ok whatever buttons it offers; only its text is kept, so cases count
        // boxes through boxTexts.
        uiHooks().messageBox = [this](QWidget *, QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            boxTexts.append(text);
            return QMessageBox::Ok;
        };
        // Each dialog takes the next queued list of paths; when the queue is empty it returns an
        // empty list, and the window then acts as on a cancelled dialog.
        uiHooks().fileDialog = [this](QWidget *, const TFileDialogRequest &request) {
            requests.append(request);
            return files.isEmpty() ? QStringList() : files.takeFirst();
        };
    }
    // Restoring the default hooks keeps one case's answers from reaching the next.
    ~Answers() { uiHooks() = TUiHooks(); }
};

// The window over a bridge whose program is our stand-in, with two devices connected.
struct DeviceEditor
{
    FakeTools tools;
    std::unique_ptr<TAdbTool> adb;
    QTemporaryDir home;
    // home must stay declared before user, since user's file path is taken from it when user is
    // built; each case thus starts from a fresh configuration.
    TUser user{home.filePath("UserConfig")};
    std::unique_ptr<TfrmMain> window;

    // withDevices false leaves devices.txt unwritten, so the listing finds no device.
    explicit DeviceEditor(bool withDevices = true)
    {
        if (withDevices) {
            tools.addDevice("R58M", "samsung", "SM-G991B", "13");
            tools.addDevice("TAB8", "&Co", "Tab 8", "12");
        }
        tools.write("install.txt", "Performing Streamed Install\nSuccess\n");
        adb = std::make_unique<TAdbTool>(tools.path());
        // The tool is registered before the window is built, because the window reaches it through
        // currentAdbTool.
        setCurrentAdbTool(adb.get());
        window = std::make_unique<TfrmMain>(&user);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    ~DeviceEditor()
    {
        // The window goes first, so it never outlives the registered tool.
        window.reset();
        setCurrentAdbTool(nullptr);
    }
    template<class T = QWidget>
    T *get(const char *name) const
    {
        // A missing object name ends the whole run with qFatal, naming the widget.
        T *widget = window->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }
    void openDemo() { QTest::mouseClick(get<QLabel>("lblDemo"), Qt::LeftButton); }
    // Opens and closes the Tool menu as a click on it would; returns the install entries.
    QList<QAction *> toolMenuEntries() const
    {
        auto *tool = get<QMenu>("miTool");
        // qWait(0) lets the popup's pending events run, so miRunAppIn holds the entries for the
        // current device list when they are read.
        tool->popup(window->mapToGlobal(QPoint(10, 10)));
        QTest::qWait(0);
        const QList<QAction *> entries = get<QMenu>("miRunAppIn")->actions();
        tool->close();
        return entries;
    }
    // Build, then the entry of `label` in the device menu it opens.
    QAction *runInDeviceEntry(const QString &label) const
    {
        // With devices, Build pops pmDevices up; if it is not visible, Build went elsewhere and
        // there is no entry to return.
        window->actBuild->trigger();
        auto *devices = get<QMenu>("pmDevices");
        if (!devices->isVisible())
            return nullptr;
        devices->close();
        for (QAction *entry : get<QMenu>("miRunInDevice")->actions()) {
            // Entries are matched by deviceLabelOf, not by caption, since a caption doubles a
            // leading '&'.
            if (TDeviceCommands::deviceLabelOf(entry) == label)
                return entry;
        }
        return nullptr;
    }
    QStringList panelLines() const { return get<QPlainTextEdit>("mmoInstallMessage")->toPlainText().split(u'\n'); }
    // The whole window counts as busy when clbrMain is disabled.
    bool busy() const { return !get("clbrMain")->isEnabled(); }
    QList<QStringList> callsOf(const QString &command) const
    {
        QList<QStringList> found;
        for (const QStringList &call : tools.calls()) {
            // A call matches when any one of its arguments equals command exactly, such as install
            // or am.
            if (call.contains(command))
                found.append(call);
        }
        return found;
    }
};

QString writePackage(const QTemporaryDir &dir, const QByteArray &bytes)
{
    // The blank in the name checks that paths with spaces reach the bridge whole.
    const QString path = dir.filePath("chosen showcase.apk");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

class TestDeviceCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void realBridgeWithoutDevices();
    void deviceMenus();
    void manualInstall();
    void runInDevice();
    void runLeavesBusyState_data();
    void runLeavesBusyState();
    void secondRunRefused();
    void messagesPanel();
};

void TestDeviceCommands::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    // Texts such as messages 103, 112 and 117 come from the default table, loaded once for all
    // cases.
    QVERIFY(loadDefaultMessageTable());
}

void TestDeviceCommands::realBridgeWithoutDevices()
{
    Answers answers;
    // The real bridge, started by the start-up hooks on a port of our own; no device here.
    const quint16 port = quint16(20000 + QCoreApplication::applicationPid() % 20000);
    qputenv("ANDROID_ADB_SERVER_PORT", QByteArray::number(port));
    QVERIFY(!portOpen(port));
    {
        // start registers a bridge over the application's tools folder, which currentAdbTool then
        // returns; stop unregisters it again.
        StartupHooks hooks;
        hooks.start();
        QVERIFY(currentAdbTool());
        QTemporaryDir home;
        TUser user(home.filePath("UserConfig"));
        TfrmMain window(&user);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *tool = window.findChild<QMenu *>("miTool");
        tool->popup(window.mapToGlobal(QPoint(10, 10)));
        QTest::qWait(0);
        const QList<QAction *> entries = window.findChild<QMenu *>("miRunAppIn")->actions();
        tool->close();
        QCOMPARE(entries.size(), 1);
        // With no device the menu holds one disabled entry whose text is message 117.
        QCOMPARE(entries[0]->text(), message(117));
        QVERIFY(!entries[0]->isEnabled());
        QVERIFY(portOpen(port));
        // Build without a device never opens the device menu (it goes to the publish
        // wizard, closed here if it opens).
        QTest::mouseClick(window.findChild<QLabel *>("lblDemo"), Qt::LeftButton);
        // A modal wizard would block trigger; the timer looks every 20 ms and rejects it, so
        // trigger can return.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto *wizard = qobject_cast<TfrmPublish *>(QApplication::activeModalWidget()))
                wizard->reject();
        });
        closer.start(20);
        window.actBuild->trigger();
        closer.stop();
        QVERIFY(!window.findChild<QMenu *>("pmDevices")->isVisible());
        hooks.stop();
        QVERIFY(!currentAdbTool());
    }
    // Once the window and the hooks are gone, the server on the port must stop.
    QTRY_VERIFY(!portOpen(port));
    qunsetenv("ANDROID_ADB_SERVER_PORT");
    // No file dialog was asked for during the whole case.
    QVERIFY(answers.requests.isEmpty());
}

void TestDeviceCommands::deviceMenus()
{
    DeviceEditor editor;
    editor.openDemo();
    const QList<QAction *> entries = editor.toolMenuEntries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(TDeviceCommands::deviceLabelOf(entries[0]), kPhone);
    QCOMPARE(TDeviceCommands::deviceLabelOf(entries[1]), kTablet);
    // The caption shows the '&' instead of taking it as a mnemonic mark.
    QCOMPARE(entries[1]->text(), "&&Co Tab 8 (Android 12)");
    QVERIFY(entries[0]->isEnabled() && entries[1]->isEnabled());

    // Build with devices: the device menu just below the Build button.
    editor.window->actBuild->trigger();
    auto *devices = editor.get<QMenu>("pmDevices");
    QVERIFY(devices->isVisible());
    const QWidget *button = editor.get("btnPublish");
    // The menu's top-left corner is the global position of btnPublish's bottom-left corner.
    QCOMPARE(devices->pos(), button->mapToGlobal(QPoint(0, button->height())));
    // Build to package is the device menu's first entry, ahead of the run entries.
    QCOMPARE(devices->actions().first(), editor.window->actBuildToApk);
    const QList<QAction *> run = editor.get<QMenu>("miRunInDevice")->actions();
    QCOMPARE(run.size(), 2);
    QCOMPARE(TDeviceCommands::deviceLabelOf(run[1]), kTablet);
    devices->close();

    // Unplugged: the one disabled entry of message 117.
    editor.tools.write("devices.txt", "List of devices attached\n");
    // Rewriting devices.txt is enough, because opening the Tool menu lists the devices again.
    const QList<QAction *> none = editor.toolMenuEntries();
    QCOMPARE(none.size(), 1);
    QCOMPARE(none[0]->text(), message(117));
    QVERIFY(!none[0]->isEnabled());
}

void TestDeviceCommands::manualInstall()
{
    Answers answers;
    DeviceEditor editor;
    editor.openDemo();
    QTemporaryDir packages;
    const QString package = writePackage(packages, "chosen package");
    // The player starts on the device of the latest Run in device, not the one installed to.
    editor.user.SetrunDeviceName(kPhone);
    // The file dialog opens in the folder of apkPath, as the request's folder shows.
    editor.user.SetapkPath(packages.filePath("built.apk"));
    answers.files = {{package}};
    // install-hold keeps the fixture's install from ending until the file is removed below.
    editor.tools.write("install-hold", "");

    // Entry 1 is the tablet, so the queued package goes to TAB8.
    editor.toolMenuEntries()[1]->trigger();
    QCOMPARE(answers.requests.size(), 1);
    QCOMPARE(answers.requests[0].folder, packages.path());
    QVERIFY(answers.requests[0].filter.contains("*.apk"));
    // The chosen file is kept as runAppPath.
    QCOMPARE(editor.user.runAppPath(), package);
    QVERIFY(editor.get("pnlInstallApk")->isVisible());
    // Message 112 is filled with the package path and the device label.
    QVERIFY(editor.panelLines().contains(formatMessage(112, {package, kTablet})));
    // Not busy, but no second install can be chosen while this one runs.
    QVERIFY(!editor.busy());
    // QTRY polls the tool's busy state, so the check does not depend on when the install starts.
    QTRY_VERIFY(currentAdbTool()->isBusy());
    for (QAction *entry : editor.toolMenuEntries())
        QVERIFY(!entry->isEnabled());

    // Removing the hold lets the install end; its output then reaches the panel.
    QFile::remove(editor.tools.path() + "install-hold");
    QTRY_VERIFY_WITH_TIMEOUT(editor.panelLines().contains("Success"), 20000);
    QCOMPARE(editor.tools.read("installed.apk"), QByteArray("chosen package"));
    QCOMPARE(editor.callsOf("install").first(),
             QStringList({"-s", "TAB8", "install", "-r", TInstallThread::installCopyPath()}));
    // The component is the package prefix and package name joined by a dot, then a slash and
    // kPlayerActivity.
    const QString component = editor.user.PackagePrefix() + '.' + editor.user.packageName() + '/' + kPlayerActivity;
    // The start goes to R58M, the device of runDeviceName, not to TAB8.
    QTRY_COMPARE(editor.callsOf("am"), (QList<QStringList>{{"-s", "R58M", "shell", "am", "start", "-n", component}}));
    // With the install over, the entries are enabled again.
    QVERIFY(editor.toolMenuEntries()[0]->isEnabled());

    // Cancelling the file dialog installs nothing.
    editor.tools.clearCalls();
    editor.toolMenuEntries()[0]->trigger();
    // The short wait gives any wrongly started install time to show before the checks.
    QTest::qWait(50);
    QVERIFY(!currentAdbTool()->isBusy());
    QVERIFY(editor.callsOf("install").isEmpty());
}

void TestDeviceCommands::runInDevice()
{
    Answers answers;
    DeviceEditor editor;
    editor.openDemo();
    editor.tools.write("install-hold", "");
    QAction *entry = editor.runInDeviceEntry(kTablet);
    QVERIFY(entry);
    entry->trigger();
    // The test build ran with its progress lines in the panel, then the install started.
    QVERIFY2(answers.boxTexts.isEmpty(), qPrintable(answers.boxTexts.join('\n')));
    QCOMPARE(editor.user.runDeviceName(), kTablet);
    const QStringList lines = editor.panelLines();
    QVERIFY(lines.size() > 3);
    // Here message 112 is filled with the label only, unlike the manual install, which also names
    // the file.
    QCOMPARE(lines.last(), formatMessage(112, {kTablet}));
    QVERIFY(editor.get("pnlInstallApk")->isVisible());
    QVERIFY(editor.busy());
    QVERIFY(!editor.window->actBuild->isEnabled());
    QVERIFY(!editor.get("pnlMain")->isEnabled());
    // The window stays while the run is on.
    QVERIFY(!editor.window->close());
    QVERIFY(editor.window->isVisible());
    QCOMPARE(answers.boxTexts.size(), 1);

    QFile::remove(editor.tools.path() + "install-hold");
    // The run, build and install together, is over once the window is no longer busy.
    QTRY_VERIFY_WITH_TIMEOUT(!editor.busy(), 20000);
    QVERIFY(editor.panelLines().contains("Success"));
    QVERIFY(editor.window->actBuild->isEnabled());
    // The package the test build made reached the bridge, and the player was started.
    QVERIFY(editor.tools.read("installed.apk").startsWith("PK"));
    const QString component = editor.user.PackagePrefix() + '.' + editor.user.packageName() + '/' + kPlayerActivity;
    QTRY_COMPARE(editor.callsOf("am"), (QList<QStringList>{{"-s", "TAB8", "shell", "am", "start", "-n", component}}));
}

void TestDeviceCommands::runLeavesBusyState_data()
{
    QTest::addColumn<bool>("buildFails");
    QTest::newRow("failed build") << true;
    QTest::newRow("install command cannot start") << false;
}

void TestDeviceCommands::runLeavesBusyState()
{
    QFETCH(bool, buildFails);
    Answers answers;
    DeviceEditor editor;
    editor.openDemo();
    QAction *entry = editor.runInDeviceEntry(kPhone);
    QVERIFY(entry);
    if (buildFails)
        editor.user.SetPackagePrefix("com.9lives");   // Android refuses a part that starts with a digit
    else
        QFile::remove(editor.tools.path() + "adb");     // the bridge program vanished after the listing
    entry->trigger();
    // Both rows must end in the same idle state: window enabled, tool idle, device commands not
    // running.
    QTRY_VERIFY_WITH_TIMEOUT(!editor.busy(), 20000);
    QVERIFY(editor.window->actBuild->isEnabled());
    QVERIFY(editor.get("pnlMain")->isEnabled());
    QVERIFY(!currentAdbTool()->isBusy());
    QVERIFY(!editor.window->deviceCommands()->isRunning());
    if (buildFails) {
        // One error box (message 103); nothing installed.
        QCOMPARE(answers.boxTexts.size(), 1);
        // Message 103 is formatted with an empty argument and trimmed, so the box must begin with
        // its fixed text.
        QVERIFY(answers.boxTexts[0].startsWith(formatMessage(103, {QString()}).trimmed()));
        QVERIFY(editor.callsOf("install").isEmpty());
        QVERIFY(!editor.panelLines().contains(formatMessage(112, {kPhone})));
    } else {
        QVERIFY(answers.boxTexts.isEmpty());
        const QString program = editor.tools.path() + "adb";
        // The bridge program that failed to start is named in the panel, not in a box.
        QVERIFY2(editor.panelLines().filter(program).size() >= 1, qPrintable(editor.panelLines().join('\n')));
    }
}

void TestDeviceCommands::secondRunRefused()
{
    Answers answers;
    DeviceEditor editor;
    editor.openDemo();
    QTemporaryDir packages;
    answers.files = {{writePackage(packages, "first")}};
    editor.tools.write("install-hold", "");
    // Entry 0 is the phone; the queued package is installed there and held.
    editor.toolMenuEntries()[0]->trigger();
    QTRY_VERIFY(currentAdbTool()->isBusy());

    // Run in device while that install runs: refused, no build, no second install.
    QAction *entry = editor.runInDeviceEntry(kTablet);
    QVERIFY(entry);
    const int linesBefore = editor.panelLines().size();
    // The refusal adds exactly one panel line, leaves the window idle and stores no run device.
    entry->trigger();
    QVERIFY(!editor.busy());
    QCOMPARE(editor.panelLines().size(), linesBefore + 1);
    QVERIFY(editor.user.runDeviceName().isEmpty());

    QFile::remove(editor.tools.path() + "install-hold");
    QTRY_VERIFY_WITH_TIMEOUT(!currentAdbTool()->isBusy(), 20000);
    // Only the first install reached the bridge.
    QCOMPARE(editor.callsOf("install").size(), 1);
}

void TestDeviceCommands::messagesPanel()
{
    Answers answers;
    DeviceEditor editor(false);
    auto *memo = editor.get<QPlainTextEdit>("mmoInstallMessage");
    auto *save = editor.get<QToolButton>("btnSaveMessages");

    // Nothing to save: no dialog.
    QTest::mouseClick(save, Qt::LeftButton);
    // An empty panel saves nothing and asks for no file.
    QVERIFY(answers.requests.isEmpty());

    editor.window->deviceCommands()->addInstallMessage(QStringLiteral("Installing… Größe 3 MB"));
    editor.window->deviceCommands()->addInstallMessage(QStringLiteral("Success"));
    QTemporaryDir logs;
    editor.user.SetsavedMessageFile(logs.filePath("old.log"));
    // The chosen name has no suffix; the default suffix log makes the file target.log.
    const QString target = logs.filePath("install");
    answers.files = {{target}};
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(answers.requests.size(), 1);
    QCOMPARE(answers.requests[0].kind, TFileDialogRequest::SaveFile);
    QCOMPARE(answers.requests[0].folder, logs.path());
    QCOMPARE(answers.requests[0].defaultSuffix, "log");
    QFile log(target + ".log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The file holds UTF-8 text in which every line ends with CR LF, the last one included.
    QCOMPARE(log.readAll(), QStringLiteral("Installing… Größe 3 MB\r\nSuccess\r\n").toUtf8());
    QCOMPARE(editor.user.savedMessageFile(), target + ".log");

    // Close hides and keeps the text; clear empties it.
    auto *panel = editor.get("pnlInstallApk");
    panel->show();
    QTest::mouseClick(editor.get<QToolButton>("btnCloseInstall"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    // Closing only hides the panel; the memo keeps its text.
    QCOMPARE(memo->toPlainText(), QStringLiteral("Installing… Größe 3 MB\nSuccess"));
    panel->show();
    QTest::mouseClick(editor.get<QToolButton>("btnClearMessages"), Qt::LeftButton);
    QVERIFY(memo->toPlainText().isEmpty());
}

QTEST_MAIN(TestDeviceCommands)
#include "test_device_commands.moc"
