#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "dialogs/ui_hooks.h"
#include "document/image_info.h"
#include "editor/main_window.h"
#include "document/page_list_model.h"
#include "preview/preview_window.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QWebEngineView>
#include <QtTest>

// The preview window playing the demo in Chromium on a virtual display (run under xvfb-run).
class TestPreviewWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playsSelectedPage();
};

void TestPreviewWindow::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
    // As on a fresh account: the preview makes the build temp folder itself.
    QDir(buildTempFolder()).removeRecursively();
    QVERIFY(!QFileInfo::exists(buildTempFolder()));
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

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestPreviewWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_preview_window.moc"
