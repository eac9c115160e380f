#include "app/paths.h"
#include "editor/gui_startup.h"
#include "publish/build_command.h"
#ifdef QM_HAVE_WEBENGINE
#include "preview/web_engine_sandbox.h"
#endif

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

bool hasDisplay()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

int runHeadless(int argc, char **argv, QStringList arguments, bool check = false)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmere"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QM_VERSION_TEXT));
    if (arguments.isEmpty() && !check) {
        // No display: the editor cannot open, so build the demo showcase instead.
        std::fprintf(stderr, "Quillmere: no display found, so the editor cannot open.\n"
                             "Building the demo showcase instead (quillmere build --help for more).\n");
        arguments = {demoProjectFile()};
    }
    return check ? runCheckCommand(arguments) : runBuildCommand(arguments);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "build") == 0) {
        QStringList arguments;
        for (int i = 2; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        return runHeadless(argc, argv, arguments);
    }
    if (argc > 1 && std::strcmp(argv[1], "check") == 0) {
        QStringList arguments;
        for (int i = 2; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        return runHeadless(argc, argv, arguments, true);
    }
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0)) {
        std::printf("quillmere %s\nUsage: quillmere [PROJECT.xml]  start the editor (with that project)\n"
                    "       quillmere build ...  build a package without the editor (see build --help)\n"
                    "       quillmere check PROJECT.xml  list what would stop a build\n",
                    QM_VERSION_TEXT);
        return 0;
    }
    if (!hasDisplay())
        return runHeadless(argc, argv, {});
#ifdef QM_HAVE_WEBENGINE
    // Read by the web engine when the first preview starts it; the editor is its process.
    disableWebEngineSandboxForRoot();
#endif
    return runEditor(argc, argv);
}
