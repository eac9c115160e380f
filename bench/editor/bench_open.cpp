// Opens generated showcases of product pages with real photos in the editor window and
// prints, for 200 and 1000 pages:
// - the time from Open to the first page painted on the canvas (goal < 1 s at 1000 pages);
// - to the thumbnails of the page list's visible rows (goal < 1 s at 1000 pages);
// - to every thumbnail;
// - the longest the window's thread kept events waiting meanwhile;
// - the resident memory afterwards (VmRSS) and at its peak (VmHWM).
// Each page has a 1600 x 1200 JPEG photo of its own, a strip of three photos from a shared
// set, texts, a toolbar and buttons; every fourth page has a picture background. Each size
// opens in a process of its own, so that the memory figures do not add up.
// Usage: bench_open [pages ...]; runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.

#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/item_info.h"
#include "document/page_list_model.h"
#include "document/project_file.h"
#include "editor/main_window.h"
#include "editor/page_canvas.h"
#include "render/private_fonts.h"
#include "render/thumbnail_cache.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>

namespace {

// Every generated JPEG (page, shared and background photos alike) is drawn at this size, 1600 x
// 1200, and saved at quality 85 by drawPictures.
constexpr int kPhotoWidth = 1600;
constexpr int kPhotoHeight = 1200;
// Page p's strip shows shared photos (p + k) % 12 for k = 0..2; page 11, for example, shows
// shared11, shared0 and shared1.
constexpr int kSharedPhotos = 12;
constexpr int kBackgrounds = 4;
// Used only when the command line names no sizes.
constexpr int kDefaultSizes[] = {200, 1000};

// Both drawPictures, which writes the files, and productPages, which refers to them, build names
// through here, so the two always agree; photoPath("/tmp/x", "page7") gives
// "/tmp/x/pictures/page7.jpg".
QString photoPath(const QString &folder, const QString &name)
{
    return folder + QStringLiteral("/pictures/") + name + QStringLiteral(".jpg");
}

// A photo-like picture: a lit backdrop, a few soft shapes and sensor noise, so that the
// JPEG is as large and as slow to decode as a real photo of that size.
QImage drawPhoto(quint32 seed, int width, int height)
{
    // The picture depends only on the seed, so a given file comes out the same on every run.
    QRandomGenerator random(seed);
    QImage photo(width, height, QImage::Format_RGB32);
    const int hue = int(random.bounded(360));
    const QColor wall = QColor::fromHsv(hue, 40 + int(random.bounded(60)), 200 + int(random.bounded(50)));
    const QColor table = QColor::fromHsv((hue + 30) % 360, 90, 120 + int(random.bounded(60)));
    {
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient light(0, 0, width, height);
        light.setColorAt(0, wall.lighter(115));
        light.setColorAt(1, wall.darker(120));
        // The top two thirds get the lit gradient and the rest the flat table colour; height -
        // height * 2 / 3 takes any rounding remainder, which for 1200 rows is 800 and 400.
        painter.fillRect(0, 0, width, height * 2 / 3, light);
        painter.fillRect(0, height * 2 / 3, width, height - height * 2 / 3, table);
        // Six radial-gradient ellipses, each with a radius of 80 to 379 pixels and a height of 0.8
        // of that radius.
        for (int i = 0; i < 6; ++i) {
            const QColor glaze = QColor::fromHsv(int(random.bounded(360)), 120 + int(random.bounded(120)), 160);
            QRadialGradient body(QPointF(random.bounded(width), random.bounded(height)), 80 + random.bounded(300));
            body.setColorAt(0, glaze.lighter(140));
            body.setColorAt(1, glaze.darker(160));
            painter.setPen(Qt::NoPen);
            painter.setBrush(body);
            painter.drawEllipse(body.center(), body.radius(), body.radius() * 0.8);
        }
    }
    // A 32-bit xorshift (shifts 13, 17, 5) steps once per pixel; it is much cheaper than
    // QRandomGenerator across 1.92 million pixels.
    quint32 state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        // With Format_RGB32 a scan line can be read as an array of QRgb.
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The low four bits minus 8 give an offset from -8 to 7.
            const int noise = int(state & 15) - 8;
            const QRgb pixel = line[x];
            // The same offset goes on all three channels, clamped to 0..255 by qBound.
            line[x] = qRgb(qBound(0, qRed(pixel) + noise, 255), qBound(0, qGreen(pixel) + noise, 255),
                           qBound(0, qBlue(pixel) + noise, 255));
        }
    }
    return photo;
}

// The pictures of the largest showcase, drawn on every core.
bool drawPictures(const QString &folder, int pages)
{
    // The folder must exist before the pool threads start writing into it.
    QDir().mkpath(folder + QStringLiteral("/pictures"));
    // For 1000 pages this is 1000 + 12 + 4 = 1016 files; each file's seed is its index + 1, so
    // every file differs.
    QStringList names;
    for (int p = 0; p < pages; ++p)
        names.append(QStringLiteral("page%1").arg(p));
    for (int i = 0; i < kSharedPhotos; ++i)
        names.append(QStringLiteral("shared%1").arg(i));
    for (int i = 0; i < kBackgrounds; ++i)
        names.append(QStringLiteral("background%1").arg(i));
    // Any worker can increment it; it is read only once waitForDone has returned.
    QAtomicInt failures = 0;
    // A local pool whose default thread count is QThread::idealThreadCount(), so the drawing
    // spreads over every core.
    QThreadPool pool;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString path = photoPath(folder, names[i]);
        // path and i are captured by value. failures is captured by reference, which works because
        // the pool is drained before this function returns.
        pool.start([path, i, &failures] {
            if (!drawPhoto(quint32(i + 1), kPhotoWidth, kPhotoHeight).save(path, "JPEG", 85))
                failures.fetchAndAddRelaxed(1);
        });
    }
    // Every photo must be written, and every failure counted, before failures is read.
    pool.waitForDone();
    // The strip, toolbar and button are flat fills; each format follows the file suffix, giving
    // JPEG for the strip and PNG for the other two.
    QImage strip(600, 110, QImage::Format_RGB32);
    strip.fill(QColor(0xf4, 0xee, 0xe4));
    QImage bar(640, 60, QImage::Format_RGB32);
    bar.fill(QColor(0x3a, 0x44, 0x50));
    QImage button(200, 60, QImage::Format_ARGB32);
    button.fill(QColor(0xcf, 0x72, 0x4c));
    // && short-circuits, so once a photo has failed the three small images are not written at all.
    return failures.loadRelaxed() == 0 && strip.save(folder + QStringLiteral("/strip.jpg"))
           && bar.save(folder + QStringLiteral("/toolbar.png")) && button.save(folder + QStringLiteral("/button.png"));
}

// Creates the item, sets its geometry and hands ownership to the page's item list. The returned
// pointer lets callers set type-specific fields after the move.
template<class T>
T *add(TImageInfo &page, double left, double top, double width, double height)
{
    auto item = std::make_unique<T>();
    item->Setleft(left);
    item->Settop(top);
    item->Setwidth(width);
    item->Setheight(height);
    return static_cast<T *>(page.itemInfoList().AddToList(std::move(item)));
}

void addText(TImageInfo &page, double left, double top, double width, double height, const QString &text, int size)
{
    auto *item = add<TTextItemInfo>(page, left, top, width, height);
    item->Settext(text);
    item->SetfontSize(size);
    // Every text item gets the same font type.
    item->SetfontType(1);
}

// Page p gets id p and the name "Product p+1". Every picture path points into folder, so
// drawPictures must have run for at least count pages.
TPageList productPages(const QString &folder, int count)
{
    TPageList pages;
    for (int p = 0; p < count; ++p) {
        auto page = std::make_unique<TImageInfo>(p);
        page->SetpageName(QStringLiteral("Product %1").arg(p + 1));
        page->SetbackgroundColor(0xEEF2F6);
        // Pages 3, 7, 11, … get a picture background, which is 50 of 200 pages.
        if (p % 4 == 3) {
            page->SetbackgroundType(bt_Image);
            page->SetbackgroundFile(photoPath(folder, QStringLiteral("background%1").arg(p % kBackgrounds)));
        }
        // At 560 x 420 the page's own photo keeps the 4:3 shape of its 1600 x 1200 file, so it is
        // scaled down without cropping.
        auto *picture = add<TImageItemInfo>(*page, 60, 40, 560, 420);
        picture->Setimage(photoPath(folder, QStringLiteral("page%1").arg(p)));
        picture->SetcanZoomin(true);
        auto *strip = add<TImageListItemInfo>(*page, 60, 478, 560, 110);
        for (int k = 0; k < 3; ++k)
            strip->add(photoPath(folder, QStringLiteral("shared%1").arg((p + k) % kSharedPhotos)));
        strip->Setbackground(folder + QStringLiteral("/strip.jpg"));
        strip->SetpaddingLeft(10);
        strip->SetpaddingTop(8);
        strip->SetpaddingRight(10);
        strip->SetpaddingBottom(8);
        addText(*page, 690, 60, 540, 70, QStringLiteral("Stoneware piece no. %1").arg(p + 1), 34);
        auto *rule = add<TLineItemInfo>(*page, 692, 138, 120, 0);
        rule->SetlineWidth(3);
        addText(*page, 690, 160, 520, 230,
                QStringLiteral("Thrown on the wheel, dried for a week and fired twice; every glaze comes out of "
                               "the kiln a little different. Safe for the dishwasher and the microwave."),
                16);
        // The price cycles through 20..59; page 0 shows € 20 and page 45 shows € 25.
        addText(*page, 690, 400, 520, 50, QStringLiteral("€ %1").arg(20 + p % 40), 22);
        auto *toolbar = add<TToolbarItemInfo>(*page, 0, 640, 1280, 80);
        toolbar->SetbackgroundImage(folder + QStringLiteral("/toolbar.png"));
        for (int b = 0; b < 2; ++b) {
            // Home sits at x = 40 and links to page 0. Next sits at x = 1070 and links to (p + 1)
            // % count, so the last page wraps around; with 200 pages, page 199 links to 0.
            auto *button = add<TButtonItemInfo>(*page, b ? 1070 : 40, 654, 170, 52);
            button->Setcaption(b ? QStringLiteral("Next") : QStringLiteral("Home"));
            button->SetdefaultImage(folder + QStringLiteral("/button.png"));
            button->SetclickedImage(folder + QStringLiteral("/button.png"));
            button->SetlinkType(lt_Page);
            button->SetlinkedPage(b ? (p + 1) % count : 0);
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// Reads /proc/self/status and returns the first number after the field label, in kB; "VmRSS:
// 123456 kB" gives 123456. Returns -1 if the file cannot be opened or the field is absent.
qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Notes the first paint of a widget.
class TPaintWatch : public QObject
{
public:
    // Cleared just before the project loads and polled by the wait loop in openShowcase.
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        // The event is passed on, so the viewport still paints normally.
        return QObject::eventFilter(watched, event);
    }
};

// The rows the page list shows, partly shown ones too.
QList<int> shownRows(const QListView *view)
{
    // Every row's rectangle is tested against the viewport, so a row counts even if it is only
    // partly visible.
    QList<int> rows;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->visualRect(view->model()->index(row, 0)).intersects(view->viewport()->rect()))
            rows.append(row);
    }
    return rows;
}

int openShowcase(const QString &folder, int count)
{
    // File names carry the page count, so each size gets its own project file and user config.
    const QString project = folder + QStringLiteral("/showcase%1.xml").arg(count);
    TUser user(folder + QStringLiteral("/UserConfig%1").arg(count));
    user.SetpageWidth(1280);
    user.SetpageHeight(720);
    // On a save error the reason is printed and the child exits with 1, which the parent counts as
    // a failed size.
    if (QString reason; !saveProject(project, productPages(folder, count), user, &reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    TfrmMain window(&user);
    window.resize(1600, 1000);
    window.show();
    // A window that is never exposed only produces a warning; the measurement still runs.
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "window not exposed\n");
    // Lets the window finish its start-up events before any timing begins.
    QTest::qWait(100);
    TThumbnailCache *cache = window.thumbnails();
    auto *view = window.findChild<QListView *>(QStringLiteral("iemFiles"));
    TPaintWatch paints;
    // The filter is watched from here until the wait loop ends; the window has already painted by
    // this point, which is why painted is reset below.
    window.canvas()->viewport()->installEventFilter(&paints);

    // A timer that should fire every 5 ms: its late ticks are the time events waited.
    QElapsedTimer timer;
    // Each tick adds its lateness beyond the 5 ms interval; ticks at 100 ms and 137 ms, for
    // example, record a wait of 32 ms.
    qint64 lastTick = 0;
    qint64 longestWait = 0;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = timer.elapsed();
        longestWait = qMax(longestWait, now - lastTick - ticks.interval());
        lastTick = now;
    });

    timer.start();
    paints.painted = false;
    // Only the synchronous part of loading is timed as "Open returned"; thumbnails and painting
    // finish later, inside the loop.
    if (!window.loadProjectIntoWindow(project))
        return 1;
    const double opened = timer.nsecsElapsed() / 1e6;
    // The list opens on the last page and stays there.
    const QList<int> shown = shownRows(view);
    // Ticks start only after Open returns, so the blocking load itself is not counted as a wait;
    // lastTick is set to now so the first tick is not measured from timer.start().
    ticks.start();
    lastTick = timer.elapsed();
    double painted = -1, visible = -1, all = -1;
    // Runs until every thumbnail exists, or for at most 600000 ms (ten minutes). The 5 ms ticks
    // wake WaitForMoreEvents, so the checks below run at least that often.
    while (all < 0 && timer.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double now = timer.nsecsElapsed() / 1e6;
        if (painted < 0 && paints.painted)
            painted = now;
        // An empty shown list makes all_of true at once, so visible is then the time of the first
        // pass.
        if (visible < 0 && std::all_of(shown.begin(), shown.end(), [&](int row) {
                return !cache->thumbnailImage(row).isNull();
            }))
            visible = now;
        // Rows are checked only once nothing is pending; the loop stops at the first row that has
        // no thumbnail.
        if (cache->pendingThumbnails() == 0) {
            bool filled = true;
            for (int row = 0; row < window.pageList()->count() && filled; ++row)
                filled = !cache->thumbnailImage(row).isNull();
            if (filled)
                all = now;
        }
    }
    ticks.stop();
    // A stage never reached prints as -1.
    std::printf("%5d pages: Open returned %6.0f ms, first page painted %6.0f ms, %d visible list rows %6.0f ms, "
                "every thumbnail %6.0f ms; longest wait for events %4lld ms; VmRSS %lld MB, VmHWM %lld MB\n",
                count, opened, painted, int(shown.size()), visible, all, longestWait,
                statusKilobytes("VmRSS:") / 1024, statusKilobytes("VmHWM:") / 1024);
    std::fflush(stdout);
    // The child exits with 1 if the thumbnails did not all arrive within the limit.
    return all < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is used only when QT_QPA_PLATFORM is unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The child mode: set up the application folder, messages and fonts, then measure a single
    // size.
    if (arguments.value(1) == QStringLiteral("--open")) {
        setApplicationFolder(QStringLiteral(QM_APP_DIR));
        loadDefaultMessageTable();
        registerPrivateFonts();
        return openShowcase(arguments.value(2), arguments.value(3).toInt());
    }

    QList<int> sizes;
    // Any argument that is not a number gives a size of 0.
    for (qsizetype i = 1; i < arguments.size(); ++i)
        sizes.append(arguments[i].toInt());
    if (sizes.isEmpty())
        sizes = QList<int>(std::begin(kDefaultSizes), std::end(kDefaultSizes));
    // Removed when main returns, which is after every child has finished.
    QTemporaryDir folder;
    QElapsedTimer drawing;
    drawing.start();
    // Drawn once, for the largest size; a smaller showcase uses only page0 to page(count - 1),
    // plus the shared set.
    if (!drawPictures(folder.path(), *std::max_element(sizes.begin(), sizes.end()))) {
        std::fprintf(stderr, "cannot write the pictures\n");
        return 1;
    }
    std::printf("pictures drawn in %.1f s\n", drawing.elapsed() / 1000.0);
    std::fflush(stdout);
    int result = 0;
    // Sizes run one after another, each in its own process, so the VmRSS and VmHWM figures are
    // that size's alone.
    for (int count : std::as_const(sizes)) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // The child's output is forwarded, so its result line appears directly; a failure marks
        // the run but the remaining sizes still run.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--open"), folder.path(), QString::number(count)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            result = 1;
    }
    return result;
}
