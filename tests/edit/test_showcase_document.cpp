// The open showcase without widgets: a load swaps in only a whole file, "modified" follows
// the undo stack, and commands change the document and announce it through its signals.
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/item_info.h"
#include "document/page_list_model.h"
#include "edit/edit_commands.h"
#include "edit/showcase_document.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

class TestShowcaseDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failedLoadKeepsShowcase_data();
    void failedLoadKeepsShowcase();
    void loadReplacesShowcase();
    void modifiedFollowsStack();
    void commandsAnnounceThroughDocument();
    void picturesFolder();

private:
    // A showcase of its own (pages, settings, path, one undoable edit) written to a file.
    QString writeProject(const QString &name, int pages, int width);

    QTemporaryDir m_home;
};

void TestShowcaseDocument::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
}

QString TestShowcaseDocument::writeProject(const QString &name, int pages, int width)
{
    TUser user(m_home.filePath(name + "-config"));
    user.SetApplicationName(name);
    user.SetpageWidth(width);
    user.SetpageHeight(500);
    TShowcaseDocument document(&user);
    for (int i = 0; i < pages; ++i)
        document.pages()->createPage();
    const QString path = m_home.filePath(name + ".xml");
    QString reason;
    if (!document.save(path, &reason))
        qFatal("save failed: %s", qPrintable(reason));
    return path;
}

void TestShowcaseDocument::failedLoadKeepsShowcase_data()
{
    QTest::addColumn<QByteArray>("contents");
    const QString good = writeProject("other", 3, 900);
    QFile file(good);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray project = file.readAll();
    // The reader fails at the last page, after reading the settings and two pages.
    QByteArray lastPageBad = project;
    const qsizetype at = lastPageBad.lastIndexOf("pageIndex=\"2\"");
    QVERIFY(at > 0);
    lastPageBad.replace(at, 13, "pageIndex=\"x\"");

    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("not a project") << QByteArray("just some text");
    QTest::newRow("cut short") << project.left(project.size() / 2);
    QTest::newRow("last page unreadable") << lastPageBad;
}

void TestShowcaseDocument::failedLoadKeepsShowcase()
{
    QFETCH(QByteArray, contents);
    TUser user(m_home.filePath("config"));
    user.SetApplicationName("Harbor");
    user.SetpageWidth(640);
    user.SetpageHeight(400);
    TShowcaseDocument document(&user);
    const QString ownPath = m_home.filePath("harbor.xml");
    document.setPath(ownPath);
    document.undoStack()->push(new TAddPageCommand(&document, -1, "Add page"));
    document.undoStack()->push(new TAddPageCommand(&document, 0, "Add page"));
    const TShowcaseSettings settings = document.settings();
    const TImageInfo *first = document.pages()->page(0);

    const QString bad = m_home.filePath("bad.xml");
    QFile::remove(bad);
    if (!contents.isNull()) {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QSignalSpy loaded(&document, &TShowcaseDocument::loaded);
    QString reason;
    QVERIFY(!document.load(bad, &reason));
    QVERIFY(!reason.isEmpty());
    QCOMPARE(loaded.count(), 0);
    // Nothing of the open showcase changed: a later save writes it whole, to its own file.
    QCOMPARE(document.pages()->count(), 2);
    QCOMPARE(document.pages()->page(0), first);
    QCOMPARE(document.settings(), settings);
    QCOMPARE(user.ApplicationName(), QString("Harbor"));
    QCOMPARE(user.pageWidth(), 640);
    QCOMPARE(document.path(), ownPath);
    QVERIFY(document.isModified());
    QCOMPARE(document.undoStack()->count(), 2);
}

void TestShowcaseDocument::loadReplacesShowcase()
{
    const QString path = writeProject("market", 3, 1024);
    TUser user(m_home.filePath("config-load"));
    user.SetApplicationName("Harbor");
    TShowcaseDocument document(&user);
    document.undoStack()->push(new TAddPageCommand(&document, -1, "Add page"));
    QSignalSpy loaded(&document, &TShowcaseDocument::loaded);
    QSignalSpy modified(&document, &TShowcaseDocument::modifiedChanged);
    QString reason;
    QVERIFY2(document.load(path, &reason), qPrintable(reason));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(document.pages()->count(), 3);
    QCOMPARE(user.ApplicationName(), QString("market"));
    QCOMPARE(user.pageWidth(), 1024);
    QCOMPARE(document.path(), path);
    // A new history: commands of the old showcase named its pages.
    QCOMPARE(document.undoStack()->count(), 0);
    QVERIFY(!document.isModified());
    QCOMPARE(modified.last().first().toBool(), false);
}

void TestShowcaseDocument::modifiedFollowsStack()
{
    TUser user(m_home.filePath("config-modified"));
    TShowcaseDocument document(&user);
    QSignalSpy modified(&document, &TShowcaseDocument::modifiedChanged);
    QVERIFY(!document.isModified());
    document.undoStack()->push(new TAddPageCommand(&document, -1, "Add page"));
    QVERIFY(document.isModified());
    document.undoStack()->undo();
    QVERIFY(!document.isModified());
    // A change that is no command (the settings dialog) leaves the clean state too.
    document.setModified(true);
    QVERIFY(document.isModified());
    document.setModified(false);
    QVERIFY(!document.isModified());
    QCOMPARE(modified.count(), 4);
}

void TestShowcaseDocument::commandsAnnounceThroughDocument()
{
    TUser user(m_home.filePath("config-signals"));
    TShowcaseDocument document(&user);
    QSignalSpy pagesChanged(&document, &TShowcaseDocument::pagesChanged);
    QSignalSpy current(&document, &TShowcaseDocument::currentPageChanged);
    document.undoStack()->push(new TAddPageCommand(&document, -1, "Add page"));
    QCOMPARE(pagesChanged.count(), 1);
    QCOMPARE(document.currentPageIndex(), 0);
    QCOMPARE(current.last().first().toInt(), 0);

    TImageInfo *page = document.currentPage();
    auto box = createItemInfo(it_Rect);
    box->Setwidth(50);
    box->Setheight(40);
    QSignalSpy inserted(&document, &TShowcaseDocument::itemsInserted);
    QSignalSpy pageLooks(document.pages(), &QAbstractItemModel::dataChanged);
    document.undoStack()->push(new TAddItemCommand(&document, page->pageIndex(), std::move(box), "Add rect"));
    QCOMPARE(page->itemInfoList().Count(), 1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.last().at(1).value<QList<int>>(), QList<int>({0}));

    // A drag's moves are one step; the item changes only through the command.
    QSignalSpy changed(&document, &TShowcaseDocument::itemsChanged);
    for (int x = 1; x <= 3; ++x)
        document.undoStack()->push(new TChangeItemsCommand(
            &document, page->pageIndex(), {TItemChange{0, "left", double(x - 1), double(x)}}, "Move", 7, true));
    QCOMPARE(document.undoStack()->count(), 3);
    QCOMPARE(page->itemInfoList().item(0)->left(), 3.0);
    QCOMPARE(changed.count(), 3);
    // The live steps leave the selection to the user; undo selects what it changed.
    QCOMPARE(changed.first().at(3).toBool(), false);
    document.undoStack()->undo();
    QCOMPARE(page->itemInfoList().item(0)->left(), 0.0);
    QCOMPARE(changed.last().at(3).toBool(), true);
    // Every step told the page model which page looks different (the thumbnails follow it).
    QVERIFY(pageLooks.count() >= 5);
    for (const QList<QVariant> &signal : pageLooks)
        QVERIFY(signal.at(2).value<QList<int>>().contains(TPageListModel::PageContentRole));
}

void TestShowcaseDocument::picturesFolder()
{
    TUser user(m_home.filePath("pictures-config"));
    TShowcaseDocument document(&user);
    const QString userPictures = QDir(userDataFolder()).filePath("Pictures");
    QCOMPARE(document.picturesFolder(), userPictures); // never saved
    const QString path = writeProject("shop", 1, 800);
    QVERIFY(document.load(path));
    QCOMPARE(document.picturesFolder(), m_home.filePath("shop pictures"));
    // The demo that comes with the program is never written beside.
    document.setPath(demoProjectFile());
    QCOMPARE(document.picturesFolder(), userPictures);
}

QTEST_MAIN(TestShowcaseDocument)
#include "test_showcase_document.moc"
