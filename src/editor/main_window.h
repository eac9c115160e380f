#pragma once

#include "document/image_info.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QMenu;
class QSplitter;
class QUndoStack;
class TAutosave;
class TBackgroundPanel;
class TArrangeActions;
class TLocalWebServer;
class TCanvasController;
class TDeviceCommands;
class TInstallMessagesPanel;
class TItemToolColumn;
class TLayoutPicker;
class TMainToolBar;
class TPageCanvas;
class TPageListModel;
class TPageListPanel;
class TPageSettingsBar;
class TPositionBar;
class TPropertyController;
class TPropertyPanel;
class TRecentProjects;
class TResolutionPanel;
class TShowcaseDocument;
class TThumbnailCache;
class TUser;

// The main window: the actions, the menus and the layout, and updateUIState, which decides
// from the document's state which commands are available. The open showcase is a
// TShowcaseDocument; the regions (each a widget of its own) and their controllers (the
// canvas, the property panels, the device commands) observe it, and every edit is a command
// on its undo stack. Split by concern: main_window.cpp (frame), main_window_project.cpp
// (new, open, save), main_window_pages.cpp (page list), main_window_page_settings.cpp (page
// size, background, layout picker), main_window_sdk.cpp, main_window_build.cpp.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(TUser *user, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Recomputes the enabled commands and tools from the showcase's state.
    void updateUIState();
    // Hides the floating resolution list, background panel and layout picker.
    void hidePopupPanels();
    // While busy the build command, the top tool bar and the main area are disabled.
    void setBusy(bool busy);

    TShowcaseDocument *document() const { return m_document; }
    TThumbnailCache *thumbnails() const { return m_thumbnails; }
    TCanvasController *canvasController() const { return m_canvas; }
    TPropertyController *properties() const { return m_properties; }
    TDeviceCommands *deviceCommands() const { return m_devices; }
    TAutosave *autosave() const { return m_autosave; }
    TRecentProjects *recentProjects() const { return m_recent; }
    QWidget *previewWindow() const { return m_preview; }
    TPageCanvas *canvas() const { return ievPreview; }
    TPropertyPanel *propertyPanel() const { return pnlEdit; }
    TUser *user() const { return m_user; }
    // Whether the build commands have their wizard and device commands behind them.
    bool buildCommandsAvailable() const { return m_buildAvailable; }

    // Shorthands for the document's state.
    TPageListModel *pageList() const;
    QUndoStack *undoStack() const;
    QString projectPath() const;
    bool isModified() const;
    void setModified(bool modified);
    TPageList copyPages() const;
    // The page being edited (the one the canvas shows), or null.
    TImageInfo *selectedPage() const;
    int oldSelectImage() const { return FoldSelectImage; }

    // Loads a project: on success its pages, page size, caption and path replace the open
    // ones; on failure the loader's reason is shown and the open showcase stays as it was.
    bool loadProjectIntoWindow(const QString &path);
    // Shows the project's reason for a failed load; kept apart so it reads the same
    // wherever a load fails.
    void showLoadFailure(const QString &path, const QString &reason);
    bool saveAsDialog();
    // Writes a copy of the showcase; the open showcase keeps its file and state.
    bool saveProjectTo(const QString &path);
    // Opens a project as Open does after its file dialog (the save question first).
    void openProject(const QString &path);
    // Offers the recovery copies that editors which did not close left behind; the file of
    // the showcase recovered, if one was.
    QString offerRecovery();
    // What the editor does once its window is up: offers the recovery copies, then opens the
    // project the desktop asked for (none: empty), unless the showcase recovered is that one.
    void start(const QString &project);

    // Fills the size fields from the settings when the window is first shown.
    void showResolution();
    // Reads the size fields into the settings as one undo step.
    void applyResolution();

    QAction *actNew, *actOpen, *actSave, *actSaveAs, *actAddEmptyPage, *actDeletePage, *actClearPages, *actSetAsHomePage,
        *actAddLinkedPage, *actDeleteItem, *actConfig, *actBuild, *actBuildToApk, *actSetAndroidSdk,
        *actManageSDK, *actManageAVD, *actHelp, *actContact, *actAbout, *actExit;
    // Plays the showcase on this computer.
    QAction *actPreview = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createRegions();
    void connectDocument();
    void FormShow();
    void placeInstallPanel();
    // The file name of the project, or "New showcase" for one never saved.
    QString showcaseNameForQuestion() const;
    // With unsaved changes, asks the question (Yes saves, No discards, Cancel stops);
    // false when the command must stop.
    bool maySetShowcaseAside(const QString &question);
    // Save to that file: the document's file from now on, and a recent project.
    bool saveShowcase(const QString &path);
    void startShowcaseSettings();

    // The document's announcements (main_window_pages.cpp)
    void currentPageChanged(qint32 pageIndex);
    void pagesChanged(int selectRow);
    void pageRenamed(int row);
    void showcaseLoaded();
    // Selects the row in the page list without taking it as the user's choice.
    void selectListRow(int row);

    // Command handlers
    void actNewExecute();
    void actOpenExecute();
    void actSaveExecute();
    void actSaveAsExecute();
    void actAddEmptyPageExecute();
    void actDeletePageExecute();
    void actClearPagesExecute();
    void actSetAsHomePageExecute();
    void actAddLinkedPageExecute();
    void actDeleteItemExecute();
    void actConfigExecute();
    void actBuildToApkExecute();
    void actHelpExecute();
    void actContactExecute();
    void actAboutExecute();
    void actExitExecute();
    void actPreviewExecute();
    void lblDemoClick();
    void iemFilesImageSelect();
    void edtPageNameKeyUp();
    void pmPagesPopup(const QPoint &globalPos);
    void pmPreviewPopup(const QPoint &globalPos);

    // Android SDK location and its manager programs (main_window_sdk.cpp)
    void actSetAndroidSdkExecute();
    void updateToolMenu();
    void miToolClick();
    void actManageSDKExecute();
    void actManageAVDExecute();
    void startSdkProgram(const QString &name, const QString &program, const QStringList &arguments);

    // Page settings (main_window_page_settings.cpp)
    void btnSelResolutionClick();
    void lstResolutionClick(int row);
    void btnSetBackgroundClick();
    void btnOKClick();
    void btnAddPageLayerClick();
    void btnChangeLayoutClick();
    void addWithLayerClick(int k);

    TUser *m_user;
    TShowcaseDocument *m_document;
    TThumbnailCache *m_thumbnails;
    TCanvasController *m_canvas = nullptr;
    TPropertyController *m_properties = nullptr;
    TAutosave *m_autosave = nullptr;
    TRecentProjects *m_recent = nullptr;
    TArrangeActions *m_arrange = nullptr;
    TLocalWebServer *m_webServer = nullptr;
    int FoldSelectImage = -1;
    // Whether the layout picker re-lays the selected page (true) or adds a page (false).
    bool fChangeLayout = false;
    // Keys typed into the page-name field in one go merge into one rename.
    int m_renameBurst = 0;
    // The page list's selection is being set to follow the document.
    bool m_followingDocument = false;
    bool m_shownOnce = false;
    bool m_buildAvailable = true;

    TMainToolBar *clbrMain;
    QWidget *m_mainArea;
    QSplitter *m_splitter;
    TPageListPanel *pnlImages;
    TPageSettingsBar *pnlPageSetting;
    TPageCanvas *ievPreview;
    TPositionBar *pnlPosition;
    TItemToolColumn *clbrEdit;
    TPropertyPanel *pnlEdit;
    TResolutionPanel *pnlResolution;
    TBackgroundPanel *pnlSetBackground;
    TLayoutPicker *pnlLayers;
    TInstallMessagesPanel *pnlInstallApk;

    QMenu *miTool;
    QMenu *miRunAppIn;
    QAction *miManageSDK;
    QAction *miManageAVD;
    QMenu *pmPages;
    QMenu *pmPreview;
    QMenu *pmDevices;
    QMenu *miRunInDevice;
    TDeviceCommands *m_devices = nullptr;
    QPointer<QWidget> m_preview;
};
