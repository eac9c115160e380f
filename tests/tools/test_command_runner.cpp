/*
 * Exercises the tool-command layer end to end: building key, signing, alignment and manifest
 * commands, running programs through runCommand and startDetached, decoding their output, and
 * starting and stopping the bridge server. Each command-building row compares a TToolCommand's
 * display text and masked text, then re-splits the text with splitCommandLine to check that
 * program, arguments and environment say the same. The running tests launch real shell utilities,
 * with paths under a temporary folder owned by the test object. initTestCase runs first and points
 * the application folder at QM_APP_DIR; workingFolder moves it and restores it before comparing,
 * so a failed check cannot leave later tests in the temporary folder.
 */
#include "app/error.h"
#include "app/paths.h"
#include "tools/bridge_server.h"
#include "tools/command_runner.h"
#include "tools/external_tools.h"
#include "tools/find_jre.h"
#include "tools/jar_signer.h"
#include "tools/key_tool.h"
#include "tools/tool_command.h"

#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Registers TToolCommand as a meta-type so QTest::addColumn and QFETCH can carry whole commands as
// a data column.
Q_DECLARE_METATYPE(TToolCommand)

namespace {

// How a command line is split into arguments: blanks separate, double quotes group.
// Only the tests read command-line text back; the program never does.
QStringList splitCommandLine(const QString &text)
{
    QStringList arguments;
    QString current;
    // started marks that a token has begun, so an empty quoted pair still yields an empty argument
    // while runs of blanks yield none: a  "" b gives a, an empty string and b.
    bool started = false;
    bool quoted = false;
    for (const QChar c : text) {
        // The quote characters themselves are dropped; they only switch grouping, so blanks inside
        // quotes stay in the token.
        if (c == u'"') {
            quoted = !quoted;
            started = true;
        } else if (c == u' ' && !quoted) {
            if (started)
                arguments.append(current);
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    // Appends the last token, which has no trailing blank to flush it.
    if (started)
        arguments.append(current);
    return arguments;
}

// Whether anything listens on the port on either loopback address: the bridge program tries
// 127.0.0.1 and ::1.
bool portOpen(quint16 port)
{
    // Each family gets a fresh socket and a blocking connect to loopback; only a successful
    // connect counts as a listener, so a failed socket or a refused connection both read as
    // closed.
    const auto listening = [port](int family) {
        const int fd = ::socket(family, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        bool open = false;
        if (family == AF_INET) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            open = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        } else {
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            address.sin6_port = htons(port);
            address.sin6_addr = in6addr_loopback;
            open = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        }
        ::close(fd);
        return open;
    };
    // Short-circuits: the IPv6 attempt runs only when IPv4 finds nothing.
    return listening(AF_INET) || listening(AF_INET6);
}

// A port no one listens on in either address family, picked by the kernel: a fixed range
// could meet another test's connections, and a port free for IPv4 alone may carry another
// program's IPv6 listener, which the bridge program would then take for its server.
quint16 freePort()
{
    const int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    // Clearing IPV6_V6ONLY makes the socket dual-stack, so binding port 0 on the any-address makes
    // the kernel pick a port free in both families, and getsockname then reads that choice.
    const int both = 0;
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &both, sizeof both);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_any;
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin6_port);
    ::close(fd);
    // Zero means socket, bind or getsockname failed. The socket is closed first, so the port is
    // free at this moment but not reserved.
    return port;
}

} // namespace

class TestCommandRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void javaPrefix();
    void commandTexts_data();
    void commandTexts();
    void keyToolCommand();
    void runCommand_data();
    void runCommand();
    void argumentsArriveUnchanged();
    void workingFolder();
    void exitCode();
    void missingProgram();
    void eventsRunWhileWaiting();
    void runsOnOtherThreads();
    void decodeUtf16();
    void alignmentWords_data();
    void alignmentWords();
    void detachedStart();
    void bridgeServerStopsOnlyItsOwn();

private:
    // Removed with the test object; holds the app folder, the missing-program path and the
    // detached-start marker.
    QTemporaryDir m_dir;
};

void TestCommandRunner::initTestCase()
{
    QVERIFY(m_dir.isValid());
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
}

void TestCommandRunner::javaPrefix()
{
    // Until the main window fixes the runtime, archives run with the search path's java.
    QCOMPARE(javaCommandPrefix(), QStringLiteral("java -jar "));
    QCOMPARE(javaProgram(), QStringLiteral("java"));
    QCOMPARE(javaJarCommand(QStringLiteral("KeyTool.jar")).text(), QStringLiteral("java -jar KeyTool.jar"));

    const QString runtime = findJre();
    QCOMPARE(runtime, QStringLiteral(QM_APP_DIR "/jre/bin/java"));
    QVERIFY(QFileInfo(runtime).isExecutable());
    // Quoting keeps a runtime path with blanks as one token when the text is split.
    QCOMPARE(javaCommandPrefix(), u'"' + runtime + QStringLiteral("\" -jar "));
    QCOMPARE(javaProgram(), runtime);
}

void TestCommandRunner::commandTexts_data()
{
    QTest::addColumn<TToolCommand>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");

    // Read rather than written out because javaPrefix, which runs earlier, has already switched
    // the prefix to the found runtime.
    const QString j = javaCommandPrefix();
    const QString m = TToolCommand::kMaskedPassword;
    // The expected text keeps two blanks after KeyTool.jar; splitting drops the gap, so it adds no
    // argument. The one password fills both -keypass and -storepass, and both are masked.
    QTest::newRow("create key store")
        << keyStoreCreateCommand(QStringLiteral("/k/My.Store.key"), QStringLiteral("my.store"), 9125,
                                 QStringLiteral("pw 1"),
                                 distinguishedNameText(QStringLiteral("Jane Doe"), QString(), QStringLiteral("Acme"),
                                                       QStringLiteral("Berlin"), QString(), QStringLiteral("DE")))
        << j + QStringLiteral("KeyTool.jar  -genkey -v -keystore \"/k/My.Store.key\" -alias \"my.store\" -keyalg RSA "
                              "-keysize 2048 -validity 9125 -keypass \"pw 1\" -storepass \"pw 1\" -dname "
                              "\"CN = Jane Doe OU =  O = Acme L = Berlin ST =  C = DE \"")
        << j + QStringLiteral("KeyTool.jar  -genkey -v -keystore \"/k/My.Store.key\" -alias \"my.store\" -keyalg RSA "
                              "-keysize 2048 -validity 9125 -keypass \"%1\" -storepass \"%1\" -dname "
                              "\"CN = Jane Doe OU =  O = Acme L = Berlin ST =  C = DE \"").arg(m);
    QTest::newRow("list keys")
        << keyListCommand(QStringLiteral("/k/a.key"), QStringLiteral("spw"))
        << j + QStringLiteral("KeyTool.jar -list -keystore \"/k/a.key\" -storepass \"spw\"")
        << j + QStringLiteral("KeyTool.jar -list -keystore \"/k/a.key\" -storepass \"%1\"").arg(m);
    QTest::newRow("key password")
        << keyPasswordCommand(QStringLiteral("a"), QStringLiteral("kpw"), QStringLiteral("spw"), QStringLiteral("/k/a.key"))
        << j + QStringLiteral("KeyTool.jar -keypasswd -alias \"a\" -keypass \"kpw\" -new \"kpw\" -storepass \"spw\" "
                              "-keystore \"/k/a.key\"")
        << j + QStringLiteral("KeyTool.jar -keypasswd -alias \"a\" -keypass \"%1\" -new \"%1\" -storepass \"%1\" "
                              "-keystore \"/k/a.key\"").arg(m);
    QTest::newRow("sign")
        << signCommand(QStringLiteral("/k/a.key"), QStringLiteral("spw"), QStringLiteral("kpw"),
                       QStringLiteral("/w/unsigned.apk"), QStringLiteral("a"))
        << j + QStringLiteral("JarSigner.jar -verbose -keystore \"/k/a.key\" -storepass \"spw\" -keypass \"kpw\" "
                              "\"/w/unsigned.apk\" \"a\"")
        << j + QStringLiteral("JarSigner.jar -verbose -keystore \"/k/a.key\" -storepass \"%1\" -keypass \"%1\" "
                              "\"/w/unsigned.apk\" \"a\"").arg(m);
    // No password, so text and masked text match; the program is the quoted aligner path, not
    // java.
    const QString align = QStringLiteral("\"/app/Tools/zipalign\" -f -v 4 \"/w/unsigned.apk\" \"/d/My App.apk\"");
    QTest::newRow("align")
        << alignCommand(QStringLiteral("/app/Tools/"), QStringLiteral("/w/unsigned.apk"), QStringLiteral("/d/My App.apk"))
        << align << align;
    const QString manifest = j + QStringLiteral("Manifest.jar \"/t/\" \"/w/\" \"com.tavro.shop\" 14 \"My Shop\" 18 "
                                                "\"My Shop\" 21 \"1.0\" 15 pub-123 0");
    QTest::newRow("manifest")
        << manifestCommand(QStringLiteral("/t/"), QStringLiteral("/w/"), QStringLiteral("com.tavro.shop"), 14,
                           QStringLiteral("My Shop"), 18, 21, QStringLiteral("1.0"), 15, QStringLiteral("pub-123"), 0)
        << manifest << manifest;
    // No publisher id: two blanks before the final 0, and one argument fewer.
    const QString noPublisher = j + QStringLiteral("Manifest.jar \"C:/t/\" \"/w/\" \"com.tavro.shop\" 14 \"My Shop\" 18 "
                                                   "\"My Shop\" 21 \"1.0\" 15  0");
    // Shows folder normalising: C:\t becomes "C:/t/" and /w becomes "/w/", each gaining a trailing
    // separator.
    QTest::newRow("manifest without publisher")
        << manifestCommand(QStringLiteral("C:\\t"), QStringLiteral("/w"), QStringLiteral("com.tavro.shop"), 14,
                           QStringLiteral("My Shop"), 18, 21, QStringLiteral("1.0"), 15, QString(), 0)
        << noPublisher << noPublisher;
}

void TestCommandRunner::commandTexts()
{
    QFETCH(TToolCommand, command);
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(command.text(), text);
    QCOMPARE(command.maskedText(), masked);
    // What runs is what the text says, except that each password reaches the program
    // through its environment, never its arguments.
    QStringList expected = splitCommandLine(text);
    // Password flags are numbered in order. For the list row, -storepass "spw" must run as
    // -storepass:env QM_SECRET_1 with QM_SECRET_1=spw in the environment.
    int secrets = 0;
    // i + 1 < size keeps a flag at the very end from reading past the list.
    for (qsizetype i = 0; i + 1 < expected.size(); ++i) {
        if (QStringList{"-storepass", "-keypass", "-new"}.contains(expected.at(i))) {
            const QString variable = QStringLiteral("QM_SECRET_%1").arg(++secrets);
            QCOMPARE(command.environment().value(variable), expected.at(i + 1));
            expected[i] += QStringLiteral(":env");
            expected[i + 1] = variable;
        }
    }
    // The first token is the program, so java commands compare against java or the unquoted
    // runtime path.
    QCOMPARE(QStringList{command.program()} + command.arguments(), expected);
}

void TestCommandRunner::keyToolCommand()
{
    TKeyTool tool;
    QCOMPARE(tool.keyRootPath(), keysFolder());
    QVERIFY(QFileInfo(tool.keyRootPath()).isDir());
    // The default of 25 reaches the argument as 9125, which is 25 × 365; setting 0 below gives 0.
    QCOMPARE(tool.Validity(), 25);
    tool.SetKeyPath(QStringLiteral("/home/u/Keys/My.Store.key"));
    tool.SetKeyPassword(QStringLiteral("secret"));
    QStringList arguments = tool.createKeyCommand().arguments();
    // The alias comes from the file name: My.Store.key gives mystore, and C:\Keys\Shop.KEY below
    // gives shop.
    QCOMPARE(arguments.at(arguments.indexOf(QStringLiteral("-alias")) + 1), QStringLiteral("mystore"));
    QCOMPARE(arguments.at(arguments.indexOf(QStringLiteral("-validity")) + 1), QStringLiteral("9125"));
    // All fields empty still give the six labels, each followed by its blank.
    QCOMPARE(arguments.last(), QStringLiteral("CN =  OU =  O =  L =  ST =  C =  "));
    // The masked text carries no trace of the password.
    QVERIFY(!tool.createKeyCommand().maskedText().contains(QStringLiteral("secret")));

    tool.SetValidity(0);
    tool.SetKeyPath(QStringLiteral("C:\\Keys\\Shop.KEY"));
    arguments = tool.createKeyCommand().arguments();
    QCOMPARE(arguments.at(arguments.indexOf(QStringLiteral("-validity")) + 1), QStringLiteral("0"));
    QCOMPARE(arguments.at(arguments.indexOf(QStringLiteral("-alias")) + 1), QStringLiteral("shop"));
    // An alias given to the tool wins over the file name's.
    tool.SetKeyName(QStringLiteral("own_key"));
    arguments = tool.createKeyCommand().arguments();
    QCOMPARE(arguments.at(arguments.indexOf(QStringLiteral("-alias")) + 1), QStringLiteral("own_key"));
}

void TestCommandRunner::runCommand_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");

    // A program that writes nothing yields an empty string.
    QTest::newRow("no output") << QStringLiteral("true") << QString();
    QTest::newRow("standard error only") << QStringLiteral("printf 'only an error' >&2") << QStringLiteral("only an error");
    // Both streams arrive merged, in the order written, far beyond one 256-byte read.
    QString lines;
    // Expected text interleaves the streams line by line, 600 lines in all.
    for (int i = 1; i <= 300; ++i)
        lines += QStringLiteral("out %1\nerr %1\n").arg(i);
    QTest::newRow("long output in order")
        << QStringLiteral("i=1; while [ $i -le 300 ]; do echo \"out $i\"; echo \"err $i\" >&2; i=$((i+1)); done")
        << lines;
    // A leading byte-order mark picks the decoding and is itself dropped, as the expected texts
    // show.
    QTest::newRow("UTF-8 mark") << QStringLiteral("printf '\\357\\273\\277Gr\\303\\274\\303\\237e'")
                                << QStringLiteral("Grüße");
    QTest::newRow("UTF-16 mark") << QStringLiteral("printf '\\377\\376G\\000\\374\\000'") << QStringLiteral("Gü");
    QTest::newRow("locale encoding") << QStringLiteral("printf 'Gr\\303\\274\\303\\237e'") << QStringLiteral("Grüße");
    // Bytes the locale cannot decode must not swallow the words callers look for.
    QTest::newRow("undecodable byte") << QStringLiteral("printf 'Exception \\377'")
                                      << QStringLiteral("Exception ") + QChar(QChar::ReplacementCharacter);
}

void TestCommandRunner::runCommand()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    // The scope operator is needed because this slot's own name hides the free function.
    QCOMPARE(::runCommand(QStringLiteral("sh"), {QStringLiteral("-c"), script}), expected);
}

void TestCommandRunner::argumentsArriveUnchanged()
{
    // Quotes, semicolon, ampersand, dollar and backticks would all be acted on by a shell; here
    // they must come through literally.
    const QString name = QStringLiteral("My \"Shop\"; rm -rf x & $HOME `id` 'q'");
    QCOMPARE(::runCommand(QStringLiteral("printf"), {QStringLiteral("[%s]"), name}), u'[' + name + u']');
    // Through a tool command too: the value is one argument, whatever its quotes and semicolons.
    const TToolCommand command = manifestCommand(QStringLiteral("/t/"), QStringLiteral("/w/"), QStringLiteral("p"), 14,
                                                 name, 18, 21, QStringLiteral("1"), 15, QString(), 0);
    // manifestCommand places the name in two argument positions, so it must appear exactly twice,
    // each time whole.
    QCOMPARE(command.arguments().count(name), 2);
    // printf repeats its format for each argument, so the output is the arguments joined by a bar
    // with one trailing bar.
    QCOMPARE(::runCommand(QStringLiteral("printf"), QStringList{QStringLiteral("%s|")} + command.arguments()),
             command.arguments().join(u'|') + u'|');
}

void TestCommandRunner::workingFolder()
{
    const QString folder = m_dir.path() + QStringLiteral("/app folder/");
    QVERIFY(QDir().mkpath(folder));
    setApplicationFolder(folder);
    // An empty working folder means the application folder.
    const QString fromEmpty = ::runCommand(QStringLiteral("pwd"), {}).trimmed();
    // Restored before comparing so a failing check cannot leave the folder changed for later
    // tests.
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    // pwd prints no trailing separator while folder ends with one.
    QCOMPARE(includeTrailingSeparator(fromEmpty), folder);
    QCOMPARE(::runCommand(QStringLiteral("pwd"), {}, m_dir.path()).trimmed(), m_dir.path());
}

void TestCommandRunner::exitCode()
{
    // Starts at -5 so the test can tell the code was written.
    int code = -5;
    QCOMPARE(::runCommand(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo x; exit 3")}, QString(), &code),
             QStringLiteral("x\n"));
    QCOMPARE(code, 3);
    ::runCommand(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}, QString(), &code);
    // A process killed by a signal reports -1 rather than an exit status.
    QCOMPARE(code, -1);
}

void TestCommandRunner::missingProgram()
{
    const QString missing = m_dir.path() + QStringLiteral("/no such program");
    try {
        ::runCommand(missing, {});
        QFAIL("a missing program must raise");
    } catch (const TError &error) {
        // The error text must carry both the system's message for a missing file and the path that
        // failed.
        QVERIFY2(error.text().contains(QString::fromLocal8Bit(std::strerror(ENOENT))), qPrintable(error.text()));
        QVERIFY2(error.text().contains(missing), qPrintable(error.text()));
    }
}

void TestCommandRunner::eventsRunWhileWaiting()
{
    bool fired = false;
    // A 20 ms timer against a 0.4 s sleep fires only if runCommand keeps the event loop running
    // while it waits.
    QTimer::singleShot(20, this, [&fired] { fired = true; });
    ::runCommand(QStringLiteral("sleep"), {QStringLiteral("0.4")});
    QVERIFY(fired);
}

void TestCommandRunner::runsOnOtherThreads()
{
    QString output;
    std::unique_ptr<QThread> thread(QThread::create([&output] {
        output = ::runCommand(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo from a thread")});
    }));
    thread->start();
    // Bounded at 10 seconds; output is read only after the thread has finished writing it.
    QVERIFY(thread->wait(10000));
    QCOMPARE(output, QStringLiteral("from a thread\n"));
}

void TestCommandRunner::decodeUtf16()
{
    // The length is given because the data holds zero bytes, at which construction from a plain C
    // string would stop.
    QCOMPARE(decodeCommandOutput(QByteArray("\xFE\xFF\x00O\x00K", 6)), QStringLiteral("OK"));
    QCOMPARE(decodeCommandOutput(QByteArray()), QString());
}

void TestCommandRunner::alignmentWords_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("success");
    QTest::newRow("ours") << QStringLiteral("Verifying alignment of a.apk (4)...\nVerification successful\n") << true;
    // The misspelt form is accepted too, while other wording and failure both count as no success,
    // as does empty output.
    QTest::newRow("older aligners") << QStringLiteral("Verification succesful\n") << true;
    QTest::newRow("failed") << QStringLiteral("Verification FAILED\n") << false;
    QTest::newRow("other words") << QStringLiteral("aligned successfully\n") << false;
    QTest::newRow("nothing") << QString() << false;
}

void TestCommandRunner::alignmentWords()
{
    QFETCH(QString, output);
    QFETCH(bool, success);
    QCOMPARE(TJarSigner::alignmentSucceeded(output), success);
}

void TestCommandRunner::detachedStart()
{
    const QString marker = m_dir.path() + QStringLiteral("/started");
    // The marker path reaches the script as $0, so it needs no quoting inside the script; success
    // returns a positive process id.
    QVERIFY(startDetached(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo x > \"$0\""), marker}) > 0);
    // Retried because the detached process runs on its own schedule.
    QTRY_VERIFY(QFile::exists(marker));
    // Unlike runCommand, a missing program gives -1 instead of raising.
    QCOMPARE(startDetached(m_dir.path() + QStringLiteral("/missing"), {}), qint64(-1));
}

void TestCommandRunner::bridgeServerStopsOnlyItsOwn()
{
    // A port of our own keeps the test away from any bridge server of the machine.
    const quint16 port = freePort();
    QVERIFY(port != 0);
    // The adb runs below inherit this variable, so every server in this test lives on the test's
    // own port.
    qputenv("ANDROID_ADB_SERVER_PORT", QByteArray::number(port));
    const QString adb = toolsFolder() + QStringLiteral("adb");
    // Nothing may listen yet, or the first block would find a running server and not start one.
    QVERIFY(!portOpen(port));

    {
        TBridgeServer server;
        server.start(adb);
        QVERIFY(server.startedHere());
        QVERIFY(portOpen(port));
    }
    // Retried because the server started in the block is stopped when the block ends, and the
    // listener takes time to close.
    QTRY_VERIFY(!portOpen(port));

    // A server someone else started keeps running.
    ::runCommand(adb, {QStringLiteral("start-server")});
    QVERIFY(portOpen(port));
    {
        TBridgeServer server;
        server.start(adb);
        QVERIFY(!server.startedHere());
        server.stop();
    }
    QVERIFY(portOpen(port));
    ::runCommand(adb, {QStringLiteral("kill-server")});
    QTRY_VERIFY(!portOpen(port));
}

// Supplies a core application without a GUI, whose event loop the timer test relies on; the moc
// include is needed because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestCommandRunner)
#include "test_command_runner.moc"
