/*
 * A QtTest suite for the staged player template that package builds start from. It checks the RC4
 * cipher against known vectors, key-length limits and a round trip, then how the template key is
 * read from template.ini. Next it checks the template's files and its compiled manifest, parsed
 * with TBinaryXml: the string indexes and the version-code offset that stay fixed. Finally it runs
 * Android's aapt and dexdump on a zipped copy and on the deciphered code. Helpers share one
 * template folder and key, and initTestCase must pass first or nothing else can find the template.
 */
#include "app/app_utils.h"
#include "app/error.h"
#include "app/paths.h"
#include "publish/rc4.h"

#include "binary_xml.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

// The staged player template: the RC4 cipher and template key it depends on, its compiled
// manifest's fixed positions, and what Android's own tools read from it.
class TestPlayer : public QObject
{
    Q_OBJECT

private:
    // Returns an empty array when the file can't be opened, so later checks on the content fail
    // instead of the test crashing.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A failed open records a test failure and returns from this helper only; the caller carries
    // on.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
        file.write(bytes);
    }
    // Runs a tool and returns its merged output; fails the test when it does not run.
    static QString run(const QString &program, const QStringList &arguments, const QString &folder = QString())
    {
        // A missing tool yields a placeholder in angle brackets instead of output, so the caller's
        // contains checks fail and print that placeholder.
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return QStringLiteral("<%1 is not installed>").arg(program);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (!folder.isEmpty())
            process.setWorkingDirectory(folder);
        process.start(path, arguments);
        // Waits at most 60 s and returns whatever output the tool produced by then.
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAll());
    }
    // Ends in a separator; file names are appended to it directly.
    static QString templateRoot() { return showcaseTemplateFolder(); }
    // dexdump's disassembly of the deciphered template code.
    static QString disassembly(const QTemporaryDir &dir)
    {
        // RC4 is its own inverse, so ciphering the stored classes_reg.dex with the template key
        // deciphers it.
        const QString file = dir.filePath(QStringLiteral("classes.dex"));
        writeFile(file, rc4Crypt(templateKey(), readFile(templateRoot() + QStringLiteral("classes_reg.dex"))));
        return run(QStringLiteral("dexdump"), {QStringLiteral("-d"), file});
    }
    // readTemplateKey throws TError when the file is missing, as templateKeyFile checks.
    static QByteArray templateKey() { return readTemplateKey(resourcesFolder() + QStringLiteral("template.ini")); }
    // The template zipped as a package would be, with the code deciphered.
    static QString zipTemplate(const QTemporaryDir &dir, const QByteArray &manifest);

private slots:
    // QtTest runs initTestCase before every other slot, then the rest in declaration order.
    void initTestCase();
    void rc4Vectors_data();
    void rc4Vectors();
    void rc4KeyLength_data();
    void rc4KeyLength();
    void rc4RoundTrip();
    void templateKeyFile_data();
    void templateKeyFile();
    void templateEntries();
    void manifestFixedPositions();
    void manifestReadByAapt();
    void versionCodeOffset();
    void manifestConfigChanges();
    void decipheredCode();
    void frameworkMethodsAtApi21();
    void textZoomFixed();
};

// Builds dir/root with the resource table, the res tree, the given manifest and the deciphered
// code (assets are left out), and zips it from inside root.
QString TestPlayer::zipTemplate(const QTemporaryDir &dir, const QByteArray &manifest)
{
    const QString root = dir.filePath(QStringLiteral("root"));
    QDir().mkpath(root);
    QFile::copy(templateRoot() + QStringLiteral("resources.arsc"), root + QStringLiteral("/resources.arsc"));
    copyFolder(templateRoot() + QStringLiteral("res"), root + QStringLiteral("/res"));
    writeFile(root + QStringLiteral("/AndroidManifest.xml"), manifest);
    writeFile(root + QStringLiteral("/classes.dex"),
              rc4Crypt(templateKey(), readFile(templateRoot() + QStringLiteral("classes_reg.dex"))));
    const QString zip = dir.filePath(QStringLiteral("template.zip"));
    // Run from root with "." so entries have plain paths such as AndroidManifest.xml; if zip is
    // missing no archive is made and aapt's output will show it.
    run(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), zip, QStringLiteral(".")}, root);
    return zip;
}

void TestPlayer::initTestCase()
{
    // Without the built template the suite stops here, with a message saying so.
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY2(QFile::exists(templateRoot() + QStringLiteral("AndroidManifest.xml")),
             "the player template is not built");
}

void TestPlayer::rc4Vectors_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    // Each row: key, plaintext and expected ciphertext in hex.
    QTest::newRow("Key/Plaintext") << QByteArray("Key") << QByteArray("Plaintext")
                                   << QByteArray::fromHex("bbf316e8d940af0ad3");
    QTest::newRow("Wiki/pedia") << QByteArray("Wiki") << QByteArray("pedia") << QByteArray::fromHex("1021bf0420");
    QTest::newRow("Secret/Attack at dawn") << QByteArray("Secret") << QByteArray("Attack at dawn")
                                           << QByteArray::fromHex("45a01f645fc35b383552544b9bf5");
    // Key stream of the 40-bit key 0102030405 from offset 0.
    QTest::newRow("40-bit key stream") << QByteArray::fromHex("0102030405") << QByteArray(16, '\0')
                                       << QByteArray::fromHex("b2396305f03dc027ccc3524a0a1118a8");
}

void TestPlayer::rc4Vectors()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    // Compared as hex so a mismatch prints readably.
    QCOMPARE(rc4Crypt(key, plain).toHex(), cipher.toHex());

    // The state-level calls, as the template code uses them: one pass from index 0.
    TRC4State state;
    // A fresh state keyed once, then a single pass over the whole input, must match the one-shot
    // call.
    rc4KeySchedule(state, reinterpret_cast<const std::uint8_t *>(key.constData()), int(key.size()));
    QByteArray out(plain.size(), '\0');
    rc4Crypt(state, reinterpret_cast<const std::uint8_t *>(plain.constData()),
             reinterpret_cast<std::uint8_t *>(out.data()), plain.size());
    QCOMPARE(out.toHex(), cipher.toHex());
}

void TestPlayer::rc4KeyLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("valid");
    // Boundaries: 0 and 257 must be rejected, 1 and 256 accepted.
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("256") << 256 << true;
    QTest::newRow("257") << 257 << false;
}

void TestPlayer::rc4KeyLength()
{
    QFETCH(int, length);
    QFETCH(bool, valid);
    const QByteArray key(length, 'k');
    QString error;
    try {
        rc4Crypt(key, QByteArray("data"));
    } catch (const TError &e) {
        error = e.text();
    }
    // Valid lengths leave error empty; invalid ones must give exactly this message.
    QCOMPARE(error, valid ? QString() : QStringLiteral("RC4: Invalid key length"));
}

void TestPlayer::rc4RoundTrip()
{
    QByteArray plain(70000, Qt::Uninitialized);
    // The fixed seed 7 gives the same 70000 bytes on every run.
    QRandomGenerator generator(7);
    for (char &c : plain)
        c = char(generator.bounded(256));
    const QByteArray key = templateKey();
    const QByteArray cipher = rc4Crypt(key, plain);
    QCOMPARE(cipher.size(), plain.size());
    QVERIFY(cipher != plain);
    // Ciphering the ciphertext with the same key must give the plaintext back.
    QVERIFY(rc4Crypt(key, cipher) == plain);
    // Empty input gives empty output, not an error.
    QVERIFY(rc4Crypt(key, QByteArray()).isEmpty());
}

void TestPlayer::templateKeyFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("key");
    // Only the Key of the [ShowCase] group counts; comments, other groups and CRLF endings are
    // passed over, and a key that is empty, in another group only, or not ASCII must end up empty.
    QTest::newRow("plain") << QByteArray("[ShowCase]\nKey=abc,def;x1\n") << QByteArray("abc,def;x1");
    QTest::newRow("comments, other groups, CRLF")
        << QByteArray("; note\r\n[Other]\r\nKey=wrong\r\n[ShowCase]\r\nName=x\r\nKey=right\r\n") << QByteArray("right");
    QTest::newRow("key of another group only") << QByteArray("[Other]\nKey=wrong\n") << QByteArray();
    QTest::newRow("empty key") << QByteArray("[ShowCase]\nKey=\n") << QByteArray();
    QTest::newRow("not ASCII") << QByteArray("[ShowCase]\nKey=sch\xc3\xb6n\n") << QByteArray();
}

void TestPlayer::templateKeyFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, key);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("template.ini"));
    writeFile(file, content);
    QByteArray read;
    try {
        read = readTemplateKey(file);
    } catch (const TError &) {
        // A thrown error and an empty result are both compared as an empty key.
        read.clear();
    }
    QCOMPARE(read, key);

    // The shipped key: 11 characters, as every package build deciphers with it.
    QCOMPARE(templateKey().size(), 11);
    // A missing file must throw rather than return an empty key.
    QVERIFY_THROWS_EXCEPTION(TError, readTemplateKey(dir.filePath(QStringLiteral("missing.ini"))));
}

void TestPlayer::templateEntries()
{
    // Hidden entries are listed too, so a stray dot file fails the comparison; sorting removes any
    // dependence on listing order.
    QStringList top = QDir(templateRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    top.sort();
    QCOMPARE(top, QStringList({QStringLiteral("AndroidManifest.xml"), QStringLiteral("assets"),
                               QStringLiteral("classes_reg.dex"), QStringLiteral("res"),
                               QStringLiteral("resources.arsc")}));
    for (const char *name : {"assets/player/index.html", "assets/player/player.js", "assets/player/player.css",
                             "assets/player/fonts/NotoSerif-Regular.ttf", "assets/player/fonts/NotoSans-Regular.ttf",
                             "assets/player/fonts/NotoSansMono-Regular.ttf"}) {
        // QFileInfo reports size 0 for a missing file, so this checks existence and content at
        // once.
        QVERIFY2(QFileInfo(templateRoot() + QLatin1String(name)).size() > 0, name);
    }
    // Starts with the PNG signature.
    QVERIFY(readFile(templateRoot() + QStringLiteral("res/drawable-xxxhdpi-v4/icon.png")).startsWith("\x89PNG"));
    // Enciphered: no dex header in the clear.
    QVERIFY(!readFile(templateRoot() + QStringLiteral("classes_reg.dex")).startsWith("dex\n"));
}

void TestPlayer::manifestFixedPositions()
{
    const QByteArray bytes = readFile(templateRoot() + QStringLiteral("AndroidManifest.xml"));
    TBinaryXml xml;
    QString error;
    QVERIFY2(xml.read(bytes, &error), qPrintable(error));

    const TBinaryXml::Element *manifest = xml.firstElement(QStringLiteral("manifest"));
    const TBinaryXml::Element *application = xml.firstElement(QStringLiteral("application"));
    const TBinaryXml::Element *activity = xml.firstElement(QStringLiteral("activity"));
    QVERIFY(manifest && application && activity);

    struct Fixed {
        int index;
        const TBinaryXml::Attribute *attribute;
    };
    const QList<Fixed> fixed = {
        {14, manifest->plainAttribute(QStringLiteral("package"))},
        {15, manifest->attribute(0x0101021c)},      // versionName
        {18, application->attribute(0x01010001)},   // label
        {21, activity->attribute(0x01010001)},      // label
    };
    for (const Fixed &f : fixed) {
        QVERIFY2(f.attribute, qPrintable(QString::number(f.index)));
        QCOMPARE(f.attribute->dataType, TBinaryXml::typeString);
        QCOMPARE(f.attribute->rawValue, quint32(f.index));
        QCOMPARE(f.attribute->data, quint32(f.index));
        // Raw and typed value of this one attribute, nothing else.
        QCOMPARE(xml.referenceCount(f.index), 2);
    }
    QCOMPARE(xml.strings().at(14), QStringLiteral("com.tavro.showcase"));
    QCOMPARE(xml.strings().at(15), QStringLiteral("1.0"));
    QVERIFY(!xml.strings().at(18).isEmpty());
    QVERIFY(!xml.strings().at(21).isEmpty());

    const TBinaryXml::Attribute *versionCode = manifest->attribute(0x0101021b);
    QVERIFY(versionCode);
    // The version code's data word lies at byte 1312 of the file and holds 1 in little-endian
    // order.
    QCOMPARE(versionCode->dataOffset, qsizetype(1312));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 1312), quint32(1));

    const TBinaryXml::Attribute *name = activity->attribute(0x01010003);
    QVERIFY(name);
    QCOMPARE(xml.strings().at(name->data), QStringLiteral("com.tavro.showcase.main.ShowCaseActivity"));
    // The activity's exported attribute is present and non-zero.
    QVERIFY(activity->attribute(0x01010010) && activity->attribute(0x01010010)->data != 0);   // exported
    const TBinaryXml::Element *sdk = xml.firstElement(QStringLiteral("uses-sdk"));
    // The two uses-sdk attributes must hold 21 and 35, the values aapt reports below as sdkVersion
    // and targetSdkVersion.
    QVERIFY(sdk && sdk->attribute(0x0101020c) && sdk->attribute(0x01010270));
    QCOMPARE(sdk->attribute(0x0101020c)->data, quint32(21));
    QCOMPARE(sdk->attribute(0x01010270)->data, quint32(35));
    // The template asks for no permissions.
    QVERIFY(!xml.firstElement(QStringLiteral("uses-permission")));
}

void TestPlayer::manifestReadByAapt()
{
    // Checks what Android's own tool reads from the zipped template, not only what TBinaryXml
    // reads.
    QTemporaryDir dir;
    const QByteArray manifest = readFile(templateRoot() + QStringLiteral("AndroidManifest.xml"));
    const QString zip = zipTemplate(dir, manifest);

    const QString strings = run(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("xmlstrings"), zip,
                                                        QStringLiteral("AndroidManifest.xml")});
    // aapt numbers strings from 0, as TBinaryXml does, so #14 and #15 are the same entries checked
    // above.
    QVERIFY2(strings.contains(QStringLiteral("String #14: com.tavro.showcase\n")), qPrintable(strings));
    QVERIFY2(strings.contains(QStringLiteral("String #15: 1.0\n")), qPrintable(strings));

    const QString badging = run(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("badging"), zip});
    for (const char *expected : {"package: name='com.tavro.showcase' versionCode='1' versionName='1.0'",
                                 "sdkVersion:'21'", "targetSdkVersion:'35'", "application-label:'ShowCase'",
                                 "launchable-activity: name='com.tavro.showcase.main.ShowCaseActivity'",
                                 "application-icon-160:'res/drawable-mdpi-v4/icon.png'",
                                 "application-icon-240:'res/drawable-hdpi-v4/icon.png'",
                                 "application-icon-320:'res/drawable-xhdpi-v4/icon.png'",
                                 "application-icon-480:'res/drawable-xxhdpi-v4/icon.png'",
                                 "application-icon-640:'res/drawable-xxxhdpi-v4/icon.png'"}) {
        // On failure, prints the expected line followed by aapt's full output.
        QVERIFY2(badging.contains(QLatin1String(expected)), qPrintable(expected + QStringLiteral("\n") + badging));
    }
    QVERIFY2(!badging.contains(QStringLiteral("uses-permission")), qPrintable(badging));
}

void TestPlayer::versionCodeOffset()
{
    // What the package builder does: four bytes at 1312. Android's reader must see them.
    QByteArray manifest = readFile(templateRoot() + QStringLiteral("AndroidManifest.xml"));
    // 258 = 0x102 is written as the bytes 02 01 00 00; aapt must then report versionCode='258'.
    qToLittleEndian<quint32>(258, manifest.data() + 1312);
    QTemporaryDir dir;
    const QString badging = run(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("badging"),
                                                        zipTemplate(dir, manifest)});
    QVERIFY2(badging.contains(QStringLiteral("versionCode='258'")), qPrintable(badging));
}

void TestPlayer::decipheredCode()
{
    QTemporaryDir dir;
    // The deciphered code must start with the dex header, then dexdump must find the activity
    // class, its superclass and a WebViewClient callback name.
    const QByteArray dex = rc4Crypt(templateKey(), readFile(templateRoot() + QStringLiteral("classes_reg.dex")));
    QVERIFY(dex.startsWith("dex\n035"));
    const QString file = dir.filePath(QStringLiteral("classes.dex"));
    writeFile(file, dex);
    const QString dump = run(QStringLiteral("dexdump"), {file});
    QVERIFY2(dump.contains(QStringLiteral("Class descriptor  : 'Lcom/tavro/showcase/main/ShowCaseActivity;'")), qPrintable(dump));
    QVERIFY2(dump.contains(QStringLiteral("Superclass        : 'Landroid/app/Activity;'")), qPrintable(dump));
    QVERIFY2(dump.contains(QStringLiteral("shouldOverrideUrlLoading")), qPrintable(dump));
}

void TestPlayer::manifestConfigChanges()
{
    TBinaryXml xml;
    QString error;
    QVERIFY2(xml.read(readFile(templateRoot() + QStringLiteral("AndroidManifest.xml")), &error), qPrintable(error));
    const TBinaryXml::Element *activity = xml.firstElement(QStringLiteral("activity"));
    QVERIFY(activity);
    // The activity's configChanges bit mask; every bit in the table below must be set.
    const TBinaryXml::Attribute *configChanges = activity->attribute(0x0101001f);
    QVERIFY(configChanges);
    // The changes a phone makes while the player shows (rotation, dark mode, font size,
    // display size, language, a keyboard attached) need no restart.
    const struct {
        const char *name;
        quint32 bit;
    } needed[] = {
        {"locale", 0x4},       {"keyboard", 0x10},        {"keyboardHidden", 0x20}, {"navigation", 0x40},
        {"orientation", 0x80}, {"screenLayout", 0x100},   {"uiMode", 0x200},        {"screenSize", 0x400},
        {"smallestScreenSize", 0x800}, {"density", 0x1000}, {"layoutDirection", 0x2000},
        {"fontScale", 0x40000000},
    };
    for (const auto &flag : needed)
        QVERIFY2(configChanges->data & flag.bit, flag.name);
}

void TestPlayer::frameworkMethodsAtApi21()
{
    // API level at which each framework method the template may call was added (Android's
    // reference documentation); the README lists the same methods.
    const QHash<QString, int> added = {
        {QStringLiteral("Landroid/app/Activity;.<init>:()V"), 1},
        {QStringLiteral("Landroid/app/Activity;.onCreate:(Landroid/os/Bundle;)V"), 1},
        {QStringLiteral("Landroid/app/Activity;.onSaveInstanceState:(Landroid/os/Bundle;)V"), 1},
        {QStringLiteral("Landroid/app/Activity;.setContentView:(Landroid/view/View;)V"), 1},
        {QStringLiteral("Landroid/app/Activity;.onKeyDown:(ILandroid/view/KeyEvent;)Z"), 1},
        {QStringLiteral("Landroid/app/Activity;.onPause:()V"), 1},
        {QStringLiteral("Landroid/app/Activity;.onResume:()V"), 1},
        {QStringLiteral("Landroid/app/Activity;.onDestroy:()V"), 1},
        {QStringLiteral("Landroid/app/Activity;.startActivity:(Landroid/content/Intent;)V"), 1},
        {QStringLiteral("Landroid/webkit/WebView;.<init>:(Landroid/content/Context;)V"), 1},
        {QStringLiteral("Landroid/webkit/WebView;.getSettings:()Landroid/webkit/WebSettings;"), 1},
        {QStringLiteral("Landroid/webkit/WebView;.setWebViewClient:(Landroid/webkit/WebViewClient;)V"), 1},
        {QStringLiteral("Landroid/webkit/WebView;.loadUrl:(Ljava/lang/String;)V"), 1},
        {QStringLiteral("Landroid/webkit/WebView;.canGoBack:()Z"), 1},
        {QStringLiteral("Landroid/webkit/WebView;.goBack:()V"), 1},
        {QStringLiteral("Landroid/webkit/WebView;.saveState:(Landroid/os/Bundle;)Landroid/webkit/WebBackForwardList;"), 1},
        {QStringLiteral("Landroid/webkit/WebView;.restoreState:(Landroid/os/Bundle;)Landroid/webkit/WebBackForwardList;"), 1},
        {QStringLiteral("Landroid/webkit/WebView;.destroy:()V"), 1},
        {QStringLiteral("Landroid/webkit/WebView;.onPause:()V"), 11},
        {QStringLiteral("Landroid/webkit/WebView;.onResume:()V"), 11},
        {QStringLiteral("Landroid/webkit/WebSettings;.setJavaScriptEnabled:(Z)V"), 1},
        {QStringLiteral("Landroid/webkit/WebSettings;.setAllowFileAccess:(Z)V"), 3},
        {QStringLiteral("Landroid/webkit/WebSettings;.setTextZoom:(I)V"), 14},
        {QStringLiteral("Landroid/webkit/WebSettings;.setMinimumFontSize:(I)V"), 1},
        {QStringLiteral("Landroid/webkit/WebSettings;.setMinimumLogicalFontSize:(I)V"), 1},
        {QStringLiteral("Landroid/webkit/WebSettings;.setAllowFileAccessFromFileURLs:(Z)V"), 16},
        {QStringLiteral("Landroid/webkit/WebSettings;.setMediaPlaybackRequiresUserGesture:(Z)V"), 17},
        {QStringLiteral("Landroid/webkit/WebViewClient;.<init>:()V"), 1},
        {QStringLiteral("Landroid/widget/FrameLayout;.<init>:(Landroid/content/Context;)V"), 1},
        {QStringLiteral("Landroid/view/ViewGroup;.addView:(Landroid/view/View;)V"), 1},
        {QStringLiteral("Landroid/view/View;.setBackgroundColor:(I)V"), 1},
        {QStringLiteral("Landroid/view/View;.setFitsSystemWindows:(Z)V"), 14},
        {QStringLiteral("Landroid/net/Uri;.parse:(Ljava/lang/String;)Landroid/net/Uri;"), 1},
        {QStringLiteral("Landroid/net/Uri;.getScheme:()Ljava/lang/String;"), 1},
        {QStringLiteral("Landroid/content/Intent;.<init>:(Ljava/lang/String;Landroid/net/Uri;)V"), 1},
        {QStringLiteral("Ljava/lang/String;.startsWith:(Ljava/lang/String;)Z"), 1},
        {QStringLiteral("Ljava/lang/String;.equalsIgnoreCase:(Ljava/lang/String;)Z"), 1},
    };
    QTemporaryDir dir;
    const QString dump = disassembly(dir);
    // Captures the method after an invoke's register list, for example
    // "Landroid/view/View;.setBackgroundColor:(I)V".
    static const QRegularExpression invoke(QStringLiteral(R"(invoke-[a-z/-]+ \{[^}]*\}, (L[^;]+;\.[^:]+:\S+))"));
    QSet<QString> called;
    for (const QRegularExpressionMatch &match : invoke.globalMatch(dump)) {
        // Calls into the template's own classes are not framework methods and are skipped.
        if (!match.captured(1).startsWith(QLatin1String("Lcom/tavro/")))
            called.insert(match.captured(1));
    }
    // Guards against passing on an empty dump or a placeholder from run, which match nothing.
    QVERIFY2(called.size() > 10, qPrintable(dump));
    for (const QString &method : std::as_const(called)) {
        QVERIFY2(added.contains(method), qPrintable(QStringLiteral("not in the API table: ") + method));
        QVERIFY2(added.value(method) <= 21, qPrintable(method));
    }
}

void TestPlayer::textZoomFixed()
{
    // The system's font scale must not grow the page's texts (zoom 100 %), and the
    // WebView's minimum font sizes must not grow small ones (1 px).
    QTemporaryDir dir;
    const QString dump = disassembly(dir);
    // The value 100 is loaded into a register, and on the very next line setTextZoom is called
    // with that same register (\1) as its argument.
    static const QRegularExpression zoom(QStringLiteral(
        R"(const/16 (v\d+), #int 100 [^\n]*\n[^\n]*invoke-virtual \{v\d+, \1\}, Landroid/webkit/WebSettings;\.setTextZoom:\(I\)V)"));
    QVERIFY2(zoom.match(dump).hasMatch(), qPrintable(dump));
    // A register loaded with 1, then on the next two lines setMinimumFontSize and
    // setMinimumLogicalFontSize both called with that register.
    static const QRegularExpression minimum(QStringLiteral(
        R"(const/4 (v\d+), #int 1 [^\n]*\n[^\n]*invoke-virtual \{v\d+, \1\}, Landroid/webkit/WebSettings;\.setMinimumFontSize:\(I\)V)"
        R"([^\n]*\n[^\n]*invoke-virtual \{v\d+, \1\}, Landroid/webkit/WebSettings;\.setMinimumLogicalFontSize:\(I\)V)"));
    QVERIFY2(minimum.match(dump).hasMatch(), qPrintable(dump));
}

// A main with a core application and no GUI, which runs every slot of the suite.
QTEST_GUILESS_MAIN(TestPlayer)
#include "test_player.moc"
