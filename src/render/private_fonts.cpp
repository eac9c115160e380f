#include "private_fonts.h"

#include "app/app_utils.h"
#include "app/paths.h"
#include "render/item_font.h"

#include <QFont>
#include <QFileInfo>
#include <QFontDatabase>
#include <QList>
#include <QStringList>

namespace {

struct FontSubstitute
{
    int fontType;
    const char *shippedFamily;
};

// The free families shipped in fonts/ for the three font types.
constexpr FontSubstitute kSubstitutes[] = {
    {0, "Noto Serif"},
    {1, "Noto Sans"},
    {2, "Noto Sans Mono"},
};

QList<int> &registeredFontIds()
{
    static QList<int> ids;
    return ids;
}

QStringList &registeredFallbackFamilies()
{
    static QStringList families;
    return families;
}

} // namespace

void registerPrivateFonts()
{
    for (const FontSubstitute &entry : kSubstitutes) {
        QFont::insertSubstitution(fontFamilyForType(entry.fontType),
                                  QString::fromLatin1(entry.shippedFamily));
    }
    QStringList files;
    listFiles(fontsFolder(), &files);
    for (const QString &file : files) {
        // Files that are no fonts give -1 and are skipped.
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0)
            continue;
        registeredFontIds().append(id);
    }
    // The chain's order, not the files'.
    const QStringList families = QFontDatabase::families(QFontDatabase::Any);
    for (const TFallbackFont &font : fallbackFonts()) {
        if (families.contains(font.family) && !registeredFallbackFamilies().contains(font.family)
            && QFileInfo::exists(fontsFolder() + QStringLiteral("fallback/") + font.regularFile))
            registeredFallbackFamilies().append(font.family);
    }
}

const QList<TFallbackFont> &fallbackFonts()
{
    static const QList<TFallbackFont> chain = [] {
        QList<TFallbackFont> fonts;
        // Scripts of one font each, in regular and (where Debian has one) bold.
        static const char *const kScripts[] = {"Arabic",   "Hebrew",    "Syriac",   "Thaana",   "Devanagari", "Bengali",
                                               "Gurmukhi", "Gujarati",  "Oriya",    "Tamil",    "Telugu",     "Kannada",
                                               "Malayalam", "Sinhala",  "Thai",     "Lao",      "Khmer",      "Myanmar",
                                               "Georgian", "Armenian",  "Ethiopic"};
        for (const char *script : kScripts) {
            const QString name = QLatin1String(script);
            fonts.append({QStringLiteral("Noto Sans ") + name, QStringLiteral("NotoSans%1-Regular.ttf").arg(name),
                          QStringLiteral("NotoSans%1-Bold.ttf").arg(name), 0});
        }
        // One face of the CJK collections for Chinese, Japanese and Korean: the simplified
        // Chinese one, whose kana and Hangul are those of the others.
        fonts.append({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("NotoSansCJK-Regular.ttc"),
                      QStringLiteral("NotoSansCJK-Bold.ttc"), 2});
        // Last, so that a symbol our faces have keeps their text form.
        fonts.append({QStringLiteral("Noto Color Emoji"), QStringLiteral("NotoColorEmoji.ttf"), QString(), 0});
        return fonts;
    }();
    return chain;
}

QStringList fallbackFamilies()
{
    return registeredFallbackFamilies();
}

void unregisterPrivateFonts()
{
    for (const FontSubstitute &entry : kSubstitutes)
        QFont::removeSubstitutions(fontFamilyForType(entry.fontType));
    for (int id : std::as_const(registeredFontIds()))
        QFontDatabase::removeApplicationFont(id);
    registeredFontIds().clear();
    registeredFallbackFamilies().clear();
}
