#include "app_resource.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/paths.h"
#include "publish/rc4.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

const QString kTemplateKeyFile = QStringLiteral("template.ini");

bool copyReplacing(const QString &source, const QString &dest)
{
    if (QFileInfo::exists(dest))
        QFile::remove(dest);
    return QFile::copy(source, dest);
}

} // namespace

TAppResource::TAppResource(const QString &folder)
    : fResourceRoot(resourcesFolder()), fAppFolder(folder)
{
}

QString TAppResource::getRootPath() const
{
    return includeTrailingSeparator(fResourceRoot + fAppFolder);
}

QString TAppResource::ApplicationFolder() const
{
    QString name = fAppFolder;
    for (int i = 0; i < 10; ++i)
        name += QChar(u'1' + QRandomGenerator::global()->bounded(8));
    return name;
}

bool TAppResource::CopyResources(const QString &destPath) const
{
    const QString root = getRootPath();
    const QString dest = includeTrailingSeparator(destPath);
    for (const QString &folder : {QStringLiteral("assets"), QStringLiteral("res")}) {
        if (!QFileInfo(root + folder).isDir() || !copyFolder(root + folder, dest + folder))
            return false;
    }
    const QString table = QStringLiteral("resources.arsc");
    if (!QFileInfo::exists(root + table) || !copyReplacing(root + table, dest + table))
        return false;
    if (!QFileInfo::exists(root + fCodeFile) || !decryptFile(root + fCodeFile, dest + QStringLiteral("classes.dex")))
        return false;
    const QString descriptor = QStringLiteral("assembly-descriptor.xml");
    if (QFileInfo::exists(root + descriptor))
        return copyReplacing(root + descriptor, dest + descriptor);
    return true;
}

bool TAppResource::decryptFile(const QString &source, const QString &dest) const
{
    if (!QFileInfo::exists(source))
        return false;
    try {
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
    fServiceIndex = 0;
    fVersionCodePosition = 1312;
}
