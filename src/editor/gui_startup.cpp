#include "gui_startup.h"

#include "app/language.h"
#include "app/paths.h"
#include "app/single_instance.h"
#include "app/user_config.h"
#include "editor/main_window.h"
#include "startup_hooks.h"

#include <QApplication>
#include <QDebug>
#include <QScreen>
#include <QTimer>

#include <memory>

int runEditor(int &argc, char **argv)
{
#ifdef QM_HAVE_WEBENGINE
    // The preview's web view shares GL contexts with the widgets; set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    // Windows match the menu entry (Wayland finds the icon and the name by it).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quillmere.Quillmere"));

    auto user = std::make_unique<TUser>(userConfigBase());
    QString reason;
    if (!user->LoadConfigs(&reason))
        qWarning().noquote() << "Settings file could not be read, starting from defaults:" << reason;
    setCurrentUser(user.get());

    StartupHooks hooks;
    hooks.start();

    loadDefaultMessageTable();

    TSingleInstance instance(QStringLiteral("Quillmere"));
    int status = 0;
    if (instance.acquire()) {
        TfrmMain mainWindow(user.get());
        // Centred when restored, opened maximised.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            mainWindow.move(screen->availableGeometry().center() - mainWindow.rect().center());
        mainWindow.showMaximized();
        hooks.mainWindowCreated(&mainWindow);
        // Once the window is up: what an editor that did not close left, then the project
        // the desktop asked to open ("quillmere PROJECT.xml").
        const QString project = QApplication::arguments().value(1);
        QTimer::singleShot(0, &mainWindow, [&mainWindow, project] { mainWindow.start(project); });
        status = QApplication::exec();
    }

    hooks.stop();
    setCurrentUser(nullptr);
    return status;
}
