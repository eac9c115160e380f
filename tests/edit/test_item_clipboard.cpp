// Items on their way between pages and showcases (the clipboard's XML and the paste rules)
// and the arranging commands: inserted items, stacking order and page moves, with undo.
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/item_info.h"
#include "document/item_info_list.h"
#include "document/page_list_model.h"
#include "edit/arrange.h"
#include "edit/arrange_commands.h"
#include "edit/item_clipboard.h"
#include "edit/showcase_document.h"

#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace {

// Creates an item of the given kind at (left, top), always 100 x 50, and hands it to the list; the
// returned pointer is what list.Add gives back, so tests can keep changing the item after it is
// stored.
TItemInfo *addItem(TItemInfoList &list, int kind, double left, double top)
{
    auto item = createItemInfo(kind);
    item->Setleft(left);
    item->Settop(top);
    item->Setwidth(100);
    item->Setheight(50);
    return list.Add(std::move(item));
}

// Collects the names of image items only, in stacking order; itemCast yields null for every other
// kind, so those are skipped. The tests use it to tell pasted images from originals and to see
// that redo brings back the same ones.
QStringList imageNames(const TItemInfoList &list)
{
    QStringList names;
    for (int i = 0; i < list.Count(); ++i) {
        if (const auto *image = itemCast<TImageItemInfo>(list.item(i)))
            names.append(image->name());
    }
    return names;
}

} // namespace

class TestItemClipboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void xmlRoundTrip();
    void pasteRules_data();
    void pasteRules();
    void insertedItemsNamedAndUndone();
    void stackingKeepsImageListLinks();
    void pageMovesKeepLinksAndHome();
    void duplicatedPage();

private:
    // Temporary folder for the per-test user configs and for absolute picture paths; the pictures
    // themselves are never written, only their paths are carried through the XML.
    QTemporaryDir m_home;
};

void TestItemClipboard::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
}

void TestItemClipboard::xmlRoundTrip()
{
    // A text with characters XML must escape, an image with an absolute picture path and a
    // link, and a strip pointing at that image.
    TItemInfoList list;
    auto *text = itemCast<TTextItemInfo>(addItem(list, it_Text, 10, 20));
    text->Settext(QStringLiteral("Tea & <cake> ]]> \"open\"\nsecond line"));
    text->SetBold(true);
    // The rect sits at index 1 and is left out of the selection {3, 0, 2}, so the copy holds text,
    // image and strip.
    addItem(list, it_Rect, 0, 0); // not copied
    auto *image = itemCast<TImageItemInfo>(addItem(list, it_Image, 30, 40));
    const QString picture = m_home.filePath(QStringLiteral("pictures/cup.png"));
    image->Setimage(picture);
    image->SetlinkedPage(7);
    auto *strip = itemCast<TImageListItemInfo>(addItem(list, it_ImageList, 50, 60));
    // Index 2 is the image's place in this list; in the three-item copy the image comes second, so
    // the reader must renumber it to 1.
    strip->Setassociate(2);
    strip->add(m_home.filePath(QStringLiteral("pictures/a.jpg")));

    // Selection given out of order on purpose; the XML also records the source showcase and page
    // 4, which the paste rules compare against later. The empty second argument to readCopiedItems
    // is passed as is.
    const QByteArray xml = copiedItemsXml(list, {3, 0, 2}, QStringLiteral("shop.xml"), 4);
    TCopiedItems copied;
    QString reason;
    QVERIFY2(readCopiedItems(xml, QString(), &copied, &reason), qPrintable(reason));
    QCOMPARE(copied.showcase, QStringLiteral("shop.xml"));
    QCOMPARE(copied.pageIndex, 4);
    QCOMPARE(int(copied.items.size()), 3);
    // Stacking order kept, whatever the selection order.
    QCOMPARE(int(copied.items[0]->itemType()), int(it_Text));
    QCOMPARE(itemCast<TTextItemInfo>(copied.items[0].get())->text(), text->text());
    QVERIFY(itemCast<TTextItemInfo>(copied.items[0].get())->Bold());
    QCOMPARE(copied.items[0]->left(), 10.0);
    QCOMPARE(itemCast<TImageItemInfo>(copied.items[1].get())->image(), picture);
    QCOMPARE(itemCast<TImageItemInfo>(copied.items[1].get())->linkedPage(), 7);
    // The strip names the image by its place in the copy.
    QCOMPARE(itemCast<TImageListItemInfo>(copied.items[2].get())->associate(), 1);
    QCOMPARE(itemCast<TImageListItemInfo>(copied.items[2].get())->listImage(0), strip->listImage(0));

    // The plain-text form joins each selected item's words with a newline: the text's text, then
    // the image's name.
    QCOMPARE(copiedItemsText(list, {0, 2}), text->text() + u'\n' + image->name());
    // Three inputs that must each fail: a foreign root element, text that is not XML, and an item
    // with an itemType the reader rejects. Each must give a reason and add no items, so a failed
    // read never yields half a paste.
    for (const QByteArray &bad : {QByteArray("<Showcase/>"), QByteArray("not xml"),
                                  QByteArray("<QuillmereItems><Items><Item itemType=\"42\"/></Items></QuillmereItems>")}) {
        TCopiedItems none;
        QVERIFY(!readCopiedItems(bad, QString(), &none, &reason));
        QVERIFY(!reason.isEmpty());
        QVERIFY(none.items.empty());
    }
}

void TestItemClipboard::pasteRules_data()
{
    // Each row pastes the same three copied items (image, button, strip from "shop", page 4) and
    // states what should come out.
    QTest::addColumn<QString>("showcase");   // where it is pasted
    QTest::addColumn<qint32>("targetPage");
    QTest::addColumn<double>("left");        // of the pasted image
    QTest::addColumn<qint32>("imageLink");   // copied linking to page 7
    QTest::addColumn<qint32>("buttonLink");  // copied linking to page 9, which is gone
    QTest::addColumn<qint32>("associate");   // the strip's image, pasted after 5 items

    // Pasting back onto the source page shifts by 10 px, so left 30 becomes 40. Another page of
    // the same showcase keeps 30. Another showcase drops page links to -1. The button always ends
    // at -1 because page 9 is not in the existing pages {4, 7}. The strip's associate 0 becomes 5,
    // since the 5 items already on the page come first.
    QTest::newRow("same page: 10 px down and right") << "shop" << 4 << 40.0 << 7 << -1 << 5;
    QTest::newRow("another page: same place") << "shop" << 7 << 30.0 << 7 << -1 << 5;
    QTest::newRow("another showcase: no page links") << "other" << 4 << 30.0 << -1 << -1 << 5;
}

void TestItemClipboard::pasteRules()
{
    QFETCH(QString, showcase);
    QFETCH(qint32, targetPage);
    QFETCH(double, left);
    QFETCH(qint32, imageLink);
    QFETCH(qint32, buttonLink);
    QFETCH(qint32, associate);

    TItemInfoList list;
    auto *image = itemCast<TImageItemInfo>(addItem(list, it_Image, 30, 40));
    image->SetlinkedPage(7);
    auto *button = itemCast<TButtonItemInfo>(addItem(list, it_Button, 0, 0));
    button->SetlinkType(lt_Page);
    button->SetlinkedPage(9);
    itemCast<TImageListItemInfo>(addItem(list, it_ImageList, 0, 0))->Setassociate(0);
    TCopiedItems copied;
    QVERIFY(readCopiedItems(copiedItemsXml(list, {0, 1, 2}, QStringLiteral("shop"), 4), QString(), &copied));

    // Arguments: the target showcase and page, how many items the target page already holds (here
    // 5), and the page indexes that exist there.
    const auto pasted = itemsForPaste(copied, showcase, targetPage, 5, {4, 7});
    QCOMPARE(int(pasted.size()), 3);
    QCOMPARE(pasted[0]->left(), left);
    // The source top is 40, exactly 10 more than left 30, and both shift by the same amount, so
    // top always equals left + 10.
    QCOMPARE(pasted[0]->top(), left + 10);
    QCOMPARE(itemCast<TImageItemInfo>(pasted[0].get())->linkedPage(), imageLink);
    QCOMPARE(itemCast<TButtonItemInfo>(pasted[1].get())->linkedPage(), buttonLink);
    QCOMPARE(itemCast<TImageListItemInfo>(pasted[2].get())->associate(), associate);
}

void TestItemClipboard::insertedItemsNamedAndUndone()
{
    TUser user(m_home.filePath(QStringLiteral("insert-config")));
    TShowcaseDocument document(&user);
    document.pages()->createPage();
    TImageInfo *page = document.pages()->page(0);
    TItemInfoList &list = page->itemInfoList();
    addItem(list, it_Image, 0, 0);
    addItem(list, it_Text, 0, 0);
    TCopiedItems copied;
    // Copies both items and pastes them onto their own page, so itemsForPaste applies the
    // same-page offset.
    QVERIFY(readCopiedItems(copiedItemsXml(list, {0, 1}, document.identity(), page->pageIndex()), QString(), &copied));
    document.undoStack()->push(new TInsertItemsCommand(
        &document, page->pageIndex(),
        itemsForPaste(copied, document.identity(), page->pageIndex(), list.Count(), {page->pageIndex()}),
        QStringLiteral("Paste 2 items")));
    // The two pasted items land after the two originals, at positions 2 and 3, and become the
    // selection.
    QCOMPARE(list.Count(), 4);
    QCOMPARE(document.selection(), QList<int>({2, 3}));
    const QStringList names = imageNames(list);
    QCOMPARE(names.size(), 2);
    // The pasted image must get a name different from the original's; the join is printed if they
    // clash.
    QVERIFY2(names[0] != names[1], qPrintable(names.join(u',')));
    QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Paste 2 items"));
    document.undoStack()->undo();
    QCOMPARE(list.Count(), 2);
    document.undoStack()->redo();
    // Redo must restore the very items the command built, names included, rather than making new
    // ones.
    QCOMPARE(imageNames(list), names); // the same items come back
}

void TestItemClipboard::stackingKeepsImageListLinks()
{
    TUser user(m_home.filePath(QStringLiteral("stack-config")));
    TShowcaseDocument document(&user);
    document.pages()->createPage();
    TImageInfo *page = document.pages()->page(0);
    TItemInfoList &list = page->itemInfoList();
    TItemInfo *image = addItem(list, it_Image, 0, 0);
    TItemInfo *rect = addItem(list, it_Rect, 0, 0);
    auto *strip = itemCast<TImageListItemInfo>(addItem(list, it_ImageList, 0, 0));
    strip->Setassociate(0);
    document.setCurrentPage(page->pageIndex());

    // Bringing index 0 to the front of 3 items: the image goes to 2, the rect drops to 0 and the
    // strip to 1.
    const QList<int> order = stackingOrder(3, {0}, TStackMove::ToFront);
    document.undoStack()->push(new TReorderItemsCommand(&document, page->pageIndex(), order, {0},
                                                        QStringLiteral("Bring to front")));
    QCOMPARE(list.item(0), rect);
    QCOMPARE(list.item(2), image);
    // The strip's associate follows its image from 0 to 2, and undo sets it back to 0.
    QCOMPARE(strip->associate(), 2);
    QCOMPARE(document.selection(), QList<int>({2}));
    document.undoStack()->undo();
    QCOMPARE(list.item(0), image);
    QCOMPARE(strip->associate(), 0);
    QCOMPARE(document.selection(), QList<int>({0}));
}

void TestItemClipboard::pageMovesKeepLinksAndHome()
{
    TUser user(m_home.filePath(QStringLiteral("move-config")));
    TShowcaseDocument document(&user);
    TPageListModel *pages = document.pages();
    for (int i = 0; i < 4; ++i)
        pages->createPage();
    // The home page is row 2; the image on row 0 links to row 3's pageIndex.
    pages->setHomePage(pages->page(2)->pageIndex());
    auto *image = itemCast<TImageItemInfo>(addItem(pages->page(0)->itemInfoList(), it_Image, 0, 0));
    const qint32 target = pages->page(3)->pageIndex();
    image->SetlinkedPage(target);
    const QList<qint32> before = {pages->page(0)->pageIndex(), pages->page(1)->pageIndex(),
                                  pages->page(2)->pageIndex(), pages->page(3)->pageIndex()};

    // Moves row 3 to row 0. pageIndex values travel with the pages, so rows change but identities
    // do not.
    document.undoStack()->push(new TMovePageCommand(&document, 3, 0, QStringLiteral("Move page up")));
    QCOMPARE(pages->page(0)->pageIndex(), before[3]);
    QCOMPARE(pages->page(1)->pageIndex(), before[0]);
    QCOMPARE(document.currentPageIndex(), before[3]);
    // Links and the home page name the same pages as before.
    QCOMPARE(image->linkedPage(), target);
    // The link still holds the same pageIndex, which now resolves to row 0; the home page also
    // keeps its index.
    QCOMPARE(pages->pageByIndex(image->linkedPage()), pages->page(0));
    QCOMPARE(user.homePageIndex(), before[2]);
    document.undoStack()->undo();
    for (int row = 0; row < 4; ++row)
        QCOMPARE(pages->page(row)->pageIndex(), before[row]);
}

void TestItemClipboard::duplicatedPage()
{
    TUser user(m_home.filePath(QStringLiteral("duplicate-config")));
    TShowcaseDocument document(&user);
    TPageListModel *pages = document.pages();
    pages->createPage();
    pages->createPage();
    TImageInfo *first = pages->page(0);
    first->SetpageName(QStringLiteral("Cups"));
    addItem(first->itemInfoList(), it_Text, 5, 6);
    TPageList copies;
    // The copy takes the model's next free pageIndex and its own name; it is inserted at row 1 as
    // one undo step.
    copies.push_back(duplicatePage(*first, pages->nextPageIndex(), QStringLiteral("Cups copy")));
    document.undoStack()->push(new TInsertPagesCommand(&document, 1, std::move(copies), QStringLiteral("Duplicate page")));
    QCOMPARE(pages->count(), 3);
    TImageInfo *copy = pages->page(1);
    QCOMPARE(copy->pageName(), QStringLiteral("Cups copy"));
    QVERIFY(copy->pageIndex() != first->pageIndex());
    QCOMPARE(copy->itemInfoList().Count(), 1);
    // The copy holds its own item objects, not pointers shared with the original page.
    QVERIFY(copy->itemInfoList().item(0) != first->itemInfoList().item(0));
    QCOMPARE(document.currentPageIndex(), copy->pageIndex());
    document.undoStack()->undo();
    QCOMPARE(pages->count(), 2);
    // After undo, the model's list of names still agrees with the remaining page at row 1.
    QCOMPARE(pages->page(1)->pageName(), pages->pageNames().at(1));
}

// Runs the tests without a GUI application, since none of them shows a widget.
QTEST_GUILESS_MAIN(TestItemClipboard)
#include "test_item_clipboard.moc"
