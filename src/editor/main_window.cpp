/*
 * Builds the editor's main window and ties the showcase document to its actions, menus, panels and
 * controllers. The constructor order matters: actions first, then the regions that take them, then
 * the menus, which use the arrange actions made with the regions. Last come the document
 * connections and the device commands, which need the finished menus and tool bar. Document
 * signals and controller state changes all end in updateUIState, which sets the enabled state of
 * the commands. An application-wide event filter places the install messages panel and closes the
 * floating panels on clicks elsewhere.
 */
#include "main_window.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "dialogs/form_translator.h"
#include "dialogs/frm_config.h"
#include "dialogs/ui_hooks.h"
#include "document/item_info.h"
#include "document/page_list_model.h"
#include "edit/showcase_document.h"
#include "action_button.h"
#include "autosave.h"
#include "background_panel.h"
#include "arrange_actions.h"
#include "canvas_announcer.h"
#include "local_web_server.h"
#include "pdf_import_dialog.h"
#include "web_publish_dialog.h"
#include "page_properties_view.h"
#include "canvas_controller.h"
#include "device_commands.h"
#include "install_messages_panel.h"
#include "item_tool_column.h"
#include "layout_picker.h"
#include "main_tool_bar.h"
#include "page_canvas.h"
#include "page_list_panel.h"
#include "page_settings_bar.h"
#include "position_bar.h"
#include "preview_command.h"
#include "property_controller.h"
#include "property_panel.h"
#include "recent_projects.h"
#include "render/thumbnail_cache.h"
#include "resolution_panel.h"
#include "tools/find_jre.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// Prefix applied to the user's package settings in startShowcaseSettings.
const QString kPackagePrefix = QStringLiteral("com.tavro.showcase");

} // namespace

TfrmMain::TfrmMain(TUser *user, QWidget *parent) : QMainWindow(parent), m_user(user)
{
    setObjectName(QStringLiteral("frmMain"));
    setProperty("languageUnit", QStringLiteral("uMain"));
    m_document = new TShowcaseDocument(user, this);
    m_thumbnails = new TThumbnailCache(m_document->pages(), user, this);
    // The recovery copies go to a subfolder of the user data folder.
    m_autosave = new TAutosave(m_document, userDataFolder() + QStringLiteral("Recovery/"), this);

    // createRegions needs the actions, createMenus needs m_arrange from createRegions, and
    // connectDocument needs actSave and m_autosave.
    createActions();
    createRegions();
    createMenus();
    connectDocument();
    // Takes pnlInstallApk from createRegions, the Tool menu and device menus from createMenus, the
    // Build button and actBuildToApk.
    m_devices = new TDeviceCommands(m_document, this, pnlInstallApk,
                                    {miTool, miRunAppIn, pmDevices, miRunInDevice,
                                     clbrMain->btnPublish(), actBuildToApk});
    // actBuild was made without a handler, so this is its only trigger connection.
    connect(actBuild, &QAction::triggered, m_devices, &TDeviceCommands::actBuildExecute);
    connect(m_devices, &TDeviceCommands::started, this, &TfrmMain::hidePopupPanels);
    connect(m_devices, &TDeviceCommands::busyChanged, this, &TfrmMain::setBusy);
    // After the device sub-menu is filled, the SDK entries are decided.
    connect(miTool, &QMenu::aboutToShow, this, &TfrmMain::miToolClick);
    // Read by updateUIState and setBusy when they enable actBuild.
    m_buildAvailable = true;

    // From now on every tool command line starts with the application folder's runtime.
    findJre();
    FoldSelectImage = -1;
    // With no name, updateUIState counts a showcase as open only when it has pages.
    m_user->SetApplicationName(QString());

    resize(1008, 758);
    // The filter sees events for every object in the application. The destructor removes it, so it
    // is not called on a destroyed window.
    qApp->installEventFilter(this);
}

TfrmMain::~TfrmMain()
{
    qApp->removeEventFilter(this);
}

void TfrmMain::createActions()
{
    // Makes one named action owned by the window. An empty hint leaves the tooltip unset, a null
    // handler leaves triggered unconnected, and an empty key sequence sets no shortcut.
    auto make = [this](const char *name, const QString &caption, const QString &hint, const QKeySequence &shortcut,
                       void (TfrmMain::*handler)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty())
            action->setToolTip(hint);
        action->setStatusTip(hint);
        if (!shortcut.isEmpty()) {
            action->setShortcut(shortcut);
            // The shortcut works anywhere in this window, but not in dialogs it opens.
            action->setShortcutContext(Qt::WindowShortcut);
        }
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        // Shortcuts work while the menu bar is hidden or the entry is hidden too.
        addAction(action);
        return action;
    };
    // Passed as the hint for actions that have none.
    const QString none;
    actNew = make("actNew", QStringLiteral("New showcase"), none, {}, &TfrmMain::actNewExecute);
    actOpen = make("actOpen", QStringLiteral("Open"), QStringLiteral("Open from project file"),
                   QKeySequence(Qt::CTRL | Qt::Key_O), &TfrmMain::actOpenExecute);
    actSave = make("actSave", QStringLiteral("Save"), QStringLiteral("Save to project file"),
                   QKeySequence(Qt::CTRL | Qt::Key_S), &TfrmMain::actSaveExecute);
    actSaveAs = make("actSaveAs", QStringLiteral("Save as..."), QStringLiteral("Save to another project file"),
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TfrmMain::actSaveAsExecute);
    actAddEmptyPage = make("actAddEmptyPage", QStringLiteral("Add empty page"), QStringLiteral("New empty page"),
                           QKeySequence(Qt::CTRL | Qt::Key_N), &TfrmMain::actAddEmptyPageExecute);
    actDeletePage = make("actDeletePage", QStringLiteral("Delete page"), QStringLiteral("Delete selected page"), {},
                         &TfrmMain::actDeletePageExecute);
    actClearPages = make("actClearPages", QStringLiteral("Clear pages"), none, {}, &TfrmMain::actClearPagesExecute);
    actSetAsHomePage = make("actSetAsHomePage", QStringLiteral("Set as home page"), QStringLiteral("Set as home page"),
                            QKeySequence(Qt::CTRL | Qt::Key_H), &TfrmMain::actSetAsHomePageExecute);
    actAddLinkedPage = make("actAddLinkedPage", QStringLiteral("Create linked page"), QStringLiteral("Add linked page"),
                            {}, &TfrmMain::actAddLinkedPageExecute);
    actDeleteItem = make("actDeleteItem", QStringLiteral("Delete selected item"),
                         QStringLiteral("Delete selected item"), {}, &TfrmMain::actDeleteItemExecute);
    actDeleteItem->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    actConfig = make("actConfig", QStringLiteral("&Config"), QStringLiteral("Config"), {},
                     &TfrmMain::actConfigExecute);
    // The null handler is deliberate: the constructor routes this action to the device commands.
    actBuild = make("actBuild", QStringLiteral("&Build"), QStringLiteral("Build as android application"),
                    QKeySequence(Qt::CTRL | Qt::Key_B), nullptr);
    actBuildToApk = make("actBuildToApk", QStringLiteral("Build as package file"), none, {},
                         &TfrmMain::actBuildToApkExecute);
    actSetAndroidSdk = make("actSetAndroidSdk", QStringLiteral("Set android sdk path"),
                            QStringLiteral("Set android sdk path"), {}, &TfrmMain::actSetAndroidSdkExecute);
    actManageSDK = make("actManageSDK", QStringLiteral("Manage android SDK"), none, {}, &TfrmMain::actManageSDKExecute);
    actManageAVD = make("actManageAVD", QStringLiteral("Manage Android virtual devices"), none, {},
                        &TfrmMain::actManageAVDExecute);
    actPreview = make("actPreview", QStringLiteral("Preview"),
                      QStringLiteral("Play the showcase on this computer as a phone shows it"),
                      QKeySequence(Qt::Key_F5), &TfrmMain::actPreviewExecute);
    actPreview->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    actHelp = make("actHelp", QStringLiteral("Help"), QStringLiteral("Help"), QKeySequence(Qt::Key_F1),
                   &TfrmMain::actHelpExecute);
    actContact = make("actContact", QStringLiteral("Contact"), none, {}, &TfrmMain::actContactExecute);
    actAbout = make("actAbout", QStringLiteral("About"), none, {}, &TfrmMain::actAboutExecute);
    actExit = make("actExit", QStringLiteral("Exit"), none, {}, &TfrmMain::actExitExecute);
    // Stays disabled until the document reports a change through modifiedChanged.
    actSave->setEnabled(false);

    actNew->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    actAddEmptyPage->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    actConfig->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    actOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    actSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    actBuild->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    actHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
}

void TfrmMain::createRegions()
{
    // The fields are filled by position in the order of TMainToolBar::Actions, so reordering
    // either side swaps buttons.
    clbrMain = new TMainToolBar({actNew, actAddEmptyPage, actConfig, actOpen, actSave, actBuild, actHelp, actPreview},
                                this);

    pnlImages = new TPageListPanel(m_document->pages(), m_thumbnails, this);
    pnlImages->setMinimumWidth(120);
    pnlPageSetting = new TPageSettingsBar(this);
    ievPreview = new TPageCanvas(this);
    pnlPosition = new TPositionBar(this);
    clbrEdit = new TItemToolColumn(actDeleteItem, this);
    pnlEdit = new TPropertyPanel(this);

    auto *canvasArea = new QWidget(this);
    canvasArea->setObjectName(QStringLiteral("pnlPreview"));
    auto *canvasLayout = new QVBoxLayout(canvasArea);
    canvasLayout->setContentsMargins(0, 0, 0, 0);
    canvasLayout->setSpacing(0);
    canvasLayout->addWidget(pnlPageSetting);
    // The canvas takes all extra height; the settings and position bars keep their own heights.
    canvasLayout->addWidget(ievPreview, 1);
    canvasLayout->addWidget(pnlPosition);

    auto *editArea = new QWidget(this);
    auto *editLayout = new QHBoxLayout(editArea);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->setSpacing(0);
    // The canvas column takes all extra width; the tool column and property panel keep theirs.
    editLayout->addWidget(canvasArea, 1);
    editLayout->addWidget(clbrEdit);
    editLayout->addWidget(pnlEdit);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splImages"));
    m_splitter->addWidget(pnlImages);
    m_splitter->addWidget(editArea);
    // When the window grows, only the edit area (index 1) widens. Both sides start at 180 and 820,
    // and the page list never shrinks below its 120 pixel minimum.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({180, 820});
    m_splitter->setChildrenCollapsible(false);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlCentral"));
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    centralLayout->addWidget(clbrMain);
    // Disabled together with the top tool bar while busy, while the menu bar stays usable. Its
    // bottom edge also places the install panel.
    m_mainArea = new QWidget(central);
    m_mainArea->setObjectName(QStringLiteral("pnlMain"));
    auto *mainLayout = new QHBoxLayout(m_mainArea);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(m_splitter);
    centralLayout->addWidget(m_mainArea, 1);
    setCentralWidget(central);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("statMain"));
    setStatusBar(status);

    // Floating panels, hidden at start. The picker also opens over the page list.
    pnlResolution = new TResolutionPanel(canvasArea);
    pnlSetBackground = new TBackgroundPanel(canvasArea);
    pnlLayers = new TLayoutPicker(central);

    // Has no layout; placeInstallPanel positions it on every resize.
    pnlInstallApk = new TInstallMessagesPanel(central);

    connect(pnlImages, &TPageListPanel::lblDemoClick, this, &TfrmMain::lblDemoClick);
    connect(pnlImages, &TPageListPanel::selectionChanged, this, &TfrmMain::iemFilesImageSelect);
    // The Delete key on the page list goes through the action, so the same command runs as from
    // the menus.
    connect(pnlImages, &TPageListPanel::deleteKeyPressed, actDeletePage, &QAction::trigger);
    connect(pnlImages, &TPageListPanel::contextMenuRequested, this, &TfrmMain::pmPagesPopup);
    connect(ievPreview, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmPreviewPopup(ievPreview->viewport()->mapToGlobal(pos)); });
    m_canvas = new TCanvasController(m_document, ievPreview, pnlPosition, clbrEdit, this);
    // Takes the canvas controller, so it must be built after it.
    m_properties = new TPropertyController(m_document, m_canvas, pnlEdit, this);
    connect(m_canvas, &TCanvasController::itemShown, m_properties, &TPropertyController::showItemProperties);
    connect(m_canvas, &TCanvasController::objectDoubleClicked, m_properties, &TPropertyController::openItemPicker);
    connect(m_canvas, &TCanvasController::stateChanged, this, &TfrmMain::updateUIState);
    connect(m_properties, &TPropertyController::stateChanged, this, &TfrmMain::updateUIState);
    // Shown in the property panel's none page, the page that is visible when no item is selected.
    auto *pageProperties = new TPagePropertiesView(m_document, pnlEdit->nonePage());
    auto *noneLayout = new QVBoxLayout(pnlEdit->nonePage());
    noneLayout->setContentsMargins(0, 0, 0, 0);
    noneLayout->addWidget(pageProperties);
    // The same rename and background commands as the page settings bar.
    connect(pageProperties, &TPagePropertiesView::nameEdited, this, [this](const QString &name) {
        // Copies the typed name into the settings bar field first, then runs the same handler, so
        // both edit paths work from that field.
        pnlPageSetting->edtPageName()->setText(name);
        edtPageNameKeyUp();
    });
    // Each finished rename edit, here or in the settings bar field, advances m_renameBurst.
    connect(pageProperties, &TPagePropertiesView::nameEditingFinished, this, [this] { ++m_renameBurst; });
    connect(pageProperties, &TPagePropertiesView::backgroundRequested, this, &TfrmMain::btnSetBackgroundClick);
    m_arrange = new TArrangeActions(m_document, ievPreview, this);
    new TCanvasAnnouncer(m_document, ievPreview);
    connect(pnlImages, &TPageListPanel::pageDragged, m_arrange, &TArrangeActions::movePage);
    connect(pnlImages, &TPageListPanel::filesDropped, m_arrange, &TArrangeActions::dropOnPageList);
    connect(pnlPageSetting->btnSelResolution(), &QToolButton::clicked, this, &TfrmMain::btnSelResolutionClick);
    connect(pnlResolution, &TResolutionPanel::lstResolutionClick, this, &TfrmMain::lstResolutionClick);
    connect(pnlPageSetting, &TPageSettingsBar::resolutionTyped, this, &TfrmMain::applyResolution);
    connect(pnlPageSetting->btnSetBackground(), &QPushButton::clicked, this, &TfrmMain::btnSetBackgroundClick);
    connect(pnlSetBackground, &TBackgroundPanel::btnOKClick, this, &TfrmMain::btnOKClick);
    connect(clbrMain, &TMainToolBar::btnAddPageLayerClick, this, &TfrmMain::btnAddPageLayerClick);
    connect(pnlPageSetting->btnChangeLayout(), &QPushButton::clicked, this, &TfrmMain::btnChangeLayoutClick);
    connect(pnlLayers, &TLayoutPicker::layerClicked, this, &TfrmMain::addWithLayerClick);
    connect(pnlPageSetting->edtPageName(), &QLineEdit::textEdited, this, &TfrmMain::edtPageNameKeyUp);
    connect(pnlPageSetting->edtPageName(), &QLineEdit::editingFinished, this, [this] { ++m_renameBurst; });
}

void TfrmMain::connectDocument()
{
    TShowcaseDocument *document = m_document;
    // A failed recovery write only shows a status bar message and does not interrupt editing.
    connect(m_autosave, &TAutosave::failed, this, [this](const QString &reason) {
        statusBar()->showMessage(QStringLiteral("The recovery copy could not be written: %1").arg(reason));
    });
    // Save is enabled exactly while the document reports unsaved changes.
    connect(document, &TShowcaseDocument::modifiedChanged, actSave, &QAction::setEnabled);
    connect(document, &TShowcaseDocument::currentPageChanged, this, &TfrmMain::currentPageChanged);
    connect(document, &TShowcaseDocument::pagesChanged, this, &TfrmMain::pagesChanged);
    connect(document, &TShowcaseDocument::pageRenamed, this, &TfrmMain::pageRenamed);
    connect(document, &TShowcaseDocument::loaded, this, &TfrmMain::showcaseLoaded);
    connect(document, &TShowcaseDocument::itemsInserted, this, &TfrmMain::updateUIState);
    connect(document, &TShowcaseDocument::itemsRemoved, this, &TfrmMain::updateUIState);
    connect(document, &TShowcaseDocument::pageItemsReplaced, this, &TfrmMain::updateUIState);
    connect(document, &TShowcaseDocument::pageSizeChanged, this, [this](QSize size, bool showInFields) {
        // The document decides whether a size change is also written into the width and height
        // fields.
        if (showInFields)
            pnlPageSetting->showPageSize(size.width(), size.height());
    });
}

void TfrmMain::createMenus()
{
    QMenuBar *mmMain = menuBar();
    mmMain->setObjectName(QStringLiteral("mmMain"));

    QMenu *miFile = mmMain->addMenu(QStringLiteral("&File"));
    miFile->setObjectName(QStringLiteral("miFile"));
    miFile->addAction(actNew);
    miFile->addSeparator();
    miFile->addAction(actAddEmptyPage);
    miFile->addAction(actDeletePage);
    miFile->addSeparator();
    miFile->addAction(actClearPages);
    miFile->addSeparator();
    miFile->addAction(actSetAsHomePage);
    miFile->addSeparator();
    miFile->addAction(actOpen);
    QAction *actImportPdf = miFile->addAction(QStringLiteral("&Import PDF..."));
    actImportPdf->setObjectName(QStringLiteral("actImportPdf"));
    actImportPdf->setStatusTip(QStringLiteral("Every page of a PDF becomes a page of the showcase"));
    // The import dialog gets the document and changes it directly.
    connect(actImportPdf, &QAction::triggered, this, [this] { TPdfImportDialog::run(m_document, this); });
    QMenu *miRecent = miFile->addMenu(QStringLiteral("Recent files"));
    miRecent->setObjectName(QStringLiteral("miRecent"));
    // Fills the Recent files submenu; picking an entry opens that project through openProject.
    m_recent = new TRecentProjects(m_user, miRecent, this);
    connect(m_recent, &TRecentProjects::openRequested, this, &TfrmMain::openProject);
    miFile->addAction(actSave);
    miFile->addAction(actSaveAs);
    miFile->addSeparator();
    miFile->addAction(actConfig);
    miFile->addSeparator();
    miFile->addAction(actExit);

    // Undo and Redo follow the window's undo stack; they come alive as edits become commands.
    QMenu *miEdit = mmMain->addMenu(QStringLiteral("&Edit"));
    miEdit->setObjectName(QStringLiteral("miEdit"));
    QAction *actUndo = m_document->undoStack()->createUndoAction(this, QStringLiteral("Undo"));
    actUndo->setObjectName(QStringLiteral("actUndo"));
    actUndo->setShortcut(QKeySequence::Undo);
    QAction *actRedo = m_document->undoStack()->createRedoAction(this, QStringLiteral("Redo"));
    actRedo->setObjectName(QStringLiteral("actRedo"));
    // Keeps the platform's redo keys and adds Ctrl+Y when it is missing, without a duplicate
    // entry.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
    actRedo->setShortcuts(redoKeys);
    miEdit->addAction(actUndo);
    miEdit->addAction(actRedo);
    // The arrange actions' edit entries sit between Redo and Delete selected item.
    m_arrange->fillEditMenu(miEdit);
    miEdit->addAction(actDeleteItem);

    QMenu *miArrange = mmMain->addMenu(QStringLiteral("&Arrange"));
    miArrange->setObjectName(QStringLiteral("miArrange"));
    m_arrange->fillArrangeMenu(miArrange);
    QMenu *miView = mmMain->addMenu(QStringLiteral("&View"));
    miView->setObjectName(QStringLiteral("miView"));
    m_arrange->fillViewMenu(miView);

    miTool = mmMain->addMenu(QStringLiteral("&Tool"));
    miTool->setObjectName(QStringLiteral("miTool"));
    miManageSDK = miTool->addAction(QStringLiteral("Manage android SDK"));
    miManageSDK->setObjectName(QStringLiteral("miManageSDK"));
    // The menu entries are separate actions that forward to the actions made in createActions.
    connect(miManageSDK, &QAction::triggered, actManageSDK, &QAction::trigger);
    miManageAVD = miTool->addAction(QStringLiteral("Manage android virtual device"));
    miManageAVD->setObjectName(QStringLiteral("miManageAVD"));
    connect(miManageAVD, &QAction::triggered, actManageAVD, &QAction::trigger);
    // Shown when the Tool menu opens and the SDK's programs are found.
    miManageSDK->setVisible(false);
    miManageAVD->setVisible(false);
    miRunAppIn = miTool->addMenu(QStringLiteral("Install application package file to"));
    miRunAppIn->setObjectName(QStringLiteral("miRunAppIn"));

    QMenu *miBuild = mmMain->addMenu(QStringLiteral("&Build"));
    miBuild->setObjectName(QStringLiteral("miBuild"));
    miBuild->addAction(actBuild);
    miBuild->addAction(actPreview);
    QAction *actPublishWeb = miBuild->addAction(QStringLiteral("Publish as &web showcase..."));
    actPublishWeb->setObjectName(QStringLiteral("actPublishWeb"));
    actPublishWeb->setStatusTip(QStringLiteral("A folder for your web site: the showcase in any browser, also offline"));
    connect(actPublishWeb, &QAction::triggered, this, [this] {
        // The action is normally disabled without pages; this check also covers a trigger that
        // comes anyway.
        if (m_document->pages()->count() == 0)
            return;
        // Made on first use and then reused, so later dialogs keep the same server and port.
        if (!m_webServer)
            m_webServer = new TLocalWebServer(this);
        // The dialog gets a copy of the pages, not the live list.
        TWebPublishDialog dialog(m_document->copyPages(), m_user, m_webServer, this);
        dialog.exec();
    });
    // Recomputed after page changes and after loading; it starts disabled because a new window has
    // no pages.
    connect(m_document, &TShowcaseDocument::pagesChanged, actPublishWeb,
            [this, actPublishWeb] { actPublishWeb->setEnabled(m_document->pages()->count() > 0); });
    connect(m_document, &TShowcaseDocument::loaded, actPublishWeb,
            [this, actPublishWeb] { actPublishWeb->setEnabled(m_document->pages()->count() > 0); });
    actPublishWeb->setEnabled(false);
    QAction *miSetAndroidSdk = miBuild->addAction(actSetAndroidSdk->text());
    miSetAndroidSdk->setObjectName(QStringLiteral("miSetAndroidSdk"));
    // Forwards to actSetAndroidSdk like the Tool menu entries.
    connect(miSetAndroidSdk, &QAction::triggered, actSetAndroidSdk, &QAction::trigger);
    // Shown: it is the only way to the SDK location.

    QMenu *miHelp = mmMain->addMenu(QStringLiteral("&Help"));
    miHelp->setObjectName(QStringLiteral("miHelp"));
    miHelp->addAction(actHelp);
    miHelp->addAction(actContact);
    miHelp->addAction(actAbout);

    // The page list's context menu; the arrange actions add their page entries at the end.
    pmPages = new QMenu(this);
    pmPages->setObjectName(QStringLiteral("pmPages"));
    pmPages->addAction(actAddEmptyPage);
    pmPages->addAction(actSetAsHomePage);
    pmPages->addSeparator();
    pmPages->addAction(actDeletePage);
    pmPages->addAction(actClearPages);
    m_arrange->fillPageMenu(pmPages);

    // The canvas context menu, shown by pmPreviewPopup.
    pmPreview = new QMenu(this);
    pmPreview->setObjectName(QStringLiteral("pmPreview"));
    pmPreview->addAction(actAddLinkedPage);
    pmPreview->addSeparator();
    pmPreview->addAction(actDeleteItem);
    m_arrange->fillCanvasMenu(pmPreview);

    // The device menu is not on the menu bar; it is handed to the device commands.
    pmDevices = new QMenu(this);
    pmDevices->setObjectName(QStringLiteral("pmDevices"));
    pmDevices->addAction(actBuildToApk);
    miRunInDevice = pmDevices->addMenu(QStringLiteral("Run in device"));
    miRunInDevice->setObjectName(QStringLiteral("miRunInDevice"));
}

void TfrmMain::showEvent(QShowEvent *event)
{
    // FormShow runs only on the first show, not after minimising or hiding.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
    QMainWindow::showEvent(event);
}

void TfrmMain::FormShow()
{
    // The window is translated first, so the title and messages set below are not overwritten.
    TranslateForm(this, QString());
    pnlEdit->showPage(TPropertyPanel::pgNone);
    clbrEdit->btnDefault()->setChecked(true);
    m_user->SetApplicationName(QString());
    startShowcaseSettings();
    // The title comes from message 114 of the message table.
    setWindowTitle(message(114));
    showResolution();
    updateToolMenu();
    // Last, so the enabled states reflect everything set above.
    updateUIState();
}

void TfrmMain::startShowcaseSettings()
{
    m_user->SetPackagePrefix(kPackagePrefix);
    m_user->SetpackageName(defaultPackageName());
    setApplicationTitle(QStringLiteral("Quillmere"));
}

QString TfrmMain::showcaseNameForQuestion() const
{
    const QString path = m_document->path();
    // A blank or whitespace-only path gives "New showcase"; otherwise the file name, so
    // "C:/work/spring.prj" gives "spring.prj".
    return path.trimmed().isEmpty() ? QStringLiteral("New showcase") : QFileInfo(path).fileName();
}

void TfrmMain::updateUIState()
{
    const bool hasPages = m_document->pages()->count() > 0;
    const bool named = !m_user->ApplicationName().isEmpty();
    const bool selected = hasPages && pnlImages->selectedRow() >= 0;

    // A named showcase without pages still counts as open. It can take pages and settings, but
    // cannot be built, previewed or cleared.
    const bool showcaseOpen = hasPages || named;
    actAddEmptyPage->setEnabled(showcaseOpen);
    actConfig->setEnabled(showcaseOpen);
    clbrMain->btnAddPageLayer()->setEnabled(showcaseOpen);

    actBuild->setEnabled(hasPages && m_buildAvailable);
    actPreview->setEnabled(hasPages);
    actSetAsHomePage->setEnabled(hasPages);
    actClearPages->setEnabled(hasPages);
    pnlPageSetting->btnSetBackground()->setEnabled(hasPages);
    pnlPageSetting->btnChangeLayout()->setEnabled(hasPages);
    // With pages but none selected Delete page keeps its state.
    if (!hasPages || selected)
        actDeletePage->setEnabled(selected);
    // The add tools need a selected page; disabling them also puts the select tool back down.
    clbrEdit->setAddToolsEnabled(selected);

    // The demo link shows only when no showcase is open.
    pnlImages->pnlOpenDemo()->setVisible(!showcaseOpen);
    // Deleting several objects at once stays available (the canvas deletes every selected one).
    actDeleteItem->setEnabled(selected && !ievPreview->selectedObjects().isEmpty());
    // With no selected page, the property panel falls back to its none page.
    if (selected)
        m_properties->updatePropertyPage();
    else
        pnlEdit->showPage(TPropertyPanel::pgNone);
    m_arrange->updateState();
}

void TfrmMain::hidePopupPanels()
{
    // Closes the three floating panels; the install messages panel is not among them.
    for (TFloatingPanel *panel : std::initializer_list<TFloatingPanel *>{pnlResolution, pnlSetBackground, pnlLayers})
        panel->hide();
}

void TfrmMain::setBusy(bool busy)
{
    // Uses the same rule as updateUIState, so ending a busy period restores the Build state that
    // the page count allows.
    actBuild->setEnabled(!busy && m_buildAvailable && m_document->pages()->count() > 0);
    clbrMain->setEnabled(!busy);
    m_mainArea->setEnabled(!busy);
}

TPageListModel *TfrmMain::pageList() const
{
    // This accessor and the ones below pass straight through to the document.
    return m_document->pages();
}

QUndoStack *TfrmMain::undoStack() const
{
    return m_document->undoStack();
}

QString TfrmMain::projectPath() const
{
    return m_document->path();
}

TPageList TfrmMain::copyPages() const
{
    return m_document->copyPages();
}

bool TfrmMain::isModified() const
{
    return m_document->isModified();
}

void TfrmMain::setModified(bool modified)
{
    m_document->setModified(modified);
}

TImageInfo *TfrmMain::selectedPage() const
{
    return m_document->currentPage();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A device run's build waits in a local event loop; the window must outlive it.
    if (m_devices->isRunning()) {
        showMessageBox(this, QMessageBox::Information,
                       QStringLiteral("A device run is in progress. Close the window when it has ended."));
        event->ignore();
        return;
    }
    // A save that did not happen (a cancelled file dialog, a write error) keeps the window
    // open, so the changes are not lost.
    if (!maySetShowcaseAside(formatMessage(74, {showcaseNameForQuestion()}))) {
        event->ignore();
        return;
    }
    // A failure to save the settings is shown but does not stop the window from closing.
    try {
        m_user->SaveConfigs();
    } catch (const TError &error) {
        showError(this, error.text());
    }
    QMainWindow::closeEvent(event);
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Runs after the base class has handled the resize; eventFilter places the panel again once
    // the layout has resized the main area.
    placeInstallPanel();
}

void TfrmMain::placeInstallPanel()
{
    const QRect main = m_mainArea->geometry();
    // QRect::bottom() is the last row inside the rectangle, so + 1 is the first row below it. For
    // example, y 50 with height 600 gives bottom 649 and a panel top of 650. The panel gets the
    // tool bar's width.
    pnlInstallApk->place(main.bottom() + 1, clbrMain->width());
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The window's resize comes before its layout has sized the tool bar and main area.
    if (event->type() == QEvent::Resize && (watched == m_mainArea || watched == clbrMain))
        placeInstallPanel();
    // A click on the tool bar, page list, canvas, page settings bar or property notebook
    // closes the floating panels; clicks inside them or on their own buttons do not.
    if (event->type() == QEvent::MouseButtonPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Only clicks on widgets in this window count; clicks in dialogs and other windows are
        // ignored.
        if (widget && widget->window() == this) {
            // The buttons that open the panels are left out, so their own click handlers can open
            // or close the panels.
            const QList<QWidget *> openers = {pnlPageSetting->btnSelResolution(), pnlPageSetting->btnSetBackground(),
                                              pnlPageSetting->btnChangeLayout(), clbrMain->btnAddPageLayer()};
            // The floating panels do not lie inside any of these regions, so clicks inside them
            // keep them open.
            const QList<QWidget *> regions = {clbrMain, pnlImages, ievPreview, pnlPageSetting,
                                              static_cast<QWidget *>(pnlEdit->nbEdit())};
            auto inside = [widget](QWidget *region) { return region == widget || region->isAncestorOf(widget); };
            if (std::none_of(openers.begin(), openers.end(), inside)
                && std::any_of(regions.begin(), regions.end(), inside))
                hidePopupPanels();
        }
    }
    // The filter never consumes an event; every event goes on to its target.
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::actConfigExecute()
{
    hidePopupPanels();
    TfrmConfig dialog(m_user, this);
    dialog.exec();
    // The showcase is marked modified however the settings dialog was closed.
    setModified(true);
}

void TfrmMain::actHelpExecute()
{
    // The help document is a path from message 61, relative to the application folder.
    openDocument(applicationFolder() + message(61));
}

void TfrmMain::actContactExecute()
{
    openDocument(makerWebAddress());
}

void TfrmMain::actAboutExecute()
{
    const QString text = QStringLiteral(
        "<p><b>Quillmere</b><br>Version %1</p>"
        "<p>Designs showcases and builds them into Android application packages.</p>"
        "<p>Quillmere ships and uses:</p><ul>"
        "<li>Qt %2, under the GNU Lesser General Public License version 3</li>"
        "<li>libzip, under the 3-clause BSD licence</li>"
        "<li>OpenSSL (digests and package signatures), under the Apache License 2.0</li>"
        "<li>zlib, under the zlib licence</li>"
        "<li>HarfBuzz (fonts cut to the characters a showcase uses), under the MIT licence</li>"
        "<li>apksig, zipalign and adb of the Android tools, under the Apache License 2.0</li>"
        "<li>Poppler (reading PDF files), under the GNU General Public License version 2 or later; "
        "Quillmere as a whole is therefore distributed under the GNU General Public License version 3 "
        "or later</li>"
        "<li>the Noto fonts, under the SIL Open Font License 1.1</li></ul>")
                             .arg(versionText().trimmed(), QString::fromLatin1(qVersion()));
    QMessageBox box(QMessageBox::Information, applicationTitle(), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setTextFormat(Qt::RichText);
    // When a message box hook is set, it gets only the box's text, and the box built here is never
    // shown.
    if (uiHooks().messageBox)
        uiHooks().messageBox(this, QMessageBox::Information, box.text(), QMessageBox::Ok);
    else
        box.exec();
}

void TfrmMain::actExitExecute()
{
    // The closing path: the question about unsaved changes, then the settings are saved.
    close();
}

void TfrmMain::actPreviewExecute()
{
    hidePopupPanels();
    // With no selected row, page returns null here and the preview gets -1 as its start page.
    const TImageInfo *page = m_document->pages()->page(pnlImages->selectedRow());
    // The preview gets a function rather than a copy, so it can take fresh pages whenever it calls
    // it. The returned pointer replaces m_preview.
    m_preview = showPreview(m_preview, this, [this] { return copyPages(); }, m_user, page ? page->pageIndex() : -1);
}

void TfrmMain::actDeleteItemExecute()
{
    // Deletes every selected object on the canvas, not just one.
    m_canvas->deleteSelectedItems();
}

void TfrmMain::pmPreviewPopup(const QPoint &globalPos)
{
    const QList<int> selection = ievPreview->selectedObjects();
    bool linkable = false;
    // Create linked page is offered only for exactly one selected item that is an image or a link
    // and has no linked page yet (-1).
    if (selectedPage() && selection.size() == 1) {
        const TItemInfo *item = m_canvas->selectedPageItem(selection.first());
        const auto *image = itemCast<TImageItemInfo>(item);
        const auto *link = itemCast<TLinkItemInfo>(item);
        linkable = (image && image->linkedPage() == -1) || (link && link->linkedPage() == -1);
    }
    // Set on every popup, so the menu always matches the current selection.
    actAddLinkedPage->setEnabled(linkable);
    pmPreview->popup(globalPos);
}
