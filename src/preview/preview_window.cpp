/*
 * Previews the showcase in an embedded web engine inside a phone-shaped frame. play exports the
 * pages into a new locked temporary folder, loads its start page, optionally with a "#page=N"
 * fragment, and starts a timer; pollReady then runs a script on the page until the player reports
 * a shown page or a message of its own. Export errors, failed loads, crashed page processes and a
 * poll timeout all go through fail, which swaps the view for a panel whose Reload button exports
 * again. The orientation actions resize the view to the page size, scaled down to fit the screen.
 */
#include "preview_window.h"

#include "app/error.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "dialogs/ui_hooks.h"
#include "publish/preview_export.h"
#include "publish/work_folder_lock.h"

#include <QAction>
#include <QActionGroup>
#include <QDebug>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// With kPollLimit this gives 600 checks 100 ms apart, that is 60,000 ms before the player is
// declared stuck.
constexpr int kPollIntervalMs = 100;
constexpr int kPollLimit = 600;          // a minute: a first start builds font caches
constexpr int kBezel = 18;               // phone frame around the screen, in pixels
constexpr int kWindowAllowance = 110;    // tool bar, frame margins and the desktop's title bar

// The caller filters out normal endings, so the default branch only sees the other abnormal
// statuses.
QString terminationText(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    switch (status) {
    case QWebEnginePage::CrashedTerminationStatus:
        return QStringLiteral("The player stopped: its page process crashed (exit code %1).").arg(exitCode);
    case QWebEnginePage::KilledTerminationStatus:
        return QStringLiteral("The player stopped: its page process was killed (signal %1), perhaps for lack of memory.")
            .arg(exitCode);
    default:
        return QStringLiteral("The player stopped: its page process ended unexpectedly (exit code %1).").arg(exitCode);
    }
}

// The player's outside addresses go to the desktop's programs, as the app hands them to
// the phone's; only the exported files load inside.
bool opensOutside(const QUrl &url)
{
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                        QStringLiteral("tel")};
    // The scheme is lowercased first, so "HTTPS:" matches too; file: and any other scheme do not
    // count as outside.
    return schemes.contains(url.scheme().toLower());
}

// The page a new-window link would open in: it only hands the address on.
class TOutsideLinkPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    // Every navigation is refused; outside addresses are handed on, and the page deletes itself
    // after this one request.
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (opensOutside(url))
            openOutsideAddress(url);
        deleteLater();
        return false;
    }
};

class TPlayerPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        // Exported local files and about: pages load in the view; anything else is refused, and
        // outside addresses go to the desktop.
        if (url.isLocalFile() || url.scheme() == QLatin1String("about"))
            return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
        if (opensOutside(url))
            openOutsideAddress(url);
        return false;
    }
    // A target="_blank" link or window.open gets a page that only forwards the address, parented
    // to this page.
    QWebEnginePage *createWindow(WebWindowType) override { return new TOutsideLinkPage(profile(), this); }
    // The player's own reports (a showcase it cannot read) reach the program's log.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int line,
                                  const QString &source) override
    {
        // Logged as "Player: <message> (<source>:<line>)".
        qInfo().noquote() << "Player:" << message << QStringLiteral("(%1:%2)").arg(source).arg(line);
    }
};

} // namespace

TPreviewWindow::TPreviewWindow(PageSource pages, const TUser *user, QWidget *parent)
    : QWidget(parent, Qt::Window), m_pages(std::move(pages)), m_user(user)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Preview - %1").arg(user->ApplicationName()));
    // Closing only hides the window, so the window and its export folder live on until its owner
    // deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *orientation = new QActionGroup(this);
    actLandscape = bar->addAction(QStringLiteral("Landscape"));
    actLandscape->setObjectName(QStringLiteral("actLandscape"));
    actPortrait = bar->addAction(QStringLiteral("Portrait"));
    actPortrait->setObjectName(QStringLiteral("actPortrait"));
    // The action group is exclusive, so checking one orientation unchecks the other.
    for (QAction *action : {actLandscape, actPortrait}) {
        action->setCheckable(true);
        orientation->addAction(action);
    }
    bar->addSeparator();
    actReload = bar->addAction(QStringLiteral("Reload"));
    actReload->setObjectName(QStringLiteral("actReload"));
    actReload->setShortcut(QKeySequence(Qt::Key_F5));
    actReload->setToolTip(QStringLiteral("Export the showcase again and play it from the page shown (F5)"));
    connect(actLandscape, &QAction::triggered, this, [this] { setPortrait(false); });
    connect(actPortrait, &QAction::triggered, this, [this] { setPortrait(true); });
    connect(actReload, &QAction::triggered, this, &TPreviewWindow::reload);

    m_phone = new QFrame(this);
    m_phone->setObjectName(QStringLiteral("pnlPhone"));
    m_phone->setStyleSheet(QStringLiteral("#pnlPhone { background: #1b1b1b; border-radius: 22px; }"));
    m_view = new QWebEngineView(m_phone);
    m_view->setObjectName(QStringLiteral("wvPlayer"));
    // The page is a child of the view and is deleted with it.
    m_view->setPage(new TPlayerPage(m_view));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    QWebEngineSettings *settings = m_view->page()->settings();
    // The player reads ../showcase.xml from its file: folder, as the app's WebView does.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    // Lets the player start sound and video without a click first.
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // In the player's place when it fails: why, and the way to start it again.
    m_failurePanel = new QWidget(m_phone);
    m_failurePanel->setObjectName(QStringLiteral("pnlFailure"));
    m_failurePanel->setStyleSheet(QStringLiteral("#pnlFailure { background: #f2f2f2; }"));
    m_failureText = new QLabel(m_failurePanel);
    m_failureText->setObjectName(QStringLiteral("lblFailure"));
    m_failureText->setWordWrap(true);
    m_failureText->setAlignment(Qt::AlignCenter);
    m_failureText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *reloadButton = new QPushButton(QStringLiteral("Reload"), m_failurePanel);
    reloadButton->setObjectName(QStringLiteral("btnReload"));
    auto *failureLayout = new QVBoxLayout(m_failurePanel);
    failureLayout->setContentsMargins(24, 24, 24, 24);
    failureLayout->addStretch();
    failureLayout->addWidget(m_failureText);
    failureLayout->addSpacing(12);
    failureLayout->addWidget(reloadButton, 0, Qt::AlignCenter);
    failureLayout->addStretch();

    auto *screenArea = new QWidget(m_phone);
    // The stacked layout shows either the view or the failure panel; isShowingFailure tests which
    // one is current.
    m_screen = new QStackedLayout(screenArea);
    m_screen->setContentsMargins(0, 0, 0, 0);
    m_screen->addWidget(m_view);
    m_screen->addWidget(m_failurePanel);
    auto *phoneLayout = new QVBoxLayout(m_phone);
    phoneLayout->setContentsMargins(kBezel, kBezel, kBezel, kBezel);
    phoneLayout->addWidget(screenArea);

    auto *stage = new QWidget(this);
    stage->setObjectName(QStringLiteral("pnlStage"));
    stage->setStyleSheet(QStringLiteral("#pnlStage { background: #d9d9d9; }"));
    auto *stageLayout = new QVBoxLayout(stage);
    stageLayout->setContentsMargins(12, 12, 12, 12);
    stageLayout->addWidget(m_phone, 0, Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(stage, 1);

    m_readyPoll = new QTimer(this);
    m_readyPoll->setInterval(kPollIntervalMs);
    connect(m_readyPoll, &QTimer::timeout, this, &TPreviewWindow::pollReady);
    // The panel's button triggers the same action as F5.
    connect(reloadButton, &QPushButton::clicked, actReload, &QAction::trigger);
    connect(m_view->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                // A normal ending, as when the window closes, is not reported as a failure.
                if (status != QWebEnginePage::NormalTerminationStatus)
                    fail(terminationText(status, exitCode));
            });
    // Only the latest load counts: a reload interrupts the one before it.
    connect(m_view->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        // The fragment is dropped before comparing so that page turns, which change "#page=N",
        // still match the load in progress.
        if (info.url().adjusted(QUrl::RemoveFragment) != m_loadUrl.adjusted(QUrl::RemoveFragment))
            return;
        // Other statuses, such as a load just started, change nothing.
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            fail(QStringLiteral("The player could not be loaded: %1").arg(info.errorString()));
        else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            m_loaded = true;
    });

    // The page's own orientation first.
    m_portrait = user->pageHeight() > user->pageWidth();
    (m_portrait ? actPortrait : actLandscape)->setChecked(true);
    applyScreenSize();
}

TPreviewWindow::~TPreviewWindow()
{
    // The view may still read the export folder; it goes first, and its ending page process
    // reports to nobody.
    m_view->page()->disconnect(this);
    // The view and its page go before the folder and lock members, which are destroyed only after
    // this body ends.
    delete m_view;
}

bool TPreviewWindow::isShowingFailure() const
{
    return m_screen->currentWidget() == m_failurePanel;
}

QString TPreviewWindow::exportFolder() const
{
    // Empty until a play has succeeded.
    return m_folder ? includeTrailingSeparator(m_folder->path()) : QString();
}

void TPreviewWindow::applyScreenSize()
{
    // At least 1, so the division in the scale never divides by zero.
    int width = qMax(1, int(m_user->pageWidth()));
    int height = qMax(1, int(m_user->pageHeight()));
    // Swaps when the page's shape disagrees with the chosen orientation: a 1280 x 800 page shown
    // in portrait becomes 800 x 1280.
    if ((width > height) == m_portrait)
        std::swap(width, height);
    // At the page size when the screen has room, otherwise scaled down; the player scales
    // its page to the screen it is given, as on a phone.
    double scale = 1.0;
    // The window's screen, or the primary one before it is shown; with neither, the scale stays 1.
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        // With an available area of 1920 x 1046 the room is 1860 x 900; an 800 x 1280 page then
        // gets a scale of 900 / 1280 = 0.703125 and a view of 562 x 900.
        const QSize room = screen->availableGeometry().size() - QSize(2 * kBezel + 24, 2 * kBezel + kWindowAllowance);
        scale = qMin(1.0, qMin(double(room.width()) / width, double(room.height()) / height));
    }
    m_view->setFixedSize(qMax(1, int(width * scale)), qMax(1, int(height * scale)));
    // Shrinks or grows the window to fit the new fixed view size.
    adjustSize();
}

void TPreviewWindow::setPortrait(bool portrait)
{
    m_portrait = portrait;
    (portrait ? actPortrait : actLandscape)->setChecked(true);
    applyScreenSize();
}

bool TPreviewWindow::play(int pageIndex)
{
    // Stops the previous poll and resets every per-load state, including m_failure, so that fail
    // accepts a new reason.
    m_readyPoll->stop();
    m_loaded = false;
    m_ready = false;
    m_shownPage = -1;
    m_failure.clear();
    m_requestedPage = pageIndex;
    m_screen->setCurrentWidget(m_view);
    // A fresh folder per load: the view never reads a half-rewritten export.
    QDir().mkpath(buildTempFolder());
    // Killed editors and builds left their folders behind; those of live ones stay.
    TWorkFolderLock::removeStale(buildTempFolder());
    // QTemporaryDir replaces the Xs with a unique name and removes the folder when it is
    // destroyed.
    auto folder = std::make_unique<QTemporaryDir>(buildTempFolder() + QStringLiteral("Preview-XXXXXX"));
    std::unique_ptr<TWorkFolderLock> lock;
    QString startPage;
    try {
        if (!folder->isValid())
            throw TError(QStringLiteral("No temporary folder for the preview in %1.").arg(buildTempFolder()));
        // The lock comes before the export so that removeStale treats the folder as belonging to a
        // live process.
        lock = std::make_unique<TWorkFolderLock>(folder->path());
        const TPageList pages = m_pages();
        // m_pages is called on every play, so the preview shows the pages as they are now; the
        // export returns the path of the start page.
        startPage = exportPreview(pages, *m_user, folder->path());
    } catch (const TError &error) {
        // The new folder and lock are local, so they are released on this return while the
        // previous export stays in place.
        fail(error.text());
        return false;
    }
    QUrl url = QUrl::fromLocalFile(startPage);
    // A negative index adds no fragment; 3 becomes "#page=3".
    if (pageIndex >= 0)
        url.setFragment(QStringLiteral("page=%1").arg(pageIndex));
    m_loadUrl = url;
    m_view->load(url);
    // The old lock is released before the old folder is replaced and removed; the new ones take
    // their place only after the load has started.
    m_folderLock.reset();
    m_folder = std::move(folder);
    m_folderLock = std::move(lock);
    // Counted from the load, so a renderer that never answers is reported too.
    m_loaded = false;
    m_pollsLeft = kPollLimit;
    m_readyPoll->start();
    return true;
}

void TPreviewWindow::reload()
{
    // The page the player shows now (page turns change the address's #page=N).
    const QString fragment = m_view->url().fragment();
    bool ok = false;
    // "page=7" gives 7; without a valid number the last page the player reported is used, then the
    // one last requested.
    const int shown = fragment.startsWith(QLatin1String("page=")) ? fragment.mid(5).toInt(&ok) : -1;
    play(ok ? shown : (m_shownPage >= 0 ? m_shownPage : m_requestedPage));
}

void TPreviewWindow::pollReady()
{
    // Decremented first: the 601st tick fails.
    if (--m_pollsLeft < 0) {
        fail(QStringLiteral("The player did not show a page."));
        return;
    }
    // Until the new page has loaded, the old one may still answer.
    if (!m_loaded)
        return;
    const QString probe = QStringLiteral(
        "(function () {"
        "  var message = document.getElementById('message');"
        "  if (message && !message.hidden) return 'failed:' + message.textContent;"
        "  if (document.documentElement.dataset.ready !== 'true') return '';"
        "  return 'page:' + document.getElementById('stage').dataset.page;"
        "})()");
    // The answer arrives later; one that comes after the poll stopped, through a failure or a new
    // play, is ignored, and an empty answer means the player is not ready yet.
    m_view->page()->runJavaScript(probe, [this](const QVariant &result) {
        const QString answer = result.toString();
        if (!m_readyPoll->isActive() || answer.isEmpty())
            return;
        m_readyPoll->stop();
        if (answer.startsWith(QLatin1String("failed:"))) {
            // mid(7) drops "failed:"; mid(5) below drops "page:".
            fail(answer.mid(7));
            return;
        }
        m_ready = true;
        // A page attribute that is not a number gives 0.
        m_shownPage = answer.mid(5).toInt();
        qInfo().noquote() << "Preview shows page" << m_shownPage;
        emit playerReady(m_shownPage);
    });
}

void TPreviewWindow::fail(const QString &reason)
{
    // The poll stops even when a reason already stands.
    m_readyPoll->stop();
    // The first reason stands: a page process that ends also fails its load.
    if (!m_failure.isEmpty())
        return;
    m_failure = reason;
    m_failureText->setText(reason + QStringLiteral("\n\nThe editor and the showcase are not affected. Reload exports "
                                                   "the showcase again and starts the player anew."));
    m_screen->setCurrentWidget(m_failurePanel);
    qWarning().noquote() << "Preview:" << reason;
    // play clears m_failure, so this is emitted at most once per play.
    emit playerFailed(reason);
}
