// Times each step of a cold package build, one after the other (a build overlaps the
// manifest tool with the check and the export): the demo showcase, and a generated showcase of 50 pages with 100
// distinct pictures of about 200 KB. Prints one line per step.
#include "app/app_utils.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/item_info.h"
#include "document/project_file.h"
#include "publish/apk_signature.h"
#include "publish/default_publish.h"
#include "publish/showcase_publish.h"
#include "tools/command_runner.h"
#include "tools/external_tools.h"
#include "tools/find_jre.h"
#include "tools/tool_host.h"
#include "generated_showcase.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

qint64 folderBytes(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

void buildAndTime(const char *title, const TPageList &pages, TUser &user, const QString &dest)
{
    std::printf("\n%s\n", title);
    TShowcasePublish publisher(&pages, &user, {});
    const TTestKey key = readTestKey();
    TPublishInfo &info = publisher.publishInfo();
    applySigningKey(info, key);
    applyShowcaseSettings(info, user);
    info.SetpackageName(QStringLiteral("bench"));
    info.SetdestPath(dest);

    // Cold steps: no earlier package to take entries from, no cached manifest. The manifest
    // tool runs in a tool host as in a build (whose start a build overlaps with the check and
    // the export); the key opens and the package is signed in this process.
    publisher.setBuildCacheFolder(QString());
    double total = 0;
    const std::unique_ptr<TToolHost> host = TPublish::startToolHost();
    const TToolHostScope hostScope(host.get());
    auto step = [&](const char *name, const std::function<void()> &work, const std::function<qint64()> &bytes) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double ms = timer.nsecsElapsed() / 1e6;
        total += ms;
        std::printf("  %-16s %9.1f ms  %9.1f MB\n", name, ms, bytes() / 1e6);
    };
    QString work;
    QString package;
    step("key", [&] { publisher.checkKey(); }, [&] { return QFileInfo(key.storeFile).size(); });
    step("template copy", [&] { publisher.InitAppSource(0); work = publisher.prepareWorkFolder(); },
         [&] { return folderBytes(work); });
    step("manifest", [&] { publisher.manifestStep(publisher.appResource()->getRootPath(), work, QString()); },
         [&] { return QFileInfo(work + QStringLiteral("AndroidManifest.xml")).size(); });
    step("check", [&] { publisher.preflight(); }, [&] { return qint64(0); });
    step("export", [&] { publisher.copyResources(work, QString()); },
         [&] { return folderBytes(work + QStringLiteral("assets")); });
    step("write and sign", [&] { package = publisher.zipStep(work, dest); }, [&] { return QFileInfo(package).size(); });
    step("place", [&] { publisher.signStep(package); }, [&] { return QFileInfo(dest).size(); });
    std::printf("  %-16s %9.1f ms\n", "total", total);

    // The same package with the template's ten whole fonts, as every package carried them
    // before the export kept only the faces and characters its texts use.
    const QString fonts = work + QStringLiteral("assets/player/fonts/");
    const QString templateFonts = publisher.appResource()->getRootPath() + QStringLiteral("assets/player/fonts/");
    const qint64 cutFonts = folderBytes(fonts);
    QFile::remove(package);
    deleteFolder(fonts);
    QDir().mkpath(fonts);
    for (const QString &name : QDir(templateFonts).entryList(QDir::Files))
        QFile::copy(templateFonts + name, fonts + name);
    const QString wholeDest = QFileInfo(dest).path() + QStringLiteral("/whole-fonts-") + QFileInfo(dest).fileName();
    info.SetdestPath(wholeDest);
    publisher.signStep(publisher.zipStep(work, wholeDest));
    deleteFolder(work);
    std::printf("  package size: %.2f MB with the fonts its texts use (%.1f KB of fonts), "
                "%.2f MB with the template's whole fonts (%.2f MB of fonts)\n",
                QFileInfo(dest).size() / 1e6, cutFonts / 1e3, QFileInfo(wholeDest).size() / 1e6,
                folderBytes(templateFonts) / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    loadDefaultMessageTable();
    findJre();
    QTemporaryDir out;

    {
        TUser user(out.filePath(QStringLiteral("demo-settings")));
        TPageList pages;
        QString reason;
        if (!loadProject(demoProjectFile(), pages, user, &reason)) {
            std::fprintf(stderr, "Cannot load the demo: %s\n", qPrintable(reason));
            return 1;
        }
        buildAndTime("Demo showcase", pages, user, out.filePath(QStringLiteral("demo.apk")));
    }

    {
        TUser user(out.filePath(QStringLiteral("generated-settings")));
        qint64 bytes = 0;
        const TPageList pages = generatedShowcase(50, out.path(), &bytes);
        char title[96];
        std::snprintf(title, sizeof title, "Generated showcase: 50 pages, 100 pictures, %.1f MB", bytes / 1e6);
        buildAndTime(title, pages, user, out.filePath(QStringLiteral("generated.apk")));
    }
    return 0;
}
