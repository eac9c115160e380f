#include "app/single_instance.h"

#include <QProcess>
#include <QtTest>

// Starts the staged program for real: the first copy shows its window (offscreen), a second
// copy must end at once with status 0 and leave the first one running.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void secondStartEndsSilently();
    void commandLineConventions_data();
    void commandLineConventions();
};

void TestStartup::secondStartEndsSilently()
{
    const QString program = QStringLiteral(QM_APP_DIR "/quillmere");
    // The lock the program takes; a stale one from an earlier killed run goes first.
    QString lockPath;
    {
        TSingleInstance probe(QStringLiteral("Quillmere"));
        QVERIFY(probe.acquire());
        lockPath = probe.lockPath();
    }
    QVERIFY(!QFileInfo::exists(lockPath));

    // The program starts the device bridge's server; a port of our own keeps it apart from
    // the machine's, and it is stopped below (a terminated program cannot stop it).
    const QByteArray port = QByteArray::number(20000 + QCoreApplication::applicationPid() % 20000);
    qputenv("ANDROID_ADB_SERVER_PORT", port);

    QProcess first;
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.setWorkingDirectory(QDir::rootPath());
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    // The first copy takes the lock before it creates its window.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lockPath), 30000);
    QTest::qWait(300);
    QCOMPARE(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program, {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    first.terminate();
    QVERIFY(first.waitForFinished(10000));
    QProcess::execute(QStringLiteral(QM_APP_DIR "/Tools/adb"), {QStringLiteral("kill-server")});
    qunsetenv("ANDROID_ADB_SERVER_PORT");
}

void TestStartup::commandLineConventions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // expected in standard output
    QTest::addColumn<QString>("err");  // expected in standard error

    const QString usage = QStringLiteral("Usage: quillmere");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "quillmere " QM_VERSION_TEXT << "";
    QTest::newRow("mistyped command") << QStringList{"biuld", "x.xml"} << 2 << "" << "unknown command 'biuld'";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << "" << usage;
    QTest::newRow("two projects") << QStringList{"a.xml", "b.xml"} << 2 << "" << "unexpected argument 'b.xml'";
    QTest::newRow("project without a display") << QStringList{"shop.xml"} << 1 << "" << "quillmere build shop.xml";
    QTest::newRow("build --help") << QStringList{"build", "--help"} << 0 << "--keystore" << "";
    QTest::newRow("build --help names the command") << QStringList{"build", "--help"} << 0 << "Usage: quillmere build [options]" << "";
    QTest::newRow("web --help names the command") << QStringList{"web", "--help"} << 0 << "Usage: quillmere web [options]" << "";
    QTest::newRow("build --version") << QStringList{"build", "--version"} << 0 << "quillmere " QM_VERSION_TEXT << "";
    QTest::newRow("build, unknown option") << QStringList{"build", "--fast", "x.xml"} << 2 << "" << "Unknown option 'fast'";
    QTest::newRow("build without a project") << QStringList{"build"} << 2 << "" << "Usage: quillmere build";
    QTest::newRow("check --help") << QStringList{"check", "--help"} << 0 << "Usage: quillmere check" << "";
    QTest::newRow("check, two projects") << QStringList{"check", "a.xml", "b.xml"} << 2 << "" << "Usage: quillmere check";
}

void TestStartup::commandLineConventions()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display: nothing here may open the editor or build anything.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QM_APP_DIR "/quillmere"), arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString standardError = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == status, qPrintable(standardOutput + standardError));
    QVERIFY2(standardOutput.contains(out), qPrintable(standardOutput));
    QVERIFY2(standardError.contains(err), qPrintable(standardError));
    // Nothing was built: no package appeared for the demo.
    QVERIFY2(!standardError.contains(QStringLiteral("Building the demo")), qPrintable(standardError));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
