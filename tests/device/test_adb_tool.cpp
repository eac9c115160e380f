/*
 * Tests the bridge class in two ways: its parsers and command lines are fed fixed text, and its
 * listing, install and start calls run the fixture adb program in a temporary tools folder. The
 * fixture checks device labels, the exact argument list of every call, the threaded install and
 * the rule of one install at a time. A last case runs the application's real bridge program on a
 * private server port. It checks that the server it starts closes once the tool is destroyed.
 */
#include "app/error.h"
#include "app/paths.h"
#include "device/adb_tool.h"
#include "fake_adb.h"

#include <QSignalSpy>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Reports whether a TCP connect to the loopback address at port succeeds, that is, whether some
// server listens there; the socket is closed either way.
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

// Waits for the install's handler; the poll delivers it within a second of the end.
struct InstallResult
{
    bool called = false;
    QString text;
    TGetStrProc handler()
    {
        // The lambda captures this, so the InstallResult must outlive the install; each test keeps
        // it on the stack until called is true.
        return [this](const QString &answer) {
            called = true;
            text = answer;
        };
    }
};

} // namespace

class TestAdbTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void deviceList_data();
    void deviceList();
    void deviceProperties_data();
    void deviceProperties();
    void commandLines();
    void listingAndLabels();
    void install_data();
    void install();
    void installCommandCannotStart();
    void oneInstallAtATime();
    void startCommand();
    void realBridgeWithoutDevices();
};

void TestAdbTool::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
}

void TestAdbTool::deviceList_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("serials");
    QTest::newRow("none") << "List of devices attached\n\n" << QStringList();
    QTest::newRow("empty answer") << "" << QStringList();
    // Serials keep list order, and the state column after the tab is dropped.
    QTest::newRow("LF") << "List of devices attached\nemulator-5554\tdevice\n0123ABC\tdevice\n"
                        << QStringList{"emulator-5554", "0123ABC"};
    QTest::newRow("CR LF") << "List of devices attached\r\nemulator-5554\tdevice\r\n"
                           << QStringList{"emulator-5554"};
    // The first line is skipped whatever it says, and notices carry no tab.
    QTest::newRow("server notices") << "* daemon not running; starting now at tcp:5037\n"
                                       "* daemon started successfully\nList of devices attached\nR58M\tdevice\n"
                                    << QStringList{"R58M"};
    // The first line is dropped even when it looks like a device entry, so ghost never appears.
    QTest::newRow("first line has a tab") << "ghost\tdevice\nreal\tdevice\n" << QStringList{"real"};
    // The state is not checked: offline and unauthorized devices are listed too.
    QTest::newRow("any state") << "List of devices attached\nA\toffline\nB\tunauthorized\n"
                               << QStringList{"A", "B"};
    // A line whose serial part is empty gives no entry.
    QTest::newRow("tab first") << "List of devices attached\n\tdevice\n" << QStringList();
}

void TestAdbTool::deviceList()
{
    QFETCH(QString, output);
    QFETCH(QStringList, serials);
    // parseDeviceList is called on the class, so these cases need no tools folder.
    QCOMPARE(TAdbTool::parseDeviceList(output), serials);
}

void TestAdbTool::deviceProperties_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("LF") << "[ro.product.brand]: [google]\n[ro.product.model]: [Pixel 7]\n"
                        << "ro.product.model" << "Pixel 7";
    QTest::newRow("CR LF") << "[ro.product.brand]: [google]\r\n[ro.product.model]: [Pixel 7]\r\n"
                           << "ro.product.model" << "Pixel 7";
    // Every trailing CR is removed before the value is read, so 14 comes back bare.
    QTest::newRow("CR CR LF") << "[ro.build.version.release]: [14]\r\r\n"
                              << "ro.build.version.release" << "14";
    // A value that contains ": " splits into three parts: its line is dropped.
    QTest::newRow("value with colon blank") << "[ro.product.model]: [Tab: S9]\n" << "ro.product.model" << "";
    // An empty value is not stored, and Get on an absent name gives an empty string, so such rows
    // expect an empty text.
    QTest::newRow("empty value not stored") << "[ro.product.model]: []\n" << "ro.product.model" << "";
    // All brackets are removed from the value, not only the outer pair: x[1] becomes x1.
    QTest::newRow("brackets removed inside") << "[a]: [x[1]]\n" << "a" << "x1";
    QTest::newRow("no separator") << "[ro.product.model] [Pixel]\n" << "ro.product.model" << "";
}

void TestAdbTool::deviceProperties()
{
    QFETCH(QString, output);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QCOMPARE(TAdbTool::parseDeviceProperties(output).Get(name), value);
}

void TestAdbTool::commandLines()
{
    const QString tools = QStringLiteral("/opt/Quillmere/Tools/");
    // The program path and every value argument are quoted in text(), while fixed words such as
    // devices, install and getprop stay bare.
    QCOMPARE(adbListCommand(tools).text(), "\"/opt/Quillmere/Tools/adb\" devices");
    QCOMPARE(adbPropertiesCommand(tools, "R58M").text(), "\"/opt/Quillmere/Tools/adb\" -s \"R58M\" shell getprop");
    QCOMPARE(adbInstallCommand(tools, "R58M", "/tmp/q/install.apk").text(),
             "\"/opt/Quillmere/Tools/adb\" -s \"R58M\" install -r \"/tmp/q/install.apk\"");
    // The start command joins the package name, a slash and a fixed activity class into the
    // component for am start -n.
    QCOMPARE(adbStartCommand(tools, "R58M", "com.tavro.showcase.harbor").text(),
             "\"/opt/Quillmere/Tools/adb\" -s \"R58M\" shell am start -n "
             "\"com.tavro.showcase.harbor/com.tavro.showcase.main.ShowCaseActivity\"");
    // An unknown label's empty serial number still is one argument.
    QCOMPARE(adbStartCommand(tools, QString(), "p.q.r").arguments().mid(0, 2), QStringList({"-s", ""}));
}

void TestAdbTool::listingAndLabels()
{
    FakeTools tools;
    tools.addDevice("emulator-5554", "google", "sdk_gphone64", "14");
    tools.addDevice("R58M", "samsung", "SM-G991B", "13");
    // Two identical phones: one label, bound to the later serial number.
    tools.addDevice("TWIN1", "samsung", "SM-G991B", "13");
    // A device whose properties cannot be read is listed with empty texts.
    tools.write("devices.txt", tools.read("devices.txt") + "DEAD\toffline\n");

    TAdbTool adb(tools.path());
    // A label is brand, model and (Android release) joined by blanks. The duplicate phone gives
    // one entry, and DEAD, which has no props file, gives two blanks before (Android ).
    QCOMPARE(adb.listVirtualDevices(),
             QStringList({"google sdk_gphone64 (Android 14)", "samsung SM-G991B (Android 13)", "  (Android )"}));
    // The label map keeps the last serial seen for a label, here TWIN1 over R58M.
    QCOMPARE(adb.serialOf("samsung SM-G991B (Android 13)"), "TWIN1");
    QCOMPARE(adb.serialOf("  (Android )"), "DEAD");

    // The listing asked for the list, then each device's properties, in list order.
    const QList<QStringList> calls = tools.calls();
    QCOMPARE(calls.first(), QStringList{"start-server"});   // the listing waits for the server start
    QCOMPARE(calls.mid(1), (QList<QStringList>{{"devices"},
                                                {"-s", "emulator-5554", "shell", "getprop"},
                                                {"-s", "R58M", "shell", "getprop"},
                                                {"-s", "TWIN1", "shell", "getprop"},
                                                {"-s", "DEAD", "shell", "getprop"}}));

    // A second listing replaces every label of the first.
    tools.write("devices.txt", "List of devices attached\nR58M\tdevice\n");
    // A label of the first listing that is absent from the second maps to an empty serial, not to
    // its old one.
    QCOMPARE(adb.listVirtualDevices(), QStringList({"samsung SM-G991B (Android 13)"}));
    QCOMPARE(adb.serialOf("google sdk_gphone64 (Android 14)"), QString());
}

void TestAdbTool::install_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("exitFails");
    // The failure row also writes install-fails, so the fixture ends with a failing status; the
    // handler gets the output text unchanged either way.
    QTest::newRow("success") << QByteArray("Performing Streamed Install\nSuccess\n") << false;
    QTest::newRow("failure") << QByteArray("Performing Streamed Install\n"
                                           "adb: failed to install install.apk: Failure "
                                           "[INSTALL_FAILED_UPDATE_INCOMPATIBLE: signatures do not match]\n")
                             << true;
}

void TestAdbTool::install()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, exitFails);
    FakeTools tools;
    tools.addDevice("R58M", "samsung", "SM-G991B", "13");
    tools.write("install.txt", answer);
    if (exitFails)
        tools.write("install-fails", "");
    QTemporaryDir packages;
    // The blank in the file name checks that a path with a space survives; the bridge is given a
    // copy at installCopyPath instead.
    const QString package = packages.filePath("my showcase.apk");
    QFile file(package);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("package bytes");
    file.close();

    TAdbTool adb(tools.path());
    // The listing fills the label map that installToDevices looks the label up in; the calls are
    // then cleared, so only the install call is compared.
    adb.listVirtualDevices();
    tools.clearCalls();
    InstallResult result;
    adb.installToDevices("samsung SM-G991B (Android 13)", package, result.handler());
    // isBusy is already true when installToDevices returns, before the handler runs.
    QVERIFY(adb.isBusy());
    QTRY_VERIFY_WITH_TIMEOUT(result.called, 20000);
    QVERIFY(!adb.isBusy());
    // Verbatim, whatever it says.
    QCOMPARE(result.text, QString::fromUtf8(answer));
    // The bridge gets the copy's path, not the original one, and the fixture's installed.apk holds
    // the copied bytes.
    const QString copy = TInstallThread::installCopyPath();
    QCOMPARE(tools.calls(), (QList<QStringList>{{"-s", "R58M", "install", "-r", copy}}));
    QCOMPARE(tools.read("installed.apk"), QByteArray("package bytes"));
}

void TestAdbTool::installCommandCannotStart()
{
    // No bridge program at all: the handler still hears why, and the bridge is idle again.
    QTemporaryDir empty;
    QTemporaryDir packages;
    const QString package = packages.filePath("a.apk");
    QFile file(package);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // The empty folder has no adb program, so the install command cannot start, and the handler
    // text names the program path it tried.
    TAdbTool adb(empty.path());
    InstallResult result;
    adb.installToDevices("any", package, result.handler());
    QTRY_VERIFY_WITH_TIMEOUT(result.called, 20000);
    QVERIFY(!adb.isBusy());
    QVERIFY2(result.text.contains(empty.path() + "/adb"), qPrintable(result.text));

    // A package that cannot be copied is reported the same way.
    InstallResult missing;
    // The tool is idle again after the first failure, so this install is accepted; it fails at the
    // copy and reports the file name.
    adb.installToDevices("any", packages.filePath("missing.apk"), missing.handler());
    QTRY_VERIFY_WITH_TIMEOUT(missing.called, 20000);
    QVERIFY2(missing.text.contains("missing.apk"), qPrintable(missing.text));
}

void TestAdbTool::oneInstallAtATime()
{
    FakeTools tools;
    tools.write("install.txt", "Success\n");
    QTemporaryDir packages;
    const QString package = packages.filePath("a.apk");
    QFile file(package);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    TAdbTool adb(tools.path());
    InstallResult first;
    // No listing was made, so the label x is unknown; only the busy rule is tested here.
    adb.installToDevices("x", package, first.handler());
    // Busy until the result is delivered, even when the thread has already ended.
    QVERIFY_THROWS_EXCEPTION(TError, adb.installToDevices("x", package, first.handler()));
    QTRY_VERIFY_WITH_TIMEOUT(first.called, 20000);
    InstallResult second;
    // Once the first handler has run, a new install is accepted.
    adb.installToDevices("x", package, second.handler());
    QTRY_VERIFY_WITH_TIMEOUT(second.called, 20000);
    QCOMPARE(second.text, "Success\n");
}

void TestAdbTool::startCommand()
{
    FakeTools tools;
    tools.addDevice("R58M", "samsung", "SM-G991B", "13");
    TAdbTool adb(tools.path());
    adb.listVirtualDevices();
    tools.clearCalls();
    // The calls are read right after runToDevices returns, with no wait, so the start runs before
    // the call returns.
    adb.runToDevices("samsung SM-G991B (Android 13)", "com.tavro.showcase.harbor");
    // A label that vanished runs with an empty serial number.
    adb.runToDevices("gone (Android 9)", "com.tavro.showcase.harbor");
    const QString component = "com.tavro.showcase.harbor/com.tavro.showcase.main.ShowCaseActivity";
    QCOMPARE(tools.calls(), (QList<QStringList>{{"-s", "R58M", "shell", "am", "start", "-n", component},
                                                 {"-s", "", "shell", "am", "start", "-n", component}}));
}

void TestAdbTool::realBridgeWithoutDevices()
{
    // The real bridge on a port of our own, away from any server of the machine; no device
    // is connected here.
    const quint16 port = quint16(20000 + QCoreApplication::applicationPid() % 20000);
    // adb reads this variable, so every bridge program started here uses that port. The process id
    // maps it into 20000 to 39999.
    qputenv("ANDROID_ADB_SERVER_PORT", QByteArray::number(port));
    // The port must be free at first, or the later checks could see some other server.
    QVERIFY(!portOpen(port));
    {
        TAdbTool adb(toolsFolder());
        QVERIFY(QFileInfo(adbProgram(toolsFolder())).isExecutable());
        QStringList devices;
        try {
            devices = adb.listVirtualDevices();
        } catch (const TError &error) {
            QFAIL(qPrintable(error.text()));
        }
        QCOMPARE(devices, QStringList());
        // The listing started a server on that port.
        QVERIFY(portOpen(port));
    }
    // Started by us, so stopped at the end.
    QTRY_VERIFY(!portOpen(port));
    // The variable is cleared so it does not reach later cases.
    qunsetenv("ANDROID_ADB_SERVER_PORT");
}

QTEST_GUILESS_MAIN(TestAdbTool)
#include "test_adb_tool.moc"
