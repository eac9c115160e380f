/*
 * Checks that exporting a preview folder reproduces the assets of a built package byte for byte,
 * and that a missing background picture is reported and then dropped. packageAssets reads the file
 * entries under assets/ out of a zip archive with libzip. folderAssets reads the same subtree from
 * disk, with keys relative to the export folder. Both maps therefore use keys like
 * assets/showcase.xml and can be compared directly. Each test loads the demo project into a fresh
 * user configuration under its own temporary home.
 */
#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/project_file.h"
#include "publish/default_publish.h"
#include "publish/preview_export.h"
#include "publish/showcase_publish.h"

#include <QDirIterator>
#include <QtTest>

#include <zip.h>

namespace {

using Files = QMap<QString, QByteArray>;

// Every file under assets/ of a package.
Files packageAssets(const QString &package)
{
    Files files;
    int error = 0;
    zip_t *archive = zip_open(package.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    // An archive that cannot be opened gives an empty map, which the contains check on
    // showcase.xml then turns into a failure.
    if (!archive)
        return files;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
        // Entries ending in a slash are folder records with no data; skipping them keeps the keys
        // in step with folderAssets, which lists only files.
        if (!name.startsWith("assets/") || name.endsWith('/'))
            continue;
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        // The buffer is sized from the entry's uncompressed size so that zip_fread fills it
        // completely.
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        files.insert(name, bytes);
    }
    zip_close(archive);
    return files;
}

// Every file under assets/ of an exported folder.
Files folderAssets(const QString &folder)
{
    Files files;
    const QDir root(folder);
    QDirIterator it(folder + "/assets", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // Keys are relative to the export root, so <folder>/assets/player/index.html becomes
        // assets/player/index.html, which matches the zip entry name.
        files.insert(root.relativeFilePath(path), file.readAll());
    }
    return files;
}

} // namespace

class TestPreviewExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameContentAsPackage();
    void missingPictureLeftOut();
};

void TestPreviewExport::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
}

void TestPreviewExport::sameContentAsPackage()
{
    QTemporaryDir home;
    TUser user(home.filePath("UserConfig"));
    TPageList pages;
    QString reason;
    QVERIFY2(loadProject(demoProjectFile(), pages, user, &reason), qPrintable(reason));
    // The demo project may leave the package name empty, so a prefix and a name are set to give
    // publishApplication an identity to build with.
    user.SetPackagePrefix("com.tavro.showcase");
    if (user.packageName().isEmpty())
        user.SetpackageName("harbor");

    QTemporaryDir preview;
    QStringList progress;
    const QString start = exportPreview(pages, user, preview.path(), [&](const QString &t) { progress.append(t); });
    QCOMPARE(start, preview.path() + "/assets/player/index.html");
    QVERIFY(QFileInfo(start).isFile());
    QVERIFY(!progress.isEmpty());

    TDefaultPublish build(std::make_unique<TShowcasePublish>(&pages, &user, TPublishMessage()), {});
    QString package;
    try {
        package = build.publishApplication("device", user);
    } catch (const TError &error) {
        QFAIL(qPrintable(error.text()));
    }
    const Files packaged = packageAssets(package);
    const Files exported = folderAssets(preview.path());
    QVERIFY(packaged.contains("assets/showcase.xml"));
    // At least one assets/imageN.* file must be packaged, so the comparison covers pictures and
    // not only the player files and the XML.
    QVERIFY(packaged.keys().filter(QRegularExpression("^assets/image\\d+\\.")).size() > 0);
    // QMap keys come sorted, so equal key lists mean neither side has an extra or a missing file.
    QCOMPARE(exported.keys(), packaged.keys());
    for (auto it = packaged.begin(); it != packaged.end(); ++it)
        QVERIFY2(exported.value(it.key()) == it.value(), qPrintable(it.key()));
}

void TestPreviewExport::missingPictureLeftOut()
{
    // A page background that is gone is left out, said so, and its path goes nowhere.
    QTemporaryDir home;
    TUser user(home.filePath("UserConfig"));
    TPageList pages;
    QVERIFY(loadProject(demoProjectFile(), pages, user));
    pages.front()->SetbackgroundType(bt_Image);
    const QString gone = home.filePath("gone.png");
    pages.front()->SetbackgroundFile(gone);
    QTemporaryDir preview;
    QStringList messages;
    exportPreview(pages, user, preview.path(), [&messages](const QString &text) { messages.append(text); });
    QVERIFY(!messages.filter("gone.png").isEmpty());
    QFile xml(preview.filePath("assets/showcase.xml"));
    QVERIFY(xml.open(QIODevice::ReadOnly));
    // The temporary home path must not appear in the XML, which shows that the missing file's
    // absolute path was not written into the exported project.
    QVERIFY(!xml.readAll().contains(home.path().toUtf8()));
}

QTEST_GUILESS_MAIN(TestPreviewExport)
#include "test_preview_export.moc"
