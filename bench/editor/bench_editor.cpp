// The editor's canvas and page list on a 1280 x 720 page of 30 mixed items (texts, shapes,
// photos of 1000 x 700 pixels, buttons, toolbars, image lists). Prints:
// - the time per frame while dragging one object and while dragging all 30 (a mouse move
//   on the canvas's viewport and the repaint it causes; goal < 8 ms);
// - the time from a thumbnail request to the redrawn thumbnail (goal < 40 ms; after a mouse
//   edit the window waits 600 ms of quiet first, by design);
// - the time from opening the 200-page project of the document benchmark to every
//   thumbnail composed (goal < 5 s).
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/item_info.h"
#include "document/page_list_model.h"
#include "document/project_file.h"
#include "editor/canvas_object.h"
#include "edit/showcase_document.h"
#include "editor/main_window.h"
#include "render/thumbnail_cache.h"
#include "editor/page_canvas.h"
#include "render/private_fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

QString makePhoto(const QString &folder)
{
    QImage photo(1000, 700, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 1000, 700);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(230, 180, 90));
    painter.fillRect(photo.rect(), sky);
    for (int i = 0; i < 200; ++i)
        painter.fillRect((i * 97) % 1000, (i * 53) % 700, 30, 20, QColor((i * 31) % 255, (i * 17) % 255, 90));
    painter.end();
    const QString path = folder + "/photo.jpg";
    photo.save(path, "JPEG", 90);
    return path;
}

// 30 items spread over a 1280 x 720 page.
void fillPage(TImageInfo &page, const QString &photo)
{
    const int kinds[] = {it_Text, it_Image, it_Button, it_Rect, it_Text, it_ImageList, it_Toolbar, it_Ellipse,
                         it_Text, it_Line};
    for (int i = 0; i < 30; ++i) {
        std::unique_ptr<TItemInfo> item = createItemInfo(kinds[i % 10]);
        item->Setleft(20 + (i % 6) * 205);
        item->Settop(20 + (i / 6) * 140);
        item->Setwidth(190);
        item->Setheight(item->itemType() == it_Line ? 60 : 120);
        if (auto *text = itemCast<TTextItemInfo>(item.get()))
            text->Settext("Hand-made oak tables and walnut chairs, built to order in our workshop.");
        if (auto *image = itemCast<TImageItemInfo>(item.get()))
            image->Setimage(photo);
        if (auto *list = itemCast<TImageListItemInfo>(item.get()))
            for (int k = 0; k < 4; ++k)
                list->add(photo);
        if (auto *button = itemCast<TButtonItemInfo>(item.get()))
            button->Setcaption("Order now");
        page.itemInfoList().Add(std::move(item));
    }
}

// Mouse moves of a drag on the viewport, each followed by the repaint it asked for.
double dragFrameMs(TPageCanvas *canvas, QPoint from, int frames)
{
    QWidget *viewport = canvas->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 1; i <= frames; ++i) {
        const QPoint to = from + QPoint((i % 40) * 3, (i % 25) * 2);
        timer.start();
        QMouseEvent move(QEvent::MouseMove, QPointF(to), viewport->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        viewport->repaint();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from);
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    loadDefaultMessageTable();
    registerPrivateFonts();
    QTemporaryDir folder;
    const QString photo = makePhoto(folder.path());

    TUser user(folder.filePath("UserConfig"));
    user.SetpageWidth(1280);
    user.SetpageHeight(720);
    TfrmMain window(&user);
    window.resize(1600, 1000);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "window not exposed\n");
    user.SetApplicationName("Bench");
    window.updateUIState();
    window.actAddEmptyPage->trigger();
    TImageInfo *page = window.selectedPage();
    fillPage(*page, photo);
    // Filled behind the document's back: the canvas shows the page anew.
    window.document()->setCurrentPage(page->pageIndex(), true);
    TPageCanvas *canvas = window.canvas();
    canvas->viewport()->repaint();
    QApplication::processEvents();

    // One object: the first text item.
    const TItemInfo *first = page->itemInfoList().item(0);
    const QPoint inside = canvas->viewportPosOf(QPointF(first->left() + 50, first->top() + 50));
    dragFrameMs(canvas, inside, 20); // warm-up: fonts, caches
    const double one = dragFrameMs(canvas, inside, 200);

    // All 30: a rubber band over the page selects them.
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, canvas->viewportPosOf(QPointF(2, 2)));
    QTest::mouseMove(canvas->viewport(), canvas->viewportPosOf(QPointF(1270, 710)));
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, canvas->viewportPosOf(QPointF(1270, 710)));
    const int selected = int(canvas->selectedObjects().size());
    const QPoint start = canvas->viewportPosOf(QPointF(first->left() + 50, first->top() + 50));
    const double all = dragFrameMs(canvas, start, 200);

    // Thumbnail: request to delivery, page rendered at full size in a worker thread.
    TPageListModel *pages = window.pageList();
    TThumbnailCache *cache = window.thumbnails();
    cache->waitForThumbnails();
    std::vector<double> thumbnails;
    QElapsedTimer timer;
    for (int i = 0; i < 15; ++i) {
        // A page that looks as before would take its kept thumbnail back: move an item.
        page->itemInfoList().item(0)->Setleft(first->left() + 1);
        timer.start();
        cache->refresh(0);
        cache->waitForThumbnails();
        thumbnails.push_back(timer.nsecsElapsed() / 1e6);
    }

    // The 200-page project of the document benchmark: 30 items per page, pictures in a folder
    // that does not exist (placeholders), every other page with a picture background.
    TPageList big;
    for (int p = 0; p < 200; ++p) {
        auto bigPage = std::make_unique<TImageInfo>(p);
        bigPage->SetpageName(QStringLiteral("Page %1").arg(p + 1));
        bigPage->SetbackgroundType(p % 2 ? bt_Image : bt_Color);
        bigPage->SetbackgroundFile(QStringLiteral("C:\\Users\\ann\\showcase\\pictures\\p%1.jpg").arg(p));
        for (int i = 0; i < 30; ++i) {
            std::unique_ptr<TItemInfo> item = createItemInfo(i % kItemKindCount);
            item->Setleft(10.5 * i);
            item->Settop(7.25 * i);
            item->Setwidth(120 + i);
            item->Setheight(80 + i);
            if (auto *text = itemCast<TTextItemInfo>(item.get()))
                text->Settext(QStringLiteral("Item %1 of page %2: a short paragraph of catalogue text.").arg(i).arg(p));
            if (auto *image = itemCast<TImageItemInfo>(item.get()))
                image->Setimage(QStringLiteral("C:\\Users\\ann\\showcase\\pictures\\p%1_i%2.jpg").arg(p).arg(i));
            bigPage->itemInfoList().Add(std::move(item));
        }
        big.push_back(std::move(bigPage));
    }
    const QString project = folder.filePath("big.xml");
    saveProject(project, big, user);
    timer.start();
    window.loadProjectIntoWindow(project);
    const double shown = timer.nsecsElapsed() / 1e6;
    cache->waitForThumbnails(120000);
    const double open = timer.nsecsElapsed() / 1e6;

    std::printf("drag one object:   %.2f ms per frame (median of 200)\n", one);
    std::printf("drag %d objects:   %.2f ms per frame (median of 200)\n", selected, all);
    std::printf("thumbnail refresh: %.1f ms (median of 15)\n", median(thumbnails));
    std::printf("open 200 pages:    %.0f ms to the window, %.0f ms to every thumbnail (%d pages)\n", shown, open,
                pages->count());
    return 0;
}
