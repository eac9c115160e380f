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
    // The chain's order is the scripts' order, not the files'.
    for (const QString &script : fallbackScripts()) {
        const QStringList families = QFontDatabase::families(QFontDatabase::Any);
        const QString family = QStringLiteral("Noto Sans ") + script;
        if (families.contains(family) && !registeredFallbackFamilies().contains(family)
            && QFileInfo::exists(fontsFolder() + QStringLiteral("fallback/NotoSans%1-Regular.ttf").arg(script)))
            registeredFallbackFamilies().append(family);
    }
}

QStringList fallbackScripts()
{
    return {QStringLiteral("Arabic"),    QStringLiteral("Hebrew"),   QStringLiteral("Syriac"),
            QStringLiteral("Thaana"),    QStringLiteral("Devanagari"), QStringLiteral("Bengali"),
            QStringLiteral("Gurmukhi"),  QStringLiteral("Gujarati"), QStringLiteral("Oriya"),
            QStringLiteral("Tamil"),     QStringLiteral("Telugu"),   QStringLiteral("Kannada"),
            QStringLiteral("Malayalam"), QStringLiteral("Sinhala"),  QStringLiteral("Thai"),
            QStringLiteral("Lao"),       QStringLiteral("Khmer"),    QStringLiteral("Myanmar"),
            QStringLiteral("Georgian"),  QStringLiteral("Armenian"), QStringLiteral("Ethiopic")};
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
