/*
 * Registers every font file in the fonts folder with Qt's font database for the run, substitutes a
 * shipped free family for each font type's family, and gives the fallback chain the families that
 * are both registered and present as a regular file in the fallback folder. The static list of
 * registration ids also serves as the "already registered" mark, so registering again does nothing
 * until unregisterPrivateFonts empties it. ensurePrivateFonts wraps registration in a mutex and
 * returns false without a GUI application.
 */
#include "private_fonts.h"

#include "app/app_utils.h"
#include "app/paths.h"
#include "render/fallback_fonts.h"
#include "render/item_font.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QMutex>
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

// A function-local static, so it is created on first use.
QList<int> &registeredFontIds()
{
    static QList<int> ids;
    return ids;
}

} // namespace

void registerPrivateFonts()
{
    // If no file in the folder loads as a font, the list stays empty and every later call repeats
    // the substitutions and the scan.
    if (!registeredFontIds().isEmpty())
        return;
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
    QStringList fallbacks;
    // Keeps the chain's order and each family once; a family needs its regular file in fallback/
    // as well as being known to the database.
    for (const TFallbackFont &font : fallbackFonts()) {
        if (families.contains(font.family) && !fallbacks.contains(font.family)
            && QFileInfo::exists(fontsFolder() + QStringLiteral("fallback/") + font.regularFile))
            fallbacks.append(font.family);
    }
    setFallbackFamilies(fallbacks);
}

bool ensurePrivateFonts()
{
    // Fonts need a GUI application (a program without a display runs one off screen).
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    registerPrivateFonts();
    return true;
}

void unregisterPrivateFonts()
{
    for (const FontSubstitute &entry : kSubstitutes)
        QFont::removeSubstitutions(fontFamilyForType(entry.fontType));
    for (int id : std::as_const(registeredFontIds()))
        QFontDatabase::removeApplicationFont(id);
    // Emptying the ids lets a later registerPrivateFonts run again in full.
    registeredFontIds().clear();
    setFallbackFamilies({});
}
