#include "app/paths.h"
#include "editor/gui_startup.h"
#include "publish/build_command.h"
#ifdef QM_HAVE_WEBENGINE
#include "preview/web_engine_sandbox.h"
#endif

#include <QCoreApplication>
#include <QGuiApplication>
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

const char kUsage[] =
    "Usage: quillmere [PROJECT.xml]           start the editor (with that project)\n"
    "       quillmere build PROJECT.xml ...   build a package without the editor (build --help)\n"
    "       quillmere check PROJECT.xml       list what would stop a build (check --help)\n"
    "       quillmere web PROJECT.xml -o FOLDER   publish as a web showcase (web --help)\n"
    "       quillmere import-pdf FILE.pdf -o PROJECT.xml   a new project from a PDF (import-pdf --help)\n"
    "       quillmere --help | --version\n"
    "Without a display and without arguments, the demo showcase is built into a package.\n";

int usageError(const char *what, const char *argument)
{
    std::fprintf(stderr, "quillmere: %s '%s'\n%s", what, argument, kUsage);
    return 2;
}

// Builds lay texts out as the editor does, with its fonts: a GUI application, off screen (a
// build needs no display, and one that cannot be reached must not stop it).
void useFontsOffScreen()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// What follows the command word.
QStringList commandArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int runHeadless(int argc, char **argv, QStringList arguments, bool check = false, bool demo = false)
{
    useFontsOffScreen();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmere"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QM_VERSION_TEXT));
    if (demo) {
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
    const bool web = argc > 1 && std::strcmp(argv[1], "web") == 0;
    if (web) {
        useFontsOffScreen();
        QGuiApplication app(argc, argv);
        return runWebCommand(commandArguments(argc, argv));
    }
    if (argc > 1 && std::strcmp(argv[1], "import-pdf") == 0) {
        QCoreApplication app(argc, argv);
        return runImportPdfCommand(commandArguments(argc, argv));
    }
    const bool command = argc > 1 && (std::strcmp(argv[1], "build") == 0 || std::strcmp(argv[1], "check") == 0);
    if (command)
        return runHeadless(argc, argv, commandArguments(argc, argv), std::strcmp(argv[1], "check") == 0);
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("%s", kUsage);
        return 0;
    }
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
        std::printf("quillmere %s\n", QM_VERSION_TEXT);
        return 0;
    }
    if (argc > 1 && argv[1][0] == '-')
        return usageError("unknown option", argv[1]);
    // One argument names a project; a word that is no file and no project name is a mistyped command.
    if (argc > 1) {
        const QString first = QString::fromLocal8Bit(argv[1]);
        if (!QFileInfo(first).isFile() && !first.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
            return usageError("unknown command", argv[1]);
    }
    if (argc > 2)
        return usageError("unexpected argument", argv[2]);
    if (!hasDisplay()) {
        if (argc > 1) {
            std::fprintf(stderr, "quillmere: no display found, so the editor cannot open %s.\n"
                                 "To build its package: quillmere build %s\n", argv[1], argv[1]);
            return 1;
        }
        return runHeadless(argc, argv, {}, false, true);
    }
#ifdef QM_HAVE_WEBENGINE
    // Read by the web engine when the first preview starts it; the editor is its process.
    disableWebEngineSandboxForRoot();
#endif
    return runEditor(argc, argv);
}
