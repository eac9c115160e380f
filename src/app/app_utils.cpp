/*
 * Text and file-system helpers used by the rest of the application. Number text is checked by
 * isNumberText, read by readNumber and written by writeNumber, which truncates rather than rounds.
 * The path helpers turn arbitrary text into file names and show paths to a person. The folder
 * helpers walk a tree depth-first and give up at the first failed copy. saveFileContents writes
 * through QSaveFile, so the target is replaced only after a full write and commit.
 */
#include "app_utils.h"

#include "paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QProcess>
#include <QUrl>

#include <cmath>
#include <limits>

// Accepts an optional leading minus, digits and at most one dot after trimming: " -12.5 " passes,
// "1-2" and "1.2.3" fail. Text with no digits such as "" or "-" also passes, and readNumber then
// yields 0.
bool isNumberText(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype minus = t.indexOf(u'-');
    if (minus > 0)
        return false;
    int dots = 0;
    for (QChar c : t) {
        if (c == u'.')
            ++dots;
        else if (!(c >= u'0' && c <= u'9') && c != u'-')
            return false;
    }
    return dots <= 1;
}

#include <fcntl.h>
#include <unistd.h>

namespace {

// |value| as a double; the smallest 64-bit integer has no positive counterpart.
double magnitude(qint64 value)
{
    return value < 0 ? -double(value) : double(value);
}

} // namespace

// Works only from text that isNumberText accepts, so the result does not depend on the locale.
// Example "-3.25": the whole part "-3" gives magnitude 3, the digits "25" give 25/100 = 0.25, and
// the minus then makes it -3.25.
double readNumber(const QString &text)
{
    if (!isNumberText(text))
        return 0;
    const QString t = text.trimmed();
    const qsizetype p = t.indexOf(u'.');
    double result = 0;
    if (p < 0) {
        // Taken without its sign, like the integer part below; the sign is applied once at the end.
        bool ok = false;
        const qint64 whole = t.toLongLong(&ok);
        result = ok ? magnitude(whole) : 0;
    } else {
        bool ok = false;
        // For "-0.5" the whole part is 0, so its sign would be lost; that is why the sign is
        // applied after the fraction is added. For ".5" the empty left part fails to parse and
        // counts as 0.
        const qint64 whole = t.left(p).toLongLong(&ok);
        const double wholeMagnitude = ok ? magnitude(whole) : 0;
        // At most nine fraction digits are used, so the fraction's integer parse stays well inside
        // 64 bits.
        const QString digits = t.mid(p + 1, 9);
        const qint64 fraction = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
        result = wholeMagnitude + (digits.isEmpty() || !ok ? 0 : double(fraction) / std::pow(10.0, digits.size()));
    }
    if (t.contains(u'-'))
        result = -result;
    return result;
}

QString writeNumber(int minLength, int decimals, double value)
{
    // Fifteen significant digits with a '.' decimal point. Any exponent form, whether very large
    // or very small, is replaced by "0.00" before the decimals are set.
    QString text = QString::number(value, 'g', 15);
    if (text.contains(u'e', Qt::CaseInsensitive))
        text = QStringLiteral("0.00");
    // Extra digits are cut off, not rounded. Example writeNumber(6, 2, 3.14159): "3.14159" plus
    // the zeros is cut to "3.14", then padded on the left to "003.14".
    if (decimals <= 0) {
        const qsizetype dot = text.indexOf(u'.');
        if (dot >= 0)
            text.truncate(dot);
    } else {
        if (!text.contains(u'.'))
            text += u'.';
        text += QStringLiteral("0000000000");
        text.truncate(text.indexOf(u'.') + 1 + decimals);
    }
    while (text.size() < minLength)
        text.prepend(u'0');
    return text;
}

QString versionText()
{
    // QM_VERSION_TEXT must have at least three dot-separated parts. Each part goes through toInt,
    // so "0.09.3" becomes "0.9.3 Beta", while "1.2.0" becomes "1.2.0 " with its trailing blank.
    const QStringList parts = QStringLiteral(QM_VERSION_TEXT).split(u'.');
    if (parts.size() < 3)
        return QStringLiteral("INVALID");
    // Releases before 1.0 are pre-releases.
    const bool preRelease = parts.at(0).toInt() == 0;
    return QStringLiteral("%1.%2.%3 ").arg(parts.at(0).toInt()).arg(parts.at(1).toInt()).arg(parts.at(2).toInt())
        + (preRelease ? QStringLiteral("Beta") : QString());
}

// Appends to the list without clearing it. Empty text adds nothing, and an empty separator adds
// the whole text as one item.
void splitText(const QString &text, const QString &separator, QStringList *list)
{
    if (!list || text.isEmpty())
        return;
    if (separator.isEmpty()) {
        list->append(text);
        return;
    }
    list->append(text.split(separator));
}

// Drops only the last extension of the name that storedFileName gives, so "a.tar.gz" becomes
// "a.tar".
QString fileTitle(const QString &path)
{
    const QString name = storedFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.left(dot) : name;
}

QString displayPath(const QString &path)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // home.size() > 1 keeps a root home "/" from matching every path. The length test leaves the
    // home folder itself in system form. Any other path is shown as given, not in its cleaned
    // form.
    if (home.size() > 1 && clean.startsWith(home + u'/') && clean.size() > home.size() + 1)
        return QStringLiteral("%1 in your home folder").arg(QDir::toNativeSeparators(clean.mid(home.size() + 1)));
    return QDir::toNativeSeparators(path);
}

QString cleanFileName(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        // Only these nine characters are removed; control and non-ASCII characters stay.
        if (!QStringLiteral("/\\:*?\"<>|").contains(c))
            result += c;
    }
    return result;
}

bool isPlainPath(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        // Slashes and the colon are allowed, because the text is a whole path; only ASCII passes.
        if (c.unicode() >= 128 || QStringLiteral("\"*<>?|").contains(c))
            return false;
    }
    return true;
}

QString withoutAccents(const QString &text)
{
    QString result;
    // The KD form splits an accented letter into base letter plus non-spacing mark, and the mark
    // is then dropped.
    for (QChar c : text.normalized(QString::NormalizationForm_KD)) {
        if (c.category() != QChar::Mark_NonSpacing)
            result += c;
    }
    return result;
}

QString plainFileName(const QString &text, const QString &fallback)
{
    QString name;
    for (QChar c : withoutAccents(text)) {
        // Keeps printable ASCII only, so characters without an ASCII base after withoutAccents
        // vanish.
        if (c.unicode() >= 32 && c.unicode() < 127 && !QStringLiteral("/\\:\"*<>?|").contains(c))
            name += c;
    }
    // A leading dot would hide the file; blanks around a removed character collapse.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    name = name.simplified();
    return name.isEmpty() ? fallback : name;
}

void shellOpen(const QString &file, const QString &parameters)
{
    const QFileInfo info(file);
    // An executable file is started detached with its working folder set to the application
    // folder; the parameters are split like a shell command line.
    if (info.isFile() && info.isExecutable()) {
        QStringList arguments;
        if (!parameters.isEmpty())
            arguments = QProcess::splitCommand(parameters);
        QProcess::startDetached(file, arguments, applicationFolder());
        return;
    }
    // An existing path opens as a local file. Anything else goes through fromUserInput, which also
    // takes web addresses.
    const QUrl url = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl::fromUserInput(file);
    QDesktopServices::openUrl(url);
}

// Appends only files, recursing into folders in name order, hidden and system entries included.
void listFiles(const QString &folder, QStringList *list)
{
    if (!list)
        return;
    const QString base = includeTrailingSeparator(folder);
    const QFileInfoList entries = QDir(base).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            listFiles(base + entry.fileName(), list);
        else
            list->append(base + entry.fileName());
    }
}

bool deleteFolder(const QString &folder)
{
    const QString base = includeTrailingSeparator(folder);
    QDir dir(base);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Links to folders are removed as links, so nothing outside the tree is followed. The first
    // failure stops the loop, and the result is then that of rmdir, which fails on a folder that
    // is not empty.
    for (const QFileInfo &entry : entries) {
        const bool ok = entry.isDir() && !entry.isSymLink() ? deleteFolder(entry.absoluteFilePath())
                                                            : QFile::remove(entry.absoluteFilePath());
        if (!ok)
            break;
    }
    return QDir().rmdir(excludeTrailingSeparator(base));
}

bool linkOrCopyFile(const QString &source, const QString &target)
{
    // linkat fails when the target exists, hence the removal first. AT_SYMLINK_FOLLOW links to
    // what a symbolic source points at rather than to the link itself.
    QFile::remove(target);
    return ::linkat(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD, QFile::encodeName(target).constData(),
                    AT_SYMLINK_FOLLOW) == 0
        || QFile::copy(source, target);
}

bool copyFolder(const QString &source, const QString &target)
{
    const QString from = includeTrailingSeparator(source);
    const QString to = includeTrailingSeparator(target);
    // The target folder is made even when source is empty, and the call then succeeds with nothing
    // copied.
    QDir().mkpath(to);
    if (source.isEmpty())
        return true;
    const QFileInfoList entries = QDir(from).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name == QLatin1String(".svn"))
            continue;
        const QString destination = to + name;
        if (entry.isDir()) {
            // An existing target folder is emptied and removed first, so the copy replaces it
            // instead of merging into it.
            if (QFileInfo(destination).isDir())
                deleteFolder(destination);
            if (!copyFolder(from + name, destination))
                return false;
        } else {
            // QFile::copy does not overwrite, so an existing file is removed before copying.
            if (QFileInfo::exists(destination))
                QFile::remove(destination);
            if (!QFile::copy(from + name, destination))
                return false;
        }
    }
    return true;
}

namespace {

// Qt buffers QSaveFile's writes and may report success after a failed final flush (a full
// disk): write unbuffered so that every short write is seen, then commit.
bool writeAll(QSaveFile &file, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        // A write of zero or fewer bytes counts as failure, so a stalled device cannot loop
        // forever.
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool failSave(QSaveFile &file, const QString &path, QString *error)
{
    if (error)
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    // Cancelling makes the later commit-free destruction drop the temporary file, leaving the old
    // file untouched.
    file.cancelWriting();
    return false;
}

} // namespace

bool saveFileContents(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // Unbuffered mode works with writeAll's loop, so every short write shows up at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(file, bytes))
        return failSave(file, path, error);
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

qint64 roundHalfEven(double value)
{
    // Out-of-range values clamp to the nearest 64-bit integer instead of wrapping.
    const double rounded = std::nearbyint(value);
    if (std::isnan(rounded))
        return 0;
    // The literal is 2^63 as a double, one past the largest qint64, so ">=" catches every value
    // too large to convert, including infinity.
    if (rounded >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (rounded <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}
