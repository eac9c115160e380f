/*
 * Finds the parts of an Android SDK from its root folder by testing for files on disk. The aligner
 * decides whether a folder is an SDK, and the package and device managers are looked up in two
 * tool folders. Each lookup first gives the root one trailing separator and turns it to "/" form,
 * so relative paths can be appended directly.
 */
#include "android_sdk.h"

#include <QDir>
#include <QFileInfo>

namespace {

#ifdef Q_OS_WIN
// Suffixes appended to tool names; on other platforms both are empty, so names are used as they
// stand.
const QString kExe = QStringLiteral(".exe");
const QString kBat = QStringLiteral(".bat");
#else
const QString kExe;
const QString kBat;
#endif

// The command-line tools' current place first, then the one of older SDKs.
const char *const kToolFolders[] = {"cmdline-tools/latest/bin/", "tools/bin/"};

// Example: folder "/opt/sdk/" with "sdkmanager" tries
// "/opt/sdk/cmdline-tools/latest/bin/sdkmanager", then "/opt/sdk/tools/bin/sdkmanager"; the result
// is empty when neither is a file.
QString programIn(const QString &folder, const QString &name)
{
    for (const char *sub : kToolFolders) {
        const QString path = folder + QString::fromLatin1(sub) + name + kBat;
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

// Example: "C:\sdk" becomes "C:/sdk/", then "C:/sdk", and yields "C:/"; a root without any "/"
// yields empty, so the caller skips the parent search.
QString parentFolder(const QString &root)
{
    QString withoutSeparator = QDir::fromNativeSeparators(sdkRootWithSeparator(root));
    withoutSeparator.chop(1);
    const int slash = withoutSeparator.lastIndexOf(u'/');
    return slash < 0 ? QString() : withoutSeparator.left(slash + 1);
}

} // namespace

QString sdkRootWithSeparator(const QString &root)
{
    if (root.isEmpty())
        return root;
    if (root.endsWith(u'/') || root.endsWith(u'\\'))
        return root;
    return root + u'/';
}

bool isAndroidSdkRoot(const QString &root)
{
    if (root.isEmpty())
        return false;
    const QString folder = QDir::fromNativeSeparators(sdkRootWithSeparator(root));
    if (QFileInfo(folder + QStringLiteral("tools/zipalign") + kExe).isFile())
        return true;
    const QDir buildTools(folder + QStringLiteral("build-tools"));
    const QStringList versions = buildTools.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return std::any_of(versions.begin(), versions.end(), [&](const QString &version) {
        return QFileInfo(buildTools.filePath(version + QStringLiteral("/zipalign") + kExe)).isFile();
    });
}

QString sdkManagerProgram(const QString &root)
{
    if (root.isEmpty())
        return QString();
    const QString folder = QDir::fromNativeSeparators(sdkRootWithSeparator(root));
    const QString inRoot = programIn(folder, QStringLiteral("sdkmanager"));
    if (!inRoot.isEmpty())
        return inRoot;
    const QString parent = parentFolder(root);
    return parent.isEmpty() ? QString() : programIn(parent, QStringLiteral("sdkmanager"));
}

QString avdManagerProgram(const QString &root)
{
    if (root.isEmpty())
        return QString();
    return programIn(QDir::fromNativeSeparators(sdkRootWithSeparator(root)), QStringLiteral("avdmanager"));
}
