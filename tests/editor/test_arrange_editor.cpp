// The design tool's comforts through the real window: the clipboard and duplicate, snapping
// while dragging, fitting the page, dropped picture files and pages dragged in the page list.
#include "app/language.h"
#include "app/paths.h"
#include "canvas_editor.h"
#include "edit/showcase_document.h"
#include "editor/page_list_panel.h"
#include "editor/pdf_import_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>

namespace {

// A drop as the desktop delivers one: an enter that the widget accepts, then the drop there.
void dropOn(QWidget *widget, const QPoint &pos, QMimeData *data, Qt::DropAction action)
{
    QDragEnterEvent enter(pos, action, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(pos), action, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
}

} // namespace

class TestArrangeEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void copyOntoAnotherPageSurvivesSave();
    void duplicateThenUndo();
    void alignAndStackingOrder();
    void dragSnapsToAnotherItem();
    void fitPageOnOpen();
    void droppedPictureFiles();
    void pageDraggedInList();
    void pagePropertiesWithNothingSelected();
    void importedPdfIsOneStep();

private:
    static QAction *action(Editor &editor, const char *name) { return editor.get<QAction>(name); }
};

void TestArrangeEditor::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
}

void TestArrangeEditor::copyOntoAnotherPageSurvivesSave()
{
    Editor editor(2);
    editor.showPage(0);
    TItemInfo *box = editor.draw("btnAddBox", {40, 50}, {139, 99});
    editor.click(60, 60);
    editor.key(Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("application/x-quillmere-items")));

    // Onto the second page: the same place, selected, one undo step.
    editor.showPage(1);
    QCOMPARE(editor.items().Count(), 0);
    editor.key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor.items().Count(), 1);
    TItemInfo *pasted = editor.items().item(0);
    QVERIFY(pasted != box);
    QCOMPARE(pasted->left(), box->left());
    QCOMPARE(pasted->top(), box->top());
    QCOMPARE(editor.selectedPositions(), QList<int>({0}));
    QCOMPARE(editor.undoText(), QStringLiteral("Undo Paste item"));

    // Saved and opened again, the second page has it.
    const QString path = editor.home.filePath("pasted.xml");
    QString reason;
    QVERIFY2(editor.window.document()->save(path, &reason), qPrintable(reason));
    QVERIFY2(editor.window.document()->load(path, &reason), qPrintable(reason));
    const TImageInfo *second = editor.pages()->page(1);
    QCOMPARE(second->itemInfoList().Count(), 1);
    QCOMPARE(int(second->itemInfoList().item(0)->itemType()), int(it_Rect));
    QCOMPARE(second->itemInfoList().item(0)->left(), 40.0);
}

void TestArrangeEditor::duplicateThenUndo()
{
    Editor editor;
    TItemInfo *box = editor.draw("btnAddBox", {40, 50}, {139, 99});
    editor.click(60, 60);
    editor.key(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(editor.items().Count(), 2);
    const TItemInfo *copy = editor.items().item(1);
    // 10 px down and right of the original, and selected instead of it.
    QCOMPARE(copy->left(), box->left() + 10);
    QCOMPARE(copy->top(), box->top() + 10);
    QCOMPARE(editor.selectedPositions(), QList<int>({1}));
    QCOMPARE(editor.undoText(), QStringLiteral("Undo Duplicate item"));
    editor.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.items().Count(), 1);
    QCOMPARE(editor.items().item(0), box);
}

void TestArrangeEditor::alignAndStackingOrder()
{
    Editor editor;
    TItemInfo *first = editor.draw("btnAddBox", {40, 50}, {139, 99});
    TItemInfo *second = editor.draw("btnAddEllipse", {200, 150}, {259, 199});
    editor.key(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editor.selectedPositions().size(), 2);
    action(editor, "actAlignLeft")->trigger();
    QCOMPARE(second->left(), 40.0);
    QCOMPARE(first->left(), 40.0);
    QCOMPARE(editor.undoText(), QStringLiteral("Undo Align left"));
    // The canvas object follows the item.
    QCOMPARE(editor.objectOf(second)->x1(), 40);

    // The first item to the front: last in the page's list, and on top on the canvas.
    editor.key(Qt::Key_Escape);
    QVERIFY(editor.canvas()->selectedObjects().isEmpty());
    editor.click(60, 60);
    action(editor, "actBringToFront")->trigger();
    QCOMPARE(editor.items().item(1), first);
    QCOMPARE(editor.canvas()->objectHandles().last(), first->objectId());
    editor.stack()->undo();
    QCOMPARE(editor.items().item(0), first);
}

void TestArrangeEditor::dragSnapsToAnotherItem()
{
    Editor editor;
    editor.canvas()->setSnapOptions(TSnapOptions{});
    // A fixed box whose right edge is at x = 140, and a box to drag next to it.
    editor.draw("btnAddBox", {40, 50}, {139, 99});
    TItemInfo *moving = editor.draw("btnAddBox", {300, 200}, {349, 249});
    // Dropped with its left edge 3 px right of that edge, it snaps onto it.
    const QPoint from = editor.at(320, 220);
    QTest::mousePress(editor.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(editor.viewport(), from + QPoint(-50, -50));
    QTest::mouseMove(editor.viewport(), editor.at(320 - 157, 220 - 100));
    QVERIFY(!editor.canvas()->snapGuides().isEmpty());
    QTest::mouseRelease(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.at(320 - 157, 220 - 100));
    QCOMPARE(moving->left(), 140.0);
    QCOMPARE(moving->top(), 100.0);
    QVERIFY(editor.canvas()->snapGuides().isEmpty());

    // The same drag with Alt held lands where the mouse put it.
    editor.stack()->undo();
    QCOMPARE(moving->left(), 300.0);
    editor.drag(editor.at(320, 220), editor.at(320 - 157, 220 - 100), Qt::AltModifier);
    QCOMPARE(moving->left(), 143.0);
}

void TestArrangeEditor::fitPageOnOpen()
{
    Editor editor;
    TPageCanvas *canvas = editor.canvas();
    // A page larger than the canvas opens fitted: all of it shows.
    canvas->setFit(TPageCanvas::FitPage);
    editor.user.SetpageWidth(1920);
    editor.user.SetpageHeight(1080);
    const QString path = editor.home.filePath("large.xml");
    QVERIFY(editor.window.document()->save(path));
    canvas->setZoom(100);
    editor.window.openProject(path);
    QTRY_VERIFY(canvas->zoom() < 100);
    QCOMPARE(canvas->fit(), TPageCanvas::FitPage);
    const QRect page(canvas->viewportPosOf(QPointF(0, 0)), canvas->viewportPosOf(QPointF(1920, 1080)));
    QVERIFY2(canvas->viewport()->rect().contains(page), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(page.x()).arg(page.y()).arg(page.right()).arg(page.bottom())));
    QTRY_COMPARE(editor.get<QLabel>("lblZoom")->text(), QStringLiteral("%1%").arg(canvas->zoom()));
    // Following the window until the user zooms.
    const double fitted = canvas->zoom();
    editor.window.resize(900, 700);
    QTRY_VERIFY(canvas->zoom() < fitted);
    action(editor, "actActualSize")->trigger();
    QCOMPARE(canvas->zoom(), 100.0);
    QCOMPARE(canvas->fit(), TPageCanvas::FitNone);
    editor.key(Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(canvas->fit(), TPageCanvas::FitPage);
}

void TestArrangeEditor::droppedPictureFiles()
{
    Editor editor;
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString file = editor.home.filePath("dropped.png");
    QVERIFY(picture.save(file));
    const QString notes = editor.home.filePath("notes.txt");
    QFile text(notes);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(notes)});
    dropOn(editor.viewport(), editor.at(320, 200), &data, Qt::CopyAction);
    // The picture became an image item at its size, centred where it was dropped.
    QCOMPARE(editor.items().Count(), 1);
    const auto *image = itemCast<TImageItemInfo>(editor.items().item(0));
    QVERIFY(image);
    QCOMPARE(image->image(), file);
    QCOMPARE(image->width(), 300.0);
    QCOMPARE(image->height(), 200.0);
    QCOMPARE(image->left(), 170.0);
    QCOMPARE(image->top(), 100.0);
    // The text file was refused with a message naming it.
    QCOMPARE(editor.answers.boxTexts.size(), 1);
    QVERIFY2(editor.answers.boxTexts.first().contains("notes.txt"), qPrintable(editor.answers.boxTexts.first()));

    // Dropped on the page list, a picture becomes a page with it as its background.
    QListView *list = editor.get<QListView>("iemFiles");
    QMimeData pictures;
    pictures.setUrls({QUrl::fromLocalFile(file)});
    dropOn(list->viewport(), QPoint(5, 5), &pictures, Qt::CopyAction);
    QCOMPARE(editor.pages()->count(), 2);
    QCOMPARE(editor.pages()->page(0)->backgroundFile(), file);
    QCOMPARE(editor.pages()->page(0)->pageName(), QStringLiteral("dropped"));
}

void TestArrangeEditor::pageDraggedInList()
{
    Editor editor(3);
    TPageListModel *pages = editor.pages();
    const qint32 first = pages->page(0)->pageIndex();
    const qint32 third = pages->page(2)->pageIndex();
    editor.showPage(0);
    auto *image = itemCast<TImageItemInfo>(editor.draw("btnAddImage", {10, 10}, {109, 109}));
    QVERIFY(image);
    image->SetlinkedPage(third);
    const qint32 home = editor.user.homePageIndex();

    // The third page's thumbnail dropped on the top half of the first.
    QListView *list = editor.get<QListView>("iemFiles");
    QMimeData data;
    data.setData(QStringLiteral("application/x-quillmere-page-row"),
                 QByteArray::number(QCoreApplication::applicationPid()) + ":2");
    const QRect target = list->visualRect(pages->index(0, 0));
    dropOn(list->viewport(), target.center() - QPoint(0, target.height() / 4), &data, Qt::MoveAction);
    QCOMPARE(pages->page(0)->pageIndex(), third);
    QCOMPARE(pages->page(1)->pageIndex(), first);
    QCOMPARE(image->linkedPage(), third);
    QCOMPARE(editor.user.homePageIndex(), home);
    QCOMPARE(editor.undoText(), QStringLiteral("Undo Move page up"));
    // Moved back with the keys.
    action(editor, "actMovePageDown")->trigger();
    action(editor, "actMovePageDown")->trigger();
    QCOMPARE(pages->page(2)->pageIndex(), third);
}

void TestArrangeEditor::pagePropertiesWithNothingSelected()
{
    Editor editor(2);
    editor.showPage(1);
    auto *name = editor.get<QLineEdit>("edtPagePropertiesName");
    QVERIFY(name->isVisible());
    QCOMPARE(name->text(), editor.page()->pageName());
    QVERIFY2(editor.get<QLabel>("lblPageSize")->text().startsWith("640 x 400"),
             qPrintable(editor.get<QLabel>("lblPageSize")->text()));
    // Typed there, the page is renamed as from the page settings bar: one undo step.
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Prices");
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(editor.page()->pageName(), QStringLiteral("Prices"));
    QCOMPARE(editor.get<QLineEdit>("edtPageName")->text(), QStringLiteral("Prices"));
    editor.stack()->undo();
    QVERIFY(editor.page()->pageName() != QStringLiteral("Prices"));
    // With an item selected the item's properties take the place. The item is put with
    // the keyboard: a tool, then Enter on the canvas.
    QTest::mouseClick(editor.get("btnAddBox"), Qt::LeftButton);
    editor.canvas()->setFocus();
    editor.key(Qt::Key_Return);
    QCOMPARE(editor.items().Count(), 1);
    QCOMPARE(editor.items().item(0)->left(), 320.0 - 50);
    QVERIFY(!name->isVisible());
}

void TestArrangeEditor::importedPdfIsOneStep()
{
    Editor editor;
    const QString pdf = editor.home.filePath("flyer.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 2000, 2000), Qt::darkRed);
        writer.newPage();
        painter.fillRect(QRect(0, 0, 2000, 2000), Qt::darkBlue);
    }
    // The options dialog as the user leaves it: all pages, following the PDF's proportions.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    QVERIFY(TPdfImportDialog::run(editor.window.document(), &editor.window, pdf));
    QCOMPARE(editor.pages()->count(), 3);
    QCOMPARE(editor.pages()->page(1)->pageName(), QStringLiteral("Page 1"));
    QCOMPARE(editor.user.pageWidth(), 640);
    // A4 at 640 pixels wide, as the size fields show.
    QVERIFY2(qAbs(editor.user.pageHeight() - 905) <= 1, qPrintable(QString::number(editor.user.pageHeight())));
    QCOMPARE(editor.get<QLineEdit>("edtReHeight")->text(), QString::number(editor.user.pageHeight()));
    QCOMPARE(editor.undoText(), QStringLiteral("Undo Import 2 PDF pages"));
    editor.stack()->undo();
    QCOMPARE(editor.pages()->count(), 1);
    QCOMPARE(editor.user.pageHeight(), 400);
}

QTEST_MAIN(TestArrangeEditor)
#include "test_arrange_editor.moc"
