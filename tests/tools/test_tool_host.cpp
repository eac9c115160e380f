/*
 * Tests the tool host against a Java runtime started per command, in a temporary application
 * folder whose Tools/ links to the staged archives and holds a corrupt one. Each test installs a
 * TToolHost through a TToolHostScope and runs commands with runCommand. It then checks with
 * answered() how many of them the host took, and that output and exit status match a run without a
 * host. initTestCase must run first, since it points the application folder at the temporary one
 * and looks up the runtime again. cleanupTestCase points both back at the staged folder.
 */
#include "app/error.h"
#include "app/paths.h"
#include "tools/command_runner.h"
#include "tools/external_tools.h"
#include "tools/find_jre.h"
#include "tools/tool_command.h"
#include "tools/tool_host.h"

#include <QTemporaryDir>
#include <QSettings>
#include <QtTest>

#include <csignal>

// The tool host against a runtime of the archive's own: the same words and exit status for
// every kind of archive command, passwords through the request, and archives the host does
// not run started as usual.
class TestToolHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameAsOwnRuntime_data();
    void sameAsOwnRuntime();
    void replacedArchiveRunsAnew();
    void endedHostIsAnError();
    void hostThatNeverStartsRunsNothing();

private:
    // Serves as the application folder for the whole test case and is deleted with the test
    // object.
    QTemporaryDir m_app;
    // The manifest that Manifest.jar reads with --strings in most tests; its output contains
    // versionCode.
    QString m_manifest;
};

void TestToolHost::initTestCase()
{
    // An application folder whose Tools/ holds links to the staged archives plus a few
    // archives of the kinds a runtime treats each in its own way.
    QVERIFY(m_app.isValid());
    const QString tools = m_app.path() + QStringLiteral("/Tools/");
    QVERIFY(QDir().mkpath(tools));
    // These are links, so a test can delete and re-link one, as hostThatNeverStartsRunsNothing
    // does with ToolHost.jar, without touching the staged archive.
    for (const char *name : {"ToolHost.jar", "Manifest.jar", "KeyTool.jar", "apksig.jar"})
        QVERIFY(QFile::link(QStringLiteral(QM_APP_DIR "/Tools/") + QLatin1String(name), tools + QLatin1String(name)));
    // The runtime is linked in as well, so the folder set at the end is complete when findJre runs
    // after it.
    QVERIFY(QFile::link(QStringLiteral(QM_APP_DIR "/jre"), m_app.path() + QStringLiteral("/jre")));
    // A program with only a main method: not one the host runs.
    QVERIFY(QFile::link(QStringLiteral("/usr/share/java/apksigner.jar"), tools + QStringLiteral("apksigner.jar")));
    // Plain text with a .jar name; it is the "not an archive" row and the source copied over
    // Later.jar and ToolHost.jar.
    QFile broken(tools + QStringLiteral("Broken.jar"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a jar");
    broken.close();
    m_manifest = QStringLiteral(QM_APP_DIR "/Resources/ShowCase/AndroidManifest.xml");
    QVERIFY(QFile::exists(m_manifest));
    // Given with a trailing slash, as in cleanupTestCase; findJre must come after it to look in
    // the new folder.
    setApplicationFolder(m_app.path() + u'/');
    findJre();
}

void TestToolHost::cleanupTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR "/"));
    findJre();
}

void TestToolHost::sameAsOwnRuntime_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QStringList>("arguments");
    // True when the host is expected to answer the command itself, so answered() is 1; false when
    // it must leave the command to a runtime of its own, so answered() is 0.
    QTest::addColumn<bool>("hosted");
    QTest::addColumn<QString>("words");
    const QString store = QStringLiteral(QM_APP_DIR "/Resources/tavro.key");
    QTest::newRow("tool output") << "Manifest.jar" << QStringList{QStringLiteral("--strings"), m_manifest} << true
                                 << QStringLiteral("versionCode");
    QTest::newRow("tool failure") << "Manifest.jar" << QStringList{QStringLiteral("/nowhere/")} << true
                                  << QStringLiteral("Exception");
    QTest::newRow("password through the environment") << "KeyTool.jar" << QStringList{QStringLiteral("-list"),
        QStringLiteral("-keystore"), store, QStringLiteral("secret:test-store")} << true << QStringLiteral("tavro,");
    QTest::newRow("wrong password") << "KeyTool.jar" << QStringList{QStringLiteral("-list"),
        QStringLiteral("-keystore"), store, QStringLiteral("secret:wrong")} << true << QStringLiteral("Exception");
    // Still hosted: the host must print the same error line and status a runtime prints for a jar
    // file it cannot open.
    QTest::newRow("missing archive") << "Missing.jar" << QStringList() << true
                                     << QStringLiteral("Error: Unable to access jarfile Missing.jar");
    QTest::newRow("not an archive") << "Broken.jar" << QStringList() << true
                                    << QStringLiteral("Error: Invalid or corrupt jarfile Broken.jar");
    QTest::newRow("archive without a program") << "apksig.jar" << QStringList() << true
                                               << QStringLiteral("no main manifest attribute, in apksig.jar");
    // Words stay empty, so the final check only requires that some output exists.
    QTest::newRow("program of another kind") << "apksigner.jar" << QStringList{QStringLiteral("--version")} << false
                                             << QString();
}

void TestToolHost::sameAsOwnRuntime()
{
    QFETCH(QString, archive);
    QFETCH(QStringList, arguments);
    QFETCH(bool, hosted);
    QFETCH(QString, words);
    TToolCommand command = javaJarCommand(archive);
    for (const QString &argument : arguments) {
        // This marker is swapped for the store password read from test_key.ini. Any other secret:
        // argument passes its text after the seven-character prefix, so secret:wrong gives the
        // password "wrong".
        if (argument == QLatin1String("secret:test-store")) {
            QSettings key(QStringLiteral(QM_APP_DIR "/Resources/test_key.ini"), QSettings::IniFormat);
            command.secretOption(QStringLiteral("-storepass"), key.value(QStringLiteral("TestKey/StorePassword")).toString());
        } else if (argument.startsWith(QLatin1String("secret:"))) {
            command.secretOption(QStringLiteral("-storepass"), argument.mid(7));
        } else {
            command.quoted(argument);
        }
    }
    int ownStatus = -2;
    // The reference run happens before the scope exists, so it uses a runtime of its own.
    const QString own = runCommand(command, toolsFolder(), &ownStatus);

    TToolHost host({QStringLiteral("Manifest.jar")});
    const TToolHostScope scope(&host);
    // Expected true for every row, including the one the host does not answer, so serving a folder
    // does not by itself mean answering.
    QVERIFY(host.serves(command, toolsFolder()));
    int hostStatus = -2;
    const QString inHost = runCommand(command, toolsFolder(), &hostStatus);
    QCOMPARE(host.answered(), hosted ? 1 : 0);
    QCOMPARE(inHost, own);
    QCOMPARE(hostStatus, ownStatus);
    // The words are checked on the reference output, so each row also pins what the runtime itself
    // prints.
    QVERIFY2(own.contains(words) && !own.isEmpty(), qPrintable(own));
}

void TestToolHost::replacedArchiveRunsAnew()
{
    // An archive replaced while the host runs is run from its new file, as a new runtime would.
    const QString tools = toolsFolder();
    // Clears a leftover from an interrupted earlier run; a failure here is ignored.
    QFile::remove(tools + QStringLiteral("Later.jar"));
    QVERIFY(QFile::copy(tools + QStringLiteral("Broken.jar"), tools + QStringLiteral("Later.jar")));
    TToolHost host({QStringLiteral("Later.jar")});
    const TToolHostScope scope(&host);
    TToolCommand command = javaJarCommand(QStringLiteral("Later.jar"));
    command.quoted(QStringLiteral("--strings")).quoted(m_manifest);
    int status = 0;
    QVERIFY(runCommand(command, toolsFolder(), &status).contains(QLatin1String("Invalid or corrupt jarfile")));
    QCOMPARE(status, 1);
    QVERIFY(QFile::remove(tools + QStringLiteral("Later.jar")));
    // Same file name with new content; the second run must read the new archive, and both runs
    // count as answered, the failing one too.
    QVERIFY(QFile::copy(QStringLiteral(QM_APP_DIR "/Tools/Manifest.jar"), tools + QStringLiteral("Later.jar")));
    const QString output = runCommand(command, toolsFolder(), &status);
    QCOMPARE(status, 0);
    QVERIFY2(output.contains(QLatin1String("versionCode")), qPrintable(output));
    QCOMPARE(host.answered(), 2);
}

void TestToolHost::endedHostIsAnError()
{
    // A host whose runtime is gone takes no command; one that ends while it works is an error.
    TToolHost host({});
    const TToolHostScope scope(&host);
    TToolCommand command = javaJarCommand(QStringLiteral("Manifest.jar"));
    command.quoted(QStringLiteral("--strings")).quoted(m_manifest);
    QVERIFY(host.serves(command, toolsFolder()));
    // The host takes commands only for the tools folder, not for another working folder.
    QVERIFY(!host.serves(command, QDir::tempPath()));
    int status = -1;
    QVERIFY(!runCommand(command, toolsFolder(), &status).isEmpty());
    QCOMPARE(host.answered(), 1);
    // Sent without reading the answer, so the process is killed mid-command; receive must then
    // throw TError, and the host serves nothing afterwards.
    host.send(command);
    QVERIFY(host.processId() > 0);
    QVERIFY(::kill(pid_t(host.processId()), SIGKILL) == 0);
    QVERIFY_THROWS_EXCEPTION(TError, host.receive(nullptr));
    QVERIFY(!host.serves(command, toolsFolder()));
    // The runner then starts the archive itself.
    status = -1;
    QVERIFY(!runCommand(command, toolsFolder(), &status).isEmpty());
    QCOMPARE(status, 0);
    // Still 1: the run after the kill went to a runtime of its own.
    QCOMPARE(host.answered(), 1);
}

void TestToolHost::hostThatNeverStartsRunsNothing()
{
    // A host archive that is no archive: its runtime ends at once, and the commands sent to
    // it run in runtimes of their own.
    const QString tools = toolsFolder();
    QVERIFY(QFile::remove(tools + QStringLiteral("ToolHost.jar")));
    // A host archive its runtime cannot start.
    QVERIFY(QFile::copy(tools + QStringLiteral("Broken.jar"), tools + QStringLiteral("ToolHost.jar")));
    TToolHost host({});
    const TToolHostScope scope(&host);
    TToolCommand command = javaJarCommand(QStringLiteral("Manifest.jar"));
    command.quoted(QStringLiteral("--strings")).quoted(m_manifest);
    int status = -1;
    const QString output = runCommand(command, toolsFolder(), &status);
    QVERIFY(QFile::remove(tools + QStringLiteral("ToolHost.jar")));
    // Restored before the comparisons, because a failing QCOMPARE returns at once and would
    // otherwise leave the broken copy for later tests.
    QVERIFY(QFile::link(QStringLiteral(QM_APP_DIR "/Tools/ToolHost.jar"), tools + QStringLiteral("ToolHost.jar")));
    QCOMPARE(status, 0);
    QVERIFY2(output.contains(QLatin1String("versionCode")), qPrintable(output));
    QCOMPARE(host.answered(), 0);
}

// Runs the slots with a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(TestToolHost)
#include "test_tool_host.moc"
