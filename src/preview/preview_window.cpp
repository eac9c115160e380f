#include "preview_window.h"

#include "app/error.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "dialogs/ui_hooks.h"
#include "publish/preview_export.h"

#include <QAction>
#include <QActionGroup>
#include <QDebug>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

constexpr int kPollIntervalMs = 100;
constexpr int kPollLimit = 600;          // a minute: a first start builds font caches
constexpr int kBezel = 18;               // phone frame around the screen, in pixels
constexpr int kWindowAllowance = 110;    // tool bar, frame margins and the desktop's title bar

// The player's outside addresses go to the desktop's programs, as the app hands them to
// the phone's; only the exported files load inside.
bool opensOutside(const QUrl &url)
{
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                        QStringLiteral("tel")};
    return schemes.contains(url.scheme().toLower());
}

// The page a new-window link would open in: it only hands the address on.
class TOutsideLinkPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (opensOutside(url))
            openDocument(url.toString());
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
        if (url.isLocalFile() || url.scheme() == QLatin1String("about"))
            return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
        if (opensOutside(url))
            openDocument(url.toString());
        return false;
    }
    QWebEnginePage *createWindow(WebWindowType) override { return new TOutsideLinkPage(profile(), this); }
    // The player's own reports (a showcase it cannot read) reach the program's log.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int line,
                                  const QString &source) override
    {
        qInfo().noquote() << "Player:" << message << QStringLiteral("(%1:%2)").arg(source).arg(line);
    }
};

} // namespace

TPreviewWindow::TPreviewWindow(PageSource pages, const TUser *user, QWidget *parent)
    : QWidget(parent, Qt::Window), m_pages(std::move(pages)), m_user(user)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Preview - %1").arg(user->ApplicationName()));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *orientation = new QActionGroup(this);
    actLandscape = bar->addAction(QStringLiteral("Landscape"));
    actLandscape->setObjectName(QStringLiteral("actLandscape"));
    actPortrait = bar->addAction(QStringLiteral("Portrait"));
    actPortrait->setObjectName(QStringLiteral("actPortrait"));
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
    m_view->setPage(new TPlayerPage(m_view));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    QWebEngineSettings *settings = m_view->page()->settings();
    // The player reads ../showcase.xml from its file: folder, as the app's WebView does.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    auto *phoneLayout = new QVBoxLayout(m_phone);
    phoneLayout->setContentsMargins(kBezel, kBezel, kBezel, kBezel);
    phoneLayout->addWidget(m_view);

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
    connect(m_view->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                if (status != QWebEnginePage::NormalTerminationStatus)
                    fail(QStringLiteral("The player could not be loaded: its renderer stopped."));
            });
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (!ok) {
            fail(QStringLiteral("The player could not be loaded."));
            return;
        }
        m_loaded = true;
    });

    // The page's own orientation first.
    m_portrait = user->pageHeight() > user->pageWidth();
    (m_portrait ? actPortrait : actLandscape)->setChecked(true);
    applyScreenSize();
}

TPreviewWindow::~TPreviewWindow()
{
    // The view may still read the export folder; it goes first.
    delete m_view;
}

QString TPreviewWindow::exportFolder() const
{
    return m_folder ? includeTrailingSeparator(m_folder->path()) : QString();
}

void TPreviewWindow::applyScreenSize()
{
    int width = qMax(1, int(m_user->pageWidth()));
    int height = qMax(1, int(m_user->pageHeight()));
    if ((width > height) == m_portrait)
        std::swap(width, height);
    // At the page size when the screen has room, otherwise scaled down; the player scales
    // its page to the screen it is given, as on a phone.
    double scale = 1.0;
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size() - QSize(2 * kBezel + 24, 2 * kBezel + kWindowAllowance);
        scale = qMin(1.0, qMin(double(room.width()) / width, double(room.height()) / height));
    }
    m_view->setFixedSize(qMax(1, int(width * scale)), qMax(1, int(height * scale)));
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
    m_readyPoll->stop();
    m_loaded = false;
    m_ready = false;
    m_shownPage = -1;
    m_failure.clear();
    m_requestedPage = pageIndex;
    // A fresh folder per load: the view never reads a half-rewritten export.
    QDir().mkpath(buildTempFolder());
    auto folder = std::make_unique<QTemporaryDir>(buildTempFolder() + QStringLiteral("Preview-XXXXXX"));
    QString startPage;
    try {
        if (!folder->isValid())
            throw TError(QStringLiteral("No temporary folder for the preview in %1.").arg(buildTempFolder()));
        const TPageList pages = m_pages();
        startPage = exportPreview(pages, *m_user, folder->path());
    } catch (const TError &error) {
        fail(error.text());
        return false;
    }
    QUrl url = QUrl::fromLocalFile(startPage);
    if (pageIndex >= 0)
        url.setFragment(QStringLiteral("page=%1").arg(pageIndex));
    m_view->load(url);
    m_folder = std::move(folder);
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
    const int shown = fragment.startsWith(QLatin1String("page=")) ? fragment.mid(5).toInt(&ok) : -1;
    play(ok ? shown : (m_shownPage >= 0 ? m_shownPage : m_requestedPage));
}

void TPreviewWindow::pollReady()
{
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
    m_view->page()->runJavaScript(probe, [this](const QVariant &result) {
        const QString answer = result.toString();
        if (!m_readyPoll->isActive() || answer.isEmpty())
            return;
        m_readyPoll->stop();
        if (answer.startsWith(QLatin1String("failed:"))) {
            fail(answer.mid(7));
            return;
        }
        m_ready = true;
        m_shownPage = answer.mid(5).toInt();
        qInfo().noquote() << "Preview shows page" << m_shownPage;
        emit playerReady(m_shownPage);
    });
}

void TPreviewWindow::fail(const QString &reason)
{
    m_readyPoll->stop();
    m_failure = reason;
    showMessageBox(this, QMessageBox::Critical, reason);
    emit playerFailed(reason);
}
