#pragma once

#include "document/image_info.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QStackedLayout;
class QTimer;
class QWebEngineView;
class TUser;
class TWorkFolderLock;

// Plays the open showcase on this computer in the very player a package ships, shown by
// Chromium (Qt WebEngine) inside a phone frame at the page size. The showcase is exported
// into a temporary folder beside a copy of the player files by the package build's own
// export code; Reload exports the window's current pages again. When the export or the load
// fails, or the page's process ends, the window shows why with a Reload button in place of
// the player; the editor is not affected.
class TPreviewWindow : public QWidget
{
    Q_OBJECT
public:
    // Deep copies of the pages to show, taken at every (re)load.
    using PageSource = std::function<TPageList()>;

    TPreviewWindow(PageSource pages, const TUser *user, QWidget *parent = nullptr);
    ~TPreviewWindow() override;

    // Exports and plays, opening on the page with this page number (-1: the home page).
    // False with the reason shown in the window when the export failed.
    bool play(int pageIndex);
    void reload();
    void setPortrait(bool portrait);
    bool isPortrait() const { return m_portrait; }

    // The export folder of the latest (re)load.
    QString exportFolder() const;
    // The player has read the showcase and shows a page.
    bool isPlayerReady() const { return m_ready; }
    int shownPage() const { return m_shownPage; }
    QString failure() const { return m_failure; }
    // The failure text and Reload button are shown in place of the player.
    bool isShowingFailure() const;
    QWebEngineView *view() const { return m_view; }

signals:
    // The player reported its first page shown after a (re)load.
    void playerReady(int pageIndex);
    // Loading failed; the text says why.
    void playerFailed(const QString &reason);

private:
    void applyScreenSize();
    void pollReady();
    void fail(const QString &reason);

    PageSource m_pages;
    const TUser *m_user;
    std::unique_ptr<QTemporaryDir> m_folder;
    // Declared after the folder: released before the folder is removed.
    std::unique_ptr<TWorkFolderLock> m_folderLock;
    QWebEngineView *m_view;
    QWidget *m_failurePanel;
    QLabel *m_failureText;
    QStackedLayout *m_screen;
    QFrame *m_phone;
    QAction *actPortrait;
    QAction *actLandscape;
    QAction *actReload;
    QTimer *m_readyPoll;
    QUrl m_loadUrl;
    int m_requestedPage = -1;
    int m_pollsLeft = 0;
    int m_shownPage = -1;
    bool m_portrait = false;
    bool m_loaded = false;
    bool m_ready = false;
    QString m_failure;
};
