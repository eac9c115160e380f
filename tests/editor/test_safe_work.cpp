// Paths along which a person's work used to be lost, driven through the real window: a
// failed Open, New, a double click that left a drag running, a file changed by another
// program, autosave and recovery, Save As and recent files, and what the canvas leaves
// behind when items go.
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "common/ui_answers.h"
#include "dialogs/input_string.h"
#include "document/item_info.h"
#include "document/page_list_model.h"
#include "document/project_file.h"
#include "edit/showcase_document.h"
#include "editor/autosave.h"
#include "editor/canvas_object.h"
#include "editor/main_window.h"
#include "editor/page_canvas.h"
#include "editor/recent_projects.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

// Each Editor owns a temporary home folder, a user config file inside it, and a main window built
// on that config. The members are declared in the order they depend on each other: home exists
// before the config path is taken from it, and the window gets &user after user is built.
// Destruction runs the other way, so the window goes before the config and the folder.
struct Editor
{
    QTemporaryDir home;
    // The config lives in the temporary folder, so each test starts from a fresh config and
    // QTemporaryDir removes it afterwards.
    TUser user{home.filePath("UserConfig")};
    std::unique_ptr<TfrmMain> window = std::make_unique<TfrmMain>(&user);

    // The page size is set before the window is shown. The window is activated because the tests
    // reach Open, Save and Save As through key shortcuts sent to it; failing activation only
    // warns, so the tests still run.
    Editor()
    {
        user.SetpageWidth(640);
        user.SetpageHeight(400);
        window->resize(1200, 800);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("window not active");
    }
    // A named showcase with pages, saved to a file of its own.
    QString savedProject(Answers &answers, int pages, const QString &name = QStringLiteral("harbor"),
                         QString folder = QString())
    {
        // Every test here names the showcase and calls updateUIState before adding pages, so the
        // actions reflect the named showcase first.
        user.SetApplicationName(name);
        window->updateUIState();
        for (int i = 0; i < pages; ++i)
            window->actAddEmptyPage->trigger();
        // With no folder given, the file goes in home; for example, name "harbor" gives
        // <home>/harbor.xml. The path is queued in answers.files before Save, since a project
        // without a path is saved through a file dialog that takes the queued answer.
        const QString path = QDir(folder.isEmpty() ? home.path() : folder).filePath(name + ".xml");
        answers.files.append({path});
        window->actSave->trigger();
        return path;
    }
    TPageCanvas *canvas() const { return window->canvas(); }
    QWidget *viewport() const { return canvas()->viewport(); }
    // Maps a page point to viewport coordinates at the centre of page pixel (x, y); at(100, 100)
    // maps page point (100.5, 100.5), so rounding under the canvas scale lands on that pixel and
    // not its neighbour.
    QPoint at(int x, int y) const { return canvas()->viewportPosOf(QPointF(x + 0.5, y + 0.5)); }
    TItemInfoList &items() const { return window->selectedPage()->itemInfoList(); }
    // Selects a tool by clicking its button, found by object name, then drags from one page pixel
    // to another. It returns the last item of the selected page, so it relies on a new item being
    // appended. Drawing from (100, 100) to (149, 149) makes a 50 by 50 box, since both corner
    // pixels are inside.
    TItemInfo *draw(const char *tool, QPoint from, QPoint to)
    {
        QTest::mouseClick(window->findChild<QWidget *>(QString::fromLatin1(tool)), Qt::LeftButton);
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, at(from.x(), from.y()));
        QTest::mouseMove(viewport(), at(to.x(), to.y()));
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, at(to.x(), to.y()));
        return items().item(items().Count() - 1);
    }
    QUndoStack *stack() const { return window->undoStack(); }
    // Returns the text of the line edit with that object name; the tests expect an empty string
    // once nothing is selected.
    QString position(const char *field) const
    {
        return window->findChild<QLineEdit *>(QString::fromLatin1(field))->text();
    }
};

// Counts the raw "<Page " occurrences in the file, without parsing it. It returns -1 when the file
// cannot be opened, which keeps a file that was never written apart from one with no pages.
int pagesInFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(file.readAll().count("<Page "));
}

QString recoveryFolder()
{
    return userDataFolder() + QStringLiteral("Recovery/");
}

// Returns bare file names, so callers prepend recoveryFolder() to read a copy.
QStringList recoveryCopies()
{
    return QDir(recoveryFolder()).entryList({QStringLiteral("*.xml")}, QDir::Files);
}

// QImage::save picks the format from the suffix of path, so "cup.png" is written as a PNG.
void writePicture(const QString &path)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(path);
}

} // namespace

class TestSafeWork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void failedOpenKeepsProject();
    void newAsksFirst_data();
    void newAsksFirst();
    void newShowcaseDropsIcon();
    void doubleClickEndsGesture();
    void modalDialogEndsDrag();
    void changedOnDisk_data();
    void changedOnDisk();
    void sameBytesAreNoChange();
    void recoveryCopyFollowsChanges();
    void recoverAfterLostEditor();
    void saveAsAndRecentFiles();
    void gripsAndFieldsGoWithItems();
    void pageSizeLimit_data();
    void pageSizeLimit();
};

void TestSafeWork::initTestCase()
{
    // The message table loaded here supplies the texts the tests compare, such as message(99).
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
}

void TestSafeWork::init()
{
    // init runs before every test function and every data row. The recovery folder sits under the
    // user data folder, not under an Editor's temporary home, so it must be emptied here or copies
    // left by one test would break the next test's checks.
    QDir(recoveryFolder()).removeRecursively();
}

void TestSafeWork::failedOpenKeepsProject()
{
    Answers answers;
    Editor editor;
    // Four pages are saved to <home>/harbor.xml; the fifth page added next stays unsaved.
    const QString project = editor.savedProject(answers, 4);
    QCOMPARE(pagesInFile(project), 4);
    editor.window->actAddEmptyPage->trigger();
    QVERIFY(editor.window->isModified());

    const QString notAProject = editor.home.filePath("notes.xml");
    QFile notes(notAProject);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("shopping list");
    notes.close();
    // The answers are taken in order: No to the question about unsaved changes, then Ok to the
    // error naming notes.xml. Exactly two questions are expected.
    answers.boxes = {QMessageBox::No, QMessageBox::Ok};
    answers.files.append({notAProject});
    answers.boxTexts.clear();
    QTest::keyClick(editor.window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(answers.boxTexts.size(), 2);
    QVERIFY(answers.boxTexts.last().contains("notes.xml"));
    // The failed open leaves all five pages, the path and the modified state as they were.
    QCOMPARE(editor.window->pageList()->count(), 5);
    QCOMPARE(editor.window->projectPath(), project);
    QVERIFY(editor.window->isModified());

    // Save goes to the project's own file, whole, without a dialog.
    const int dialogs = int(answers.requests.size());
    QTest::keyClick(editor.window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(answers.requests.size(), dialogs);
    QCOMPARE(pagesInFile(project), 5);
    QVERIFY(!editor.window->isModified());
}

void TestSafeWork::newAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<int>("pagesInFile");
    // Two pages were saved and one was added, so Yes writes 3 pages, while No and Cancel leave the
    // file at 2.
    QTest::newRow("Yes saves, then goes on") << int(QMessageBox::Yes) << true << 3;
    QTest::newRow("No discards") << int(QMessageBox::No) << true << 2;
    QTest::newRow("Cancel stops") << int(QMessageBox::Cancel) << false << 2;
}

void TestSafeWork::newAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    QFETCH(int, pagesInFile);
    Answers answers;
    Editor editor;
    const QString project = editor.savedProject(answers, 2);
    editor.window->actAddEmptyPage->trigger();
    answers.boxTexts.clear();
    // The save question, then (going on) the name and the question about the pages.
    answers.boxes = {QMessageBox::StandardButton(answer), QMessageBox::Yes};
    bool named = false;
    if (goesOn) {
        // The name dialog is answered with "Fresh" only in rows that go on; named proves that
        // Cancel never showed it.
        whenModal<TfrmInputString>([&named](TfrmInputString *dialog) {
            named = true;
            QTest::keyClicks(dialog->findChild<QLineEdit *>("edtString"), "Fresh");
            QTest::mouseClick(dialog->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        });
    }
    editor.window->actNew->trigger();
    QVERIFY(!answers.boxTexts.isEmpty());
    QVERIFY(answers.boxTexts.first().contains("unsaved changes"));
    // The qualified name is needed because the local int pagesInFile from QFETCH hides the helper
    // function.
    QCOMPARE(::pagesInFile(project), pagesInFile);
    QCOMPARE(named, goesOn);
    if (goesOn) {
        QCOMPARE(answers.boxTexts.size(), 2);
        QCOMPARE(answers.boxTexts.at(1), message(99));
        QCOMPARE(editor.window->pageList()->count(), 0);
        QCOMPARE(editor.window->projectPath(), QString());
        QCOMPARE(editor.user.ApplicationName(), QString("Fresh"));
        QVERIFY(!editor.window->isModified());
        // An empty undo stack means Undo cannot reach back into the discarded project.
        QCOMPARE(editor.stack()->count(), 0);
    } else {
        QCOMPARE(editor.window->pageList()->count(), 3);
        QCOMPARE(editor.window->projectPath(), project);
        QVERIFY(editor.window->isModified());
    }
}

void TestSafeWork::newShowcaseDropsIcon()
{
    Answers answers;
    Editor editor;
    // The demo showcase sets an application icon, checked next, so the test can show that New
    // clears it.
    QTest::mouseClick(editor.window->findChild<QWidget *>("lblDemo"), Qt::LeftButton);
    QVERIFY(!editor.user.applicationIcon().isEmpty());
    answers.boxes = {QMessageBox::Yes};
    whenModal<TfrmInputString>([](TfrmInputString *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>("edtString"), "Fresh");
        QTest::mouseClick(dialog->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
    });
    editor.window->actNew->trigger();
    QCOMPARE(editor.user.ApplicationName(), QString("Fresh"));
    // The package of the new showcase carries the default icon, not the demo's.
    QCOMPARE(editor.user.applicationIcon(), QString());
    QCOMPARE(editor.user.backgroundMusic(), QString());
}

void TestSafeWork::doubleClickEndsGesture()
{
    Answers answers;
    Editor editor;
    editor.user.SetApplicationName("Pictures");
    editor.window->updateUIState();
    editor.window->actAddEmptyPage->trigger();
    // The image frame runs from pixel (100, 100) to (199, 179), which makes it 100 by 80.
    TItemInfo *image = editor.draw("btnAddImage", {100, 100}, {199, 179});
    QCOMPARE(image->itemType(), quint8(it_Image));
    const QString picture = editor.home.filePath("cup.png");
    writePicture(picture);
    // The picture path is queued as the answer to the picker the double click opens.
    answers.files.append({picture});
    const int steps = editor.stack()->count();

    // The picker the double click opens takes the release: the canvas never gets it.
    const QPoint inside = editor.at(150, 140);
    // A real double click arrives as press, release, then a DblClick event. The second release is
    // left out, as the picker would take it. sendEvent delivers the event at once, so the picker
    // has run before the checks.
    QTest::mousePress(editor.viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseRelease(editor.viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(inside), editor.viewport()->mapToGlobal(QPointF(inside)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &second);
    QCOMPARE(static_cast<TImageItemInfo *>(image)->image(), picture);
    // Setting the picture is exactly one undo step.
    QCOMPARE(editor.stack()->count(), steps + 1);

    // Moving the mouse afterwards drags nothing.
    QMouseEvent move(QEvent::MouseMove, QPointF(editor.at(300, 260)), editor.viewport()->mapToGlobal(QPointF(editor.at(300, 260))),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &move);
    QCOMPARE(image->left(), 100.0);
    QCOMPARE(image->top(), 100.0);
    QCOMPARE(editor.stack()->count(), steps + 1);
}

void TestSafeWork::modalDialogEndsDrag()
{
    Answers answers;
    Editor editor;
    editor.user.SetApplicationName("Boxes");
    editor.window->updateUIState();
    editor.window->actAddEmptyPage->trigger();
    TItemInfo *box = editor.draw("btnAddBox", {100, 100}, {149, 149});
    const int steps = editor.stack()->count();
    // Pressing at (120, 120) and moving to (140, 130) is a delta of (20, 10), so the box moves
    // from left 100 to 120 and from top 100 to 110.
    QTest::mousePress(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.at(120, 120));
    QTest::mouseMove(editor.viewport(), editor.at(140, 130));
    QCOMPARE(box->left(), 120.0);
    // A dialog opens in the middle of the drag and takes the release.
    whenModal<QMessageBox>([](QMessageBox *box) { box->accept(); });
    QMessageBox interruption(QMessageBox::Information, "Quillmere", "Something to read", QMessageBox::Ok,
                             editor.window.get());
    interruption.exec();
    // A move after the dialog closes must leave the box at (120, 110).
    QTest::mouseMove(editor.viewport(), editor.at(300, 300));
    QCOMPARE(box->left(), 120.0);
    QCOMPARE(box->top(), 110.0);
    // What the drag did is one step.
    QCOMPARE(editor.stack()->count(), steps + 1);
    // Undoing the drag's single step brings left back to 100.
    editor.stack()->undo();
    QCOMPARE(box->left(), 100.0);
}

void TestSafeWork::changedOnDisk_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ours");
    QTest::addColumn<bool>("savedAs");
    // Yes overwrites, so the project holds our 3 pages. Save writes them to mine.xml and leaves
    // the other program's single page in the project. Cancel writes nothing and keeps the window
    // modified.
    QTest::newRow("Overwrite") << int(QMessageBox::Yes) << true << false;
    QTest::newRow("Save as") << int(QMessageBox::Save) << false << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << false;
}

void TestSafeWork::changedOnDisk()
{
    QFETCH(int, answer);
    QFETCH(bool, ours);
    QFETCH(bool, savedAs);
    Answers answers;
    Editor editor;
    const QString project = editor.savedProject(answers, 2);
    editor.window->actAddEmptyPage->trigger();

    // Another program saves the project in the meantime (a second editor, a copy from a colleague).
    QTest::qWait(20);
    {
        // A separate config keeps the outside writer from touching the editor's user settings.
        // Dropping one of the two saved pages leaves the file with 1.
        TUser other(editor.home.filePath("other-config"));
        TPageList pages;
        QVERIFY(loadProject(project, pages, other));
        pages.pop_back();
        QVERIFY(saveProject(project, pages, other));
    }
    QCOMPARE(pagesInFile(project), 1);

    const QString elsewhere = editor.home.filePath("mine.xml");
    answers.boxes = {QMessageBox::StandardButton(answer)};
    answers.files.append({elsewhere});
    answers.boxTexts.clear();
    QTest::keyClick(editor.window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(answers.boxTexts.size(), 1);
    QVERIFY(answers.boxTexts.first().contains("changed by another program"));
    QCOMPARE(pagesInFile(project), ours ? 3 : 1);
    QCOMPARE(pagesInFile(elsewhere), savedAs ? 3 : -1);
    QCOMPARE(editor.window->isModified(), !ours && !savedAs);
    if (ours) {
        // Once written, our own file is no news.
        editor.window->actAddEmptyPage->trigger();
        answers.boxTexts.clear();
        QTest::keyClick(editor.window.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(answers.boxTexts.isEmpty());
        QCOMPARE(pagesInFile(project), 4);
    }
}

void TestSafeWork::sameBytesAreNoChange()
{
    Answers answers;
    Editor editor;
    const QString project = editor.savedProject(answers, 2);
    editor.window->actAddEmptyPage->trigger();
    // Rewritten with the very same bytes (a backup tool, a touch): nothing to ask.
    QTest::qWait(20);
    QFile file(project);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is rewritten with identical bytes after the wait, and the test expects Save to ask
    // nothing and write 3 pages. A mere rewrite therefore does not count as a change by another
    // program.
    const QByteArray bytes = file.readAll();
    file.close();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    answers.boxTexts.clear();
    QTest::keyClick(editor.window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(answers.boxTexts.isEmpty());
    QCOMPARE(pagesInFile(project), 3);
}

void TestSafeWork::recoveryCopyFollowsChanges()
{
    Answers answers;
    Editor editor;
    const QString project = editor.savedProject(answers, 2);
    // Right after a save there is nothing to recover.
    QVERIFY(recoveryCopies().isEmpty());
    // A page switch with unsaved changes writes the copy.
    editor.window->actAddEmptyPage->trigger();
    // QTRY_COMPARE keeps processing events until the copy appears.
    QTRY_COMPARE(recoveryCopies().size(), 1);
    QCOMPARE(pagesInFile(recoveryFolder() + recoveryCopies().first()), 3);
    // The minute's copy too.
    editor.window->autosave()->setInterval(50);
    editor.window->actAddEmptyPage->trigger();
    QTRY_COMPARE(pagesInFile(recoveryFolder() + recoveryCopies().value(0)), 4);
    // It never outlives a Save.
    QTest::keyClick(editor.window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(pagesInFile(project), 4);
    QVERIFY(recoveryCopies().isEmpty());
    // Nor a close whose changes are discarded.
    editor.window->actAddEmptyPage->trigger();
    QTRY_COMPARE(recoveryCopies().size(), 1);
    // No discards the changes on close, so close() returns true and the copy must be gone.
    answers.boxes = {QMessageBox::No};
    QVERIFY(editor.window->close());
    QVERIFY(recoveryCopies().isEmpty());
}

void TestSafeWork::recoverAfterLostEditor()
{
    Answers answers;
    // The project lives in its own temporary folder because the lost Editor's home is removed when
    // it goes out of scope, and the project file must outlive it.
    QTemporaryDir projects;
    QString project;
    {
        Editor lost;
        project = lost.savedProject(answers, 2, "harbor", projects.path());
        lost.window->actAddEmptyPage->trigger();
        QTRY_COMPARE(recoveryCopies().size(), 1);
        // No close: the editor is gone as if it had been killed.
    }
    // Destroying the window without close() leaves the copy, and the file keeps its two saved
    // pages.
    QCOMPARE(recoveryCopies().size(), 1);
    QCOMPARE(pagesInFile(project), 2);

    Editor editor;
    // Later keeps the copy; Recover brings the edits back.
    answers.boxTexts.clear();
    // Cancel acts as Later: nothing is loaded and the copy stays.
    answers.boxes = {QMessageBox::Cancel};
    editor.window->offerRecovery();
    QCOMPARE(answers.boxTexts.size(), 1);
    QVERIFY(answers.boxTexts.first().startsWith("Recover the unsaved changes of harbor from "));
    QCOMPARE(editor.window->pageList()->count(), 0);
    QCOMPARE(recoveryCopies().size(), 1);

    // Started for that very project (the desktop opening its file): recovered, and not
    // opened again over the recovered changes.
    answers.boxTexts.clear();
    // Yes recovers the copy. The queued No would refuse any second question, but only one question
    // is expected, so start() must not offer to open the file again over the recovered pages.
    answers.boxes = {QMessageBox::Yes, QMessageBox::No};
    editor.window->start(project);
    QCOMPARE(answers.boxTexts.size(), 1);
    QCOMPARE(editor.window->pageList()->count(), 3);
    QCOMPARE(editor.window->projectPath(), project);
    QVERIFY(editor.window->isModified());
    const int dialogs = int(answers.requests.size());
    // The save goes to the recovered project's own path without a dialog and removes the copy.
    QTest::keyClick(editor.window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(answers.requests.size(), dialogs);
    QCOMPARE(pagesInFile(project), 3);
    QVERIFY(recoveryCopies().isEmpty());
}

void TestSafeWork::saveAsAndRecentFiles()
{
    Answers answers;
    Editor editor;
    const QString first = editor.savedProject(answers, 1, "first");
    const QString second = editor.home.filePath("second.xml");
    answers.files.append({second});
    // Ctrl+Shift+S is Save As; the queued second.xml answers its dialog, and the list puts the new
    // path before first.
    QTest::keyClick(editor.window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor.window->projectPath(), second);
    QCOMPARE(pagesInFile(second), 1);
    QCOMPARE(editor.window->recentProjects()->projects(), QStringList({second, first}));

    // The list keeps eight, newest first, each once.
    for (int i = 0; i < 9; ++i)
        editor.window->recentProjects()->add(editor.home.filePath(QString("p%1.xml").arg(i)));
    editor.window->recentProjects()->add(second);
    const QStringList recent = editor.window->recentProjects()->projects();
    QCOMPARE(recent.size(), 8);
    QCOMPARE(recent.first(), second);
    QCOMPARE(recent.count(second), 1);

    // A project that is gone says so and leaves the list; one that is there opens.
    QMenu *menu = editor.window->findChild<QMenu *>("miRecent");
    // aboutToShow fills the menu from the list. The list is then second, p8, p7 and so on, so
    // miRecent2 is p8.xml, which was never written; the error drops it and leaves 7.
    emit menu->aboutToShow();
    answers.boxTexts.clear();
    editor.window->findChild<QAction *>("miRecent2")->trigger();
    QCOMPARE(answers.boxTexts.size(), 1);
    QVERIFY(answers.boxTexts.first().contains("no longer there"));
    QCOMPARE(editor.window->recentProjects()->projects().size(), 7);
    editor.window->recentProjects()->add(first);
    emit menu->aboutToShow();
    // After first is added it is newest, so miRecent1 opens it.
    editor.window->findChild<QAction *>("miRecent1")->trigger();
    QCOMPARE(editor.window->projectPath(), first);
}

namespace {

// Collects what a widget paints.
struct PaintSpy : QObject
{
    QRegion painted;
    // Adds each paint event's region to painted and returns false, so the viewport still paints
    // normally.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

void TestSafeWork::gripsAndFieldsGoWithItems()
{
    Answers answers;
    Editor editor;
    editor.user.SetApplicationName("Boxes");
    editor.window->updateUIState();
    editor.window->actAddEmptyPage->trigger();
    // The grips stand out of a box by half their size: all of it must be painted over.
    auto frame = [&editor](const QRectF &box) {
        return QRegion(editor.canvas()->mapFromScene(box).boundingRect().adjusted(-4, -4, 4, 4));
    };
    PaintSpy spy;
    editor.viewport()->installEventFilter(&spy);

    // Undoing the add of the selected box.
    editor.draw("btnAddBox", {100, 100}, {149, 149});
    QCOMPARE(editor.canvas()->selectedObjects().size(), 1);
    // The wait lets paints still pending from drawing finish, so only the paints after the undo
    // are collected.
    QTest::qWait(50);
    spy.painted = QRegion();
    editor.stack()->undo();
    QCOMPARE(editor.items().Count(), 0);
    // An empty difference means every pixel of the old frame, grips included, was painted again.
    QTRY_VERIFY((frame(QRectF(100, 100, 50, 50)) - spy.painted).isEmpty());
    for (const char *field : {"edtLeft", "edtTop", "edtWidth", "edtHeight"})
        QCOMPARE(editor.position(field), QString());

    // Deleting two selected boxes.
    editor.stack()->redo();
    editor.draw("btnAddBox", {300, 200}, {349, 249});
    // A rubber band from (50, 50) to (400, 300) encloses both boxes, so both are selected.
    QTest::mousePress(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.at(50, 50));
    QTest::mouseMove(editor.viewport(), editor.at(400, 300));
    QTest::mouseRelease(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.at(400, 300));
    QCOMPARE(editor.canvas()->selectedObjects().size(), 2);
    QTest::qWait(50);
    spy.painted = QRegion();
    QTest::keyClick(editor.viewport(), Qt::Key_Delete);
    QCOMPARE(editor.items().Count(), 0);
    QTRY_VERIFY((frame(QRectF(100, 100, 50, 50)) + frame(QRectF(300, 200, 50, 50)) - spy.painted).isEmpty());
    for (const char *field : {"edtLeft", "edtTop", "edtWidth", "edtHeight"})
        QCOMPARE(editor.position(field), QString());
    editor.viewport()->removeEventFilter(&spy);
}

void TestSafeWork::pageSizeLimit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("width");
    QTest::newRow("largest a phone shows") << "8192" << 8192;
    // 8192 is accepted; 8193 and 0 both fall back to a width of 1280.
    QTest::newRow("one more falls back") << "8193" << 1280;
    QTest::newRow("zero falls back") << "0" << 1280;
}

void TestSafeWork::pageSizeLimit()
{
    QFETCH(QString, typed);
    QFETCH(int, width);
    Answers answers;
    Editor editor;
    editor.user.SetApplicationName("Sizes");
    editor.window->updateUIState();
    editor.window->actAddEmptyPage->trigger();
    auto *field = editor.window->findChild<QLineEdit *>("edtReWidth");
    // Selecting all first makes the typed text replace the field's value instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    editor.window->applyResolution();
    QCOMPARE(editor.user.pageWidth(), width);
}

// QTEST_MAIN provides main() for the test. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestSafeWork)
#include "test_safe_work.moc"
