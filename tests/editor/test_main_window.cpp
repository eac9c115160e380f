/*
 * Drives the editor's main window through Qt Test. Each slot builds a fresh Editor fixture with
 * its own temporary settings home and a shown, active window. It acts on the window with simulated
 * clicks, keys or triggered actions, then checks widget states, the page list model, the settings
 * object and the files written. Message boxes and file dialogs are answered by an Answers object
 * or by whenModal callbacks that act on the real dialog, and the texts and requests they saw are
 * compared afterwards. initTestCase must run first, because expected texts come from the message
 * table it loads through message and formatMessage.
 */
#include "app/app_utils.h"
#include "common/ui_answers.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "dialogs/frm_config.h"
#include "dialogs/frm_publish.h"
#include "dialogs/input_string.h"
#include "dialogs/ui_hooks.h"
#include "document/project_file.h"
#include "editor/main_window.h"
#include "document/page_list_model.h"

#include <QAction>
#include <QUndoStack>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>


namespace {

// Object names of the canvas tools that add items; uiStates expects every one of them enabled only
// in the row where a page is selected.
const char *const kAddTools[] = {"btnAddLine",  "btnAddBox",       "btnAddEllipse", "btnAddLink",   "btnAddText",
                                 "btnAddImage", "btnAddImageList", "btnAddToolbar", "btnAddButton"};

// A main window on a settings object of its own, shown.
struct Editor
{
    // Declared first so it exists before user is built from its path; members are destroyed in
    // reverse order, so the folder outlives both the window and the settings.
    QTemporaryDir home;
    // Settings stored under the temporary home; closeQuestion and exitTakesClosingPath look for
    // UserConfig.xml there to tell whether a close wrote them.
    TUser user{home.filePath("UserConfig")};
    // Built after user and given its address, so the window reads and writes this fixture's
    // settings rather than any shared ones.
    TfrmMain window{&user};

    Editor()
    {
        // The page size is set before the window is shown; regionsAndCommands expects the width
        // and height fields to show 1280 and 720.
        user.SetpageWidth(1280);
        user.SetpageHeight(720);
        window.show();
        window.activateWindow();
        // Key clicks and shortcuts sent to the window later reach it only while it is the active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // Finds a child of the window by object name and type. If no such child exists, qFatal ends
    // the whole run instead of handing a null pointer to the caller, so every get also checks that
    // the widget exists.
    template<class T = QWidget>
    T *get(const char *name) const
    {
        T *widget = window.findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }
    QListView *pageView() const { return get<QListView>("iemFiles"); }
    // A non-empty application name in the settings is what makes the showcase count as named.
    // updateUIState is called so enabled states follow at once; uiStates shows that naming alone
    // enables the showcase commands.
    void nameShowcase(const QString &name)
    {
        user.SetApplicationName(name);
        window.updateUIState();
    }
    // Clicks the centre of the row's visual rectangle on the viewport, so selection goes through
    // the view's own mouse handling. With Ctrl the click toggles the row, which uiStates uses to
    // leave no page selected.
    void clickPage(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QListView *view = pageView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                          view->visualRect(view->model()->index(row, 0)).center());
    }
    // Clicking this label loads the demo project; demoPanel checks that it brings five pages and
    // the path from demoProjectFile.
    void clickDemo() { QTest::mouseClick(get<QLabel>("lblDemo"), Qt::LeftButton); }
};


// Returns the whole content, or an empty array when the file cannot be opened, so an unreadable
// file compares equal to an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each private slot is a test function; a slot ending in _data fills a table whose rows each run
// the slot of the same name once.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void regionsAndCommands();
    void translatedFromLanguageFile();
    void uiStates_data();
    void uiStates();
    void demoPanel();
    void closeQuestion_data();
    void closeQuestion();
    void exitTakesClosingPath();
    void saveDemoGoesToSaveAs();
    void openQuestion_data();
    void openQuestion();
    void newShowcase_data();
    void newShowcase();
    void failedLoadShowsReason();
    void shortcuts_data();
    void shortcuts();
    void clicksHidePopupPanels_data();
    void clicksHidePopupPanels();
    void busy();
    void pageCommands();
    void copiesPages();
    void configMarksModified();
    void buildCommandsOpenWizard_data();
    void buildCommandsOpenWizard();
    void helpAndAbout();
    void resizeRules();
};

void TestMainWindow::initTestCase()
{
    // QM_APP_DIR is a compile-time definition. The folder is set before the table is loaded and
    // before the demo project is looked for, and every later slot relies on all three.
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
    QVERIFY(QFileInfo::exists(demoProjectFile()));
}

void TestMainWindow::regionsAndCommands()
{
    // Checks the named regions, defaults, input filtering and menu order of a fresh, unnamed
    // showcase.
    Editor editor;
    for (const char *name : {"clbrMain", "pnlImages", "iemFiles", "pnlOpenDemo", "pnlPageSetting", "ievPreview",
                             "pnlPosition", "clbrEdit", "pnlEdit", "nbEdit", "statMain", "edtReWidth", "edtReHeight",
                             "btnSelResolution", "btnSetBackground", "btnChangeLayout", "edtPageName", "lblZoom",
                             "btnNew", "btnAddPage", "btnAddPageLayer", "btnSetting", "btnLoadMagazine",
                             "btnSaveMagazine", "btnPublish", "btnHelp", "btnDefault", "btnDeleteItem"})
        QVERIFY2(editor.window.findChild<QWidget *>(name), name);
    // Popup panels start hidden; get would end the run if any of them were absent.
    for (const char *name : {"pnlResolution", "pnlSetBackground", "pnlLayers", "pnlInstallApk"})
        QVERIFY2(!editor.get(name)->isVisible(), name);
    // Compared exactly as stored, including the two spaces and the & mnemonic.
    QCOMPARE(editor.get<QToolButton>("btnAddPage")->text(), QStringLiteral("&Add  page"));
    QCOMPARE(editor.get<QToolButton>("btnLoadMagazine")->toolTip(), QStringLiteral("Open from project file"));
    QCOMPARE(editor.get<QLineEdit>("edtReWidth")->text(), QStringLiteral("1280"));
    QCOMPARE(editor.get<QLineEdit>("edtReHeight")->text(), QStringLiteral("720"));
    QCOMPARE(editor.get<QLabel>("lblZoom")->text(), QStringLiteral("100%"));
    // The number fields take digits and "." only, and no leading "0".
    for (const char *field : {"edtReWidth", "edtLeft", "edtTop", "edtWidth", "edtHeight"}) {
        auto *edit = editor.get<QLineEdit>(field);
        // Cleared first so the leading-zero rule applies to the first key typed.
        edit->clear();
        // Typed key by key: the first "0" is refused as leading, "x" and "-" are refused, and "1",
        // "0", ".", "5" are kept, so "0x1-0.5" becomes "10.5".
        QTest::keyClicks(edit, "0x1-0.5");
        QVERIFY2(edit->text() == QStringLiteral("10.5"), field);
    }
    // An unnamed showcase is titled with entry 114 of the message table, while a named one uses
    // entry 113 with the name, as demoPanel checks.
    QCOMPARE(editor.window.windowTitle(), message(114));
    QCOMPARE(editor.user.PackagePrefix(), QStringLiteral("com.tavro.showcase"));
    // A package name is already present before any showcase is named.
    QVERIFY(!editor.user.packageName().isEmpty());
    // The default tool is the checked one at start.
    QVERIFY(editor.get<QToolButton>("btnDefault")->isChecked());
    // Row 4 of the resolution list, compared with its two spaces before the x.
    QCOMPARE(editor.get<QListWidget>("lstResolution")->item(4)->text(), QStringLiteral("854  x 480"));

    // The main menu in its order, with the separators of the command table.
    QStringList menus;
    // Ampersands are removed so the top-level comparison ignores mnemonics.
    for (QAction *menu : editor.window.menuBar()->actions())
        menus.append(menu->text().remove(u'&'));
    QCOMPARE(menus, QStringList({"File", "Edit", "Arrange", "View", "Tool", "Build", "Help"}));
    QStringList file;
    // Separators are recorded as "-" so their positions are compared too. Entry texts are not
    // stripped here, so "&Import PDF..." and "&Config" keep their ampersands.
    for (QAction *entry : editor.get<QMenu>("miFile")->actions())
        file.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
    QCOMPARE(file, QStringList({"New showcase", "-", "Add empty page", "Delete page", "-", "Clear pages", "-",
                                "Set as home page", "-", "Open", "&Import PDF...", "Recent files", "Save", "Save as...", "-",
                                "&Config", "-", "Exit"}));
    QStringList pages;
    for (QAction *entry : editor.get<QMenu>("pmPages")->actions())
        pages.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
    QCOMPARE(pages, QStringList({"Add empty page", "Set as home page", "-", "Delete page", "Clear pages", "-",
                                 "Move page up", "Move page down", "Duplicate page"}));
    // The SDK management entry exists as an action but is hidden.
    QVERIFY(!editor.get<QAction>("miManageSDK")->isVisible());
    // Building the window leaves the undo stack clean.
    QVERIFY(editor.window.undoStack()->isClean());
}

void TestMainWindow::translatedFromLanguageFile()
{
    // A language file of another language reaches actions, menus, buttons and labels by name.
    QTemporaryDir app;
    // The language file goes under a Language folder of the application folder, as uMain.lng
    // holding Object.Property=value lines.
    QDir().mkpath(app.filePath("Language"));
    QFile file(app.filePath("Language/uMain.lng"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Lines end in CRLF. Caption sets a text or title and Hint sets a tool tip; btnLoadMagazine's
    // tool tip comes from actOpen's Hint, as the checks below show.
    const QString text = QStringLiteral("actOpen.Caption=\u00d6ffnen\r\nactOpen.Hint=Projekt \u00f6ffnen\r\n"
                                        "miFile.Caption=&Datei\r\nbtnAddPage.Caption=&Seite\r\n"
                                        "lblResolution.Caption=Aufl\u00f6sung:\r\nbtnAddLine.Hint=Linie\r\n");
    // The bytes FF FE are the little-endian UTF-16 byte order mark. The text follows as QString's
    // UTF-16 units, two bytes per unit.
    file.write("\xff\xfe");
    file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    file.close();
    // The folder is switched before the fixture is built, so the window created in the block below
    // sees the file.
    setApplicationFolder(app.path());
    {
        // Scoped so the window is destroyed before the folder is switched back and before app
        // deletes its directory.
        Editor editor;
        QCOMPARE(editor.window.actOpen->text(), QStringLiteral("\u00d6ffnen"));
        QCOMPARE(editor.get<QToolButton>("btnLoadMagazine")->toolTip(), QStringLiteral("Projekt \u00f6ffnen"));
        QCOMPARE(editor.get<QMenu>("miFile")->title(), QStringLiteral("&Datei"));
        QCOMPARE(editor.get<QToolButton>("btnAddPage")->text(), QStringLiteral("&Seite"));
        QCOMPARE(editor.get<QLabel>("lblResolution")->text(), QStringLiteral("Aufl\u00f6sung:"));
        QCOMPARE(editor.get("btnAddLine")->toolTip(), QStringLiteral("Linie"));
    }
    // Restores the folder initTestCase set, so later slots load the default files again.
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
}

void TestMainWindow::uiStates_data()
{
    // The first three columns are the setup: whether the showcase is named, how many pages are
    // added, and whether the last page is then deselected with Ctrl.
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("deselect");
    // expected states
    QTest::addColumn<bool>("showcaseCommands"); // actAddEmptyPage, actConfig, btnAddPageLayer
    QTest::addColumn<bool>("pageCommands");     // actBuild, actSetAsHomePage, actClearPages, background, layout
    QTest::addColumn<bool>("deletePage");
    QTest::addColumn<bool>("addTools");
    QTest::addColumn<bool>("demoPanel");

    // Nothing named: all showcase and page commands are off, and only the demo panel shows.
    QTest::newRow("no pages and no showcase") << false << 0 << false << false << false << false << false << true;
    // Naming alone enables the showcase commands and hides the demo panel, but without pages the
    // page commands stay off.
    QTest::newRow("no pages, showcase named") << true << 0 << false << true << false << false << false << false;
    QTest::newRow("pages, one selected") << true << 2 << false << true << true << true << true << false;
    // Delete page keeps the state it had while the page was selected.
    QTest::newRow("pages, none selected") << true << 2 << true << true << true << true << false << false;
}

void TestMainWindow::uiStates()
{
    QFETCH(bool, named);
    QFETCH(int, pages);
    QFETCH(bool, deselect);
    QFETCH(bool, showcaseCommands);
    QFETCH(bool, pageCommands);
    QFETCH(bool, deletePage);
    QFETCH(bool, addTools);
    QFETCH(bool, demoPanel);

    Editor editor;
    if (named)
        editor.nameShowcase("Harbor");
    // Each click adds a page and leaves the newest one selected, so Ctrl on the last row deselects
    // it.
    for (int i = 0; i < pages; ++i)
        QTest::mouseClick(editor.get("btnAddPage"), Qt::LeftButton);
    QCOMPARE(editor.window.pageList()->count(), pages);
    if (deselect) {
        // Ctrl+click on the selected last row toggles it off, leaving no selection at all.
        editor.clickPage(pages - 1, Qt::ControlModifier);
        QVERIFY(editor.pageView()->selectionModel()->selectedIndexes().isEmpty());
    }

    TfrmMain &w = editor.window;
    // The static_casts give the initializer list one element type, since actions and widgets are
    // mixed. enabled is read as a property, so both kinds answer alike.
    for (QObject *control : {static_cast<QObject *>(w.actAddEmptyPage), static_cast<QObject *>(w.actConfig),
                             static_cast<QObject *>(editor.get("btnAddPageLayer")),
                             static_cast<QObject *>(editor.get("btnAddPage")),
                             static_cast<QObject *>(editor.get("btnSetting"))})
        QVERIFY2(control->property("enabled").toBool() == showcaseCommands, qPrintable(control->objectName()));
    for (QObject *control : {static_cast<QObject *>(w.actSetAsHomePage), static_cast<QObject *>(w.actClearPages),
                             static_cast<QObject *>(editor.get("btnSetBackground")),
                             static_cast<QObject *>(editor.get("btnChangeLayout"))})
        QVERIFY2(control->property("enabled").toBool() == pageCommands, qPrintable(control->objectName()));
    // Build also depends on buildCommandsAvailable, which the test reads from the window instead
    // of fixing a value.
    QCOMPARE(w.actBuild->isEnabled(), pageCommands && w.buildCommandsAvailable());
    QCOMPARE(w.actDeletePage->isEnabled(), deletePage);
    for (const char *tool : kAddTools)
        QVERIFY2(editor.get(tool)->isEnabled() == addTools, tool);
    QVERIFY(editor.get("btnDefault")->isEnabled());
    // No canvas object can be selected yet, so Delete selected item stays disabled.
    QVERIFY(!w.actDeleteItem->isEnabled());
    QCOMPARE(editor.get("pnlOpenDemo")->isVisible(), demoPanel);
    // With no item selected, the edit notebook shows its page titled None.
    QCOMPARE(editor.get<QStackedWidget>("nbEdit")->currentWidget()->windowTitle(), QStringLiteral("None"));
    // Save follows the modified flag only: adding pages set it.
    QCOMPARE(w.actSave->isEnabled(), pages > 0);
    QCOMPARE(editor.get("btnSaveMagazine")->isEnabled(), pages > 0);
}

void TestMainWindow::demoPanel()
{
    // Declared before the editor, so it outlives the window; the empty boxTexts after the click
    // shows that opening the demo asks nothing.
    Answers answers;
    Editor editor;
    QWidget *panel = editor.get("pnlOpenDemo");
    QWidget *list = editor.get("pnlImages");
    QVERIFY(panel->isVisible());
    // The panel is centred in the page list area with integer division. For a 200-wide list and a
    // 151-wide panel, the left is (200 - 151) / 2 = 24; the top follows the same rule.
    QCOMPARE(panel->geometry().topLeft(),
             QPoint((list->width() - panel->width()) / 2, (list->height() - panel->height()) / 2));
    editor.clickDemo();
    QVERIFY(!panel->isVisible());
    QVERIFY(answers.boxTexts.isEmpty());
    // The demo project has five pages, loaded unmodified with its file as the project path.
    QCOMPARE(editor.window.pageList()->count(), 5);
    QCOMPARE(editor.window.projectPath(), demoProjectFile());
    QCOMPARE(editor.window.windowTitle(), formatMessage(113, {editor.user.ApplicationName()}));
    QVERIFY(!editor.user.ApplicationName().isEmpty());
    QVERIFY(!editor.window.isModified());
    // The last page, row 4, is selected, and its name fills edtPageName.
    QCOMPARE(editor.window.oldSelectImage(), 4);
    QCOMPARE(editor.get<QLineEdit>("edtPageName")->text(), editor.window.pageList()->page(4)->pageName());
    QVERIFY(editor.window.actSetAsHomePage->isEnabled());
    QVERIFY(editor.get("btnAddText")->isEnabled());

    // Clearing every page of a named showcase keeps the panel hidden; so does a resize.
    answers.boxes = {QMessageBox::Yes};
    // The queued Yes answers the clear question; with no pages left, the home page index falls
    // back to 0.
    editor.window.actClearPages->trigger();
    QCOMPARE(editor.window.pageList()->count(), 0);
    QCOMPARE(editor.user.homePageIndex(), 0);
    QVERIFY(!panel->isVisible());
}

void TestMainWindow::closeQuestion_data()
{
    // The StandardButton is stored as int in the data table and cast back when the button is
    // clicked.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("chooseFile"); // in the save dialog that Yes opens
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    // Yes opens the save dialog. Choosing a file writes it and the close goes on.
    QTest::newRow("Yes saves, then closes") << int(QMessageBox::Yes) << true << true << true;
    // Cancelling the save dialog also cancels the close, so nothing is written and the window
    // stays.
    QTest::newRow("Yes, save cancelled: stays") << int(QMessageBox::Yes) << false << false << false;
    QTest::newRow("No closes") << int(QMessageBox::No) << true << true << false;
    QTest::newRow("Cancel stays") << int(QMessageBox::Cancel) << true << false << false;
}

void TestMainWindow::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, chooseFile);
    QFETCH(bool, closed);
    QFETCH(bool, saved);

    Editor editor;
    editor.nameShowcase("Harbor");
    // One empty page makes the showcase modified, so closing asks first.
    editor.window.actAddEmptyPage->trigger();
    QVERIFY(editor.window.isModified());
    // The path the stub save dialog returns when chooseFile is set.
    const QString target = editor.home.filePath("harbor.xml");
    const QString settings = editor.home.filePath("UserConfig.xml");
    // Removed so that its existence afterwards shows whether the close went through and wrote the
    // settings.
    QFile::remove(settings);
    int saveDialogs = 0;
    // Replaces the file dialog for this slot and counts the calls; an empty list is how a
    // cancelled dialog is reported.
    uiHooks().fileDialog = [&](QWidget *, const TFileDialogRequest &) {
        ++saveDialogs;
        return chooseFile ? QStringList({target}) : QStringList();
    };

    // The real question box, answered with its own button.
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Runs on the real QMessageBox once it opens modally, so its text, title, icon and buttons are
    // read from the box itself.
    whenModal<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QTest::mouseClick(box->button(QMessageBox::StandardButton(answer)), Qt::LeftButton);
    });
    // close() returns only after the modal question and any save dialog have finished.
    editor.window.close();
    // Resetting the hooks keeps the stub file dialog from reaching later slots.
    uiHooks() = TUiHooks();

    // The question names the project "New showcase", not the application name Harbor.
    QCOMPARE(text, formatMessage(74, {QStringLiteral("New showcase")}));
    QVERIFY(text.contains("\"New showcase\""));
    QCOMPARE(title, QStringLiteral("Quillmere"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(saveDialogs, answer == QMessageBox::Yes ? 1 : 0);
    QCOMPARE(editor.window.isVisible(), !closed);
    QCOMPARE(QFileInfo::exists(target), saved);
    // The settings file is written only when the window really closes.
    QCOMPARE(QFileInfo::exists(settings), closed);
    // Only a completed save clears the modified flag; No closes without clearing it.
    QCOMPARE(editor.window.isModified(), !saved);
    // Closing hides the window but leaves its page in place.
    QCOMPARE(editor.window.pageList()->count(), 1);
}

void TestMainWindow::exitTakesClosingPath()
{
    Answers answers;
    Editor editor;
    editor.nameShowcase("Harbor");
    editor.window.actAddEmptyPage->trigger();
    // Cancel refuses the close that Exit starts, so the window stays visible.
    answers.boxes = {QMessageBox::Cancel};
    editor.window.actExit->trigger();
    QCOMPARE(answers.boxTexts, QStringList({formatMessage(74, {QStringLiteral("New showcase")})}));
    QVERIFY(editor.window.isVisible());
    // Unmodified: closes without asking and saves the settings.
    editor.window.setModified(false);
    editor.window.actExit->trigger();
    // The second Exit asks no further question.
    QCOMPARE(answers.boxTexts.size(), 1);
    QVERIFY(!editor.window.isVisible());
    QVERIFY(QFileInfo::exists(editor.home.filePath("UserConfig.xml")));
}

void TestMainWindow::saveDemoGoesToSaveAs()
{
    Answers answers;
    Editor editor;
    editor.clickDemo();
    // Snapshot of the demo file, used to show that the refused Saves below never touch it.
    const QByteArray demoBefore = fileBytes(demoProjectFile());
    editor.window.actAddEmptyPage->trigger();
    QVERIFY(editor.window.isModified());

    // Choosing the demo file itself writes nothing.
    answers.files = {{demoProjectFile()}};
    editor.window.actSave->trigger();
    // Save on the demo project opens a save dialog instead of writing. The request proposes the
    // name demo in the projects folder with the xml suffix and filter.
    QCOMPARE(answers.requests.size(), 1);
    const TFileDialogRequest request = answers.requests.first();
    QCOMPARE(request.kind, TFileDialogRequest::SaveFile);
    QCOMPARE(request.fileName, QStringLiteral("demo"));
    // The request's folder is given a trailing separator, the form projectsFolder is compared in.
    QCOMPARE(includeTrailingSeparator(request.folder), projectsFolder());
    QVERIFY(QFileInfo(projectsFolder()).isDir());
    QCOMPARE(request.defaultSuffix, QStringLiteral("xml"));
    QCOMPARE(request.filter, QStringLiteral("XML Documents (*.xml)"));
    // Refusing the demo file shows no message box.
    QVERIFY(answers.boxTexts.isEmpty());
    QCOMPARE(fileBytes(demoProjectFile()), demoBefore);
    QVERIFY(editor.window.isModified());
    QCOMPARE(editor.window.projectPath(), demoProjectFile());

    // The same file through another spelling of its path is refused too.
    answers.files = {{applicationFolder() + "demo/../demo/demo.xml"}};
    editor.window.actSave->trigger();
    QCOMPARE(fileBytes(demoProjectFile()), demoBefore);
    QVERIFY(editor.window.isModified());

    // Another file: saved there, and from then on Save writes there without asking.
    const QString copy = editor.home.filePath("ceramics.xml");
    answers.files = {{copy}};
    editor.window.actSave->trigger();
    QVERIFY(QFileInfo::exists(copy));
    QCOMPARE(editor.window.projectPath(), copy);
    QVERIFY(!editor.window.isModified());
    // The settings remember the last saved project path.
    QCOMPARE(editor.user.saveProjectFile(), copy);
    editor.window.actAddEmptyPage->trigger();
    editor.window.actSave->trigger();
    // Three requests in all: the two refused choices and the one that saved. The last Save wrote
    // without a dialog.
    QCOMPARE(answers.requests.size(), 3);
    TPageList pages;
    TUser reader(editor.home.filePath("Other"));
    // Read back with a separate settings object: the demo's five pages plus one page added before
    // each of the two saves, 7.
    QVERIFY(loadProject(copy, pages, reader));
    QCOMPARE(int(pages.size()), 7);

    // Replacing an existing file asks message 77 first; No writes nothing.
    editor.window.actAddEmptyPage->trigger();
    const QString other = editor.home.filePath("other.xml");
    // An empty file now exists at other, so saving there must ask before replacing it.
    QFile(other).open(QIODevice::WriteOnly);
    editor.window.actNew->setEnabled(true);
    // Types Other into New's name dialog and confirms with Return.
    whenModal<TfrmInputString>([](TfrmInputString *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>("edtString"), "Other");
        QTest::keyClick(dialog->findChild<QLineEdit *>("edtString"), Qt::Key_Return);
    });
    // The single queued No answers the box New shows.
    answers.boxes = {QMessageBox::No};
    editor.window.actNew->trigger();
    answers.files = {{other}};
    answers.boxes = {QMessageBox::No};
    // New leaves no project path, so Save asks for a file, proposing Other in the folder of the
    // last saved project.
    editor.window.actSave->trigger();
    QCOMPARE(answers.boxTexts.last(), formatMessage(77, {QDir::toNativeSeparators(other)}));
    QCOMPARE(answers.requests.last().fileName, QStringLiteral("Other"));
    QCOMPARE(includeTrailingSeparator(answers.requests.last().folder), editor.home.path() + u'/');
    // No to entry 77 leaves the existing file empty and the showcase still modified.
    QCOMPARE(QFileInfo(other).size(), 0);
    QVERIFY(editor.window.isModified());
}

void TestMainWindow::openQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("chooseFile"); // in the save dialog that Yes opens
    QTest::addColumn<int>("saveDialogs");
    QTest::addColumn<bool>("openDialog");
    QTest::addColumn<bool>("modifiedAfter");
    // Nothing was opened: the edits stay offered for saving.
    QTest::newRow("No, then Cancel in the dialog") << int(QMessageBox::No) << false << 0 << true << true;
    // Yes saves to harbor.xml; the open dialog that follows gets no file, so nothing is opened.
    QTest::newRow("Yes saves first") << int(QMessageBox::Yes) << true << 1 << true << false;
    // Cancelling the save dialog ends Open before its file dialog appears.
    QTest::newRow("Yes, save cancelled: ends") << int(QMessageBox::Yes) << false << 1 << false << true;
    // Cancel in the question ends Open with no dialog of either kind.
    QTest::newRow("Cancel ends the command") << int(QMessageBox::Cancel) << false << 0 << false << true;
}

void TestMainWindow::openQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, chooseFile);
    QFETCH(int, saveDialogs);
    QFETCH(bool, openDialog);
    QFETCH(bool, modifiedAfter);

    Answers answers;
    Editor editor;
    editor.nameShowcase("Harbor");
    editor.window.actAddEmptyPage->trigger();
    editor.window.actAddEmptyPage->trigger();
    answers.boxes = {QMessageBox::StandardButton(answer)};
    if (chooseFile)
        answers.files = {{editor.home.filePath("harbor.xml")}};
    // Ctrl+O reaches actOpen through its shortcut.
    QTest::keyClick(&editor.window, Qt::Key_O, Qt::ControlModifier);
    // Entry 72 is asked before opening and names the project "New showcase".
    QCOMPARE(answers.boxTexts, QStringList({formatMessage(72, {QStringLiteral("New showcase")})}));
    QCOMPARE(answers.boxIcons.first(), QMessageBox::Question);
    // Counts the dialogs by kind; each bool adds as 0 or 1.
    int saves = 0, opens = 0;
    for (const TFileDialogRequest &request : answers.requests) {
        saves += request.kind == TFileDialogRequest::SaveFile;
        opens += request.kind == TFileDialogRequest::OpenFile;
    }
    QCOMPARE(saves, saveDialogs);
    QCOMPARE(opens, openDialog ? 1 : 0);
    if (openDialog) {
        QCOMPARE(answers.requests.last().filter, QStringLiteral("XML Documents (*.xml)"));
        QCOMPARE(includeTrailingSeparator(answers.requests.last().folder), projectsFolder());
    }
    // No row loads a project, because the open dialog either got no file or never came, so both
    // pages remain.
    QCOMPARE(editor.window.pageList()->count(), 2);
    QCOMPARE(editor.window.isModified(), modifiedAfter);
}

void TestMainWindow::newShowcase_data()
{
    QTest::addColumn<int>("clearAnswer");
    QTest::addColumn<int>("pagesAfter");
    // No to the clear question keeps the demo's five pages under the new name.
    QTest::newRow("No to the clear question keeps the pages") << int(QMessageBox::No) << 5;
    QTest::newRow("Yes clears them") << int(QMessageBox::Yes) << 0;
}

void TestMainWindow::newShowcase()
{
    QFETCH(int, clearAnswer);
    QFETCH(int, pagesAfter);

    Answers answers;
    Editor editor;
    // At start New is the only way in besides Open and the demo.
    QVERIFY(!editor.window.actAddEmptyPage->isEnabled());
    editor.clickDemo();
    // Kept to show that New generates a different package name.
    const QString oldPackage = editor.user.packageName();

    // Cancel in the name dialog changes nothing.
    whenModal<TfrmInputString>([](TfrmInputString *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
    });
    // Neither a box nor a change of project path follows the cancelled dialog.
    QTest::mouseClick(editor.get("btnNew"), Qt::LeftButton);
    QVERIFY(answers.boxTexts.isEmpty());
    QCOMPARE(editor.window.projectPath(), demoProjectFile());

    QString prompt;
    // Reads the prompt from lblHint, then types Fresh and presses OK.
    whenModal<TfrmInputString>([&prompt](TfrmInputString *dialog) {
        prompt = dialog->findChild<QLabel *>("lblHint")->text();
        QTest::keyClicks(dialog->findChild<QLineEdit *>("edtString"), "Fresh");
        QTest::mouseClick(dialog->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
    });
    // The clear question, entry 99, is answered per row.
    answers.boxes = {QMessageBox::StandardButton(clearAnswer)};
    QTest::mouseClick(editor.get("btnNew"), Qt::LeftButton);
    // The prompt is entry 128 followed by a colon.
    QCOMPARE(prompt, message(128) + u':');
    QCOMPARE(answers.boxTexts, QStringList({message(99)}));
    QCOMPARE(editor.window.pageList()->count(), pagesAfter);
    QCOMPARE(editor.user.ApplicationName(), QStringLiteral("Fresh"));
    QCOMPARE(editor.user.PackagePrefix(), QStringLiteral("com.tavro.showcase"));
    QVERIFY(editor.user.packageName() != oldPackage);
    // A new showcase has no project file yet, so its title uses the plain name and its first Save
    // asks for a file.
    QCOMPARE(editor.window.projectPath(), QString());
    QCOMPARE(editor.window.windowTitle(), formatMessage(113, {QStringLiteral("Fresh")}));
    QVERIFY(!editor.window.isModified());
    QVERIFY(!editor.get("pnlOpenDemo")->isVisible());
    QVERIFY(editor.window.actAddEmptyPage->isEnabled());

    // Its first Save asks for a file, proposing the showcase's name.
    editor.window.actAddEmptyPage->trigger();
    editor.window.actSave->trigger();
    QCOMPARE(answers.requests.size(), 1);
    QCOMPARE(answers.requests.first().fileName, QStringLiteral("Fresh"));
}

void TestMainWindow::failedLoadShowsReason()
{
    Answers answers;
    Editor editor;
    editor.clickDemo();
    const QString title = editor.window.windowTitle();
    const QString broken = editor.home.filePath("broken.xml");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The XML is cut off, with Showcase and Config never closed, and pageWidth holds a word
    // instead of a number.
    file.write("<?xml version=\"1.0\"?><Showcase><Config><pageWidth>wide</pageWidth>");
    file.close();
    TPageList pages;
    TUser reader(editor.home.filePath("Reader"));
    QString reason;
    // loadProject reports failure with a reason; the window's error box must contain that same
    // reason.
    QVERIFY(!loadProject(broken, pages, reader, &reason));
    QVERIFY(!reason.isEmpty());

    answers.files = {{broken}};
    editor.window.actOpen->trigger();
    QCOMPARE(answers.boxTexts.size(), 1);
    QCOMPARE(answers.boxIcons.first(), QMessageBox::Critical);
    // QVERIFY2 prints the box text when the check fails.
    QVERIFY2(answers.boxTexts.first().contains(reason), qPrintable(answers.boxTexts.first()));
    QVERIFY(answers.boxTexts.first().contains(QDir::toNativeSeparators(broken)));
    // The failed open keeps the demo as the current project, with its title unchanged and no
    // modification.
    QCOMPARE(editor.window.projectPath(), demoProjectFile());
    QCOMPARE(editor.window.windowTitle(), title);
    // The failing path is still remembered as the last load path.
    QCOMPARE(editor.user.loadProjectFile(), broken);
    QVERIFY(!editor.window.isModified());
    // Selection is back on the last page.
    QCOMPARE(editor.window.oldSelectImage(), editor.window.pageList()->count() - 1);
}

void TestMainWindow::shortcuts_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("action");
    QTest::newRow("Ctrl+O") << QKeySequence("Ctrl+O") << "actOpen";
    QTest::newRow("Ctrl+S") << QKeySequence("Ctrl+S") << "actSave";
    QTest::newRow("Ctrl+N") << QKeySequence("Ctrl+N") << "actAddEmptyPage";
    QTest::newRow("Ctrl+H") << QKeySequence("Ctrl+H") << "actSetAsHomePage";
    QTest::newRow("Ctrl+B") << QKeySequence("Ctrl+B") << "actBuild";
    QTest::newRow("F1") << QKeySequence("F1") << "actHelp";
}

void TestMainWindow::shortcuts()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, action);

    Answers answers;
    Editor editor;
    editor.nameShowcase("Harbor");
    editor.window.actAddEmptyPage->trigger();
    editor.window.actAddEmptyPage->trigger();
    // Build opens the publish wizard; it is closed at once.
    if (action == "actBuild")
        whenModal<TfrmPublish>([](TfrmPublish *wizard) { wizard->reject(); });

    // Every action whose object name starts with act gets its own spy, so the test sees exactly
    // which actions fired.
    QList<QAction *> commands = editor.window.findChildren<QAction *>(QRegularExpression("^act"));
    QList<QSignalSpy *> spies;
    for (QAction *command : commands)
        spies.append(new QSignalSpy(command, &QAction::triggered));
    // Shortcuts are sent while the page-name field has focus, and they must still reach the
    // window's actions.
    editor.get<QLineEdit>("edtPageName")->setFocus();
    QTest::keySequence(&editor.window, keys);
    QStringList triggered;
    for (int i = 0; i < commands.size(); ++i) {
        if (spies.at(i)->size() > 0)
            triggered.append(commands.at(i)->objectName());
    }
    // The spies were allocated with new and are freed here.
    qDeleteAll(spies);
    // With no device connected, Build goes on as Build as package file.
    QCOMPARE(triggered, action == "actBuild" ? QStringList({action, "actBuildToApk"}) : QStringList({action}));
    // The action's own shortcut equals the sequence that was pressed.
    QCOMPARE(editor.get<QAction>(action.toLatin1())->shortcut(), keys);
    if (action == "actAddEmptyPage")
        QCOMPARE(editor.window.pageList()->count(), 3);
    if (action == "actHelp") {
        // Help opens the guide file named by entry 61, relative to the application folder, and
        // that file exists.
        QCOMPARE(answers.opened, QStringList({applicationFolder() + message(61)}));
        QVERIFY(QFileInfo(answers.opened.first()).isFile());
    }
}

void TestMainWindow::clicksHidePopupPanels_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("hidden");
    // Each row pairs a button that opens a popup panel with a widget clicked afterwards, and says
    // whether the panel should then be hidden.
    QTest::newRow("resolution list, canvas") << "btnSelResolution" << "pnlResolution" << "ievPreview" << true;
    QTest::newRow("resolution list, page list") << "btnSelResolution" << "pnlResolution" << "iemFiles" << true;
    QTest::newRow("background, tool bar") << "btnSetBackground" << "pnlSetBackground" << "clbrMain" << true;
    QTest::newRow("background, page settings") << "btnSetBackground" << "pnlSetBackground" << "edtPageName" << true;
    QTest::newRow("background, notebook") << "btnSetBackground" << "pnlSetBackground" << "nbEdit" << true;
    // Clicks inside the panel itself or on the position bar leave the panel open.
    QTest::newRow("inside the panel") << "btnSetBackground" << "pnlSetBackground" << "chkUseToAll" << false;
    QTest::newRow("position bar") << "btnSelResolution" << "pnlResolution" << "edtLeft" << false;
}

void TestMainWindow::clicksHidePopupPanels()
{
    QFETCH(QString, opener);
    QFETCH(QString, panel);
    QFETCH(QString, clicked);
    QFETCH(bool, hidden);

    Editor editor;
    editor.nameShowcase("Harbor");
    // One page enables btnSetBackground, which uiStates counts among the page commands.
    editor.window.actAddEmptyPage->trigger();
    QTest::mouseClick(editor.get(opener.toLatin1()), Qt::LeftButton);
    QVERIFY(editor.get(panel.toLatin1())->isVisible());
    QWidget *target = editor.get(clicked.toLatin1());
    // Scroll areas such as the page list and canvas take mouse events on their viewport, so the
    // click goes there.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(target))
        target = area->viewport();
    // (5, 5) lies inside the target for any widget at least 6 pixels wide and high.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(!editor.get(panel.toLatin1())->isVisible(), hidden);
    // The opener closes its panel again.
    if (!hidden) {
        QTest::mouseClick(editor.get(opener.toLatin1()), Qt::LeftButton);
        QVERIFY(!editor.get(panel.toLatin1())->isVisible());
    }
}

void TestMainWindow::busy()
{
    Editor editor;
    editor.clickDemo();
    // setBusy(true) disables the tool bar, page list, canvas, edit notebook and Build.
    // setBusy(false) brings them back, and Build again follows buildCommandsAvailable.
    editor.window.setBusy(true);
    QVERIFY(!editor.get("clbrMain")->isEnabled());
    QVERIFY(!editor.get("iemFiles")->isEnabled());
    QVERIFY(!editor.get("ievPreview")->isEnabled());
    QVERIFY(!editor.get("nbEdit")->isEnabled());
    QVERIFY(!editor.window.actBuild->isEnabled());
    editor.window.setBusy(false);
    QVERIFY(editor.get("clbrMain")->isEnabled());
    QVERIFY(editor.get("iemFiles")->isEnabled());
    QVERIFY(editor.get("nbEdit")->isEnabled());
    QCOMPARE(editor.window.actBuild->isEnabled(), editor.window.buildCommandsAvailable());
}

void TestMainWindow::pageCommands()
{
    Answers answers;
    Editor editor;
    editor.nameShowcase("Harbor");
    for (int i = 0; i < 3; ++i)
        editor.window.actAddEmptyPage->trigger();
    TPageListModel *pages = editor.window.pageList();
    // New pages are named from entry 33 with their 1-based number, so the first gets 1. The third
    // stays selected, so its name fills the field.
    QCOMPARE(pages->page(0)->pageName(), formatMessage(33, {1}));
    QCOMPARE(editor.user.homePageIndex(), 0);
    QCOMPARE(editor.get<QLineEdit>("edtPageName")->text(), formatMessage(33, {3}));

    editor.clickPage(1);
    // Ctrl+H with row 1 selected makes it the home page.
    QTest::keyClick(&editor.window, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(editor.user.homePageIndex(), 1);

    // Delete with the Delete key in the list: No keeps the page, Yes removes it.
    answers.boxes = {QMessageBox::No, QMessageBox::Yes};
    QTest::keyClick(editor.pageView(), Qt::Key_Delete);
    QCOMPARE(pages->count(), 3);
    QTest::keyClick(editor.pageView(), Qt::Key_Delete);
    // Both questions use entry 121 with the selected page's name, the page numbered 2.
    QCOMPARE(answers.boxTexts, QStringList(2, formatMessage(121, {formatMessage(33, {2})})));
    QCOMPARE(pages->count(), 2);
    // The home page went: the last page becomes it, and its neighbour is selected.
    QCOMPARE(editor.user.homePageIndex(), 2);
    QCOMPARE(editor.get<QLineEdit>("edtPageName")->text(), formatMessage(33, {3}));
    QVERIFY(editor.window.actDeletePage->isEnabled());
    editor.window.actAddEmptyPage->trigger();
    QCOMPARE(pages->page(2)->pageIndex(), 3);

    // Renaming in the page-name field marks the showcase modified; another page's name is
    // refused with message 122.
    auto *name = editor.get<QLineEdit>("edtPageName");
    // Cleared first, so the modified flag after typing comes from the rename alone.
    editor.window.setModified(false);
    name->selectAll();
    // Typing replaces the selected text and renames the selected row 2 key by key; the list's
    // display role follows.
    QTest::keyClicks(name, "Cover");
    QCOMPARE(pages->page(2)->pageName(), QStringLiteral("Cover"));
    QCOMPARE(pages->data(pages->index(2), Qt::DisplayRole).toString(), QStringLiteral("Cover"));
    QVERIFY(editor.window.isModified());
    answers.boxTexts.clear();
    name->selectAll();
    // Typing the first page's name: the last keystroke would make a duplicate, so entry 122 is
    // shown once and that key is dropped, leaving the field one character short.
    QTest::keyClicks(name, formatMessage(33, {1}));
    QCOMPARE(answers.boxTexts, QStringList({message(122)}));
    QCOMPARE(name->text(), formatMessage(33, {1}).chopped(1));
    QCOMPARE(pages->page(0)->pageName(), formatMessage(33, {1}));
}

void TestMainWindow::copiesPages()
{
    Editor editor;
    editor.clickDemo();
    // copyPages returns one page object per page, with the same name, index and item count.
    TPageList copies = editor.window.copyPages();
    TPageListModel *pages = editor.window.pageList();
    QCOMPARE(int(copies.size()), pages->count());
    for (int i = 0; i < pages->count(); ++i) {
        // A different address shows each copy is a separate object.
        QVERIFY(copies.at(size_t(i)).get() != pages->page(i));
        QCOMPARE(copies.at(size_t(i))->pageName(), pages->page(i)->pageName());
        QCOMPARE(copies.at(size_t(i))->pageIndex(), pages->page(i)->pageIndex());
        QCOMPARE(copies.at(size_t(i))->itemInfoList().Count(), pages->page(i)->itemInfoList().Count());
    }
    copies.front()->SetpageName("changed");
    // Changing a copy leaves the original's name alone.
    QVERIFY(pages->page(0)->pageName() != QStringLiteral("changed"));
}

void TestMainWindow::buildCommandsOpenWizard_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Build, no device") << "btnPublish";
    QTest::newRow("Build as package file") << "actBuildToApk";
}

void TestMainWindow::buildCommandsOpenWizard()
{
    QFETCH(QString, command);

    Editor editor;
    editor.clickDemo();
    QVERIFY(!editor.window.isModified());
    const QString name = editor.user.ApplicationName();
    QString caption;
    int wizards = 0;
    // The callback counts wizards, keeps the caption and presses Cancel.
    whenModal<TfrmPublish>([&](TfrmPublish *wizard) {
        ++wizards;
        caption = wizard->windowTitle();
        // The wizard's builder works on copies: the showcase cannot change under it.
        QCOMPARE(editor.window.pageList()->count(), 5);
        QTest::mouseClick(wizard->findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
    });
    // Rows starting with act name an action to trigger; the others name a button to click.
    if (command.startsWith(QLatin1String("act")))
        editor.get<QAction>(command.toLatin1().constData())->trigger();
    else
        QTest::mouseClick(editor.get(command.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(wizards, 1);
    // The wizard's caption is entry 50 with the showcase's name.
    QCOMPARE(caption, formatMessage(50, {name}));
    // Afterwards, whatever the wizard did: the caption names the showcase, Save is enabled.
    QCOMPARE(editor.window.windowTitle(), applicationTitle() + u'-' + name);
    QVERIFY(editor.window.isModified());
}

void TestMainWindow::configMarksModified()
{
    Editor editor;
    editor.clickDemo();
    QVERIFY(!editor.window.isModified());
    const QString name = editor.user.ApplicationName();
    // Types into the name field, then presses Cancel.
    whenModal<TfrmConfig>([](TfrmConfig *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>("edtApplicationName"), " changed");
        QTest::mouseClick(dialog->findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(editor.get("btnSetting"), Qt::LeftButton);
    // Cancel discards the typed name, yet opening the dialog still marks the showcase modified.
    QCOMPARE(editor.user.ApplicationName(), name);
    QVERIFY(editor.window.isModified());
}

void TestMainWindow::helpAndAbout()
{
    Answers answers;
    Editor editor;
    // Contact opens exactly one address, and it uses https.
    editor.window.actContact->trigger();
    QCOMPARE(answers.opened.size(), 1);
    QVERIFY(answers.opened.first().startsWith("https://"));
    // About shows one box whose text names the application, the version, and the libraries and
    // font it credits.
    editor.window.actAbout->trigger();
    QCOMPARE(answers.boxTexts.size(), 1);
    const QString about = answers.boxTexts.first();
    for (const QString &part : {QStringLiteral("Quillmere"), versionText().trimmed(), QStringLiteral("Qt"),
                                QStringLiteral("libzip"), QStringLiteral("Noto")})
        QVERIFY2(about.contains(part), qPrintable(part));
    // The guide's pictures are shipped beside it.
    QFile guide(applicationFolder() + message(61));
    QVERIFY(guide.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(guide.readAll());
    // Captures the src of each img tag; static, so the pattern is built only once.
    static const QRegularExpression image(QStringLiteral("<img[^>]*src=\"([^\"]+)\""));
    int images = 0;
    // images counts the matches as the loop advances, and each src is resolved against the guide's
    // folder.
    for (auto match = image.globalMatch(html); match.hasNext(); ++images) {
        const QString source = match.next().captured(1);
        QVERIFY2(QFileInfo(QFileInfo(guide).dir().filePath(source)).isFile(), qPrintable(source));
    }
    // The guide holds at least one picture.
    QVERIFY(images > 0);
}

void TestMainWindow::resizeRules()
{
    Editor editor;
    // For each of two sizes, the window must reach the requested size before the layout is
    // measured, so QTRY_COMPARE keeps processing events until it does.
    for (const QSize size : {QSize(1008, 758), QSize(1200, 800)}) {
        editor.window.resize(size);
        QTRY_COMPARE(editor.window.size(), size);
        QWidget *bar = editor.get("clbrMain");
        QWidget *main = editor.get("pnlMain");
        QWidget *panel = editor.get("pnlInstallApk");
        QCOMPARE(panel->x(), 0);
        // The install panel starts at x 0, is one pixel narrower than the tool bar, and reaches
        // down to the bottom of pnlMain.
        QCOMPARE(panel->width(), bar->width() - 1);
        QCOMPARE(panel->geometry().bottom(), main->geometry().bottom());
        QWidget *close = editor.get("btnCloseInstall");
        // right() is x + width - 1, so this is the gap between the close button's right edge and
        // the panel's. With a 1000-wide panel and a button whose right() is 994, the gap is 1000 -
        // 994 - 1 = 5.
        QCOMPARE(panel->width() - close->geometry().right() - 1, 5);
        QWidget *list = editor.get("pnlImages");
        QWidget *demo = editor.get("pnlOpenDemo");
        // After resizing, the demo panel stays centred by the same rule as in demoPanel.
        QCOMPARE(demo->geometry().topLeft(),
                 QPoint((list->width() - demo->width()) / 2, (list->height() - demo->height()) / 2));
    }
}

// QTEST_MAIN supplies a main that creates the application object and runs every slot; the moc
// include builds the Q_OBJECT code for this file.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
