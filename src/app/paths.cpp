#include "paths.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

QString &applicationFolderOverride()
{
    static QString folder;
    return folder;
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

const QString kVendorFolder = QStringLiteral("tavro/Quillmere/");

} // namespace

QString applicationFolder()
{
    if (!applicationFolderOverride().isEmpty())
        return applicationFolderOverride();
    // Beside the program in the build's staged folder; share/quillmere/ when installed.
    static QString found;
    if (!found.isEmpty())
        return found;
    const QString beside = includeTrailingSeparator(QCoreApplication::applicationDirPath());
    const QString installed = QDir::cleanPath(beside + QStringLiteral("../share/quillmere"));
    const bool staged = QFileInfo::exists(beside + QStringLiteral("Resources"));
    const QString folder = !staged && QFileInfo::exists(installed + QStringLiteral("/Resources"))
                               ? includeTrailingSeparator(installed)
                               : beside;
    if (QCoreApplication::instance())
        found = folder;
    return folder;
}

void setApplicationFolder(const QString &folder)
{
    applicationFolderOverride() = folder.isEmpty() ? QString() : includeTrailingSeparator(folder);
}

QString userDataFolder()
{
    // An undeterminable Documents folder leaves an empty prefix: a path relative to the
    // current folder, as the original system did.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return includeTrailingSeparator(documents) + kVendorFolder;
}

QString temporaryFolder()
{
    static const QString folder = privateTemporaryFolder(systemTemporaryFolder());
    return folder;
}

QString systemTemporaryFolder()
{
    // A TMPDIR naming a missing folder would make every temporary path relative.
    const QString named = QDir::tempPath();
    if (QDir::isAbsolutePath(named) && QFileInfo(named).isDir())
        return includeTrailingSeparator(named);
    return QStringLiteral("/tmp/");
}

QString privateTemporaryFolder(const QString &systemFolder)
{
    const QByteArray base = QFile::encodeName(includeTrailingSeparator(systemFolder));
    const QByteArray preferred = base + "quillmere-" + QByteArray::number(uint(geteuid()));
    // The shared folder is writable by everyone: another user may have made our name
    // first, or left a link there. Use it only when it is our own private folder.
    if (::mkdir(preferred.constData(), 0700) == 0 || errno == EEXIST) {
        struct stat st {};
        if (::lstat(preferred.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()) {
            if ((st.st_mode & 077) == 0 || ::chmod(preferred.constData(), 0700) == 0)
                return includeTrailingSeparator(QFile::decodeName(preferred));
        }
    }
    QByteArray unique = preferred + "-XXXXXX";
    if (::mkdtemp(unique.data()))
        return includeTrailingSeparator(QFile::decodeName(unique));
    // Nothing private can be made (a read-only temporary folder): builds fail there with
    // the system's reason instead of writing into a foreign folder.
    return includeTrailingSeparator(QFile::decodeName(preferred));
}

QString languageFolder() { return applicationFolder() + QStringLiteral("Language/"); }
QString layerConfigFile() { return applicationFolder() + QStringLiteral("Resources/layer_config.xml"); }
QString showcaseTemplateFolder() { return applicationFolder() + QStringLiteral("Resources/ShowCase/"); }
// The largest of the template's launcher icons, one per screen density.
QString defaultApplicationIconFile() { return showcaseTemplateFolder() + QStringLiteral("res/drawable-xxxhdpi-v4/icon.png"); }
QString placeholderImageFile() { return applicationFolder() + QStringLiteral("icons/image.jpg"); }
QString imageListBackgroundFile() { return applicationFolder() + QStringLiteral("icons/il_background.jpg"); }
QString buttonDefaultImageFile() { return applicationFolder() + QStringLiteral("icons/blank-black-button.png"); }
QString buttonClickedImageFile() { return applicationFolder() + QStringLiteral("icons/clicked-black-button.png"); }
QString toolbarBackgroundFile() { return applicationFolder() + QStringLiteral("icons/toolbar_bk.png"); }
QString homeMarkerFile() { return applicationFolder() + QStringLiteral("icons/home.png"); }
QString fontsFolder() { return applicationFolder() + QStringLiteral("fonts/"); }
QString demoProjectFile() { return applicationFolder() + QStringLiteral("demo/demo.xml"); }
QString toolsFolder() { return applicationFolder() + QStringLiteral("Tools/"); }
QString resourcesFolder() { return applicationFolder() + QStringLiteral("Resources/"); }

QString userConfigBase() { return userDataFolder() + QStringLiteral("UserConfig"); }
QString projectsFolder() { return userDataFolder() + QStringLiteral("Projects/"); }
QString keysFolder() { return userDataFolder() + QStringLiteral("Keys/"); }
QString applicationsFolder() { return userDataFolder() + QStringLiteral("Applications/"); }

QString buildTempFolder() { return temporaryFolder() + kVendorFolder; }

QString includeTrailingSeparator(const QString &path)
{
    if (path.isEmpty() || isSeparator(path.back()))
        return path;
    return path + u'/';
}

QString excludeTrailingSeparator(const QString &path)
{
    if (!path.isEmpty() && isSeparator(path.back()))
        return path.chopped(1);
    return path;
}

qsizetype lastPathDelimiter(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path.at(i)))
            return i;
    }
    // A colon separates only in a drive prefix ("C:name"); elsewhere it belongs to a
    // Linux file name ("shot 12:30.png").
    if (path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter() && path.at(0).unicode() < 128)
        return 1;
    return -1;
}

QString storedFileName(const QString &path)
{
    return path.mid(lastPathDelimiter(path) + 1);
}

// Stored paths may come from Windows, so both separators (and a drive colon) split.
QString parentAndName(const QString &path)
{
    const qsizetype fileCut = lastPathDelimiter(path);
    const QString fileName = path.mid(fileCut + 1);
    const QString folder = excludeTrailingSeparator(path.left(fileCut + 1));
    const QString folderName = folder.mid(lastPathDelimiter(folder) + 1);
    return folderName + u'/' + fileName;
}

QString nameAndExtension(const QString &name, const QString &extension)
{
    return name + u'.' + extension;
}

QString numberToLetters(qint64 number)
{
    QString letters;
    while (number > 0) {
        letters.prepend(QChar(u'A' + int((number - 1) % 26)));
        number = (number - 1) / 26;
    }
    return letters;
}

QString defaultPackageName()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Day 1 is 1 January of year 1.
    const qint64 dayNumber = now.date().toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1;
    const qint64 milliseconds = now.time().msecsSinceStartOfDay();
    // The system tick count is a 32-bit millisecond counter; past 2^31 it is negative.
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const auto ticks = qint32(quint32(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000));
    return numberToLetters(dayNumber) + numberToLetters(milliseconds) + numberToLetters(ticks);
}

QString derivedFilesFolder()
{
    return includeTrailingSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        + QStringLiteral("quillmere/derived/");
}

QString pictureCacheFolder()
{
    return includeTrailingSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        + QStringLiteral("quillmere/pictures/");
}
