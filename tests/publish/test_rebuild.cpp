// SPDX-License-Identifier: GPL-3.0-or-later
// Rebuilds from the build cache: the package is the one a build without a cache makes, with
// whatever changed in it; a damaged cache is found out and never packed; builds of one
// project at once share the cache; key stores the in-process signer does not take still sign.
#include "common/zip_entry.h"
#include "app/app_utils.h"
#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/item_info.h"
#include "document/project_file.h"
#include "publish/build_cache.h"
#include "publish/default_publish.h"
#include "publish/showcase_publish.h"
#include "tools/find_jre.h"
#include "tools/key_tool.h"

#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>


namespace {

// Reads the whole file, or returns an empty array when it cannot be opened, so a missing package
// compares unequal to any real one.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a program to its end and returns its standard output and error output as one text, because
// the channels are merged.
QString run(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to 180000 ms, three minutes.
    process.waitForFinished(180000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

// apksigner's verdict and the signer's certificate, or its complaint.
QString verified(const QString &apk)
{
    int code = -1;
    const QString output = run(QStringLiteral("apksigner"), {QStringLiteral("verify"), QStringLiteral("--print-certs"), apk}, &code);
    // Callers check for the "NOT" prefix with startsWith, so a failed verification cannot be
    // mistaken for a certificate listing.
    return code == 0 ? output : QStringLiteral("NOT VERIFIED: ") + output;
}


// The one generation file of a project's cache with that suffix.
QString cachedFile(const QString &cacheRoot, const QString &suffix)
{
    // Searches the whole cache tree, subfolders included, for files whose names end with the
    // suffix.
    QDirIterator it(cacheRoot, {QStringLiteral("*") + suffix}, QDir::Files, QDirIterator::Subdirectories);
    QStringList found;
    while (it.hasNext()) {
        const QString file = it.next();
        // Files named "building-…" belong to a build still in progress or left by one that ended,
        // and are not part of a finished generation.
        if (!QFileInfo(file).fileName().startsWith(QLatin1String("building-")))
            found.append(file);
    }
    // Returns an empty string both when no file is found and when several are, so a caller's
    // isEmpty check rejects either case.
    return found.size() == 1 ? found.first() : QString();
}

// The outcome of one in-process publish: the package bytes, the count the publisher reports from
// reusedEntries, and the messages it sent. The error is empty on success; on failure the package
// stays empty.
struct Build
{
    QByteArray package;
    int reused = 0;
    QStringList messages;
    QString error;
};

} // namespace

class TestRebuild : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rebuildIsColdBuild_data();
    void rebuildIsColdBuild();
    void damagedCacheIsRebuilt_data();
    void damagedCacheIsRebuilt();
    void concurrentBuildsShareCache();
    void otherKeyStoreSigns();
    void cacheStaysBounded();

private:
    // A copy of the demo project in a folder of its own; returns its project file.
    QString demoCopy(const QString &name);
    Build build(const QString &project, const QString &cacheRoot, const QString &dest, const TTestKey &key,
                const QByteArray &version = {});

    // Holds every project copy, cache, package, key and settings folder the tests make, so each
    // row works under its own names inside it.
    QTemporaryDir m_dir;
    TTestKey m_otherKey;
};

void TestRebuild::initTestCase()
{
    // The application folder and message table are set before any project loads or publishes.
    // findJre locates the Java runtime used by the key tool and the signers.
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
    findJre();
    QVERIFY(m_dir.isValid());
    TKeyTool keys;
    keys.SetKeyPath(m_dir.filePath(QStringLiteral("other.key")));
    keys.SetKeyPassword(QStringLiteral("other-secret"));
    keys.SetCreatorName(QStringLiteral("Other Maker"));
    keys.CreateKey();
    // Fields are store file, alias, store password and key password. Both passwords are the one
    // given to the key tool.
    m_otherKey = {keys.KeyPath(), keys.KeyName(), QStringLiteral("other-secret"), QStringLiteral("other-secret")};
    QVERIFY(QFileInfo::exists(m_otherKey.storeFile));
}

QString TestRebuild::demoCopy(const QString &name)
{
    // Each caller passes a distinct name, so no two tests share a project folder.
    const QString folder = m_dir.filePath(name);
    // Returns an empty string on failure. Only rebuildIsColdBuild checks for it.
    if (!copyFolder(QStringLiteral(QM_APP_DIR "/demo"), folder))
        return QString();
    return folder + QStringLiteral("/demo.xml");
}

Build TestRebuild::build(const QString &project, const QString &cacheRoot, const QString &dest, const TTestKey &key,
                         const QByteArray &version)
{
    Build result;
    TPageList pages;
    // Every build loads the project afresh into its own pages and user, so nothing from an earlier
    // build or edit stays in memory.
    TUser user(m_dir.filePath(QStringLiteral("settings")));
    QString reason;
    // A project that cannot load leaves the package empty, with the reason stored as the error.
    if (!loadProject(project, pages, user, &reason)) {
        result.error = reason;
        return result;
    }
    // The callback appends every progress or summary text the publisher emits, which the tests
    // then search.
    TShowcasePublish publisher(&pages, &user, [&result](const QString &text) { result.messages.append(text); });
    publisher.setInputFiles({project});
    applySigningKey(publisher.publishInfo(), key);
    applyShowcaseSettings(publisher.publishInfo(), user);
    publisher.publishInfo().SetdestPath(dest);
    // The cache folder is chosen per call, so a test can build against a warm cache or a
    // never-used one.
    publisher.setBuildCacheFolder(cacheRoot);
    // An empty version leaves the publisher's version unset, so only the "version" row changes it.
    if (!version.isEmpty())
        publisher.setProgramVersion(version);
    try {
        publisher.PublishApplication(0, QString());
        // The package is read back from the destination file once publishing returns.
        result.package = readBytes(dest);
        result.reused = publisher.reusedEntries();
    } catch (const TError &error) {
        result.error = error.text();
    }
    return result;
}

void TestRebuild::rebuildIsColdBuild_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("nothing changed") << "nothing";
    QTest::newRow("one text changed") << "text";
    QTest::newRow("one picture changed") << "picture";
    QTest::newRow("another key") << "key";
    QTest::newRow("another program version") << "version";
}

void TestRebuild::rebuildIsColdBuild()
{
    QFETCH(QString, change);
    // Every row gets its own project copy and warm cache, so one row's edits and cached
    // generations never reach another.
    const QString project = demoCopy(QStringLiteral("same-") + change);
    QVERIFY(!project.isEmpty());
    const QString warmCache = m_dir.filePath(QStringLiteral("warm-") + change);
    // The first build fills the warm cache before anything changes.
    const Build first = build(project, warmCache, m_dir.filePath(QStringLiteral("first-%1.apk").arg(change)), readTestKey());
    QVERIFY2(first.error.isEmpty(), qPrintable(first.error));

    TTestKey key = readTestKey();
    QByteArray version;
    const QString newText = QStringLiteral("Now open on Sundays");
    QString picture;
    QByteArray pictureBytes;
    if (change == QLatin1String("text")) {
        TPageList pages;
        TUser user(m_dir.filePath(QStringLiteral("edit-settings")));
        QVERIFY(loadProject(project, pages, user));
        TTextItemInfo *text = nullptr;
        // Stops at the first text item on the first page, the one whose text is replaced.
        for (int i = 0; !text && i < pages[0]->itemInfoList().Count(); ++i)
            text = itemCast<TTextItemInfo>(pages[0]->itemInfoList().item(i));
        QVERIFY(text);
        text->Settext(newText);
        QVERIFY(saveProject(project, pages, user));
    } else if (change == QLatin1String("picture")) {
        // Another picture under the same name, as when a photo is edited and saved over.
        QDirIterator it(QFileInfo(project).path() + QStringLiteral("/pictures"), {QStringLiteral("*.jpg")}, QDir::Files);
        QVERIFY(it.hasNext());
        picture = it.next();
        // Same width and height as the old picture but one solid colour, saved as JPEG at quality
        // 90 over the same file, so only the content differs.
        QImage image(QImage(picture).size(), QImage::Format_RGB32);
        image.fill(QColor(20, 120, 200));
        QVERIFY(image.save(picture, "JPEG", 90));
        pictureBytes = readBytes(picture);
    } else if (change == QLatin1String("key")) {
        key = m_otherKey;
    } else if (change == QLatin1String("version")) {
        version = "99.1";
    }

    const Build warm = build(project, warmCache, m_dir.filePath(QStringLiteral("warm-%1.apk").arg(change)), key, version);
    // The cold build uses a cache folder never used before, so it has nothing to reuse. That is
    // why cold.reused must be 0 below.
    const Build cold = build(project, m_dir.filePath(QStringLiteral("cold-") + change),
                             m_dir.filePath(QStringLiteral("cold-%1.apk").arg(change)), key, version);
    QVERIFY2(warm.error.isEmpty() && cold.error.isEmpty(), qPrintable(warm.error + cold.error));
    // Byte equality with the cold build shows that reuse changes nothing in the output, the
    // signature included.
    QVERIFY2(warm.package == cold.package, "the rebuild differs from a build without the cache");
    QCOMPARE(cold.reused, 0);
    const QString apk = m_dir.filePath(QStringLiteral("warm-%1.apk").arg(change));
    const QString certificates = verified(apk);
    QVERIFY2(!certificates.startsWith(QLatin1String("NOT")), qPrintable(certificates));

    // What changed is in the package; what did not came from the cache.
    const QByteArray showcase = zipEntryBytes(apk, QStringLiteral("assets/showcase.xml"));
    QVERIFY(!showcase.isEmpty());
    if (change == QLatin1String("nothing")) {
        // With nothing changed, the rebuild matches the first package byte for byte. Every other
        // row must change the package.
        QVERIFY(warm.package == first.package);
    } else {
        QVERIFY(warm.package != first.package);
    }
    if (change == QLatin1String("version")) {
        // A new program version reuses nothing, and the version appears in the manifest's
        // Created-By line.
        QCOMPARE(warm.reused, 0);
        QVERIFY(zipEntryBytes(apk, QStringLiteral("META-INF/MANIFEST.MF")).contains("Created-By: 99.1 (Quillmere)"));
    } else {
        // Every row other than "version" must reuse at least 20 entries, so a cache that is
        // silently bypassed fails here.
        QVERIFY2(warm.reused >= 20, qPrintable(QString::number(warm.reused)));
    }
    // The new text appears in showcase.xml only in the "text" row.
    QCOMPARE(showcase.contains(newText.toUtf8()), change == QLatin1String("text"));
    if (change == QLatin1String("picture")) {
        // The new picture's bytes are in the package, stored as they are.
        QVERIFY(warm.package.contains(pictureBytes));
        QVERIFY(!first.package.contains(pictureBytes));
    }
    QCOMPARE(certificates.contains(QLatin1String("Other Maker")), change == QLatin1String("key"));

    // The summary names the bytes of the fonts the package carries, cached subsets or not.
    qint64 fontBytes = 0;
    // Adds up the stored sizes of the ten font entries in the warm package.
    for (const char *face : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSans-Italic.ttf", "NotoSans-BoldItalic.ttf",
                             "NotoSerif-Regular.ttf", "NotoSerif-Bold.ttf", "NotoSerif-Italic.ttf",
                             "NotoSerif-BoldItalic.ttf", "NotoSansMono-Regular.ttf", "NotoSansMono-Bold.ttf"})
        fontBytes += zipEntryBytes(apk, QStringLiteral("assets/player/fonts/") + QLatin1String(face)).size();
    QVERIFY(fontBytes > 0);
    // Uses KB of 1024 bytes with one decimal: for example 51200 bytes gives "Fonts: 50.0 KB".
    const QString summary = QStringLiteral("Fonts: %1 KB").arg(QString::number(double(fontBytes) / 1024.0, 'f', 1));
    // The warm and the cold build must print the same summary, so cached font subsets report the
    // same size as fresh ones.
    for (const Build *each : {&warm, &cold})
        QVERIFY2(each->messages.contains(summary + QStringLiteral(", only the characters the texts use.")),
                 qPrintable(each->messages.join(u'\n')));
}

void TestRebuild::damagedCacheIsRebuilt_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("package cut short") << "truncated";
    QTest::newRow("compressed entry changed") << "entry";
    QTest::newRow("index of another package") << "index";
}

void TestRebuild::damagedCacheIsRebuilt()
{
    QFETCH(QString, damage);
    const QString project = demoCopy(QStringLiteral("damaged-") + damage);
    // Each damage row has its own project copy and cache.
    const QString cache = m_dir.filePath(QStringLiteral("damaged-cache-") + damage);
    const Build first = build(project, cache, m_dir.filePath(QStringLiteral("damaged-first.apk")), readTestKey());
    QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
    // The first build must leave exactly one finished package and one index in the cache.
    // cachedFile returns empty otherwise.
    const QString cachedPackage = cachedFile(cache, QStringLiteral(".apk"));
    const QString index = cachedFile(cache, QStringLiteral(".index"));
    QVERIFY(!cachedPackage.isEmpty() && !index.isEmpty());
    // The destination shares the cached bytes; break that tie so that only the cache is damaged.
    QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("damaged-first.apk"))));

    QFile file(cachedPackage);
    if (damage == QLatin1String("truncated")) {
        // Drops the last 5000 bytes of the cached package.
        QVERIFY(file.resize(file.size() - 5000));
    } else if (damage == QLatin1String("entry")) {
        // A byte in the middle of the compressed program code.
        const QList<QByteArray> lines = readBytes(index).split('\n');
        qint64 offset = -1;
        for (const QByteArray &line : lines) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.value(0) == "classes.dex")
                offset = fields.at(6).toLongLong() + fields.at(4).toLongLong() / 2;
        }
        QVERIFY(offset > 0);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(offset));
        char byte = 0;
        // XOR with 0x5a flips bits in any byte value, so the byte always differs afterwards.
        QVERIFY(file.getChar(&byte) && file.seek(offset) && file.putChar(char(byte ^ 0x5a)));
        file.close();
    } else {
        QFile text(index);
        const QByteArray bytes = readBytes(index);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // Keeps the index's first line and replaces everything after it with one classes.dex line
        // of made-up fields.
        text.write(bytes.left(bytes.indexOf('\n')) + "\nclasses.dex 8 1 2 3 4 5 " + QByteArray(64, '0') + " 1:2:3:4.5\n");
    }

    // Rebuilds over the damaged cache and also cold into a fresh cache. The two packages must be
    // identical, so no damaged byte reaches the output.
    const Build again = build(project, cache, m_dir.filePath(QStringLiteral("damaged-again.apk")), readTestKey());
    const Build cold = build(project, m_dir.filePath(QStringLiteral("damaged-cold-") + damage),
                             m_dir.filePath(QStringLiteral("damaged-cold.apk")), readTestKey());
    QVERIFY2(again.error.isEmpty(), qPrintable(again.error));
    QVERIFY2(again.package == cold.package, "a damaged cache reached the package");
    const QString verdict = verified(m_dir.filePath(QStringLiteral("damaged-again.apk")));
    QVERIFY2(!verdict.startsWith(QLatin1String("NOT")), qPrintable(verdict));
    // Only the changed-entry row must report "damaged" in its messages. The other two kinds are
    // checked by the output alone.
    if (damage == QLatin1String("entry"))
        QVERIFY2(again.messages.join(u'\n').contains(QLatin1String("damaged")), qPrintable(again.messages.join(u'\n')));
    // The next build finds a whole cache again.
    const Build next = build(project, cache, m_dir.filePath(QStringLiteral("damaged-next.apk")), readTestKey());
    QVERIFY(next.package == cold.package);
    // More than 20 reused entries show that the damaged generation was replaced by a whole one.
    QVERIFY(next.reused > 20);
}

void TestRebuild::concurrentBuildsShareCache()
{
    // Command-line builds of one project at once, in rounds: each makes a whole package, and
    // the cache they share ends with one generation.
    const QString project = demoCopy(QStringLiteral("concurrent"));
    const QString program = QStringLiteral(QM_APP_DIR "/quillmere");
    QByteArray expected;
    for (int round = 0; round < 3; ++round) {
        QList<QProcess *> builds;
        // All three processes start before any is awaited, so their builds overlap on the one
        // cache.
        for (int i = 0; i < 3; ++i) {
            // Parented to the test object, so processes left when a QVERIFY returns early are
            // still deleted with it.
            auto *process = new QProcess(this);
            process->setProcessChannelMode(QProcess::MergedChannels);
            process->start(program, {QStringLiteral("build"), project, QStringLiteral("-o"),
                                     m_dir.filePath(QStringLiteral("concurrent-%1-%2.apk").arg(round).arg(i))});
            builds.append(process);
        }
        for (int i = 0; i < builds.size(); ++i) {
            QProcess *process = builds.at(i);
            QVERIFY(process->waitForFinished(180000));
            QVERIFY2(process->exitCode() == 0, process->readAll().constData());
            const QByteArray package = readBytes(m_dir.filePath(QStringLiteral("concurrent-%1-%2.apk").arg(round).arg(i)));
            // The first package read becomes the reference, and all nine builds across the three
            // rounds must match it.
            if (expected.isEmpty())
                expected = package;
            QVERIFY2(package == expected, "builds at once made different packages");
            delete process;
        }
    }
    const QString verdict = verified(m_dir.filePath(QStringLiteral("concurrent-2-0.apk")));
    QVERIFY2(!verdict.startsWith(QLatin1String("NOT")), qPrintable(verdict));
    // The last generation is whole; beside it at most the one before (see TBuildCache).
    TBuildCache cache(TBuildCache::defaultRoot(), project, QM_VERSION_TEXT);
    // A non-null previous generation means the last one kept is whole.
    QVERIFY(cache.previous() != nullptr);
    const QStringList left = QDir(cache.folder()).entryList(QDir::Files);
    QVERIFY2(left.filter(QStringLiteral(".apk")).size() <= 2 && left.filter(QStringLiteral("building-")).isEmpty(),
             qPrintable(left.join(u' ')));
    QCOMPARE(left.filter(QStringLiteral(".index")).size(), left.filter(QStringLiteral(".apk")).size());
}

void TestRebuild::otherKeyStoreSigns()
{
    // A key store of the older kind is signed by the Java signers, as before.
    const TTestKey key = readTestKey();
    const QString jks = m_dir.filePath(QStringLiteral("old-kind.jks"));
    int code = -1;
    // Converts the PKCS12 test store to JKS with keytool, keeping the same alias and passwords.
    const QString output = run(QStringLiteral("keytool"),
                               {QStringLiteral("-importkeystore"), QStringLiteral("-noprompt"), QStringLiteral("-srckeystore"),
                                key.storeFile, QStringLiteral("-srcstoretype"), QStringLiteral("PKCS12"),
                                QStringLiteral("-srcstorepass"), key.storePassword, QStringLiteral("-destkeystore"), jks,
                                QStringLiteral("-deststoretype"), QStringLiteral("JKS"), QStringLiteral("-deststorepass"),
                                key.storePassword, QStringLiteral("-srcalias"), key.alias, QStringLiteral("-destkeypass"),
                                key.keyPassword},
                               &code);
    QVERIFY2(code == 0, qPrintable(output));
    const QString project = demoCopy(QStringLiteral("old-kind"));
    const TTestKey old{jks, key.alias, key.storePassword, key.keyPassword};
    const QString cache = m_dir.filePath(QStringLiteral("old-kind-cache"));
    // Builds twice with the JKS key into one cache. The first must verify; the second must match
    // it exactly and reuse more than 20 entries.
    const Build first = build(project, cache, m_dir.filePath(QStringLiteral("old-kind.apk")), old);
    QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
    const QString verdict = verified(m_dir.filePath(QStringLiteral("old-kind.apk")));
    QVERIFY2(!verdict.startsWith(QLatin1String("NOT")), qPrintable(verdict));
    const Build again = build(project, cache, m_dir.filePath(QStringLiteral("old-kind-again.apk")), old);
    QVERIFY(again.package == first.package);
    QVERIFY(again.reused > 20);
}

void TestRebuild::cacheStaysBounded()
{
    // Three projects' packages of 300 KB each in a cache of 700 KB: the one built first goes.
    const QString root = m_dir.filePath(QStringLiteral("bounded"));
    // 300 KB of filler bytes stand in for a package. Three of them make 900 KB, over the 700 KB
    // limit, while two make 600 KB, which fits.
    const QByteArray package(300 * 1024, 'p');
    QStringList folders;
    for (const char *project : {"/a.xml", "/b.xml", "/c.xml"}) {
        // The last argument is the size limit in bytes for the whole root, shared by all three
        // projects.
        TBuildCache cache(root, QString::fromLatin1(project), "1", 700 * 1024);
        const QString file = cache.newPackageFile();
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(package) == package.size());
        out.close();
        // keep is given the file with an empty second argument. The file still exists afterwards,
        // and the test deletes it.
        QVERIFY(cache.keep(file, {}));
        QVERIFY(QFile::remove(file));
        folders.append(cache.folder());
        // Waits 20 ms so each project's last use has a distinct time and the oldest, a.xml, is the
        // one evicted.
        QTest::qWait(20); // distinct times of use
    }
    QVERIFY(!QFileInfo::exists(folders[0]));
    // What a killed build left goes with the next build of that project; a running build's stays.
    QProcess ended;
    // Runs true to its end to get a process id that no longer belongs to a running process.
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    const qint64 endedId = ended.processId();
    QVERIFY(ended.waitForFinished());
    // Leftover names follow building-<pid>-<n>.apk: one carries the ended id, the other this
    // test's own id.
    const QString left = folders[2] + QStringLiteral("building-%1-1.apk").arg(endedId);
    const QString running = folders[2] + QStringLiteral("building-%1-7.apk").arg(QCoreApplication::applicationPid());
    for (const QString &file : {left, running}) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
    }
    {
        // A new generation for c.xml, copied from its current package, triggers the cleanup of
        // that project's folder.
        TBuildCache cache(root, QStringLiteral("/c.xml"), "1", 700 * 1024);
        const QString file = cache.newPackageFile();
        QVERIFY(QFile::copy(folders[2] + QStringLiteral("current"), file));
        QVERIFY(cache.keep(file, {}));
        QFile::remove(file);
    }
    // The leftover of the ended process is removed, while the file of the running process stays.
    QVERIFY(!QFileInfo::exists(left));
    QVERIFY(QFileInfo::exists(running));
    QFile::remove(running);
    // b and c survive, since after a was evicted their 600 KB fit within the limit.
    QVERIFY(QFileInfo::exists(folders[1] + QStringLiteral("current")));
    QVERIFY(QFileInfo::exists(folders[2] + QStringLiteral("current")));
    // A kept package is whole: the project's previous package opens.
    QVERIFY(TBuildCache(root, QStringLiteral("/c.xml"), "1").previous() != nullptr);
    // Another program version never reuses it.
    QVERIFY(TBuildCache(root, QStringLiteral("/c.xml"), "2").previous() == nullptr);
}

// Generates the main function that runs every private slot of TestRebuild in order, with
// initTestCase first.
QTEST_MAIN(TestRebuild)
#include "test_rebuild.moc"
