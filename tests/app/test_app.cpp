/*
 * Qt Test suite for the shared application helpers: splitting text, message tables and formatting,
 * paths and display paths, letter numbering, the XML reader and writer, the user settings object,
 * reading, rounding and writing numbers, copying and deleting folders, private temporary folders
 * and filtering of outside addresses. Each private slot builds its own input, mostly inside a
 * QTemporaryDir so files vanish with it, calls the helper and states the expected result with
 * QCOMPARE or QVERIFY. A slot ending in _data fills a row table that its partner slot reads
 * through QFETCH, once per row. Tests that point the application folder somewhere reset it with
 * setApplicationFolder(QString()) at their end.
 */
#include "app/app_utils.h"
#include "app/error.h"
#include "app/language.h"
#include "app/outside_address.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "app/xml_helper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// QtTest runs the private slots in the order they are declared. The two static helpers do raw byte
// I/O, so assertions see the exact file contents and not what a helper under test would read back.
class TestApp : public QObject
{
    Q_OBJECT

private:
    // QVERIFY in a void helper returns only from the helper on failure, but the failure is still
    // recorded against the running test. The file is truncated first and is closed when QFile
    // leaves scope.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened gives an empty array, so a missing file fails the comparison
    // against any nonempty expected content instead of failing here.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // Each name ending in _data supplies the rows for the slot of the same name without that
    // suffix.
    void outsideAddresses_data();
    void outsideAddresses();
    void split_data();
    void split();
    void messageTable();
    void pathHelpers();
    void letters_data();
    void letters();
    void xmlRoundTrip();
    void xmlChildren();
    void xmlReadNeverWrites();
    void xmlBadFiles();
    void userDefaultsAndOnlyRoot();
    void userLenientValues();
    void userRoundTripAndPassword();
    void userCorruptFile();
    void numberReading_data();
    void numberReading();
    void wholeNumbers_data();
    void wholeNumbers();
    void numberWriting_data();
    void numberWriting();
    void textHelpers();
    void copyAndDeleteFolder();
    void privateTemporaryFolder();
};

// The quotes column empty means no quote characters. The escape character is fixed to a backslash
// by split().
void TestApp::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("quotes");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("empty part") << "a,b,,c" << "," << "" << QStringList{"a", "b", "", "c"};
    // Empty text still yields one empty part, not an empty list.
    QTest::newRow("empty text") << "" << "," << "" << QStringList{""};
    // The C++ literal is the text a\,b: the escape makes the comma literal and is itself dropped.
    QTest::newRow("escape") << "a\\,b,c" << "," << "" << QStringList{"a,b", "c"};
    QTest::newRow("quoted") << "\"x,y\",z" << "," << "\"" << QStringList{"x,y", "z"};
    // A lone escape at the very end is dropped.
    QTest::newRow("trailing escape") << "ab\\" << "," << "" << QStringList{"ab"};
    // The text is a\\,b: the escaped escape becomes one backslash, and the comma after it still
    // splits.
    QTest::newRow("escaped escape") << "a\\\\,b" << "," << "" << QStringList{"a\\", "b"};
    // A delimiter at the end leaves a trailing empty part, and multi-character delimiters are
    // matched whole.
    QTest::newRow("long delimiter") << "a||b||" << "||" << "" << QStringList{"a", "b", ""};
    // A quote character is plain text when the quotes argument does not name it.
    QTest::newRow("quote not a quote") << "\"a,b" << "," << "" << QStringList{"\"a", "b"};
}

void TestApp::split()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(QString, quotes);
    QFETCH(QStringList, parts);
    QCOMPARE(Split(text, delimiter, u'\\', quotes), parts);
}

void TestApp::messageTable()
{
    QTemporaryDir dir;
    // 256 slots so indices 0 to 255 exist; the test later checks that index 255 itself is filled.
    QStringList table(256);
    table[5] = QStringLiteral("kept");
    // An empty file name reports failure.
    QVERIFY(!LoadMessageTable(table, 255, QString(), QStringLiteral("Strings")));
    // A missing file is not a failure and leaves earlier entries, such as index 5, untouched.
    QVERIFY(LoadMessageTable(table, 255, dir.filePath(QStringLiteral("missing.lng")), QStringLiteral("Strings")));
    QCOMPARE(table.at(5), QStringLiteral("kept"));

    // UTF-16 with BOM, a partially filled section, another section's keys ignored.
    const QString ini = QStringLiteral("[Other]\r\n1=wrong\r\n[Strings]\r\n1=One||Two\r\n5=\r\n7 = Seven \r\n255=Last é\r\n");
    const QString path = dir.filePath(QStringLiteral("English.lng"));
    // FF FE is the little-endian byte order mark. The code units after it are copied in host byte
    // order, so they match the mark on little-endian machines.
    QByteArray bytes("\xFF\xFE");
    bytes += QByteArray(reinterpret_cast<const char *>(ini.utf16()), ini.size() * 2);
    writeFile(path, bytes);
    QVERIFY(LoadMessageTable(table, 255, path, QStringLiteral("Strings")));
    // A || inside a value becomes a line break, and [Other]'s 1=wrong did not override [Strings].
    QCOMPARE(table.at(1), QStringLiteral("One\nTwo"));
    // An empty value, as in 5=, leaves the entry already in the table.
    QCOMPARE(table.at(5), QStringLiteral("kept"));
    // Blanks around the key and the value are trimmed.
    QCOMPARE(table.at(7), QStringLiteral("Seven"));
    QCOMPARE(table.at(255), QStringLiteral("Last é"));
    // Keys absent from the file stay empty.
    QVERIFY(table.at(2).isEmpty());

    // A relative name is taken from the application folder, not the current folder.
    setApplicationFolder(dir.path());
    QStringList relative(256);
    QVERIFY(LoadMessageTable(relative, 255, QStringLiteral("English.lng"), QStringLiteral("Strings")));
    QCOMPARE(relative.at(7), QStringLiteral("Seven"));
    setApplicationFolder(QString());

    // Each %s takes the next argument as text, numbers included; %d with no argument left gives
    // nothing, %% gives %, and the unknown %x is kept as it is.
    QCOMPARE(formatMessage("%s, %s and %d%% %x", {"a", 7}), QStringLiteral("a, 7 and % %x"));
    // Arguments beyond the last placeholder are ignored.
    QCOMPARE(formatMessage("only %s", {"one", "extra"}), QStringLiteral("only one"));
}

void TestApp::pathHelpers()
{
    QCOMPARE(includeTrailingSeparator(QStringLiteral("/x")), QStringLiteral("/x/"));
    QCOMPARE(includeTrailingSeparator(QStringLiteral("/x/")), QStringLiteral("/x/"));
    // An empty path gets no separator added.
    QCOMPARE(includeTrailingSeparator(QString()), QString());
    QCOMPARE(excludeTrailingSeparator(QStringLiteral("/x/")), QStringLiteral("/x"));
    QCOMPARE(excludeTrailingSeparator(QStringLiteral("/x")), QStringLiteral("/x"));
    // Backslash-separated paths are understood too, and the result uses a forward slash.
    QCOMPARE(parentAndName(QStringLiteral("D:\\proj\\img\\a.png")), QStringLiteral("img/a.png"));
    QCOMPARE(parentAndName(QStringLiteral("/home/ann/img/a.png")), QStringLiteral("img/a.png"));
    // A bare name has an empty parent, so the result starts with the slash.
    QCOMPARE(parentAndName(QStringLiteral("a.png")), QStringLiteral("/a.png"));
    QCOMPARE(parentAndName(QStringLiteral("/home/x/pics/shot 12:30.png")), QStringLiteral("pics/shot 12:30.png"));
    // A colon inside a Unix file name is kept, while a C: prefix with no folder is dropped like a
    // missing parent.
    QCOMPARE(parentAndName(QStringLiteral("C:a.png")), QStringLiteral("/a.png"));
    QCOMPARE(fileTitle(QStringLiteral("/home/x/12:30.png")), QStringLiteral("12:30"));
    QCOMPARE(nameAndExtension(QStringLiteral("UserConfig"), QStringLiteral("xml")), QStringLiteral("UserConfig.xml"));

    // Messages name places in the home folder from there, and nothing else shortened.
    const QString home = QDir::homePath();
    // Paths under the home folder are shown relative to it with a suffix; ".." and a trailing
    // slash are resolved first.
    QCOMPARE(displayPath(home + QStringLiteral("/Documents/Keys/a.key")),
             QStringLiteral("Documents/Keys/a.key in your home folder"));
    QCOMPARE(displayPath(home + QStringLiteral("/x/../Apps/")), QStringLiteral("Apps in your home folder"));
    // The home folder itself is not shortened.
    QCOMPARE(displayPath(home), home);
    // A sibling whose name only begins with the home path is left whole, so the match stops at
    // folder boundaries.
    QCOMPARE(displayPath(home + QStringLiteral("2/a.key")), home + QStringLiteral("2/a.key"));
    QCOMPARE(displayPath(QStringLiteral("/media/usb/a.key")), QStringLiteral("/media/usb/a.key"));

    // With the application folder set, resource files resolve under its Resources folder.
    setApplicationFolder(QStringLiteral("/opt/q"));
    QCOMPARE(layerConfigFile(), QStringLiteral("/opt/q/Resources/layer_config.xml"));
    QCOMPARE(defaultApplicationIconFile(), QStringLiteral("/opt/q/Resources/ShowCase/res/drawable-xxxhdpi-v4/icon.png"));
    setApplicationFolder(QString());
    QVERIFY(userDataFolder().endsWith(QStringLiteral("/tavro/Quillmere/")));
    // The build temporary folder lies inside temporaryFolder() and ends with the same two named
    // folders as the user data folder.
    QVERIFY(buildTempFolder().startsWith(temporaryFolder()));
    QVERIFY(buildTempFolder().endsWith(QStringLiteral("/tavro/Quillmere/")));
}

void TestApp::letters_data()
{
    // Numbers map to letters like spreadsheet columns: 28 is one 26 plus 2, giving A then B; 702
    // is 26 times 26 plus 26, giving ZZ; 703 moves to AAA.
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("letters");
    QTest::newRow("1") << qint64(1) << "A";
    QTest::newRow("26") << qint64(26) << "Z";
    QTest::newRow("27") << qint64(27) << "AA";
    QTest::newRow("28") << qint64(28) << "AB";
    QTest::newRow("702") << qint64(702) << "ZZ";
    QTest::newRow("703") << qint64(703) << "AAA";
    // Zero gives empty text.
    QTest::newRow("0") << qint64(0) << "";
    // The bit pattern 0x80000005 read as a signed 32-bit value is negative, and any negative input
    // gives empty text.
    QTest::newRow("negative tick count") << qint64(qint32(quint32(0x80000005u))) << "";
}

void TestApp::letters()
{
    QFETCH(qint64, number);
    QFETCH(QString, letters);
    QCOMPARE(numberToLetters(number), letters);
    // Runs once per row: the default package name is never empty and uses only A to Z.
    const QString name = defaultPackageName();
    QVERIFY(!name.isEmpty());
    for (QChar c : name)
        QVERIFY2(c >= u'A' && c <= u'Z', qPrintable(name));
}

void TestApp::xmlRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xml"));
    {
        TXmlHelper writer(path, xhm_write_file);
        QDomElement root = writer.CreateRoot(QStringLiteral("Showcase"));
        writer.AddAttribute(root, QStringLiteral("count"), qint64(-42));
        // Read back as abcdef, the CDATA end and start markers are removed from values added this
        // way.
        writer.AddNodeWithValueToRoot(QStringLiteral("name"), QStringLiteral("ab]]>cd<![cdata[ef"));
        // An empty value is written as an empty CDATA section, which the check after writing looks
        // for.
        writer.AddNodeWithValueToRoot(QStringLiteral("empty"), QString());
        // Characters XML cannot carry are left out, so the file stays readable.
        writer.AddAttribute(root, QStringLiteral("control"), QStringLiteral("a\x0b" "b\tc\uFFFF"));
        writer.AddNodeWithValueToRoot(QStringLiteral("controlValue"), QStringLiteral("x\x0c" "y\n"));
        QDomElement node = writer.AddEmptyNodeToRoot(QStringLiteral("raw"));
        // Unlike AddNodeWithValueToRoot, a value set with AddValue comes back with ]]>, & and <
        // unchanged.
        writer.AddValue(node, QStringLiteral("x]]>y & <z>"));
        // Release writes the file; the checks below read it only afterwards.
        writer.Release();
    }
    QVERIFY(readFile(path).startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    QVERIFY(readFile(path).contains("<![CDATA[]]>"));
    TXmlHelper reader(path, xhm_read_file);
    QCOMPARE(reader.RootNode().tagName(), QStringLiteral("Showcase"));
    // A number passed to AddAttribute is stored as its decimal text.
    QCOMPARE(TXmlHelper::getAttribute(reader.RootNode(), QStringLiteral("count"), QString()), QStringLiteral("-42"));
    QCOMPARE(TXmlHelper::getValueOfChild(reader.RootNode(), QStringLiteral("name")), QStringLiteral("abcdef"));
    QCOMPARE(TXmlHelper::getValueOfChild(reader.RootNode(), QStringLiteral("empty")), QString());
    // The vertical tab and U+FFFF are dropped from the attribute while the tab stays.
    QCOMPARE(TXmlHelper::getAttribute(reader.RootNode(), QStringLiteral("control"), QString()), QStringLiteral("ab\tc"));
    // The form feed is dropped from the value while the line break stays.
    QCOMPARE(TXmlHelper::getValueOfChild(reader.RootNode(), QStringLiteral("controlValue")), QStringLiteral("xy\n"));
    QCOMPARE(TXmlHelper::getValueOfChild(reader.RootNode(), QStringLiteral("raw")), QStringLiteral("x]]>y & <z>"));
    // A missing attribute returns the given default, empty or not.
    QCOMPARE(TXmlHelper::getAttribute(reader.RootNode(), QStringLiteral("none"), QString()), QString());
    QCOMPARE(TXmlHelper::getAttribute(reader.RootNode(), QStringLiteral("none"), QStringLiteral("d")), QStringLiteral("d"));
}

void TestApp::xmlChildren()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.xml"));
    writeFile(path, "<?xml version=\"1.0\"?><r><A>1</A><B/><A><![CDATA[2]]></A><C/><page/></r>");
    TXmlHelper reader(path, xhm_read_file);
    // Counts only the root's direct children with that tag name.
    QCOMPARE(reader.ChildCountOfRoot(QStringLiteral("A")), 2);
    // Tag names are matched case-sensitively, so Page does not find page.
    QCOMPARE(reader.ChildCountOfRoot(QStringLiteral("Page")), 0);
    // The index counts only same-named siblings from zero, skipping B, and a CDATA section reads
    // as the value.
    QCOMPARE(TXmlHelper::getValue(reader.getChildOfRoot(QStringLiteral("A"), 1)), QStringLiteral("2"));
    // An index past the last match, near or far, gives a null element.
    QVERIFY(reader.getChildOfRoot(QStringLiteral("A"), 2).isNull());
    QVERIFY(reader.getChildOfRoot(QStringLiteral("A"), 7).isNull());
    QCOMPARE(TXmlHelper::getValueOfChild(reader.RootNode(), QStringLiteral("A"), 0), QStringLiteral("1"));
    // An element with no content reads as empty.
    QCOMPARE(TXmlHelper::getValueOfChild(reader.RootNode(), QStringLiteral("B")), QString());
}

void TestApp::xmlReadNeverWrites()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.xml"));
    const QByteArray original = "<?xml version=\"1.0\"?>\n<r   a='1'><x>text</x></r>\n";
    writeFile(path, original);
    {
        TXmlHelper reader(path, xhm_read_file);
        QDomElement root = reader.RootNode();
        // Changes made through a reader are never saved, even when it is destroyed; the original
        // bytes, odd spacing included, must stay.
        reader.AddNodeWithValue(root, QStringLiteral("added"), QStringLiteral("v"));
    }
    QCOMPARE(readFile(path), original);
}

void TestApp::xmlBadFiles()
{
    QTemporaryDir dir;
    // Both a missing file and a malformed one raise TError from the constructor.
    QVERIFY_THROWS_EXCEPTION(TError, TXmlHelper(dir.filePath(QStringLiteral("missing.xml")), xhm_read_file));
    const QString bad = dir.filePath(QStringLiteral("bad.xml"));
    writeFile(bad, "<r><unclosed></r>");
    QVERIFY_THROWS_EXCEPTION(TError, TXmlHelper(bad, xhm_read_file));
    // A writer left by an error keeps the good file that was there.
    const QString good = dir.filePath(QStringLiteral("good.xml"));
    writeFile(good, "<?xml version=\"1.0\"?><r>kept</r>");
    // The writer is destroyed during unwinding without Release, and the file it would have
    // replaced keeps its old bytes.
    try {
        TXmlHelper partial(good, xhm_write_file);
        partial.CreateRoot(QStringLiteral("half"));
        throw TError(QStringLiteral("failed while building"));
    } catch (const TError &) {
    }
    QCOMPARE(readFile(good), QByteArray("<?xml version=\"1.0\"?><r>kept</r>"));

    // Opening a writer in a folder that does not exist does not throw; the failure surfaces only
    // at Release.
    TXmlHelper writer(dir.filePath(QStringLiteral("no/such/folder/w.xml")), xhm_write_file);
    writer.CreateRoot(QStringLiteral("r"));
    QVERIFY_THROWS_EXCEPTION(TError, writer.Release());
}

void TestApp::userDefaultsAndOnlyRoot()
{
    QTemporaryDir dir;
    // The constructor creates the missing sub folder for the settings file.
    TUser user(dir.filePath(QStringLiteral("sub/UserConfig")));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("sub"))).isDir());
    // With no settings file, loading succeeds and gives the defaults.
    QVERIFY(user.LoadConfigs());
    QCOMPARE(user.pageWidth(), 1280);
    QCOMPARE(user.pageHeight(), 720);
    QCOMPARE(user.VersionCode(), 1);
    QCOMPARE(user.VersionName(), QStringLiteral("1.0"));
    QCOMPARE(user.backgroundColor(), 8454143);
    QCOMPARE(user.PackagePrefix(), QStringLiteral("com.tavro.showcase"));
    QCOMPARE(user.ApplicationName(), QStringLiteral("New showcase"));

    writeFile(user.FUserConfigFilePath, "<?xml version=\"1.0\" encoding=\"utf-8\"?><Configs/>");
    // Set before loading to show that a missing element leaves the flag as it was.
    user.SetuseToAllPages(true);
    QVERIFY(user.LoadConfigs());
    QCOMPARE(user.pageWidth(), 1280);
    QCOMPARE(user.backgroundColor(), 8454143);
    QCOMPARE(user.useToAllPages(), true);
    // A file holding only the root leaves numbers and the flag as they were, but text settings
    // read as empty.
    QCOMPARE(user.VersionName(), QString());
    QCOMPARE(user.PackagePrefix(), QString());
}

void TestApp::userLenientValues()
{
    QTemporaryDir dir;
    TUser user(dir.filePath(QStringLiteral("UserConfig")));
    writeFile(user.FUserConfigFilePath,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><Configs>"
              "<pageWidth><![CDATA[800px]]></pageWidth><pageHeight><![CDATA[-5]]></pageHeight>"
              "<VersionCode><![CDATA[]]></VersionCode><useToAllPages><![CDATA[TRUE]]></useToAllPages>"
              "<pageWidth><![CDATA[999]]></pageWidth></Configs>");
    QVERIFY(user.LoadConfigs());
    // "800px" is not a whole number, so the default 1280 stays, and the later 999 is not used:
    // only the first pageWidth element counts.
    QCOMPARE(user.pageWidth(), 1280);
    // Negative values are accepted.
    QCOMPARE(user.pageHeight(), -5);
    // An empty value keeps the default.
    QCOMPARE(user.VersionCode(), 1);
    // TRUE counts as true regardless of letter case.
    QCOMPARE(user.useToAllPages(), true);

    writeFile(user.FUserConfigFilePath,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><Configs><useToAllPages><![CDATA[1]]></useToAllPages></Configs>");
    // A fresh object, so the true from above cannot carry over; "1" does not count as true.
    TUser fresh(dir.filePath(QStringLiteral("UserConfig")));
    QVERIFY(fresh.LoadConfigs());
    QCOMPARE(fresh.useToAllPages(), false);
}

void TestApp::userRoundTripAndPassword()
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("UserConfig"));
    TUser user(base);
    user.SetloadProjectFile(QStringLiteral("/p/a b/ü.xml"));
    // Set so the saved file can be checked for leaving it out.
    user.SetkeyStorePassword(QStringLiteral("s3cret-pass"));
    user.SetpackageName(QStringLiteral("CATALOG"));
    user.SetpageWidth(1920);
    user.SetbackgroundColor(-16777216);
    user.SetuseToAllPages(true);
    user.SetrunDeviceName(QStringLiteral("x<y>&z"));
    user.SetApplicationName(QString());
    user.SaveConfigs();

    const QByteArray bytes = readFile(user.FUserConfigFilePath);
    QVERIFY(!bytes.contains("s3cret"));
    // The password element is still written, with an empty value.
    QVERIFY(bytes.contains("<keyStorePassword><![CDATA[]]></keyStorePassword>"));
    // Elements are written in a fixed order, which these two pairs check.
    QVERIFY(bytes.indexOf("<loadProjectFile>") < bytes.indexOf("<PackagePrefix>"));
    QVERIFY(bytes.indexOf("<runDeviceName>") < bytes.indexOf("<savedMessageFile>"));

    TUser loaded(base);
    QVERIFY(loaded.LoadConfigs());
    const QMetaObject *meta = loaded.metaObject();
    int compared = 0;
    // Starting at TConfigUtil's property count limits the loop to properties TUser declares
    // itself.
    for (int i = TConfigUtil::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (QByteArray(p.name()) == "keyStorePassword") {
            // The password never comes back from the file.
            QCOMPARE(p.read(&loaded).toString(), QString());
            continue;
        }
        QCOMPARE(p.read(&loaded), p.read(&user));
        ++compared;
    }
    // 34 properties besides the password; adding or removing a TUser property changes this count.
    QCOMPARE(compared, 34);
}

void TestApp::userCorruptFile()
{
    QTemporaryDir dir;
    TUser user(dir.filePath(QStringLiteral("UserConfig")));
    writeFile(user.FUserConfigFilePath, "this is not xml");
    QString reason;
    // A file that is not XML fails with a reason and leaves the defaults.
    QVERIFY(!user.LoadConfigs(&reason));
    QVERIFY(!reason.isEmpty());
    QCOMPARE(user.pageWidth(), 1280);
    // The unreadable file is moved aside to a .bad name with its bytes, so the original path is
    // free.
    QCOMPARE(readFile(user.FUserConfigFilePath + QStringLiteral(".bad")), QByteArray("this is not xml"));
    QVERIFY(!QFileInfo::exists(user.FUserConfigFilePath));
    // Saving over the freed path gives a file that loads again.
    user.SaveConfigs();
    TUser again(dir.filePath(QStringLiteral("UserConfig")));
    QVERIFY(again.LoadConfigs());
}

void TestApp::numberReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("fraction") << "12.5" << true << 12.5;
    QTest::newRow("negative fraction") << "-0.25" << true << -0.25;
    QTest::newRow("negative") << "-12.5" << true << -12.5;
    QTest::newRow("negative whole") << "-30" << true << -30.0;
    QTest::newRow("leading dot") << ".5" << true << 0.5;
    QTest::newRow("trailing dot") << "7." << true << 7.0;
    QTest::newRow("blanks") << "  42 " << true << 42.0;
    // Empty text counts as a number and reads as 0.
    QTest::newRow("empty") << "" << true << 0.0;
    QTest::newRow("two dots") << "1.2.3" << false << 0.0;
    QTest::newRow("inner minus") << "1-2" << false << 0.0;
    QTest::newRow("letter") << "12a" << false << 0.0;
    QTest::newRow("word") << "abc" << false << 0.0;
    // A comma is not a decimal separator.
    QTest::newRow("comma") << "3,25" << false << 0.0;
    // "--1" passes isNumberText yet reads as 0.
    QTest::newRow("two minus") << "--1" << true << 0.0;
    // Only nine fraction digits are kept, by cutting: rounding would have given 1.12345679.
    QTest::newRow("ten fraction digits") << "1.1234567899" << true << 1.123456789;
    // The edges of 64-bit integers keep their sign; beyond them the text reads as 0.
    QTest::newRow("smallest 64-bit") << "-9223372036854775808" << true << -9223372036854775808.0;
    // At this size a double cannot hold the .5, so both literals are the same double; the row
    // checks that the sign survives.
    QTest::newRow("smallest 64-bit with fraction") << "-9223372036854775808.5" << true << -9223372036854775808.5;
    QTest::newRow("largest 64-bit") << "9223372036854775807" << true << 9223372036854775807.0;
    // Twenty nines exceed the 64-bit range and read as 0.
    QTest::newRow("beyond 64-bit") << "99999999999999999999" << true << 0.0;
}

void TestApp::numberReading()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    QCOMPARE(isNumberText(text), isNumber);
    QCOMPARE(readNumber(text), value);
}

void TestApp::numberWriting_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Digits past the second decimal are cut, not rounded: 12.345 gives 12.34 and 2.999 gives
    // 2.99.
    QTest::newRow("cut") << 12.345 << "12.34";
    QTest::newRow("whole") << 5.0 << "5.00";
    QTest::newRow("negative") << -3.7 << "-3.70";
    QTest::newRow("half") << 0.5 << "0.50";
    QTest::newRow("not rounded") << 2.999 << "2.99";
    // Both a very large and a very small value give 0.00.
    QTest::newRow("exponent") << 1e20 << "0.00";
    QTest::newRow("tiny") << 1e-7 << "0.00";
}

void TestApp::wholeNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("whole");
    // Exact halves round to the even neighbour, negatives too: 2.5 gives 2, 3.5 gives 4, -2.5
    // gives -2.
    QTest::newRow("half to even down") << 2.5 << qint64(2);
    QTest::newRow("half to even up") << 3.5 << qint64(4);
    QTest::newRow("negative half") << -2.5 << qint64(-2);
    // 9.2e18 is below the largest 64-bit value, about 9.22e18, so it converts without wrapping.
    QTest::newRow("9.2e18 stays positive") << 9.2e18 << qint64(9200000000000000000LL);
    // Values beyond the range, and infinity, clamp to the nearest limit; NaN gives 0.
    QTest::newRow("beyond the largest") << 1e19 << std::numeric_limits<qint64>::max();
    QTest::newRow("beyond the smallest") << -1e19 << std::numeric_limits<qint64>::min();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << std::numeric_limits<qint64>::max();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
}

void TestApp::wholeNumbers()
{
    QFETCH(double, value);
    QFETCH(qint64, whole);
    QCOMPARE(roundHalfEven(value), whole);
}

void TestApp::numberWriting()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // The first argument is a minimum width padded with zeros: 12.9 with width 6 and no decimals
    // is cut to 12 and padded to 000012.
    QCOMPARE(writeNumber(3, 2, value), text);
    QCOMPARE(writeNumber(6, 0, 12.9), QStringLiteral("000012"));
}

void TestApp::textHelpers()
{
    QStringList parts{QStringLiteral("kept")};
    // Parts are appended to the list, and the trailing delimiter leaves an empty last part.
    splitText(QStringLiteral("a\r\nb\r\n"), QStringLiteral("\r\n"), &parts);
    QCOMPARE(parts, (QStringList{"kept", "a", "b", ""}));
    // Empty text appends nothing, so the size stays 4.
    splitText(QString(), QStringLiteral("\r\n"), &parts);
    QCOMPARE(parts.size(), 4);
    // Only the last extension is removed, and backslash paths are understood.
    QCOMPARE(fileTitle(QStringLiteral("C:\\x\\report.final.xml")), QStringLiteral("report.final"));
    QCOMPARE(fileTitle(QStringLiteral("/x/README")), QStringLiteral("README"));
    QCOMPARE(cleanFileName(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")), QStringLiteral("abcdefghij"));
    // Plain paths allow spaces and colons but not non-ASCII letters, empty text or a question
    // mark.
    QVERIFY(isPlainPath(QStringLiteral("C:\\My Apps/x:1.apk")));
    QVERIFY(!isPlainPath(QStringLiteral("/home/ann/café.apk")));
    QVERIFY(!isPlainPath(QString()));
    QVERIFY(!isPlainPath(QStringLiteral("a?b")));
    // The version is either INVALID or has three dot-separated parts.
    QVERIFY(versionText() == QStringLiteral("INVALID") || versionText().count(u'.') == 2);
}

void TestApp::copyAndDeleteFolder()
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src/"));
    const QString dst = dir.filePath(QStringLiteral("dst/"));
    // .svn folders sit at the top and one level down to show they are skipped at any depth; c
    // stays empty.
    for (const char *folder : {"a/b", ".svn", "a/.svn", "c"})
        QVERIFY(QDir().mkpath(src + QLatin1String(folder)));
    writeFile(src + QStringLiteral("top.txt"), "top");
    writeFile(src + QStringLiteral("a/b/deep.txt"), "deep");
    writeFile(src + QStringLiteral(".svn/entries"), "svn");
    writeFile(src + QStringLiteral("a/.svn/entries"), "svn");
    // The target already holds an "a" folder with a stale file: it is replaced whole.
    QVERIFY(QDir().mkpath(dst + QStringLiteral("a")));
    writeFile(dst + QStringLiteral("a/stale.txt"), "stale");
    writeFile(dst + QStringLiteral("top.txt"), "old");

    // Existing files are overwritten and an existing subfolder is replaced whole, so stale.txt
    // disappears.
    QVERIFY(copyFolder(src, dst));
    QCOMPARE(readFile(dst + QStringLiteral("top.txt")), QByteArray("top"));
    QCOMPARE(readFile(dst + QStringLiteral("a/b/deep.txt")), QByteArray("deep"));
    QVERIFY(!QFileInfo::exists(dst + QStringLiteral("a/stale.txt")));
    QVERIFY(!QFileInfo::exists(dst + QStringLiteral(".svn")));
    QVERIFY(!QFileInfo::exists(dst + QStringLiteral("a/.svn")));
    // Empty folders are copied too.
    QVERIFY(QFileInfo(dst + QStringLiteral("c")).isDir());

    QStringList files;
    // Lists files only, recursively, as full paths: top.txt and deep.txt.
    listFiles(dst, &files);
    QCOMPARE(files.size(), 2);
    QVERIFY(files.contains(dst + QStringLiteral("a/b/deep.txt")));

    // An empty source folder counts as success.
    QVERIFY(copyFolder(QString(), dir.filePath(QStringLiteral("fromEmpty"))));
    QVERIFY(deleteFolder(dst));
    QVERIFY(!QFileInfo::exists(dst));
    // Deleting a folder that is gone reports failure.
    QVERIFY(!deleteFolder(dst));
}

void TestApp::privateTemporaryFolder()
{
    QTemporaryDir shared;
    const QString base = includeTrailingSeparator(shared.path());
    // The expected folder is the base plus a fixed prefix, the effective user id and a slash.
    const QString ours = base + QStringLiteral("quillmere-") + QString::number(geteuid()) + u'/';
    // lstat examines a link itself rather than its target; the result is the permission bits, or
    // -1 when nothing exists at the path.
    auto mode = [](const QString &path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };

    // Made fresh, private, and reused by the next run.
    QCOMPARE(::privateTemporaryFolder(base), ours);
    QCOMPARE(mode(ours), 0700);
    QCOMPARE(::privateTemporaryFolder(base), ours);
    // Our own folder left open to others is closed again.
    ::chmod(QFile::encodeName(ours).constData(), 0777);
    QCOMPARE(::privateTemporaryFolder(base), ours);
    QCOMPARE(mode(ours), 0700);
    QVERIFY(QDir(ours).removeRecursively());

    // A link another user put in our place is never followed.
    const QString target = base + QStringLiteral("target/");
    QDir().mkpath(target);
    QVERIFY(QFile::link(excludeTrailingSeparator(target), excludeTrailingSeparator(ours)));
    QString avoided = ::privateTemporaryFolder(base);
    // With a link in the expected place, a different folder named with a "-" suffix is chosen and
    // made private.
    QVERIFY2(avoided != ours && avoided.startsWith(excludeTrailingSeparator(ours) + u'-'), qPrintable(avoided));
    QCOMPARE(mode(avoided), 0700);
    // Nothing is created through the link in its target.
    QVERIFY(QDir(target).isEmpty());
    QFile::remove(excludeTrailingSeparator(ours));

    // A folder of that name owned by someone else is avoided too (needs root to make one).
    if (geteuid() == 0) {
        QDir().mkpath(ours);
        QCOMPARE(::chown(QFile::encodeName(ours).constData(), 65534, 65534), 0);
        ::chmod(QFile::encodeName(ours).constData(), 0777);
        avoided = ::privateTemporaryFolder(base);
        QVERIFY(avoided != ours);
        // The other user's folder is left with its permissions unchanged.
        QCOMPARE(mode(ours), 0777);
    }

    // A TMPDIR naming a missing folder falls back to an absolute one.
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", "no/such/folder");
    const QString fallback = systemTemporaryFolder();
    qputenv("TMPDIR", saved);
    QVERIFY2(QDir::isAbsolutePath(fallback) && QFileInfo(fallback).isDir(), qPrintable(fallback));
}

void TestApp::outsideAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened"); // empty: nothing opens
    QTest::newRow("web page") << "https://shop.example/mugs?id=3" << "https://shop.example/mugs?id=3";
    QTest::newRow("plain web") << "http://shop.example" << "http://shop.example";
    QTest::newRow("phone") << "tel:+441234567" << "tel:+441234567";
    // The expected text shows the %20 decoded, as QUrl::toString gives it by default.
    QTest::newRow("mail with subject and body") << "mailto:ann@shop.example?subject=Mugs&body=Two%20please"
                                                << "mailto:ann@shop.example?subject=Mugs&body=Two please";
    // The attach parameter is removed while the subject stays.
    QTest::newRow("mail asking for an attachment") << "mailto:ann@shop.example?attach=/home/ann/.ssh/id_rsa&subject=Hi"
                                                   << "mailto:ann@shop.example?subject=Hi";
    // cc and bcc are removed, leaving no query at all.
    QTest::newRow("mail copied to others") << "mailto:ann@shop.example?cc=spy@x.example&bcc=y@x.example"
                                           << "mailto:ann@shop.example";
    // Rejected addresses come back as an invalid QUrl, compared as empty text.
    QTest::newRow("local file") << "file:///etc/passwd" << "";
    QTest::newRow("program beside the editor") << "quillmere" << "";
    QTest::newRow("script") << "javascript:alert(1)" << "";
    // A web address without a host is rejected.
    QTest::newRow("web without a host") << "http:///etc/passwd" << "";
    QTest::newRow("other scheme") << "ftp://files.example/x" << "";
    // A mail address with no recipient is rejected outright rather than only stripped.
    QTest::newRow("mail without an address") << "mailto:?attach=/etc/passwd" << "";
}

void TestApp::outsideAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    const QUrl url = outsideAddress(QUrl(address));
    // An invalid result maps to empty text so it matches the empty expected value.
    QCOMPARE(url.isValid() ? url.toString() : QString(), opened);
}

// A QCoreApplication is enough, since no widgets are made; the moc include is needed because
// TestApp is declared in this file.
QTEST_GUILESS_MAIN(TestApp)
#include "test_app.moc"
