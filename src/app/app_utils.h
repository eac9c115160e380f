#pragma once

#include <QString>
#include <QStringList>

// Stateless helpers shared by many subsystems. Numbers in text always use "." as the
// decimal point, whatever the locale.

bool isNumberText(const QString &text);
double readNumber(const QString &text);
QString writeNumber(int minLength, int decimals, double value);
QString versionText();
void splitText(const QString &text, const QString &separator, QStringList *list);
QString fileTitle(const QString &path);
QString cleanFileName(const QString &text);
bool isPlainPath(const QString &text);
// A path as a message shows it: a place in the home folder by its way from there
// ("Documents/Keys/a.key in your home folder", which a person finds in any file manager);
// any other path in the system's own form.
QString displayPath(const QString &path);
// `text` with the accents taken off letters (é -> e) and compatibility forms spelled plainly.
QString withoutAccents(const QString &text);
// A file name made of `text` that passes isPlainPath: letters lose their accents, every other
// character that the rule or a file name refuses is left out; `fallback` when nothing is left.
QString plainFileName(const QString &text, const QString &fallback);
void shellOpen(const QString &file, const QString &parameters = QString());
void listFiles(const QString &folder, QStringList *list);
bool deleteFolder(const QString &folder);
bool copyFolder(const QString &source, const QString &target);

// Puts source at target as a hard link (the same file under a second name: nothing is
// copied and it keeps its identity), or as a copy where no link can be made (another file
// system, a file of another user). Replaces target. Nothing may write through the link.
bool linkOrCopyFile(const QString &source, const QString &target);
// Writes the whole file or nothing: the bytes go to a temporary file beside `path` that
// replaces it only when every byte reached the disk. On failure the old file stays and
// `error` (when given) says why.
bool saveFileContents(const QString &path, const QByteArray &bytes, QString *error = nullptr);


// Rounds half to even, as positions and sizes become whole pixels or file values.
qint64 roundHalfEven(double value);
