#pragma once

#include "document/image_info.h"
#include "edit_commands.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QMenu;
class QSplitter;
class QTimer;
class QUndoStack;
class TDeviceCommands;
class TFloatingPanel;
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
// Every edit is a command on the window's undo stack (edit_commands.h); the window is the
// commands' TEditTarget, keeping the canvas and the thumbnails in step with the document.
// Split by concern: main_window.cpp (frame), main_window_project.cpp (new, open, save),
// main_window_pages.cpp (page list), main_window_canvas.cpp (canvas).
class TfrmMain : public QMainWindow, public TEditTarget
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

    // The modified flag is the enabled state of actSave, which follows the undo stack: set
    // exactly when the stack is not at its clean index. setModified(false) makes the current
    // index clean (Open, Save, the demo); setModified(true) leaves the clean state for a
    // change that is not a command (Config, a build).
    bool isModified() const;
    void setModified(bool modified);

    // The canvas operations.
    void showPageBackground(const TImageInfo &page, int width, int height);
    // Rebuilds every object of the canvas from the item list; items get their objects' handles.
    void showItemsOnCanvas(TItemInfoList &itemList);
    // Draws the picture of a text, image-list, button or toolbar item again at its size.
    void refreshItemPicture(TItemInfo *item);
    // The item of the selected page bound to that object, or null.
    TItemInfo *selectedPageItem(qint32 objectId) const;
    // The selected page (the one the canvas shows), or null.
    TImageInfo *selectedPage() const;
    // Fills the property page and the position fields from one item.
    void showItemProperties(const TItemInfo *item);
    TPageCanvas *canvas() const { return ievPreview; }

    // TEditTarget
    TPageListModel *pageModel() const override { return m_pages; }
    void showPageForEdit(qint32 pageIndex) override;
    void itemsChanged(qint32 pageIndex, const QList<int> &positions, bool looksChanged, bool select) override;
    void itemsAboutToBeRemoved(qint32 pageIndex, const QList<int> &positions) override;
    void itemsInserted(qint32 pageIndex, const QList<int> &positions) override;
    void itemsRemoved(qint32 pageIndex) override;
    void pagesChanged(int selectRow) override;
    void pageRenamed(int row) override;

    QString projectPath() const { return fProjectPath; }
    int oldSelectImage() const { return FoldSelectImage; }
    TPageListModel *pageList() const { return m_pages; }
    QUndoStack *undoStack() const { return m_undoStack; }
    // Whether the build commands have their wizard behind them.
    bool buildCommandsAvailable() const { return m_buildAvailable; }

    // Loads a project into the window: pages, page size fields, caption and path. False
    // (with the loader's reason shown) when it failed.
    bool loadProjectIntoWindow(const QString &path);
    // Shows the project's reason for a failed load; kept apart so it reads the same
    // wherever a load fails.
    void showLoadFailure(const QString &path, const QString &reason);
    bool saveAsDialog();
    bool saveProjectTo(const QString &path);

    QAction *actNew, *actOpen, *actSave, *actAddEmptyPage, *actDeletePage, *actClearPages, *actSetAsHomePage,
        *actAddLinkedPage, *actDeleteItem, *actConfig, *actBuild, *actBuildToApk, *actSetAndroidSdk,
        *actManageSDK, *actManageAVD, *actHelp, *actContact, *actAbout, *actExit;
    // Plays the showcase on this computer (not in the description's command list).
    QAction *actPreview = nullptr;
    TDeviceCommands *deviceCommands() const { return m_devices; }
    QWidget *previewWindow() const { return m_preview; }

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
    // Shows the selected page on the canvas anew (after a load).
    void showSelectedPage();
    void connectCanvas();
    void refreshSelectedThumbnail();
    void refreshPageThumbnail(qint32 pageIndex);
    // A new object for an item, on top of the canvas; the item takes its handle.
    int addItemObject(TItemInfo *item);
    // The object follows the item: position and size, and its look when asked (or when the
    // size of a drawn picture changed).
    void syncItemObject(TItemInfo *item, bool look);
    void setTextBackgrounds(bool fill);
    void startMoveResizedTimer();
    // The edit of a mouse gesture (press to release) becomes one command.
    void commitGesture();
    void showItemPosition(const TItemInfo *item);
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
    void btnZoomInClick();
    void btnZoomOutClick();
    void tmrGetZoomTimer();
    void tmrMoveResizedTimer();
    void itemToolToggled(int tool, bool checked);
    void ievPreviewNewObject(int handle);
    void ievPreviewSelectObject();
    void ievPreviewMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void ievPreviewMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void ievPreviewObjectMoveResize(int handle);
    void ievPreviewObjectDblClick(int handle);
    void ievPreviewKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void edtItemPositionExit(int field);

    TUser *m_user;
    TPageListModel *m_pages;
    QUndoStack *m_undoStack;
    QString fProjectPath;
    int FoldSelectImage = -1;
    int fTextChange = 0;
    int fMoveResized = 0;
    QTimer *tmrMoveResized;
    QTimer *tmrGetZoom;
    // The item kind of the add tool that is down, -1 in select mode.
    int m_addToolKind = -1;
    // The page number whose objects are on the canvas, -1 for none.
    qint32 m_canvasPage = -1;
    // Positions of the page's items as a mouse gesture found them.
    QList<QPair<int, TItemGeometry>> m_gestureBefore;
    qint32 m_gesturePage = -1;
    // Keys typed into the page-name field in one go merge into one rename.
    int m_renameBurst = 0;
    // Key nudges and key resizes in one go merge into one step.
    int m_keyBurst = 0;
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
    TFloatingPanel *pnlResolution;
    TFloatingPanel *pnlSetBackground;
    TFloatingPanel *pnlLayers;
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
