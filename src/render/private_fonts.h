#pragma once

// The fonts shipped in fonts/ of the application folder, registered for the run so that
// the three "Droid" families of text and button items never fall back to a random font.
// Called once at start-up before the main window exists, and once at the end.

void registerPrivateFonts();
void unregisterPrivateFonts();
// Registers them unless they are; false when the program runs no GUI application, so that no
// text can be laid out as the editor does.
bool ensurePrivateFonts();
