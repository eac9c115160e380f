#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;
class TAdbTool;
class TInstallMessagesPanel;
class TShowcaseDocument;
class TUser;

// The editor's device commands: the Build button's device menu, Run in device (test build of
// the open showcase, install, start), the Tool menu's manual install, and the install
// messages panel. Owned by the main window, which wires the menus and follows busyChanged;
// the bridge is the run's one TAdbTool (currentAdbTool).
class TDeviceCommands : public QObject
{
    Q_OBJECT
public:
    struct Menus
    {
        QMenu *miTool;
        QMenu *miRunAppIn;
        QMenu *pmDevices;
        QMenu *miRunInDevice;
        QWidget *btnPublish;   // pmDevices opens below it
        QAction *actBuildToApk;
    };

    // dialogParent: the window that question and file dialogs belong to.
    TDeviceCommands(TShowcaseDocument *document, QWidget *dialogParent, TInstallMessagesPanel *panel,
                    const Menus &menus);

    // Build: the device menu below the Build button when devices are connected, otherwise
    // Build as package file.
    void actBuildExecute();
    // Rebuilds "Install application package file to" (each time the Tool menu opens).
    void fillInstallMenu();
    void installChosenPackage(const QString &label);
    void runInDeviceClick(const QString &label);
    void addInstallMessage(const QString &text);
    void btnClearMessagesClick();
    void btnSaveMessagesClick();
    void btnCloseInstallClick();

    // A Run in device is between its start and the end of its install.
    bool isRunning() const { return m_running; }

    // The device label an entry stands for (kept beside its caption, which escapes '&').
    static QString deviceLabelOf(const QAction *entry);

signals:
    // A command starts: floating panels close.
    void started();
    // A device run holds the editor (no second build, no edits) until its install ended.
    void busyChanged(bool busy);

private:
    TAdbTool *bridge() const;
    // Lists the devices; a bridge that cannot run is reported in the panel and lists none.
    QStringList listDevices();
    void startInstallRun(const QString &label);
    // Returns whether the install started.
    bool onTestPackageReady(const QString &packageFile, const QString &label);
    bool startInstall(const QString &label, const QString &packageFile);
    void onInstallFinished(const QString &answer);
    void endRun();
    void showPanel();
    void fillDeviceMenu(QMenu *menu, const QStringList &labels, void (TDeviceCommands::*handler)(const QString &));

    TShowcaseDocument *m_document;
    QWidget *m_dialogParent;
    TUser *m_user;
    TInstallMessagesPanel *m_panel;
    Menus m_menus;
    bool m_running = false;
};
