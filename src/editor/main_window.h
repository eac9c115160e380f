#pragma once

#include "document/image_info.h"

#include <QMainWindow>

class QAction;
class QMenu;
class QSplitter;
class QUndoStack;
class TBackgroundPanel;
class TLayoutPicker;
class TResolutionPanel;
class TInstallMessagesPanel;
class TItemToolColumn;
class TMainToolBar;
class TPageCanvas;
class TPageListModel;
class TPageListPanel;
class TPageSettingsBar;
class TPositionBar;
class TPropertyPanel;
class TUser;

// The main window. It owns the open showcase (through the page list model), holds the
// commands, menus and layout, and decides in updateUIState which commands are available.
// Each region is a widget of its own; the window talks to them through a few operations.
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
    // Deep copies of every page in list order, for a package build to own.
    TPageList copyPages() const;

    // The modified flag is the enabled state of actSave itself.
    bool isModified() const;
    void setModified(bool modified);

    QString projectPath() const { return fProjectPath; }
    int oldSelectImage() const { return FoldSelectImage; }
    TPageListModel *pageList() const { return m_pages; }
    QUndoStack *undoStack() const { return m_undoStack; }
    TUser *user() const { return m_user; }
    // Whether the build commands have their wizard and device commands behind them.
    bool buildCommandsAvailable() const { return m_buildAvailable; }

    // Loads a project into the window: pages, page size fields, caption and path. False
    // (with the loader's reason shown) when it failed.
    bool loadProjectIntoWindow(const QString &path);
    // Shows the project's reason for a failed load; kept apart so it reads the same
    // wherever a load fails.
    void showLoadFailure(const QString &path, const QString &reason);
    bool saveAsDialog();
    bool saveProjectTo(const QString &path);

    // Page settings (main_window_page_settings.cpp)
    // Reads the size fields into the settings as one undo step.
    void applyResolution();
    // Fills the size fields from the settings when the window is first shown.
    void showResolution();
    // Sets the page size and redraws every thumbnail and the selected page.
    void setPageSize(QSize size, bool showInFields);
    // Redraws the thumbnails of rows whose page changed, and the canvas when it shows one.
    void pagesRedrawn(const QList<int> &rows);

    QAction *actNew, *actOpen, *actSave, *actAddEmptyPage, *actDeletePage, *actClearPages, *actSetAsHomePage,
        *actAddLinkedPage, *actDeleteItem, *actConfig, *actBuild, *actBuildToApk, *actSetAndroidSdk,
        *actManageSDK, *actManageAVD, *actHelp, *actContact, *actAbout, *actExit;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createRegions();
    void FormShow();
    void placeInstallPanel();
    void showSelectedPage();
    // The file name of the project, or "New showcase" for one never saved.
    QString showcaseNameForQuestion() const;
    void startShowcaseSettings();
    void updatePropertyPage();

    // Command handlers
    void actNewExecute();
    void actOpenExecute();
    void actSaveExecute();
    void actAddEmptyPageExecute();
    void actDeletePageExecute();
    void actClearPagesExecute();
    void actSetAsHomePageExecute();
    void actAddLinkedPageExecute();
    void actDeleteItemExecute();
    void actConfigExecute();
    void actHelpExecute();
    void actContactExecute();
    void actAboutExecute();
    void actExitExecute();
    void lblDemoClick();
    void iemFilesImageSelect();
    void edtPageNameKeyUp();
    void pmPagesPopup(const QPoint &globalPos);
    void pmPreviewPopup(const QPoint &globalPos);
    void btnZoomInClick();
    void btnZoomOutClick();

    // Android SDK location and its manager programs (main_window_sdk.cpp)
    void actSetAndroidSdkExecute();
    void updateToolMenu();
    void miToolClick();
    void actManageSDKExecute();
    void actManageAVDExecute();
    void startSdkProgram(const QString &name, const QString &program, const QStringList &arguments);

    void btnSelResolutionClick();
    void lstResolutionClick(int row);
    void btnSetBackgroundClick();
    void btnOKClick();
    void btnAddPageLayerClick();
    void btnChangeLayoutClick();
    void addWithLayerClick(int k);

    TUser *m_user;
    TPageListModel *m_pages;
    QUndoStack *m_undoStack;
    QString fProjectPath;
    int FoldSelectImage = -1;
    int fTextChange = 0;
    // Whether the layout picker re-lays the selected page (true) or adds a page (false).
    bool fChangeLayout = false;
    bool m_shownOnce = false;
    bool m_buildAvailable = false;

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
};
