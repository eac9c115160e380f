#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A font of the writing systems our three faces lack, in fonts/fallback/ of the application
// folder. A collection's face is chosen by its index.
struct TFallbackFont
{
    QString family;
    QString regularFile;   // file names in fonts/fallback/
    QString boldFile;      // empty when the font has no bold
    int faceIndex = 0;
};

// The size at which a colour emoji font's advance is Qt's true one (Qt sizes such fonts in
// steps of two pixels): the editor scales it to every text size, and the package's emoji face
// is adjusted to it.
constexpr int kEmojiReferencePixels = 100;

// The fallback chain, in the order the editor and the player try its fonts after the face.
const QList<TFallbackFont> &fallbackFonts();
// The families of the fallback fonts registered, in that order (empty before registration).
QStringList fallbackFamilies();
// Set by the registration of our fonts.
void setFallbackFamilies(const QStringList &families);
