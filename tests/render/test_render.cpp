#include "app/error.h"
#include "app/paths.h"
#include "document/item_info.h"
#include "render/graphic_file.h"
#include "render/image_render.h"
#include "render/item_font.h"
#include "render/item_picture.h"
#include "render/item_render.h"
#include "render/private_fonts.h"
#include "render/text_render.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <QGlyphRun>
#include <QTextLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Expected colour along a row: (first x, colour) pairs.
using ColorSpans = QList<QPair<int, QRgb>>;

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;

// Every pixel is either fully transparent with exactly the key's RGB, or fully opaque with
// another RGB (no key: every pixel opaque).
bool hasTransparentColor(const QImage &picture, std::optional<QRgb> key, QString *why)
{
    if (picture.format() != QImage::Format_ARGB32) {
        *why = u"format %1"_s.arg(int(picture.format()));
        return false;
    }
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const bool isKey = key && (pixel & 0xFFFFFF) == (*key & 0xFFFFFF);
            if (qAlpha(pixel) != (isKey ? 0 : 255)) {
                *why = u"pixel %1,%2 = %3"_s.arg(x).arg(y).arg(pixel, 8, 16, QLatin1Char('0'));
                return false;
            }
        }
    }
    return true;
}

#define VERIFY_TRANSPARENT_COLOR(picture, key)                                                    \
    do {                                                                                          \
        QString why;                                                                              \
        QVERIFY2(hasTransparentColor(picture, key, &why), qPrintable(why));                       \
    } while (false)

// The ink of a text picture: the opaque pixels (or, on a filled background, those that
// differ from the background), as a bounding rectangle.
QRect inkBounds(const QImage &picture, QRgb background)
{
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAlpha(pixel) != 0 && (pixel | 0xFF000000u) != background)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

int countPixels(const QImage &picture, QRgb rgb, int alpha)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            count += (pixel & 0xFFFFFF) == (rgb & 0xFFFFFF) && qAlpha(pixel) == alpha;
        }
    }
    return count;
}

QImage solidImage(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

TTextItemInfo &textItem(TTextItemInfo &item, const QString &text, qint32 fontColor = 0)
{
    item.Settext(text);
    item.SetfontColor(fontColor);
    return item;
}

} // namespace

class TestRender : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A picture file in the test's folder.
    QString saveImage(const QString &name, const QImage &image, const char *format = "png")
    {
        const QString path = m_dir.filePath(name);
        if (!image.save(path, format))
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }
    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void shippedFamilies_data();
    void shippedFamilies();
    void unregisterRemovesSubstitutes();
    void otherFontTypeUsesDefaultFont();

    void textBackgrounds_data();
    void textBackgrounds();
    void whiteTextOverBottomLeftPixel();
    void emptyText_data();
    void emptyText();
    void textColorAndStyle();
    void mnemonics();
    void wrappingAndCutting();
    void shadowChangesNothing();
    void sizeBelowOne();

    void buttonWithoutImageOrCaption();
    void buttonImageLosesBottomLeftColor_data();
    void buttonImageLosesBottomLeftColor();
    void wideCaptionCutAtBothEdges();
    void alignment_data();
    void alignment();
    void fallbackChain_data();
    void fallbackChain();
    void textWraps_data();
    void textWraps();
    void emojiGrowWithTheSize();
    void emojiUnderlined();

    void toolbarTransposition();
    void shippedPicturesTransparentOutside_data();
    void shippedPicturesTransparentOutside();

    void imageListSlots_data();
    void imageListSlots();

    void extensionTable_data();
    void extensionTable();
    void loadGraphicFileByContent();
    void largePhotoOpens();
    void undecodableFileRaises();
    void changedFileIsDecodedAgain();
};

void TestRender::initTestCase()
{
    QVERIFY(m_dir.isValid());
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    registerPrivateFonts();
}

void TestRender::cleanupTestCase()
{
    unregisterPrivateFonts();
}

void TestRender::shippedFamilies_data()
{
    QTest::addColumn<int>("fontType");
    QTest::addColumn<QString>("family");
    QTest::newRow("0 serif") << 0 << u"Noto Serif"_s;
    QTest::newRow("1 sans") << 1 << u"Noto Sans"_s;
    QTest::newRow("2 mono") << 2 << u"Noto Sans Mono"_s;
}

void TestRender::shippedFamilies()
{
    QFETCH(int, fontType);
    QFETCH(QString, family);
    QFont font = itemFont(fontType, 12);
    QCOMPARE(QFontInfo(font).family(), family);
    QCOMPARE(QFontInfo(font).pixelSize(), 16); // 12 points at 96 dpi
    font.setBold(true);
    QCOMPARE(QFontInfo(font).family(), family);
    QVERIFY(QFontInfo(font).bold());
}

void TestRender::unregisterRemovesSubstitutes()
{
    QVERIFY(!QFont::substitutes(u"Droid Sans Mono"_s).isEmpty());
    unregisterPrivateFonts();
    QVERIFY(QFont::substitutes(u"Droid Sans Mono"_s).isEmpty());
    registerPrivateFonts();
    QCOMPARE(QFontInfo(itemFont(2, 12)).family(), u"Noto Sans Mono"_s);
}

void TestRender::otherFontTypeUsesDefaultFont()
{
    QCOMPARE(QFontInfo(itemFont(3, 20)).family(), QFontInfo(QFont()).family());
    QCOMPARE(QFontInfo(itemFont(-1, 20)).pixelSize(), 27); // 20 * 96 / 72 = 26.67

    TTextItemInfo item;
    textItem(item, u"Quillmere ag"_s);
    item.SetfontSize(20);
    item.SetfontType(3);
    const QImage three = drawText(item, 200, 40);
    item.SetfontType(-7);
    QCOMPARE(drawText(item, 200, 40), three);
    item.SetfontType(0);
    QVERIFY(drawText(item, 200, 40) != three);
}

void TestRender::textBackgrounds_data()
{
    QTest::addColumn<qint32>("fontColor");
    QTest::addColumn<bool>("fillBackground");
    QTest::addColumn<qint32>("backgroundColor");
    QTest::addColumn<QRgb>("background"); // expected colour where no glyph is
    QTest::addColumn<bool>("transparent");

    QTest::newRow("black text: white transparent") << 0 << false << 0xFFFFFF << kWhite << true;
    QTest::newRow("white text: black transparent") << 0xFFFFFF << false << 0xFFFFFF << kBlack << true;
    QTest::newRow("fill white: nothing transparent") << 0 << true << 0xFFFFFF << kWhite << false;
    // Windows colour 0xBBGGRR: 0xFF0000 is blue.
    QTest::newRow("fill blue behind white text") << 0xFFFFFF << true << 0xFF0000 << qRgb(0, 0, 255) << false;
}

void TestRender::textBackgrounds()
{
    QFETCH(qint32, fontColor);
    QFETCH(bool, fillBackground);
    QFETCH(qint32, backgroundColor);
    QFETCH(QRgb, background);
    QFETCH(bool, transparent);

    TTextItemInfo item;
    textItem(item, u"Hello"_s, fontColor);
    item.SetfontSize(24);
    item.SetfillBackground(fillBackground);
    item.SetbackgroundColor(backgroundColor);
    const QImage picture = drawText(item, 120, 50);
    QCOMPARE(picture.size(), QSize(120, 50));
    VERIFY_TRANSPARENT_COLOR(picture, transparent ? std::optional<QRgb>(background) : std::nullopt);
    QCOMPARE(picture.pixel(119, 49) | 0xFF000000u, background);

    // The glyphs are there, opaque, in the text colour.
    const QRgb textRgb = rgbFromWindowsColor(fontColor);
    QVERIFY(countPixels(picture, textRgb, 255) > 20);
    // White stays opaque unless it is the transparent colour.
    if (background != kWhite || !transparent)
        QCOMPARE(countPixels(picture, kWhite, 0), 0);
}

void TestRender::whiteTextOverBottomLeftPixel()
{
    // A white glyph covering the bottom-left pixel makes white the transparent colour.
    TTextItemInfo item;
    textItem(item, u"\u2588\u2588"_s, 0xFFFFFF);
    item.SetfontSize(40);
    const QImage picture = drawText(item, 12, 12);
    QCOMPARE(picture.pixel(0, 11) & 0xFFFFFF, 0xFFFFFFu);
    VERIFY_TRANSPARENT_COLOR(picture, std::optional<QRgb>(kWhite));
}

void TestRender::emptyText_data()
{
    QTest::addColumn<qint32>("fontColor");
    QTest::addColumn<bool>("fillBackground");
    QTest::newRow("black text") << 0 << false;
    QTest::newRow("white text") << 0xFFFFFF << false;
    QTest::newRow("filled") << 0 << true;
}

void TestRender::emptyText()
{
    QFETCH(qint32, fontColor);
    QFETCH(bool, fillBackground);
    TTextItemInfo item;
    textItem(item, QString(), fontColor);
    item.SetfillBackground(fillBackground);
    item.SetbackgroundColor(0x00FF00);
    const QImage picture = drawText(item, 30, 20);
    const int all = 30 * 20;
    if (fillBackground)
        QCOMPARE(countPixels(picture, qRgb(0, 255, 0), 255), all);
    else
        QCOMPARE(countPixels(picture, fontColor == 0 ? kWhite : kBlack, 0), all);
}

void TestRender::textColorAndStyle()
{
    TTextItemInfo item;
    textItem(item, u"Red"_s, 0x0000FF); // 0xBBGGRR: red
    item.SetfontSize(20);
    const QImage regular = drawText(item, 100, 40);
    QVERIFY(countPixels(regular, qRgb(255, 0, 0), 255) > 10);

    item.SetBold(true);
    const QImage bold = drawText(item, 100, 40);
    QVERIFY(inkBounds(bold, kWhite).width() > inkBounds(regular, kWhite).width());
    item.SetBold(false);

    item.SetUnderline(true);
    const QImage underlined = drawText(item, 100, 40);
    QVERIFY(inkBounds(underlined, kWhite).bottom() > inkBounds(regular, kWhite).bottom());
    item.SetUnderline(false);

    item.SetItalic(true);
    QVERIFY(drawText(item, 100, 40) != regular);
}

void TestRender::mnemonics()
{
    TTextItemInfo item;
    item.SetfontType(2); // monospace: every character has the same advance
    item.SetfontSize(20);
    const QFontMetrics metrics(itemFont(2, 20));
    const int advance = metrics.horizontalAdvance(QLatin1Char('A'));

    // "& " hides the ampersand and underlines the blank after it.
    const QImage plain = drawText(textItem(item, u"A B"_s), 120, 40);
    const QImage marked = drawText(textItem(item, u"A& B"_s), 120, 40);
    QRect changed;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (plain.pixel(x, y) != marked.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!changed.isEmpty());
    QVERIFY2(changed.left() >= advance - 1 && changed.right() <= 2 * advance,
             qPrintable(u"changed x %1..%2, advance %3"_s.arg(changed.left()).arg(changed.right()).arg(advance)));
    QVERIFY(changed.top() >= metrics.ascent());

    // "&&" draws one ampersand; "&&&&" draws two.
    const QRect one = inkBounds(drawText(textItem(item, u"&&"_s), 120, 40), kWhite);
    const QRect two = inkBounds(drawText(textItem(item, u"&&&&"_s), 120, 40), kWhite);
    QVERIFY(!one.isEmpty());
    QVERIFY(one.right() < advance + 1);
    QVERIFY(two.right() > advance);
}

void TestRender::wrappingAndCutting()
{
    TTextItemInfo item;
    item.SetfontType(2);
    item.SetfontSize(12);
    const QFontMetrics metrics(itemFont(2, 12));
    const int lineHeight = metrics.lineSpacing();
    const int width = metrics.horizontalAdvance(u"abcd"_s) + 2;
    auto rowsWithInk = [](const QImage &picture, int from, int to) {
        return !inkBounds(picture.copy(0, from, picture.width(), to - from), kWhite).isEmpty();
    };

    // Wrapped between words; a line break starts a new line.
    const QImage wrapped = drawText(textItem(item, u"abc abc\r\nabc"_s), width, 5 * lineHeight);
    QVERIFY(rowsWithInk(wrapped, 0, lineHeight));
    QVERIFY(rowsWithInk(wrapped, lineHeight, 2 * lineHeight));
    QVERIFY(rowsWithInk(wrapped, 2 * lineHeight, 3 * lineHeight));
    QVERIFY(!rowsWithInk(wrapped, 3 * lineHeight, 5 * lineHeight));

    // A word wider than the box is cut at the right edge, not broken.
    const QImage cut = drawText(textItem(item, u"abcdefghijklmnop"_s), width, 3 * lineHeight);
    QVERIFY(rowsWithInk(cut, 0, lineHeight));
    QVERIFY(!rowsWithInk(cut, lineHeight, 3 * lineHeight));

    // Lines below the box are cut off: the short picture is the top of the tall one.
    textItem(item, u"abc\r\nabc\r\nabc"_s);
    const int shortHeight = lineHeight + lineHeight / 2;
    const QImage tall = drawText(item, width, 4 * lineHeight);
    QCOMPARE(drawText(item, width, shortHeight), tall.copy(0, 0, width, shortHeight));
}

void TestRender::shadowChangesNothing()
{
    TTextItemInfo item;
    textItem(item, u"Shadow"_s);
    const QImage before = drawText(item, 80, 30);
    item.SetShadow(true);
    item.SetShadowColor(0x0000FF);
    item.SetfontFile(u"/nonexistent/font.ttf"_s);
    QCOMPARE(drawText(item, 80, 30), before);
}

void TestRender::sizeBelowOne()
{
    TTextItemInfo text;
    TButtonItemInfo button;
    TToolbarItemInfo toolbar;
    TImageListItemInfo imageList;
    const TItemInfo *items[] = {&text, &button, &toolbar, &imageList};
    for (const TItemInfo *item : items) {
        for (const QSize size : {QSize(0, 10), QSize(10, 0), QSize(-5, -5)}) {
            const QImage picture = drawItemPicture(*item, size.width(), size.height());
            QCOMPARE(picture.size(), QSize(1, 1));
            QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
        }
    }
}

void TestRender::buttonWithoutImageOrCaption()
{
    TButtonItemInfo button;
    button.SetdefaultImage(QString());
    QCOMPARE(countPixels(drawButton(button, 40, 20), kWhite, 0), 40 * 20);
    button.SetdefaultImage(m_dir.filePath(u"missing.png"_s));
    QCOMPARE(countPixels(drawButton(button, 40, 20), kWhite, 0), 40 * 20);

    // The shipped default button image is drawn.
    TButtonItemInfo standard;
    QVERIFY(countPixels(drawButton(standard, 200, 60), kWhite, 0) < 200 * 60 / 2);
}

void TestRender::buttonImageLosesBottomLeftColor_data()
{
    QTest::addColumn<QRgb>("corner");
    QTest::addColumn<QRgb>("other");
    QTest::newRow("white corner") << kWhite << kBlack;
    QTest::newRow("black corner") << kBlack << kWhite;
}

void TestRender::buttonImageLosesBottomLeftColor()
{
    QFETCH(QRgb, corner);
    QFETCH(QRgb, other);
    // Corner colour in the bottom-left quarter and in the middle, the other colour and red
    // elsewhere: the corner colour is lost inside the image too.
    QImage image = solidImage(20, 10, qRgb(255, 0, 0));
    QPainter painter(&image);
    painter.fillRect(0, 5, 5, 5, corner);
    painter.fillRect(8, 3, 4, 4, corner);
    painter.fillRect(15, 0, 5, 5, other);
    painter.end();

    TButtonItemInfo button;
    button.SetdefaultImage(saveImage(QLatin1String(QTest::currentDataTag()) + u".png"_s, image));
    const QImage picture = drawButton(button, 20, 10);
    VERIFY_TRANSPARENT_COLOR(picture, std::optional<QRgb>(corner));
    QCOMPARE(countPixels(picture, corner, 0), 25 + 16);
    QCOMPARE(countPixels(picture, other, 255), 25);
}

void TestRender::wideCaptionCutAtBothEdges()
{
    TButtonItemInfo button;
    button.SetdefaultImage(QString());
    button.SetfontType(1);
    button.SetfontSize(16);
    button.SetfontColor(0);
    button.Setcaption(u"WWWWWWWWWWWWWWWWWWWW"_s);
    const QFontMetrics metrics(itemFont(1, 16));
    const int textWidth = metrics.horizontalAdvance(button.caption());
    QVERIFY(textWidth > 160);

    // An odd overflow, where truncation toward zero and rounding down differ.
    const int narrowWidth = (60 - textWidth) % 2 != 0 ? 60 : 61;
    const QImage narrow = drawButton(button, narrowWidth, 30);
    const QImage wide = drawButton(button, 400, 30);
    // Glyphs reach both edges of the narrow button: cut there, not wrapped or shrunk.
    const QRect ink = inkBounds(narrow, kWhite);
    QCOMPARE(ink.left(), 0);
    QCOMPARE(ink.right(), narrowWidth - 1);
    // The same caption line, centred by whole pixels with the division truncated toward zero.
    const int offset = (400 - textWidth) / 2 - (narrowWidth - textWidth) / 2;
    QCOMPARE(narrow, wide.copy(offset, 0, narrowWidth, 30));
    // One line only.
    QVERIFY(ink.height() <= metrics.height());
}

void TestRender::alignment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("edge"); // where the ink stands: 0 left, 1 centre, 2 right

    QTest::newRow("left") << u"Mugs"_s << int(ta_Left) << 0;
    QTest::newRow("centre") << u"Mugs"_s << int(ta_Center) << 1;
    QTest::newRow("right") << u"Mugs"_s << int(ta_Right) << 2;
    QTest::newRow("start, Latin") << u"Mugs"_s << int(ta_Start) << 0;
    QTest::newRow("start, Hebrew") << u"\u05E9\u05DC\u05D5\u05DD"_s << int(ta_Start) << 2;
    QTest::newRow("start, Arabic after digits") << u"24 \u0645\u0631\u062D\u0628\u0627"_s << int(ta_Start) << 2;
    QTest::newRow("left, Hebrew stays left") << u"\u05E9\u05DC\u05D5\u05DD"_s << int(ta_Left) << 0;
    QTest::newRow("right, Hebrew") << u"\u05E9\u05DC\u05D5\u05DD"_s << int(ta_Right) << 2;
}

void TestRender::alignment()
{
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(int, edge);
    constexpr int width = 300;
    const auto check = [&](const QImage &picture, const char *what) {
        const QRect ink = inkBounds(picture, kWhite);
        QVERIFY2(!ink.isEmpty(), what);
        const int expected[] = {0, width / 2, width - 1};
        const int measured = edge == 0 ? ink.left() : edge == 2 ? ink.right() : ink.center().x();
        QVERIFY2(std::abs(measured - expected[edge]) <= 6,
                 qPrintable(u"%1: ink from %2 to %3"_s.arg(QLatin1String(what)).arg(ink.left()).arg(ink.right())));
    };
    TTextItemInfo item;
    textItem(item, text);
    item.SetfontType(1);
    item.SetfontSize(16);
    item.Setalignment(alignment);
    check(drawText(item, width, 40), "text");
    // Every line of a wrapped text stands at the same edge.
    item.Settext(text + u"\n"_s + text + text);
    const QImage twoLines = drawText(item, width, 80);
    check(twoLines.copy(0, 0, width, 30), "first line");
    check(twoLines.copy(0, 30, width, 30), "second line");

    TButtonItemInfo button;
    button.SetdefaultImage(QString());
    button.SetfontType(1);
    button.SetfontSize(16);
    button.SetfontColor(0);
    button.Setcaption(text);
    button.Setalignment(alignment);
    check(drawButton(button, width, 40), "caption");
}

void TestRender::fallbackChain_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::newRow("Latin") << u"Mugs"_s << u"Noto Sans"_s;
    QTest::newRow("Hebrew") << u"\u05E9\u05DC\u05D5\u05DD"_s << u"Noto Sans Hebrew"_s;
    QTest::newRow("Arabic") << u"\u0645\u0631\u062D\u0628\u0627"_s << u"Noto Sans Arabic"_s;
    QTest::newRow("Devanagari") << u"\u0928\u092E\u0938\u094D\u0924\u0947"_s << u"Noto Sans Devanagari"_s;
    QTest::newRow("Thai") << u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35"_s << u"Noto Sans Thai"_s;
    QTest::newRow("Georgian") << u"\u10D2\u10D0\u10DB\u10D0\u10E0\u10EF\u10DD\u10D1\u10D0"_s << u"Noto Sans Georgian"_s;
    QTest::newRow("Chinese") << u"\u8336\u53F6\u5E97"_s << u"Noto Sans CJK SC"_s;
    QTest::newRow("Korean") << u"\uAC00\uAC8C"_s << u"Noto Sans CJK SC"_s;
    QTest::newRow("emoji") << u"\U0001F34E\U0001F34A"_s << u"Noto Color Emoji"_s;
}

void TestRender::textWraps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("wraps");   // offset, then the directions either side if any
    // Offsets count in the text as written: "&" marks and CR LF pairs included.
    QTest::newRow("words") << u"aaaa bbbb cccc"_s << 60 << QStringList{u"5"_s, u"10"_s};
    QTest::newRow("mnemonic") << u"a&bcd &efgh"_s << 50 << QStringList{u"6"_s};
    QTest::newRow("line break") << u"aaaa\r\nbbbb cccc"_s << 60 << QStringList{u"11"_s};
    QTest::newRow("no wrap") << u"aaaa\nbbbb"_s << 200 << QStringList{};
    QTest::newRow("number kept whole") << u"Call 03-1234567"_s << 70 << QStringList{u"5"_s};
    QTest::newRow("Korean by words") << u"\uAC00\uAC00\uAC00\uAC00 \uAC00\uAC00"_s << 70 << QStringList{u"5"_s};
    // A right-to-left text: after the wrap a number the Hebrew before it makes right to left;
    // before it a word the Latin after it makes left to right.
    QTest::newRow("Hebrew then number") << u"\u05E9\u05DC\u05D5\u05DD 2024"_s << 40 << QStringList{u"5:rr"_s};
    QTest::newRow("Latin then number") << u"\u05E9 Tel. 0312"_s << 60 << QStringList{u"7:ll"_s};
}

void TestRender::textWraps()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, wraps);
    TextPictureStyle style;
    style.text = text;
    style.fontType = 2;   // mono: every character as wide as the next
    style.fontSize = 12;
    QStringList found;
    for (const TTextWrap &wrap : ::textWraps(style, width)) {
        QString entry = QString::number(wrap.offset);
        if (wrap.before)
            entry += u':' + QString(QChar(wrap.before)) + QChar(wrap.after);
        found << entry;
    }
    QCOMPARE(found, wraps);
    // The editor draws those lines.
    const auto layout = textPictureLayout(style, width, 1000);
    QCOMPARE(layout->lineCount(), text.count(u'\n') + wraps.size() + 1);
}

void TestRender::fallbackChain()
{
    QFETCH(QString, text);
    QFETCH(QString, family);
    // Our fonts of the other writing systems come before any font of the system.
    QTextLayout layout(text, itemFont(1, 16));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun &run : runs)
        QCOMPARE(run.rawFont().familyName().toLower(), family.toLower());
}

void TestRender::emojiGrowWithTheSize()
{
    // A browser scales emoji bitmaps exactly, Qt in steps of two pixels: the editor's lines and
    // ink of emoji grow in proportion to the size, odd pixel sizes too.
    TextPictureStyle style;
    style.text = u"\U0001F34E\U0001F34A\U0001F34B\U0001F1EF\U0001F1F5"_s;
    style.fontSize = 40;
    const qreal largeSize = itemFont(0, 40).pixelSize();
    const qreal largeAdvance = textPictureLayout(style, 2000, 200)->lineAt(0).naturalTextWidth();
    const QRect largeInk = inkBounds(drawTextPicture(style, 2000, 200), qRgb(255, 255, 255));
    for (int size : {9, 10, 11, 12, 14, 16, 20, 27}) {
        style.fontSize = size;
        const qreal scale = itemFont(0, size).pixelSize() / largeSize;
        const qreal advance = textPictureLayout(style, 2000, 200)->lineAt(0).naturalTextWidth();
        QVERIFY2(qAbs(advance - largeAdvance * scale) < 0.1, qPrintable(u"%1 pt: %2"_s.arg(size).arg(advance)));
        const QRect ink = inkBounds(drawTextPicture(style, 2000, 200), qRgb(255, 255, 255));
        QVERIFY2(qAbs(ink.width() - largeInk.width() * scale) <= 1.5 && qAbs(ink.height() - largeInk.height() * scale) <= 1.5,
                 qPrintable(u"%1 pt: %2 x %3"_s.arg(size).arg(ink.width()).arg(ink.height())));
    }
}

void TestRender::emojiUnderlined()
{
    // The editor draws emoji apart from the rest of the line: the underline still runs
    // unbroken under them, as under letters, whole text or one mnemonic.
    for (const QString &text : {u"ab \U0001F34E\U0001F34A cd"_s, u"ab &\U0001F34E cd"_s}) {
        TextPictureStyle style;
        style.text = text;
        style.fontSize = 20;
        style.underline = !text.contains(u'&');
        const QImage picture = drawTextPicture(style, 400, 60);
        const QRect ink = inkBounds(picture, qRgb(255, 255, 255));
        // The underline: the lowest row with dark pixels across the emoji.
        const int emojiLeft = textPictureLayout(style, 400, 60)->lineAt(0).cursorToX(3);
        int row = -1;
        for (int y = ink.bottom(); y >= ink.top() && row < 0; --y) {
            if (qGray(picture.pixel(emojiLeft + 4, y)) < 100 && qAlpha(picture.pixel(emojiLeft + 4, y)) > 200)
                row = y;
        }
        QVERIFY2(row >= 0, qPrintable(text));
        const int from = style.underline ? ink.left() + 1 : emojiLeft + 1;
        const int to = style.underline ? ink.right() - 1 : emojiLeft + 20;
        // Where an emoji reaches down it covers the line, as in a browser: no column is empty.
        for (int x = from; x <= to; ++x)
            QVERIFY2(qAlpha(picture.pixel(x, row)) != 0, qPrintable(u"%1: a gap at %2"_s.arg(text).arg(x)));
    }
}

void TestRender::toolbarTransposition()
{
    // Every pixel different, so a rotation or a flip cannot pass for the transposition.
    QImage image(300, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 300; ++x)
            image.setPixel(x, y, qRgb(x % 256, x / 256 * 100 + y, 77));
    }
    image.setPixel(0, 0, qRgb(255, 0, 0));   // top-left
    image.setPixel(299, 0, qRgb(0, 0, 255)); // top-right
    TToolbarItemInfo toolbar;
    toolbar.SetbackgroundImage(saveImage(u"toolbar.png"_s, image));

    toolbar.Setdirection(td_Horizontal);
    const QImage horizontal = drawToolbar(toolbar, 300, 40);
    QCOMPARE(horizontal.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(horizontal.pixel(299, 0), qRgb(0, 0, 255));

    for (int direction : {int(td_Vertical), 5}) {
        toolbar.Setdirection(TToolbarDirection(direction));
        const QImage vertical = drawToolbar(toolbar, 40, 300);
        QCOMPARE(vertical.size(), QSize(40, 300));
        QCOMPARE(vertical.pixel(0, 0), qRgb(255, 0, 0));
        // The top-right pixel is now the bottom-left one, hence the transparent colour.
        QCOMPARE(vertical.pixel(0, 299) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
        QCOMPARE(qAlpha(vertical.pixel(0, 299)), 0);
        bool transposed = true;
        for (int y = 1; y < 40 && transposed; ++y) {
            for (int x = 1; x < 299 && transposed; ++x)
                transposed = vertical.pixel(y, x) == image.pixel(x, y);
        }
        QVERIFY(transposed);
    }
}

void TestRender::shippedPicturesTransparentOutside_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind"); // it_Button or it_Toolbar
    QTest::addColumn<bool>("vertical");
    QTest::newRow("button") << buttonDefaultImageFile() << int(it_Button) << false;
    QTest::newRow("pressed button") << buttonClickedImageFile() << int(it_Button) << false;
    QTest::newRow("toolbar") << toolbarBackgroundFile() << int(it_Toolbar) << false;
    QTest::newRow("vertical toolbar") << toolbarBackgroundFile() << int(it_Toolbar) << true;
}

void TestRender::shippedPicturesTransparentOutside()
{
    // The player shows a picture's own alpha; the editor makes its bottom-left colour
    // see-through. Both must agree: transparent corners, and nothing else lost.
    QFETCH(QString, path);
    QFETCH(int, kind);
    QFETCH(bool, vertical);
    QImage file = loadGraphicFile(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!file.isNull());
    const int w = file.width();
    const int h = file.height();
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        QCOMPARE(qAlpha(file.pixel(corner)), 0);
    QCOMPARE(qAlpha(file.pixel(w / 2, h / 2)), 255);

    QImage editor;
    if (kind == it_Button) {
        ButtonPictureStyle style;
        style.defaultImage = path;
        style.caption.clear();
        editor = drawButtonPicture(style, w, h);
    } else {
        editor = drawToolbarPicture(path, !vertical, vertical ? h : w, vertical ? w : h);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb shown = vertical ? editor.pixel(y, x) : editor.pixel(x, y);
            QVERIFY2((qAlpha(shown) == 0) == (qAlpha(file.pixel(x, y)) == 0),
                     qPrintable(u"pixel %1,%2: editor %3, file %4"_s.arg(x).arg(y).arg(shown, 8, 16).arg(file.pixel(x, y), 8, 16)));
        }
    }
}

void TestRender::imageListSlots_data()
{
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<QList<int>>("paddings"); // left, top, right, bottom
    // Expected colour along the middle row: pairs of (first x, colour), up to x 500.
    QTest::addColumn<ColorSpans>("row");

    const QRgb red = qRgb(255, 0, 0);
    const QRgb green = qRgb(0, 255, 0);
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb none = kWhite; // transparent
    const QList<int> tens{10, 10, 10, 10};
    const ColorSpans threeSlots{{0, none}, {10, red}, {110, green}, {150, blue}, {470, none}};
    QTest::newRow("three slots") << QStringList{u"r100x80.png"_s, u"g50x100.png"_s, u"b400x100.png"_s}
                                 << tens << threeSlots;
    QTest::newRow("fourth past the limit, fifth never")
        << QStringList{u"r100x80.png"_s, u"g50x100.png"_s, u"b400x100.png"_s, u"y80x80.png"_s, u"m10x100.png"_s}
        << tens << threeSlots;
    QTest::newRow("missing files leave no gap")
        << QStringList{u"r100x80.png"_s, u"missing.png"_s, QString(), u"junk.tif"_s, u"g50x100.png"_s}
        << tens << ColorSpans{{0, none}, {10, red}, {110, green}, {150, none}};
    QTest::newRow("rows of no height") << QStringList{u"r100x80.png"_s} << QList<int>{10, 50, 10, 50}
                                       << ColorSpans{{0, none}};
    QTest::newRow("left padding past the limit") << QStringList{u"m10x100.png"_s} << QList<int>{495, 10, 10, 10}
                                                 << ColorSpans{{0, none}};
}

void TestRender::imageListSlots()
{
    QFETCH(QStringList, images);
    QFETCH(QList<int>, paddings);
    QFETCH(ColorSpans, row);

    const struct { const char *name; int width; int height; QRgb color; } files[] = {
        {"r100x80.png", 100, 80, qRgb(255, 0, 0)},  {"g50x100.png", 50, 100, qRgb(0, 255, 0)},
        {"b400x100.png", 400, 100, qRgb(0, 0, 255)}, {"y80x80.png", 80, 80, qRgb(255, 255, 0)},
        {"m10x100.png", 10, 100, qRgb(255, 0, 255)},
    };
    for (const auto &file : files)
        saveImage(QLatin1String(file.name), solidImage(file.width, file.height, file.color));
    writeBytes(u"junk.tif"_s, "not a picture");

    TImageListItemInfo list;
    list.Setbackground(QString());
    for (const QString &image : std::as_const(images))
        list.add(image.isEmpty() ? image : m_dir.filePath(image));
    list.SetpaddingLeft(paddings[0]);
    list.SetpaddingTop(paddings[1]);
    list.SetpaddingRight(paddings[2]);
    list.SetpaddingBottom(paddings[3]);

    const QImage picture = drawImageList(list, 500, 100);
    for (int i = 0; i < row.size(); ++i) {
        const int end = i + 1 < row.size() ? row[i + 1].first : 500;
        const QRgb expected = row[i].second;
        for (int x = row[i].first; x < end; ++x) {
            const QRgb pixel = picture.pixel(x, 50);
            QVERIFY2((pixel & 0xFFFFFF) == (expected & 0xFFFFFF) && qAlpha(pixel) == (expected == kWhite ? 0 : 255),
                     qPrintable(u"x %1: %2"_s.arg(x).arg(pixel, 8, 16)));
        }
    }
    // Rows stay inside the top and bottom paddings.
    if (row.size() > 1) {
        QCOMPARE(qAlpha(picture.pixel(60, 9)), 0);
        QCOMPARE(picture.pixel(60, 10), row[1].second);
        QCOMPARE(picture.pixel(60, 89), row[1].second);
        QCOMPARE(qAlpha(picture.pixel(60, 90)), 0);
    }
}

void TestRender::extensionTable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    const char *const rows[][2] = {
        {"a.bmp", "bmp"},  {"a.BMP", "bmp"},   {"a.png", "png"},   {"a.PNG", "png"}, {"a.gif", "gif"},
        {"a.GIF", "gif"},  {"a.jpg", "jpeg"},  {"a.JPG", "jpeg"},  {"/x/a.jpeg", "jpeg"},
        {"C:\\x\\a.JPEG", "jpeg"}, {"a.Png", ""}, {"a.tif", ""}, {"a.Jpg", ""}, {"a.png.txt", ""},
        {"a", ""}, {"/dir.png/a", ""}, {"C:\\dir.png\\a", ""}, {"a.tar.png", "png"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QByteArray(row[1]);
}

void TestRender::extensionTable()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QCOMPARE(graphicFormatForExtension(graphicFileExtension(path)), format);
}

void TestRender::loadGraphicFileByContent()
{
    const QImage image = solidImage(7, 5, qRgb(0, 128, 255));
    // Recognised spellings decode with their own decoder.
    QCOMPARE(loadGraphicFile(saveImage(u"pic.BMP"_s, image, "bmp")).size(), QSize(7, 5));
    QCOMPARE(loadGraphicFile(saveImage(u"pic.jpeg"_s, image, "jpeg")).size(), QSize(7, 5));
    // Other spellings: decoded by content when possible, otherwise nothing.
    const QImage png = loadGraphicFile(saveImage(u"pic.Png"_s, image, "png"));
    QCOMPARE(png.size(), QSize(7, 5));
    QCOMPARE(png.pixel(3, 3), qRgb(0, 128, 255));
    QVERIFY(loadGraphicFile(writeBytes(u"pic.tif"_s, "II*\0 not really")).isNull());

    // An image list takes the ".Png" file by content.
    TImageListItemInfo list;
    list.Setbackground(QString());
    list.SetpaddingBottom(2);
    list.add(m_dir.filePath(u"pic.Png"_s));
    QCOMPARE(drawImageList(list, 20, 10).pixel(5, 5), qRgb(0, 128, 255));
}

void TestRender::largePhotoOpens()
{
    // 8000 x 6000 would decode to 183 MB, past the image reader's own default limit of 128 MB;
    // the editor keeps it at the largest size it shows, proportions kept.
    const QSize size(8000, 6000);
    QString path;
    {
        // Red above black: the black bottom-left corner is the transparent colour.
        QImage image(size, QImage::Format_RGB32);
        image.fill(qRgb(255, 0, 0));
        QPainter(&image).fillRect(0, size.height() / 2, size.width(), size.height() / 2, Qt::black);
        path = saveImage(u"photo.jpg"_s, image, "jpeg");
    }
    QCOMPARE(loadGraphicFile(path).size(), QSize(4096, 3072));

    TButtonItemInfo button;
    button.SetdefaultImage(path);
    const QImage picture = drawButton(button, 40, 20);
    const QRgb top = picture.pixel(20, 5);
    QVERIFY2(qRed(top) > 240 && qGreen(top) < 16 && qBlue(top) < 16 && qAlpha(top) == 255,
             qPrintable(QString::number(top, 16)));
    QCOMPARE(qAlpha(picture.pixel(20, 15)), 0);
    QVERIFY(QFile::remove(path));
}

void TestRender::undecodableFileRaises()
{
    const QString bad = writeBytes(u"bad.png"_s, "this is not a png");
    QVERIFY_THROWS_EXCEPTION(TError, loadGraphicFile(bad));

    TButtonItemInfo button;
    button.SetdefaultImage(bad);
    QVERIFY_THROWS_EXCEPTION(TError, drawButton(button, 20, 10));
    TToolbarItemInfo toolbar;
    toolbar.SetbackgroundImage(bad);
    QVERIFY_THROWS_EXCEPTION(TError, drawToolbar(toolbar, 20, 10));
    TImageListItemInfo list;
    list.add(bad);
    QVERIFY_THROWS_EXCEPTION(TError, drawImageList(list, 20, 10));
}

void TestRender::changedFileIsDecodedAgain()
{
    const QString path = saveImage(u"changing.png"_s, solidImage(4, 4, qRgb(255, 0, 0)));
    QCOMPARE(loadGraphicFile(path).pixel(1, 1), qRgb(255, 0, 0));
    saveImage(u"changing.png"_s, solidImage(4, 4, qRgb(0, 0, 255)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(loadGraphicFile(path).pixel(1, 1), qRgb(0, 0, 255));
    // Gone: a missing file with a picture extension cannot be read.
    QVERIFY(QFile::remove(path));
    QVERIFY_THROWS_EXCEPTION(TError, loadGraphicFile(path));
}

QTEST_MAIN(TestRender)
#include "test_render.moc"
