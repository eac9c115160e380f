#include "item_font.h"

#include "render/fallback_fonts.h"

#include <QtMath>

QString fontFamilyForType(int fontType)
{
    switch (fontType) {
    case 0:
        return QStringLiteral("Droid Serif");
    case 1:
        return QStringLiteral("Droid Sans");
    case 2:
        return QStringLiteral("Droid Sans Mono");
    default:
        return QString();
    }
}

int fontPixelSize(int fontSize)
{
    return qRound(double(fontSize) * kPageDotsPerInch / 72.0);
}

QFont itemFont(int fontType, int fontSize)
{
    QFont font;
    const QString family = fontFamilyForType(fontType);
    // Our face first (a family list skips the substitution, so the face stands named), then
    // our fonts of the other writing systems, before any of the system.
    if (!family.isEmpty())
        font.setFamilies(QStringList{family} + QFont::substitutes(family) + fallbackFamilies());
    // A size below one pixel cannot be drawn; the smallest drawable size stands in for it.
    font.setPixelSize(qMax(1, fontPixelSize(fontSize)));
    // Grey antialiasing only: coloured fringes would survive into scaled thumbnails.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}
