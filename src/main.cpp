#include "app/paths.h"
#include "editor/gui_startup.h"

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

// Without a display the editor cannot start; check the staged folder instead so the
// run still tells the user something useful.
int reportWithoutDisplay(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = applicationFolder();
    std::printf("Quillmere: no display found, so the editor cannot open.\n");
    std::printf("Application folder: %s\n", qPrintable(folder));
    const QStringList required = {languageFolder() + QStringLiteral("English.lng"), resourcesFolder(),
                                  placeholderImageFile(), toolsFolder(), fontsFolder(),
                                  applicationFolder() + QStringLiteral("jre/bin/java")};
    int missing = 0;
    for (const QString &path : required) {
        const bool ok = QFileInfo::exists(path);
        missing += ok ? 0 : 1;
        std::printf("  %-7s %s\n", ok ? "ok" : "MISSING", qPrintable(path));
    }
    std::printf(missing ? "The application folder is incomplete.\n" : "The application folder is complete.\n");
    return missing ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!hasDisplay())
        return reportWithoutDisplay(argc, argv);
    return runEditor(argc, argv);
}
