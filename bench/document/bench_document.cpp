// Saves and loads a generated showcase of 200 pages with 30 items each and prints the
// times (goal: both under 0.5 s). Stored pictures name a folder that does not exist, so
// the load also pays for relocation, as for a project moved from another machine.

#include "app/paths.h"
#include "app/user_config.h"
#include "document/image_info.h"
#include "document/item_info.h"
#include "document/project_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace {

// Each page gets exactly this many items. Together with kPages that gives 6000 items per save and
// per load.
constexpr int kPages = 200;
constexpr int kItemsPerPage = 30;
// Five runs give an odd count, so median() picks the middle value, index 2 of 5.
constexpr int kRuns = 5;

// Gives each picture its own path from the page and item numbers, for example picture(3, 7) ends
// in p3_i7.jpg. Item numbers 99 and 100 to 103 keep the background and list pictures apart from
// the item pictures, whose numbers run from 0 to 29.
QString picture(int page, int item)
{
    return QStringLiteral("C:\\Users\\ann\\showcase\\pictures\\p%1_i%2.jpg").arg(page).arg(item);
}

TPageList generate()
{
    TPageList pages;
    for (int p = 0; p < kPages; ++p) {
        // The page is built with the loop index p as its page index, so the indices run from 0 to
        // 199 in list order.
        auto page = std::make_unique<TImageInfo>(p);
        page->SetpageName(QStringLiteral("Page %1").arg(p + 1));
        // Odd pages get a picture background and even pages a colour. The background file is set
        // on every page either way.
        page->SetbackgroundType(p % 2 ? bt_Image : bt_Color);
        page->SetbackgroundFile(picture(p, 99));
        for (int i = 0; i < kItemsPerPage; ++i) {
            // The kind cycles with the item number, so every page holds the same mix of kinds in
            // the same order.
            std::unique_ptr<TItemInfo> item = createItemInfo(i % kItemKindCount);
            item->Setleft(10.5 * i);
            item->Settop(7.25 * i);
            item->Setwidth(120 + i);
            item->Setheight(80 + i);
            // itemCast yields null for other kinds, so only the setters that fit the item's kind
            // run.
            if (auto *text = itemCast<TTextItemInfo>(item.get()))
                text->Settext(QStringLiteral("Item %1 of page %2: a short paragraph of catalogue text.").arg(i).arg(p));
            if (auto *image = itemCast<TImageItemInfo>(item.get()))
                image->Setimage(picture(p, i));
            if (auto *list = itemCast<TImageListItemInfo>(item.get())) {
                for (int k = 0; k < 4; ++k)
                    list->add(picture(p, 100 + k));
                // Points at the item added just before, by its position in the page's list. For i
                // = 0 that is -1.
                list->Setassociate(i - 1);
            }
            page->itemInfoList().Add(std::move(item));
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// CPU time of this process: the machine is shared, so wall time alone says little.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Adds user and system time. The microsecond parts are summed before the division, so 0.4 s +
    // 0.7 s of microseconds gives 1.1 s.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // The vector is taken by value, so sorting leaves the caller's timing order untouched.
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    TUser user(folder.filePath(QStringLiteral("UserConfig")));
    // Generated once outside the loop, so the timings cover only saving and loading.
    const TPageList pages = generate();
    const QString path = folder.filePath(QStringLiteral("showcase.xml"));

    std::vector<double> saves;
    std::vector<double> loads;
    std::vector<double> saveCpu;
    std::vector<double> loadCpu;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        double cpu = cpuSeconds();
        QString reason;
        // Each run writes over the same file in the temporary folder.
        if (!saveProject(path, pages, user, &reason)) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(reason));
            return 1;
        }
        saves.push_back(timer.nsecsElapsed() / 1e9);
        saveCpu.push_back(cpuSeconds() - cpu);

        // A fresh list each run, so the load never appends to pages from an earlier run.
        TPageList loaded;
        timer.restart();
        cpu = cpuSeconds();
        if (!loadProject(path, loaded, user, &reason)) {
            std::fprintf(stderr, "load failed: %s\n", qPrintable(reason));
            return 1;
        }
        loads.push_back(timer.nsecsElapsed() / 1e9);
        loadCpu.push_back(cpuSeconds() - cpu);
        // Only the page count is compared; the item contents are not checked.
        if (loaded.size() != pages.size()) {
            std::fprintf(stderr, "load gave %zu pages\n", loaded.size());
            return 1;
        }
    }
    // 1048576 bytes make one MiB.
    std::printf("project file: %d pages x %d items, %.1f MB\n", kPages, kItemsPerPage,
                QFileInfo(path).size() / 1048576.0);
    std::printf("save: median %.3f s, best %.3f s, median CPU %.3f s (%d runs)\n", median(saves),
                *std::min_element(saves.begin(), saves.end()), median(saveCpu), kRuns);
    std::printf("load: median %.3f s, best %.3f s, median CPU %.3f s (%d runs)\n", median(loads),
                *std::min_element(loads.begin(), loads.end()), median(loadCpu), kRuns);
    return 0;
}
