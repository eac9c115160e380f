// Renders the pictures of a 1280 x 720 page the way the canvas does on a mouse press and
// prints the times: 30 text items alone, then a page of 30 text, button, toolbar and
// image-list items. Item pictures are about 1000 x 700 pixels.

#include "app/paths.h"
#include "document/item_info.h"
#include "render/item_render.h"
#include "render/private_fonts.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// After sorting, the median is element kRuns / 2 = 7, the eighth of fifteen.
constexpr int kRuns = 15;

using Items = std::vector<std::unique_ptr<TItemInfo>>;

const QString kParagraph = QStringLiteral(
    "Spring catalogue\r\nOur new collection of hand-made furniture: oak tables, walnut "
    "chairs and linen-covered sofas, each built to order in the workshop & delivered "
    "within six weeks. Ask for the fabric samples && the price list.");

// The % binds before the *, so index 7 gives left 66, top 6, width 1000 + 2 * 10 = 1020 and height
// 700 - 3 * 5 = 685. Over indexes 0 to 29, width stays within 1000 to 1040 and height within 685
// to 700.
void placeItem(TItemInfo &item, int index)
{
    // Overlapping items of about 1000 x 700 spread over the page.
    item.Setleft(10 + index * 8);
    item.Settop(5 + index % 3);
    item.Setwidth(1000 + index % 5 * 10);
    item.Setheight(700 - index % 4 * 5);
}

std::unique_ptr<TItemInfo> makeText(int index)
{
    auto item = std::make_unique<TTextItemInfo>();
    item->Settext(kParagraph);
    item->SetfontType(index % 3);
    // Sizes cycle 12, 18, 24, 30. Every fifth index is white; the others are 0x202020 times index
    // % 4, so index 6 gives 0x404040.
    item->SetfontSize(12 + index % 4 * 6);
    item->SetfontColor(index % 5 == 0 ? 0xFFFFFF : 0x202020 * (index % 4));
    item->SetBold(index % 2);
    item->SetItalic(index % 3 == 1);
    placeItem(*item, index);
    return item;
}

// The pictures are the editor's own shipped images plus a photo-sized one.
Items makeMixedPage(const QString &photo)
{
    Items items;
    for (int index = 0; index < 30; ++index) {
        // Indexes cycle text, button, toolbar, list, so 30 items make 8 texts, 8 buttons, 7
        // toolbars and 7 lists.
        switch (index % 4) {
        case 0:
            items.push_back(makeText(index));
            break;
        case 1: {
            auto button = std::make_unique<TButtonItemInfo>();
            button->Setcaption(QStringLiteral("&Order now"));
            button->SetfontSize(28);
            placeItem(*button, index);
            items.push_back(std::move(button));
            break;
        }
        case 2: {
            auto toolbar = std::make_unique<TToolbarItemInfo>();
            // Toolbars 2, 10, 18 and 26 are horizontal; 6, 14 and 22 are vertical.
            toolbar->Setdirection(index % 8 == 2 ? td_Horizontal : td_Vertical);
            placeItem(*toolbar, index);
            items.push_back(std::move(toolbar));
            break;
        }
        default: {
            auto list = std::make_unique<TImageListItemInfo>();
            for (int i = 0; i < 4; ++i)
                list->add(i % 2 ? photo : placeholderImageFile());
            list->SetpaddingLeft(10);
            list->SetpaddingTop(20);
            list->SetpaddingRight(10);
            list->SetpaddingBottom(20);
            placeItem(*list, index);
            items.push_back(std::move(list));
            break;
        }
        }
    }
    return items;
}

struct Times
{
    // Elapsed wall time in nanoseconds, from QElapsedTimer.
    qint64 wall;
    qint64 cpu; // processor time of the process (Qt scales in pooled threads): less disturbed by other work
};

qint64 processCpuNanoseconds()
{
    timespec now{};
    // Process CPU time sums every thread, so the cpu figure can exceed the wall time when pooled
    // threads work at once.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// One canvas refresh: every item's picture at its size rounded to whole pixels.
Times renderPage(const Items &items, bool pressed)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 cpuStart = processCpuNanoseconds();
    for (const auto &item : items) {
        // Only text items carry the pressed state, as their fillBackground; other kinds draw the
        // same either way.
        if (auto *text = itemCast<TTextItemInfo>(item.get()))
            text->SetfillBackground(pressed);
        // qRound takes the nearest whole pixel, so a width of 1020.6 is drawn at 1021.
        const QImage picture = drawItemPicture(*item, int(qRound(item->width())), int(qRound(item->height())));
        // A null picture is reported, but its time still counts in the run.
        if (picture.isNull())
            std::fprintf(stderr, "no picture for item kind %d\n", item->itemType());
    }
    return {timer.nsecsElapsed(), processCpuNanoseconds() - cpuStart};
}

void report(const char *name, const Items &items, bool pressed)
{
    std::vector<qint64> wall;
    std::vector<qint64> cpu;
    // The first run is printed on its own and left out of the median and minimum.
    const Times first = renderPage(items, pressed); // fills the glyph and picture caches
    for (int run = 0; run < kRuns; ++run) {
        const Times times = renderPage(items, pressed);
        wall.push_back(times.wall);
        cpu.push_back(times.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-44s first %6.1f   wall median %6.1f min %6.1f   cpu median %6.1f min %6.1f ms\n", name,
                first.wall / 1e6, wall[kRuns / 2] / 1e6, wall.front() / 1e6, cpu[kRuns / 2] / 1e6,
                cpu.front() / 1e6);
}

} // namespace

int main(int argc, char *argv[])
{
    // The platform is chosen when QGuiApplication is built, so offscreen is set before that, and
    // only when neither the platform variable nor a display is set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    registerPrivateFonts();

    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    // A coordinate pattern with fine detail, so the JPEG holds a photo-sized picture that does not
    // compress to almost nothing.
    QImage photoImage(1024, 768, QImage::Format_RGB32);
    for (int y = 0; y < photoImage.height(); ++y) {
        for (int x = 0; x < photoImage.width(); ++x)
            photoImage.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    }
    photoImage.save(photo, "jpeg", 85);

    Items texts;
    for (int index = 0; index < 30; ++index)
        texts.push_back(makeText(index));
    const Items mixed = makeMixedPage(photo);

    std::printf("Item pictures of about 1000 x 700 on a 1280 x 720 page, %d runs each\n", kRuns);
    // The same text items run once pressed and once released, so the two lines differ only in
    // fillBackground.
    report("30 text items, button pressed", texts, true);
    report("30 text items, button released", texts, false);
    report("30 mixed items (text/button/toolbar/list)", mixed, false);

    // Undoes registerPrivateFonts from the start of main.
    unregisterPrivateFonts();
    return 0;
}
