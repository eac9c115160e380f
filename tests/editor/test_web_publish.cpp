// Build > Publish as web showcase through the real window: the dialog writes the folder, and
// "Open in browser" serves it on 127.0.0.1 only, nothing outside it.
#include "app/language.h"
#include "app/paths.h"
#include "canvas_editor.h"
#include "editor/local_web_server.h"
#include "editor/web_publish_dialog.h"
#include "edit/showcase_document.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace {

// The status line and the body of a GET of path on the server (which answers in this
// thread, so the client waits in an event loop).
QPair<QByteArray, QByteArray> get(quint16 port, const QByteArray &path)
{
    QTcpSocket socket;
    QByteArray reply;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::connected, [&] {
        socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { reply += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    loop.exec();
    reply += socket.readAll();
    const qsizetype split = reply.indexOf("\r\n\r\n");
    return {reply.left(reply.indexOf("\r\n")), split < 0 ? QByteArray() : reply.mid(split + 4)};
}

} // namespace

class TestWebPublish : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void publishAndOpenInBrowser();
};

void TestWebPublish::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
}

void TestWebPublish::publishAndOpenInBrowser()
{
    Editor editor(2);
    editor.draw("btnAddText", {40, 50}, {239, 99});
    QStringList opened;
    uiHooks().openDocument = [&opened](const QString &document) { opened.append(document); };
    TLocalWebServer server;
    TWebPublishDialog dialog(editor.window.document()->copyPages(), &editor.user, &server, &editor.window);
    const QString folder = editor.home.filePath("web/Canvas");
    dialog.folderField()->setText(folder);
    dialog.titleField()->setText("Spring <catalogue>");
    QVERIFY(dialog.publish());
    QVERIFY(QFileInfo::exists(folder + "/index.html"));
    QVERIFY(QFileInfo::exists(folder + "/sw.js"));
    QVERIFY(dialog.findChild<QLabel *>("lblWebResult")->text().contains(folder));

    dialog.findChild<QPushButton *>("btnOpenInBrowser")->click();
    QCOMPARE(opened.size(), 1);
    const QUrl address(opened.first());
    QCOMPARE(address.host(), QStringLiteral("127.0.0.1"));
    const auto [status, body] = get(quint16(address.port()), "/");
    QVERIFY2(status.endsWith("200 OK"), status.constData());
    QVERIFY(body.contains("data-assets=\"assets/\""));
    // The title is the page's words, never its markup.
    QVERIFY(body.contains("<title>Spring &lt;catalogue&gt;</title>"));
    QVERIFY(get(quint16(address.port()), "/assets/showcase.xml").first.endsWith("200 OK"));
    // Nothing outside the folder, however the path is spelled.
    QFile secret(editor.home.filePath("web/secret.txt"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("private");
    secret.close();
    for (const QByteArray &path : {QByteArray("/../secret.txt"), QByteArray("/%2e%2e/secret.txt"),
                                   QByteArray("/assets/../../secret.txt")}) {
        const auto [refused, content] = get(quint16(address.port()), path);
        QVERIFY2(refused.endsWith("404 Not Found") && !content.contains("private"), path.constData());
    }

    // A folder with someone's other files is never replaced.
    QFile other(editor.home.filePath("web/Other/notes.txt"));
    QDir().mkpath(editor.home.filePath("web/Other"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    TWebPublishDialog again(editor.window.document()->copyPages(), &editor.user, &server, &editor.window);
    again.folderField()->setText(editor.home.filePath("web/Other"));
    QVERIFY(!again.publish());
    QVERIFY(editor.answers.boxTexts.last().contains("not empty"));
    QVERIFY(QFileInfo::exists(editor.home.filePath("web/Other/notes.txt")));
}

QTEST_MAIN(TestWebPublish)
#include "test_web_publish.moc"
