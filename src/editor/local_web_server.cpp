/*
 * Answers plain HTTP requests for the files of one folder on the loopback address. serve fixes the
 * folder and starts listening on a port chosen by the system; address reports that port. Each new
 * connection gets a readyRead handler that waits for the request line, maps its path into the
 * folder, and writes one response. After the response it closes the connection, and the socket
 * deletes itself on disconnect. contentType picks the Content-Type header from the file's
 * lowercased suffix.
 */
#include "local_web_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTcpSocket>
#include <QUrl>

namespace {

QByteArray contentType(const QString &file)
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("html"), "text/html; charset=utf-8"}, {QStringLiteral("js"), "text/javascript"},
        {QStringLiteral("css"), "text/css"}, {QStringLiteral("xml"), "application/xml"},
        {QStringLiteral("json"), "application/json"}, {QStringLiteral("webmanifest"), "application/manifest+json"},
        {QStringLiteral("png"), "image/png"}, {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("jpeg"), "image/jpeg"}, {QStringLiteral("gif"), "image/gif"},
        {QStringLiteral("bmp"), "image/bmp"}, {QStringLiteral("ttf"), "font/ttf"},
        {QStringLiteral("mp3"), "audio/mpeg"}, {QStringLiteral("ogg"), "audio/ogg"},
        {QStringLiteral("wav"), "audio/wav"}, {QStringLiteral("m4a"), "audio/mp4"},
        {QStringLiteral("txt"), "text/plain; charset=utf-8"}};
    // Only the last suffix counts, and case is ignored: "A.PNG" gives image/png, "x.tar.gz" looks
    // up "gz". Any suffix not in the table gets application/octet-stream.
    return types.value(QFileInfo(file).suffix().toLower(), "application/octet-stream");
}

// Upper limit for the request line: 16 × 1024 = 16384 bytes.
constexpr qint64 kMaxRequest = 16 * 1024;

} // namespace

TLocalWebServer::TLocalWebServer(QObject *parent) : QTcpServer(parent)
{
    connect(this, &QTcpServer::newConnection, this, &TLocalWebServer::answer);
}

bool TLocalWebServer::serve(const QString &folder)
{
    // The canonical form lets the prefix check in answer compare against paths that have all links
    // resolved.
    m_folder = QDir(folder).canonicalPath();
    // If the server is already listening, it keeps its port and only the folder changes. Port 0
    // lets the system pick a free port.
    return isListening() || listen(QHostAddress::LocalHost, 0);
}

QString TLocalWebServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort());
}

void TLocalWebServer::answer()
{
    // Takes every connection queued since the signal, not just one.
    while (QTcpSocket *socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Until a whole line has arrived, the handler only waits. A client that sends more
            // than the limit without a line break is cut off.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequest)
                    socket->abort();
                return;
            }
            const QList<QByteArray> request = socket->readLine(kMaxRequest).trimmed().split(' ');
            // Discards the headers that follow the request line; only the method and path are
            // used.
            socket->readAll();
            const QByteArray method = request.value(0);
            // Drops the query and fragment, then percent-decodes. For example, "GET
            // /img/a%20b.png?v=2 HTTP/1.1" gives method "GET" and path "/img/a b.png". A missing
            // path gives an empty string, which maps to the folder itself.
            const QString path = QUrl::fromPercentEncoding(request.value(1).split('?').value(0).split('#').value(0));
            // cleanPath collapses "." and ".." segments before the folder check.
            QString file = QDir::cleanPath(m_folder + u'/' + path);
            if (QFileInfo(file).isDir())
                file += QStringLiteral("/index.html");
            // Only files inside the folder, after every link is followed.
            const QString real = QFileInfo(file).canonicalFilePath();
            QByteArray status = "200 OK";
            QByteArray body;
            if (method != "GET" && method != "HEAD") {
                status = "405 Method Not Allowed";
            } else if (real.isEmpty() || !real.startsWith(m_folder + u'/')) {
                status = "404 Not Found";
            } else {
                QFile content(real);
                if (content.open(QIODevice::ReadOnly))
                    body = content.readAll();
                else
                    status = "404 Not Found";
            }
            // HEAD reads the file too, so its Content-Length equals the size a GET would send.
            QByteArray head = "HTTP/1.1 " + status + "\r\nConnection: close\r\nCache-Control: no-cache\r\n"
                              "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
            // Error responses carry no body and no Content-Type.
            if (status.startsWith("200"))
                head += "Content-Type: " + contentType(real) + "\r\n";
            socket->write(head + "\r\n");
            if (method == "GET")
                socket->write(body);
            // Closes only after the written data has been sent, matching the Connection: close
            // header.
            socket->disconnectFromHost();
        });
    }
}
