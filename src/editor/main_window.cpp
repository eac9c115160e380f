#include "main_window.h"

#include "app/error.h"
#include "app/language.h"
#include "app/user_config.h"
#include "dialogs/form_translator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>

TfrmMain::TfrmMain(TUser *user, QWidget *parent) : QMainWindow(parent), m_user(user)
{
    setObjectName(QStringLiteral("frmMain"));
    setProperty("languageUnit", QStringLiteral("uMain"));
    resize(1100, 720);
    auto *placeholder = new QLabel(this);
    placeholder->setObjectName(QStringLiteral("lblWelcome"));
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    if (!m_translated) {
        m_translated = true;
        TranslateForm(this, QString());
        setWindowTitle(message(114));
    }
    QMainWindow::showEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    try {
        if (m_user)
            m_user->SaveConfigs();
    } catch (const TError &error) {
        QMessageBox::critical(this, QStringLiteral("Quillmere"), error.text());
    }
    QMainWindow::closeEvent(event);
}
