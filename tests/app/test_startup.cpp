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

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
