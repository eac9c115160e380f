#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Image files picked by the user, opened by their extension.

// The decoder for an extension spelled exactly as one of the ten recognised spellings
// (".png", ".PNG", ".jpeg", ...; the dot included), empty for any other spelling.
QByteArray graphicFormatForExtension(const QString &extension);

// The extension of the file name in path, from its last "." on (the dot included).
QString graphicFileExtension(const QString &path);

// A path that is not empty and names an existing file.
bool isPresentGraphicFile(const QString &path);

// The decoded image of the file. A recognised extension whose file cannot be decoded raises
// TError. Other extensions are decoded by content when possible; otherwise the result is
// a null image, which the renderings skip like a missing file.
QImage loadGraphicFile(const QString &path);
