#pragma once

#include <QStringList>

#include <optional>

// The headless "build" command: loads a project file and builds its package with the same
// loader and builder as the editor. Arguments without the program name and "build".
// Progress goes to standard error, the package path to standard output. Returns the exit status.
int runBuildCommand(const QStringList &arguments);

// The headless "check" command: lists the problems of a project file's showcase, one per
// line. Returns 1 when a build would stop, 0 otherwise (warnings only), 2 for bad usage.
int runCheckCommand(const QStringList &arguments);

// Reads a password from the environment variable, else from the terminal without echo.
// Nothing when neither is available.
std::optional<QString> readSecret(const char *variable, const QString &prompt);

// quillmere web PROJECT.xml -o FOLDER: the showcase as a web showcase folder. Returns the
// process status (0 published, 1 failed or refused by the check, 2 wrong arguments).
int runWebCommand(const QStringList &arguments);

// quillmere import-pdf FILE.pdf -o PROJECT.xml: a new project from a PDF's pages.
int runImportPdfCommand(const QStringList &arguments);
