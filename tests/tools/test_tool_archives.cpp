/*
 * Exercises the application's key-store, JAR-signing, whole-file-signing and binary-manifest tools
 * by running them as real external programs against a small package that aapt compiles once in
 * initTestCase. That setup also creates the shared key store that the other tests sign with, so it
 * must run first. Each test works in its own folder under one temporary directory. Results are
 * checked with independent tools: keytool listings, jarsigner and apksigner verification, zipalign
 * checks and aapt manifest dumps. For failures the tests also check that inputs stay unchanged and
 * that no partial output is left behind.
 */
#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "publish/apk_signature.h"
#include "tools/command_runner.h"
#include "tools/external_tools.h"
#include "tools/find_jre.h"
#include "tools/jar_signer.h"
#include "tools/key_tool.h"
#include "tools/tool_command.h"
#include "tools/tool_host.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <zip.h>

// The key store, signer and manifest archives against the real tools: the JDK's keytool,
// jarsigner, Debian's zipalign, apksigner and aapt.
class TestToolArchives : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keyStoreHoldsItsKey();
    void distinguishedNames_data();
    void distinguishedNames();
    void passwords_data();
    void passwords();
    void createKeyRefusals();
    void missingArchiveIsFailure();
    void signAndAlign();
    void wrongKeyPasswordStopsSigning();
    void missingPackage();
    void failedAlignmentKeepsPackage();
    void jarSignatureInPlace();
    void wholeFileSignatures();
    void manifest_data();
    void manifest();
    void longUtf16Value();
    void badManifest_data();
    void badManifest();

private:
    // Returns the path with a trailing slash, so callers append file names directly, and creates
    // any missing parent folders.
    QString makeFolder(const QString &name);
    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // an empty one.
    static QByteArray readFile(const QString &path);
    // Fails the current test if the file cannot be opened or if fewer bytes are written than
    // given.
    static void writeFile(const QString &path, const QByteArray &bytes);
    // Returns an empty array on any failure: an archive that cannot be opened, an absent entry or
    // a short read.
    static QByteArray readZipEntry(const QString &archive, const char *name);
    // Adds the entry or overwrites an existing one, and reports true only if both the add and the
    // archive's rewrite on close succeed.
    static bool replaceZipEntry(const QString &archive, const char *name, const QByteArray &bytes);
    QString runTool(const TToolCommand &command, int *exitCode = nullptr);
    QString dumpManifest(const QString &package);
    QMap<QString, int> manifestStrings(const QString &manifest);
    QString utf8Copy(const QString &manifest);

    // Holds every folder the tests make; QTemporaryDir deletes it by default when the test object
    // is destroyed.
    QTemporaryDir m_dir;
    QString m_frameworkResources;
    QString m_package;            // a small package compiled by aapt
    QByteArray m_manifest;        // its binary manifest
    QString m_store;              // a key store made by CreateKey
    // Holds a quote, a semicolon and spaces, so every command that carries it has to keep it as
    // one argument.
    const QString m_password = QStringLiteral("st\"ore; pw 1");
    // The alias the test expects CreateKey to report for the key store file it creates in
    // initTestCase.
    const QString m_alias = QStringLiteral("mystore");
};

QString TestToolArchives::makeFolder(const QString &name)
{
    // For example, the name "keys" gives "<temp>/keys/".
    const QString folder = m_dir.path() + u'/' + name + u'/';
    QDir().mkpath(folder);
    return folder;
}

QByteArray TestToolArchives::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestToolArchives::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestToolArchives::readZipEntry(const QString &archive, const char *name)
{
    QByteArray bytes;
    // Opened read-only and without an error pointer, so a failure only shows as a null handle.
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return bytes;
    zip_stat_t stat;
    zip_file_t *file = nullptr;
    // The entry's size is taken from its stat, so the buffer is sized before a single read fills
    // it.
    if (zip_stat(zip, name, 0, &stat) == 0 && (file = zip_fopen(zip, name, 0))) {
        bytes.resize(qsizetype(stat.size));
        // A read of fewer bytes than the stat reports counts as failure, and the caller gets an
        // empty array rather than a partial entry.
        if (zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
            bytes.clear();
        zip_fclose(file);
    }
    zip_close(zip);
    return bytes;
}

bool TestToolArchives::replaceZipEntry(const QString &archive, const char *name, const QByteArray &bytes)
{
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), 0, nullptr);
    if (!zip)
        return false;
    // With the free flag 0, libzip does not take ownership of the array's data. It reads the data
    // only when the archive is closed, so the bytes must stay alive until zip_close below.
    zip_source_t *source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    const bool added = source && zip_file_add(zip, name, source, ZIP_FL_OVERWRITE) >= 0;
    // A source that was never attached to the archive still belongs to the caller and is released
    // here.
    if (!added)
        zip_source_free(source);
    // The close is still attempted after a failed add, so the handle is always released.
    return zip_close(zip) == 0 && added;
}

QString TestToolArchives::runTool(const TToolCommand &command, int *exitCode)
{
    // Passes the tools folder to runCommand, where the direct runCommand calls in this file pass
    // an empty string.
    return runCommand(command, toolsFolder(), exitCode);
}

QString TestToolArchives::dumpManifest(const QString &package)
{
    // Prints the manifest tree that aapt decodes from the package, so two packages can be compared
    // as text.
    return runCommand(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("xmltree"), package,
                                               QStringLiteral("AndroidManifest.xml")});
}

// The string pool as the manifest tool lists it: value to index.
QMap<QString, int> TestToolArchives::manifestStrings(const QString &manifest)
{
    QMap<QString, int> strings;
    // Runs the manifest archive in its string-listing mode on a manifest file, not on a package.
    const QString output = runTool(javaJarCommand(QStringLiteral("Manifest.jar")).bare(QStringLiteral("--strings"))
                                       .quoted(manifest));
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        // A line such as "3: Small App" maps "Small App" to 3. Lines with no ": " after their
        // first character are skipped. When a value appears twice, its first index is kept.
        if (colon > 0 && !strings.contains(line.mid(colon + 2)))
            strings.insert(line.mid(colon + 2), line.left(colon).toInt());
    }
    return strings;
}

// A copy of the manifest whose string pool is UTF-8.
QString TestToolArchives::utf8Copy(const QString &manifest)
{
    // The copy sits beside the input with ".utf8" appended to its name.
    const QString copy = manifest + QStringLiteral(".utf8");
    int exitCode = -1;
    // The class path joins the tools' Manifest.jar with a test-only archive, and the named class
    // is run with the input and output paths.
    const QString output = runCommand(javaProgram(), {QStringLiteral("-cp"),
                                                      toolsFolder() + QStringLiteral("Manifest.jar:") + QStringLiteral(QM_UTF8_COPY_JAR),
                                                      QStringLiteral("quillmere.tools.ManifestUtf8Copy"), manifest, copy},
                                      QString(), &exitCode);
    // A failed conversion only logs a warning. The path is still returned, so a caller's rename or
    // read of the missing copy is what fails the test.
    if (exitCode != 0)
        qWarning("%s", qPrintable(output));
    return copy;
}

void TestToolArchives::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Sets the application folder before the message table and the runtime are looked up, since
    // later calls resolve paths from it.
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
    findJre();
    // Each archive is named in the failure message, so a missing tool is reported by name.
    for (const char *jar : {"KeyTool.jar", "JarSigner.jar", "Manifest.jar"})
        QVERIFY2(QFile::exists(toolsFolder() + QLatin1String(jar)), jar);

    // Asks the package manager which files the framework-resources package installed. If several
    // files match, the last one in the listing is used.
    const QStringList files = runCommand(QStringLiteral("dpkg"), {QStringLiteral("-L"),
                                                                  QStringLiteral("android-framework-res")}).split(u'\n');
    for (const QString &file : files) {
        if (file.endsWith(QStringLiteral("/android.jar")) || file.endsWith(QStringLiteral("/framework-res.apk")))
            m_frameworkResources = file;
    }
    QVERIFY2(!m_frameworkResources.isEmpty(), "android-framework-res is not installed");

    // A small package: a manifest and a stored asset that alignment must move.
    const QString source = makeFolder(QStringLiteral("package-source"));
    // The asset folder is passed to aapt with -A, so everything in it goes into the package under
    // "assets/".
    QDir().mkpath(source + QStringLiteral("assets"));
    writeFile(source + QStringLiteral("AndroidManifest.xml"), R"(<?xml version="1.0" encoding="utf-8"?>
<manifest xmlns:android="http://schemas.android.com/apk/res/android"
    package="com.example.small" android:versionCode="7" android:versionName="1.0">
    <uses-sdk android:minSdkVersion="21" android:targetSdkVersion="29"/>
    <application android:label="Small App">
        <activity android:name=".Main" android:label="Small Show">
            <intent-filter><action android:name="android.intent.action.MAIN"/></intent-filter>
        </activity>
    </application>
</manifest>
)");
    // 3001 random bytes give an asset whose content differs on every run.
    QByteArray picture(3001, Qt::Uninitialized);
    for (char &c : picture)
        c = char(QRandomGenerator::global()->generate());
    writeFile(source + QStringLiteral("assets/photo.png"), picture);
    m_package = source + QStringLiteral("small.apk");
    int exitCode = -1;
    const QString output = runCommand(QStringLiteral("aapt"),
                                      {QStringLiteral("package"), QStringLiteral("-f"), QStringLiteral("-M"),
                                       source + QStringLiteral("AndroidManifest.xml"), QStringLiteral("-I"),
                                       m_frameworkResources, QStringLiteral("-A"), source + QStringLiteral("assets"),
                                       QStringLiteral("-F"), m_package},
                                      QString(), &exitCode);
    // The tool's output becomes the failure message, so a compile error is shown in the log.
    QVERIFY2(exitCode == 0, qPrintable(output));
    m_manifest = readZipEntry(m_package, "AndroidManifest.xml");
    // Checks that the entry begins with the header bytes of the binary manifest form that later
    // tests patch.
    QVERIFY(m_manifest.startsWith(QByteArray("\x03\x00\x08\x00", 4)));

    // Builds the one key store that every later signing test uses. It sets the path, password, the
    // name parts and a two-year validity, in that order, before CreateKey.
    TKeyTool tool;
    m_store = makeFolder(QStringLiteral("keys")) + QStringLiteral("My.Store.key");
    tool.SetKeyPath(m_store);
    tool.SetKeyPassword(m_password);
    tool.SetCreatorName(QStringLiteral("Jane Doe"));
    tool.SetOrganizational(QStringLiteral("Acme, Inc."));
    tool.SetCityOrLocality(QStringLiteral("Berlin"));
    tool.SetCountryCode(QStringLiteral("DE"));
    tool.SetValidity(2);
    tool.CreateKey();
    // The test expects the alias derived for the file "My.Store.key" to be m_alias.
    QCOMPARE(tool.KeyName(), m_alias);
    QVERIFY(QFile::exists(m_store));
}

void TestToolArchives::keyStoreHoldsItsKey()
{
    TKeyTool tool;
    // A list that already holds an entry is passed, to show that GetKeyList appends to it and does
    // not clear it.
    QStringList keys{QStringLiteral("kept")};
    tool.GetKeyList(m_store, m_password, &keys);
    QCOMPARE(keys, (QStringList{QStringLiteral("kept"), m_alias}));
    // The test only needs a call with no output list to return without throwing.
    tool.GetKeyList(m_store, m_password, nullptr);

    // The name parts became a proper X.500 name, the empty ones left out.
    const QString listing = runCommand(applicationFolder() + QStringLiteral("jre/bin/keytool"),
                                       {QStringLiteral("-list"), QStringLiteral("-v"), QStringLiteral("-keystore"),
                                        m_store, QStringLiteral("-storepass"), m_password});
    // The organization holds a comma, so it must appear quoted. The absent unit and state parts
    // must not appear at all.
    QVERIFY2(listing.contains(QStringLiteral("Owner: CN=Jane Doe, O=\"Acme, Inc.\", L=Berlin, C=DE\n")),
             qPrintable(listing));
    QVERIFY(listing.contains(QStringLiteral("Subject Public Key Algorithm: 2048-bit RSA key")));
    QVERIFY(listing.contains(QStringLiteral("Keystore type: PKCS12")));
}

void TestToolArchives::distinguishedNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("owner");
    // Free text with empty parts and a blank in the common name: only the non-empty CN and O
    // survive, in this order.
    QTest::newRow("empty parts with one blank") << QStringLiteral("CN = Quillmere test key OU = O = Quillmere L = ST = C = ")
                                                << QStringLiteral("CN=Quillmere test key, O=Quillmere");
    // With every part empty, the generated text must still make a valid name, which keytool shows
    // as CN=Unknown.
    QTest::newRow("all parts empty") << distinguishedNameText(QString(), QString(), QString(), QString(), QString(), QString())
                                     << QStringLiteral("CN=Unknown");
    // Values with characters that have meaning in names must come back quoted, in CN, OU, O, L,
    // ST, C order.
    QTest::newRow("special characters")
        << distinguishedNameText(QStringLiteral("a+b;c<d>"), QStringLiteral("#x"), QStringLiteral("y=z"),
                                 QStringLiteral("z"), QStringLiteral("w"), QStringLiteral("DE"))
        << QStringLiteral("CN=\"a+b;c<d>\", OU=\"#x\", O=\"y=z\", L=z, ST=w, C=DE");
    QTest::newRow("ordinary name") << QStringLiteral("CN=Plain, O=Standard") << QStringLiteral("CN=Plain, O=Standard");
}

void TestToolArchives::distinguishedNames()
{
    QFETCH(QString, text);
    QFETCH(QString, owner);
    // The data tag becomes the file name, so each row writes its own store. Spaces in the tag test
    // paths with blanks.
    const QString store = makeFolder(QStringLiteral("names")) + QTest::currentDataTag() + QStringLiteral(".key");
    const QString output = runTool(keyStoreCreateCommand(store, QStringLiteral("k"), 30, m_password, text));
    // A Java failure shows up as "Exception" in the output, which is the only signal checked
    // before listing the store.
    QVERIFY2(!output.contains(QStringLiteral("Exception")), qPrintable(output));
    const QString listing = runCommand(applicationFolder() + QStringLiteral("jre/bin/keytool"),
                                       {QStringLiteral("-list"), QStringLiteral("-v"), QStringLiteral("-keystore"),
                                        store, QStringLiteral("-storepass"), m_password});
    QVERIFY2(listing.contains(QStringLiteral("Owner: ") + owner + u'\n'), qPrintable(listing));
}

void TestToolArchives::passwords_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("storePassword");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("keyPassword");
    QTest::addColumn<bool>("storeValid");
    QTest::addColumn<bool>("keyValid");
    QTest::addColumn<TKeyProblem>("signerFinds");

    // Each row gives the expected result of the store check, the key check and the signers' check,
    // in that order.
    QTest::newRow("right") << m_store << m_password << m_alias << m_password << true << true << TKeyProblem::None;
    QTest::newRow("wrong store password") << m_store << QStringLiteral("wrong") << m_alias << m_password << false << false
                                          << TKeyProblem::StorePassword;
    QTest::newRow("wrong key password") << m_store << m_password << m_alias << QStringLiteral("wrong") << true << false
                                        << TKeyProblem::KeyPassword;
    QTest::newRow("unknown alias") << m_store << m_password << QStringLiteral("other") << m_password << true << false
                                   << TKeyProblem::NoKey;
    // With no file there, both checks fail and the signers report the general problem kind, not a
    // password problem.
    QTest::newRow("missing file") << m_dir.path() + QStringLiteral("/keys/missing.key") << m_password << m_alias
                                  << m_password << false << false << TKeyProblem::Other;
}

void TestToolArchives::passwords()
{
    QFETCH(QString, store);
    QFETCH(QString, storePassword);
    QFETCH(QString, alias);
    QFETCH(QString, keyPassword);
    QFETCH(bool, storeValid);
    QFETCH(bool, keyValid);
    QFETCH(TKeyProblem, signerFinds);

    // Reads the shared store, not the row's store, so each row shows that the shared file is
    // untouched even when the checks run against another path.
    const QByteArray before = readFile(m_store);
    TKeyTool tool;
    QCOMPARE(tool.ValidateStorePassword(store, storePassword), storeValid);
    QCOMPARE(tool.ValidateKeyPassword(store, storePassword, alias, keyPassword), keyValid);
    QStringList keys;
    tool.GetKeyList(store, storePassword, &keys);
    // A store that opens yields at least one alias, so an empty list means exactly that the store
    // password was rejected.
    QCOMPARE(keys.isEmpty(), !storeValid);
    // The signers' check finds the same in a runtime of its own and in a tool host that
    // loaded the key ahead, and never names the password.
    for (bool hosted : {false, true}) {
        std::unique_ptr<TToolHost> host;
        if (hosted) {
            host = std::make_unique<TToolHost>(QStringList{QStringLiteral("JarSigner.jar")});
            // The hosted pass loads the key into the host before the check, and the check must
            // then read the host's answer instead of starting a runtime.
            host->preloadKey(store, storePassword, alias, keyPassword);
        }
        const TToolHostScope scope(host.get());
        const TKeyCheck check = checkSigningKey(store, storePassword, alias, keyPassword);
        QCOMPARE(int(check.problem), int(signerFinds));
        // Any problem carries a message and success carries none.
        QCOMPARE(check.text.isEmpty(), signerFinds == TKeyProblem::None);
        QVERIFY2(!check.text.contains(m_password), qPrintable(check.text));
        // One check must ask the host exactly once.
        if (host)
            QCOMPARE(host->answered(), 1);
    }
    // Testing a key password leaves the store as it was.
    QCOMPARE(readFile(m_store), before);
}

void TestToolArchives::createKeyRefusals()
{
    TKeyTool tool;
    tool.SetKeyPassword(QStringLiteral("another"));
    tool.SetCreatorName(QStringLiteral("Someone"));

    // An existing key store is never replaced.
    const QByteArray before = readFile(m_store);
    tool.SetKeyPath(m_store);
    // Asking to create a key over an existing store must throw and leave the file's bytes as they
    // were.
    QVERIFY_THROWS_EXCEPTION(TError, tool.CreateKey());
    QCOMPARE(readFile(m_store), before);
    // Repeats the refused call to inspect the error. The test expects the message to carry the
    // Java "Exception" text.
    try {
        tool.CreateKey();
    } catch (const TError &error) {
        QVERIFY(error.text().contains(QStringLiteral("Exception")));
    }

    // Zero years of validity make no usable key.
    tool.SetKeyPath(m_dir.path() + QStringLiteral("/keys/zero.key"));
    // Zero years must be refused, and no store file or temporary file may remain in the keys
    // folder, which then holds only the shared store.
    tool.SetValidity(0);
    QVERIFY_THROWS_EXCEPTION(TError, tool.CreateKey());
    QVERIFY(!QFile::exists(tool.KeyPath()));
    QCOMPARE(QDir(m_dir.path() + QStringLiteral("/keys")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("My.Store.key")});
}

void TestToolArchives::missingArchiveIsFailure()
{
    // Without the archive java prints no "Exception"; that must still count as failure.
    const QString emptyApp = makeFolder(QStringLiteral("empty-app"));
    QDir().mkpath(emptyApp + QStringLiteral("Tools"));
    // The tool is built while the application folder points at a folder with an empty tools
    // folder, then the folder is reset. The toolPath check shows that the tool kept the path it
    // saw when it was constructed.
    setApplicationFolder(emptyApp);
    TKeyTool tool;
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QCOMPARE(tool.toolPath(), emptyApp + QStringLiteral("Tools/"));
    // Both checks must report false even though java prints no "Exception" when the archive is
    // absent.
    QVERIFY(!tool.ValidateStorePassword(m_store, m_password));
    QVERIFY(!tool.ValidateKeyPassword(m_store, m_password, m_alias, m_password));
    tool.SetKeyPath(m_dir.path() + QStringLiteral("/keys/never.key"));
    tool.SetKeyPassword(m_password);
    QVERIFY_THROWS_EXCEPTION(TError, tool.CreateKey());
}

void TestToolArchives::signAndAlign()
{
    const QString work = makeFolder(QStringLiteral("sign-work"));
    const QString apk = work + QStringLiteral("unsigned.apk");
    QVERIFY(QFile::copy(m_package, apk));
    const QString destFolder = makeFolder(QStringLiteral("sign-dest"));
    const QString dest = destFolder + QStringLiteral("My Shop.apk");
    // A file already at the destination must be replaced by the signed package.
    writeFile(dest, "an older package");

    TJarSigner signer;
    QCOMPARE(signer.toolPath(), toolsFolder());
    // Signing is given the unsigned copy and the final path. Afterwards the source must be gone
    // and the destination folder must hold only the final file, with no temporary files.
    signer.signApkFile(m_store, m_password, m_alias, m_password, apk, dest);

    QVERIFY(!QFile::exists(apk));
    QCOMPARE(QDir(destFolder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("My Shop.apk")});
    const QString verified = runCommand(applicationFolder() + QStringLiteral("jre/bin/jarsigner"),
                                        {QStringLiteral("-verify"), dest});
    QVERIFY2(verified.contains(QStringLiteral("jar verified.")), qPrintable(verified));
    int exitCode = -1;
    const QString aligned = runCommand(toolsFolder() + QStringLiteral("zipalign"),
                                       {QStringLiteral("-c"), QStringLiteral("-v"), QStringLiteral("4"), dest},
                                       QString(), &exitCode);
    // zipalign's exit code and the signer's own reading of the check output must both report
    // success.
    QVERIFY2(exitCode == 0 && TJarSigner::alignmentSucceeded(aligned), qPrintable(aligned));
    // The stored asset must appear as aligned in the verbose check.
    QVERIFY(aligned.contains(QStringLiteral("assets/photo.png (OK)")));
    // The minimum SDK given to apksigner matches the manifest's minSdkVersion of 21.
    const QString android = runCommand(QStringLiteral("apksigner"),
                                       {QStringLiteral("verify"), QStringLiteral("--min-sdk-version"),
                                        QStringLiteral("21"), QStringLiteral("-v"), dest},
                                       QString(), &exitCode);
    QVERIFY2(exitCode == 0 && android.contains(QStringLiteral("Verified using v1 scheme (JAR signing): true")),
             qPrintable(android));
}

void TestToolArchives::wrongKeyPasswordStopsSigning()
{
    const QString work = makeFolder(QStringLiteral("wrong-key"));
    const QString apk = work + QStringLiteral("unsigned.apk");
    QVERIFY(QFile::copy(m_package, apk));
    const QString dest = work + QStringLiteral("out/result.apk");
    QDir().mkpath(work + QStringLiteral("out"));

    TJarSigner signer;
    try {
        signer.signApkFile(m_store, m_password, m_alias, QStringLiteral("wrong"), apk, dest);
        // Reaching this line means signing did not throw, which fails the test.
        QFAIL("a wrong key password must stop the build");
    } catch (const TError &error) {
        QVERIFY2(error.text().contains(QStringLiteral("Exception")), qPrintable(error.text()));
    }
    // After the failure, no destination exists, the input's bytes are unchanged and the work
    // folder holds nothing but the input.
    QVERIFY(!QFile::exists(dest));
    QCOMPARE(readFile(apk), readFile(m_package));
    QCOMPARE(QDir(work).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("unsigned.apk")});
}

void TestToolArchives::missingPackage()
{
    const QString apk = m_dir.path() + QStringLiteral("/nowhere/unsigned.apk");
    TJarSigner signer;
    try {
        signer.signApkFile(m_store, m_password, m_alias, m_password, apk, m_dir.path() + QStringLiteral("/x.apk"));
        QFAIL("a missing package must raise");
    } catch (const TError &error) {
        // The message must match exactly, with the missing path inserted.
        QCOMPARE(error.text(), QStringLiteral("File \"%1\" not exists.").arg(apk));
    }
}

void TestToolArchives::failedAlignmentKeepsPackage()
{
    const QString work = makeFolder(QStringLiteral("align-fails"));
    const QString apk = work + QStringLiteral("unsigned.apk");
    QVERIFY(QFile::copy(m_package, apk));
    // The destination folder is never created, so the step that writes there must fail after
    // signing.
    const QString dest = work + QStringLiteral("missing folder/result.apk");

    TJarSigner signer;
    try {
        signer.signApkFile(m_store, m_password, m_alias, m_password, apk, dest);
        QFAIL("alignment into a missing folder must fail");
    } catch (const TError &error) {
        // Only the start of the text is compared, because the second argument is left empty and
        // the real error continues after it.
        const QString expectedStart = formatMessage(102, {apk, QString()});
        // An empty message 102 would make the startsWith check pass for any text, so the message
        // must exist.
        QVERIFY(!message(102).isEmpty());
        QVERIFY2(error.text().startsWith(expectedStart), qPrintable(error.text()));
    }
    // The signed input must survive the failed step, and no partial destination may remain.
    QVERIFY(QFile::exists(apk));
    QVERIFY(!QFile::exists(dest));
}

void TestToolArchives::jarSignatureInPlace()
{
    const QString apk = makeFolder(QStringLiteral("in-place")) + QStringLiteral("unsigned.apk");
    QVERIFY(QFile::copy(m_package, apk));
    // Makes the copy readable and writable by its owner, so the signer can change it in place.
    QVERIFY(QFile::setPermissions(apk, QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray before = readFile(apk);
    // The entries end where the central directory starts (no comment after the end record).
    const qint64 entriesEnd = qFromLittleEndian<quint32>(before.constData() + before.size() - 22 + 16);
    int exitCode = -1;
    QString output = runTool(signCommand(m_store, m_password, m_password, apk, m_alias), &exitCode);
    QVERIFY2(exitCode == 0 && output.contains(QStringLiteral("Package signed.")), qPrintable(output));
    // The entries' bytes stay where they were; only signature files and the directory follow.
    const QByteArray after = readFile(apk);
    QVERIFY(after.size() > before.size());
    // The byte prefix holding the original entries must be identical, so the signer appended
    // rather than rewrote.
    QVERIFY(after.left(entriesEnd) == before.left(entriesEnd));
    const QString jarsigner = applicationFolder() + QStringLiteral("jre/bin/jarsigner");
    output = runCommand(jarsigner, {QStringLiteral("-verify"), apk});
    QVERIFY2(output.contains(QStringLiteral("jar verified.")), qPrintable(output));

    // A package that is signed already is signed anew, whole.
    output = runTool(signCommand(m_store, m_password, m_password, apk, m_alias), &exitCode);
    QVERIFY2(exitCode == 0 && output.contains(QStringLiteral("Package signed.")), qPrintable(output));
    output = runCommand(jarsigner, {QStringLiteral("-verify"), apk});
    QVERIFY2(output.contains(QStringLiteral("jar verified.")), qPrintable(output));
}

void TestToolArchives::wholeFileSignatures()
{
    const QString work = makeFolder(QStringLiteral("whole-file"));
    const QString apk = work + QStringLiteral("unsigned.apk");
    const QString signedApk = work + QStringLiteral("signed.apk");
    QVERIFY(QFile::copy(m_package, apk));
    QVERIFY(QFile::setPermissions(apk, QFile::ReadOwner | QFile::WriteOwner));
    // JAR signing runs first, and the whole-file schemes are then added to its output.
    TJarSigner().signApkFile(m_store, m_password, m_alias, m_password, apk, signedApk);
    addApkSignatureSchemes(signedApk, m_store, m_password, m_alias, m_password);

    int exitCode = -1;
    const QString verified = runCommand(QStringLiteral("apksigner"), {QStringLiteral("verify"), QStringLiteral("-v"),
                                                                      signedApk}, QString(), &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(verified));
    // All three schemes must verify.
    for (const char *scheme : {"v1 scheme (JAR signing): true", "v2 scheme (APK Signature Scheme v2): true",
                               "v3 scheme (APK Signature Scheme v3): true"})
        QVERIFY2(verified.contains(QLatin1String(scheme)), qPrintable(verified));
    // The JAR signature says that whole-file signatures follow, so stripping them is noticed.
    QVERIFY2(!verified.contains(QStringLiteral("WARNING")), qPrintable(verified));
    // Adding the whole-file signatures must keep the four-byte alignment that the JAR step
    // produced.
    const QString aligned = runCommand(toolsFolder() + QStringLiteral("zipalign"),
                                       {QStringLiteral("-c"), QStringLiteral("4"), signedApk}, QString(), &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(aligned));

    // Signing again replaces the signatures with the same bytes.
    const QByteArray once = readFile(signedApk);
    addApkSignatureSchemes(signedApk, m_store, m_password, m_alias, m_password);
    // Running the scheme step again must give identical bytes.
    QVERIFY(readFile(signedApk) == once);

    // A failure leaves the package as it was.
    try {
        addApkSignatureSchemes(signedApk, m_store, m_password, m_alias, QStringLiteral("wrong"));
        QFAIL("a wrong key password must stop the signer");
    } catch (const TError &error) {
        // The test expects the error to name a wrong key password, and the file to keep the bytes
        // it had after the second signing.
        QVERIFY2(error.text().contains(QStringLiteral("key password is wrong")), qPrintable(error.text()));
    }
    QVERIFY(readFile(signedApk) == once);
}

void TestToolArchives::manifest_data()
{
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("publisher");
    // Rows cover the UTF-16 pool aapt writes, the same pool with a publisher value, and a pool
    // converted to UTF-8.
    QTest::newRow("UTF-16 pool") << false << QString();
    QTest::newRow("UTF-16 pool, publisher id") << false << QStringLiteral("pub-1234");
    QTest::newRow("UTF-8 pool") << true << QString();
}

void TestToolArchives::manifest()
{
    QFETCH(bool, utf8);
    QFETCH(QString, publisher);

    // The data tag goes into the folder names, so each row has its own input and output folders.
    const QString in = makeFolder(QStringLiteral("manifest-in-%1").arg(QTest::currentDataTag()));
    const QString out = makeFolder(QStringLiteral("manifest-out-%1").arg(QTest::currentDataTag()));
    QString input = in + QStringLiteral("AndroidManifest.xml");
    writeFile(input, m_manifest);
    if (utf8) {
        // The converted copy is renamed aside, the original removed, and the copy renamed to the
        // original name, so the input keeps the name the tool expects.
        QVERIFY(QFile::rename(utf8Copy(input), input + QStringLiteral(".new")));
        QVERIFY(QFile::remove(input));
        QVERIFY(QFile::rename(input + QStringLiteral(".new"), input));
        const QByteArray converted = readFile(input);
        // The test expects this flag bit at offset 24 to be set once the pool is converted.
        QVERIFY(qFromLittleEndian<quint32>(converted.constData() + 24) & 0x100);
        // aapt reads our UTF-8 pool as the same strings.
        const QString package = in + QStringLiteral("utf8.apk");
        QVERIFY(QFile::copy(m_package, package));
        QVERIFY(replaceZipEntry(package, "AndroidManifest.xml", converted));
        // The converted manifest is put into a copy of the package, and aapt's dump of that copy
        // must equal its dump of the original package.
        QCOMPARE(dumpManifest(package), dumpManifest(m_package));
    }
    const QByteArray original = readFile(input);

    // Indexes come from the pool of the file actually given to the tool, since conversion could
    // reorder entries.
    const QMap<QString, int> strings = manifestStrings(input);
    const int packageIndex = strings.value(QStringLiteral("com.example.small"), -1);
    const int appIndex = strings.value(QStringLiteral("Small App"), -1);
    const int showIndex = strings.value(QStringLiteral("Small Show"), -1);
    const int versionIndex = strings.value(QStringLiteral("1.0"), -1);
    QVERIFY(packageIndex >= 0 && appIndex >= 0 && showIndex >= 0 && versionIndex >= 0);

    // The new name mixes accents, quotes, a semicolon, an ampersand, CJK characters and an emoji
    // outside the BMP, to test both encodings and the command-line quoting.
    const QString appName = QStringLiteral("Café \"Ünïcode\"; & more 漢字 🙂");
    // The same name goes to both the application's and the activity's label index.
    const TToolCommand command = manifestCommand(in, out, QStringLiteral("com.tavro.shop"), uint(packageIndex),
                                                 appName, uint(appIndex), uint(showIndex),
                                                 QStringLiteral("2.5 beta"), uint(versionIndex), publisher, 0);
    const QString output = runTool(command);
    QVERIFY2(!output.contains(QStringLiteral("Exception")), qPrintable(output));
    const QByteArray patched = readFile(out + QStringLiteral("AndroidManifest.xml"));
    // The output folder must hold only the patched manifest, with no temporary files.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("AndroidManifest.xml")});

    // Header and every chunk after the string pool are kept byte for byte.
    const quint32 oldPool = qFromLittleEndian<quint32>(original.constData() + 12);
    const quint32 newPool = qFromLittleEndian<quint32>(patched.constData() + 12);
    // The word at offset 4 must equal the new file size, while the first four header bytes stay
    // the same.
    QCOMPARE(qFromLittleEndian<quint32>(patched.constData() + 4), quint32(patched.size()));
    QCOMPARE(patched.left(4), original.left(4));
    QCOMPARE(patched.mid(8 + newPool), original.mid(8 + oldPool));
    // Patching must keep the pool's encoding flag as it was.
    QCOMPARE(qFromLittleEndian<quint32>(patched.constData() + 24) & 0x100,
             qFromLittleEndian<quint32>(original.constData() + 24) & 0x100);

    // Android's own tool reads the new values; everything else is unchanged.
    const QString package = out + QStringLiteral("patched.apk");
    QVERIFY(QFile::copy(m_package, package));
    QVERIFY(replaceZipEntry(package, "AndroidManifest.xml", patched));
    QString expected = dumpManifest(m_package);
    // Each expected value is replaced in aapt's "value (Raw: value)" form, with quotes escaped as
    // aapt prints them. The old value must be present first, so a missed replacement fails the
    // test.
    const auto replaceValue = [&expected](const QString &from, QString to) {
        const QString pattern = QStringLiteral("\"%1\" (Raw: \"%1\")");
        QVERIFY(expected.contains(pattern.arg(from)));
        expected.replace(pattern.arg(from), pattern.arg(to.replace(u'"', QStringLiteral("\\\""))));
    };
    replaceValue(QStringLiteral("com.example.small"), QStringLiteral("com.tavro.shop"));
    replaceValue(QStringLiteral("Small App"), appName);
    replaceValue(QStringLiteral("Small Show"), appName);
    replaceValue(QStringLiteral("1.0"), QStringLiteral("2.5 beta"));
    // The whole dump must match, so any change beyond the four values fails.
    QCOMPARE(dumpManifest(package), expected);
}

void TestToolArchives::longUtf16Value()
{
    // UTF-16 entries take a long length form; a long value is written whole.
    const QString in = makeFolder(QStringLiteral("long-in"));
    const QString out = makeFolder(QStringLiteral("long-out"));
    writeFile(in + QStringLiteral("AndroidManifest.xml"), m_manifest);
    const int appIndex = manifestStrings(in + QStringLiteral("AndroidManifest.xml")).value(QStringLiteral("Small App"));
    // 40,000 characters plus "end" make 40,003 UTF-16 units. The tail checks that the end of the
    // value was written too.
    const QString longName = QString(40000, u'w') + QStringLiteral("end");
    const QString output = runTool(manifestCommand(in, out, QStringLiteral("com.example.small"), 0, longName,
                                                   uint(appIndex), uint(appIndex), QStringLiteral("1.0"), 1,
                                                   QString(), 0));
    QVERIFY2(!output.contains(QStringLiteral("Exception")), qPrintable(output.left(400)));
    // The full long value must be listed at the index it replaced.
    QCOMPARE(manifestStrings(out + QStringLiteral("AndroidManifest.xml")).value(longName, -1), appIndex);
}

void TestToolArchives::badManifest_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("value");

    // Each row gives an input that the tool must refuse: plain text, half a manifest, an empty
    // file, an index past the pool, and a name too long for a UTF-8 pool.
    QTest::newRow("text file") << QByteArray("<manifest package=\"a.b\"/>\n") << false << 1 << QStringLiteral("x");
    QTest::newRow("truncated file") << m_manifest.left(m_manifest.size() / 2) << false << 1 << QStringLiteral("x");
    QTest::newRow("empty file") << QByteArray() << false << 1 << QStringLiteral("x");
    QTest::newRow("index out of range") << m_manifest << false << 100000 << QStringLiteral("x");
    // 0x8000 is 32,768 characters, given to a manifest converted to UTF-8 before the tool runs.
    QTest::newRow("too long for UTF-8") << m_manifest << true << 1 << QString(0x8000, u'x');
    // "missing" is a marker: badManifest writes no input file at all for this row.
    QTest::newRow("no manifest") << QByteArray("missing") << false << 1 << QStringLiteral("x");
}

void TestToolArchives::badManifest()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, utf8);
    QFETCH(int, index);
    QFETCH(QString, value);

    const QString in = makeFolder(QStringLiteral("bad-in-%1").arg(QTest::currentDataTag()));
    const QString out = makeFolder(QStringLiteral("bad-out-%1").arg(QTest::currentDataTag()));
    QString manifest = in + QStringLiteral("AndroidManifest.xml");
    // The marker row leaves the input absent instead of writing the word as file contents.
    if (input != "missing")
        writeFile(manifest, input);
    if (utf8) {
        const QString copy = utf8Copy(manifest);
        QFile::remove(manifest);
        QVERIFY(QFile::rename(copy, manifest));
    }
    // Starting at zero means only a non-zero code set by the tool can pass the exit check.
    int exitCode = 0;
    const QString output = runTool(manifestCommand(in, out, QStringLiteral("p"), uint(index), value, 2, 3,
                                                   QStringLiteral("1"), 4, QString(), 0),
                                   &exitCode);
    QVERIFY2(output.contains(QStringLiteral("Exception")), qPrintable(output));
    QVERIFY(exitCode != 0);
    // A refused manifest must leave the output folder with no entries at all, hidden ones
    // included.
    QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Runs the slots in declaration order in a non-GUI application, so initTestCase runs before the
// tests that use the package and key store.
QTEST_GUILESS_MAIN(TestToolArchives)
#include "test_tool_archives.moc"
