// Writes a generated showcase project for the package benchmarks:
//   qm_make_showcase PAGES FOLDER   ->   FOLDER/showcase.xml and its pictures
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/project_file.h"
#include "generated_showcase.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // toInt gives 0 for text that is not a number, so a bad page count is rejected along with a
    // wrong number of arguments.
    if (arguments.size() != 3 || arguments.at(1).toInt() < 1) {
        std::fprintf(stderr, "Usage: qm_make_showcase PAGES FOLDER\n");
        return 2;
    }
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    loadDefaultMessageTable();
    // Absolute, so the picture paths written into the pages, and saved in the project, do not
    // depend on the working folder.
    const QString folder = QDir(arguments.at(2)).absolutePath();
    // The folder must exist before generatedShowcase writes its pictures into it.
    QDir().mkpath(folder);
    const TPageList pages = generatedShowcase(arguments.at(1).toInt(), folder);
    TUser user(folder + QStringLiteral("/settings"));
    user.SetApplicationName(QStringLiteral("Generated"));
    user.SetpackageName(QStringLiteral("generated"));
    QString reason;
    if (!saveProject(folder + QStringLiteral("/showcase.xml"), pages, user, &reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    std::printf("%s/showcase.xml\n", qPrintable(folder));
    return 0;
}
