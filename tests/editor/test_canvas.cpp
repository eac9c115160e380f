// The page canvas, the page list and undo/redo, driven through the real widgets: QTest mouse
// and key events on the canvas's viewport, clicks on the tools and the page list.
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "dialogs/ui_hooks.h"
#include "document/item_info.h"
#include "document/page_list_model.h"
#include "document/project_file.h"
#include "edit/arrange_commands.h"
#include "edit/edit_commands.h"
#include "editor/canvas_object.h"
#include "editor/main_window.h"
#include "render/thumbnail_cache.h"
#include "editor/property_controller.h"
#include "editor/page_canvas.h"
#include "render/item_render.h"
#include "render/page_render.h"
#include "canvas_editor.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <numeric>

namespace {

// Scans row by row and returns at the first pixel whose alpha is zero. An image with no pixels, or
// a fully opaque one, gives false.
bool hasTransparentPixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                return true;
    return false;
}

// Upper bound on the photos a showcase page can hold. writePhotos writes exactly this many files,
// and writeShowcase indexes them by picture number, so a pictures(row) callback must never return
// more than this.
constexpr int kMostPictures = 4;

// Photos of noise, each a file of its own, so that a page with more of them costs more.
QStringList writePhotos(const QString &folder)
{
    // The paths come back in picture order: index i names photo i.
    QStringList paths;
    for (int i = 0; i < kMostPictures; ++i) {
        // Format_RGB32 stores one 32-bit QRgb per pixel, which is why a scan line can be written
        // through a QRgb pointer below.
        QImage photo(400, 300, QImage::Format_RGB32);
        // Seeding with i + 1 makes each photo different from the others, yet the same on every
        // run.
        QRandomGenerator random(i + 1);
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x)
                line[x] = random.generate() | 0xFF000000;
        }
        paths.append(QStringLiteral("%1/photo%2.jpg").arg(folder).arg(i));
        // Noise compresses badly, so each JPEG stays large and takes real work to decode.
        photo.save(paths.last(), "JPEG", 90);
    }
    return paths;
}

// A showcase file of `count` pages named "Page 1", ...: each page a box of its own colour
// and pictures(row) photos.
QString writeShowcase(const QString &folder, const TUser &user, int count, const std::function<int(int)> &pictures)
{
    // The photos sit beside the project file, and the items refer to them by full path.
    const QStringList photos = writePhotos(folder);
    // Each page gets one box at (20, 20), 300 by 200, and then pictures(row) images laid out on a
    // diagonal. For example, image 3 lands at (520, 250).
    TPageList pages;
    for (int row = 0; row < count; ++row) {
        auto page = std::make_unique<TImageInfo>(row);
        page->SetpageName(QStringLiteral("Page %1").arg(row + 1));
        auto box = std::make_unique<TRectItemInfo>();
        box->Setleft(20);
        box->Settop(20);
        box->Setwidth(300);
        box->Setheight(200);
        // The colour value grows with the row so that no two pages look alike. For example, row 0
        // gives 0 and row 3 gives 0x0F0903.
        box->SetbackgroundColor(row * 0x050301);
        page->itemInfoList().Add(std::move(box));
        // pictures(row) is evaluated on every pass, so the callback should be cheap and give the
        // same answer each time for a row.
        for (int i = 0; i < pictures(row); ++i) {
            auto image = std::make_unique<TImageItemInfo>();
            image->Setleft(340 + i * 60);
            image->Settop(40 + i * 70);
            image->Setwidth(200);
            image->Setheight(150);
            // Picture i on any page uses photo i, so replacing one photo file changes only the
            // pages that hold at least i + 1 pictures.
            image->Setimage(photos[i]);
            page->itemInfoList().Add(std::move(image));
        }
        pages.push_back(std::move(page));
    }
    const QString path = folder + QStringLiteral("/long.xml");
    // A failed save only warns. The path is still returned, so the caller's later load is what
    // fails the test.
    if (!saveProject(path, pages, user))
        qWarning("showcase not written");
    return path;
}

// Collects the first argument of each recorded thumbnailRefreshed emission, which is the row, in
// the order the signals arrived.
QList<int> rowsOf(const QSignalSpy &refreshed)
{
    QList<int> rows;
    for (const QList<QVariant> &signal : refreshed)
        rows.append(signal.first().toInt());
    return rows;
}

// The list is taken by value, so the caller's delivery order stays untouched while a sorted copy
// is compared.
QList<int> sorted(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The rows the page list shows, partly shown ones too.
QList<int> shownRows(const QListView *list)
{
    QList<int> rows;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        // The check is an intersection with the viewport rather than containment, so a row cut off
        // at the top or bottom still counts.
        if (list->visualRect(list->model()->index(row, 0)).intersects(list->viewport()->rect()))
            rows.append(row);
    }
    return rows;
}

// Thumbnails by page name, as rows move.
QHash<QString, QImage> thumbnailsByName(Editor &editor)
{
    QHash<QString, QImage> thumbnails;
    for (int row = 0; row < editor.pages()->count(); ++row)
        thumbnails.insert(editor.pages()->page(row)->pageName(), editor.window.thumbnails()->thumbnailImage(row));
    return thumbnails;
}

// The thumbnail the page renderer makes of a page now.
QImage renderedThumbnail(Editor &editor, const QString &name)
{
    const TImageInfo *page = editor.pages()->pageByName(name);
    TPageRenderOptions options;
    options.homeMark = page->pageIndex() == editor.user.homePageIndex();
    return TThumbnailCache::thumbnailFromPage(
        renderPage(*page, editor.user.pageWidth(), editor.user.pageHeight(), options));
}

} // namespace

// QtTest runs these slots in declaration order. Apart from initTestCase, each test builds its own
// Editor and so starts from a fresh window.
class TestCanvas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawRectangle();
    void drawnBackwards();
    void lineKeepsItsDirection();
    void clickPlacesDefaultSize();
    void textBackgroundWhileButtonHeld();
    void moveDoesNotRerender();
    void resizeButtonRerenders();
    void deleteThreeSelected();
    void arrowsWithTwoSelectedChangeNothing();
    void rightOnTopmostSelectsBottommost();
    void shiftRightWhenX2BeforeX1();
    void ctrlArrowNudges();
    void typedLeft();
    void zoomOut();
    void popupLinkedPage();
    void createLinkedPage();
    void pageNumbersAndHome();
    void clearPagesAndNextHome();
    void renameToTakenName();
    void undoRedoRoundTrips_data();
    void undoRedoRoundTrips();
    void modifiedFollowsStack();
    void deferredThumbnail();
    void shownThumbnailsFirst();
    void scrolledRowsGoAhead();
    void thumbnailsKeptForUnchangedPages_data();
    void thumbnailsKeptForUnchangedPages();
};

// Runs once before every test. Pointing the application folder at QM_APP_DIR lets the message
// table load, and the message() and formatMessage() texts compared later depend on it.
void TestCanvas::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
}

// Waiting first gives a settled baseline, so the delivery count and the image taken next come from
// before the draw.
void TestCanvas::drawRectangle()
{
    Editor editor;
    QVERIFY(editor.window.thumbnails()->waitForThumbnails());
    const int delivered = editor.window.thumbnails()->deliveredThumbnails();
    const QImage before = editor.window.thumbnails()->thumbnailImage(0);
    // The corners are inclusive pixels: 199 - 100 + 1 = 100 wide and 149 - 100 + 1 = 50 high.
    TItemInfo *item = editor.draw("btnAddBox", {100, 100}, {199, 149});
    QCOMPARE(editor.items().Count(), 1);
    QCOMPARE(item->itemType(), quint8(it_Rect));
    // The item takes the object's first corner and extents.
    TCanvasObject *object = editor.objectOf(item);
    QVERIFY(object);
    QCOMPARE(object->x1(), 100);
    QCOMPARE(object->y1(), 100);
    QCOMPARE(object->objectWidth(), 100);
    QCOMPARE(object->objectHeight(), 50);
    QCOMPARE(item->left(), 100.0);
    QCOMPARE(item->top(), 100.0);
    QCOMPARE(item->width(), 100.0);
    QCOMPARE(item->height(), 50.0);
    // A white-filled, grey-bordered box.
    QCOMPARE(object->look().kind, TObjectKind::Box);
    QVERIFY(object->look().solidBrush);
    QCOMPARE(object->look().brushColor, QColor(Qt::white));
    QCOMPARE(object->look().penColor, QColor(0x80, 0x80, 0x80));
    QVERIFY(!object->look().highlight);
    // After one shape is drawn the tool falls back to the default button and select mode.
    QVERIFY(editor.get<QToolButton>("btnDefault")->isChecked());
    QCOMPARE(editor.canvas()->mode(), TPageCanvas::SelectMode);
    QVERIFY(editor.window.isModified());
    QCOMPARE(editor.undoText(), QStringLiteral("Undo Add rect"));
    // The thumbnail is composed again and shows the box's border.
    QVERIFY(editor.window.thumbnails()->waitForThumbnails());
    QVERIFY(editor.window.thumbnails()->deliveredThumbnails() > delivered);
    QVERIFY(editor.window.thumbnails()->thumbnailImage(0) != before);
}

// Dragging from the bottom-right corner to the top-left must give the same 100 by 50 rectangle as
// drawing forward.
void TestCanvas::drawnBackwards()
{
    Editor editor;
    TItemInfo *item = editor.draw("btnAddEllipse", {199, 149}, {100, 100});
    // The corners are ordered before they are stored.
    QCOMPARE(item->left(), 100.0);
    QCOMPARE(item->top(), 100.0);
    QCOMPARE(item->width(), 100.0);
    QCOMPARE(item->height(), 50.0);
    QCOMPARE(editor.objectOf(item)->pixelRect(), QRect(100, 100, 100, 50));
}

// Unlike boxes, a line stores end minus start and not an inclusive extent. Here 200 - 300 = -100
// and 150 - 100 = 50, while objectWidth counts pixels, which gives |-100| + 1 = 101.
void TestCanvas::lineKeepsItsDirection()
{
    Editor editor;
    TItemInfo *line = editor.draw("btnAddLine", {300, 100}, {200, 150});
    // Start pixel and signed offset of the end pixel.
    QCOMPARE(line->left(), 300.0);
    QCOMPARE(line->top(), 100.0);
    QCOMPARE(line->width(), -100.0);
    QCOMPARE(line->height(), 50.0);
    TCanvasObject *object = editor.objectOf(line);
    QCOMPARE(object->x2(), 200);
    QCOMPARE(object->y2(), 150);
    QCOMPARE(object->objectWidth(), 101);
    // Moving keeps the direction: the same offset from a new start.
    editor.drag(editor.at(250, 125), editor.at(260, 135));
    QCOMPARE(line->left(), 310.0);
    QCOMPARE(line->top(), 110.0);
    QCOMPARE(line->width(), -100.0);
    QCOMPARE(line->height(), 50.0);
    QCOMPARE(editor.undoText(), QStringLiteral("Undo Move"));
}

// A click without a drag makes an item kClickSize square, with its top-left at the clicked point.
void TestCanvas::clickPlacesDefaultSize()
{
    Editor editor;
    QTest::mouseClick(editor.get("btnAddText"), Qt::LeftButton);
    editor.click(20, 30);
    QCOMPARE(editor.items().Count(), 1);
    const TItemInfo *text = editor.items().item(0);
    QCOMPARE(text->itemType(), quint8(it_Text));
    QCOMPARE(text->left(), 20.0);
    QCOMPARE(text->top(), 30.0);
    QCOMPARE(text->width(), double(TPageCanvas::kClickSize));
    QCOMPARE(text->height(), double(TPageCanvas::kClickSize));
    // The rendered picture is checked at 100 by 100 pixels.
    QCOMPARE(editor.objectOf(text)->look().picture.size(), QSize(100, 100));
}

void TestCanvas::textBackgroundWhileButtonHeld()
{
    Editor editor;
    // The first two draws are text items, which render with transparent pixels while their
    // background is not filled. The box is only somewhere to press that is not a text item.
    TItemInfo *first = editor.draw("btnAddText", {10, 10}, {209, 59});
    TItemInfo *second = editor.draw("btnAddText", {10, 100}, {209, 149});
    editor.draw("btnAddBox", {300, 300}, {339, 339});
    // The texts list is an initializer_list of the two text items, reused by every check below.
    auto texts = {static_cast<TTextItemInfo *>(first), static_cast<TTextItemInfo *>(second)};
    for (TTextItemInfo *text : texts)
        QVERIFY(hasTransparentPixel(editor.objectOf(text)->look().picture));
    // Pressed on the box: every text item of the page shows its solid background.
    QTest::mousePress(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.at(310, 310));
    for (TTextItemInfo *text : texts) {
        QVERIFY(text->fillBackground());
        QVERIFY(!hasTransparentPixel(editor.objectOf(text)->look().picture));
    }
    QTest::mouseRelease(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.at(310, 310));
    for (TTextItemInfo *text : texts) {
        QVERIFY(!text->fillBackground());
        QVERIFY(hasTransparentPixel(editor.objectOf(text)->look().picture));
    }
    // Pressed on empty page area, too.
    QTest::mousePress(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.at(500, 350));
    for (TTextItemInfo *text : texts)
        QVERIFY(text->fillBackground());
    QTest::mouseRelease(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.at(500, 350));
    for (TTextItemInfo *text : texts)
        QVERIFY(!text->fillBackground());
}

// Moving must reuse the existing picture: no new item render and no new bitmap preparation, even
// after the event loop has run for 20 ms.
void TestCanvas::moveDoesNotRerender()
{
    Editor editor;
    TItemInfo *button = editor.draw("btnAddButton", {100, 100}, {219, 139});
    TCanvasObject *object = editor.objectOf(button);
    // Painted once: the picture is prepared at the object's size.
    QTRY_VERIFY(object->bitmapPreparations() > 0);
    const int preparations = object->bitmapPreparations();
    const quint64 renders = itemPictureRenderCount();
    // The press at (150, 120) is inside the button, which spans 100..219 by 100..139. A drag of
    // (+30, +40) gives left 130 and top 140.
    editor.drag(editor.at(150, 120), editor.at(180, 160));
    QCOMPARE(button->left(), 130.0);
    QCOMPARE(button->top(), 140.0);
    QCOMPARE(object->x1(), 130);
    QCOMPARE(itemPictureRenderCount(), renders);
    QTest::qWait(20);
    QCOMPARE(object->bitmapPreparations(), preparations);
}

// The button starts 120 by 40 (100..219, 100..139). After the grip moves by (+40, +20) it is 160
// by 60, and a resize, unlike a move, renders the picture again at that size.
void TestCanvas::resizeButtonRerenders()
{
    Editor editor;
    TItemInfo *button = editor.draw("btnAddButton", {100, 100}, {219, 139});
    TCanvasObject *object = editor.objectOf(button);
    QVERIFY(editor.canvas()->isSelected(object->handle()));
    const quint64 renders = itemPictureRenderCount();
    // The bottom-right grip, 40 pixels further right and 20 further down.
    const QPoint grip = editor.canvas()->gripPos(object->handle(), 4);
    editor.drag(grip, grip + QPoint(40, 20));
    QCOMPARE(button->width(), 160.0);
    QCOMPARE(button->height(), 60.0);
    QVERIFY(itemPictureRenderCount() > renders);
    QCOMPARE(object->look().picture.size(), QSize(160, 60));
    QCOMPARE(editor.undoText(), QStringLiteral("Undo Resize"));
}

void TestCanvas::deleteThreeSelected()
{
    Editor editor;
    // Five 40-pixel items in a row with left edges 10, 60, 110, 160 and 210. The clicks at x = 20,
    // 120 and 220 hit items 0, 2 and 4.
    editor.draw("btnAddBox", {10, 10}, {49, 49});
    editor.draw("btnAddEllipse", {60, 10}, {99, 49});
    editor.draw("btnAddText", {110, 10}, {149, 49});
    editor.draw("btnAddLink", {160, 10}, {199, 49});
    editor.draw("btnAddImage", {210, 10}, {249, 49});
    editor.click(20, 20);
    // Both Ctrl and Shift add to the selection here, so the three clicks end with three items
    // selected.
    editor.click(120, 20, Qt::ControlModifier);
    editor.click(220, 20, Qt::ShiftModifier);
    QCOMPARE(editor.selectedPositions(), QList<int>({0, 2, 4}));
    QVERIFY(editor.window.actDeleteItem->isEnabled());
    QTest::mouseClick(editor.get("btnDeleteItem"), Qt::LeftButton);
    // Deleting positions 0, 2 and 4 leaves the ellipse and the link, which move down to positions
    // 0 and 1.
    QCOMPARE(editor.items().Count(), 2);
    QCOMPARE(editor.items().item(0)->itemType(), quint8(it_Ellipse));
    QCOMPARE(editor.items().item(1)->itemType(), quint8(it_Link));
    QCOMPARE(editor.canvas()->objectCount(), 2);
    QVERIFY(editor.canvas()->selectedObjects().isEmpty());
    QVERIFY(!editor.window.actDeleteItem->isEnabled());
    QCOMPARE(editor.undoText(), QStringLiteral("Undo Delete"));
}

// With two objects selected, plain arrows neither move the selection nor edit anything: the saved
// form, the selection and the undo stack are all unchanged.
void TestCanvas::arrowsWithTwoSelectedChangeNothing()
{
    Editor editor;
    editor.draw("btnAddBox", {10, 10}, {49, 49});
    editor.draw("btnAddBox", {60, 10}, {99, 49});
    editor.draw("btnAddBox", {110, 10}, {149, 49});
    editor.click(20, 20);
    editor.click(70, 20, Qt::ShiftModifier);
    const QByteArray before = editor.saved();
    const QList<int> selection = editor.canvas()->selectedObjects();
    const int commands = editor.stack()->count();
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        editor.key(key);
    QCOMPARE(editor.canvas()->selectedObjects(), selection);
    QCOMPARE(editor.saved(), before);
    QCOMPARE(editor.stack()->count(), commands);
    // Alt is not a modifier set the handler knows.
    editor.key(Qt::Key_Right, Qt::AltModifier);
    editor.key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor.saved(), before);
}

// Arrows walk the selection through stacking positions with wrap-around. Right and Down step
// forward (2 to 0, 1 to 2), and Left and Up step back (0 to 2, 2 to 1).
void TestCanvas::rightOnTopmostSelectsBottommost()
{
    Editor editor;
    editor.draw("btnAddBox", {10, 10}, {49, 49});
    editor.draw("btnAddBox", {60, 10}, {99, 49});
    editor.draw("btnAddBox", {110, 10}, {149, 49});
    editor.click(120, 20);
    QCOMPARE(editor.selectedPositions(), QList<int>({2}));
    editor.key(Qt::Key_Right);
    QCOMPARE(editor.selectedPositions(), QList<int>({0}));
    editor.key(Qt::Key_Up);
    QCOMPARE(editor.selectedPositions(), QList<int>({2}));
    editor.key(Qt::Key_Left);
    QCOMPARE(editor.selectedPositions(), QList<int>({1}));
    editor.key(Qt::Key_Down);
    QCOMPARE(editor.selectedPositions(), QList<int>({2}));
}

// Shift+Right moves whichever x coordinate is larger. For this leftward line that is x1, which
// goes from 300 to 301 while x2 stays 200, so the stored width becomes 200 - 301 = -101.
void TestCanvas::shiftRightWhenX2BeforeX1()
{
    Editor editor;
    // Drawn leftwards: x2 < x1.
    TItemInfo *line = editor.draw("btnAddLine", {300, 100}, {200, 100});
    TCanvasObject *object = editor.objectOf(line);
    QCOMPARE(object->x1(), 300);
    QCOMPARE(object->x2(), 200);
    editor.key(Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(object->x1(), 301);
    QCOMPARE(object->x2(), 200);
    QCOMPARE(line->left(), 301.0);
    QCOMPARE(line->width(), -101.0);
    // The property field shows the signed width with two decimals.
    QCOMPARE(editor.get<QLineEdit>("edtWidth")->text(), QStringLiteral("-101.00"));
    // A box grows at its right edge.
    TItemInfo *box = editor.draw("btnAddBox", {10, 10}, {49, 49});
    editor.key(Qt::Key_Right, Qt::ShiftModifier);
    editor.key(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(box->left(), 10.0);
    QCOMPARE(box->width(), 41.0);
    QCOMPARE(box->height(), 41.0);
    QCOMPARE(editor.objectOf(box)->x2(), 50);
    QCOMPARE(editor.undoText(), QStringLiteral("Undo Resize"));
    // The two keys were one step.
    editor.stack()->undo();
    QCOMPARE(box->width(), 40.0);
    QCOMPARE(box->height(), 40.0);
}

// Ctrl+arrow moves every selected object by one pixel per key without rendering again. Three
// Rights and one Up give (+3, -1), so 10 becomes 13, 60 becomes 63 and top 10 becomes 9.
void TestCanvas::ctrlArrowNudges()
{
    Editor editor;
    TItemInfo *a = editor.draw("btnAddBox", {10, 10}, {49, 49});
    TItemInfo *b = editor.draw("btnAddText", {60, 10}, {99, 49});
    editor.click(20, 20);
    editor.click(70, 20, Qt::ShiftModifier);
    const quint64 renders = itemPictureRenderCount();
    for (int i = 0; i < 3; ++i)
        editor.key(Qt::Key_Right, Qt::ControlModifier);
    editor.key(Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(a->left(), 13.0);
    QCOMPARE(b->left(), 63.0);
    QCOMPARE(a->top(), 9.0);
    QCOMPARE(editor.objectOf(b)->x1(), 63);
    QCOMPARE(itemPictureRenderCount(), renders);
    QCOMPARE(editor.get<QLineEdit>("edtLeft")->text(), QStringLiteral("13.00"));
    // The four key presses share one undo step, so a single undo puts both items back.
    QCOMPARE(editor.undoText(), QStringLiteral("Undo Nudge"));
    editor.stack()->undo();
    QCOMPARE(a->left(), 10.0);
    QCOMPARE(a->top(), 10.0);
    QCOMPARE(b->left(), 60.0);
}

// The value typed into the Left field goes to every selected item unrounded, while the canvas
// objects get a whole-pixel x1.
void TestCanvas::typedLeft()
{
    Editor editor;
    TItemInfo *a = editor.draw("btnAddBox", {10, 10}, {49, 49});
    TItemInfo *b = editor.draw("btnAddEllipse", {60, 10}, {99, 49});
    editor.click(20, 20);
    editor.click(70, 20, Qt::ShiftModifier);
    auto *left = editor.get<QLineEdit>("edtLeft");
    left->setFocus();
    left->selectAll();
    QTest::keyClicks(left, "12.5");
    QTest::keyClick(left, Qt::Key_Return);
    QCOMPARE(a->left(), 12.5);
    QCOMPARE(b->left(), 12.5);
    // 12.5 rounds to the even neighbour.
    QCOMPARE(editor.objectOf(a)->x1(), 12);
    QCOMPARE(editor.objectOf(b)->x1(), 12);
    QCOMPARE(editor.undoText(), QStringLiteral("Undo Change Left"));
    // A click keeps the fractional position: nothing moved.
    editor.click(30, 30);
    QCOMPARE(a->left(), 12.5);
    // One undo restores both items and their pixel positions, so the typed change was a single
    // step.
    editor.stack()->undo();
    QCOMPARE(a->left(), 10.0);
    QCOMPARE(b->left(), 60.0);
    QCOMPARE(editor.objectOf(a)->x1(), 10);
}

// Each zoom-out button click takes 20 points off down to a floor of 20%: the fifth click leaves
// 20%. Zoom-in from 20% gives 40%.
void TestCanvas::zoomOut()
{
    Editor editor;
    auto *label = editor.get<QLabel>("lblZoom");
    // QTRY_COMPARE keeps the event loop running until the label text matches, so an update that
    // arrives after the click is still seen.
    QTRY_COMPARE(label->text(), QStringLiteral("100%"));
    for (const char *expected : {"80%", "60%", "40%", "20%", "20%"}) {
        QTest::mouseClick(editor.get("btnZoomOut"), Qt::LeftButton);
        QTRY_COMPARE(label->text(), QString::fromLatin1(expected));
    }
    QCOMPARE(editor.canvas()->zoom(), 20.0);
    QTest::mouseClick(editor.get("btnZoomIn"), Qt::LeftButton);
    QTRY_COMPARE(label->text(), QStringLiteral("40%"));
    // The canvas's own zoom (Ctrl + wheel) reaches the label as well.
    QWheelEvent wheel(QPointF(50, 50), editor.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.viewport(), &wheel);
    QTRY_COMPARE(label->text(), QStringLiteral("50%"));
}

void TestCanvas::popupLinkedPage()
{
    Editor editor;
    auto *menu = editor.window.findChild<QMenu *>("pmPreview");
    // The right click selects the object under the point. A context-menu event is then sent by
    // hand, since QTest::mouseClick does not produce one. The menu is hidden again so the next
    // call starts with it closed.
    auto popupAt = [&](int x, int y) {
        QTest::mouseClick(editor.viewport(), Qt::RightButton, Qt::NoModifier, editor.at(x, y));
        QContextMenuEvent event(QContextMenuEvent::Mouse, editor.at(x, y), editor.viewport()->mapToGlobal(editor.at(x, y)));
        QApplication::sendEvent(editor.viewport(), &event);
        const bool enabled = editor.window.actAddLinkedPage->isEnabled();
        menu->hide();
        return enabled;
    };
    TItemInfo *image = editor.draw("btnAddImage", {10, 10}, {109, 109});
    TItemInfo *link = editor.draw("btnAddLink", {200, 10}, {299, 109});
    editor.draw("btnAddBox", {400, 10}, {499, 109});
    // The action is enabled only on an image or link item whose linkedPage is unset. A box never
    // enables it.
    QVERIFY(popupAt(50, 50));
    QVERIFY(popupAt(250, 50));
    QVERIFY(!popupAt(450, 50));
    // Setting linkedPage to 0 counts as already linked and disables the action, while -1 (restored
    // further down) counts as unset.
    static_cast<TImageItemInfo *>(image)->SetlinkedPage(0);
    QVERIFY(!popupAt(50, 50));
    static_cast<TLinkItemInfo *>(link)->SetlinkedPage(0);
    QVERIFY(!popupAt(250, 50));
    // Two objects selected: disabled.
    static_cast<TLinkItemInfo *>(link)->SetlinkedPage(-1);
    editor.click(250, 50);
    editor.click(450, 50, Qt::ShiftModifier);
    QContextMenuEvent event(QContextMenuEvent::Mouse, editor.at(250, 50),
                            editor.viewport()->mapToGlobal(editor.at(250, 50)));
    QApplication::sendEvent(editor.viewport(), &event);
    QVERIFY(!editor.window.actAddLinkedPage->isEnabled());
    menu->hide();
}

void TestCanvas::createLinkedPage()
{
    Editor editor;
    auto *link = static_cast<TLinkItemInfo *>(editor.draw("btnAddLink", {200, 10}, {299, 109}));
    const QByteArray before = editor.saved();
    // The flag is cleared first, so seeing it set afterwards proves that creating the linked page
    // marked the window modified.
    editor.window.setModified(false);
    editor.window.actAddLinkedPage->trigger();
    QCOMPARE(editor.pages()->count(), 2);
    QCOMPARE(link->linkedPage(), 1);
    QCOMPARE(link->linkType(), lt_Page);
    // The new page is selected and shown.
    QCOMPARE(editor.page()->pageIndex(), 1);
    QCOMPARE(editor.canvas()->objectCount(), 0);
    QVERIFY(editor.window.isModified());
    QCOMPARE(editor.undoText(), QStringLiteral("Undo Create linked page"));
    // The undo removes the page and puts the link back to -1 and lt_Web, and the saved form
    // matches the one taken before the trigger byte for byte.
    editor.stack()->undo();
    QCOMPARE(editor.pages()->count(), 1);
    QCOMPARE(link->linkedPage(), -1);
    QCOMPARE(link->linkType(), lt_Web);
    QCOMPARE(editor.saved(), before);
    // On an image that already links to a page nothing happens.
    auto *image = static_cast<TImageItemInfo *>(editor.draw("btnAddImage", {10, 10}, {109, 109}));
    image->SetlinkedPage(0);
    editor.window.actAddLinkedPage->trigger();
    QCOMPARE(editor.pages()->count(), 1);
}

void TestCanvas::pageNumbersAndHome()
{
    // The project starts with three pages and page 0 as home.
    Editor editor(3);
    TPageListModel *pages = editor.pages();
    QCOMPARE(editor.user.homePageIndex(), 0);
    // A link to page 1 from page 0's image and link items.
    QListView *list = editor.get<QListView>("iemFiles");
    // Selects a page by clicking the centre of its row in the page list.
    auto clickPage = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(pages->index(row, 0)).center());
    };
    clickPage(0);
    auto *image = static_cast<TImageItemInfo *>(editor.draw("btnAddImage", {10, 10}, {109, 109}));
    image->SetlinkedPage(2);
    // Deleting the last page and adding one reuses its number.
    clickPage(2);
    // Yes is set as the message-box answer before the first page delete.
    editor.answers.boxes = {QMessageBox::Yes};
    // Deleting page 2 clears the image's link to it, setting it to -1. The next empty page then
    // takes number 2 again because it is once more the highest free number.
    editor.window.actDeletePage->trigger();
    QCOMPARE(image->linkedPage(), -1);
    editor.window.actAddEmptyPage->trigger();
    QCOMPARE(pages->page(2)->pageIndex(), 2);
    // A page in the middle: its number is not reused.
    clickPage(1);
    editor.window.actDeletePage->trigger();
    editor.window.actAddEmptyPage->trigger();
    QCOMPARE(pages->page(2)->pageIndex(), 3);
    // Deleting the home page makes the last page the home page.
    clickPage(0);
    editor.window.actDeletePage->trigger();
    QCOMPARE(editor.user.homePageIndex(), 3);
    QCOMPARE(pages->count(), 2);
    // The neighbour that moved into the gap is selected and shown.
    QCOMPARE(editor.page()->pageIndex(), 2);
    // The last two deletes empty the list, leaving no current page and no canvas objects.
    editor.window.actDeletePage->trigger();
    editor.window.actDeletePage->trigger();
    QCOMPARE(pages->count(), 0);
    QCOMPARE(editor.canvas()->objectCount(), 0);
    QVERIFY(editor.page() == nullptr);
}

void TestCanvas::clearPagesAndNextHome()
{
    Editor editor(3);
    // The current page at start is number 2, which becomes the home page.
    editor.window.actSetAsHomePage->trigger();
    QCOMPARE(editor.user.homePageIndex(), 2);
    // Answering No leaves all three pages in place. Yes clears them after showing message 99.
    editor.answers.boxes = {QMessageBox::No};
    editor.window.actClearPages->trigger();
    QCOMPARE(editor.pages()->count(), 3);
    editor.answers.boxes = {QMessageBox::Yes};
    editor.window.actClearPages->trigger();
    QCOMPARE(editor.answers.boxTexts.last(), message(99));
    QCOMPARE(editor.pages()->count(), 0);
    // With no pages the home index resets to 0, and the first new page gets number 0, so a home
    // page exists again.
    QCOMPARE(editor.user.homePageIndex(), 0);
    editor.window.actAddEmptyPage->trigger();
    QCOMPARE(editor.pages()->page(0)->pageIndex(), 0);
    QVERIFY(editor.pages()->homePageExists());
    // Undo twice gives the three pages and their home page back.
    editor.stack()->undo();
    editor.stack()->undo();
    QCOMPARE(editor.pages()->count(), 3);
    QCOMPARE(editor.user.homePageIndex(), 2);
}

// Typing "Cover" into the page name renames the current page on each keystroke, and the keystrokes
// merge into one undo step.
void TestCanvas::renameToTakenName()
{
    Editor editor(2);
    auto *name = editor.get<QLineEdit>("edtPageName");
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Cover");
    QCOMPARE(editor.page()->pageName(), QStringLiteral("Cover"));
    // The typed burst is one step.
    QCOMPARE(editor.undoText(), QStringLiteral("Undo Rename page"));
    editor.answers.boxTexts.clear();
    name->selectAll();
    // These keystrokes spell the name page 0 already has. The last one would complete a taken
    // name, so message 122 is shown once, the field keeps the text without its last character, and
    // page 0 keeps its name.
    QTest::keyClicks(name, formatMessage(33, {1}));
    QCOMPARE(editor.answers.boxTexts, QStringList({message(122)}));
    QCOMPARE(name->text(), formatMessage(33, {1}).chopped(1));
    QCOMPARE(editor.pages()->page(0)->pageName(), formatMessage(33, {1}));
    // One undo goes straight back to the name from before "Cover", so the second burst joined the
    // same undo step. The field and the list's display text both follow.
    editor.stack()->undo();
    QCOMPARE(editor.page()->pageName(), formatMessage(33, {2}));
    QCOMPARE(name->text(), formatMessage(33, {2}));
    QCOMPARE(editor.pages()->data(editor.pages()->index(1), Qt::DisplayRole).toString(), formatMessage(33, {2}));
}

// One data row per action, each named by its action string.
void TestCanvas::undoRedoRoundTrips_data()
{
    QTest::addColumn<QString>("action");
    for (const char *action : {"draw", "move", "resize", "delete three", "page delete", "page rename", "nudge",
                               "home page", "add page"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

void TestCanvas::undoRedoRoundTrips()
{
    QFETCH(QString, action);
    // The setup builds two pages. Page 0 holds an image linked to page 1. Page 1 holds nine items
    // at positions 0 to 8: line, image, text, image, image list, button, toolbar, link and
    // ellipse.
    Editor editor(2);
    // A page with every kind of item, an image list associated with an image, and links
    // from the other page to this one.
    QTest::mouseClick(editor.get<QListView>("iemFiles")->viewport(), Qt::LeftButton, Qt::NoModifier,
                      editor.get<QListView>("iemFiles")->visualRect(editor.pages()->index(0, 0)).center());
    auto *linking = static_cast<TImageItemInfo *>(editor.draw("btnAddImage", {400, 300}, {449, 349}));
    linking->SetlinkedPage(1);
    QTest::mouseClick(editor.get<QListView>("iemFiles")->viewport(), Qt::LeftButton, Qt::NoModifier,
                      editor.get<QListView>("iemFiles")->visualRect(editor.pages()->index(1, 0)).center());
    editor.draw("btnAddLine", {10, 10}, {59, 29});
    editor.draw("btnAddImage", {70, 10}, {119, 59});
    editor.draw("btnAddText", {130, 10}, {229, 59});
    editor.draw("btnAddImage", {240, 10}, {289, 59});
    auto *list = static_cast<TImageListItemInfo *>(editor.draw("btnAddImageList", {10, 100}, {209, 149}));
    // The image list is associated with position 3, the second image, so deleting that image has
    // to reset the association.
    list->Setassociate(3);
    editor.draw("btnAddButton", {240, 100}, {339, 139});
    editor.draw("btnAddToolbar", {10, 200}, {309, 239});
    editor.draw("btnAddLink", {350, 200}, {399, 249});
    editor.draw("btnAddEllipse", {420, 200}, {479, 249});
    // Waiting for the thumbnails keeps rendering left over from the setup out of the steps below.
    QVERIFY(editor.window.thumbnails()->waitForThumbnails());

    const QByteArray before = editor.saved();
    const int steps = editor.stack()->index();
    if (action == "draw") {
        editor.draw("btnAddBox", {500, 300}, {599, 379});
    } else if (action == "move") {
        // (20, 15) lies on the line from (10, 10) to (59, 29), and (150, 20) inside the text. The
        // drag then moves both items by (20, 25).
        editor.click(20, 15);
        editor.click(150, 20, Qt::ShiftModifier);
        editor.drag(editor.at(150, 20), editor.at(170, 45));
    } else if (action == "resize") {
        // (300, 120) hits the button at 240..339 by 100..139. Grip 7 is dragged 30 pixels left.
        editor.click(300, 120);
        const int handle = editor.canvas()->selectedObjects().first();
        const QPoint grip = editor.canvas()->gripPos(handle, 7);
        editor.drag(grip, grip + QPoint(-30, 0));
    } else if (action == "delete three") {
        // The second image (associated with the list), the text and the line.
        editor.click(250, 20);
        editor.click(150, 20, Qt::ControlModifier);
        editor.click(20, 15, Qt::ControlModifier);
        // Deleting positions 1 skipped; 3, 2 and 0 leaves 6 of the 9 items and resets the image
        // list's association to -1.
        editor.key(Qt::Key_Delete);
        QCOMPARE(editor.items().Count(), 6);
        QCOMPARE(list->associate(), -1);
    } else if (action == "page delete") {
        // Deleting the current page, page 1, also clears the link to it from page 0's image.
        editor.window.actDeletePage->trigger();
        QCOMPARE(linking->linkedPage(), -1);
    } else if (action == "page rename") {
        auto *name = editor.get<QLineEdit>("edtPageName");
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, "Shelf");
    } else if (action == "nudge") {
        editor.click(300, 120);
        editor.key(Qt::Key_Down, Qt::ControlModifier);
        editor.key(Qt::Key_Down, Qt::ControlModifier);
    } else if (action == "home page") {
        editor.window.actSetAsHomePage->trigger();
    } else if (action == "add page") {
        editor.window.actAddEmptyPage->trigger();
    }
    // Each action must add exactly one step to the undo stack, however many events it took.
    QCOMPARE(editor.stack()->index(), steps + 1);
    const QByteArray after = editor.saved();
    QVERIFY(after != before);
    QVERIFY(editor.undoText().startsWith("Undo "));

    editor.stack()->undo();
    QCOMPARE(editor.saved(), before);
    // The canvas shows the restored page: one object per item, bound by objectId.
    const TItemInfoList &items = editor.items();
    // After undo the canvas must hold exactly one object per item. Each is found by its item's
    // objectId, sits at the same stacking position and has the geometry derived from the item.
    QCOMPARE(editor.canvas()->objectCount(), items.Count());
    for (int i = 0; i < items.Count(); ++i) {
        TCanvasObject *object = editor.canvas()->object(items.item(i)->objectId());
        QVERIFY(object);
        QCOMPARE(editor.canvas()->objectHandles().indexOf(object->handle()), i);
        QCOMPARE(object->geometry(), objectGeometryForItem(*items.item(i)));
    }
    QVERIFY(editor.window.thumbnails()->waitForThumbnails());

    editor.stack()->redo();
    QCOMPARE(editor.saved(), after);
    editor.stack()->undo();
    QCOMPARE(editor.saved(), before);
    // Ctrl+Z and Ctrl+Shift+Z do the same from the keyboard.
    QTest::keyClick(&editor.window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor.saved(), after);
    QTest::keyClick(&editor.window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.saved(), before);
    QTest::keyClick(&editor.window, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor.saved(), after);
}

void TestCanvas::modifiedFollowsStack()
{
    Editor editor;
    // The test starts from an unmodified window, so the flag below reflects only the draw.
    editor.window.setModified(false);
    QVERIFY(!editor.window.isModified());
    editor.draw("btnAddBox", {10, 10}, {49, 49});
    QVERIFY(editor.window.isModified());
    // Undoing back to the point where the flag was cleared clears it again, and redo sets it
    // again.
    editor.stack()->undo();
    QVERIFY(!editor.window.isModified());
    editor.stack()->redo();
    QVERIFY(editor.window.isModified());
    // Keys that change nothing leave the flag alone.
    editor.window.setModified(false);
    // With a single object selected, Right only changes the selection, which is not an edit.
    editor.click(20, 20);
    editor.key(Qt::Key_Right);
    QVERIFY(!editor.window.isModified());
}

void TestCanvas::deferredThumbnail()
{
    Editor editor;
    editor.draw("btnAddBox", {10, 10}, {49, 49});
    QVERIFY(editor.window.thumbnails()->waitForThumbnails());
    const int delivered = editor.window.thumbnails()->deliveredThumbnails();
    // Press, move and release drag the box by (20, 20), which is a single edit.
    QTest::mousePress(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.at(20, 20));
    QTest::mouseMove(editor.viewport(), editor.at(40, 40));
    QTest::mouseRelease(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.at(40, 40));
    // Nothing is composed while the edits go on, then once, 600 ms after the last.
    QTest::qWait(300);
    QCOMPARE(editor.window.thumbnails()->pendingThumbnails(), 0);
    QCOMPARE(editor.window.thumbnails()->deliveredThumbnails(), delivered);
    QTRY_COMPARE_WITH_TIMEOUT(editor.window.thumbnails()->deliveredThumbnails(), delivered + 1, 3000);
    QTest::qWait(800);
    QCOMPARE(editor.window.thumbnails()->deliveredThumbnails(), delivered + 1);
}

void TestCanvas::shownThumbnailsFirst()
{
    Editor editor;
    TThumbnailCache *thumbnails = editor.window.thumbnails();
    // One worker: thumbnails arrive in the order the queue hands them out.
    thumbnails->setMaxThreadCount(1);
    // The list opens on the last page; the last rows are the dearest, so only being shown
    // takes them first. The costs of the other rows do not follow the rows' order.
    constexpr int count = 40;
    // Rows 32 to 39 get 4 pictures. The rest get row * 3 % 4, so rows 1, 2, 3 and 4 get 3, 2, 1
    // and 0, a cost that does not rise with the row.
    auto pictures = [](int row) { return row >= count - 8 ? kMostPictures : row * 3 % kMostPictures; };
    const QString path = writeShowcase(editor.home.path(), editor.user, count, pictures);
    QVERIFY(thumbnails->waitForThumbnails());
    // The spy is created after the earlier thumbnails have settled, so it records only deliveries
    // for the loaded project.
    QSignalSpy refreshed(thumbnails, &TThumbnailCache::thumbnailRefreshed);
    QVERIFY(editor.window.loadProjectIntoWindow(path));
    QVERIFY(thumbnails->waitForThumbnails());
    const QList<int> shown = shownRows(editor.get<QListView>("iemFiles"));
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last(), count - 1);

    // Each page once.
    const QList<int> order = rowsOf(refreshed);
    QList<int> every(count);
    std::iota(every.begin(), every.end(), 0);
    QCOMPARE(sorted(order), every);
    // The first deliveries, as many as there are shown rows, must be exactly the shown rows in
    // some order, even though those rows are the most expensive.
    QCOMPARE(sorted(order.mid(0, shown.size())), shown);
    // Then the cheapest first: fewer pictures to decode.
    for (qsizetype i = shown.size() + 1; i < order.size(); ++i)
        QVERIFY2(pictures(order[i - 1]) <= pictures(order[i]),
                 qPrintable(QStringLiteral("row %1 before row %2").arg(order[i - 1]).arg(order[i])));
}

void TestCanvas::scrolledRowsGoAhead()
{
    Editor editor;
    TThumbnailCache *thumbnails = editor.window.thumbnails();
    thumbnails->setMaxThreadCount(1);
    // The first and the last rows are the dearest: cost alone would leave them to the end.
    constexpr int count = 60;
    // Rows 0 to 7 and 52 to 59 get 4 pictures, and the rest get row % 3, which ranges from 0 to 2.
    auto pictures = [](int row) { return row < 8 || row >= count - 8 ? kMostPictures : row % 3; };
    const QString path = writeShowcase(editor.home.path(), editor.user, count, pictures);
    auto *list = editor.get<QListView>("iemFiles");
    QVERIFY(thumbnails->waitForThumbnails());
    QSignalSpy refreshed(thumbnails, &TThumbnailCache::thumbnailRefreshed);
    QVERIFY(editor.window.loadProjectIntoWindow(path));
    const QList<int> shownAtOpen = shownRows(list);
    QDeadlineTimer deadline(30000);
    // Waits, for up to 30 s, until at least one row beyond those shown at opening has been
    // delivered, so scrolling happens while the queue is still busy.
    while (refreshed.size() <= shownAtOpen.size() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCOMPARE(sorted(rowsOf(refreshed).mid(0, shownAtOpen.size())), shownAtOpen);

    // The user scrolls back to the top while the list is filling.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->minimum());
    const QList<int> delivered = rowsOf(refreshed);
    // With one worker at most one job can be running, and the scroll cannot take that job back.
    const int inFlight = thumbnails->jobsInFlight();
    QVERIFY(inFlight <= 1);
    QList<int> shown;
    // Only rows shown after the scroll and not yet delivered are expected to jump the queue.
    for (int row : shownRows(list)) {
        if (!delivered.contains(row))
            shown.append(row);
    }
    QVERIFY(!shown.isEmpty());
    QVERIFY(thumbnails->waitForThumbnails());
    // Only the page a worker had already taken comes before them.
    QCOMPARE(sorted(rowsOf(refreshed).mid(delivered.size() + inFlight, shown.size())), shown);
}

void TestCanvas::thumbnailsKeptForUnchangedPages_data()
{
    // Each row names the change to apply, the page expected to look different afterwards, and
    // whether undo and redo are checked too.
    QTest::addColumn<QString>("change");
    // The page that looks different afterwards, if any.
    QTest::addColumn<QString>("changedPage");
    // Saving and reopening are not undo steps, so those rows stop after the first comparison.
    QTest::addColumn<bool>("undoable");
    QTest::newRow("item moved") << "move item" << "Page 4" << true;
    QTest::newRow("page deleted") << "delete page" << "" << true;
    QTest::newRow("page moved") << "move page" << "" << true;
    QTest::newRow("pages cleared") << "clear pages" << "" << true;
    QTest::newRow("saved") << "save" << "" << false;
    QTest::newRow("opened again") << "open" << "" << false;
    QTest::newRow("picture file replaced, opened again") << "replace picture" << "Page 3" << false;
}

void TestCanvas::thumbnailsKeptForUnchangedPages()
{
    QFETCH(QString, change);
    QFETCH(QString, changedPage);
    QFETCH(bool, undoable);
    int mostInFlight = 0;
    Editor editor;
    TThumbnailCache *thumbnails = editor.window.thumbnails();
    // The third page alone shows a picture.
    const QString path =
        writeShowcase(editor.home.path(), editor.user, 8, [](int row) { return row == 2 ? 1 : 0; });
    QVERIFY(thumbnails->waitForThumbnails());
    // The compose count is a running total, so only the difference from this baseline matters.
    const int composedBefore = thumbnails->composedThumbnails();
    QVERIFY(editor.window.loadProjectIntoWindow(path));
    // On each delivery the lambda records the highest number of jobs in flight seen so far.
    connect(thumbnails, &TThumbnailCache::thumbnailRefreshed, thumbnails,
            [&] { mostInFlight = qMax(mostInFlight, thumbnails->jobsInFlight()); });
    QVERIFY(thumbnails->waitForThumbnails());
    // Never more pages in the workers than they have threads; the others wait in the queue.
    QVERIFY(mostInFlight <= QThread::idealThreadCount());
    // Loading the eight-page project composes each page exactly once.
    QCOMPARE(thumbnails->composedThumbnails(), composedBefore + 8);
    const QHash<QString, QImage> before = thumbnailsByName(editor);

    TShowcaseDocument *document = editor.window.document();
    if (change == "move item") {
        const TImageInfo *page = editor.pages()->pageByName(changedPage);
        // Item 0 is each page's box, whose left is 20. Moving it on Page 4 to 200 changes only
        // that page, giving 8 + 1 = 9 composed in total.
        editor.stack()->push(new TChangeItemsCommand(document, page->pageIndex(), {{0, "left", 20.0, 200.0}}, "Move"));
    } else if (change == "delete page") {
        // The list is scrolled to row 5 and that page shown, so the delete acts on it and leaves 7
        // pages.
        editor.get<QListView>("iemFiles")->scrollTo(editor.pages()->index(5));
        editor.showPage(5);
        editor.window.actDeletePage->trigger();
        QCOMPARE(editor.pages()->count(), 7);
    } else if (change == "move page") {
        editor.stack()->push(new TMovePageCommand(document, 1, 6, "Move page"));
    } else if (change == "clear pages") {
        editor.window.actClearPages->trigger();
        QCOMPARE(editor.pages()->count(), 0);
    } else if (change == "save") {
        // Setting the flag first gives Save something to do. Afterwards the window must be
        // unmodified.
        editor.window.setModified(true);
        editor.window.actSave->trigger();
        QVERIFY(!editor.window.isModified());
    } else if (change == "open") {
        QVERIFY(editor.window.loadProjectIntoWindow(path));
    } else if (change == "replace picture") {
        // A plain green picture replaces photo0.jpg, so after reopening only Page 3 differs.
        QImage other(400, 300, QImage::Format_RGB32);
        other.fill(Qt::green);
        QVERIFY(other.save(editor.home.filePath("photo0.jpg"), "JPEG"));
        QVERIFY(editor.window.loadProjectIntoWindow(path));
    }
    QVERIFY(thumbnails->waitForThumbnails());
    // Only the page that looks different is composed again, into the renderer's picture.
    const int composed = thumbnails->composedThumbnails();
    // Unchanged pages keep their cached thumbnails: only the changed page, if any, adds one
    // composition.
    QCOMPARE(composed, composedBefore + (changedPage.isEmpty() ? 8 : 9));
    const QHash<QString, QImage> after = thumbnailsByName(editor);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (it.key() == changedPage) {
            QVERIFY(it.value() != before.value(it.key()));
            // The changed page's new thumbnail must equal what the page renderer makes of it now.
            QCOMPARE(it.value(), renderedThumbnail(editor, it.key()));
        } else {
            QCOMPARE(it.value(), before.value(it.key()));
        }
    }
    if (!undoable)
        return;

    // Undo and redo bring back pictures composed before.
    editor.stack()->undo();
    QVERIFY(thumbnails->waitForThumbnails());
    QCOMPARE(thumbnailsByName(editor), before);
    editor.stack()->redo();
    QVERIFY(thumbnails->waitForThumbnails());
    QCOMPARE(thumbnailsByName(editor), after);
    QCOMPARE(thumbnails->composedThumbnails(), composed);
}

// QTEST_MAIN creates the application object and runs the test slots. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestCanvas)
#include "test_canvas.moc"
