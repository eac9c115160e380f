#include "text_render.h"

#include "document/item_info.h"
#include "render/item_font.h"
#include "app/paths.h"
#include "render/item_picture.h"
#include "render/fallback_fonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <QTextLayout>
#include <QtMath>

#include <limits>
#include <optional>

namespace {

constexpr qint32 kWindowsWhite = 0xFFFFFF;

// The text as drawn: CR LF, a lone CR and LF break lines (as line separators); "&x" shows x
// underlined, "&&" shows "&", a last lone "&" nothing; the text and emoji selectors are left
// out (they draw nothing: a browser skips them when its font lacks them, where Qt would take
// some font of the system for them). sources: for each character shown, the offset in text
// its writing starts at (the "&" of a mnemonic).
QString shownText(const QString &text, QList<QTextLayout::FormatRange> *underlines, QList<int> *sources)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype source = i;
        bool marked = false;
        if (text.at(i) == u'&') {
            if (++i == text.size())
                break;
            marked = text.at(i) != u'&';
        }
        QChar c = text.at(i);
        if (c == QChar(0xFE0E) || c == QChar(0xFE0F))
            continue;
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            c = QChar::LineSeparator;
        }
        if (marked && underlines) {
            QTextLayout::FormatRange range;
            range.start = int(shown.size());
            range.length = 1;
            range.format.setFontUnderline(true);
            underlines->append(range);
        }
        if (sources)
            sources->append(int(source));
        shown += c;
    }
    return shown;
}

} // namespace

QString drawnText(const QString &text)
{
    return shownText(text, nullptr, nullptr);
}

namespace {

// Whether a font draws colour bitmaps (emoji), asked once per family: the table is large.
bool drawsBitmaps(const QRawFont &font)
{
    static QMutex mutex;
    static QHash<QString, bool> known;
    const QMutexLocker lock(&mutex);
    auto it = known.find(font.familyName());
    if (it == known.end())
        it = known.insert(font.familyName(), !font.fontTable("CBLC").isEmpty());
    return *it;
}

// Characters our face lacks draw in a fallback font, and those have no italics (and some no
// bold): a browser draws them upright (and regular), not slanted (or thickened) as Qt
// would. Marks, joiners and selectors go with the character before them, so that what
// shapes together stays in one font.
// Qt sizes a colour bitmap font (emoji) in steps of two pixels, a browser exactly: its glyphs
// get the spacing that makes each advance the exact one, its advance at kEmojiReferencePixels
// scaled to the text's size (what the package's size-adjust gives the browser).
QList<QTextLayout::FormatRange> fallbackStyles(const QString &shown, const QFont &font)
{
    QList<QTextLayout::FormatRange> ranges;
    // A face without italics (mono) is slanted on both sides, fallback fonts with it.
    std::optional<bool> upright;
    auto keepsUpright = [&] {
        if (!upright) {
            upright = false;
            if (font.italic()) {
                const QStringList styles = QFontDatabase::styles(QFontInfo(font).family());
                upright = std::any_of(styles.cbegin(), styles.cend(),
                                      [](const QString &style) { return style.contains(QLatin1String("Italic")); });
            }
        }
        return *upright;
    };
    // Our faces have every ASCII character: a Latin text loads no font here.
    QRawFont face;
    auto faceHas = [&](char32_t c) {
        if (c < 0x80 || c == QChar::LineSeparator)
            return true;
        if (!face.isValid())
            face = QRawFont::fromFont(font, QFontDatabase::Any);
        return face.supportsCharacter(uint(c));
    };
    struct Fallback
    {
        QRawFont font;
        bool bold = false;
        bool bitmaps = false;
        std::optional<qreal> spacing;
    };
    // The fallback fonts, looked at only when the text has a character the face lacks.
    QList<Fallback> fallbacks;
    auto fallbackOf = [&](char32_t c) -> Fallback * {
        if (fallbacks.isEmpty()) {
            const QString folder = fontsFolder() + QStringLiteral("fallback/");
            for (const TFallbackFont &fallback : fallbackFonts()) {
                QFont regular(fallback.family);
                regular.setPixelSize(font.pixelSize());
                Fallback loaded;
                loaded.font = QRawFont::fromFont(regular, QFontDatabase::Any);
                loaded.bold = !fallback.boldFile.isEmpty() && QFileInfo::exists(folder + fallback.boldFile);
                loaded.bitmaps = drawsBitmaps(loaded.font);
                fallbacks << loaded;
            }
        }
        for (Fallback &fallback : fallbacks) {
            if (fallback.font.familyName() == face.familyName() || !fallback.font.supportsCharacter(uint(c)))
                continue;
            if (fallback.bitmaps && !fallback.spacing) {
                const QList<quint32> glyphs = fallback.font.glyphIndexesForString(QString::fromUcs4(&c, 1));
                QRawFont reference = fallback.font;
                reference.setPixelSize(kEmojiReferencePixels);
                const qreal drawn = fallback.font.advancesForGlyphIndexes(glyphs).value(0).x();
                const qreal exact = reference.advancesForGlyphIndexes(glyphs).value(0).x() * font.pixelSize()
                                     / kEmojiReferencePixels;
                fallback.spacing = drawn > 0 ? exact - drawn : 0;
            }
            return &fallback;
        }
        return nullptr;
    };
    QTextCharFormat style;
    bool previous = false;
    for (qsizetype i = 0; i < shown.size();) {
        const char32_t c = shown.at(i).isHighSurrogate() && i + 1 < shown.size()
                               ? QChar::surrogateToUcs4(shown.at(i), shown.at(i + 1))
                               : char32_t(shown.at(i).unicode());
        const int length = c > 0xFFFF ? 2 : 1;
        const QChar::Category category = QChar::category(c);
        const bool attached = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
                              || category == QChar::Mark_Enclosing || category == QChar::Other_Format
                              || (c >= 0x1F3FB && c <= 0x1F3FF); // skin tones
        bool restyled = previous;
        if (!attached) {
            restyled = !faceHas(c);
            if (restyled) {
                QTextCharFormat format;
                if (keepsUpright())
                    format.setFontItalic(false);
                const Fallback *fallback = fallbackOf(c);
                if (fallback && font.bold() && !fallback->bold)
                    format.setFontWeight(QFont::Normal);
                if (fallback && fallback->spacing && qAbs(*fallback->spacing) > 0.01) {
                    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                    format.setFontLetterSpacing(*fallback->spacing);
                }
                style = format;
            }
        }
        if (restyled && !style.properties().isEmpty()) {
            if (!ranges.isEmpty() && ranges.last().start + ranges.last().length == i
                && ranges.last().format == style)
                ranges.last().length += length;
            else
                ranges.append({int(i), length, style});
        }
        previous = restyled;
        i += length;
    }
    return ranges;
}

std::unique_ptr<QTextLayout> layOut(const QString &text, const QFont &font, int alignment, int width, int height,
                                    bool wrap, QList<int> *sources)
{
    QList<QTextLayout::FormatRange> formats;
    const QString shown = shownText(text, &formats, sources);
    formats += fallbackStyles(shown, font);
    auto layout = std::make_unique<QTextLayout>(shown, font);
    layout->setCacheEnabled(true);
    layout->setFormats(formats);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    // The paragraph's direction by its first strong character; lines are placed below by
    // absolute edges, so Qt must not turn left and right around.
    const bool rightToLeft = text.isRightToLeft();
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout->setTextOption(option);

    // Every line takes the face's pitch and puts its baseline where the face's would be,
    // whatever fallback font it draws with: a line of Thai or emoji stands as a Latin one.
    const QFontMetricsF metrics(font);
    const qreal pitch = metrics.ascent() + metrics.descent();
    const qreal leading = metrics.leading();
    const int placed = placedAlignment(alignment, text);
    qreal y = -leading;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax(0, width));
        y = qCeil(y + leading);
        const qreal advance = line.horizontalAdvance();
        const qreal x = placed == ta_Right ? width - advance : placed == ta_Center ? (width - advance) / 2 : 0;
        line.setPosition(QPointF(x, y + metrics.ascent() - line.ascent()));
        y += pitch;
        // Lines below the box are not drawn.
        if (y >= height)
            break;
    }
    layout->endLayout();
    return layout;
}

} // namespace

std::unique_ptr<QTextLayout> layOutText(const QString &text, const QFont &font, int alignment, int width, int height,
                                        bool wrap)
{
    return layOut(text, font, alignment, width, height, wrap, nullptr);
}

QList<TTextWrap> textWraps(const TextPictureStyle &style, int width)
{
    QFont font = itemFont(style.fontType, style.fontSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    QList<int> sources;
    const auto layout = layOut(style.text, font, style.alignment, width, std::numeric_limits<int>::max(), true, &sources);
    const QString shown = layout->text();
    // The bidirectional class of each character (a surrogate pair's on both halves).
    QList<QChar::Direction> classes(shown.size(), QChar::DirON);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool pair = shown.at(i).isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate();
        classes[i] = QChar::direction(pair ? QChar::surrogateToUcs4(shown.at(i), shown.at(i + 1)) : shown.at(i).unicode());
        if (pair) {
            classes[i + 1] = classes[i];
            ++i;
        }
    }
    const bool rightToLeftText = style.text.isRightToLeft();
    const bool mixed = std::any_of(classes.cbegin(), classes.cend(),
                                   [](QChar::Direction d) { return d == QChar::DirR || d == QChar::DirAL; });
    // The last strong character before index: 'l', 'r' or 'a' (Arabic letter); the
    // paragraph's direction when there is none.
    auto strongBefore = [&](qsizetype index) {
        for (qsizetype i = index - 1; i >= 0; --i) {
            if (classes.at(i) == QChar::DirL)
                return u'l';
            if (classes.at(i) == QChar::DirR)
                return u'r';
            if (classes.at(i) == QChar::DirAL)
                return u'a';
        }
        return rightToLeftText ? u'r' : u'l';
    };
    // How what follows index counts for the neutrals before it: its first strong character or
    // number (a European number after a left-to-right letter counts as one).
    auto weakAfter = [&](qsizetype index) {
        for (qsizetype i = index; i < classes.size(); ++i) {
            switch (classes.at(i)) {
            case QChar::DirL:
                return u'l';
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
                return u'r';
            case QChar::DirEN:
                return strongBefore(i) == u'l' ? u'l' : u'r';
            default:
                break;
            }
        }
        return rightToLeftText ? u'r' : u'l';
    };
    QList<TTextWrap> wraps;
    for (int i = 1; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int start = line.textStart();
        if (start <= 0 || start >= sources.size() || shown.at(start - 1) == QChar::LineSeparator)
            continue;
        TTextWrap wrap;
        wrap.offset = sources.at(start);
        if (mixed) {
            wrap.before = weakAfter(start);
            wrap.after = strongBefore(start);
        }
        wraps.append(wrap);
    }
    return wraps;
}

namespace {

// Draws the underline Qt draws under a text in font at baseline, width long: that of a space
// as wide, which draws nothing else (a word joiner after it, as Qt underlines no blanks at the
// end of a line).
void underlineLike(QPainter *painter, QFont font, const QPointF &baseline, qreal width)
{
    font.setUnderline(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    font.setWordSpacing(0);
    font.setWordSpacing(width - QFontMetricsF(font).horizontalAdvance(u' '));
    QTextLayout space(QStringLiteral(" \u2060"), font);
    space.beginLayout();
    QTextLine line = space.createLine();
    line.setPosition(QPointF(0, 0));
    space.endLayout();
    space.draw(painter, baseline - QPointF(0, line.ascent()));
}

} // namespace

void drawTextLayout(QPainter *painter, const QTextLayout &layout, const QPointF &position)
{
    // Below U+2000 our faces have every character the emoji font has (line separators draw
    // nothing).
    const QString text = layout.text();
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x2000 || c == QChar::LineSeparator; })) {
        layout.draw(painter, position);
        return;
    }
    QList<QGlyphRun> emoji = layout.glyphRuns();
    emoji.removeIf([](const QGlyphRun &run) { return !drawsBitmaps(run.rawFont()); });
    if (emoji.isEmpty()) {
        layout.draw(painter, position);
        return;
    }
    // Qt sizes bitmaps in steps of two pixels: its drawing of the layout leaves the emoji out
    // (clipped away), and they are drawn below at a size its steps give exactly.

    // The part of a line that underlined emoji cover.
    struct Cut
    {
        qreal baseline;
        int left;
        int right;
    };
    QRegion hidden;
    QList<Cut> underlined;
    for (const QGlyphRun &run : emoji) {
        const QRawFont &font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QPointF at = position + run.positions().at(i);
            const QRectF advance(at.x(), at.y() - font.ascent(), advances.value(i).x(), font.ascent() + font.descent());
            const QRect cut = (font.boundingRect(glyphs.at(i)).translated(at) | advance).toAlignedRect().adjusted(-1, -1, 1, 1);
            hidden |= cut;
            if (!run.underline())
                continue;
            // A run may go on to the next line.
            auto same = std::find_if(underlined.begin(), underlined.end(), [&](const Cut &line) {
                return qAbs(line.baseline - at.y()) < 0.5;
            });
            if (same == underlined.end()) {
                underlined.append({at.y(), cut.left(), cut.right()});
            } else {
                same->left = qMin(same->left, cut.left());
                same->right = qMax(same->right, cut.right());
            }
        }
    }
    constexpr int kFar = 1 << 20;
    painter->save();
    painter->setClipRegion(QRegion(-kFar, -kFar, 2 * kFar, 2 * kFar).subtracted(hidden), Qt::IntersectClip);
    layout.draw(painter, position);
    painter->restore();
    // Qt would underline the emoji by the emoji font's measures: the line below them is the
    // face's, as under the letters beside them, across all that was clipped away. Drawn
    // first, so that an emoji reaching down covers it, as in a browser.
    for (const Cut &line : std::as_const(underlined))
        underlineLike(painter, layout.font(), QPointF(line.left, line.baseline), line.right - line.left + 1);

    // Drawn at kScale times the size, origin and size of the picture multiples of it, and
    // averaged down: an emoji's colours as a browser's scaling gives them.
    constexpr int kScale = 4;
    for (const QGlyphRun &run : emoji) {
        QRawFont large = run.rawFont();
        large.setPixelSize(kScale * run.rawFont().pixelSize());
        QGlyphRun scaled = run;
        scaled.setRawFont(large);
        QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = large.advancesForGlyphIndexes(run.glyphIndexes());
        QRectF box;
        for (qsizetype i = 0; i < positions.size(); ++i) {
            positions[i] = (positions.at(i) + position) * kScale;
            box |= QRectF(positions.at(i).x(), positions.at(i).y() - large.ascent(), advances.value(i).x(),
                          large.ascent() + large.descent());
        }
        scaled.setPositions(positions);
        scaled.setBoundingRect(box);
        // Underlined above.
        scaled.setUnderline(false);
        scaled.setOverline(false);
        scaled.setStrikeOut(false);
        // Room for ink beyond the advances and the font's height.
        const qreal margin = large.pixelSize() / 4;
        box.adjust(-margin, -margin, margin, margin);
        const QRect area(QPoint(qFloor(box.left() / kScale), qFloor(box.top() / kScale)),
                         QPoint(qCeil(box.right() / kScale), qCeil(box.bottom() / kScale)));
        if (area.isEmpty())
            continue;
        QImage glyphs(area.size() * kScale, QImage::Format_ARGB32_Premultiplied);
        glyphs.fill(Qt::transparent);
        {
            QPainter glyphPainter(&glyphs);
            glyphPainter.setPen(painter->pen());
            glyphPainter.drawGlyphRun(-QPointF(area.topLeft() * kScale), scaled);
        }
        painter->drawImage(area.topLeft(), glyphs.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

int placedAlignment(int alignment, const QString &text)
{
    if (alignment == ta_Start)
        return text.isRightToLeft() ? ta_Right : ta_Left;
    return alignment == ta_Center || alignment == ta_Right ? alignment : ta_Left;
}

TextPictureStyle textPictureStyle(const TTextItemInfo &item)
{
    TextPictureStyle style;
    style.text = item.text();
    style.fontType = item.fontType();
    style.fontSize = item.fontSize();
    style.fontColor = item.fontColor();
    style.bold = item.Bold();
    style.italic = item.Italic();
    style.underline = item.Underline();
    style.fillBackground = item.fillBackground();
    style.backgroundColor = item.backgroundColor();
    style.alignment = item.alignment();
    return style;
}

std::unique_ptr<QTextLayout> textPictureLayout(const TextPictureStyle &style, int width, int height)
{
    QFont font = itemFont(style.fontType, style.fontSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return layOutText(style.text, font, style.alignment, width, height, true);
}

QImage drawTextPicture(const TextPictureStyle &style, int width, int height)
{
    if (width < 1 || height < 1)
        return emptyItemPicture();
    const bool whiteText = style.fontColor == kWindowsWhite;
    QRgb background = qRgb(255, 255, 255);
    if (style.fillBackground)
        background = rgbFromWindowsColor(style.backgroundColor);
    else if (whiteText)
        background = qRgb(0, 0, 0);
    QImage surface = createDrawingSurface(width, height, background);

    if (!style.text.isEmpty()) {
        QPainter painter(&surface);
        painter.setPen(colorFromWindowsColor(style.fontColor));
        drawTextLayout(&painter, *textPictureLayout(style, width, height), QPointF(0, 0));
    }

    std::optional<QRgb> transparent;
    if (!style.fillBackground)
        transparent = whiteText ? bottomLeftColor(surface) : qRgb(255, 255, 255);
    return finishItemPicture(std::move(surface), transparent);
}

QImage drawText(const TTextItemInfo &item, int width, int height)
{
    return drawTextPicture(textPictureStyle(item), width, height);
}
