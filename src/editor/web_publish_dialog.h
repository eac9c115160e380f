#pragma once

#include "document/image_info.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TLocalWebServer;
class TUser;

// Build > Publish as web showcase: the destination folder and the title, the export with its
// messages, and a result page that opens the showcase in the browser (served on this
// computer) or its folder.
class TWebPublishDialog : public QDialog
{
    Q_OBJECT
public:
    TWebPublishDialog(TPageList pages, TUser *user, TLocalWebServer *server, QWidget *parent);

    QLineEdit *folderField() const { return m_folder; }
    QLineEdit *titleField() const { return m_title; }
    // Publishes with the fields as they are; false (with the reason shown) when it failed.
    bool publish();

private:
    void chooseFolder();
    void openInBrowser();

    TPageList m_pages;
    TUser *m_user;
    TLocalWebServer *m_server;
    QStackedWidget *m_steps;
    QLineEdit *m_folder;
    QLineEdit *m_title;
    QPlainTextEdit *m_log;
    QLabel *m_result;
    QPushButton *m_publish;
    QString m_published;
};
