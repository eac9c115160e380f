/*
 * Tests the document model from item creation to saved files: the item factory and its defaults,
 * copying of items and pages, image naming and the associate bookkeeping of item lists, saving and
 * loading project files, relocating stored paths, recovery from failed loads and saves, layout
 * templates with their previews, and the shipped demo project. initTestCase points the application
 * folder at QM_APP_DIR and makes one TUser, kept in fUser, the current user, with its settings
 * file under the temporary folder fTemp. init runs before each test and resets the message table
 * and the image-list background, because item defaults read both when an item is built. Loads
 * write their config into the TUser passed in, so several tests read the loaded values back from
 * fUser. loadXml always writes its fixture to fTemp/fixture/project.xml, so that folder is the one
 * relocation searches for those loads.
 */
#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "app/xml_helper.h"
#include "document/image_info.h"
#include "document/item_info.h"
#include "document/item_info_list.h"
#include "document/layer_manage.h"
#include "document/layer_preview.h"
#include "document/project_file.h"
#include "common/small_disk.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Plain concatenation with no separator added, so `relative` is given as it should follow the
// folder string, e.g. "icons/il_background.jpg".
QString appPath(const char *relative)
{
    return applicationFolder() + QLatin1String(relative);
}

// Creates any missing parent folders first, so fixtures such as "pics/photo.png" or
// "shots/one.jpg" can be written into folders that do not exist yet; WriteOnly truncates, so an
// earlier file at the same path is replaced.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as an empty array, the same as an empty file; the failed-save
// tests compare these bytes before and after a save.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds an item of T's kind through the factory, hands ownership to the list through Add (which
// renames images, see imageNaming), casts back to T and sets the object id that Delete and
// itemFromId look items up by; the pointer returned stays valid only while the list owns the item.
template<class T>
T *addItem(TItemInfoList &list, qint32 objectId)
{
    auto *item = itemCast<T>(list.Add(createItemInfo(T::kItemType)));
    item->SetobjectId(objectId);
    return item;
}

// A project file around the given page contents, for the reader's tests.
QByteArray projectXml(const QByteArray &pages, const QByteArray &config = QByteArray())
{
    // Config used when none is given: application name "Fixture" and version code 3, both in
    // CDATA; requiredAndLenientValues and malformedNumbersAreNoted edit this text with replace()
    // to remove or alter parts of it.
    const QByteArray defaultConfig =
        "<Config><ApplicationName><![CDATA[Fixture]]></ApplicationName>"
        "<VersionCode><![CDATA[3]]></VersionCode>"
        "<Application mainPage=\"0\" pageWidth=\"800\" pageHeight=\"600\" backgroundMusic=\"\"/>"
        "<Background backgroundType=\"0\" backgroundColor=\"255\" backgroundFile=\"\"/></Config>";
    // isNull() tells "no argument" apart from an empty one: a default QByteArray() selects
    // defaultConfig, while a non-null empty array would leave the file with no Config at all.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Showcase>" + (config.isNull() ? defaultConfig : config)
           + "<Pages>" + pages + "</Pages></Showcase>";
}

// A page with the fixed name "P" and a colour background around the given items; pageIndex lets
// several pages be concatenated into one Pages element, as malformedNumbersAreNoted does with
// indices 0 and 1.
QByteArray pageXml(const QByteArray &items, int pageIndex = 0)
{
    return "<Page pageIndex=\"" + QByteArray::number(pageIndex)
           + "\" pageName=\"P\" backgroundFile=\"\" backgroundType=\"0\" backgroundColor=\"0\"><Items>" + items
           + "</Items></Page>";
}

} // namespace

// Test fixture shared by all tests: one temporary folder and one TUser that stays the current
// user, except briefly in defaultsFollowMessagesAndSettings.
class TestDocument : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the whole run, so files from earlier tests remain; most tests use
    // their own subfolder or file name, while loadXml and loadRelocatesEveryPath both use
    // fixture/.
    QTemporaryDir fTemp;
    // The settings every fixture load writes into; loads overwrite its config values, which is why
    // malformedNumbersAreNoted and requiredAndLenientValues read VersionCode and ApplicationName
    // back from it.
    std::unique_ptr<TUser> fUser;

    // Writes the XML to fixture/project.xml, replacing the previous fixture, then loads it with
    // fUser, so relative picture paths in the fixture are looked up in fTemp/fixture/.
    bool loadXml(const QByteArray &xml, TPageList &pages, QString *reason = nullptr)
    {
        const QString path = fTemp.filePath(QStringLiteral("fixture/project.xml"));
        writeFile(path, xml);
        return loadProject(path, pages, *fUser, reason);
    }

private slots:
    void initTestCase();
    void init();

    void factory_data();
    void factory();
    void defaultsFollowMessagesAndSettings();
    void copyButton();
    void copyImageList();
    void imageNaming();
    void associateAfterDelete_data();
    void associateAfterDelete();
    void replaceAndClear();
    void pageCopiesAreIndependent();

    void roundTrip();
    void rounding();
    void charactersXmlCannotHold_data();
    void charactersXmlCannotHold();
    void attributeOrder();
    void alignment_data();
    void alignment();
    void booleanSpellings_data();
    void booleanSpellings();
    void requiredAndLenientValues_data();
    void requiredAndLenientValues();
    void malformedNumbersAreNoted_data();
    void malformedNumbersAreNoted();
    void relocation_data();
    void relocation();
    void loadRelocatesEveryPath();
    void failureInThirdPageKeepsTwoPages();
    void failedSaveKeepsOldFile();
    void fullDiskKeepsOldFiles();
    void cdataEndMarkersReadBack();

    void shippedTemplates();
    void brokenTemplateFiles_data();
    void brokenTemplateFiles();
    void fillPage();
    void relayPage();
    void relayKeepsEveryAssociatedList();
    void previewFollowsTheTemplate();

    void demoProjectOpensWithEveryPicture();
};

// The application folder is set before the user is built, and the user's settings path lies inside
// fTemp, so settings written by the tests land in the temporary folder.
void TestDocument::initTestCase()
{
    QVERIFY(fTemp.isValid());
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    fUser = std::make_unique<TUser>(fTemp.filePath(QStringLiteral("settings/UserConfig")));
    setCurrentUser(fUser.get());
}

// Runs before every test function, including each data row; it resets the message table to
// kMessageCount empty strings and fills only the two entries the defaults read: 116 gives a new
// text item its text and 120 is the image name pattern whose "%d" receives the number. Clearing
// the user's image-list background makes new image lists fall back to the shipped
// il_background.jpg.
void TestDocument::init()
{
    messageTable() = QStringList(kMessageCount);
    messageTable()[116] = QStringLiteral("Your text here");
    messageTable()[120] = QStringLiteral("Image%d");
    fUser->SetimageListBackground(QString());
}

// Rows run from -1 to kItemKindCount inclusive, so both ends hold the first value outside the
// valid range 0 to kItemKindCount - 1 on each side; 255 adds a far value that still fits the
// quint8 item type.
void TestDocument::factory_data()
{
    QTest::addColumn<int>("code");
    for (int code = -1; code <= kItemKindCount; ++code)
        QTest::addRow("code %d", code) << code;
    QTest::newRow("code 255") << 255;
}

// Out-of-range codes must give a null pointer; valid ones share the checks that an item starts
// with objectId -1, transparency 100 and zero geometry before the per-kind defaults in the switch.
void TestDocument::factory()
{
    QFETCH(int, code);
    const std::unique_ptr<TItemInfo> item = createItemInfo(code);
    if (code < 0 || code >= kItemKindCount) {
        QVERIFY(!item);
        return;
    }
    QVERIFY(item);
    QCOMPARE(int(item->itemType()), code);
    QCOMPARE(item->objectId(), -1);
    QCOMPARE(item->transparency(), 100);
    QCOMPARE(item->left(), 0.0);
    QCOMPARE(item->width(), 0.0);

    switch (code) {
    case it_Line:
        QVERIFY(itemCast<TLineItemInfo>(item.get()));
        QCOMPARE(itemCast<TLineItemInfo>(item.get())->lineWidth(), 1);
        QCOMPARE(itemCast<TLineItemInfo>(item.get())->lineColor(), 0x808080);
        break;
    case it_Rect: {
        const auto *rect = itemCast<TRectItemInfo>(item.get());
        QVERIFY(rect);
        QCOMPARE(rect->lineWidth(), 1);
        QCOMPARE(rect->lineColor(), 0x808080);
        QCOMPARE(rect->backgroundColor(), 0xFFFFFF);
        break;
    }
    // itemCast must not accept an ellipse as a rectangle even though both carry line width, line
    // colour and background colour.
    case it_Ellipse: {
        const auto *ellipse = itemCast<TEllipseItemInfo>(item.get());
        QVERIFY(ellipse);
        QVERIFY(!itemCast<TRectItemInfo>(item.get()));
        QCOMPARE(ellipse->lineWidth(), 1);
        QCOMPARE(ellipse->backgroundColor(), 0xFFFFFF);
        break;
    }
    // The default text comes from message entry 116 as set in init; the remaining values are the
    // fixed defaults of a new text item, with background filling off.
    case it_Text: {
        const auto *text = itemCast<TTextItemInfo>(item.get());
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("Your text here"));
        QCOMPARE(text->fontType(), 0);
        QCOMPARE(text->fontSize(), 12);
        QCOMPARE(text->fontColor(), 0);
        QCOMPARE(text->backgroundColor(), 0xFFFFFF);
        QCOMPARE(text->ShadowColor(), 0x808080);
        QVERIFY(!text->Bold() && !text->Italic() && !text->Underline() && !text->Shadow());
        QVERIFY(!text->fillBackground());
        break;
    }
    case it_Image: {
        const auto *image = itemCast<TImageItemInfo>(item.get());
        QVERIFY(image);
        QVERIFY(image->image().isEmpty() && image->name().isEmpty());
        QCOMPARE(image->linkedPage(), -1);
        QVERIFY(!image->canZoomin());
        break;
    }
    // The background is the shipped file because init cleared the user's setting; the file must
    // also exist under the application folder.
    case it_ImageList: {
        const auto *list = itemCast<TImageListItemInfo>(item.get());
        QVERIFY(list);
        QCOMPARE(list->listImageCount(), 0);
        QCOMPARE(list->associate(), -1);
        QCOMPARE(list->borderColor(), 0x808080);
        QCOMPARE(list->background(), appPath("icons/il_background.jpg"));
        QVERIFY(QFile::exists(list->background()));
        break;
    }
    case it_Link: {
        const auto *link = itemCast<TLinkItemInfo>(item.get());
        QVERIFY(link);
        QCOMPARE(link->linkType(), lt_Web);
        QCOMPARE(link->linkedPage(), -1);
        QCOMPARE(link->url(), makerWebAddress());
        break;
    }
    // A new button links to the web, has no caption and uses the two shipped black button
    // pictures, which must exist on disk.
    case it_Button: {
        const auto *button = itemCast<TButtonItemInfo>(item.get());
        QVERIFY(button);
        QCOMPARE(button->linkType(), lt_Web);
        QCOMPARE(button->fontSize(), 12);
        QCOMPARE(button->fontColor(), 0xFFFFFF);
        QVERIFY(button->caption().isEmpty());
        QCOMPARE(button->defaultImage(), appPath("icons/blank-black-button.png"));
        QCOMPARE(button->clickedImage(), appPath("icons/clicked-black-button.png"));
        QVERIFY(QFile::exists(button->defaultImage()) && QFile::exists(button->clickedImage()));
        break;
    }
    case it_Toolbar: {
        const auto *toolbar = itemCast<TToolbarItemInfo>(item.get());
        QVERIFY(toolbar);
        QCOMPARE(toolbar->direction(), td_Horizontal);
        QCOMPARE(toolbar->backgroundImage(), appPath("icons/toolbar_bk.png"));
        QVERIFY(QFile::exists(toolbar->backgroundImage()));
        break;
    }
    }
}

// Defaults are read when an item is constructed, not stored once: clearing entry 116 gives an
// empty text, a user background replaces the shipped one, and with no current user the shipped
// file is used again. The current user is restored at the end because later tests rely on it.
void TestDocument::defaultsFollowMessagesAndSettings()
{
    messageTable()[116].clear();
    QCOMPARE(TTextItemInfo().text(), QString());
    messageTable()[116] = QStringLiteral("Double-click");
    QCOMPARE(TTextItemInfo().text(), QStringLiteral("Double-click"));

    fUser->SetimageListBackground(QStringLiteral("/pictures/strip.png"));
    QCOMPARE(TImageListItemInfo().background(), QStringLiteral("/pictures/strip.png"));
    setCurrentUser(nullptr);
    QCOMPARE(TImageListItemInfo().background(), appPath("icons/il_background.jpg"));
    setCurrentUser(fUser.get());
}

// Every field gets a value different from its default, so a field that copyItemInfo skipped would
// show up as a default in the comparisons; left 1.5 checks that fractional geometry survives a
// copy.
void TestDocument::copyButton()
{
    TButtonItemInfo source;
    source.Setleft(1.5);
    source.Settop(2);
    source.Setwidth(30);
    source.Setheight(40);
    source.SetobjectId(17);
    source.Settransparency(55);
    source.SetlinkType(lt_Page);
    source.SetlinkedPage(4);
    source.SetfontType(2);
    source.SetfontSize(20);
    source.Setcaption(QStringLiteral("Back home"));
    source.Seturl(QStringLiteral("https://shop.example/"));
    source.SetfontColor(0x123456);
    source.SetdefaultImage(QStringLiteral("/p/up.png"));
    source.SetclickedImage(QStringLiteral("/p/down.png"));

    const std::unique_ptr<TItemInfo> copy = copyItemInfo(source);
    const auto *button = itemCast<TButtonItemInfo>(copy.get());
    QVERIFY(button);
    QCOMPARE(button->left(), 1.5);
    QCOMPARE(button->top(), 2.0);
    QCOMPARE(button->width(), 30.0);
    QCOMPARE(button->height(), 40.0);
    QCOMPARE(button->objectId(), 17);
    QCOMPARE(button->transparency(), 55);
    QCOMPARE(button->linkType(), lt_Page);
    QCOMPARE(button->linkedPage(), 4);
    QCOMPARE(button->fontType(), 2);
    QCOMPARE(button->fontSize(), 20);
    QCOMPARE(button->caption(), QStringLiteral("Back home"));
    QCOMPARE(button->url(), QStringLiteral("https://shop.example/"));
    QCOMPARE(button->fontColor(), 0x123456);
    QCOMPARE(button->defaultImage(), QStringLiteral("/p/up.png"));
    QCOMPARE(button->clickedImage(), QStringLiteral("/p/down.png"));
}

// Covers the list-specific fields of an image list copy: the picture list, associate, the four
// paddings, border colour and background.
void TestDocument::copyImageList()
{
    TImageListItemInfo source;
    source.add(QStringLiteral("/p/a.jpg"));
    source.add(QStringLiteral("/p/b.jpg"));
    source.add(QStringLiteral("/p/c.jpg"));
    source.Setassociate(3);
    source.SetpaddingTop(1);
    source.SetpaddingLeft(2);
    source.SetpaddingRight(3);
    source.SetpaddingBottom(4);
    source.SetborderColor(0x10);
    source.Setbackground(QStringLiteral("/p/bg.png"));

    const std::unique_ptr<TItemInfo> copy = copyItemInfo(source);
    auto *list = itemCast<TImageListItemInfo>(copy.get());
    QVERIFY(list);
    QCOMPARE(list->imageList(), source.imageList());
    QCOMPARE(list->associate(), 3);
    QCOMPARE(list->paddingTop(), 1);
    QCOMPARE(list->paddingLeft(), 2);
    QCOMPARE(list->paddingRight(), 3);
    QCOMPARE(list->paddingBottom(), 4);
    QCOMPARE(list->borderColor(), 0x10);
    QCOMPARE(list->background(), QStringLiteral("/p/bg.png"));

    // The copy's list is its own; Copy appends to what a list already holds.
    list->replace(0, QStringLiteral("/p/z.jpg"));
    list->Delete(1);
    QCOMPARE(source.listImage(0), QStringLiteral("/p/a.jpg"));
    QCOMPARE(source.listImageCount(), 3);
    // The target already holds one picture, so after Copy it holds 1 + 3 = 4 entries with
    // "/p/first.jpg" first.
    TImageListItemInfo target;
    target.add(QStringLiteral("/p/first.jpg"));
    target.Copy(source);
    QCOMPARE(target.imageList(),
             (QStringList{QStringLiteral("/p/first.jpg"), QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg"),
                          QStringLiteral("/p/c.jpg")}));
}

// Add numbers each image with the lowest unused number in the pattern; the text item at id 1 takes
// no number, so the three images become Image1, Image2 and Image3.
void TestDocument::imageNaming()
{
    TItemInfoList list;
    addItem<TTextItemInfo>(list, 1);
    auto *first = addItem<TImageItemInfo>(list, 2);
    auto *second = addItem<TImageItemInfo>(list, 3);
    auto *third = addItem<TImageItemInfo>(list, 4);
    QCOMPARE(first->name(), QStringLiteral("Image1"));
    QCOMPARE(second->name(), QStringLiteral("Image2"));
    QCOMPARE(third->name(), QStringLiteral("Image3"));

    // Delete takes an object id, not an index: id 3 is the image named Image2, so the next image
    // reuses 2; deleting id 2 then frees Image1.
    list.Delete(3);
    QCOMPARE(addItem<TImageItemInfo>(list, 5)->name(), QStringLiteral("Image2"));
    list.Delete(2);
    QCOMPARE(addItem<TImageItemInfo>(list, 6)->name(), QStringLiteral("Image1"));

    // Add renames whatever name an image had; AddToList keeps it, duplicates included.
    auto named = std::make_unique<TImageItemInfo>();
    named->Setname(QStringLiteral("Cover"));
    // At this point Image1, Image2 and Image3 are taken, so the image named "Cover" is renamed to
    // Image4; AddToList then appends a second "Image1" unchanged.
    QCOMPARE(itemCast<TImageItemInfo>(list.Add(std::move(named)))->name(), QStringLiteral("Image4"));
    auto duplicate = std::make_unique<TImageItemInfo>();
    duplicate->Setname(QStringLiteral("Image1"));
    list.AddToList(std::move(duplicate));
    QCOMPARE(itemCast<TImageItemInfo>(list.item(list.Count() - 1))->name(), QStringLiteral("Image1"));

    // The second argument is a name to ignore, not an item: with two images named Image1, ignoring
    // "Image1" still makes the lookup false; names are compared case-sensitively, so "image1" is
    // not found.
    QVERIFY(list.ImageNameExists(QStringLiteral("Image1"), QString()));
    QVERIFY(!list.ImageNameExists(QStringLiteral("Image1"), QStringLiteral("Image1")));
    QVERIFY(!list.ImageNameExists(QStringLiteral("image1"), QString()));
    // The list now reads text, Image3, Image2, Image1, Image4, Image1, so the first match for
    // "Image1" is at index 3 rather than the duplicate at index 5.
    QCOMPARE(list.getImageIndexByName(QStringLiteral("Image1")), 3);
    QCOMPARE(list.getImageIndexByName(QStringLiteral("Nothing")), -1);
    auto unnamed = std::make_unique<TImageItemInfo>();
    list.AddToList(std::move(unnamed));
    // An empty name never matches, even though the image just added has an empty name.
    QCOMPARE(list.getImageIndexByName(QString()), -1);
    QCOMPARE(list.itemFromId(6)->itemType(), quint8(it_Image));
    QVERIFY(!list.itemFromId(99));

    // A pattern without a placeholder still gives distinct names instead of looping.
    messageTable()[120] = QStringLiteral("Picture");
    // A fresh list restarts numbering at 1; with no placeholder in the pattern the number is
    // appended, giving "Picture1" and "Picture2".
    TItemInfoList plain;
    QCOMPARE(addItem<TImageItemInfo>(plain, 1)->name(), QStringLiteral("Picture1"));
    QCOMPARE(addItem<TImageItemInfo>(plain, 2)->name(), QStringLiteral("Picture2"));
}

void TestDocument::associateAfterDelete_data()
{
    // Items by objectId: 10 line, 11 image, 12 text, 13 image, 14 image list (associate 3),
    // 15 image list (associate 1).
    QTest::addColumn<int>("deleteId");
    // When the first image list itself is deleted (row "an image list") its expected value is
    // never compared; the second list keeps associate 1 because the deleted item lies after index
    // 1.
    QTest::addColumn<int>("firstAssociate");
    QTest::addColumn<int>("secondAssociate");
    QTest::newRow("associated image") << 13 << -1 << 1;
    QTest::newRow("other associated image") << 11 << 2 << -1;
    QTest::newRow("item before both") << 10 << 2 << 0;
    QTest::newRow("text between") << 12 << 2 << 1;
    QTest::newRow("an image list") << 14 << 3 << 1;
    QTest::newRow("unknown id") << 99 << 3 << 1;
}

// The first list is null only in the row that deletes it, hence the check before comparing; the
// second list is never deleted by any row.
void TestDocument::associateAfterDelete()
{
    QFETCH(int, deleteId);
    QFETCH(int, firstAssociate);
    QFETCH(int, secondAssociate);
    TItemInfoList list;
    addItem<TLineItemInfo>(list, 10);
    addItem<TImageItemInfo>(list, 11);
    addItem<TTextItemInfo>(list, 12);
    addItem<TImageItemInfo>(list, 13);
    addItem<TImageListItemInfo>(list, 14)->Setassociate(3);
    addItem<TImageListItemInfo>(list, 15)->Setassociate(1);

    list.Delete(deleteId);
    const auto *first = itemCast<TImageListItemInfo>(list.itemFromId(14));
    const auto *second = itemCast<TImageListItemInfo>(list.itemFromId(15));
    if (first)
        QCOMPARE(first->associate(), firstAssociate);
    QCOMPARE(second->associate(), secondAssociate);
    // Whatever remains associated still points at an image item.
    for (const auto *imageList : {first, second}) {
        if (imageList && imageList->associate() >= 0)
            QVERIFY(itemCast<TImageItemInfo>(list.item(imageList->associate())));
    }
}

// Replace with an index outside 0..Count()-1, here 5 and -1, leaves the list's size unchanged;
// replacing the image at index 0 with a text resets the image list's associate to -1.
void TestDocument::replaceAndClear()
{
    TItemInfoList list;
    addItem<TImageItemInfo>(list, 1);
    addItem<TImageListItemInfo>(list, 2)->Setassociate(0);

    list.Replace(5, createItemInfo(it_Line));
    list.Replace(-1, createItemInfo(it_Line));
    QCOMPARE(list.Count(), 2);
    list.Replace(0, createItemInfo(it_Text));
    QCOMPARE(list.item(0)->itemType(), quint8(it_Text));
    QCOMPARE(itemCast<TImageListItemInfo>(list.item(1))->associate(), -1);

    // Clear hands back ownership of all items in list order, so a pointer taken before clearing
    // still points at a live item, removed[1].
    TItemInfo *kept = list.item(1);
    std::vector<std::unique_ptr<TItemInfo>> removed = list.Clear();
    QCOMPARE(list.Count(), 0);
    QCOMPARE(removed.size(), size_t(2));
    QCOMPARE(removed[1].get(), kept);
    QCOMPARE(removed[0]->itemType(), quint8(it_Text));
}

// copyPages makes deep copies: page fields and items come over in order, object ids are kept and
// image names are not renumbered, so "Kept name" survives where Add would rename it. Edits to the
// copy's text, image list and page name must leave the originals untouched.
void TestDocument::pageCopiesAreIndependent()
{
    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(7));
    pages[0]->SetpageName(QStringLiteral("Home"));
    pages[0]->SetbackgroundType(bt_Image);
    pages[0]->SetbackgroundFile(QStringLiteral("/p/bg.jpg"));
    pages[0]->SetbackgroundColor(0x112233);
    auto *text = addItem<TTextItemInfo>(pages[0]->itemInfoList(), 4);
    text->Settext(QStringLiteral("Welcome"));
    addItem<TImageItemInfo>(pages[0]->itemInfoList(), 5)->Setname(QStringLiteral("Kept name"));
    auto *strip = addItem<TImageListItemInfo>(pages[0]->itemInfoList(), 6);
    strip->add(QStringLiteral("/p/1.jpg"));
    pages.push_back(std::make_unique<TImageInfo>(9));

    TPageList copies = copyPages(pages);
    QCOMPARE(copies.size(), size_t(2));
    const TImageInfo &copy = *copies[0];
    QCOMPARE(copy.pageIndex(), 7);
    QCOMPARE(copies[1]->pageIndex(), 9);
    QCOMPARE(copy.pageName(), QStringLiteral("Home"));
    QCOMPARE(copy.backgroundType(), bt_Image);
    QCOMPARE(copy.backgroundFile(), QStringLiteral("/p/bg.jpg"));
    QCOMPARE(copy.backgroundColor(), 0x112233);
    QCOMPARE(copy.itemInfoList().Count(), 3);
    QVERIFY(copy.itemInfoList().item(0) != text);
    QCOMPARE(itemCast<TTextItemInfo>(copy.itemInfoList().item(0))->text(), QStringLiteral("Welcome"));
    QCOMPARE(copy.itemInfoList().item(1)->objectId(), 5);
    QCOMPARE(itemCast<TImageItemInfo>(copy.itemInfoList().item(1))->name(), QStringLiteral("Kept name"));

    itemCast<TTextItemInfo>(copies[0]->itemInfoList().item(0))->Settext(QStringLiteral("Changed"));
    itemCast<TImageListItemInfo>(copies[0]->itemInfoList().item(2))->add(QStringLiteral("/p/2.jpg"));
    copies[0]->SetpageName(QStringLiteral("Other"));
    QCOMPARE(text->text(), QStringLiteral("Welcome"));
    QCOMPARE(strip->listImageCount(), 1);
    QCOMPARE(pages[0]->pageName(), QStringLiteral("Home"));
}

// Saves one item of each kind plus every config field, all set away from their defaults, then
// loads into a fresh TUser and checks field by field; some fields are expected to come back as
// defaults because the file does not hold them.
void TestDocument::roundTrip()
{
    const QString folder = fTemp.filePath(QStringLiteral("roundtrip/"));
    const QString picture = folder + QStringLiteral("pics/photo.png");
    const QString icon = folder + QStringLiteral("icon.png");
    // The pictures are written as real files because relocation keeps a path that names an
    // existing file (see relocation), so the loaded paths equal the saved ones.
    writeFile(picture, "png");
    writeFile(icon, "png");

    // The quote, angle brackets and ampersand check that the application name is escaped on save
    // and read back unchanged.
    fUser->SetApplicationName(QStringLiteral("Catalogue <&> \"quoted\""));
    fUser->SetVersionCode(42);
    fUser->SetVersionName(QStringLiteral("2.1"));
    fUser->SetpackageName(QStringLiteral("spring"));
    fUser->SetPackagePrefix(QStringLiteral("com.example"));
    fUser->SetapplicationIcon(icon);
    fUser->SetkeyStorePath(QStringLiteral("/keys/a.key"));
    fUser->SetnewKeyStorePath(QStringLiteral("/keys/b.key"));
    fUser->SetapkPath(QStringLiteral("/out/a.apk"));
    fUser->SetadmobPublishId(QStringLiteral("pub-1"));
    fUser->SethomePageIndex(3);
    fUser->SetpageWidth(1024);
    fUser->SetpageHeight(600);
    fUser->SetbackgroundMusic(picture);
    fUser->SetbackgroundType(1);
    fUser->SetbackgroundColor(-16777216);
    fUser->SetbackgroundImage(picture);

    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(3));
    TImageInfo &page = *pages[0];
    page.SetpageName(QStringLiteral("Home ü"));
    page.SetbackgroundType(bt_Image);
    page.SetbackgroundFile(picture);
    page.SetbackgroundColor(0x0000FF);
    TItemInfoList &list = page.itemInfoList();

    auto *line = addItem<TLineItemInfo>(list, 50);
    line->Setleft(1);
    line->Settop(2);
    // Negative width and height must be saved and read back unchanged.
    line->Setwidth(-30);
    line->Setheight(-40);
    line->Settransparency(10);
    line->SetlineWidth(5);
    line->SetlineColor(0xABCDEF);
    auto *rect = addItem<TRectItemInfo>(list, 51);
    rect->SetlineWidth(3);
    rect->SetlineColor(0x010203);
    rect->SetbackgroundColor(0x040506);
    auto *ellipse = addItem<TEllipseItemInfo>(list, 52);
    ellipse->SetlineWidth(0);
    ellipse->SetlineColor(0x070809);
    // A background colour of -1 checks that negative colour values are written as signed decimals;
    // the file check below expects "-1".
    ellipse->SetbackgroundColor(-1);
    auto *text = addItem<TTextItemInfo>(list, 53);
    // A line break, a CDATA end marker and markup inside the text check that the text is written
    // so it reads back exactly and is never parsed as elements.
    text->Settext(QStringLiteral("Line one\nline two ]]> <b>not markup</b>"));
    text->SetfontType(2);
    text->SetfontSize(31);
    text->SetfontColor(0x00FF00);
    text->SetBold(true);
    text->SetItalic(false);
    text->SetUnderline(true);
    text->SetShadow(true);
    text->SetShadowColor(0x111111);
    text->SetfillBackground(true);
    text->SetbackgroundColor(0x222222);
    text->SetfontFile(QStringLiteral("/f.ttf"));
    auto *image = addItem<TImageItemInfo>(list, 54);
    image->Setimage(picture);
    image->Setname(QStringLiteral("Cover"));
    image->SetlinkedPage(2);
    image->SetcanZoomin(true);
    // The image's url is set only to show that it is not stored: the loaded image has an empty
    // url.
    image->Seturl(QStringLiteral("https://not.stored/"));
    auto *strip = addItem<TImageListItemInfo>(list, 55);
    strip->add(picture);
    strip->add(icon);
    strip->Setassociate(4);
    strip->Setbackground(icon);
    strip->SetpaddingLeft(1);
    strip->SetpaddingTop(2);
    strip->SetpaddingRight(3);
    strip->SetpaddingBottom(4);
    strip->SetborderColor(0x333333);
    auto *link = addItem<TLinkItemInfo>(list, 56);
    link->SetlinkType(lt_Page);
    link->SetlinkedPage(5);
    link->Seturl(QStringLiteral("https://a.example/?q=1&r=2"));
    auto *button = addItem<TButtonItemInfo>(list, 57);
    button->Setcaption(QStringLiteral("Buy \"now\""));
    button->SetfontType(1);
    button->SetfontSize(14);
    button->SetfontColor(0x0F0F0F);
    button->SetdefaultImage(picture);
    button->SetclickedImage(icon);
    button->SetlinkType(lt_Web);
    button->SetlinkedPage(-1);
    button->Seturl(QStringLiteral("mailto:shop@example.com"));
    auto *toolbar = addItem<TToolbarItemInfo>(list, 58);
    toolbar->Setdirection(td_Vertical);
    toolbar->SetbackgroundImage(icon);
    // Fractional geometry is rounded on save with halves going to the even neighbour: 100.4 to
    // 100, 99.6 to 100, 2.5 to 2 and 3.5 to 4, as checked after the load.
    toolbar->Setleft(100.4);
    toolbar->Settop(99.6);
    toolbar->Setwidth(2.5);
    toolbar->Setheight(3.5);
    pages.push_back(std::make_unique<TImageInfo>(8));
    pages[1]->SetpageName(QStringLiteral("Empty"));

    const QString path = folder + QStringLiteral("project.xml");
    QString reason;
    QVERIFY2(saveProject(path, pages, *fUser, &reason), qPrintable(reason));

    TUser loadedUser(fTemp.filePath(QStringLiteral("settings2/UserConfig")));
    TPageList loaded;
    // Anything already in the list is discarded; the list afterwards holds exactly the pages in
    // the file.
    loaded.push_back(std::make_unique<TImageInfo>(99)); // replaced by the load
    int pagesSeen = 0;
    // The optional callback is called once for each loaded page, two here.
    QVERIFY2(loadProject(path, loaded, loadedUser, &reason, [&](TImageInfo &) { ++pagesSeen; }),
             qPrintable(reason));
    QCOMPARE(pagesSeen, 2);

    QCOMPARE(loadedUser.ApplicationName(), fUser->ApplicationName());
    QCOMPARE(loadedUser.VersionCode(), 42);
    QCOMPARE(loadedUser.VersionName(), QStringLiteral("2.1"));
    QCOMPARE(loadedUser.packageName(), QStringLiteral("spring"));
    QCOMPARE(loadedUser.PackagePrefix(), QStringLiteral("com.example"));
    QCOMPARE(loadedUser.applicationIcon(), icon);
    QCOMPARE(loadedUser.keyStorePath(), QStringLiteral("/keys/a.key"));
    QCOMPARE(loadedUser.newKeyStorePath(), QStringLiteral("/keys/b.key"));
    QCOMPARE(loadedUser.apkPath(), QStringLiteral("/out/a.apk"));
    QCOMPARE(loadedUser.admobPublishId(), QStringLiteral("pub-1"));
    QCOMPARE(loadedUser.homePageIndex(), 3);
    QCOMPARE(loadedUser.pageWidth(), 1024);
    QCOMPARE(loadedUser.pageHeight(), 600);
    QCOMPARE(loadedUser.backgroundMusic(), picture);
    QCOMPARE(loadedUser.backgroundType(), 1);
    QCOMPARE(loadedUser.backgroundColor(), -16777216);
    QCOMPARE(loadedUser.backgroundImage(), picture);

    QCOMPARE(loaded.size(), size_t(2));
    const TImageInfo &back = *loaded[0];
    QCOMPARE(back.pageIndex(), 3);
    QCOMPARE(back.pageName(), QStringLiteral("Home ü"));
    QCOMPARE(back.backgroundType(), bt_Image);
    QCOMPARE(back.backgroundFile(), picture);
    QCOMPARE(back.backgroundColor(), 0x0000FF);
    QCOMPARE(loaded[1]->pageIndex(), 8);
    QCOMPARE(loaded[1]->itemInfoList().Count(), 0);
    const TItemInfoList &items = back.itemInfoList();
    // Items were added in kind order, so item i must have item type i; object ids are not in the
    // file and come back as -1.
    QCOMPARE(items.Count(), 9);
    for (int i = 0; i < items.Count(); ++i) {
        QCOMPARE(int(items.item(i)->itemType()), i);
        QCOMPARE(items.item(i)->objectId(), -1); // not stored
    }

    const auto *l = itemCast<TLineItemInfo>(items.item(0));
    QCOMPARE(l->left(), 1.0);
    QCOMPARE(l->top(), 2.0);
    QCOMPARE(l->width(), -30.0);
    QCOMPARE(l->height(), -40.0);
    QCOMPARE(l->transparency(), 10);
    QCOMPARE(l->lineWidth(), 5);
    QCOMPARE(l->lineColor(), 0xABCDEF);
    const auto *r = itemCast<TRectItemInfo>(items.item(1));
    QCOMPARE(r->lineWidth(), 3);
    QCOMPARE(r->lineColor(), 0x010203);
    QCOMPARE(r->backgroundColor(), 0x040506);
    const auto *e = itemCast<TEllipseItemInfo>(items.item(2));
    QCOMPARE(e->lineWidth(), 0);
    QCOMPARE(e->lineColor(), 0x070809);
    QCOMPARE(e->backgroundColor(), -1);
    const auto *t = itemCast<TTextItemInfo>(items.item(3));
    QCOMPARE(t->text(), text->text());
    QCOMPARE(t->fontType(), 2);
    QCOMPARE(t->fontSize(), 31);
    QCOMPARE(t->fontColor(), 0x00FF00);
    QVERIFY(t->Bold() && !t->Italic() && t->Underline() && t->Shadow());
    QCOMPARE(t->ShadowColor(), 0x111111);
    QVERIFY(!t->fillBackground());                  // not stored
    QCOMPARE(t->backgroundColor(), 0xFFFFFF);       // not stored
    QVERIFY(t->fontFile().isEmpty());               // not stored
    const auto *i = itemCast<TImageItemInfo>(items.item(4));
    QCOMPARE(i->image(), picture);
    QCOMPARE(i->name(), QStringLiteral("Cover"));
    QCOMPARE(i->linkedPage(), 2);
    QVERIFY(i->canZoomin());
    QVERIFY(i->url().isEmpty()); // not stored
    const auto *s = itemCast<TImageListItemInfo>(items.item(5));
    QCOMPARE(s->imageList(), (QStringList{picture, icon}));
    QCOMPARE(s->associate(), 4);
    QCOMPARE(s->background(), icon);
    QCOMPARE(s->paddingLeft(), 1);
    QCOMPARE(s->paddingTop(), 2);
    QCOMPARE(s->paddingRight(), 3);
    QCOMPARE(s->paddingBottom(), 4);
    QCOMPARE(s->borderColor(), 0x808080); // not stored
    const auto *k = itemCast<TLinkItemInfo>(items.item(6));
    QCOMPARE(k->linkType(), lt_Page);
    QCOMPARE(k->linkedPage(), 5);
    QCOMPARE(k->url(), QStringLiteral("https://a.example/?q=1&r=2"));
    const auto *b = itemCast<TButtonItemInfo>(items.item(7));
    QCOMPARE(b->caption(), QStringLiteral("Buy \"now\""));
    QCOMPARE(b->fontType(), 1);
    QCOMPARE(b->fontSize(), 14);
    QCOMPARE(b->fontColor(), 0x0F0F0F);
    QCOMPARE(b->defaultImage(), picture);
    QCOMPARE(b->clickedImage(), icon);
    QCOMPARE(b->linkType(), lt_Web);
    QCOMPARE(b->linkedPage(), -1);
    QCOMPARE(b->url(), QStringLiteral("mailto:shop@example.com"));
    const auto *o = itemCast<TToolbarItemInfo>(items.item(8));
    QCOMPARE(o->direction(), td_Vertical);
    QCOMPARE(o->backgroundImage(), icon);
    QCOMPARE(o->left(), 100.0);
    QCOMPARE(o->top(), 100.0);
    QCOMPARE(o->width(), 2.0);
    QCOMPARE(o->height(), 4.0);

    // The file itself: element order, encodings and spellings.
    QDomDocument document;
    QVERIFY(document.setContent(readFile(path)));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("Showcase"));
    QStringList configNames;
    for (QDomElement e = root.firstChildElement(QStringLiteral("Config")).firstChildElement(); !e.isNull();
         e = e.nextSiblingElement()) {
        configNames << e.tagName();
    }
    // The Config children must appear in exactly this order.
    QCOMPARE(configNames,
             QString::fromLatin1("ApplicationName VersionCode VersionName packageName PackagePrefix "
                                 "ApplicationIcon keyStorePath newKeyStorePath apkPath admobPublishId "
                                 "Application Background")
                 .split(u' '));
    // The first Config child is ApplicationName, and its content must be a CDATA section.
    QVERIFY(root.firstChildElement(QStringLiteral("Config")).firstChild().firstChild().isCDATASection());
    // The fourth node under Items, index 3, is the text item.
    const QDomElement textNode = root.firstChildElement(QStringLiteral("Pages"))
                                     .firstChildElement(QStringLiteral("Page"))
                                     .firstChildElement(QStringLiteral("Items"))
                                     .childNodes()
                                     .at(3)
                                     .toElement();
    // Booleans are spelt differently per attribute: bold and italic as "True" or "False", shadow
    // as "-1"; the font type is stored under fontName, and fontColor 0x00FF00 is written in
    // decimal as 65280.
    QCOMPARE(textNode.attribute(QStringLiteral("bold")), QStringLiteral("True"));
    QCOMPARE(textNode.attribute(QStringLiteral("italic")), QStringLiteral("False"));
    QCOMPARE(textNode.attribute(QStringLiteral("shadow")), QStringLiteral("-1"));
    QCOMPARE(textNode.attribute(QStringLiteral("fontName")), QStringLiteral("2"));
    QCOMPARE(textNode.attribute(QStringLiteral("fontColor")), QStringLiteral("65280"));
    QVERIFY(!textNode.hasAttribute(QStringLiteral("fillBackground")));
    QVERIFY(textNode.firstChild().isCDATASection());
    // The ellipse comes just before the text; its line width is stored under the attribute name
    // borderWidth, and 0 is written rather than dropped.
    const QDomElement ellipseNode = textNode.previousSiblingElement();
    QCOMPARE(ellipseNode.attribute(QStringLiteral("backgroundColor")), QStringLiteral("-1"));
    QCOMPARE(ellipseNode.attribute(QStringLiteral("borderWidth")), QStringLiteral("0"));
}

// Coordinates are rounded half to even when written: 10.5 to 10, 11.5 to 12, -2.5 to -2, while
// 12.49 rounds down to 12.
void TestDocument::rounding()
{
    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(0));
    auto *rect = addItem<TRectItemInfo>(pages[0]->itemInfoList(), 1);
    rect->Setleft(10.5);
    rect->Settop(11.5);
    rect->Setwidth(-2.5);
    rect->Setheight(12.49);
    const QString path = fTemp.filePath(QStringLiteral("rounding.xml"));
    QVERIFY(saveProject(path, pages, *fUser));
    QDomDocument document;
    QVERIFY(document.setContent(readFile(path)));
    const QDomElement item = document.elementsByTagName(QStringLiteral("Item")).at(0).toElement();
    QCOMPARE(item.attribute(QStringLiteral("left")), QStringLiteral("10"));
    QCOMPARE(item.attribute(QStringLiteral("top")), QStringLiteral("12"));
    QCOMPARE(item.attribute(QStringLiteral("width")), QStringLiteral("-2"));
    QCOMPARE(item.attribute(QStringLiteral("height")), QStringLiteral("12"));
}

void TestDocument::charactersXmlCannotHold_data()
{
    // Pasted text can carry control characters that XML 1.0 cannot hold; a file written
    // with them raw would never open again.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // Each row names the field to fill, the value with forbidden characters, and what must be read
    // back after a save and load.
    QTest::newRow("text, vertical tab") << "text" << QStringLiteral("one\x0btwo") << QStringLiteral("onetwo");
    QTest::newRow("caption, form feed") << "caption" << QStringLiteral("Buy\x0c now") << QStringLiteral("Buy now");
    QTest::newRow("page name, control") << "page" << QStringLiteral("\x01Home\x1f") << QStringLiteral("Home");
    QTest::newRow("application name, noncharacter")
        << "application" << (QStringLiteral("Shop") + QChar(0xFFFF)) << QStringLiteral("Shop");
    // Tab and line feed are allowed in XML 1.0 and must be kept.
    QTest::newRow("tab and line break stay") << "text" << QStringLiteral("a\tb\nc") << QStringLiteral("a\tb\nc");
}

// Each row fills one field of one text item, one button, the page or the application name, saves,
// loads, and compares only the field it filled.
void TestDocument::charactersXmlCannotHold()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(0));
    auto *text = addItem<TTextItemInfo>(pages[0]->itemInfoList(), 1);
    auto *button = addItem<TButtonItemInfo>(pages[0]->itemInfoList(), 2);
    const QString savedName = fUser->ApplicationName();
    if (field == u"text")
        text->Settext(value);
    else if (field == u"caption")
        button->Setcaption(value);
    else if (field == u"page")
        pages[0]->SetpageName(value);
    else
        fUser->SetApplicationName(value);

    const QString path = fTemp.filePath(QStringLiteral("controls.xml"));
    QString reason;
    QVERIFY2(saveProject(path, pages, *fUser, &reason), qPrintable(reason));
    // The name is restored before loading, so in the application row the compared value is the one
    // read from the file, not a leftover.
    fUser->SetApplicationName(savedName);
    TPageList loaded;
    QVERIFY2(loadProject(path, loaded, *fUser, &reason), qPrintable(reason));
    const TItemInfoList &items = loaded.at(0)->itemInfoList();
    const QString back = field == u"text"      ? itemCast<TTextItemInfo>(items.item(0))->text()
                         : field == u"caption" ? itemCast<TButtonItemInfo>(items.item(1))->caption()
                         : field == u"page"    ? loaded.at(0)->pageName()
                                               : fUser->ApplicationName();
    QCOMPARE(back, expected);
}

// Reads the saved file as raw text with regular expressions so that the order attributes appear in
// the file is what gets compared.
void TestDocument::attributeOrder()
{
    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(0));
    addItem<TTextItemInfo>(pages[0]->itemInfoList(), 1);
    addItem<TButtonItemInfo>(pages[0]->itemInfoList(), 2);
    const QString path = fTemp.filePath(QStringLiteral("order.xml"));
    QVERIFY(saveProject(path, pages, *fUser));
    const QString text = QString::fromUtf8(readFile(path));
    QVERIFY(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")));
    // The attribute names of each element of that tag, in file order.
    auto names = [&](const QString &tag) {
        QList<QStringList> all;
        // The pattern needs a space after the tag name, so "<Item " matches items but not
        // "<Items>"; a self-closing "/" lands in the capture and the attribute pattern skips it.
        const QRegularExpression element(QStringLiteral("<%1 ([^>]*)>").arg(tag));
        const QRegularExpression attribute(QStringLiteral("(\\w+)=\""));
        for (auto e = element.globalMatch(text); e.hasNext();) {
            QStringList found;
            const QString attributes = e.next().captured(1);
            for (auto a = attribute.globalMatch(attributes); a.hasNext();)
                found << a.next().captured(1);
            all << found;
        }
        return all;
    };
    const auto split = [](const char *list) { return QString::fromLatin1(list).split(u' '); };
    QCOMPARE(names(QStringLiteral("Application")), QList<QStringList>{split("mainPage pageWidth pageHeight backgroundMusic")});
    QCOMPARE(names(QStringLiteral("Background")), QList<QStringList>{split("backgroundType backgroundColor backgroundFile")});
    QCOMPARE(names(QStringLiteral("Page")),
             QList<QStringList>{split("pageIndex pageName backgroundFile backgroundType backgroundColor")});
    // The text item is written with its font and style attributes and the button with its caption,
    // pictures and link, each after the common geometry, transparency and item type; neither
    // writes alignment since both keep their default.
    QCOMPARE(names(QStringLiteral("Item")),
             (QList<QStringList>{
                 split("left top width height transparency itemType fontName fontSize fontColor bold italic underline "
                       "shadow shadowColor"),
                 split("left top width height transparency itemType caption fontName fontSize fontColor defaultImage "
                       "clickedImage linkType linkedPage")}));
}

// Columns: item kind, alignment attribute value (null for none), the alignment expected after
// loading, and whether a saved file contains an alignment attribute.
void TestDocument::alignment_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<bool>("written");

    // A text stands on the left and a caption in the middle unless the file says otherwise,
    // so older files keep their look and such files are written as before.
    QTest::newRow("text, none") << int(it_Text) << QByteArray() << int(ta_Left) << false;
    QTest::newRow("text, right") << int(it_Text) << QByteArray("2") << int(ta_Right) << true;
    QTest::newRow("text, start") << int(it_Text) << QByteArray("3") << int(ta_Start) << true;
    QTest::newRow("text, centre") << int(it_Text) << QByteArray("1") << int(ta_Center) << true;
    QTest::newRow("text, left spelt out") << int(it_Text) << QByteArray("0") << int(ta_Left) << false;
    // Unknown ("7", "-1") or malformed ("right") values fall back to the kind's default and are
    // therefore not written back; an explicit "0" on a text is also the default and disappears on
    // save.
    QTest::newRow("text, unknown") << int(it_Text) << QByteArray("7") << int(ta_Left) << false;
    QTest::newRow("text, malformed") << int(it_Text) << QByteArray("right") << int(ta_Left) << false;
    QTest::newRow("button, none") << int(it_Button) << QByteArray() << int(ta_Center) << false;
    QTest::newRow("button, left") << int(it_Button) << QByteArray("0") << int(ta_Left) << true;
    QTest::newRow("button, start") << int(it_Button) << QByteArray("3") << int(ta_Start) << true;
    QTest::newRow("button, unknown") << int(it_Button) << QByteArray("-1") << int(ta_Center) << false;
}

void TestDocument::alignment()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, attribute);
    QFETCH(int, loaded);
    QFETCH(bool, written);
    // A null attribute means the item carries no alignment attribute at all.
    const QByteArray extra = attribute.isNull() ? QByteArray() : " alignment=\"" + attribute + "\"";
    // Minimal items that load: a text (type 3) with CDATA content "abc", or a button (type 7) with
    // the caption and link attributes a button needs.
    const QByteArray item = kind == it_Text
                                ? "<Item left=\"0\" top=\"0\" width=\"50\" height=\"20\" transparency=\"100\" "
                                  "itemType=\"3\"" + extra + "><![CDATA[abc]]></Item>"
                                : "<Item left=\"0\" top=\"0\" width=\"50\" height=\"20\" transparency=\"100\" "
                                  "itemType=\"7\" caption=\"Go\" linkType=\"0\" linkedPage=\"0\"" + extra + "/>";
    TPageList pages;
    QString reason;
    QVERIFY2(loadXml(projectXml(pageXml(item)), pages, &reason), qPrintable(reason));
    const TItemInfo *read = pages[0]->itemInfoList().item(0);
    QCOMPARE(kind == it_Text ? itemCast<TTextItemInfo>(read)->alignment() : itemCast<TButtonItemInfo>(read)->alignment(),
             loaded);

    const QString path = fTemp.filePath(QStringLiteral("aligned.xml"));
    QVERIFY(saveProject(path, pages, *fUser));
    const QByteArray saved = readFile(path);
    // The alignment attribute appears in the saved file only when the loaded alignment differs
    // from the kind's default, as the written column records.
    QCOMPARE(saved.contains(" alignment=\""), written);
    TPageList again;
    QVERIFY(loadProject(path, again, *fUser, &reason));
    const TItemInfo *reread = again[0]->itemInfoList().item(0);
    QCOMPARE(kind == it_Text ? itemCast<TTextItemInfo>(reread)->alignment()
                             : itemCast<TButtonItemInfo>(reread)->alignment(),
             loaded);
    // Copies keep it.
    if (kind == it_Text) {
        TTextItemInfo copy;
        copy.Copy(*itemCast<TTextItemInfo>(read));
        QCOMPARE(copy.alignment(), loaded);
    }
}

// Booleans accept True and false in any letter case and the numbers 1, -1 and 0; "yes" and an
// empty value make the load fail.
void TestDocument::booleanSpellings_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("expected");
    QTest::newRow("True") << QByteArray("True") << true << true;
    QTest::newRow("TRUE") << QByteArray("TRUE") << true << true;
    QTest::newRow("false") << QByteArray("false") << true << false;
    QTest::newRow("1") << QByteArray("1") << true << true;
    QTest::newRow("-1") << QByteArray("-1") << true << true;
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("yes") << QByteArray("yes") << false << false;
    QTest::newRow("empty") << QByteArray("") << false << false;
}

// Each of the four text style attributes is tried alone; when the value is refused the failure
// reason must name the attribute.
void TestDocument::booleanSpellings()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, loads);
    QFETCH(bool, expected);
    for (const QByteArray &attribute : {QByteArray("bold"), QByteArray("italic"), QByteArray("underline"),
                                       QByteArray("shadow")}) {
        TPageList pages;
        QString reason;
        const QByteArray item = "<Item left=\"0\" top=\"0\" width=\"9\" height=\"9\" transparency=\"100\" itemType=\"3\" "
                                + attribute + "=\"" + value + "\"/>";
        QCOMPARE(loadXml(projectXml(pageXml(item)), pages, &reason), loads);
        if (!loads) {
            QVERIFY2(reason.contains(QString::fromLatin1(attribute)), qPrintable(reason));
            continue;
        }
        const auto *text = itemCast<TTextItemInfo>(pages.at(0)->itemInfoList().item(0));
        const bool read = attribute == "bold"     ? text->Bold()
                          : attribute == "italic" ? text->Italic()
                          : attribute == "shadow" ? text->Shadow()
                                                  : text->Underline();
        QCOMPARE(read, expected);
    }
    // canZoomin is the lenient one: a malformed value reads as false.
    TPageList pages;
    const QByteArray image = "<Item left=\"0\" top=\"0\" width=\"9\" height=\"9\" transparency=\"100\" itemType=\"4\" "
                             "linkedPage=\"-1\" canZoomin=\"" + value + "\"/>";
    QVERIFY(loadXml(projectXml(pageXml(image)), pages));
    // A refused value reads as false for canZoomin instead of failing the load, so "yes" gives
    // false while "True" gives true.
    QCOMPARE(itemCast<TImageItemInfo>(pages.at(0)->itemInfoList().item(0))->canZoomin(), loads && expected);
}

// Columns: the whole project file, a text the failure reason must contain (empty when the load
// must succeed), and a check as space-separated words whose first word picks what to compare.
void TestDocument::requiredAndLenientValues_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("failure"); // empty: the load succeeds
    QTest::addColumn<QString>("check");

    // Geometry and transparency that every item in these rows shares; the rows differ in type and
    // type-specific attributes.
    const QByteArray base = "left=\"5\" top=\"6\" width=\"7\" height=\"8\" transparency=\"50\" ";
    QTest::newRow("no transparency")
        << projectXml(pageXml("<Item left=\"1\" top=\"1\" width=\"1\" height=\"1\" itemType=\"0\"/>"))
        << "transparency" << "";
    // "5o" ends in a letter o, so transparency is not a number and the load fails.
    QTest::newRow("transparency not a number")
        << projectXml(pageXml("<Item " + QByteArray(base).replace("\"50\"", "\"5o\"") + "itemType=\"0\"/>"))
        << "transparency" << "";
    // Plain geometry is lenient: a missing left and a top with a decimal comma both read as 0,
    // while 7.25 keeps its fraction.
    QTest::newRow("no left, malformed top")
        << projectXml(pageXml("<Item top=\"1,5\" width=\"7.25\" height=\"8\" transparency=\"1\" itemType=\"0\"/>"))
        << "" << "geometry 0 0 7.25 8";
    // A line with no line attributes loads with width 0 and colour 0, not the factory defaults 1
    // and 0x808080 seen in factory.
    QTest::newRow("line without lineWidth")
        << projectXml(pageXml("<Item " + base + "itemType=\"0\"/>")) << "" << "line 0 0";
    // A rectangle does need borderWidth; its absence fails the load with that name in the reason.
    QTest::newRow("rect without borderWidth")
        << projectXml(pageXml("<Item " + base + "itemType=\"1\" borderColor=\"1\" backgroundColor=\"2\"/>"))
        << "borderWidth" << "";
    // A text with no font or style attributes loads font type 0, size 12, colour 0 and shadow
    // colour 0, with empty text since there is no content.
    QTest::newRow("text defaults")
        << projectXml(pageXml("<Item " + base + "itemType=\"3\"/>")) << "" << "text 0 12 0 0";
    QTest::newRow("button defaults")
        << projectXml(pageXml("<Item " + base + "itemType=\"7\" linkType=\"0\" linkedPage=\"2\"/>"))
        << "" << "button 0 12 0";
    // A button fails without linkType, while an image fails without linkedPage and an image list
    // without its Images element or any padding.
    QTest::newRow("button without linkType")
        << projectXml(pageXml("<Item " + base + "itemType=\"7\" linkedPage=\"2\"/>")) << "linkType" << "";
    QTest::newRow("image without linkedPage")
        << projectXml(pageXml("<Item " + base + "itemType=\"4\"/>")) << "linkedPage" << "";
    QTest::newRow("image list without Images")
        << projectXml(pageXml("<Item " + base
                              + "itemType=\"5\" associate=\"-1\" paddingLeft=\"0\" paddingTop=\"0\" "
                                "paddingRight=\"0\" paddingBottom=\"0\"/>"))
        << "Images" << "";
    QTest::newRow("image list without paddingBottom")
        << projectXml(pageXml("<Item " + base
                              + "itemType=\"5\" associate=\"-1\" paddingLeft=\"0\" paddingTop=\"0\" "
                                "paddingRight=\"0\"><Images/></Item>"))
        << "paddingBottom" << "";
    QTest::newRow("toolbar without direction")
        << projectXml(pageXml("<Item " + base + "itemType=\"8\"/>")) << "" << "toolbar 0";
    // Type 9 is the first value past the kinds and -1 the first below them; both fail with a
    // reason naming the item type.
    QTest::newRow("itemType 9") << projectXml(pageXml("<Item " + base + "itemType=\"9\"/>")) << "item type 9" << "";
    QTest::newRow("itemType -1") << projectXml(pageXml("<Item " + base + "itemType=\"-1\"/>")) << "item type" << "";
    QTest::newRow("page without Items")
        << projectXml("<Page pageIndex=\"0\" backgroundType=\"0\" backgroundColor=\"0\"/>") << "Items" << "";
    QTest::newRow("page without pageIndex")
        << projectXml("<Page backgroundType=\"0\" backgroundColor=\"0\"><Items/></Page>") << "pageIndex" << "";
    QTest::newRow("page without name and file")
        << projectXml("<Page pageIndex=\"4\" backgroundType=\"1\" backgroundColor=\"-5\"><Items/></Page>") << ""
        << "page 4 1 -5";
    QTest::newRow("no Pages")
        << QByteArray(projectXml("").replace("<Pages></Pages>", "")) << "Pages" << "";
    QTest::newRow("no Application")
        << projectXml("", "<Config><Background backgroundType=\"0\" backgroundColor=\"0\"/></Config>")
        << "Application" << "";
    QTest::newRow("mainPage missing")
        << projectXml("", "<Config><Application pageWidth=\"1\" pageHeight=\"1\"/>"
                          "<Background backgroundType=\"0\" backgroundColor=\"0\"/></Config>")
        << "mainPage" << "";
    QTest::newRow("Background color malformed")
        << projectXml("", "<Config><Application mainPage=\"0\" pageWidth=\"1\" pageHeight=\"1\"/>"
                          "<Background backgroundType=\"0\" backgroundColor=\"white\"/></Config>")
        << "backgroundColor" << "";
    QTest::newRow("no Config") << QByteArray("<Showcase><Pages/></Showcase>") << "Config" << "";
    QTest::newRow("not XML") << QByteArray("<Showcase><Config>") << "well-formed" << "";
    // 40000 nested elements are refused with a reason naming a depth limit of 32 levels.
    QTest::newRow("nested too deep")
        << QByteArray("<Showcase>" + QByteArray("<a>").repeated(40000) + QByteArray("</a>").repeated(40000)
                      + "</Showcase>")
        << "nested more than 32 levels" << "";
    // Replacing "Showcase>" renames both the opening and closing root tag; any root name is
    // accepted, and a missing version code loads as 1.
    QTest::newRow("any root name, version code missing")
        << QByteArray(projectXml("").replace("Showcase>", "Other>").replace("<VersionCode><![CDATA[3]]></VersionCode>", ""))
        << "" << "version 1";
}

// The list starts with a page so that a failed load can be seen to empty it.
void TestDocument::requiredAndLenientValues()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, failure);
    QFETCH(QString, check);
    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(1)); // emptied by every load
    QString reason;
    const bool loaded = loadXml(xml, pages, &reason);
    if (!failure.isEmpty()) {
        QVERIFY(!loaded);
        QVERIFY2(reason.contains(failure), qPrintable(reason));
        QVERIFY(pages.empty());
        return;
    }
    QVERIFY2(loaded, qPrintable(reason));
    const QStringList words = check.split(u' ');
    // For the version row only the config is checked: version code 1 from the missing element and
    // the name "Fixture" from the default config.
    if (words[0] == u"version") {
        QCOMPARE(fUser->VersionCode(), 1);
        QCOMPARE(fUser->ApplicationName(), QStringLiteral("Fixture"));
        return;
    }
    if (words[0] == u"page") {
        QCOMPARE(pages.at(0)->pageIndex(), words[1].toInt());
        QCOMPARE(int(pages.at(0)->backgroundType()), words[2].toInt());
        QCOMPARE(pages.at(0)->backgroundColor(), words[3].toInt());
        QVERIFY(pages.at(0)->pageName().isEmpty() && pages.at(0)->backgroundFile().isEmpty());
        return;
    }
    const TItemInfo *item = pages.at(0)->itemInfoList().item(0);
    if (words[0] == u"geometry") {
        QCOMPARE(item->left(), words[1].toDouble());
        QCOMPARE(item->top(), words[2].toDouble());
        QCOMPARE(item->width(), words[3].toDouble());
        QCOMPARE(item->height(), words[4].toDouble());
    } else if (words[0] == u"line") {
        QCOMPARE(itemCast<TLineItemInfo>(item)->lineWidth(), words[1].toInt());
        QCOMPARE(itemCast<TLineItemInfo>(item)->lineColor(), words[2].toInt());
    } else if (words[0] == u"text") {
        const auto *text = itemCast<TTextItemInfo>(item);
        QCOMPARE(text->fontType(), words[1].toInt());
        QCOMPARE(text->fontSize(), words[2].toInt());
        QCOMPARE(text->fontColor(), words[3].toInt());
        QCOMPARE(text->ShadowColor(), words[4].toInt());
        QVERIFY(text->text().isEmpty());
    } else if (words[0] == u"button") {
        const auto *button = itemCast<TButtonItemInfo>(item);
        QCOMPARE(button->fontType(), words[1].toInt());
        QCOMPARE(button->fontSize(), words[2].toInt());
        QCOMPARE(button->fontColor(), words[3].toInt());
        QVERIFY(button->caption().isEmpty() && button->url().isEmpty() && button->defaultImage().isEmpty());
    } else if (words[0] == u"toolbar") {
        QCOMPARE(int(itemCast<TToolbarItemInfo>(item)->direction()), words[1].toInt());
    }
}

// Columns: the attributes of the second item on the second page, the version code text, the note
// the load must leave (empty for none), and the left value expected for that item.
void TestDocument::malformedNumbersAreNoted_data()
{
    QTest::addColumn<QByteArray>("attribute"); // on the second item of the second page
    QTest::addColumn<QByteArray>("versionCode");
    QTest::addColumn<QString>("note");         // empty: nothing noted
    QTest::addColumn<double>("left");

    const QByteArray plain = "3";
    QTest::newRow("plain values") << QByteArray("left=\"-30\"") << plain << "" << -30.0;
    QTest::newRow("a fraction") << QByteArray("left=\"7.25\"") << plain << "" << 7.25;
    // Exponents, nan, inf, a value beyond a double and a lone sign are refused as numbers: left
    // reads as 0 and one note quotes the attribute and its value, yet the load succeeds.
    QTest::newRow("exponent") << QByteArray("left=\"1.5e9\"") << plain << "\"left\" is \"1.5e9\"" << 0.0;
    QTest::newRow("nan") << QByteArray("left=\"nan\"") << plain << "\"left\" is \"nan\"" << 0.0;
    QTest::newRow("inf") << QByteArray("left=\"inf\"") << plain << "\"left\" is \"inf\"" << 0.0;
    QTest::newRow("beyond a double") << QByteArray("left=\"1e400\"") << plain << "\"left\" is \"1e400\"" << 0.0;
    QTest::newRow("a lone sign") << QByteArray("left=\"-\"") << plain << "\"left\" is \"-\"" << 0.0;
    QTest::newRow("font size with a unit") << QByteArray("left=\"4\" fontSize=\"12pt\"") << plain
                                           << "\"fontSize\" of \"Item\" is \"12pt\"" << 4.0;
    // Version codes must be plain decimals; "1e3" and "0x10" are noted and the version code falls
    // back to 1.
    QTest::newRow("version code with an exponent") << QByteArray("left=\"4\"") << QByteArray("1e3")
                                                   << "The version code is \"1e3\"" << 4.0;
    QTest::newRow("hexadecimal version code") << QByteArray("left=\"4\"") << QByteArray("0x10")
                                              << "The version code is \"0x10\"" << 4.0;
}

void TestDocument::malformedNumbersAreNoted()
{
    QFETCH(QByteArray, attribute);
    QFETCH(QByteArray, versionCode);
    QFETCH(QString, note);
    QFETCH(double, left);

    const QByteArray good = "<Item left=\"1\" top=\"2\" width=\"3\" height=\"4\" transparency=\"0\" itemType=\"3\"/>";
    const QByteArray odd = "<Item " + attribute + " top=\"2\" width=\"3\" height=\"4\" transparency=\"0\" itemType=\"3\"/>";
    QByteArray xml = projectXml(pageXml(good, 0) + pageXml(good + odd, 1));
    // The default config holds "<![CDATA[3]]>" only as the version code, so this replaces just
    // that value.
    xml.replace("<![CDATA[3]]>", "<![CDATA[" + versionCode + "]]>");
    // A note set before loading must be gone afterwards, since the checks allow only the notes of
    // this load.
    fUser->SetloadNotes({TLoadNote{1, 1, QStringLiteral("from an earlier project")}});
    TPageList pages;
    QString reason;
    QVERIFY2(loadXml(xml, pages, &reason), qPrintable(reason));
    QCOMPARE(pages.at(1)->itemInfoList().item(1)->left(), left);
    const QList<TLoadNote> notes = fUser->loadNotes();
    if (note.isEmpty()) {
        QVERIFY2(notes.isEmpty(), qPrintable(notes.value(0).text));
        return;
    }
    // Item notes count pages and items from 1, so the odd item, second on the second page, is
    // noted as page 2 item 2; a version note has page 0 and item 0.
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes[0].text.contains(note), qPrintable(notes[0].text));
    if (note.startsWith(QLatin1String("The version code"))) {
        QCOMPARE(fUser->VersionCode(), 1);
        QCOMPARE(notes[0].page, 0);
        QCOMPARE(notes[0].item, 0);
    } else {
        QCOMPARE(notes[0].page, 2);
        QCOMPARE(notes[0].item, 2);
    }
}

// oneStep keeps only the file name; twoSteps also keeps the last folder and uses that form when it
// exists or when neither form exists: "C:\A\pics\x.png" gives "x.png" because only x.png exists,
// while "C:\A\other\z.png" keeps "other/z.png".
void TestDocument::relocation_data()
{
    // The project folder holds x.png and pics/y.png; "stored" names where the file once was.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("oneStep");
    QTest::addColumn<QString>("twoSteps");
    QTest::newRow("windows, in the folder") << "C:\\A\\pics\\x.png" << "x.png" << "x.png";
    QTest::newRow("windows, in a subfolder") << "C:\\A\\pics\\y.png" << "y.png" << "pics/y.png";
    QTest::newRow("unix, in a subfolder") << "/old/place/pics/y.png" << "y.png" << "pics/y.png";
    QTest::newRow("mixed separators") << "D:/old\\pics/y.png" << "y.png" << "pics/y.png";
    QTest::newRow("found nowhere") << "C:\\A\\other\\z.png" << "z.png" << "other/z.png";
    // With no folder before the name, as in a drive root, or with ".." as the last folder, both
    // relocations give just the file name.
    QTest::newRow("drive root") << "C:\\z.png" << "z.png" << "z.png";
    QTest::newRow("dot-dot parent") << "/a/../y.png" << "y.png" << "y.png";
    QTest::newRow("empty stays empty") << "" << "" << "";
    // A colon separates only after a drive letter; in a Linux name it is part of the name.
    QTest::newRow("colon in a linux name") << "/home/x/pics/shot 12:30.png" << "shot 12:30.png" << "pics/shot 12:30.png";
}

void TestDocument::relocation()
{
    QFETCH(QString, stored);
    QFETCH(QString, oneStep);
    QFETCH(QString, twoSteps);
    const QString folder = fTemp.filePath(QStringLiteral("moved/"));
    writeFile(folder + QStringLiteral("x.png"), "x");
    writeFile(folder + QStringLiteral("pics/y.png"), "y");
    writeFile(folder + QStringLiteral("pics/shot 12:30.png"), "s");
    // An empty stored path stays empty instead of becoming the folder.
    const QString prefix = stored.isEmpty() ? QString() : folder;
    QCOMPARE(relocateOneStep(stored, folder), prefix + oneStep);
    QCOMPARE(relocateTwoSteps(stored, folder), prefix + twoSteps);
    // A path that names an existing file is kept as it is.
    const QString existing = folder + QStringLiteral("pics/y.png");
    // A path that names an existing file is returned unchanged even when a different project
    // folder is given.
    QCOMPARE(relocateTwoSteps(existing, fTemp.filePath(QStringLiteral("elsewhere/"))), existing);
}

// Every path the loader reads is stored as from another machine and must be moved into the fixture
// folder: the config's music and background, the page background, the image, the image list's
// background and entries, the button's two pictures and the toolbar background.
void TestDocument::loadRelocatesEveryPath()
{
    const QString folder = fTemp.filePath(QStringLiteral("fixture/"));
    writeFile(folder + QStringLiteral("music.mp3"), "m");
    writeFile(folder + QStringLiteral("back.jpg"), "b");
    writeFile(folder + QStringLiteral("shots/one.jpg"), "1");
    writeFile(folder + QStringLiteral("shots/two.jpg"), "2");
    writeFile(folder + QStringLiteral("strip.png"), "s");
    writeFile(folder + QStringLiteral("up.png"), "u");
    writeFile(folder + QStringLiteral("bar.png"), "t");
    // The button's pressed picture sits in a subfolder: one step does not look there.
    writeFile(folder + QStringLiteral("art/down.png"), "d");

    // The icon's stored name exists neither in the folder nor in a subfolder, so the load replaces
    // it with the default icon file.
    const QByteArray config =
        "<Config><ApplicationIcon><![CDATA[C:\\Users\\ann\\nowhere\\icon.png]]></ApplicationIcon>"
        "<Application mainPage=\"0\" pageWidth=\"1\" pageHeight=\"1\" backgroundMusic=\"C:\\Users\\ann\\music.mp3\"/>"
        "<Background backgroundType=\"1\" backgroundColor=\"0\" backgroundFile=\"/home/ann/back.jpg\"/></Config>";
    const QByteArray page =
        "<Page pageIndex=\"0\" backgroundType=\"1\" backgroundColor=\"0\" backgroundFile=\"C:\\ann\\shots\\two.jpg\">"
        "<Items>"
        "<Item left=\"0\" top=\"0\" width=\"1\" height=\"1\" transparency=\"1\" itemType=\"4\" linkedPage=\"-1\">"
        "<![CDATA[C:\\ann\\shots\\one.jpg]]></Item>"
        "<Item left=\"0\" top=\"0\" width=\"1\" height=\"1\" transparency=\"1\" itemType=\"5\" associate=\"0\" "
        "background=\"C:\\x\\strip.png\" paddingLeft=\"0\" paddingTop=\"0\" paddingRight=\"0\" paddingBottom=\"0\">"
        "<Images><Image><![CDATA[/home/ann/shots/one.jpg]]></Image><Image><![CDATA[C:\\shots\\two.jpg]]></Image>"
        "</Images></Item>"
        "<Item left=\"0\" top=\"0\" width=\"1\" height=\"1\" transparency=\"1\" itemType=\"7\" linkType=\"1\" "
        "linkedPage=\"-1\" defaultImage=\"C:\\b\\up.png\" clickedImage=\"C:\\b\\art\\down.png\"/>"
        "<Item left=\"0\" top=\"0\" width=\"1\" height=\"1\" transparency=\"1\" itemType=\"8\" "
        "background=\"/x/y/bar.png\"/>"
        "</Items></Page>";
    TPageList pages;
    QString reason;
    QVERIFY2(loadXml(projectXml(page, config), pages, &reason), qPrintable(reason));
    // An icon that relocation cannot find is replaced by the default icon rather than a path to a
    // missing file.
    QCOMPARE(fUser->applicationIcon(), defaultApplicationIconFile());
    QCOMPARE(fUser->backgroundMusic(), folder + QStringLiteral("music.mp3"));
    QCOMPARE(fUser->backgroundImage(), folder + QStringLiteral("back.jpg"));
    QCOMPARE(pages.at(0)->backgroundFile(), folder + QStringLiteral("shots/two.jpg"));
    const TItemInfoList &items = pages.at(0)->itemInfoList();
    QCOMPARE(itemCast<TImageItemInfo>(items.item(0))->image(), folder + QStringLiteral("shots/one.jpg"));
    const auto *strip = itemCast<TImageListItemInfo>(items.item(1));
    QCOMPARE(strip->background(), folder + QStringLiteral("strip.png"));
    QCOMPARE(strip->imageList(),
             (QStringList{folder + QStringLiteral("shots/one.jpg"), folder + QStringLiteral("shots/two.jpg")}));
    const auto *button = itemCast<TButtonItemInfo>(items.item(2));
    QCOMPARE(button->defaultImage(), folder + QStringLiteral("up.png"));
    // Button pictures are relocated one step, so the result is folder plus "down.png" even though
    // the file lies in art/.
    QCOMPARE(button->clickedImage(), folder + QStringLiteral("down.png"));
    QCOMPARE(itemCast<TToolbarItemInfo>(items.item(3))->backgroundImage(), folder + QStringLiteral("bar.png"));
}

// Item type 2 is an ellipse and this one has no borderWidth, so the third page fails; pages before
// it stay loaded, the failing page and all later pages are dropped, and the reason counts from 1
// ("page 3, item 2").
void TestDocument::failureInThirdPageKeepsTwoPages()
{
    const QByteArray good = "<Item left=\"0\" top=\"0\" width=\"1\" height=\"1\" transparency=\"1\" itemType=\"0\"/>";
    const QByteArray bad = "<Item left=\"0\" top=\"0\" width=\"1\" height=\"1\" transparency=\"1\" itemType=\"2\"/>";
    TPageList pages;
    QString reason;
    QVERIFY(!loadXml(projectXml(pageXml(good, 10) + pageXml(good + good, 11) + pageXml(good + bad, 12)
                                + pageXml(good, 13)),
                     pages, &reason));
    QCOMPARE(pages.size(), size_t(2));
    QCOMPARE(pages[0]->pageIndex(), 10);
    QCOMPARE(pages[1]->pageIndex(), 11);
    QCOMPARE(pages[1]->itemInfoList().Count(), 2);
    QVERIFY2(reason.contains(QStringLiteral("page 3, item 2")), qPrintable(reason));
    QVERIFY2(reason.contains(QStringLiteral("borderWidth")), qPrintable(reason));

    // A missing file also empties the list and says why.
    QVERIFY(!loadProject(fTemp.filePath(QStringLiteral("none.xml")), pages, *fUser, &reason));
    QVERIFY(pages.empty());
    QVERIFY(reason.contains(QStringLiteral("none.xml")));
}

// A save that fails partway must leave the previous file byte for byte and no extra file in its
// folder.
void TestDocument::failedSaveKeepsOldFile()
{
    const QString path = fTemp.filePath(QStringLiteral("kept/project.xml"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    TPageList small;
    small.push_back(std::make_unique<TImageInfo>(0));
    QVERIFY(saveProject(path, small, *fUser));
    const QByteArray before = readFile(path);

    TPageList large;
    for (int p = 0; p < 40; ++p) {
        large.push_back(std::make_unique<TImageInfo>(p));
        for (int i = 0; i < 10; ++i)
            addItem<TTextItemInfo>(large.back()->itemInfoList(), i);
    }
    // A file-size limit below the new file's size makes the write fail as a full disk would.
    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(before.size() + 512);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
    QString reason;
    const bool saved_ok = saveProject(path, large, *fUser, &reason);
    // Limit and signal handler are restored before any check, so a failing check cannot leave
    // later tests under the tight limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!saved_ok);
    QVERIFY2(reason.contains(path), qPrintable(reason));
    QCOMPARE(readFile(path), before);
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("project.xml")});

    // A folder that does not exist is reported too.
    QVERIFY(!saveProject(fTemp.filePath(QStringLiteral("no/such/folder/p.xml")), small, *fUser, &reason));
    QVERIFY(!reason.isEmpty());
}

// Runs on a small mounted file system and is skipped when one cannot be mounted; both project
// saving and SaveConfigs must keep their old files when the disk is full.
void TestDocument::fullDiskKeepsOldFiles()
{
    SmallDisk disk(fTemp.filePath(QStringLiteral("small-disk")));
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a small file system here: ") + disk.error()));
    const QString folder = fTemp.filePath(QStringLiteral("small-disk/"));
    const QString project = folder + QStringLiteral("project.xml");
    TPageList small;
    small.push_back(std::make_unique<TImageInfo>(0));
    QVERIFY(saveProject(project, small, *fUser));
    TUser settings(folder + QStringLiteral("UserConfig"));
    settings.SaveConfigs();
    const QByteArray projectBefore = readFile(project);
    const QByteArray settingsBefore = readFile(settings.FUserConfigFilePath);
    // The file listing at the end expects a file named "filler" next to the two saved files, so
    // this call leaves it on the disk.
    disk.fill(0);

    // Smaller than Qt's write buffer, so only the final flush meets the full disk.
    TPageList large;
    for (int p = 0; p < 2; ++p) {
        large.push_back(std::make_unique<TImageInfo>(p));
        for (int i = 0; i < 5; ++i)
            addItem<TTextItemInfo>(large.back()->itemInfoList(), i);
    }
    QString reason;
    QVERIFY(!saveProject(project, large, *fUser, &reason));
    QVERIFY2(reason.contains(project), qPrintable(reason));
    QCOMPARE(readFile(project), projectBefore);

    // A 6000-character application name makes the settings file larger than the space left;
    // SaveConfigs must throw TError and leave the old settings file.
    settings.SetApplicationName(QString(6000, u'x'));
    QVERIFY_THROWS_EXCEPTION(TError, settings.SaveConfigs());
    QCOMPARE(readFile(settings.FUserConfigFilePath), settingsBefore);
    // Hidden files are listed too, so a temporary file left behind by either failed save would
    // appear and break the comparison.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, (QStringList{QStringLiteral("UserConfig.xml"), QStringLiteral("filler"), QStringLiteral("project.xml")}));
}

// The same tricky string goes into a text item and the application name, read back both from a
// project file and from SaveConfigs and LoadConfigs: the text comes back exactly, the name as the
// stripped value.
void TestDocument::cdataEndMarkersReadBack()
{
    // Removing the markers once leaves a new "]]>" behind; the file must stay well-formed.
    const QString tricky = QStringLiteral("a]]]]>>b<![CDATA[]]>c]]>");
    // Values written as whole elements lose each marker once, as the format always did.
    const QString stripped = QStringLiteral("a]]>bc");
    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(0));
    addItem<TTextItemInfo>(pages[0]->itemInfoList(), 0)->Settext(tricky);
    fUser->SetApplicationName(tricky);
    const QString path = fTemp.filePath(QStringLiteral("cdata/project.xml"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(saveProject(path, pages, *fUser));
    TPageList loaded;
    QString reason;
    TUser projectSettings(fTemp.filePath(QStringLiteral("cdata/unused")));
    QVERIFY2(loadProject(path, loaded, projectSettings, &reason), qPrintable(reason));
    const auto *text = itemCast<TTextItemInfo>(loaded[0]->itemInfoList().item(0));
    QVERIFY(text);
    QCOMPARE(text->text(), tricky);
    QCOMPARE(projectSettings.ApplicationName(), stripped);

    TUser settings(fTemp.filePath(QStringLiteral("cdata/UserConfig")));
    settings.SetApplicationName(tricky);
    settings.SaveConfigs();
    TUser reread(fTemp.filePath(QStringLiteral("cdata/UserConfig")));
    QVERIFY2(reread.LoadConfigs(&reason), qPrintable(reason));
    QCOMPARE(reread.ApplicationName(), stripped);
}

// Loads the shipped templates: twelve of them, each compared area by area with the item kinds
// listed below; geometry is a fraction of the page, so each area must have positive size and lie
// within 0..1 on both axes, with 1e-9 slack for rounding in sums such as left + width.
void TestDocument::shippedTemplates()
{
    TLayerManage manage(layerConfigFile());
    QString reason;
    QVERIFY2(manage.Load(&reason), qPrintable(reason));
    QCOMPARE(manage.layerCount(), 12);
    // The kinds of each template's areas, in order, as the picker's pictures show them.
    const QList<QList<int>> kinds = {
        {3}, {4}, {3, 4}, {4, 3, 3}, {3, 3, 4, 3, 3}, {4, 1}, {4, 5}, {4, 5, 1},
        {4, 4, 4, 4, 4}, {4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4, 4},
    };
    for (int k = 0; k < 12; ++k) {
        const TLayer *layer = manage.layer(k);
        QList<int> found;
        for (int v = 0; v < layer->itemCount(); ++v) {
            const TArea *area = layer->area(v);
            found << area->itemType();
            QVERIFY(area->width() > 0 && area->height() > 0);
            QVERIFY(area->left() >= 0 && area->left() + area->width() <= 1.0 + 1e-9);
            QVERIFY(area->top() >= 0 && area->top() + area->height() <= 1.0 + 1e-9);
        }
        QCOMPARE(found, kinds[k]);
    }
    // Indices outside 0..11 return null instead of failing.
    QVERIFY(!manage.layer(12));
    QVERIFY(!manage.layer(-1));
}

// Columns: file content (null means no file is written) and a text the failure reason must
// contain; eleven well-formed templates alone fail with "11 templates".
void TestDocument::brokenTemplateFiles_data()
{
    QByteArray eleven;
    for (int k = 0; k < 11; ++k)
        eleven += "<Layer><Area type=\"3\" left=\"0\" top=\"0\" width=\"1\" height=\"1\"/></Layer>";
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray() << "Cannot open";
    QTest::newRow("not XML") << QByteArray("<Layers><Layer>") << "well-formed";
    QTest::newRow("eleven templates") << "<Layers>" + eleven + "</Layers>" << "11 templates";
    // Areas are counted from 0, so a bad area in the twelfth template is reported as template 11,
    // area 0.
    QTest::newRow("type not a number")
        << "<Layers>" + eleven + "<Layer><Area type=\"image\"/></Layer></Layers>" << "template 11, area 0";
    QTest::newRow("type out of range") << "<Layers><Layer><Area type=\"9\"/></Layer>" + eleven + "</Layers>"
                                       << "template 0, area 0";
    QTest::newRow("type missing") << "<Layers><Layer><Area left=\"0\"/></Layer>" + eleven + "</Layers>"
                                  << "type";
}

// Each row writes a file named after its data tag; after a failed Load no template is kept, and
// fillPage refuses and adds nothing to the page.
void TestDocument::brokenTemplateFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = fTemp.filePath(QStringLiteral("layers/%1.xml").arg(QString::fromLatin1(QTest::currentDataTag())));
    if (!content.isNull())
        writeFile(path, content);
    TLayerManage manage(path);
    QString why;
    QVERIFY(!manage.Load(&why));
    QVERIFY2(why.contains(reason), qPrintable(why));
    QCOMPARE(manage.layerCount(), 0);
    TImageInfo page(0);
    QVERIFY(!manage.fillPage(page, 0, *fUser));
    QCOMPARE(page.itemInfoList().Count(), 0);
}

// Template 0 has two images and one text; the other eleven templates hold a single line area so
// the file has the twelve templates Load accepts.
void TestDocument::fillPage()
{
    QByteArray layers = "<Layers><Layer>"
                        "<Area type=\"4\" left=\"0.5\" top=\"0.25\" width=\"0.5\" height=\"0.25\"/>"
                        "<Area type=\"4\" left=\"0.125\" top=\"0.001\" width=\"0.3\" height=\"1\"/>"
                        "<Area type=\"3\"/></Layer>";
    for (int k = 1; k < 12; ++k)
        layers += "<Layer><Area type=\"0\"/></Layer>";
    const QString path = fTemp.filePath(QStringLiteral("layers/fill.xml"));
    writeFile(path, layers + "</Layers>");
    TLayerManage manage(path);
    QVERIFY(manage.Load());
    fUser->SetpageWidth(1280);
    fUser->SetpageHeight(720);

    TImageInfo page(0);
    addItem<TImageItemInfo>(page.itemInfoList(), 40);
    // Template items are appended after the page's existing image, so the list holds 4 items;
    // their object ids are the area positions 0, 1 and 2, and the images become Image2 and Image3
    // because the existing image took Image1.
    QVERIFY(manage.fillPage(page, 0, *fUser));
    const TItemInfoList &list = page.itemInfoList();
    QCOMPARE(list.Count(), 4);
    const TItemInfo *first = list.item(1);
    QCOMPARE(first->objectId(), 0);
    // Fractions scale by the page size: 0.5 × 1280 = 640 and 0.25 × 720 = 180; the second area's
    // top 0.001 × 720 = 0.72 keeps its fraction.
    QCOMPARE(first->left(), 640.0);
    QCOMPARE(first->top(), 180.0);
    QCOMPARE(first->width(), 640.0);
    QCOMPARE(first->height(), 180.0);
    QCOMPARE(itemCast<TImageItemInfo>(first)->name(), QStringLiteral("Image2"));
    const TItemInfo *second = list.item(2);
    QCOMPARE(second->objectId(), 1);
    QCOMPARE(second->left(), 160.0);
    QCOMPARE(second->top(), 0.72);   // not rounded
    QCOMPARE(second->width(), 1280 * 0.3);
    QCOMPARE(itemCast<TImageItemInfo>(second)->name(), QStringLiteral("Image3"));
    // An area without size attributes: size 0 at the top-left corner.
    const TItemInfo *bare = list.item(3);
    QCOMPARE(bare->itemType(), quint8(it_Text));
    QCOMPARE(bare->objectId(), 2);
    QCOMPARE(bare->left() + bare->top() + bare->width() + bare->height(), 0.0);

    // The size is taken when the page is filled.
    fUser->SetpageWidth(800);
    QCOMPARE(list.item(1)->left(), 640.0);
    TImageInfo small(1);
    manage.fillPage(small, 0, *fUser);
    QCOMPARE(small.itemInfoList().item(0)->left(), 400.0);
    fUser->SetpageWidth(1280);
}

// relayPage puts the template's items first and then appends the user content worth keeping; a
// text still holding its default text and a line count as untouched, so only template 2's text and
// image remain, the image 0.9 × 1280 wide.
void TestDocument::relayPage()
{
    TLayerManage manage(layerConfigFile());
    QVERIFY(manage.Load());
    fUser->SetpageWidth(1280);
    fUser->SetpageHeight(720);

    // Untouched content leaves only the template's items.
    TImageInfo plain(0);
    addItem<TTextItemInfo>(plain.itemInfoList(), 1);
    addItem<TLineItemInfo>(plain.itemInfoList(), 2);
    QVERIFY(manage.relayPage(plain, 2, *fUser));
    QCOMPARE(plain.itemInfoList().Count(), 2);
    QCOMPARE(plain.itemInfoList().item(0)->itemType(), quint8(it_Text));
    QCOMPARE(plain.itemInfoList().item(1)->itemType(), quint8(it_Image));
    QCOMPARE(plain.itemInfoList().item(1)->width(), 1280 * 0.9);

    // Each item is marked with its list index and whether relaying keeps it: an image with a
    // picture, its image lists that hold pictures, an edited text and a link with a url are kept;
    // the rest are dropped.
    TImageInfo page(0);
    TItemInfoList &list = page.itemInfoList();
    auto *strip = addItem<TImageListItemInfo>(list, 10);              // 0: before its image
    strip->add(QStringLiteral("/p/1.jpg"));
    strip->Setassociate(3);
    addItem<TButtonItemInfo>(list, 11);                                // 1: dropped
    auto *edited = addItem<TTextItemInfo>(list, 12);                   // 2: kept
    edited->Settext(QStringLiteral("Autumn collection"));
    auto *photo = addItem<TImageItemInfo>(list, 13);                   // 3: kept, with 0 and 5
    photo->Setimage(QStringLiteral("/p/photo.jpg"));
    photo->Setleft(77);
    auto *emptyStrip = addItem<TImageListItemInfo>(list, 14);          // 4: no pictures, dropped
    emptyStrip->Setassociate(3);
    auto *second = addItem<TImageListItemInfo>(list, 15);              // 5: kept with 3
    second->add(QStringLiteral("/p/2.jpg"));
    second->Setassociate(3);
    auto *blank = addItem<TImageItemInfo>(list, 16);                   // 6: no picture, dropped with 7
    Q_UNUSED(blank)
    auto *orphan = addItem<TImageListItemInfo>(list, 17);              // 7
    orphan->add(QStringLiteral("/p/3.jpg"));
    orphan->Setassociate(6);
    auto *link = addItem<TLinkItemInfo>(list, 18);                     // 8: kept
    link->Seturl(QStringLiteral("https://shop.example/"));
    addItem<TLinkItemInfo>(list, 19)->Seturl(QString());               // 9: dropped
    addItem<TToolbarItemInfo>(list, 20);                               // 10: dropped
    addItem<TRectItemInfo>(list, 21);                                  // 11: dropped

    // Template 3 adds an image and two texts, so 3 template items plus 5 kept ones.
    QVERIFY(manage.relayPage(page, 3, *fUser)); // image, text, text
    QCOMPARE(list.Count(), 3 + 5);
    QCOMPARE(list.item(0)->itemType(), quint8(it_Image));
    QCOMPARE(itemCast<TImageItemInfo>(list.item(0))->name(), QStringLiteral("Image1"));
    // Kept items follow in keeping order: text, image, its lists, link.
    QCOMPARE(list.item(3), static_cast<TItemInfo *>(edited));
    QCOMPARE(list.item(4), static_cast<TItemInfo *>(photo));
    QCOMPARE(list.item(5), static_cast<TItemInfo *>(strip));
    QCOMPARE(list.item(6), static_cast<TItemInfo *>(second));
    QCOMPARE(list.item(7), static_cast<TItemInfo *>(link));
    // The kept photo now sits at index 4, so both of its image lists get associate 4; the template
    // image takes Image1 and the photo is renamed Image2.
    QCOMPARE(strip->associate(), 4);
    QCOMPARE(second->associate(), 4);
    QCOMPARE(photo->name(), QStringLiteral("Image2"));
    QCOMPARE(photo->left(), 77.0); // kept items keep their place
    QCOMPARE(edited->objectId(), 12);

    // Template 12 does not exist, so relayPage fails and leaves the 8 items as they are.
    QVERIFY(!manage.relayPage(page, 12, *fUser));
    QCOMPARE(list.Count(), 8);
}

// Each kept image is followed by every list associated with it, whatever their earlier order: the
// list pointing at the first image moves ahead of the second image.
void TestDocument::relayKeepsEveryAssociatedList()
{
    TLayerManage manage(layerConfigFile());
    QVERIFY(manage.Load());
    TImageInfo page(0);
    TItemInfoList &list = page.itemInfoList();
    auto *first = addItem<TImageItemInfo>(list, 1);
    first->Setimage(QStringLiteral("/p/a.jpg"));
    auto *second = addItem<TImageItemInfo>(list, 2);
    second->Setimage(QStringLiteral("/p/b.jpg"));
    auto *toSecond = addItem<TImageListItemInfo>(list, 3);
    toSecond->add(QStringLiteral("/p/x.jpg"));
    toSecond->Setassociate(1);
    auto *toFirst = addItem<TImageListItemInfo>(list, 4);
    toFirst->add(QStringLiteral("/p/y.jpg"));
    toFirst->Setassociate(0);

    // Template 1 adds one image at index 0, so the kept items start at index 1 and the associates
    // become 1 and 3.
    QVERIFY(manage.relayPage(page, 1, *fUser)); // one image area
    QCOMPARE(list.Count(), 5);
    QCOMPARE(list.item(1), static_cast<TItemInfo *>(first));
    QCOMPARE(list.item(2), static_cast<TItemInfo *>(toFirst));
    QCOMPARE(list.item(3), static_cast<TItemInfo *>(second));
    QCOMPARE(list.item(4), static_cast<TItemInfo *>(toSecond));
    QCOMPARE(toFirst->associate(), 1);
    QCOMPARE(toSecond->associate(), 3);
}

// Each template preview is 150 × 112; a point at an area's horizontal centre and 90% down its
// height, scaled by 149 and 111, must not be white; for an area spanning the whole width, x =
// int(0.5 × 149) = 74.
void TestDocument::previewFollowsTheTemplate()
{
    TLayerManage manage(layerConfigFile());
    QVERIFY(manage.Load());
    const QRgb white = qRgb(255, 255, 255);
    for (int k = 0; k < 12; ++k) {
        const TLayer *layer = manage.layer(k);
        const QImage picture = drawLayerPreview(*layer);
        QCOMPARE(picture.size(), QSize(150, 112));
        for (int v = 0; v < layer->itemCount(); ++v) {
            const TArea *area = layer->area(v);
            const QPoint inside(int((area->left() + area->width() * 0.5) * 149),
                                int((area->top() + area->height() * 0.9) * 111));
            QVERIFY2(picture.pixel(inside) != white, qPrintable(QStringLiteral("template %1 area %2").arg(k).arg(v)));
        }
    }
    // Template 5: picture on the left, a plain "Rect" frame on the right.
    const QImage split = drawLayerPreview(*manage.layer(5));
    const QColor left = split.pixelColor(50, 100);
    QVERIFY(left.green() > left.red()); // the sample picture's hills
    // Template 0 leaves a white margin outside its area.
    QCOMPARE(drawLayerPreview(*manage.layer(0)).pixel(2, 2), white);
}

// The demo project must load as shipped: five pages, every item kind present, both a picture and a
// colour page background, every page link pointing at an existing page, and every picture
// relocated under demo/ and readable as an image.
void TestDocument::demoProjectOpensWithEveryPicture()
{
    const QString demo = demoProjectFile();
    // Stored as made on another machine: every picture path needs relocation.
    const QByteArray raw = readFile(demo);
    QVERIFY(!raw.isEmpty());
    QVERIFY(raw.contains("C:\\Users\\demo\\"));

    TPageList pages;
    QString reason;
    QVERIFY2(loadProject(demo, pages, *fUser, &reason), qPrintable(reason));
    QCOMPARE(pages.size(), size_t(5));
    QCOMPARE(fUser->ApplicationName(), QStringLiteral("Harbor Ceramics"));
    QCOMPARE(fUser->applicationIcon(), applicationFolder() + QStringLiteral("demo/icon.png"));

    QStringList pictures{fUser->applicationIcon()};
    QSet<int> kinds;
    QSet<qint32> pageIds;
    // The home page index is checked together with the page links, so it must also name a page of
    // the project.
    QList<qint32> linkedPages{fUser->homePageIndex()};
    bool pictureBackground = false;
    bool colourBackground = false;
    for (const auto &page : pages) {
        pageIds.insert(page->pageIndex());
        QVERIFY(!page->pageName().isEmpty());
        if (page->backgroundType() == bt_Image) {
            pictureBackground = true;
            pictures << page->backgroundFile();
        } else {
            colourBackground = true;
        }
        const TItemInfoList &items = page->itemInfoList();
        for (int i = 0; i < items.Count(); ++i) {
            const TItemInfo *item = items.item(i);
            kinds.insert(item->itemType());
            QVERIFY(item->left() >= 0 && item->top() >= 0);
            QVERIFY(item->left() + item->width() <= fUser->pageWidth());
            QVERIFY(item->top() + item->height() <= fUser->pageHeight());
            if (const auto *image = itemCast<TImageItemInfo>(item)) {
                pictures << image->image();
                if (image->linkedPage() >= 0)
                    linkedPages << image->linkedPage();
            } else if (const auto *list = itemCast<TImageListItemInfo>(item)) {
                pictures << list->imageList() << list->background();
                // Every image list's associate must point at an image item on the same page.
                QVERIFY(itemCast<TImageItemInfo>(items.item(list->associate())));
            } else if (const auto *button = itemCast<TButtonItemInfo>(item)) {
                pictures << button->defaultImage() << button->clickedImage();
                if (button->linkType() == lt_Page)
                    linkedPages << button->linkedPage();
            } else if (const auto *toolbar = itemCast<TToolbarItemInfo>(item)) {
                pictures << toolbar->backgroundImage();
            } else if (const auto *link = itemCast<TLinkItemInfo>(item)) {
                if (link->linkType() == lt_Page)
                    linkedPages << link->linkedPage();
            }
        }
    }
    QCOMPARE(kinds.size(), kItemKindCount);
    QVERIFY(pictureBackground && colourBackground);
    for (qint32 linked : linkedPages)
        QVERIFY2(pageIds.contains(linked), qPrintable(QString::number(linked)));

    // Files directly in demo/ and in demo/pictures must total less than 1 MiB, 1024 × 1024 bytes.
    qint64 bytes = 0;
    for (const QString &picture : pictures) {
        QVERIFY2(picture.startsWith(applicationFolder() + QStringLiteral("demo/")), qPrintable(picture));
        QVERIFY2(!QImage(picture).isNull(), qPrintable(picture));
    }
    for (const QFileInfo &file : QDir(applicationFolder() + QStringLiteral("demo")).entryInfoList(QDir::Files))
        bytes += file.size();
    for (const QFileInfo &file :
         QDir(applicationFolder() + QStringLiteral("demo/pictures")).entryInfoList(QDir::Files)) {
        bytes += file.size();
    }
    QVERIFY2(bytes < 1024 * 1024, qPrintable(QString::number(bytes)));
}

QTEST_MAIN(TestDocument)
#include "test_document.moc"
