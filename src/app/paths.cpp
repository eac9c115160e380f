#include "paths.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <time.h>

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
    return includeTrailingSeparator(QCoreApplication::applicationDirPath());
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
    return includeTrailingSeparator(QDir::tempPath());
}

QString languageFolder() { return applicationFolder() + QStringLiteral("Language/"); }
QString layerConfigFile() { return applicationFolder() + QStringLiteral("Resources/layer_config.xml"); }
QString showcaseTemplateFolder() { return applicationFolder() + QStringLiteral("Resources/ShowCase/"); }
QString defaultApplicationIconFile() { return showcaseTemplateFolder() + QStringLiteral("res/drawable/icon.png"); }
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

// Stored paths may come from Windows, so both separators (and a drive colon) split.
QString parentAndName(const QString &path)
{
    auto lastDelimiter = [](const QString &text) {
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            if (isSeparator(text.at(i)) || text.at(i) == u':')
                return i;
        }
        return qsizetype(-1);
    };
    const qsizetype fileCut = lastDelimiter(path);
    const QString fileName = path.mid(fileCut + 1);
    const QString folder = excludeTrailingSeparator(path.left(fileCut + 1));
    const QString folderName = folder.mid(lastDelimiter(folder) + 1);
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
