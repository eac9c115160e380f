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
    QProcess first;
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.setWorkingDirectory(QDir::rootPath());
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    // Let the first copy take the lock and create its window.
    QTest::qWait(1500);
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
}

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
