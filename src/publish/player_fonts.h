#pragma once

#include "document/image_info.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

// The player's font files a package carries: only the faces its texts use, each cut down to
// the characters those texts contain (outlines, hinting and layout of the kept glyphs as
// they were), so a showcase does not ship ten whole fonts.

// The player's font file (in assets/player/fonts/) that draws a text of this face, by the
// player's style sheet: the monospace family has no italic files, the browser slants the
// upright ones.
QString playerFontFile(int fontName, bool bold, bool italic);

// Font file name -> the characters drawn with it, from the text and button items of pages.
QMap<QString, QSet<char32_t>> playerFontCharacters(const TPageList &pages);

// The characters of `text` that the shipped font file (a name in the application's fonts
// folder, as playerFontFile gives) has no glyph for, each once, in order of appearance.
// White space, line breaks and other invisible characters do not count. All characters when
// the font cannot be read.
QString uncoveredCharacters(const QString &fontFile, const QString &text);
// For the characters of the texts that their face lacks, subsets of the fallback fonts
// (fonts/fallback/ of the application folder, in the chain's order) written into
// playerFolder/fonts/, and the style sheet playerFolder/fallback.css that adds them to the
// faces for just those characters (unicode-range), as the editor tries them. Returns the
// bytes of the fonts written (nothing without a playerFolder). Subsets are kept in cacheFolder
// (none when empty) for rebuilds.
// Raises TError when a file cannot be written.
qint64 writeFallbackFonts(const TPageList &pages, const QString &playerFolder, const QString &cacheFolder = {});
// A font reduced to the glyphs of the given characters (and those their layout needs).
// Empty when the data is no font HarfBuzz can subset.
// A collection's face is chosen by faceIndex.
QByteArray subsetFont(const QByteArray &font, const QSet<char32_t> &characters, int faceIndex = 0);

// Removes the font files of fontsFolder that no text uses and replaces the others by their
// subsets, taken from cacheFolder when made before (no cache folder: always made). The fonts
// are known by their files in sourceFolder (the template's), of which fontsFolder holds copies.
// Returns the bytes of the fonts kept. Raises TError when a file cannot be read, subset or
// written.
qint64 trimPlayerFonts(const TPageList &pages, const QString &fontsFolder, const QString &cacheFolder = QString(),
                       const QString &sourceFolder = QString());
