#pragma once

#include <QColor>
#include <QMap>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

// One request to a standard file or folder dialog, as the helpers make it.
struct TFileDialogRequest
{
    enum Kind { OpenFile, OpenFiles, SaveFile, Folder };
    Kind kind = OpenFile;
    QString title;
    QString folder;     // starting folder
    QString fileName;   // proposed file name (save) or preselected file
    QString filter;     // in Qt's syntax
    QString defaultSuffix;
};

// The places where the program waits for a person: message boxes, file dialogs and the
// shell. Each runs the real dialog unless a test has installed a function that answers.
struct TUiHooks
{
    std::function<QMessageBox::StandardButton(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                              QMessageBox::StandardButtons buttons)>
        messageBox;
    // Returns the chosen paths; empty means cancelled.
    std::function<QStringList(QWidget *parent, const TFileDialogRequest &request)> fileDialog;
    std::function<void(const QString &document)> openDocument;
    // Returns the chosen colour; an invalid colour means cancelled.
    std::function<QColor(QWidget *parent, const QColor &initial)> colorDialog;
    // Starts a command-line program in a terminal window of its own; false when it could
    // not be started.
    std::function<bool(const QString &program, const QStringList &arguments)> runInTerminal;
};

TUiHooks &uiHooks();

// The application title every message box carries as its caption.
QString applicationTitle();
void setApplicationTitle(const QString &title);

// A message box with the application title as caption; the first button is the default.
// captions: words of our own on some buttons ("Overwrite" on Yes).
QMessageBox::StandardButton showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           const QMap<QMessageBox::StandardButton, QString> &captions = {});
inline QMessageBox::StandardButton showError(QWidget *parent, const QString &text)
{
    return showMessageBox(parent, QMessageBox::Critical, text);
}

QStringList runFileDialog(QWidget *parent, const TFileDialogRequest &request);
QColor runColorDialog(QWidget *parent, const QColor &initial);
// Opens a file or web address with the program the desktop associates with it.
void openDocument(const QString &document);
// Opens a showcase link's address (web, mail, phone; see outsideAddress) with the desktop's
// handler; any other address does nothing.
void openOutsideAddress(const QUrl &address);
// Runs a command-line program for the user to read, in the desktop's terminal
// (x-terminal-emulator, else xterm), kept open until Enter; false when none could start.
bool runInTerminal(const QString &program, const QStringList &arguments);
