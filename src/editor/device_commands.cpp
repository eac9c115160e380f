/*
 * Drives the editor's device side. It asks the bridge for device labels and fills the Build
 * button's and the Tool menu's device menus with one entry per label. A chosen entry leads either
 * to a test build, install and start (Run in device) or to an install of a package file the user
 * picks. A device run sets m_running and emits busyChanged(true), and clears both only when its
 * install answers or fails to start. Progress, bridge answers and errors all go to the install
 * messages panel.
 */
#include "device_commands.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/language.h"
#include "app/user_config.h"
#include "device/adb_tool.h"
#include "dialogs/ui_hooks.h"
#include "edit/showcase_document.h"
#include "install_messages_panel.h"
#include "publish/default_publish.h"
#include "publish/showcase_publish.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

namespace {

// Numbers of message-table entries, looked up through message and formatMessage.
constexpr int kNoDeviceMessage = 117;
constexpr int kInstallingMessage = 112;
constexpr int kFailedMessage = 103;

QString folderOf(const QString &path)
{
    // An empty setting stays empty instead of being turned into a folder; otherwise the file's
    // absolute folder, e.g. "/a/b/app.apk" gives "/a/b".
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

// Lets the window repaint before a long step.
void repaintNow()
{
    // User input stays queued, so a click cannot start a second command in the middle of this
    // step.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// Parented to the dialog parent, so it is destroyed with that window; the user settings are taken
// from the document once.
TDeviceCommands::TDeviceCommands(TShowcaseDocument *document, QWidget *dialogParent, TInstallMessagesPanel *panel,
                                 const Menus &menus)
    : QObject(dialogParent), m_document(document), m_dialogParent(dialogParent), m_user(document->user()),
      m_panel(panel), m_menus(menus)
{
    // Refilled on every opening, so the Tool menu lists the devices connected at that moment.
    connect(m_menus.miTool, &QMenu::aboutToShow, this, &TDeviceCommands::fillInstallMenu);
    connect(m_panel->btnClearMessages(), &QToolButton::clicked, this, &TDeviceCommands::btnClearMessagesClick);
    connect(m_panel->btnSaveMessages(), &QToolButton::clicked, this, &TDeviceCommands::btnSaveMessagesClick);
    connect(m_panel->btnCloseInstall(), &QToolButton::clicked, this, &TDeviceCommands::btnCloseInstallClick);
    m_menus.miRunAppIn->setEnabled(true);
}

TAdbTool *TDeviceCommands::bridge() const
{
    return currentAdbTool();
}

QString TDeviceCommands::deviceLabelOf(const QAction *entry)
{
    return entry->data().toString();
}

QStringList TDeviceCommands::listDevices()
{
    // No bridge and a bridge that throws both give an empty list, which every caller reads as no
    // device connected.
    TAdbTool *adb = bridge();
    if (!adb)
        return {};
    try {
        return adb->listVirtualDevices();
    } catch (const TError &error) {
        showPanel();
        addInstallMessage(formatMessage(kFailedMessage, {error.text()}));
        return {};
    }
}

void TDeviceCommands::fillDeviceMenu(QMenu *menu, const QStringList &labels,
                                     void (TDeviceCommands::*handler)(const QString &))
{
    // Clearing first means a device that left the bridge's list no longer shows an entry.
    menu->clear();
    for (const QString &label : labels) {
        // Qt reads '&' in a caption as a mnemonic mark; the label itself rides in data().
        QAction *entry = menu->addAction(QString(label).replace(u'&', QStringLiteral("&&")));
        entry->setData(label);
        // The handler is a member pointer so one routine fills both menus; the label is read back
        // from the entry at click time.
        connect(entry, &QAction::triggered, this, [this, entry, handler] { (this->*handler)(deviceLabelOf(entry)); });
    }
}

void TDeviceCommands::actBuildExecute()
{
    emit started();
    const QStringList labels = listDevices();
    // With no device or no bridge, Build falls back to building the package file instead of
    // opening an empty menu.
    if (labels.isEmpty()) {
        m_menus.actBuildToApk->trigger();
        return;
    }
    fillDeviceMenu(m_menus.miRunInDevice, labels, &TDeviceCommands::runInDeviceClick);
    const QWidget *button = m_menus.btnPublish;
    // The popup's top-left is the button's bottom-left corner, converted to screen coordinates.
    m_menus.pmDevices->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TDeviceCommands::fillInstallMenu()
{
    QStringList labels = listDevices();
    const bool none = labels.isEmpty();
    // A single placeholder entry says no device is there; it is disabled below, and
    // installChosenPackage also ignores its label.
    if (none)
        labels.append(message(kNoDeviceMessage));
    fillDeviceMenu(m_menus.miRunAppIn, labels, &TDeviceCommands::installChosenPackage);
    // One install at a time: a running install or device run disables every entry.
    const bool busy = m_running || (bridge() && bridge()->isBusy());
    for (QAction *entry : m_menus.miRunAppIn->actions())
        entry->setEnabled(!none && !busy);
}

void TDeviceCommands::installChosenPackage(const QString &label)
{
    if (label == message(kNoDeviceMessage))
        return;
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::OpenFile;
    request.title = QStringLiteral("Install application package file");
    request.filter = QStringLiteral("Android Application files (*.apk)");
    // Opens in the folder of the last installed package, or of the last built package file when
    // nothing was installed yet.
    request.folder = folderOf(m_user->runAppPath().isEmpty() ? m_user->apkPath() : m_user->runAppPath());
    const QStringList chosen = runFileDialog(m_dialogParent, request);
    // A cancelled dialog or a path that is not a regular file ends here, and nothing is
    // remembered.
    if (chosen.isEmpty() || !QFileInfo(chosen.first()).isFile())
        return;
    const QString package = chosen.first();
    // Remembered before the install starts, so the next dialog opens there even if the install
    // fails.
    m_user->SetrunAppPath(package);
    showPanel();
    addInstallMessage(formatMessage(kInstallingMessage, {package, label}));
    repaintNow();
    // A manual install leaves m_running false, so the editor is not held and endRun at its end
    // emits nothing.
    startInstall(label, package);
}

void TDeviceCommands::runInDeviceClick(const QString &label)
{
    // The bridge runs one install at a time: a second run waits for nobody, it is refused.
    if (m_running || (bridge() && bridge()->isBusy())) {
        showPanel();
        addInstallMessage(QStringLiteral("Another installation is still running; try again when it has ended."));
        return;
    }
    // Set before the build so fillInstallMenu and a second click see the run at once.
    m_running = true;
    emit busyChanged(true);
    startInstallRun(label);
}

void TDeviceCommands::startInstallRun(const QString &label)
{
    showPanel();
    repaintNow();
    m_user->SetrunDeviceName(label);
    bool installing = false;
    {
        const TPageList pages = m_document->copyPages();
        TDefaultPublish publish(
            std::make_unique<TShowcasePublish>(&pages, m_user, [this](const QString &text) { addInstallMessage(text); }),
            [this, &installing](const QString &packageFile, const QString &deviceName) {
                // Called when the build hands over a package file; true only when the bridge took
                // the install, and the run then stays busy until onInstallFinished.
                installing = onTestPackageReady(packageFile, deviceName);
            });
        try {
            publish.publishApplication(label, *m_user);
        } catch (const TError &error) {
            // A build error shows a dialog and leaves installing false.
            showMessageBox(m_dialogParent, QMessageBox::Critical, formatMessage(kFailedMessage, {error.text()}));
        }
    }
    // A failed build or a package that never came: back to idle, nothing installed.
    if (!installing)
        endRun();
}

bool TDeviceCommands::onTestPackageReady(const QString &packageFile, const QString &label)
{
    // An empty name or a missing file means the build produced nothing to install.
    if (packageFile.isEmpty() || !QFileInfo(packageFile).isFile())
        return false;
    addInstallMessage(formatMessage(kInstallingMessage, {label}));
    repaintNow();
    // True means the bridge will call back with its answer; false, with the reason already in the
    // panel, means no callback comes.
    return startInstall(label, packageFile);
}

bool TDeviceCommands::startInstall(const QString &label, const QString &packageFile)
{
    TAdbTool *adb = bridge();
    if (!adb) {
        addInstallMessage(QStringLiteral("The device bridge is not running."));
        return false;
    }
    // The window may be gone by the time a slow install ends.
    const QPointer<TDeviceCommands> self(this);
    try {
        adb->installToDevices(label, packageFile, [self](const QString &answer) {
            // The answer is dropped when this object was destroyed in the meantime.
            if (self)
                self->onInstallFinished(answer);
        });
    } catch (const TError &error) {
        addInstallMessage(error.text());
        return false;
    }
    return true;
}

void TDeviceCommands::onInstallFinished(const QString &answer)
{
    QString text = answer;
    // Trailing line breaks are cut, e.g. "Success\r\n" becomes "Success", so the panel gets no
    // empty line.
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    addInstallMessage(text);
    // A device run ends before the app is started, so the editor is freed even if the start
    // throws.
    endRun();
    // Started after every install, as the answer is not interpreted: the open showcase's
    // package on the device of the latest Run in device.
    try {
        if (TAdbTool *adb = bridge())
            adb->runToDevices(m_user->runDeviceName(), m_user->PackagePrefix() + u'.' + m_user->packageName());
    } catch (const TError &error) {
        addInstallMessage(error.text());
    }
}

void TDeviceCommands::endRun()
{
    // Emits only on the change from running to idle, so repeated calls and manual installs send no
    // busyChanged(false).
    if (!m_running)
        return;
    m_running = false;
    emit busyChanged(false);
}

void TDeviceCommands::showPanel()
{
    m_panel->show();
    m_panel->raise();
}

void TDeviceCommands::addInstallMessage(const QString &text)
{
    m_panel->addLine(text);
}

void TDeviceCommands::btnClearMessagesClick()
{
    m_panel->mmoInstallMessage()->clear();
}

void TDeviceCommands::btnSaveMessagesClick()
{
    const QString text = m_panel->mmoInstallMessage()->toPlainText();
    // An empty panel has nothing to save, so no dialog opens.
    if (text.isEmpty())
        return;
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::SaveFile;
    request.title = QStringLiteral("Save install messages");
    request.filter = QStringLiteral("Log file (*.log)");
    request.defaultSuffix = QStringLiteral("log");
    request.folder = folderOf(m_user->savedMessageFile());
    const QStringList chosen = runFileDialog(m_dialogParent, request);
    if (chosen.isEmpty())
        return;
    QString path = chosen.first();
    // A name typed without a suffix gets ".log": "run" becomes "run.log", while "run.txt" is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".log");
    QStringList lines;
    const QTextDocument *document = m_panel->mmoInstallMessage()->document();
    // Each text block is one line; lines are joined with CRLF and end with one, so "a" and "b"
    // give "a\r\nb\r\n", written as UTF-8.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    QString error;
    if (!saveFileContents(path, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(), &error)) {
        showError(m_dialogParent, formatMessage(kFailedMessage, {error}));
        return;
    }
    // The folder is remembered only after a successful write.
    m_user->SetsavedMessageFile(path);
}

void TDeviceCommands::btnCloseInstallClick()
{
    m_panel->hide();
}
