#include "player_fonts.h"

#include "app/error.h"
#include "app/app_utils.h"
#include "app/paths.h"
#include "document/item_info.h"
#include "publish/derived_files.h"
#include "publish/package_writer.h"
#include "render/fallback_fonts.h"

#include <QDir>
#include <QFile>
#include <QRawFont>
#include <QSaveFile>

#include <hb-subset.h>

#include <algorithm>
#include <QHash>
#include <QMutex>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The player's families by fontName (0 serif, 1 sans-serif, 2 monospace; any other value
// sans-serif), as in player.js and the @font-face rules of player.css.
struct FamilyFiles
{
    const char *regular;
    const char *bold;
    const char *italic;
    const char *boldItalic;
};

constexpr FamilyFiles kSerif = {"NotoSerif-Regular.ttf", "NotoSerif-Bold.ttf", "NotoSerif-Italic.ttf",
                                "NotoSerif-BoldItalic.ttf"};
constexpr FamilyFiles kSans = {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSans-Italic.ttf",
                               "NotoSans-BoldItalic.ttf"};
constexpr FamilyFiles kMono = {"NotoSansMono-Regular.ttf", "NotoSansMono-Bold.ttf", "NotoSansMono-Regular.ttf",
                               "NotoSansMono-Bold.ttf"};

// The other scripts the fonts cover: when a text uses one, its basic capital and small
// letters stay too, for the hinter's measurements.
struct ScriptLetters
{
    char32_t blockFirst;
    char32_t blockLast;
    char32_t letters[2][2];
};

constexpr ScriptLetters kScriptLetters[] = {
    {0x0370, 0x03FF, {{0x0391, 0x03A9}, {0x03B1, 0x03C9}}},   // Greek
    {0x0400, 0x052F, {{0x0410, 0x042F}, {0x0430, 0x044F}}},   // Cyrillic
};

template<typename T, void (*release)(T *)>
struct HbDeleter
{
    void operator()(T *p) const { release(p); }
};
using HbBlob = std::unique_ptr<hb_blob_t, HbDeleter<hb_blob_t, hb_blob_destroy>>;
using HbFace = std::unique_ptr<hb_face_t, HbDeleter<hb_face_t, hb_face_destroy>>;
using HbInput = std::unique_ptr<hb_subset_input_t, HbDeleter<hb_subset_input_t, hb_subset_input_destroy>>;

void addCharacters(QSet<char32_t> &set, const QString &text)
{
    for (const char32_t c : text.toUcs4())
        set.insert(c);
}

} // namespace

QString playerFontFile(int fontName, bool bold, bool italic)
{
    const FamilyFiles &files = fontName == 0 ? kSerif : fontName == 2 ? kMono : kSans;
    const char *file = bold ? (italic ? files.boldItalic : files.bold) : (italic ? files.italic : files.regular);
    return QString::fromLatin1(file);
}

QMap<QString, QSet<char32_t>> playerFontCharacters(const TPageList &pages)
{
    QMap<QString, QSet<char32_t>> used;
    for (const auto &page : pages) {
        const TItemInfoList &items = page->itemInfoList();
        for (int i = 0; i < items.Count(); ++i) {
            const TItemInfo *item = items.item(i);
            if (const auto *text = itemCast<TTextItemInfo>(item)) {
                addCharacters(used[playerFontFile(text->fontType(), text->Bold(), text->Italic())], text->text());
            } else if (const auto *button = itemCast<TButtonItemInfo>(item)) {
                // Captions are drawn upright in the family's regular weight.
                addCharacters(used[playerFontFile(button->fontType(), false, false)], button->caption());
            }
        }
    }
    return used;
}

namespace {

// The characters a font file has glyphs for, read once per run.
QSet<char32_t> fontCoverage(const QString &path, int faceIndex = 0)
{
    static QMutex mutex;
    static QHash<QString, QSet<char32_t>> coverage;
    const QMutexLocker lock(&mutex);
    const QString key = path + u'#' + QString::number(faceIndex);
    auto found = coverage.constFind(key);
    if (found == coverage.cend()) {
        QSet<char32_t> characters;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray data = file.readAll();
            HbBlob blob(hb_blob_create(data.constData(), unsigned(data.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                       nullptr));
            HbFace face(hb_face_create(blob.get(), unsigned(faceIndex)));
            hb_set_t *set = hb_set_create();
            hb_face_collect_unicodes(face.get(), set);
            for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(set, &c);)
                characters.insert(char32_t(c));
            hb_set_destroy(set);
        }
        found = coverage.insert(key, characters);
    }
    return *found;
}

// Blanks and control characters: no font needs to draw them. Marks that sit on a letter
// (vowel signs, viramas) and joiners are kept: shaping needs them in the same font.
bool blank(char32_t c)
{
    return QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control;
}

// Chooses a look of the character before it (text or emoji); drawn by no font.
bool variationSelector(char32_t c)
{
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// A fallback font file of the chain and the face of it that is used.
struct FallbackFace
{
    QString path;
    int faceIndex;
    // The name of its subset in a package: a collection's face is a font of its own.
    QString subsetName() const
    {
        const QFileInfo info(path);
        return info.completeBaseName() + (info.suffix() == QLatin1String("ttc") ? QStringLiteral(".otf")
                                                                               : u'.' + info.suffix());
    }
};

// The fallback fonts in the chain's order, bold ones where the face is bold and a bold file
// exists.
QList<FallbackFace> fallbackFaces(bool bold)
{
    QList<FallbackFace> faces;
    const QString folder = fontsFolder() + QStringLiteral("fallback/");
    for (const TFallbackFont &font : fallbackFonts()) {
        if (bold && !font.boldFile.isEmpty() && QFileInfo::exists(folder + font.boldFile))
            faces.append({folder + font.boldFile, font.faceIndex});
        else if (QFileInfo::exists(folder + font.regularFile))
            faces.append({folder + font.regularFile, font.faceIndex});
    }
    return faces;
}

// The editor draws a colour bitmap font (emoji) at another size than its design advance says,
// where a browser follows the advance: the face is scaled to the editor's size (size-adjust),
// measured on a character it draws. Empty when the sizes agree or the font is not registered.
QString sizeAdjust(const FallbackFace &face, char32_t sample)
{
    // Once per font and run.
    static QMutex mutex;
    static QHash<QString, QString> adjusts;
    const QMutexLocker lock(&mutex);
    const auto known = adjusts.constFind(face.path);
    if (known != adjusts.cend())
        return *known;
    QString &adjust = adjusts[face.path];
    const auto found = std::find_if(fallbackFonts().cbegin(), fallbackFonts().cend(), [&](const TFallbackFont &font) {
        return face.path.endsWith(u'/' + font.regularFile) || face.path.endsWith(u'/' + font.boldFile);
    });
    if (found == fallbackFonts().cend() || !fallbackFamilies().contains(found->family))
        return adjust;
    HbBlob blob(hb_blob_create_from_file(QFile::encodeName(face.path).constData()));
    HbFace hbFace(hb_face_create(blob.get(), unsigned(face.faceIndex)));
    HbBlob bitmaps(hb_face_reference_table(hbFace.get(), HB_TAG('C', 'B', 'D', 'T')));
    if (hb_blob_get_length(bitmaps.get()) == 0)
        return adjust;
    constexpr int kPixels = kEmojiReferencePixels;
    QFont font(found->family);
    font.setPixelSize(kPixels);
    const QRawFont drawn = QRawFont::fromFont(font);
    const QList<quint32> glyphs = drawn.glyphIndexesForString(QString::fromUcs4(&sample, 1));
    if (drawn.familyName().compare(found->family, Qt::CaseInsensitive) != 0 || glyphs.isEmpty() || glyphs.first() == 0)
        return adjust;
    const qreal editor = drawn.advancesForGlyphIndexes(glyphs).value(0).x();
    hb_font_t *hbFont = hb_font_create(hbFace.get());
    hb_codepoint_t glyph = 0;
    qreal design = 0;
    if (hb_font_get_nominal_glyph(hbFont, hb_codepoint_t(sample), &glyph))
        design = qreal(hb_font_get_glyph_h_advance(hbFont, glyph)) * kPixels / hb_face_get_upem(hbFace.get());
    hb_font_destroy(hbFont);
    if (design <= 0 || qAbs(editor / design - 1) < 0.01)
        return adjust;
    adjust = QStringLiteral(" size-adjust: %1%;").arg(QString::number(100 * editor / design, 'f', 2));
    return adjust;
}

// The writing a fallback font serves when its words take their spaces from it in the editor
// (Syriac, Thaana, the scripts of India and Sri Lanka, Khmer); empty for the others.
QString ownSpaceScript(const FallbackFace &face)
{
    static const QStringList kScripts = {u"Syriac"_s,  u"Thaana"_s,  u"Devanagari"_s, u"Bengali"_s,   u"Gurmukhi"_s,
                                         u"Gujarati"_s, u"Oriya"_s,  u"Tamil"_s,      u"Telugu"_s,    u"Kannada"_s,
                                         u"Malayalam"_s, u"Sinhala"_s, u"Khmer"_s};
    for (const QString &script : kScripts) {
        if (QFileInfo(face.path).fileName().startsWith(QStringLiteral("NotoSans%1-").arg(script)))
            return script;
    }
    return {};
}

QString unicodeRange(QList<char32_t> characters)
{
    std::sort(characters.begin(), characters.end());
    QStringList ranges;
    for (qsizetype i = 0; i < characters.size();) {
        qsizetype j = i;
        while (j + 1 < characters.size() && characters[j + 1] == characters[j] + 1)
            ++j;
        const QString first = QString::number(quint32(characters[i]), 16).toUpper();
        ranges << (i == j ? QStringLiteral("U+") + first
                          : QStringLiteral("U+%1-%2").arg(first, QString::number(quint32(characters[j]), 16).toUpper()));
        i = j + 1;
    }
    return ranges.join(QStringLiteral(", "));
}

} // namespace

QString uncoveredCharacters(const QString &fontFile, const QString &text)
{
    QList<QSet<char32_t>> fonts{fontCoverage(fontsFolder() + fontFile)};
    for (const FallbackFace &face : fallbackFaces(false))
        fonts << fontCoverage(face.path, face.faceIndex);
    QString missing;
    QSet<char32_t> reported;
    for (const char32_t c : text.toUcs4()) {
        // Joiners, variation selectors and other format characters draw nothing when a font
        // lacks them.
        if (blank(c) || QChar::category(c) == QChar::Other_Format || variationSelector(c) || reported.contains(c))
            continue;
        if (std::any_of(fonts.cbegin(), fonts.cend(), [c](const QSet<char32_t> &font) { return font.contains(c); }))
            continue;
        reported.insert(c);
        missing += QString::fromUcs4(&c, 1);
    }
    return missing;
}

qint64 writeFallbackFonts(const TPageList &pages, const QString &playerFolder, const QString &cacheFolder)
{
    // No player (an export without the template): no page asks for the fonts.
    if (!QFileInfo(playerFolder).isDir())
        return 0;
    QDir().mkpath(playerFolder + QStringLiteral("fonts"));
    // Face file -> the characters its face lacks; then fallback face -> characters, and the
    // faces that take each fallback for which characters.
    const QMap<QString, QSet<char32_t>> used = playerFontCharacters(pages);
    QMap<QString, QPair<FallbackFace, QSet<char32_t>>> subsets;
    QStringList rules;
    static const struct { const char *family; int fontName; } kFamilies[] = {{"QmSerif", 0}, {"QmSans", 1}, {"QmMono", 2}};
    for (const auto &family : kFamilies) {
        for (const bool bold : {false, true}) {
            for (const bool italic : {false, true}) {
                const QString faceFile = playerFontFile(family.fontName, bold, italic);
                const auto characters = used.constFind(faceFile);
                if (characters == used.cend())
                    continue;
                // The mono family's italic files are its upright ones: one rule set for both.
                if (italic && family.fontName == 2)
                    continue;
                const QSet<char32_t> face = fontCoverage(fontsFolder() + faceFile);
                QSet<char32_t> lacking;
                // Joiners and selectors shape with the letters or emoji around them: each
                // fallback font taken carries those it has, so that a sequence stays in one font.
                QList<char32_t> joiners;
                for (const char32_t c : *characters) {
                    if (QChar::category(c) == QChar::Other_Format || variationSelector(c))
                        joiners << c;
                    else if (!face.contains(c) && !blank(c))
                        lacking.insert(c);
                }
                for (const FallbackFace &fallback : fallbackFaces(bold)) {
                    if (lacking.isEmpty())
                        break;
                    const QSet<char32_t> covered = fontCoverage(fallback.path, fallback.faceIndex);
                    QList<char32_t> taken;
                    for (const char32_t c : std::as_const(lacking)) {
                        if (covered.contains(c))
                            taken << c;
                    }
                    if (taken.isEmpty())
                        continue;
                    for (const char32_t c : std::as_const(joiners)) {
                        if (covered.contains(c))
                            taken << c;
                    }
                    auto &subset = subsets[fallback.subsetName()];
                    subset.first = fallback;
                    for (const char32_t c : std::as_const(taken)) {
                        lacking.remove(c);
                        subset.second.insert(c);
                    }
                    // Qt shapes these writings only with a font that has them, the spaces, digits
                    // and punctuation among their words too, where a browser takes the face's: the
                    // player asks for this family for those characters.
                    const QString script = ownSpaceScript(fallback);
                    if (!script.isEmpty()) {
                        QList<char32_t> common{U' '};
                        for (const char32_t c : *characters) {
                            if (c != U' ' && QChar::script(c) == QChar::Script_Common && !blank(c) && covered.contains(c))
                                common << c;
                        }
                        subset.second.unite(QSet<char32_t>(common.cbegin(), common.cend()));
                        rules << QStringLiteral("@font-face { font-family: \"%1 %2\"; src: url(\"fonts/%3\"); "
                                                "font-weight: %4; font-style: %5; unicode-range: %6; }")
                                     .arg(QLatin1String(family.family), script, fallback.subsetName(),
                                          bold ? QStringLiteral("700") : QStringLiteral("400"),
                                          italic ? QStringLiteral("italic") : QStringLiteral("normal"),
                                          unicodeRange(common));
                    }
                    rules << QStringLiteral("@font-face { font-family: \"%1\"; src: url(\"fonts/%2\"); font-weight: %3; "
                                            "font-style: %4; unicode-range: %5;%6 }")
                                 .arg(QLatin1String(family.family), fallback.subsetName(),
                                      bold ? QStringLiteral("700") : QStringLiteral("400"),
                                      italic ? QStringLiteral("italic") : QStringLiteral("normal"), unicodeRange(taken),
                                      sizeAdjust(fallback, taken.first()));
                }
            }
        }
    }
    qint64 bytes = 0;
    TDerivedFiles derived(cacheFolder);
    for (auto it = subsets.cbegin(); it != subsets.cend(); ++it) {
        const FallbackFace &face = it.value().first;
        const QString target = playerFolder + QStringLiteral("fonts/") + it.key();
        // A CJK collection is large: a rebuild with the same characters takes the subset made.
        QList<char32_t> sorted(it.value().second.cbegin(), it.value().second.cend());
        std::sort(sorted.begin(), sorted.end());
        const QByteArray key = TDerivedFiles::key(
            {fileIdentity(face.path), QByteArray::number(face.faceIndex), QByteArray(hb_version_string()), "subset-v3",
             QByteArray(reinterpret_cast<const char *>(sorted.constData()), sorted.size() * qsizetype(sizeof(char32_t)))});
        if (derived.place(key, target)) {
            bytes += QFileInfo(target).size();
            continue;
        }
        QFile in(face.path);
        if (!in.open(QIODevice::ReadOnly))
            throw TError(QStringLiteral("Cannot read the font %1").arg(face.path));
        const QByteArray subset = subsetFont(in.readAll(), it.value().second, face.faceIndex);
        if (subset.isEmpty())
            throw TError(QStringLiteral("Cannot subset the font %1").arg(face.path));
        if (!derived.keep(key, subset, target))
            throw TError(QStringLiteral("Cannot write the font %1").arg(target));
        bytes += subset.size();
    }
    const QByteArray css = "/* The fonts of other writing systems this showcase uses, for just its characters. */\n"
                           + rules.join(u'\n').toUtf8() + "\n";
    if (!saveFileContents(playerFolder + QStringLiteral("fallback.css"), css))
        throw TError(QStringLiteral("Cannot write %1").arg(playerFolder + QStringLiteral("fallback.css")));
    return bytes;
}

QByteArray subsetFont(const QByteArray &font, const QSet<char32_t> &characters, int faceIndex)
{
    HbBlob blob(hb_blob_create(font.constData(), unsigned(font.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    HbFace face(hb_face_create(blob.get(), unsigned(faceIndex)));
    if (hb_face_get_glyph_count(face.get()) == 0)
        return {};
    HbInput input(hb_subset_input_create_or_fail());
    if (!input)
        return {};
    // The missing-glyph box stays drawn: a character no font has shows as a box, as in the
    // editor, instead of vanishing.
    hb_subset_input_set_flags(input.get(), hb_subset_input_get_flags(input.get()) | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
    hb_set_t *unicodes = hb_subset_input_unicode_set(input.get());
    // A right-to-left run draws a bracket or quote mark as its mirror image: the mirror stays too.
    for (const char32_t c : characters) {
        hb_set_add(unicodes, hb_codepoint_t(c));
        hb_set_add(unicodes, hb_codepoint_t(QChar::mirroredChar(c)));
    }
    // The browser's automatic hinter measures a script's heights and stem widths on
    // reference letters of the font, and hints a glyph by the script its character code
    // belongs to: the letters stay, and so do the codes of the ligatures (fi, fl, ...) the
    // text may form, so every kept glyph is hinted as in the whole font.
    hb_set_add_range(unicodes, 0x20, 0x7E);
    hb_set_add_range(unicodes, 0xFB00, 0xFB06);
    for (const ScriptLetters &script : kScriptLetters) {
        const bool used = std::any_of(characters.cbegin(), characters.cend(), [&](char32_t c) {
            return c >= script.blockFirst && c <= script.blockLast;
        });
        for (int i = 0; used && i < 2; ++i)
            hb_set_add_range(unicodes, script.letters[i][0], script.letters[i][1]);
    }
    HbFace subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset)
        return {};
    HbBlob result(hb_face_reference_blob(subset.get()));
    unsigned int length = 0;
    const char *data = hb_blob_get_data(result.get(), &length);
    return QByteArray(data, qsizetype(length));
}

qint64 trimPlayerFonts(const TPageList &pages, const QString &fontsFolder, const QString &cacheFolder,
                       const QString &sourceFolder)
{
    qint64 bytes = 0;
    const QMap<QString, QSet<char32_t>> used = playerFontCharacters(pages);
    const QDir folder(fontsFolder);
    TDerivedFiles subsets(cacheFolder);
    for (const QString &name : folder.entryList(QDir::Files)) {
        const QString path = folder.filePath(name);
        const auto characters = used.constFind(name);
        if (characters == used.cend() || characters->isEmpty()) {
            if (!QFile::remove(path))
                throw TError(QStringLiteral("Cannot remove the unused font %1").arg(path));
            continue;
        }
        // The same font file and characters give the same subset: a rebuild takes it as made.
        QList<char32_t> sorted(characters->cbegin(), characters->cend());
        std::sort(sorted.begin(), sorted.end());
        const QString source = sourceFolder.isEmpty() ? QString() : QDir(sourceFolder).filePath(name);
        const QByteArray key = TDerivedFiles::key({fileIdentity(QFileInfo::exists(source) ? source : path), QByteArray(hb_version_string()), "subset-v3",
                                                   QByteArray(reinterpret_cast<const char *>(sorted.constData()),
                                                              sorted.size() * qsizetype(sizeof(char32_t)))});
        if (subsets.place(key, path)) {
            bytes += QFileInfo(path).size();
            continue;
        }
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw TError(QStringLiteral("Cannot read the font %1").arg(path));
        const QByteArray subset = subsetFont(in.readAll(), *characters);
        in.close();
        if (subset.isEmpty())
            throw TError(QStringLiteral("Cannot subset the font %1").arg(path));
        if (!subsets.keep(key, subset, path))
            throw TError(QStringLiteral("Cannot write the font %1").arg(path));
        bytes += subset.size();
    }
    return bytes;
}
