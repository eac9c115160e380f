// Heavy pictures: the package bytes and export time of a photo-heavy showcase (original vs
// packed, cold and warm picture cache), and the peak memory of composing pages whose
// pictures are huge, as the editor does. Prints figures; asserts nothing.
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/item_info.h"
#include "document/project_file.h"
#include "publish/showcase_publish.h"
#include "render/page_render.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>


#include <cstdio>

namespace {

// The process's own peak (VmHWM starts afresh with the program, unlike ru_maxrss).
long peakMegabytes()
{
    // Returns VmHWM in MB, or -1 if the file cannot be read or has no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    }
    return -1;
}

// Counts only the files directly in the folder; subfolders are not included.
qint64 folderBytes(const QString &folder)
{
    qint64 total = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files))
        total += file.size();
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    loadDefaultMessageTable();
    // The compose child: argv[2] is the base path, and page p uses base + p + ".png".
    if (argc == 3 && QByteArray(argv[1]) == "compose") {
        // In a process of its own, so the peak is the composing alone.
        const long before = peakMegabytes();
        for (int p = 0; p < 6; ++p) {
            TImageInfo page(p);
            page.SetbackgroundType(bt_Image);
            page.SetbackgroundFile(QString::fromLocal8Bit(argv[2]) + QStringLiteral("%1.png").arg(p));
            // Each page is composed at 1280 x 720 from a 12000 x 12000 background.
            renderPage(page, 1280, 720);
        }
        std::printf("six 12000 x 12000 page pictures composed: peak memory %ld MB (%ld MB at start)\n",
                    peakMegabytes(), before);
        return 0;
    }
    QTemporaryDir folder;
    // Picture caches go into the temporary folder, so they start empty; the build processes below
    // inherit this variable.
    qputenv("XDG_CACHE_HOME", folder.filePath("cache").toUtf8());

    // 24 photos of 4000 x 3000 on 8 pages, each shown at 400 x 300.
    QImage photo(4000, 3000, QImage::Format_RGB32);
    // A fixed seed gives the same photo on every run.
    QRandomGenerator random(3);
    for (int y = 0; y < photo.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb((x / 16 + random.bounded(24)) & 0xFF, (y / 12) & 0xFF, (x + y) / 32 & 0xFF);
    }
    TUser user(folder.filePath("user"));
    user.SetpageWidth(1280);
    user.SetpageHeight(720);
    TPageList pages;
    for (int p = 0; p < 8; ++p) {
        pages.push_back(std::make_unique<TImageInfo>(p));
        for (int i = 0; i < 3; ++i) {
            const QString file = folder.filePath(QStringLiteral("photo%1_%2.jpg").arg(p).arg(i));
            // Changing pixel (0, 0) for each file makes the 24 files differ while their size and
            // content stay alike.
            photo.setPixel(0, 0, qRgb(p, i, 0)); // 24 different files, as a real catalogue has
            photo.save(file, "JPEG", 92);
            auto image = createItemInfo(it_Image);
            // The three images sit at x = 20, 440 and 860; the last one ends at 1260, inside the
            // 1280 page.
            image->Setleft(20 + 420 * i);
            image->Settop(200);
            image->Setwidth(400);
            image->Setheight(300);
            itemCast<TImageItemInfo>(image.get())->Setimage(file);
            pages.back()->itemInfoList().Add(std::move(image));
        }
    }
    // Only the JPEGs at the top of the folder are summed, which are the 24 photos.
    qint64 original = 0;
    for (const QFileInfo &file : QDir(folder.path()).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files))
        original += file.size();
    // Nothing is cleared between the two runs, so the second finds whatever the first left in the
    // cache under XDG_CACHE_HOME.
    for (const char *run : {"cold cache", "warm cache"}) {
        QTemporaryDir work;
        QString summary;
        TShowcasePublish exporter(&pages, &user, [&summary](const QString &text) {
            // Only the last progress line starting with "Pictures: " is kept, for printing.
            if (text.startsWith(QStringLiteral("Pictures: ")))
                summary = text;
        });
        QElapsedTimer timer;
        timer.start();
        exporter.copyResources(work.path(), QString());
        const double ms = timer.nsecsElapsed() / 1e6;
        std::printf("photo showcase export (%s): %.0f ms, pictures %.1f MB -> assets %.1f MB; %s\n", run, ms,
                    original / 1048576.0, folderBytes(work.filePath("assets")) / 1048576.0, qPrintable(summary));
    }

    // The whole signed build of the same showcase, as a user runs it.
    const QString project = folder.filePath(QStringLiteral("photos.xml"));
    user.SetApplicationName(QStringLiteral("Photos"));
    user.SetVersionCode(1);
    user.SetpackageName(QStringLiteral("photos"));
    user.SetPackagePrefix(QStringLiteral("com.tavro.showcase"));
    QString reason;
    if (!saveProject(project, pages, user, &reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    QDir().mkpath(folder.filePath("cache"));
    for (const char *run : {"cold cache", "warm cache"}) {
        // Each run starts with an empty cache. The warm run then fills it with a separate build
        // into warm-up.apk, outside the timed part.
        QDir(folder.filePath("cache/quillmere")).removeRecursively();
        if (QByteArray(run) == "warm cache") {
            QProcess warmUp; // fills the cache
            warmUp.start(QStringLiteral(QM_APP_DIR "/quillmere"), {QStringLiteral("build"), project, QStringLiteral("-o"),
                                                                  folder.filePath("warm-up.apk")});
            warmUp.waitForFinished(-1);
        }
        const QString package = folder.filePath(QStringLiteral("photos.apk"));
        QProcess build;
        QElapsedTimer timer;
        timer.start();
        build.start(QStringLiteral(QM_APP_DIR "/quillmere"), {QStringLiteral("build"), project, QStringLiteral("-o"), package});
        build.waitForFinished(-1);
        const double seconds = timer.nsecsElapsed() / 1e9;
        // Output is not forwarded here, so a failed build's error text can be read and printed.
        if (build.exitCode() != 0) {
            std::fprintf(stderr, "%s", build.readAllStandardError().constData());
            return 1;
        }
        std::printf("photo showcase, quillmere build (%s): %.2f s, package %.1f MB (pictures %.1f MB)\n", run, seconds,
                    QFileInfo(package).size() / 1048576.0, original / 1048576.0);
    }

    // Six pages whose backgrounds are 12000 x 12000 pictures, composed as the canvas and the
    // thumbnails do.
    QImage huge(12000, 12000, QImage::Format_RGB32);
    huge.fill(Qt::darkCyan);
    const QString base = folder.filePath(QStringLiteral("huge"));
    huge.save(base + QStringLiteral("0.png"), "PNG");
    // Frees that buffer before the copies are made and the child starts.
    huge = QImage();
    // The five other backgrounds are file copies of the same PNG.
    for (int p = 1; p < 6; ++p)
        QFile::copy(base + QStringLiteral("0.png"), base + QStringLiteral("%1.png").arg(p));
    QProcess compose;
    compose.setProcessChannelMode(QProcess::ForwardedChannels);
    compose.start(QCoreApplication::applicationFilePath(), {QStringLiteral("compose"), base});
    compose.waitForFinished(-1);
    // The result is the compose child's exit code.
    return compose.exitCode();
}
