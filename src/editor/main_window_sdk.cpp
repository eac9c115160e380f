// The Android SDK location and the SDK's own manager programs in the Tool menu.
#include "main_window.h"

#include "app/language.h"
#include "app/user_config.h"
#include "dialogs/frm_set_android_sdk.h"
#include "device/adb_tool.h"
#include "dialogs/ui_hooks.h"
#include "tools/android_sdk.h"

#include <QAction>
#include <QDir>
#include <QMenu>

void TfrmMain::actSetAndroidSdkExecute()
{
    // The dialog may change the SDK location, so the current ADB tool, if any, is set up again
    // afterwards.
    TfrmSetAndroidSDK dialog(m_user, this);
    dialog.exec();
    if (TAdbTool *adb = currentAdbTool())
        adb->initADB();
    updateToolMenu();
}

void TfrmMain::updateToolMenu()
{
    miTool->menuAction()->setVisible(true);
}

void TfrmMain::miToolClick()
{
    const QString root = m_user->androidSdk();
    // Each manager entry shows only when its program is found under the SDK root.
    miManageAVD->setVisible(!avdManagerProgram(root).isEmpty());
    miManageSDK->setVisible(!sdkManagerProgram(root).isEmpty());
}

void TfrmMain::startSdkProgram(const QString &name, const QString &program, const QStringList &arguments)
{
    // Where the platform's shell would show its own error, we show ours.
    QString problem;
    // An empty program path means the manager was not found; otherwise the start fails only when
    // no terminal could be run. Either problem is shown through message 103.
    if (program.isEmpty())
        problem = QStringLiteral("%1 was not found in the Android SDK at %2")
                      .arg(name, QDir::toNativeSeparators(m_user->androidSdk()));
    else if (!runInTerminal(program, arguments))
        problem = QStringLiteral("%1 could not be started: no terminal program (x-terminal-emulator or xterm) "
                                 "was found")
                      .arg(QDir::toNativeSeparators(program));
    if (!problem.isEmpty())
        showError(this, formatMessage(103, {problem}));
}

void TfrmMain::actManageSDKExecute()
{
    // With no SDK location set the action does nothing.
    if (m_user->androidSdk().isEmpty())
        return;
    // The command-line manager lists what is installed and what can be.
    startSdkProgram(QStringLiteral("sdkmanager"), sdkManagerProgram(m_user->androidSdk()), {QStringLiteral("--list")});
}

void TfrmMain::actManageAVDExecute()
{
    if (m_user->androidSdk().isEmpty())
        return;
    startSdkProgram(QStringLiteral("avdmanager"), avdManagerProgram(m_user->androidSdk()), {QStringLiteral("list"), QStringLiteral("avd")});
}
