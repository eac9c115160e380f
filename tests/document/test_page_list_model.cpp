// The page list's rules in the widget-free model, and the thumbnails the rendering layer's
// cache composes as it watches the model.
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/item_info.h"
#include "document/page_list_model.h"
#include "render/page_render.h"
#include "render/private_fonts.h"
#include "render/thumbnail_cache.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Each test builds its own TUser from a distinct file in m_home ("a" to "j"), so no test reads
// settings another test wrote.
class TestPageListModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstPageIsHome();
    void numbersReusedAtTheEndOnly();
    void deletingHomePage();
    void deleteClearsImageLinksOnly();
    void deleteOnlyPage();
    void clearAndNextHome();
    void namesAndLookup();
    void setHomePageRedrawsBothMarks();
    void thumbnailsFromTheDocument();
    void staleThumbnailDropped();

private:
    // Scratch directory that holds every test's user file; it lives as long as the test object.
    QTemporaryDir m_home;
};

// Runs once before any test: page names are checked against formatMessage(33, ...), so the message
// table must load, and the private fonts are registered before any thumbnail is rendered.
void TestPageListModel::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
    registerPrivateFonts();
}

// With no pages, the preset home index 7 counts for nothing. The first created page gets index 0
// and becomes home. It takes the user's background colour, and its default name is message 33 with
// index plus one, so index 0 is named with 1.
void TestPageListModel::firstPageIsHome()
{
    TUser user(m_home.filePath("a"));
    user.SethomePageIndex(7);
    user.SetbackgroundColor(0x123456);
    TPageListModel model(&user);
    QCOMPARE(model.nextPageIndex(), 0);
    QVERIFY(!model.homePageExists());
    QCOMPARE(model.createPage(), 0);
    QCOMPARE(model.page(0)->pageIndex(), 0);
    QCOMPARE(model.page(0)->pageName(), formatMessage(33, {1}));
    QCOMPARE(model.page(0)->backgroundColor(), 0x123456);
    QCOMPARE(user.homePageIndex(), 0);
    QVERIFY(model.homePageExists());
    QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), formatMessage(33, {1}));
}

// Creating pages 0, 1 and 2 and removing 2 makes the next page reuse 2, because it was the
// highest. Removing 1 leaves a gap in the middle, and the next page gets 3. The names then carry
// 1, 3 and 4.
void TestPageListModel::numbersReusedAtTheEndOnly()
{
    TUser user(m_home.filePath("b"));
    TPageListModel model(&user);
    for (int i = 0; i < 3; ++i)
        model.createPage();
    model.removePage(2);
    QCOMPARE(model.page(model.createPage())->pageIndex(), 2);
    model.removePage(1);
    QCOMPARE(model.page(model.createPage())->pageIndex(), 3);
    QCOMPARE(model.pageNames(), QStringList({formatMessage(33, {1}), formatMessage(33, {3}), formatMessage(33, {4})}));
}

void TestPageListModel::deletingHomePage()
{
    TUser user(m_home.filePath("c"));
    TPageListModel model(&user);
    for (int i = 0; i < 3; ++i)
        model.createPage();
    model.setHomePage(1);
    // Filled in by removePage with the home index before removal and the list row the page was
    // taken from.
    TPageRemoval removal;
    std::unique_ptr<TImageInfo> removed = model.removePage(1, &removal);
    QCOMPARE(removed->pageIndex(), 1);
    QCOMPARE(removal.oldHomePageIndex, 1);
    QCOMPARE(removal.row, 1);
    // The last page in the list becomes the home page.
    QCOMPARE(user.homePageIndex(), 2);
}

// Only image items that pointed at the removed page are reset to -1; link and button items keep 1.
// The item kinds are added in order, at positions 0 to 3.
void TestPageListModel::deleteClearsImageLinksOnly()
{
    TUser user(m_home.filePath("d"));
    TPageListModel model(&user);
    model.createPage();
    model.createPage();
    TItemInfoList &items = model.page(0)->itemInfoList();
    for (int kind : {it_Image, it_Link, it_Button, it_Image}) {
        std::unique_ptr<TItemInfo> item = createItemInfo(kind);
        // itemCast gives null for any other kind, so only the setter matching each item's kind
        // runs.
        if (auto *image = itemCast<TImageItemInfo>(item.get()))
            image->SetlinkedPage(1);
        if (auto *link = itemCast<TLinkItemInfo>(item.get()))
            link->SetlinkedPage(1);
        if (auto *button = itemCast<TButtonItemInfo>(item.get()))
            button->SetlinkedPage(1);
        items.Add(std::move(item));
    }
    TPageRemoval removal;
    model.removePage(1, &removal);
    QCOMPARE(itemCast<TImageItemInfo>(items.item(0))->linkedPage(), -1);
    QCOMPARE(itemCast<TLinkItemInfo>(items.item(1))->linkedPage(), 1);
    QCOMPARE(itemCast<TButtonItemInfo>(items.item(2))->linkedPage(), 1);
    QCOMPARE(itemCast<TImageItemInfo>(items.item(3))->linkedPage(), -1);
    // Each pair names the page holding the item (index 0, also row 0 here) and the item's
    // position; only the two images at positions 0 and 3 appear.
    QCOMPARE(removal.clearedLinks, (QList<QPair<qint32, int>>{{0, 0}, {0, 3}}));
}

// Removing the last remaining page empties both the page count and the model rows.
void TestPageListModel::deleteOnlyPage()
{
    TUser user(m_home.filePath("e"));
    TPageListModel model(&user);
    model.createPage();
    model.removePage(0);
    QCOMPARE(model.count(), 0);
    QCOMPARE(model.rowCount(), 0);
}

// clear hands back all three pages and resets the home index from 2 to 0. Numbering starts again
// at 0, and that new page is home.
void TestPageListModel::clearAndNextHome()
{
    TUser user(m_home.filePath("f"));
    TPageListModel model(&user);
    for (int i = 0; i < 3; ++i)
        model.createPage();
    model.setHomePage(2);
    const TPageList released = model.clear();
    QCOMPARE(int(released.size()), 3);
    QCOMPARE(user.homePageIndex(), 0);
    model.createPage();
    QCOMPARE(model.page(0)->pageIndex(), 0);
    QVERIFY(model.homePageExists());
}

// Two pages named "Cover": pageByName returns the first in row order, and the match is case
// sensitive. pageNameTaken is false when the name equals the second argument, even with a
// duplicate elsewhere. The empty name only counts as taken once row 1 is renamed to it.
void TestPageListModel::namesAndLookup()
{
    TUser user(m_home.filePath("g"));
    TPageListModel model(&user);
    for (int i = 0; i < 3; ++i)
        model.createPage();
    model.renamePage(0, "Cover");
    model.renamePage(2, "Cover");
    QCOMPARE(model.pageByName("Cover"), model.page(0));
    QCOMPARE(model.pageByName("cover"), nullptr);
    QVERIFY(model.pageNameTaken("Cover", formatMessage(33, {2})));
    QVERIFY(!model.pageNameTaken("Cover", "Cover"));
    QVERIFY(!model.pageNameTaken("", formatMessage(33, {2})));
    model.renamePage(1, "");
    QVERIFY(model.pageNameTaken("", "Cover"));
    QCOMPARE(model.rowOfPageIndex(2), 2);
    // No page has index 5, so the lookup gives null rather than a nearby page.
    QCOMPARE(model.pageByIndex(5), nullptr);
}

void TestPageListModel::setHomePageRedrawsBothMarks()
{
    TUser user(m_home.filePath("h"));
    TPageListModel model(&user);
    TThumbnailCache thumbnails(&model, &user);
    for (int i = 0; i < 3; ++i)
        model.createPage();
    // Lets the renders from page creation finish before the spy starts, so it records only the
    // home change.
    QVERIFY(thumbnails.waitForThumbnails());
    QSignalSpy refreshed(&thumbnails, &TThumbnailCache::thumbnailRefreshed);
    model.setHomePage(2);
    QVERIFY(thumbnails.waitForThumbnails());
    QList<int> rows;
    for (const QList<QVariant> &signal : refreshed)
        rows.append(signal.first().toInt());
    // Emission order is not checked; only which rows were refreshed.
    std::sort(rows.begin(), rows.end());
    // Moving home from 0 to 2 redraws the old and the new mark.
    QCOMPARE(rows, QList<int>({0, 2}));
    // On the home page itself: that thumbnail only.
    refreshed.clear();
    model.setHomePage(2);
    QVERIFY(thumbnails.waitForThumbnails());
    QCOMPARE(refreshed.size(), 1);
    // A negative index is ignored, and the home stays at 2.
    model.setHomePage(-1);
    QCOMPARE(user.homePageIndex(), 2);
}

void TestPageListModel::thumbnailsFromTheDocument()
{
    TUser user(m_home.filePath("i"));
    // A 1280 x 720 page scaled into 150 x 150 gives 150 x (720 * 150 / 1280 = 84.375), truncated
    // to 84.
    user.SetpageWidth(1280);
    user.SetpageHeight(720);
    user.SetbackgroundColor(0x0000FF); // red
    TPageListModel model(&user);
    TThumbnailCache thumbnails(&model, &user);
    model.createPage();
    model.createPage();
    auto rect = createItemInfo(it_Rect);
    rect->Setleft(0);
    rect->Settop(0);
    rect->Setwidth(640);
    rect->Setheight(720);
    static_cast<TRectItemInfo *>(rect.get())->SetbackgroundColor(0xFF0000); // blue
    // The rect covers the left half of page 1 (x 0 to 640). In the thumbnail, x 40 falls inside it
    // and x 130 outside, on the background.
    model.page(1)->itemInfoList().Add(std::move(rect));
    // The item is added straight to page 1's list, and refresh(1) asks for that page's thumbnail
    // again.
    thumbnails.refresh(1);
    QVERIFY(thumbnails.waitForThumbnails());
    const QImage home = thumbnails.thumbnailImage(0);
    const QImage other = thumbnails.thumbnailImage(1);
    // Page proportions kept in the 150 x 150 picture area, with a black border.
    QCOMPARE(home.size(), QSize(150, 84));
    QCOMPARE(home.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(home.pixelColor(20, 20), QColor(Qt::red));
    QCOMPARE(other.pixelColor(20, 40), QColor(Qt::blue));
    QCOMPARE(other.pixelColor(130, 40), QColor(Qt::red));
    // The home mark sits at the bottom right of the home page only: the same picture as
    // the page renderer draws it.
    TPageRenderOptions options;
    options.homeMark = true;
    const QImage expected = TThumbnailCache::thumbnailFromPage(renderPage(*model.page(0), 1280, 720, options));
    QCOMPARE(home, expected);
    // Without the home mark the scaled render differs, which shows the mark changes pixels.
    QVERIFY(home != TThumbnailCache::thumbnailFromPage(renderPage(*model.page(0), 1280, 720)));
}

void TestPageListModel::staleThumbnailDropped()
{
    TUser user(m_home.filePath("j"));
    TPageListModel model(&user);
    TThumbnailCache thumbnails(&model, &user);
    model.createPage();
    // Several refreshes in a row: only the newest result counts, and removed pages never
    // receive one.
    thumbnails.refresh(0);
    thumbnails.refresh(0);
    model.createPage();
    // takePage removes page 1 while its thumbnail may still be queued.
    model.takePage(1);
    QVERIFY(thumbnails.waitForThumbnails());
    QCOMPARE(thumbnails.pendingThumbnails(), 0);
    QVERIFY(!thumbnails.thumbnailImage(0).isNull());
}

QTEST_MAIN(TestPageListModel)
#include "test_page_list_model.moc"
