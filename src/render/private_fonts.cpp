#include "private_fonts.h"

#include "app/app_utils.h"
#include "app/paths.h"
#include "render/item_font.h"

#include <QFont>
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
        if (id >= 0)
            registeredFontIds().append(id);
    }
}

void unregisterPrivateFonts()
{
    for (const FontSubstitute &entry : kSubstitutes)
        QFont::removeSubstitutions(fontFamilyForType(entry.fontType));
    for (int id : std::as_const(registeredFontIds()))
        QFontDatabase::removeApplicationFont(id);
    registeredFontIds().clear();
}
