/*
 * Opens the showcase preview when the build has Qt WebEngine, reusing `existing` when it is a
 * preview window. Without WebEngine, the user gets an explanatory message and null is returned.
 */
#include "preview_command.h"

#include "dialogs/ui_hooks.h"

#ifdef QM_HAVE_WEBENGINE
#include "preview/preview_window.h"
#endif

QWidget *showPreview(QWidget *existing, QWidget *parent, std::function<TPageList()> pages, const TUser *user,
                     int pageIndex)
{
#ifdef QM_HAVE_WEBENGINE
    // qobject_cast yields null for a null pointer or another widget type, and either case makes a
    // fresh window.
    auto *window = qobject_cast<TPreviewWindow *>(existing);
    if (!window)
        window = new TPreviewWindow(std::move(pages), user, parent);
    window->show();
    window->raise();
    window->activateWindow();
    // The window is shown and raised before play starts from the requested page.
    window->play(pageIndex);
    return window;
#else
    Q_UNUSED(existing)
    Q_UNUSED(pages)
    Q_UNUSED(user)
    Q_UNUSED(pageIndex)
    showMessageBox(parent, QMessageBox::Information,
                   QStringLiteral("This copy of Quillmere was built without Qt WebEngine, so it cannot play the "
                                  "showcase here. Install the package on a phone with Build instead."));
    return nullptr;
#endif
}
