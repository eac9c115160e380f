#include "app/app_utils.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "common/dead_lock.h"
#include "dialogs/ui_hooks.h"
#include "document/image_info.h"
#include "document/project_file.h"
#include "editor/main_window.h"
#include "document/page_list_model.h"
#include "preview/preview_window.h"
#include "publish/work_folder_lock.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QLockFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <csignal>
#include <functional>

namespace {

// The staged application folder made of links, without the file or folder at `missing`
// (a relative path); the folders along that path are real, so nothing staged changes.
QString applicationWithout(const QString &root, const QString &missing)
{
    const QString original = QStringLiteral(QM_APP_DIR "/");
    std::function<void(const QString &)> fill = [&](const QString &prefix) {
        QDir().mkpath(root + prefix);
        for (const QFileInfo &entry :
             QDir(original + prefix).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
            const QString relative = prefix + entry.fileName();
            if (missing.startsWith(relative + '/'))
                fill(relative + '/');
            else if (relative != missing)
                QFile::link(entry.absoluteFilePath(), root + relative);
        }
    };
    fill(QString());
    return root;
}

} // namespace

// The preview window playing the demo in Chromium on a virtual display (run under xvfb-run).
class TestPreviewWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playsSelectedPage();
    void failuresOfferReload_data();
    void failuresOfferReload();
    void startClearsStaleFolders();

private:
    TUser m_user{QString()};
    TPageList m_demo;
};

void TestPreviewWindow::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
    // As on a fresh account: the preview makes the build temp folder itself.
    QDir(buildTempFolder()).removeRecursively();
    QVERIFY(!QFileInfo::exists(buildTempFolder()));
    QString reason;
    QVERIFY2(loadProject(demoProjectFile(), m_demo, m_user, &reason), qPrintable(reason));
}

void TestPreviewWindow::playsSelectedPage()
{
    QStringList boxes;
    uiHooks().messageBox = [&](QWidget *, QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        boxes.append(text);
        return QMessageBox::Ok;
    };
    QTemporaryDir home;
    TUser user(home.filePath("UserConfig"));
    TfrmMain window(&user);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.findChild<QLabel *>("lblDemo"), Qt::LeftButton);
    QVERIFY(window.actPreview->isEnabled());

    // The second page selected: the preview opens on it.
    auto *view = window.findChild<QListView *>("iemFiles");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    const int selectedPage = window.pageList()->page(1)->pageIndex();
    QVERIFY(selectedPage != user.homePageIndex());
    QTest::keyClick(&window, Qt::Key_F5);
    auto *preview = qobject_cast<TPreviewWindow *>(window.previewWindow());
    QVERIFY(preview);
    QSignalSpy ready(preview, &TPreviewWindow::playerReady);
    QSignalSpy failed(preview, &TPreviewWindow::playerFailed);
    QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty() || !failed.isEmpty(), 180000);
    if (!failed.isEmpty() && failed.first().first().toString().contains("could not be loaded"))
        QSKIP("Qt WebEngine could not start its renderer on this display (no usable GL); see the README");
    QVERIFY2(failed.isEmpty(), qPrintable(preview->failure()));
    QCOMPARE(ready.first().first().toInt(), selectedPage);
    QVERIFY(boxes.isEmpty());
    // The player runs from the exported folder, beside the player files.
    QVERIFY(QFileInfo(preview->exportFolder() + "assets/showcase.xml").isFile());
    QVERIFY(preview->view()->url().toLocalFile().startsWith(preview->exportFolder() + "assets/player/"));

    // Landscape at the page size (the screen has room for it), portrait turned.
    QCOMPARE(preview->view()->size(), QSize(int(user.pageWidth()), int(user.pageHeight())));
    preview->findChild<QAction *>("actPortrait")->trigger();
    QVERIFY(preview->isPortrait());
    const QSize portrait = preview->view()->size();
    QVERIFY(portrait.height() > portrait.width());
    QVERIFY(qAbs(double(portrait.width()) / portrait.height() - double(user.pageHeight()) / user.pageWidth()) < 0.01);

    // Reload exports again into a fresh folder and comes back on the page shown.
    const QString firstFolder = preview->exportFolder();
    ready.clear();
    preview->findChild<QAction *>("actReload")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty() || !failed.isEmpty(), 180000);
    QVERIFY2(failed.isEmpty(), qPrintable(preview->failure()));
    QCOMPARE(ready.first().first().toInt(), selectedPage);
    QVERIFY(preview->exportFolder() != firstFolder);
    QVERIFY(!QFileInfo::exists(firstFolder));
    uiHooks() = TUiHooks();
}

void TestPreviewWindow::failuresOfferReload_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("export fails") << "icon not a picture" << "not-a-picture.png";
    QTest::newRow("start page missing") << "no start page" << "could not be loaded";
    QTest::newRow("page process killed") << "kill page process" << "page process was killed";
}

void TestPreviewWindow::failuresOfferReload()
{
    QFETCH(QString, breakage);
    QFETCH(QString, reason);
    QStringList boxes;
    uiHooks().messageBox = [&](QWidget *, QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        boxes.append(text);
        return QMessageBox::Ok;
    };
    // An icon that is no picture stops the export (a missing picture would only be left out).
    QTemporaryDir files;
    const QString badIcon = files.filePath("not-a-picture.png");
    QFile text(badIcon);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    text.close();
    const QString icon = m_user.applicationIcon();
    if (breakage == "icon not a picture")
        m_user.SetapplicationIcon(badIcon);
    const auto restoreIcon = qScopeGuard([this, icon] { m_user.SetapplicationIcon(icon); });
    TPreviewWindow preview([&] { return copyPages(m_demo); }, &m_user);
    preview.show();
    QSignalSpy ready(&preview, &TPreviewWindow::playerReady);
    QSignalSpy failed(&preview, &TPreviewWindow::playerFailed);
    QTemporaryDir variant;
    if (breakage == "no start page")
        setApplicationFolder(applicationWithout(variant.path() + '/', "Resources/ShowCase/assets/player/index.html"));
    preview.play(-1);
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    if (breakage == "kill page process") {
        QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty() || !failed.isEmpty(), 180000);
        QVERIFY2(failed.isEmpty(), qPrintable(preview.failure()));
        QVERIFY(preview.view()->page()->renderProcessPid() > 0);
        QCOMPARE(::kill(pid_t(preview.view()->page()->renderProcessPid()), SIGKILL), 0);
    }

    // The reason and a Reload button in the player's place; no box stops the editor.
    QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 180000);
    QCOMPARE(failed.size(), 1);
    QVERIFY2(preview.failure().contains(reason), qPrintable(preview.failure()));
    QVERIFY(preview.isShowingFailure());
    QVERIFY(!preview.view()->isVisible());
    QVERIFY(preview.findChild<QLabel *>("lblFailure")->text().contains(reason));
    auto *reload = preview.findChild<QPushButton *>("btnReload");
    QVERIFY(reload->isVisible());
    QVERIFY(boxes.isEmpty());

    // Mended, Reload plays again in the same window.
    m_user.SetapplicationIcon(icon);
    ready.clear();
    QTest::mouseClick(reload, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty() || failed.size() > 1, 180000);
    QVERIFY2(ready.size() == 1, qPrintable(preview.failure()));
    QVERIFY(!preview.isShowingFailure());
    QVERIFY(preview.view()->isVisible());
    QVERIFY(preview.failure().isEmpty());
    uiHooks() = TUiHooks();
}

void TestPreviewWindow::startClearsStaleFolders()
{
    // A preview folder of an editor that was killed, and one of an editor still running.
    const QString dead = buildTempFolder() + "Preview-dead01";
    const QString live = buildTempFolder() + "Preview-live01";
    QVERIFY(QDir().mkpath(dead + "/assets") && QDir().mkpath(live + "/assets"));
    QVERIFY(writeDeadProcessLock(TWorkFolderLock::lockFile(dead)));
    auto liveLock = std::make_unique<TWorkFolderLock>(live);

    TPreviewWindow preview([&] { return copyPages(m_demo); }, &m_user);
    QSignalSpy ready(&preview, &TPreviewWindow::playerReady);
    QVERIFY(preview.play(-1));
    QVERIFY(!QFileInfo::exists(dead));
    QVERIFY(QFileInfo::exists(TWorkFolderLock::lockFile(live)));
    // The preview's own folder names this process while the window plays from it.
    QLockFile own(TWorkFolderLock::lockFile(preview.exportFolder()));
    qint64 pid = 0;
    QVERIFY(own.getLockInfo(&pid, nullptr, nullptr));
    QCOMPARE(pid, QCoreApplication::applicationPid());
    QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty() || !preview.failure().isEmpty(), 180000);
    QVERIFY2(preview.failure().isEmpty(), qPrintable(preview.failure()));
    liveLock.reset();
    deleteFolder(live);
}

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestPreviewWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_preview_window.moc"
