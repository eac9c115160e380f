// A showcase of ten writing systems, a page each (Chinese, Japanese, Korean, Arabic, Hebrew,
// Hindi, Thai, Vietnamese, emoji, both directions mixed): a paragraph in every family at 16
// and 40 pt, a button caption and a link. Exports it the way a package build does and writes
// the editor's picture of every page (page-N.png). Prints, as JSON, for every text and
// caption: its rectangle, the lines the editor lays out (their characters, the top of their
// line box and the pitch), the glyphs it draws that are missing boxes, the fonts it draws with
// that are not ours, and the characters the package's fonts do not cover.
// Usage: editor_scripts OUTDIR   (OUTDIR/assets must hold the template's assets already)
#include "app/error.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/item_info.h"
#include "publish/player_fonts.h"
#include "publish/showcase_publish.h"
#include "render/image_render.h"
#include "render/page_render.h"
#include "render/fallback_fonts.h"
#include "render/private_fonts.h"
#include "render/text_render.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QRegularExpression>

#include <hb.h>

#include <cstdio>

namespace {

// One page of the showcase: name becomes the page name and the JSON entry's name, paragraph fills
// all six text items of the page, and caption is the button's text.
struct Script
{
    const char *name;
    const char *paragraph;
    const char *caption;
};

// Shop texts as a shop in each place would write them.
const Script kScripts[] = {
    {"Chinese", "欢迎光临我们的茶叶店！我们提供绿茶、红茶和乌龙茶，每一种都来自高山茶园。营业时间：上午9点至晚上8点。",
     "立即购买"},
    {"Japanese", "私たちの店へようこそ。手作りの陶器と、季節の和菓子をご用意しております。ちょっと寄ってみませんか？",
     "今すぐ注文"},
    {"Korean", "저희 가게에 오신 것을 환영합니다. 신선한 빵과 커피를 매일 아침 준비합니다. 전화: 02-123-4567", "지금 주문"},
    {"Arabic", "مرحبا بكم في متجرنا! نقدم لكم أفضل أنواع القهوة والحلويات الشرقية كل يوم. هل تريد المزيد؟ ›",
     "اطلب الآن"},
    {"Hebrew", "ברוכים הבאים לחנות שלנו. אנחנו מציעים קפה טרי ומאפים כל בוקר, החל מ-7:00! ›", "הזמינו עכשיו"},
    {"Hindi", "हमारी दुकान में आपका स्वागत है। हम हर दिन ताज़ी चाय, मिठाइयाँ और स्वादिष्ट नाश्ता बनाते हैं।", "अभी खरीदें"},
    {"Thai", "ยินดีต้อนรับสู่ร้านของเรา เรามีกาแฟสดและขนมไทยทุกวัน เปิดทุกวันตั้งแต่เวลาเจ็ดโมงเช้า", "สั่งซื้อเลย"},
    {"Vietnamese", "Chào mừng quý khách đến cửa hàng của chúng tôi. Cà phê sữa đá và bánh mì nóng giòn mỗi ngày!",
     "Mua ngay"},
    {"Emoji", "Fresh fruit 🍎🍊🍋 every day! ☕ Coffee & 🍰 cake 👍🏽 Family menu 👨‍👩‍👧 ❤️ 🇯🇵", "Order 🛒"},
    {"Mixed", "שלום! Our shop: פתוח 9-18 · مرحبا 2024 › Tel. 03-1234567 (עברית/English)", "Menu › תפריט"},
};

// Used both for the user config and for renderPage, so the editor picture and the exported page
// share one size; the text rectangles fit inside it (the last ends at 800 + 390 = 1190).
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 1200;

// The characters a font file has glyphs for.
QSet<char32_t> coverage(const QString &path)
{
    QSet<char32_t> characters;
    // HarfBuzz collects the code points of face 0 from the file's character map; if the file can't
    // be read the face is empty and so is the returned set.
    hb_blob_t *blob = hb_blob_create_from_file(QFile::encodeName(path).constData());
    hb_face_t *face = hb_face_create(blob, 0);
    hb_set_t *set = hb_set_create();
    hb_face_collect_unicodes(face, set);
    // Starting from HB_SET_VALUE_INVALID, hb_set_next steps through the set in ascending order and
    // returns false after the last element.
    for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(set, &c);)
        characters.insert(char32_t(c));
    // Destroyed in reverse order of creation, each create matched by one destroy.
    hb_set_destroy(set);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return characters;
}

// The fonts a package gives a family, weight and style: the face's file, then the fallback
// subsets fallback.css adds for the characters of its unicode-range.
struct PackageFonts
{
    // Must end in a separator, since "fallback.css" and "fonts/" are appended to it directly.
    QString player;   // assets/player/

    // Checks the face's own file first; otherwise it rereads fallback.css on every call and tries
    // each rule whose family, weight (700 counts as bold) and style (italic or not) match. A
    // character counts only if it lies in the rule's unicode-range and the subset file really has
    // a glyph for it.
    bool covers(const QString &family, const QString &faceFile, bool bold, bool italic, char32_t c) const
    {
        if (font(faceFile).contains(c))
            return true;
        QFile css(player + QStringLiteral("fallback.css"));
        if (!css.open(QIODevice::ReadOnly))
            return false;
        // Matches only rules written in exactly this attribute order and spacing; a rule formatted
        // any other way contributes nothing.
        static const QRegularExpression rule(QStringLiteral(
            R"re(font-family: "([^"]+)"; src: url\("fonts/([^"]+)"\); font-weight: (\d+); font-style: (\w+); unicode-range: ([^;]+);)re"));
        for (auto match = rule.globalMatch(QString::fromUtf8(css.readAll())); match.hasNext();) {
            const auto m = match.next();
            if (m.captured(1) != family || (m.captured(3) == QLatin1String("700")) != bold
                || (m.captured(4) == QLatin1String("italic")) != italic)
                continue;
            bool inRange = false;
            for (const QString &range : m.captured(5).split(QStringLiteral(", "))) {
                // "U+0041-005A" becomes "0041-005A", giving first 0x41 and last 0x5A; a single
                // "U+0041" splits into one part, so first and last are both 0x41.
                const QStringList ends = range.mid(2).split(u'-');
                const uint first = ends.first().toUInt(nullptr, 16);
                const uint last = ends.last().toUInt(nullptr, 16);
                inRange = inRange || (c >= first && c <= last);
            }
            // Being inside the range is not enough: the subset file named by the rule must hold
            // the character too.
            if (inRange && font(m.captured(2)).contains(c))
                return true;
        }
        return false;
    }

    QSet<char32_t> font(const QString &file) const
    {
        // Cache shared by every PackageFonts and kept for the whole run; its key is the file name
        // alone, so each file is read by HarfBuzz once.
        static QHash<QString, QSet<char32_t>> fonts;
        if (!fonts.contains(file))
            fonts.insert(file, coverage(player + QStringLiteral("fonts/") + file));
        return fonts.value(file);
    }
};

// Origin is where the layout's (0, 0) sits on the page; rect is only echoed into the result.
// Lines, missing glyphs and foreign families are gathered over every line and run of the layout.
QJsonObject describe(const QTextLayout &layout, QPoint origin, const QRect &rect)
{
    QJsonArray lines;
    int missing = 0;
    QStringList foreign;
    // Families drawn with these are ours; the comparison below ignores case.
    QStringList ours = fallbackFamilies();
    ours << QStringLiteral("Noto Serif") << QStringLiteral("Noto Sans") << QStringLiteral("Noto Sans Mono");
    const QString text = layout.text();
    // Metrics of the layout's own font, not of each run's font, so every line gets the same
    // height. With ascent 15.2, descent 3.9 and a baseline at 100.4: top qRound(85.2) = 85, height
    // qRound(19.1) = 19.
    const QFontMetricsF face(layout.font());
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // Baseline in page coordinates: the item origin plus the line's offset plus its ascent.
        const qreal baseline = origin.y() + line.position().y() + line.ascent();
        // The line's box: the face's ascent above the baseline, its descent below.
        lines.append(QJsonObject{{QStringLiteral("text"), text.mid(line.textStart(), line.textLength())},
                                 {QStringLiteral("top"), qRound(baseline - face.ascent())},
                                 {QStringLiteral("height"), qRound(face.ascent() + face.descent())},
                                 {QStringLiteral("left"), origin.x() + line.position().x()},
                                 {QStringLiteral("right"), origin.x() + line.position().x() + line.naturalTextWidth()}});
        for (const QGlyphRun &run : line.glyphRuns()) {
            // Glyph index 0 is the font's missing glyph, drawn as an empty box.
            for (const quint32 glyph : run.glyphIndexes())
                missing += glyph == 0 ? 1 : 0;
            // Invisible characters no font of ours has (a variation selector) may take any
            // font: they draw nothing.
            const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
            // A run counts as drawing when any glyph advances horizontally; a run of zero-advance
            // glyphs alone adds no foreign family.
            const bool draws = std::any_of(advances.cbegin(), advances.cend(), [](QPointF a) { return a.x() != 0; });
            const QString family = run.rawFont().familyName();
            // Each foreign family is listed once, in the order first met.
            if (draws && !ours.contains(family, Qt::CaseInsensitive) && !foreign.contains(family))
                foreign << family;
        }
    }
    return {{QStringLiteral("rect"), QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()}},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("missingGlyphs"), missing},
            {QStringLiteral("foreignFonts"), QJsonArray::fromStringList(foreign)}};
}

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before fonts are registered or any picture is painted.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_scripts OUTDIR\n");
        return 2;
    }
    // The application folder comes from the QM_APP_DIR build macro and is set before any lookup of
    // resources.
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    registerPrivateFonts();
    // OUTDIR is not created here; the publish step below expects it and its assets to exist.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Settings file kept in OUTDIR; icon and music are cleared so the package carries only the
    // pages.
    TUser user(out.filePath(QStringLiteral("UserConfig")));
    user.SetpageWidth(kPageWidth);
    user.SetpageHeight(kPageHeight);
    user.SethomePageIndex(0);
    user.SetapplicationIcon(QString());
    user.SetbackgroundMusic(QString());

    // Every placed item, in the order added, with its page and rectangle; the item pointer stays
    // valid because the page's list takes over the object without moving it.
    TPageList pages;
    struct Placed
    {
        int page;
        QRect rect;
        const TItemInfo *item;
    };
    QList<Placed> placed;
    for (int p = 0; p < int(std::size(kScripts)); ++p) {
        pages.push_back(std::make_unique<TImageInfo>(p));
        TImageInfo &page = *pages.back();
        page.SetbackgroundColor(0xFFFFFF);
        page.SetpageName(QString::fromLatin1(kScripts[p].name));
        // Sets the geometry, records the item, then hands it to the page and casts the returned
        // pointer back to the item's own type.
        auto add = [&](auto item, const QRect &rect) {
            item->Setleft(rect.x());
            item->Settop(rect.y());
            item->Setwidth(rect.width());
            item->Setheight(rect.height());
            // item.get() is read before std::move(item) below; reversed, the recorded pointer
            // would be null.
            placed.append({p, rect, item.get()});
            return static_cast<decltype(item.get())>(page.itemInfoList().Add(std::move(item)));
        };
        // Every family at 16 and 40 pt, the 16 pt sans in bold and the 40 pt serif in italic;
        // the mono ones centred and at the end of the writing.
        const struct { int fontType, size; bool bold, italic; int alignment; QRect rect; } texts[] = {
            {0, 16, false, false, ta_Left, {10, 10, 380, 190}},
            {1, 16, true, false, ta_Start, {410, 10, 380, 190}},
            {2, 16, false, false, ta_Center, {10, 210, 380, 190}},
            {0, 40, false, true, ta_Start, {10, 410, 380, 380}},
            {1, 40, false, false, ta_Right, {410, 410, 380, 380}},
            {2, 40, false, false, ta_Start, {10, 800, 380, 390}},
        };
        // Six text items per page, all holding the same paragraph.
        for (const auto &t : texts) {
            auto item = std::make_unique<TTextItemInfo>();
            item->Settext(QString::fromUtf8(kScripts[p].paragraph));
            item->SetfontType(t.fontType);
            item->SetfontSize(t.size);
            item->SetBold(t.bold);
            item->SetItalic(t.italic);
            item->SetfontColor(0);
            item->Setalignment(t.alignment);
            add(std::move(item), t.rect);
        }
        // Button with no image, caption in family 1 at 20 pt.
        auto button = std::make_unique<TButtonItemInfo>();
        button->SetdefaultImage(QString());
        button->Setcaption(QString::fromUtf8(kScripts[p].caption));
        button->SetfontType(1);
        button->SetfontSize(20);
        button->SetfontColor(0);
        button->SetlinkType(lt_Page);
        // Links to the next page and wraps: for the last page, p = 9 gives (9 + 1) % 10 = 0.
        button->SetlinkedPage((p + 1) % int(std::size(kScripts)));
        add(std::move(button), QRect(410, 210, 380, 60));
        // The link has only geometry and a target; in the report below it falls to the continue
        // branch and is not described.
        auto link = std::make_unique<TLinkItemInfo>();
        link->SetlinkType(lt_Page);
        link->SetlinkedPage((p + 1) % int(std::size(kScripts)));
        add(std::move(link), QRect(410, 290, 380, 60));
    }

    // Exports OUTDIR as a package build does; on a TError its text goes to stderr and the run ends
    // with 1 before any picture is written.
    try {
        TShowcasePublish publish(&pages, &user, TPublishMessage());
        publish.copyResources(out.absolutePath(), QString());
    } catch (const TError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }

    // Coverage is judged from the fonts and fallback.css of the package just published.
    const PackageFonts fonts{out.filePath(QStringLiteral("assets/player/"))};
    // Indexed by fontType; the items here use 0, 1 and 2 only.
    static const char *const kFamilies[] = {"QmSerif", "QmSans", "QmMono"};
    QJsonArray result;
    for (int p = 0; p < int(pages.size()); ++p) {
        // A failed save ends with 1 after earlier pages were written and before any JSON is
        // printed.
        if (!renderPage(*pages[p], kPageWidth, kPageHeight).save(out.filePath(QStringLiteral("page-%1.png").arg(p))))
            return 1;
        QJsonArray items;
        // Items come out in the order added: six texts, then the caption; the link is skipped.
        for (const Placed &entry : std::as_const(placed)) {
            if (entry.page != p)
                continue;
            QJsonObject described;
            QString family;
            QString faceFile;
            QString shown;
            bool bold = false;
            bool italic = false;
            if (const auto *text = itemCast<TTextItemInfo>(entry.item)) {
                const TextPictureStyle style = textPictureStyle(*text);
                // Laid out in the item's own width and height, placed at the rectangle's top-left
                // corner.
                described = describe(*textPictureLayout(style, entry.rect.width(), entry.rect.height()),
                                     entry.rect.topLeft(), entry.rect);
                family = QLatin1String(kFamilies[text->fontType()]);
                bold = text->Bold();
                italic = text->Italic();
                faceFile = playerFontFile(text->fontType(), bold, italic);
                shown = text->text();
                described.insert(QStringLiteral("kind"), QStringLiteral("text"));
                described.insert(QStringLiteral("fontName"), text->fontType());
            } else if (const auto *button = itemCast<TButtonItemInfo>(entry.item)) {
                QRect box;
                // box receives the caption's box inside the button, so the caption's origin is the
                // button corner shifted by its top-left.
                const auto layout = buttonCaptionLayout(buttonPictureStyle(*button), entry.rect.width(),
                                                        entry.rect.height(), &box);
                described = describe(*layout, entry.rect.topLeft() + box.topLeft(), entry.rect);
                family = QLatin1String(kFamilies[button->fontType()]);
                // Captions are looked up in the regular face of their family.
                faceFile = playerFontFile(button->fontType(), false, false);
                shown = button->caption();
                described.insert(QStringLiteral("kind"), QStringLiteral("caption"));
                described.insert(QStringLiteral("fontName"), button->fontType());
            } else {
                continue;
            }
            QString uncovered;
            // Checks the text as drawn, one code point at a time.
            for (const char32_t c : drawnText(shown).toUcs4()) {
                const QChar::Category category = QChar::category(c);
                // The two ranges of variation selectors.
                const bool selector = (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
                // Spaces, controls, format characters (such as joiners inside emoji sequences) and
                // selectors draw nothing of their own and are not checked.
                if (QChar::isSpace(c) || category == QChar::Other_Control || category == QChar::Other_Format || selector)
                    continue;
                // The mono family is always looked up upright.
                if (!fonts.covers(family, faceFile, bold, italic && family != QLatin1String("QmMono"), c))
                    uncovered += QString::fromUcs4(&c, 1);
            }
            described.insert(QStringLiteral("uncovered"), uncovered);
            items.append(described);
        }
        result.append(QJsonObject{{QStringLiteral("name"), QString::fromLatin1(kScripts[p].name)},
                                  {QStringLiteral("items"), items}});
    }
    // One compact JSON array, one entry per page, with no trailing newline.
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    // Fonts stay registered until all layouts and pictures are done.
    unregisterPrivateFonts();
    return 0;
}
