/*
 * Each helper first looks for a function installed in the shared TUiHooks and, if there is one,
 * returns its answer. Only when that slot is empty does it build the real Qt dialog, desktop call
 * or terminal process. uiHooks hands out a single function-local instance, so a hook set anywhere
 * applies to every caller until it is cleared. The application title lives in another
 * function-local static that every message box reads when it is built, so a call to
 * setApplicationTitle affects only boxes shown afterwards.
 */
#include "ui_hooks.h"

#include "app/app_utils.h"

#include "app/outside_address.h"
#include "app/paths.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>

TUiHooks &uiHooks()
{
    static TUiHooks hooks;
    return hooks;
}

namespace {

QString &titleStore()
{
    static QString title = QStringLiteral("Quillmere");
    return title;
}

} // namespace

QString applicationTitle()
{
    return titleStore();
}

void setApplicationTitle(const QString &title)
{
    titleStore() = title;
}

QMessageBox::StandardButton showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           const QMap<QMessageBox::StandardButton, QString> &captions)
{
    // The hook never receives captions; custom button words reach only the real box.
    if (uiHooks().messageBox)
        return uiHooks().messageBox(parent, icon, text, buttons);
    QMessageBox box(icon, applicationTitle(), text, buttons, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    // The first button offered (Yes, or OK) is the default, as the platform's boxes do.
    for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::Ok}) {
        if (buttons.testFlag(button)) {
            box.setDefaultButton(button);
            break;
        }
    }
    // A caption for a button that is not among buttons is ignored, because box.button returns
    // nullptr for it.
    for (auto it = captions.cbegin(); it != captions.cend(); ++it) {
        if (QAbstractButton *button = box.button(it.key()))
            button->setText(it.value());
    }
    const int result = box.exec();
    // Closing a box without Cancel through its title bar answers with its escape button.
    return QMessageBox::StandardButton(result);
}

QStringList runFileDialog(QWidget *parent, const TFileDialogRequest &request)
{
    if (uiHooks().fileDialog)
        return uiHooks().fileDialog(parent, request);
    // The title, starting folder and filter go to the constructor; an empty folder leaves the
    // choice to QFileDialog.
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setObjectName(QStringLiteral("fileDialog"));
    switch (request.kind) {
    case TFileDialogRequest::OpenFile:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case TFileDialogRequest::OpenFiles:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case TFileDialogRequest::SaveFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The callers ask their own question before replacing a file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        break;
    case TFileDialogRequest::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Cancelling returns an empty list, the same answer the hook gives for a cancel.
    return dialog.selectedFiles();
}

QColor runColorDialog(QWidget *parent, const QColor &initial)
{
    if (uiHooks().colorDialog)
        return uiHooks().colorDialog(parent, initial);
    // QColorDialog::getColor returns an invalid colour on Cancel, which matches the hook's
    // convention.
    return QColorDialog::getColor(initial, parent);
}

void openDocument(const QString &document)
{
    if (uiHooks().openDocument) {
        uiHooks().openDocument(document);
        return;
    }
    shellOpen(document);
}

void openOutsideAddress(const QUrl &address)
{
    const QUrl url = outsideAddress(address);
    // An address that outsideAddress turns invalid stops here: no hook is called and nothing
    // opens.
    if (!url.isValid())
        return;
    if (uiHooks().openDocument) {
        // The same hook as openDocument receives the fully encoded address text.
        uiHooks().openDocument(url.toString(QUrl::FullyEncoded));
        return;
    }
    // Straight to the desktop's handler: an address is never tried as a file or a program.
    QDesktopServices::openUrl(url);
}

bool runInTerminal(const QString &program, const QStringList &arguments)
{
    if (uiHooks().runInTerminal)
        return uiHooks().runInTerminal(program, arguments);
    QString terminal;
    // findExecutable searches PATH. x-terminal-emulator is tried first and xterm only when it is
    // not found.
    for (const char *name : {"x-terminal-emulator", "xterm"}) {
        terminal = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!terminal.isEmpty())
            break;
    }
    if (terminal.isEmpty())
        return false;
    // A fixed script keeps the window open after the program ends; the program and its
    // arguments reach it as positional parameters, never as script text.
    QStringList command = {QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("\"$@\"; printf '\\nPress Enter to close. '; read _"), QStringLiteral("sh"),
                           program};
    // Example: program "adb" with the argument "devices" gives -e sh -c <script> sh adb devices;
    // the second "sh" becomes $0 and "$@" expands to adb devices.
    command.append(arguments);
    // Returns false when the terminal process cannot be started; it runs in the folder that
    // applicationFolder names.
    return QProcess::startDetached(terminal, command, applicationFolder());
}
