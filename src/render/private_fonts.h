#pragma once

#include <QStringList>

// The fonts shipped in fonts/ of the application folder, registered for the run so that
// the three "Droid" families of text and button items never fall back to a random font.
// Called once at start-up before the main window exists, and once at the end.

void registerPrivateFonts();
void unregisterPrivateFonts();

// The writing systems our three faces lack, in the order the editor and the player try their
// fonts after the face (fonts/fallback/NotoSans<script>-Regular.ttf and -Bold.ttf).
QStringList fallbackScripts();
// The families of the fallback fonts registered, in that order (empty before registration).
QStringList fallbackFamilies();
