/*
 * Fills a build's work folder from an application template under the resources folder. The assets
 * and res trees are hard-linked, the resource table and an optional descriptor are linked or
 * copied, and the code file is deciphered with a key read from template.ini at the resources root.
 * CopyResources returns false at the first missing or failed part. TShowcaseResource only sets the
 * template's code file name and the index values the builder reads through the getters.
 */
#include "app_resource.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/paths.h"
#include "publish/rc4.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

const QString kTemplateKeyFile = QStringLiteral("template.ini");


// The work folder takes the template's files as hard links: nothing is copied, and each file
// keeps its identity from build to build, so a rebuild knows it unchanged without reading it.
// Every step that makes a file of its own replaces the link (never writes through it).
bool linkFolder(const QString &source, const QString &target)
{
    const QDir from(source);
    if (!QDir().mkpath(target))
        return false;
    for (const QFileInfo &entry : from.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // A .svn entry is skipped, whether it is a file or a folder.
        if (entry.fileName() == QLatin1String(".svn"))
            continue;
        const QString dest = includeTrailingSeparator(target) + entry.fileName();
        // Folders recurse, and any failed link or copy ends the whole tree with false.
        if (entry.isDir() ? !linkFolder(entry.filePath(), dest) : !linkOrCopyFile(entry.filePath(), dest))
            return false;
    }
    return true;
}

} // namespace

TAppResource::TAppResource(const QString &folder)
    : fResourceRoot(resourcesFolder()), fAppFolder(folder)
{
}

QString TAppResource::getRootPath() const
{
    // The root and the folder are joined without adding a separator, as is the key file path in
    // decryptFile.
    return includeTrailingSeparator(fResourceRoot + fAppFolder);
}

QString TAppResource::ApplicationFolder() const
{
    QString name = fAppFolder;
    // Each digit is '1' plus 0 to 7, so from 1 to 8; ShowCase becomes ShowCase followed by ten
    // such digits.
    for (int i = 0; i < 10; ++i)
        name += QChar(u'1' + QRandomGenerator::global()->bounded(8));
    return name;
}

bool TAppResource::CopyResources(const QString &destPath) const
{
    const QString root = getRootPath();
    const QString dest = includeTrailingSeparator(destPath);
    for (const QString &folder : {QStringLiteral("assets"), QStringLiteral("res")}) {
        // Both folders must exist in the template.
        if (!QFileInfo(root + folder).isDir() || !linkFolder(root + folder, dest + folder))
            return false;
    }
    const QString table = QStringLiteral("resources.arsc");
    if (!QFileInfo::exists(root + table) || !linkOrCopyFile(root + table, dest + table))
        return false;
    // The deciphered code is written as classes.dex, whatever the template's code file is called.
    if (!QFileInfo::exists(root + fCodeFile) || !decryptFile(root + fCodeFile, dest + QStringLiteral("classes.dex")))
        return false;
    const QString descriptor = QStringLiteral("assembly-descriptor.xml");
    // The descriptor is optional: when it is missing, the copy still succeeds.
    if (QFileInfo::exists(root + descriptor))
        return linkOrCopyFile(root + descriptor, dest + descriptor);
    return true;
}

bool TAppResource::decryptFile(const QString &source, const QString &dest) const
{
    if (!QFileInfo::exists(source))
        return false;
    try {
        // The old dest, which may be a link into the template, is removed before the new contents
        // are written.
        QFile::remove(dest);
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        const QByteArray plain = rc4Crypt(readTemplateKey(fResourceRoot + kTemplateKeyFile), in.readAll());
        return saveFileContents(dest, plain);
    } catch (const TError &) {
        return false;
    }
}

TShowcaseResource::TShowcaseResource() : TAppResource(QStringLiteral("ShowCase"))
{
    fCodeFile = QStringLiteral("classes_reg.dex");
    fPackageIndex = 14;
    fVersionNameIndex = 15;
    fAppIndex = 18;
    fShowIndex = 21;
    // Starts at 0 and can be changed later through SetServiceIndex.
    fServiceIndex = 0;
    fVersionCodePosition = 1312;
}
