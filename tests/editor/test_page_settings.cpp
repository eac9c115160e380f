/*
 * Drives the editor's main window with simulated mouse and key input to check the page size, page
 * background, layout-template and Android SDK settings. Each test first creates an Answers object,
 * which swaps the UI hooks for dialogs, message boxes, opening documents and terminal runs for
 * queues and logs. It then creates an Editor, which owns a temporary home folder, a user
 * configuration kept there and a shown main window. Tests save the project text before and after
 * an action, then step the undo stack back and forward to show that the change is one undoable
 * step. The layer templates are loaded once in initTestCase and registered as the current layer
 * manager for every test.
 */
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "common/when_modal.h"
#include "dialogs/frm_set_android_sdk.h"
#include "dialogs/key_filters.h"
#include "dialogs/ui_hooks.h"
#include "document/layer_manage.h"
#include "document/project_file.h"
#include "editor/background_panel.h"
#include "editor/main_window.h"
#include "render/thumbnail_cache.h"
#include "editor/property_controller.h"
#include "editor/page_canvas.h"
#include "document/page_list_model.h"
#include "editor/page_settings_bar.h"
#include "render/item_picture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

namespace {

// Answers the colour and file dialogs and the terminal from queues, and records requests.
struct Answers
{
    // Each colour dialog call takes the first queued colour and returns an invalid QColor once the
    // queue is empty; the tests queue an invalid QColor to stand for a cancelled dialog.
    QList<QColor> colors;
    // Each file dialog call takes the first queued list, or gets an empty list once the queue runs
    // out.
    QList<QStringList> files;
    // Every file dialog request in call order, so tests can check its kind, title and filter after
    // the dialog closes.
    QList<TFileDialogRequest> requests;
    QStringList opened;
    QList<QStringList> started; // program, then its arguments
    // Text of every message box shown; the hook always answers Ok, so no box ever blocks a test.
    QStringList boxTexts;

    // The lambdas capture this and are installed in the global hooks, so the object must outlive
    // every window that can call them; each test declares it before its Editor, and the Editor is
    // therefore destroyed first.
    Answers()
    {
        uiHooks().messageBox = [this](QWidget *, QMessageBox::Icon, const QString &text,
                                      QMessageBox::StandardButtons) {
            boxTexts.append(text);
            return QMessageBox::Ok;
        };
        uiHooks().colorDialog = [this](QWidget *, const QColor &) {
            return colors.isEmpty() ? QColor() : colors.takeFirst();
        };
        uiHooks().fileDialog = [this](QWidget *, const TFileDialogRequest &request) {
            requests.append(request);
            return files.isEmpty() ? QStringList() : files.takeFirst();
        };
        uiHooks().openDocument = [this](const QString &document) { opened.append(document); };
        uiHooks().runInTerminal = [this](const QString &program, const QStringList &arguments) {
            started.append(QStringList{program} + arguments);
            return true;
        };
    }
    // Resets every hook to a default TUiHooks, so the next test never calls lambdas that point
    // into a destroyed object.
    ~Answers() { uiHooks() = TUiHooks(); }
};

// A shown main window on a settings object of its own, with a named showcase.
struct Editor
{
    // Member order matters: user's file path comes from home and window takes &user, so home must
    // be built before both and destroyed after them.
    QTemporaryDir home;
    TUser user{home.filePath("UserConfig")};
    TfrmMain window{&user};

    Editor()
    {
        // Start values that the tests rely on: a 1280 x 720 page, a white background and
        // use-to-all-pages on. Undo checks, for example, expect the width field to read "1280"
        // again.
        user.SetpageWidth(1280);
        user.SetpageHeight(720);
        user.SetbackgroundColor(0xFFFFFF);
        user.SetuseToAllPages(true);
        window.show();
        window.activateWindow();
        // Key and mouse events need an active window; if activation fails the test only warns and
        // goes on.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
        user.SetApplicationName(QStringLiteral("Harbor"));
        window.updateUIState();
    }
    // Finds a child by object name and type. A missing widget ends the whole run through qFatal
    // instead of returning null, so a renamed widget fails loudly.
    template<class T = QWidget>
    T *get(const char *name) const
    {
        T *widget = window.findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }
    TPageListModel *pages() const { return window.pageList(); }
    TBackgroundPanel *backgroundPanel() const { return get<TBackgroundPanel>("pnlSetBackground"); }
    // Triggers the Add empty page action once per page, the same way the menu entry would.
    void addPages(int count)
    {
        for (int i = 0; i < count; ++i)
            window.actAddEmptyPage->trigger();
    }
    void click(const char *name) { QTest::mouseClick(get(name), Qt::LeftButton); }
    // Clicks the centre of the row's visual rectangle inside the viewport, so selection goes
    // through the view's normal mouse handling; the row must exist.
    void clickPage(int row)
    {
        auto *view = get<QListView>("iemFiles");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(row, 0)).center());
    }
    // Ctrl+A first selects the existing text, so the typed text replaces it.
    void typeInto(const char *name, const QString &text)
    {
        auto *edit = get<QLineEdit>(name);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
    // The project file this showcase saves to now.
    QByteArray projectText() const
    {
        const QString path = home.filePath("text.xml");
        QString reason;
        if (!saveProject(path, pages()->pages(), user, &reason))
            qWarning("save failed: %s", qPrintable(reason));
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QSize thumbnailSize(int row) const
    {
        return window.thumbnails()->thumbnail(row).size();
    }
};

// On the indicator, as a person clicks a radio button (the widget may be wider than its text).
void clickRadio(QRadioButton *button)
{
    // x of 8 pixels lands on the indicator at the left edge, and half the height centres the click
    // vertically.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// Creates missing parent folders, writes a shell-script header and, on request, adds owner execute
// permission; the SDK tests make every tool file with that permission set.
void makeFile(const QString &path, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("#!/bin/sh\n");
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

} // namespace

class TestPageSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void resolutionFromList_data();
    void resolutionFromList();
    void typedSizeDelays_data();
    void typedSizeDelays();
    void colourBackground_data();
    void colourBackground();
    void imageBackgroundOK_data();
    void imageBackgroundOK();
    void imageBackgroundStoresWhite();
    void settingsBackgroundWithoutSelectedPage();
    void pickerToggles_data();
    void pickerToggles();
    void addPageFromTemplate();
    void relayKeepsPageState();
    void relayWithoutSelectedPage();
    void sdkDialogPath_data();
    void sdkDialogPath();
    void sdkDialogOpenBrowseCancel();
    void toolMenuEntries_data();
    void toolMenuEntries();

private:
    // Layer templates shared by every test; picture imgLayerN on the picker is compared with
    // m_layers->layer(N - 1).
    std::unique_ptr<TLayerManage> m_layers;
};

void TestPageSettings::initTestCase()
{
    // The application folder is set before the default message table and the layer configuration
    // file are loaded.
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
    m_layers = std::make_unique<TLayerManage>(layerConfigFile());
    QString reason;
    QVERIFY2(m_layers->Load(&reason), qPrintable(reason));
    // The manager is registered for all tests, and cleanupTestCase clears it before m_layers is
    // destroyed with the test object.
    setCurrentLayerManage(m_layers.get());
}

void TestPageSettings::cleanupTestCase()
{
    // Clearing the global pointer first keeps it from pointing at the layer manager after that
    // manager is freed.
    setCurrentLayerManage(nullptr);
}

void TestPageSettings::resolutionFromList_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("byKeyboard");
    // Columns give the list row, its exact text (some rows have two spaces before the x), the
    // expected width and height, and whether the row is chosen by keyboard instead of mouse.
    QTest::newRow("854 x 480") << 4 << "854  x 480" << 854 << 480 << false;
    QTest::newRow("480 x 320") << 6 << "480  x 320" << 480 << 320 << false;
    QTest::newRow("1920 x 1080") << 0 << "1920 x 1080" << 1920 << 1080 << false;
    QTest::newRow("400 x 240, Return") << 8 << "400  x 240" << 400 << 240 << true;
}

void TestPageSettings::resolutionFromList()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, byKeyboard);

    Answers answers;
    Editor editor;
    editor.addPages(2);
    editor.clickPage(0);
    // Clearing the modified flag means the isModified check later reflects only the resolution
    // change.
    editor.window.setModified(false);
    const QByteArray before = editor.projectText();

    editor.click("btnSelResolution");
    auto *list = editor.get<QListWidget>("lstResolution");
    QVERIFY(editor.get("pnlResolution")->isVisible());
    QCOMPARE(list->item(row)->text(), text);
    if (byKeyboard) {
        list->setFocus();
        list->setCurrentRow(0);
        // The keyboard path starts at row 0 and presses Down once per row; for row 8 that is eight
        // presses and then Return.
        for (int down = 0; down < row; ++down)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    }

    QVERIFY(!editor.get("pnlResolution")->isVisible());
    QCOMPARE(editor.get<QLineEdit>("edtReWidth")->text(), QString::number(width));
    QCOMPARE(editor.get<QLineEdit>("edtReHeight")->text(), QString::number(height));
    QCOMPARE(editor.user.pageWidth(), width);
    QCOMPARE(editor.user.pageHeight(), height);
    // The selected page and every thumbnail at the new size.
    QCOMPARE(editor.get<TPageCanvas>("ievPreview")->sceneRect().size().toSize(), QSize(width, height));
    // The expected thumbnail is the new page size scaled, with its aspect ratio kept, to fit
    // kThumbnailWidth by kThumbnailHeight minus 30; the tighter side decides the scale.
    const QSize thumbnail = QSize(width, height).scaled(TThumbnailCache::kThumbnailWidth,
                                                        TThumbnailCache::kThumbnailHeight - 30, Qt::KeepAspectRatio);
    // Thumbnails are compared only after waitForThumbnails succeeds, and both pages must have been
    // redrawn at the new size.
    QVERIFY(editor.window.thumbnails()->waitForThumbnails());
    for (int page = 0; page < 2; ++page)
        QCOMPARE(editor.thumbnailSize(page), thumbnail);
    QVERIFY(editor.window.isModified());

    // One undo step back to the same project, and redo forward again.
    const QByteArray after = editor.projectText();
    QVERIFY(after != before);
    // One undo restores the project text, the width field and the canvas scene to the 1280 x 720
    // start.
    editor.window.undoStack()->undo();
    QCOMPARE(editor.projectText(), before);
    QCOMPARE(editor.get<QLineEdit>("edtReWidth")->text(), QStringLiteral("1280"));
    QCOMPARE(editor.get<TPageCanvas>("ievPreview")->sceneRect().size().toSize(), QSize(1280, 720));
    editor.window.undoStack()->redo();
    QCOMPARE(editor.projectText(), after);
}

void TestPageSettings::typedSizeDelays_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("timerName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("pauseTicks"); // ticks between the first key and the rest, -1 none
    QTest::addColumn<int>("expectedWidth");
    QTest::addColumn<int>("expectedHeight");
    QTest::addColumn<int>("delayMs");
    // delayMs is the tick at which the size was applied times the timer interval: 600 ms for width
    // and 300 ms for height. Rows that fall back give width 1280 or height 720, and the other side
    // stays at its start value.
    QTest::newRow("width") << "edtReWidth" << "tmrResolutionWidth" << "1024" << -1 << 1024 << 480 << 600;
    QTest::newRow("height") << "edtReHeight" << "tmrResolutionHeight" << "600" << -1 << 854 << 600 << 300;
    QTest::newRow("width 12.5 falls back") << "edtReWidth" << "tmrResolutionWidth" << "12.5" << -1 << 1280 << 480
                                           << 600;
    QTest::newRow("width 99999 falls back") << "edtReWidth" << "tmrResolutionWidth" << "99999" << -1 << 1280 << 480
                                            << 600;
    QTest::newRow("height 2.5 falls back") << "edtReHeight" << "tmrResolutionHeight" << "2.5" << -1 << 854 << 720
                                           << 300;
    // A key in the pause starts the count again.
    QTest::newRow("width, pause of 4 ticks") << "edtReWidth" << "tmrResolutionWidth" << "1000" << 4 << 1000 << 480
                                             << 600;
    QTest::newRow("height, pause of 2 ticks") << "edtReHeight" << "tmrResolutionHeight" << "500" << 2 << 854 << 500
                                              << 300;
}

void TestPageSettings::typedSizeDelays()
{
    QFETCH(QString, field);
    QFETCH(QString, timerName);
    QFETCH(QString, typed);
    QFETCH(int, pauseTicks);
    QFETCH(int, expectedWidth);
    QFETCH(int, expectedHeight);
    QFETCH(int, delayMs);

    Answers answers;
    Editor editor;
    // Starting at 854 x 480 rather than the Editor's 1280 x 720 means a fallback to 1280 or 720
    // still shows up as a change.
    editor.user.SetpageWidth(854);
    editor.user.SetpageHeight(480);
    editor.window.showResolution();
    editor.addPages(1);
    const QByteArray before = editor.projectText();

    auto *timer = editor.get<QTimer>(timerName.toLatin1());
    QVERIFY(!timer->isActive());
    // Counts the timer's ticks after the last key and notes the tick that applied the size.
    // With a pause, the rest is typed from inside the tick that ends the pause.
    auto *edit = editor.get<QLineEdit>(field.toLatin1());
    int ticks = 0;
    int appliedAt = -1;
    // Without a pause this starts true, so the tick handler never types anything more.
    bool restTyped = pauseTicks < 0;
    const QSize start(854, 480);
    QMetaObject::Connection counting = connect(timer, &QTimer::timeout, this, [&] {
        ++ticks;
        // Records the first tick at which the stored size differs from the start size.
        if (appliedAt < 0 && QSize(editor.user.pageWidth(), editor.user.pageHeight()) != start)
            appliedAt = ticks;
        // At the pause's last tick the size must still be unapplied. The rest of the text is typed
        // there and ticks restarts at zero. For "1000" with a pause of 4 ticks, "1" is typed, four
        // ticks pass, "000" is typed and counting starts over from that key.
        if (!restTyped && ticks == pauseTicks) {
            restTyped = true;
            QVERIFY(appliedAt < 0);
            QTest::keyClicks(edit, typed.mid(1));
            ticks = 0;
        }
    });
    // Ctrl+A selects the field's contents, so the typed characters replace them.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, pauseTicks < 0 ? typed : typed.left(1));
    QVERIFY(timer->isActive());
    // Right after typing, the timer is running but the width is still 854, so a keystroke alone
    // does not apply the size.
    QCOMPARE(editor.user.pageWidth(), 854);
    // Waits up to ten seconds of event processing for the timer to apply the size.
    QTRY_VERIFY_WITH_TIMEOUT(appliedAt > 0, 10000);
    disconnect(counting);
    QVERIFY(restTyped);

    // With a 100 ms interval, for example, width must apply on the sixth tick after the last key
    // and height on the third.
    QCOMPARE(appliedAt * timer->interval(), delayMs);
    QVERIFY(!timer->isActive());
    QCOMPARE(editor.user.pageWidth(), expectedWidth);
    QCOMPARE(editor.user.pageHeight(), expectedHeight);
    // The field keeps what was typed, also when the default was taken.
    QCOMPARE(edit->text(), typed);
    // One undo brings back the project as it was before typing.
    editor.window.undoStack()->undo();
    QCOMPARE(editor.projectText(), before);
}

void TestPageSettings::colourBackground_data()
{
    QTest::addColumn<bool>("toAll");
    QTest::newRow("selected page only") << false;
    QTest::newRow("all pages") << true;
}

void TestPageSettings::colourBackground()
{
    QFETCH(bool, toAll);

    Answers answers;
    Editor editor;
    editor.addPages(3);
    editor.clickPage(1);
    editor.window.setModified(false);
    const QByteArray before = editor.projectText();

    editor.click("btnSetBackground");
    TBackgroundPanel *panel = editor.backgroundPanel();
    QVERIFY(panel->isVisible());
    QVERIFY(panel->rbSetColor()->isChecked());
    QVERIFY(panel->chkUseToAll()->isEnabled());
    QVERIFY(panel->chkUseToAll()->isChecked());
    QVERIFY(!panel->edtBackgroundImage()->isEnabled());
    // The swatch opens the colour dialog; a cancelled dialog keeps the colour.
    answers.colors = {QColor(), QColor(0x12, 0x34, 0x56)};
    QTest::mouseClick(panel->shpBackgroundColor(), Qt::LeftButton);
    QCOMPARE(panel->swatchColor(), 0xFFFFFF);
    QTest::mouseClick(panel->shpBackgroundColor(), Qt::LeftButton);
    // The stored colour keeps red in the lowest byte: QColor(0x12, 0x34, 0x56) is stored as
    // 0x563412, and colorFromWindowsColor turns it back for the palette check.
    const qint32 chosen = 0x563412;
    QCOMPARE(panel->swatchColor(), chosen);
    QCOMPARE(panel->shpBackgroundColor()->palette().color(QPalette::Window), colorFromWindowsColor(chosen));
    // The checkbox starts checked because the Editor turns use-to-all-pages on, so it is clicked
    // only in the selected-page-only row.
    if (panel->chkUseToAll()->isChecked() != toAll)
        QTest::mouseClick(panel->chkUseToAll(), Qt::LeftButton);
    QTest::mouseClick(panel->btnOK(), Qt::LeftButton);

    QVERIFY(!panel->isVisible());
    QVERIFY(editor.window.isModified());
    // With toAll every page takes the colour; otherwise only row 1, the page selected earlier.
    for (int row = 0; row < 3; ++row) {
        const TImageInfo *page = editor.pages()->page(row);
        const bool changed = toAll || row == 1;
        QCOMPARE(page->backgroundType(), bt_Color);
        QCOMPARE(page->backgroundColor(), changed ? chosen : 0xFFFFFF);
    }
    QCOMPARE(editor.user.backgroundColor(), chosen);
    QCOMPARE(editor.user.useToAllPages(), toAll);
    // The canvas grab only shows that the preview still renders after the change.
    const QImage canvas = editor.get<TPageCanvas>("ievPreview")->grab().toImage();
    QVERIFY(!canvas.isNull());

    // Undo gives back the same project; a page added afterwards takes the new colour.
    const QByteArray after = editor.projectText();
    editor.window.undoStack()->undo();
    QCOMPARE(editor.projectText(), before);
    editor.window.undoStack()->redo();
    QCOMPARE(editor.projectText(), after);
    // The new page takes the chosen colour in both rows, because the settings' background colour
    // was set to it.
    editor.window.actAddEmptyPage->trigger();
    QCOMPARE(editor.pages()->page(3)->backgroundColor(), chosen);
    // Reopened on a page that kept white, the panel shows white and the settings' choice.
    editor.clickPage(0);
    editor.click("btnSetBackground");
    QCOMPARE(panel->swatchColor(), toAll ? chosen : 0xFFFFFF);
    QCOMPARE(panel->chkUseToAll()->isChecked(), toAll);
}

void TestPageSettings::imageBackgroundOK_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("exists");
    QTest::newRow("typed, missing") << "type" << false;
    QTest::newRow("typed, existing") << "type" << true;
    QTest::newRow("browsed, existing") << "browse" << true;
    QTest::newRow("browse cancelled") << "cancel" << false;
}

void TestPageSettings::imageBackgroundOK()
{
    QFETCH(QString, how);
    QFETCH(bool, exists);

    Answers answers;
    Editor editor;
    editor.addPages(1);
    // sea.png is written as a real 8 x 8 image, while gone.png is never created.
    const QString picture = editor.home.filePath("sea.png");
    QImage(8, 8, QImage::Format_RGB32).save(picture);
    const QString missing = editor.home.filePath("gone.png");

    editor.click("btnSetBackground");
    TBackgroundPanel *panel = editor.backgroundPanel();
    clickRadio(panel->rbSetImage());
    QVERIFY(panel->rbSetImage()->isChecked());
    QVERIFY(!panel->shpBackgroundColor()->isEnabled());
    QVERIFY(panel->edtBackgroundImage()->isEnabled());
    QVERIFY(panel->btnSelBackgroundImage()->isEnabled());
    // With "Use image" chosen and the path still empty, OK starts disabled.
    QVERIFY(!panel->btnOK()->isEnabled());

    if (how == "type") {
        QTest::keyClicks(panel->edtBackgroundImage(), exists ? picture : missing);
    } else {
        // The browse rows type the missing path first, so a cancelled browse must leave that path
        // and a successful one must replace it.
        QTest::keyClicks(panel->edtBackgroundImage(), missing);
        if (how == "browse")
            answers.files = {{picture}};
        QTest::mouseClick(panel->btnSelBackgroundImage(), Qt::LeftButton);
        QCOMPARE(answers.requests.size(), 1);
        // Exactly one dialog request was made, and its filter includes PNG files.
        QVERIFY(answers.requests.first().filter.contains("*.png"));
        QCOMPARE(panel->edtBackgroundImage()->text(), how == "browse" ? picture : missing);
    }
    QCOMPARE(panel->btnOK()->isEnabled(), exists);
    // Going back to a colour always allows OK.
    clickRadio(panel->rbSetColor());
    QVERIFY(panel->btnOK()->isEnabled());
    QVERIFY(!panel->edtBackgroundImage()->isEnabled());
    clickRadio(panel->rbSetImage());
    QCOMPARE(panel->btnOK()->isEnabled(), exists);
}

void TestPageSettings::imageBackgroundStoresWhite()
{
    Answers answers;
    Editor editor;
    // A non-white settings colour, so the later checks show that choosing an image stores white
    // rather than keeping this colour.
    editor.user.SetbackgroundColor(0x0000FF);
    editor.addPages(2);
    editor.clickPage(0);
    const QByteArray before = editor.projectText();
    const QString picture = editor.home.filePath("sea.png");
    QImage(8, 8, QImage::Format_RGB32).save(picture);

    editor.click("btnSetBackground");
    TBackgroundPanel *panel = editor.backgroundPanel();
    QCOMPARE(panel->swatchColor(), 0x0000FF);
    clickRadio(panel->rbSetImage());
    // The file field refuses what a path cannot hold, with the folder filter's message.
    QTest::keyClicks(panel->edtBackgroundImage(), "a*");
    // The '*' is dropped, and exactly one message box shows the directory filter's refusal text.
    QCOMPARE(panel->edtBackgroundImage()->text(), QStringLiteral("a"));
    QCOMPARE(answers.boxTexts, QStringList{directoryRefusalText()});
    panel->edtBackgroundImage()->clear();
    QTest::keyClicks(panel->edtBackgroundImage(), picture);
    QTest::mouseClick(panel->btnOK(), Qt::LeftButton);

    // With use-to-all-pages on from the Editor, the image and a white colour go into the settings
    // and onto both pages.
    QCOMPARE(editor.user.backgroundType(), int(bt_Image));
    QCOMPARE(editor.user.backgroundImage(), picture);
    QCOMPARE(editor.user.backgroundColor(), 0xFFFFFF);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(editor.pages()->page(row)->backgroundType(), bt_Image);
        QCOMPARE(editor.pages()->page(row)->backgroundFile(), picture);
        QCOMPARE(editor.pages()->page(row)->backgroundColor(), 0xFFFFFF);
    }
    // Reopened on that page: "Use image", the file, a white swatch that cannot be clicked.
    editor.clickPage(1);
    editor.click("btnSetBackground");
    QVERIFY(panel->isVisible());
    QVERIFY(panel->rbSetImage()->isChecked());
    QCOMPARE(panel->edtBackgroundImage()->text(), picture);
    QCOMPARE(panel->swatchColor(), 0xFFFFFF);
    QCOMPARE(panel->shpBackgroundColor()->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(!panel->shpBackgroundColor()->isEnabled());
    QVERIFY(panel->btnOK()->isEnabled());
    // A second click on the same button hides the panel again.
    editor.click("btnSetBackground");
    QVERIFY(!panel->isVisible());

    editor.window.undoStack()->undo();
    QCOMPARE(editor.projectText(), before);
}

void TestPageSettings::settingsBackgroundWithoutSelectedPage()
{
    Answers answers;
    Editor editor;
    editor.addPages(2);
    // With pages but none selected, OK changes only the settings and the panel stays open.
    editor.get<QListView>("iemFiles")->clearSelection();
    editor.get<QListView>("iemFiles")->setCurrentIndex(QModelIndex());
    editor.click("btnSetBackground");
    TBackgroundPanel *panel = editor.backgroundPanel();
    // QColor(0, 0, 0xff) is stored as 0xFF0000 because red goes in the lowest byte.
    answers.colors = {QColor(0, 0, 0xff)};
    QTest::mouseClick(panel->shpBackgroundColor(), Qt::LeftButton);
    // This click unchecks use-to-all-pages, which starts checked, yet the setting is expected to
    // stay true below.
    QTest::mouseClick(panel->chkUseToAll(), Qt::LeftButton);
    QTest::mouseClick(panel->btnOK(), Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QCOMPARE(editor.user.backgroundColor(), 0xFF0000);
    // useToAllPages belongs to a choice made for a page.
    QVERIFY(editor.user.useToAllPages());
    // No page was selected, so both pages keep white.
    for (int row = 0; row < 2; ++row)
        QCOMPARE(editor.pages()->page(row)->backgroundColor(), 0xFFFFFF);
}

void TestPageSettings::pickerToggles_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("arrow beside Add page") << "btnAddPageLayer";
    QTest::newRow("change layout") << "btnChangeLayout";
}

void TestPageSettings::pickerToggles()
{
    QFETCH(QString, opener);

    Answers answers;
    Editor editor;
    editor.addPages(1);
    QWidget *picker = editor.get("pnlLayers");
    QCOMPARE(picker->size(), QSize(476, 482));
    editor.click(opener.toLatin1());
    QVERIFY(picker->isVisible());
    // Twelve template pictures in three columns and four rows, each showing a template.
    for (int k = 0; k < 12; ++k) {
        auto *picture = editor.get<QLabel>(QStringLiteral("imgLayer%1").arg(k + 1).toLatin1());
        QCOMPARE(picture->size(), QSize(150, 112));
        // Column k % 3 sits at x 6, 162 or 318 and row k / 3 at y 6, 124, 242 or 360, steps of 150
        // + 6 and 112 + 6. For k = 7 that is column 1 and row 2, at (162, 242).
        QCOMPARE(picture->pos(), QPoint(QList<int>{6, 162, 318}.at(k % 3), QList<int>{6, 124, 242, 360}.at(k / 3)));
        QVERIFY(!picture->pixmap().isNull());
    }
    // The picker's left edge lines up with Add page when opened from the arrow, or with the
    // change-layout button. From change layout it also sits one pixel below the canvas top.
    const QWidget *anchor = opener == "btnAddPageLayer" ? editor.get("btnAddPage") : editor.get("btnChangeLayout");
    QCOMPARE(picker->mapToGlobal(QPoint(0, 0)).x(), anchor->mapToGlobal(QPoint(0, 0)).x());
    if (opener == "btnChangeLayout")
        QCOMPARE(picker->mapToGlobal(QPoint(0, 0)).y(), editor.get("ievPreview")->mapToGlobal(QPoint(0, 0)).y() + 1);
    editor.click(opener.toLatin1());
    QVERIFY(!picker->isVisible());
    // A click on the canvas hides it too.
    editor.click(opener.toLatin1());
    QVERIFY(picker->isVisible());
    // A click at (5, 5) inside the canvas viewport closes the open picker.
    QTest::mouseClick(editor.get<QGraphicsView>("ievPreview")->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 5));
    QVERIFY(!picker->isVisible());
}

void TestPageSettings::addPageFromTemplate()
{
    Answers answers;
    Editor editor;
    editor.addPages(1);
    editor.window.setModified(false);
    const QByteArray before = editor.projectText();
    editor.click("btnAddPageLayer");
    // imgLayer3 stands for m_layers->layer(2), since the pictures count from 1 and the layers from
    // 0.
    QTest::mouseClick(editor.get("imgLayer3"), Qt::LeftButton);

    QCOMPARE(editor.pages()->count(), 2);
    const TImageInfo *page = editor.pages()->page(1);
    // The page name is message 33 filled in with the page's index plus one.
    QCOMPARE(page->pageName(), formatMessage(33, {page->pageIndex() + 1}));
    const TLayer *layer = m_layers->layer(2);
    QCOMPARE(page->itemInfoList().Count(), layer->itemCount());
    for (int v = 0; v < layer->itemCount(); ++v) {
        const TItemInfo *item = page->itemInfoList().item(v);
        QCOMPARE(int(item->itemType()), int(layer->area(v)->itemType()));
        // Template areas are fractions of the page, scaled here by the 1280 x 720 page; an area
        // left of 0.25, for example, gives an item left of 320.
        QCOMPARE(item->left(), 1280 * layer->area(v)->left());
        QCOMPARE(item->height(), 720 * layer->area(v)->height());
    }
    QCOMPARE(editor.get<QListView>("iemFiles")->currentIndex().row(), 1);
    QVERIFY(!editor.get("pnlLayers")->isVisible());
    QVERIFY(editor.window.isModified());

    // The page and its layout are one step.
    const QByteArray after = editor.projectText();
    editor.window.undoStack()->undo();
    // A single undo removes both the page and its layout, leaving one page and the unmodified
    // state from before.
    QCOMPARE(editor.pages()->count(), 1);
    QCOMPARE(editor.projectText(), before);
    QVERIFY(!editor.window.isModified());
    editor.window.undoStack()->redo();
    QCOMPARE(editor.projectText(), after);
}

void TestPageSettings::relayKeepsPageState()
{
    Answers answers;
    Editor editor;
    editor.addPages(2);
    // Page 1 gets a name, a colour, home-page status and four items: a text, a line, an image, and
    // an image list linked to index 2, the image.
    TImageInfo *page = editor.pages()->page(1);
    page->SetpageName(QStringLiteral("Cups"));
    page->SetbackgroundColor(0x336699);
    editor.pages()->setHomePage(page->pageIndex());
    TItemInfoList &items = page->itemInfoList();
    auto text = std::make_unique<TTextItemInfo>();
    text->Settext(QStringLiteral("Handmade in the harbour"));
    text->Setleft(33);
    items.Add(std::move(text));
    items.Add(createItemInfo(it_Line));
    auto image = std::make_unique<TImageItemInfo>();
    image->Setimage(editor.home.filePath("cup.png"));
    items.Add(std::move(image));
    auto strip = std::make_unique<TImageListItemInfo>();
    strip->add(editor.home.filePath("saucer.png"));
    strip->Setassociate(2);
    items.Add(std::move(strip));
    editor.clickPage(1);
    editor.window.setModified(false);
    const QByteArray before = editor.projectText();

    editor.click("btnChangeLayout");
    QTest::mouseClick(editor.get("imgLayer2"), Qt::LeftButton);

    page = editor.pages()->page(1);
    const int templateItems = m_layers->layer(1)->itemCount();
    // After the relayout the template's items come first, followed by three of the four original
    // items in their old order; the line item is not kept. The strip's link follows the image to
    // its new index, for example from 2 to 6 with five template items.
    QCOMPARE(page->itemInfoList().Count(), templateItems + 3);
    const auto *keptText = itemCast<TTextItemInfo>(page->itemInfoList().item(templateItems));
    QVERIFY(keptText);
    QCOMPARE(keptText->left(), 33.0);
    QVERIFY(itemCast<TImageItemInfo>(page->itemInfoList().item(templateItems + 1)));
    const auto *keptStrip = itemCast<TImageListItemInfo>(page->itemInfoList().item(templateItems + 2));
    QVERIFY(keptStrip);
    QCOMPARE(keptStrip->associate(), templateItems + 1);
    // The page's other state stays.
    QCOMPARE(page->pageName(), QStringLiteral("Cups"));
    QCOMPARE(page->backgroundColor(), 0x336699);
    QCOMPARE(editor.user.homePageIndex(), page->pageIndex());
    QCOMPARE(editor.pages()->count(), 2);
    QVERIFY(!editor.get("pnlLayers")->isVisible());
    QVERIFY(editor.window.isModified());
    // The canvas holds one object per item, in list order.
    auto objectsFollowItems = [&] {
        const TImageInfo *shown = editor.pages()->page(1);
        QList<int> ids;
        for (int i = 0; i < shown->itemInfoList().Count(); ++i)
            ids.append(shown->itemInfoList().item(i)->objectId());
        return editor.get<TPageCanvas>("ievPreview")->objectHandles() == ids;
    };
    QVERIFY(objectsFollowItems());

    const QByteArray after = editor.projectText();
    editor.window.undoStack()->undo();
    QCOMPARE(editor.projectText(), before);
    // Undo brings back exactly the four original items.
    QCOMPARE(editor.pages()->page(1)->itemInfoList().Count(), 4);
    QVERIFY(objectsFollowItems());
    editor.window.undoStack()->redo();
    QCOMPARE(editor.projectText(), after);
    QVERIFY(objectsFollowItems());
}

void TestPageSettings::relayWithoutSelectedPage()
{
    Answers answers;
    Editor editor;
    editor.addPages(1);
    editor.get<QListView>("iemFiles")->clearSelection();
    editor.get<QListView>("iemFiles")->setCurrentIndex(QModelIndex());
    editor.click("btnChangeLayout");
    const QByteArray before = editor.projectText();
    // The undo count is recorded so the test can show that the click added no step.
    const int steps = editor.window.undoStack()->count();
    QTest::mouseClick(editor.get("imgLayer1"), Qt::LeftButton);
    // Nothing happens and the picker stays open.
    QVERIFY(editor.get("pnlLayers")->isVisible());
    QCOMPARE(editor.projectText(), before);
    QCOMPARE(editor.window.undoStack()->count(), steps);
}

void TestPageSettings::sdkDialogPath_data()
{
    QTest::addColumn<QString>("layout"); // file made under the fake SDK, empty for none
    QTest::addColumn<QString>("typed");  // the SDK folder, or text as typed
    QTest::addColumn<int>("picture");
    QTest::addColumn<QString>("stored");
    // Every non-empty row stores the SDK folder with a trailing separator. The picture is 0 only
    // when zipalign sits in tools or in a build-tools version folder; the empty row stores
    // nothing.
    QTest::newRow("no trailing separator") << "tools/zipalign" << "SDK" << 0 << "SDK/";
    QTest::newRow("trailing separator") << "tools/zipalign" << "SDK/" << 0 << "SDK/";
    QTest::newRow("aligner in build-tools") << "build-tools/34.0.0/zipalign" << "SDK" << 0 << "SDK/";
    QTest::newRow("folder without the tools") << "" << "SDK" << 1 << "SDK/";
    QTest::newRow("aligner elsewhere") << "platform-tools/zipalign" << "SDK" << 1 << "SDK/";
    QTest::newRow("empty") << "" << "" << 1 << "";
}

void TestPageSettings::sdkDialogPath()
{
    QFETCH(QString, layout);
    QFETCH(QString, typed);
    QFETCH(int, picture);
    QFETCH(QString, stored);

    Answers answers;
    Editor editor;
    QTemporaryDir sdk;
    QDir(sdk.path()).mkpath("SDK");
    if (!layout.isEmpty())
        makeFile(sdk.filePath("SDK/" + layout), true);
    // The typed text and the expected setting are absolute paths under the temporary folder, and
    // an empty column stays empty.
    const QString text = typed.isEmpty() ? QString() : sdk.path() + "/" + typed;
    const QString expected = stored.isEmpty() ? QString() : sdk.path() + "/" + stored;

    int shown = -1;
    // The callback is registered before the action is triggered. shown is read after the trigger
    // returns and stays -1 if the callback never ran.
    whenModal<TfrmSetAndroidSDK>([&](TfrmSetAndroidSDK *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>("edtAsPath");
        QTest::keyClicks(edit, text);
        shown = dialog->pathPictureIndex();
        // The OK label's image must match the picture that okNotPicture gives for the current
        // index.
        QCOMPARE(dialog->findChild<QLabel *>("imgPathOK")->pixmap().toImage(),
                 TfrmSetAndroidSDK::okNotPicture(shown).toImage());
        QTest::mouseClick(dialog->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
    });
    editor.window.actSetAndroidSdk->trigger();
    QCOMPARE(shown, picture);
    QCOMPARE(editor.user.androidSdk(), expected);
}

void TestPageSettings::sdkDialogOpenBrowseCancel()
{
    Answers answers;
    Editor editor;
    QTemporaryDir sdk;
    makeFile(sdk.filePath("tools/zipalign"), true);
    QCOMPARE(editor.user.androidSdk(), QString());

    // Empty setting: the invalid picture before anything is typed. The folder picker gives
    // the folder with a trailing separator; Cancel then stores nothing.
    int atOpen = -1, afterBrowse = -1;
    QString browsed;
    // The folder dialog is queued to answer with the SDK folder, which has no trailing separator.
    answers.files = {{sdk.path()}};
    whenModal<TfrmSetAndroidSDK>([&](TfrmSetAndroidSDK *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Android SDK root path"));
        atOpen = dialog->pathPictureIndex();
        QTest::mouseClick(dialog->findChild<QPushButton *>("btnBroswer"), Qt::LeftButton);
        browsed = dialog->findChild<QLineEdit *>("edtAsPath")->text();
        afterBrowse = dialog->pathPictureIndex();
        // Clicking the download label sends downloadAddress to the openDocument hook.
        QTest::mouseClick(dialog->findChild<QLabel *>("lblDownloadSDK"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
    });
    editor.window.actSetAndroidSdk->trigger();
    QCOMPARE(atOpen, 1);
    // value(0) gives a default request when none was recorded, so a missing request fails the
    // comparison instead of crashing.
    QCOMPARE(answers.requests.value(0).kind, TFileDialogRequest::Folder);
    QCOMPARE(answers.requests.value(0).title, QStringLiteral("select android sdk path"));
    QCOMPARE(browsed, sdk.path() + "/");
    QCOMPARE(afterBrowse, 0);
    QCOMPARE(answers.opened, QStringList{TfrmSetAndroidSDK::downloadAddress()});
    QCOMPARE(editor.user.androidSdk(), QString());

    // A stored path shows in the field, with its picture, when the dialog opens again.
    editor.user.SetandroidSdk(sdk.path() + "/");
    QString shownText;
    whenModal<TfrmSetAndroidSDK>([&](TfrmSetAndroidSDK *dialog) {
        shownText = dialog->findChild<QLineEdit *>("edtAsPath")->text();
        atOpen = dialog->pathPictureIndex();
        // A key is typed and Escape closes the dialog, so the edit is dropped and the stored path
        // stays.
        QTest::keyClick(dialog->findChild<QLineEdit *>("edtAsPath"), Qt::Key_X);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    editor.window.actSetAndroidSdk->trigger();
    QCOMPARE(shownText, sdk.path() + "/");
    QCOMPARE(atOpen, 0);
    QCOMPARE(editor.user.androidSdk(), sdk.path() + "/");
}

void TestPageSettings::toolMenuEntries_data()
{
    QTest::addColumn<QStringList>("files"); // made under the fake SDK's folder "root/sdk"
    QTest::addColumn<bool>("sdkShown");
    QTest::addColumn<QString>("sdkProgram");
    QTest::addColumn<bool>("avdShown");
    // sdkmanager is expected under sdk/cmdline-tools/latest/bin, sdk/tools/bin or the parent's
    // cmdline-tools/latest/bin. avdmanager is expected under cmdline-tools/latest/bin or
    // tools/bin. Files at sdk/sdkmanager and sdk/bin/avdmanager show no entry.
    QTest::newRow("none") << QStringList() << false << "" << false;
    QTest::newRow("command-line tools")
        << QStringList{"sdk/cmdline-tools/latest/bin/sdkmanager", "sdk/cmdline-tools/latest/bin/avdmanager"} << true
        << "sdk/cmdline-tools/latest/bin/sdkmanager" << true;
    QTest::newRow("older tools folder") << QStringList{"sdk/tools/bin/sdkmanager"} << true
                                        << "sdk/tools/bin/sdkmanager" << false;
    QTest::newRow("manager in the parent folder") << QStringList{"cmdline-tools/latest/bin/sdkmanager"} << true
                                                  << "cmdline-tools/latest/bin/sdkmanager" << false;
    QTest::newRow("virtual devices only") << QStringList{"sdk/tools/bin/avdmanager"} << false << "" << true;
    QTest::newRow("manager elsewhere") << QStringList{"sdk/sdkmanager", "sdk/bin/avdmanager"} << false << "" << false;
}

void TestPageSettings::toolMenuEntries()
{
    QFETCH(QStringList, files);
    QFETCH(bool, sdkShown);
    QFETCH(QString, sdkProgram);
    QFETCH(bool, avdShown);

    Answers answers;
    Editor editor;
    QTemporaryDir fake;
    QDir(fake.path()).mkpath("sdk");
    for (const QString &file : files)
        makeFile(fake.filePath(file), true);
    // The SDK setting ends in a separator, as the SDK dialog stores it.
    editor.user.SetandroidSdk(fake.path() + "/sdk/");

    // The entries are decided when the Tool menu opens.
    auto *miTool = editor.get<QMenu>("miTool");
    QMenuBar *bar = editor.window.menuBar();
    // The menu is opened by clicking its title in the menu bar, so its about-to-show handling
    // runs.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(miTool->menuAction()).center());
    QTRY_VERIFY(miTool->isVisible());
    QCOMPARE(editor.get<QAction>("miManageSDK")->isVisible(), sdkShown);
    QCOMPARE(editor.get<QAction>("miManageAVD")->isVisible(), avdShown);
    miTool->close();

    // Both entries are triggered whether they are shown or not; only programs that exist reach the
    // terminal hook.
    editor.get<QAction>("miManageSDK")->trigger();
    editor.get<QAction>("miManageAVD")->trigger();
    QStringList programs;
    for (const QStringList &started : answers.started)
        programs.append(started.first());
    QStringList expected;
    if (sdkShown)
        expected.append(fake.filePath(sdkProgram));
    if (avdShown)
        expected.append(fake.filePath(files.filter("avdmanager").first()));
    QCOMPARE(programs, expected);
    // sdkmanager is started with --list, and avdmanager with list and avd.
    for (const QStringList &started : answers.started)
        QCOMPARE(started.mid(1), started.first().endsWith("sdkmanager") ? QStringList{"--list"}
                                                                        : QStringList({"list", "avd"}));
    // A program that is not there when its command runs is reported, not silently skipped.
    QCOMPARE(answers.boxTexts.size(), int(!sdkShown) + int(!avdShown));
}

// QTEST_MAIN supplies main, which creates the application object and runs every private slot as a
// test.
QTEST_MAIN(TestPageSettings)
#include "test_page_settings.moc"
