// Build as package file: the publish wizard over copies of the pages. (Build goes through
// the device commands, which come here when no device is connected.)
#include "main_window.h"

#include "app/user_config.h"
#include "dialogs/frm_publish.h"
#include "dialogs/ui_hooks.h"
#include "publish/showcase_publish.h"

#include <QAction>

void TfrmMain::actBuildToApkExecute()
{
    // The build reads copies, so nothing the wizard does can touch the open showcase.
    const TPageList pages = copyPages();
    TShowcasePublish publisher(&pages, m_user, {});
    // A package must never replace the project it was built from.
    if (!projectPath().isEmpty())
        publisher.setInputFiles({projectPath()});
    {
        TfrmPublish wizard(m_user, this);
        wizard.Setpublisher(&publisher);
        wizard.exec();
    }
    setWindowTitle(applicationTitle() + u'-' + m_user->ApplicationName());
    setModified(true);
}
