#pragma once

#include <QString>
#include <QTcpServer>

// Serves one folder over http on 127.0.0.1 only, so that "Open in browser" shows a web
// showcase as a host would (browsers refuse a page's own files and service workers on
// file: addresses). Read-only: GET and HEAD of files inside the folder, nothing else.
class TLocalWebServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit TLocalWebServer(QObject *parent = nullptr);

    // Serves folder (replacing the previous one); false when no port could be opened.
    bool serve(const QString &folder);
    // http://127.0.0.1:PORT/
    QString address() const;

private:
    void answer();

    QString m_folder;
};
