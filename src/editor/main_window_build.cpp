// The build commands of the main window: both open the publish wizard.
#include "main_window.h"

#include "app/user_config.h"
#include "dialogs/frm_publish.h"
#include "dialogs/ui_hooks.h"
#include "publish/showcase_publish.h"

#include <QAction>

void TfrmMain::actBuildExecute()
{
    hidePopupPanels();
    // No device can be listed yet, so every Build is one with no device connected.
    actBuildToApkExecute();
}

void TfrmMain::actBuildToApkExecute()
{
    // The build reads copies, so nothing the wizard does can touch the open showcase.
    const TPageList pages = copyPages();
    TShowcasePublish publisher(&pages, m_user, {});
    // A package must never replace the project it was built from.
    if (!fProjectPath.isEmpty())
        publisher.setInputFiles({fProjectPath});
    {
        TfrmPublish wizard(m_user, this);
        wizard.Setpublisher(&publisher);
        wizard.exec();
    }
    setWindowTitle(applicationTitle() + u'-' + m_user->ApplicationName());
    setModified(true);
}
