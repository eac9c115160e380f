// Where the preview should run: in the editor's process (TPreviewWindow, as now) or in a child
// process of its own that the editor starts at Preview. Each sample is a fresh process that
// plays the demo from its home page, so the web engine starts cold as at a first F5. Prints,
// as medians of five runs of each:
// - first: from Preview to the player's first page shown (export, web engine start, load);
// - reload: from Reload to the page shown again (a fresh export, the engine running);
// - editor memory: the resident size of the editor's process with the preview open, and
//   without it (the child's own memory is not the editor's).
// The child here is this program with --child: a bare web view that loads the exported
// player and reports on standard output, which is what a `quillmere preview` command would
// be. Run on a display (xvfb-run -a bench/preview/bench_preview).

#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/image_info.h"
#include "document/project_file.h"
#include "preview/preview_window.h"
#include "preview/web_engine_sandbox.h"
#include "publish/preview_export.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

constexpr int kRuns = 5;

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Runs until `done` or a minute has passed.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

struct Demo
{
    TUser user{QString()};
    TPageList pages;
    Demo()
    {
        setApplicationFolder(QStringLiteral(QM_APP_DIR));
        loadDefaultMessageTable();
        QString reason;
        if (!loadProject(demoProjectFile(), pages, user, &reason))
            qFatal("demo: %s", qPrintable(reason));
    }
};

// The editor's stand-in: a shown main window, so both ways start from a running GUI.
int inProcess()
{
    Demo demo;
    QWidget editor;
    editor.resize(800, 600);
    editor.show();
    QCoreApplication::processEvents();
    const long before = residentKb();

    QElapsedTimer timer;
    timer.start();
    TPreviewWindow preview([&] { return copyPages(demo.pages); }, &demo.user, &editor);
    int readyCount = 0;
    QObject::connect(&preview, &TPreviewWindow::playerReady, [&] { ++readyCount; });
    preview.show();
    preview.play(-1);
    if (!waitFor([&] { return readyCount == 1 || !preview.failure().isEmpty(); }) || readyCount != 1)
        qFatal("in-process preview failed: %s", qPrintable(preview.failure()));
    const qint64 first = timer.elapsed();
    timer.restart();
    preview.reload();
    if (!waitFor([&] { return readyCount == 2 || !preview.failure().isEmpty(); }) || readyCount != 2)
        qFatal("in-process reload failed: %s", qPrintable(preview.failure()));
    const qint64 reload = timer.elapsed();
    std::printf("%lld %lld %ld %ld\n", first, reload, residentKb(), before);
    return 0;
}

int childHost(const char *self)
{
    Demo demo;
    QWidget editor;
    editor.resize(800, 600);
    editor.show();
    QCoreApplication::processEvents();
    const long before = residentKb();

    QElapsedTimer timer;
    timer.start();
    auto folder = std::make_unique<QTemporaryDir>(buildTempFolder() + QStringLiteral("Preview-XXXXXX"));
    QString start = exportPreview(demo.pages, demo.user, folder->path());
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(self),
                {QStringLiteral("--child"), QUrl::fromLocalFile(start).toString(),
                 QString::number(int(demo.user.pageWidth())), QString::number(int(demo.user.pageHeight()))});
    int readyCount = 0;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        while (child.canReadLine())
            readyCount += child.readLine().startsWith("ready") ? 1 : 0;
    });
    if (!waitFor([&] { return readyCount == 1; }))
        qFatal("child preview failed");
    const qint64 first = timer.elapsed();

    timer.restart();
    auto second = std::make_unique<QTemporaryDir>(buildTempFolder() + QStringLiteral("Preview-XXXXXX"));
    start = exportPreview(copyPages(demo.pages), demo.user, second->path());
    child.write("load " + QUrl::fromLocalFile(start).toEncoded() + '\n');
    if (!waitFor([&] { return readyCount == 2; }))
        qFatal("child reload failed");
    const qint64 reload = timer.elapsed();
    const long withPreview = residentKb();
    child.closeWriteChannel();
    child.waitForFinished(10000);
    std::printf("%lld %lld %ld %ld\n", first, reload, withPreview, before);
    return 0;
}

// The preview process: loads each address it is given, and says when the player shows a page.
int child(const QString &url, int width, int height)
{
    QWebEngineView view;
    view.setFixedSize(width, height);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!loaded)
            return;
        view.page()->runJavaScript(QStringLiteral("document.documentElement.dataset.ready === 'true'"),
                                   [&](const QVariant &ready) {
                                       if (!ready.toBool() || !poll.isActive())
                                           return;
                                       poll.stop();
                                       std::printf("ready\n");
                                       std::fflush(stdout);
                                   });
    });
    auto load = [&](const QUrl &address) {
        loaded = false;
        view.load(address);
        poll.start();
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[4096];
        const ssize_t size = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (size <= 0) {
            QCoreApplication::quit();
            return;
        }
        const QByteArray command = QByteArray(line, size).trimmed();
        if (command.startsWith("load "))
            load(QUrl::fromEncoded(command.mid(5)));
    });
    load(QUrl(url));
    return QApplication::exec();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    disableWebEngineSandboxForRoot();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--child") && argc == 5) {
        QApplication app(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), atoi(argv[4]));
    }
    if (mode == QLatin1String("--in-process")) {
        QApplication app(argc, argv);
        return inProcess();
    }
    if (mode == QLatin1String("--child-host")) {
        QApplication app(argc, argv);
        return childHost(argv[0]);
    }

    // The driver: fresh processes, the two ways taking turns.
    QCoreApplication app(argc, argv);
    struct Way
    {
        const char *name;
        const char *mode;
        std::vector<double> first, reload, with, without;
    } ways[] = {{"in the editor's process", "--in-process", {}, {}, {}, {}},
                {"in a child process", "--child-host", {}, {}, {}, {}}};
    for (int run = 0; run < kRuns; ++run) {
        for (Way &way : ways) {
            QProcess sample;
            sample.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            sample.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(way.mode)});
            if (!sample.waitForFinished(180000) || sample.exitCode() != 0) {
                std::fprintf(stderr, "%s: the sample failed\n", way.name);
                return 1;
            }
            const QList<QByteArray> figures = sample.readAllStandardOutput().trimmed().split('\n').last().split(' ');
            way.first.push_back(figures.value(0).toDouble());
            way.reload.push_back(figures.value(1).toDouble());
            way.with.push_back(figures.value(2).toDouble() / 1024);
            way.without.push_back(figures.value(3).toDouble() / 1024);
        }
    }
    std::printf("Preview of the demo, medians of %d fresh processes each\n", kRuns);
    for (const Way &way : ways) {
        std::printf("%-24s first %5.0f ms  reload %4.0f ms  editor memory %4.0f MB (%4.0f MB before)\n", way.name,
                    median(way.first), median(way.reload), median(way.with), median(way.without));
    }
    return 0;
}
