#include "app/error.h"
#include "app/paths.h"
#include "document/image_info.h"
#include "document/item_info.h"
#include "publish/player_fonts.h"

#include <QDir>
#include <QFile>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The fonts a package carries: which file draws which face (as the player's style sheet
// says), which characters the showcase's texts need, and subsets whose glyphs are the
// whole fonts' glyphs.
class TestPlayerFonts : public QObject
{
    Q_OBJECT

private:
    static QString templateFonts() { return showcaseTemplateFolder() + QStringLiteral("assets/player/fonts/"); }
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static TTextItemInfo *addText(TImageInfo &page, int fontType, bool bold, bool italic, const QString &text)
    {
        auto item = createItemInfo(it_Text);
        auto *textItem = itemCast<TTextItemInfo>(item.get());
        textItem->SetfontType(fontType);
        textItem->SetBold(bold);
        textItem->SetItalic(italic);
        textItem->Settext(text);
        page.itemInfoList().Add(std::move(item));
        return textItem;
    }

private slots:
    void initTestCase();
    void fileForFace_data();
    void fileForFace();
    void charactersByFile();
    void subsetKeepsGlyphs_data();
    void subsetKeepsGlyphs();
    void subsetOfNoFont();
    void trimFolder();
};

void TestPlayerFonts::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY2(QFile::exists(templateFonts() + QStringLiteral("NotoSans-Regular.ttf")), "the player template is not built");
}

void TestPlayerFonts::fileForFace_data()
{
    QTest::addColumn<int>("fontName");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    for (int fontName : {0, 1, 2, 3, -1}) {
        for (bool bold : {false, true}) {
            for (bool italic : {false, true}) {
                QTest::addRow("%d%s%s", fontName, bold ? " bold" : "", italic ? " italic" : "")
                    << fontName << bold << italic;
            }
        }
    }
}

void TestPlayerFonts::fileForFace()
{
    QFETCH(int, fontName);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    // The face the browser takes for the player's family: the @font-face rule of that
    // weight and style, or the upright one of that weight when the family has no italic.
    const QString css = QString::fromUtf8(readFile(QStringLiteral(QM_SOURCE_DIR "/player/assets/player/player.css")));
    static const QRegularExpression rule(QStringLiteral(
        R"re(@font-face \{ font-family: "(\w+)"; src: url\("fonts/([^"]+)"\); font-weight: (\d+); font-style: (\w+); \})re"));
    QMap<QString, QString> files;
    for (const QRegularExpressionMatch &m : rule.globalMatch(css))
        files.insert(m.captured(1) + m.captured(3) + m.captured(4), m.captured(2));
    QCOMPARE(files.size(), 10);
    const QString family = fontName == 0 ? QStringLiteral("QmSerif") : fontName == 2 ? QStringLiteral("QmMono") : QStringLiteral("QmSans");
    const QString weight = bold ? QStringLiteral("700") : QStringLiteral("400");
    const QString expected = files.value(family + weight + (italic ? QStringLiteral("italic") : QStringLiteral("normal")),
                                         files.value(family + weight + QStringLiteral("normal")));
    QVERIFY(!expected.isEmpty());
    QCOMPARE(playerFontFile(fontName, bold, italic), expected);
    QVERIFY(QFile::exists(templateFonts() + expected));
}

void TestPlayerFonts::charactersByFile()
{
    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(0));
    pages.push_back(std::make_unique<TImageInfo>(1));
    addText(*pages[0], 0, true, false, QStringLiteral("Ab"));
    addText(*pages[1], 0, true, false, QStringLiteral("bc\n\U0001F600"));
    addText(*pages[1], 2, false, true, QStringLiteral("mono"));
    addText(*pages[1], 1, false, false, QString());
    auto button = createItemInfo(it_Button);
    itemCast<TButtonItemInfo>(button.get())->SetfontType(1);
    itemCast<TButtonItemInfo>(button.get())->Setcaption(QStringLiteral("Go"));
    pages[0]->itemInfoList().Add(std::move(button));
    pages[0]->itemInfoList().Add(createItemInfo(it_Rect));

    const QMap<QString, QSet<char32_t>> used = playerFontCharacters(pages);
    const QMap<QString, QSet<char32_t>> expected = {
        {QStringLiteral("NotoSerif-Bold.ttf"), {U'A', U'b', U'c', U'\n', U'\U0001F600'}},
        {QStringLiteral("NotoSansMono-Regular.ttf"), {U'm', U'o', U'n'}},
        {QStringLiteral("NotoSans-Regular.ttf"), {U'G', U'o'}},
    };
    QCOMPARE(used, expected);
}

void TestPlayerFonts::subsetKeepsGlyphs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("leftOut");
    // The letters the hinter measures a script's glyphs by stay with the script.
    QTest::addColumn<QString>("alsoKept");
    QTest::newRow("sans, Latin with ligatures and accents")
        << QStringLiteral("NotoSans-Regular.ttf") << QStringLiteral("Office fluff — café, Ærø, 12 € ‹›")
        << QStringLiteral("ßΩЖ") << QStringLiteral("THEZOCQSxzroescpqgjy\uFB01\uFB02");
    QTest::newRow("serif bold italic, Greek and Cyrillic")
        << QStringLiteral("NotoSerif-BoldItalic.ttf") << QStringLiteral("Ωμέγα Жёлтый") << QStringLiteral("ßѣϐ")
        << QStringLiteral("ΓΒΕΖΘΟβθδζλξБВЕПЗОСЭхпншезосруф");
    QTest::newRow("mono") << QStringLiteral("NotoSansMono-Bold.ttf") << QStringLiteral("x := 0x1F;")
                          << QStringLiteral("éΩЖ") << QStringLiteral("HOxo");
}

void TestPlayerFonts::subsetKeepsGlyphs()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QString, leftOut);
    QFETCH(QString, alsoKept);
    const QByteArray whole = readFile(templateFonts() + file);
    QSet<char32_t> characters;
    for (char32_t c : text.toUcs4())
        characters.insert(c);
    const QByteArray subset = subsetFont(whole, characters);
    QVERIFY(!subset.isEmpty());
    QVERIFY2(subset.size() < whole.size() / 4, qPrintable(QString::number(subset.size())));

    const QRawFont wholeFont(whole, 64);
    const QRawFont subsetFontRaw(subset, 64);
    QVERIFY(wholeFont.isValid() && subsetFontRaw.isValid());
    QCOMPARE(subsetFontRaw.ascent(), wholeFont.ascent());
    QCOMPARE(subsetFontRaw.descent(), wholeFont.descent());
    QCOMPARE(subsetFontRaw.leading(), wholeFont.leading());
    for (char32_t c : text.toUcs4()) {
        QVERIFY2(subsetFontRaw.supportsCharacter(c), qPrintable(QString::number(c, 16)));
        const QString one = QString::fromUcs4(&c, 1);
        const QList<quint32> a = wholeFont.glyphIndexesForString(one);
        const QList<quint32> b = subsetFontRaw.glyphIndexesForString(one);
        QCOMPARE(a.size(), 1);
        QCOMPARE(b.size(), 1);
        QCOMPARE(subsetFontRaw.advancesForGlyphIndexes(b), wholeFont.advancesForGlyphIndexes(a));
        QVERIFY2(subsetFontRaw.pathForGlyph(b[0]) == wholeFont.pathForGlyph(a[0]), qPrintable(one));
    }
    // The missing glyph keeps its shape.
    QVERIFY(!wholeFont.pathForGlyph(0).isEmpty());
    QVERIFY(subsetFontRaw.pathForGlyph(0) == wholeFont.pathForGlyph(0));
    for (char32_t c : alsoKept.toUcs4())
        QVERIFY2(subsetFontRaw.supportsCharacter(c), qPrintable(QString::number(c, 16)));
    for (char32_t c : leftOut.toUcs4())
        QVERIFY2(!subsetFontRaw.supportsCharacter(c), qPrintable(QString::number(c, 16)));
}

void TestPlayerFonts::subsetOfNoFont()
{
    QVERIFY(subsetFont(QByteArray("not a font at all"), {U'a'}).isEmpty());
    QVERIFY(subsetFont(QByteArray(), {U'a'}).isEmpty());

    QTemporaryDir dir;
    QFile bad(dir.filePath(QStringLiteral("NotoSans-Regular.ttf")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("broken");
    bad.close();
    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(0));
    addText(*pages[0], 1, false, false, QStringLiteral("text"));
    QVERIFY_THROWS_EXCEPTION(TError, trimPlayerFonts(pages, dir.path()));
}

void TestPlayerFonts::trimFolder()
{
    QTemporaryDir dir;
    const QStringList all = QDir(templateFonts()).entryList(QDir::Files);
    QCOMPARE(all.size(), 10);
    for (const QString &name : all)
        QVERIFY(QFile::copy(templateFonts() + name, dir.filePath(name)));
    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(0));
    addText(*pages[0], 1, false, false, QStringLiteral("Regular"));
    addText(*pages[0], 0, true, true, QStringLiteral("Serif"));
    addText(*pages[0], 2, false, false, QString());   // nothing to draw: no font

    const qint64 bytes = trimPlayerFonts(pages, dir.path());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QStringList({QStringLiteral("NotoSans-Regular.ttf"), QStringLiteral("NotoSerif-BoldItalic.ttf")}));
    // What the build reports: the bytes of the fonts kept.
    QCOMPARE(bytes, QFileInfo(dir.filePath(QStringLiteral("NotoSans-Regular.ttf"))).size()
                        + QFileInfo(dir.filePath(QStringLiteral("NotoSerif-BoldItalic.ttf"))).size());
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
        const QRawFont font(readFile(dir.filePath(name)), 16);
        QVERIFY2(font.isValid() && font.supportsCharacter(U'S'), qPrintable(name));
        QVERIFY(QFileInfo(dir.filePath(name)).size() < QFileInfo(templateFonts() + name).size() / 4);
    }
}

QTEST_MAIN(TestPlayerFonts)
#include "test_player_fonts.moc"
