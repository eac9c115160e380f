#include "publish.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "publish/apk_signature.h"
#include "publish/package_zip.h"
#include "tools/command_runner.h"
#include "tools/external_tools.h"
#include "tools/jar_signer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>

#include <cerrno>

namespace {

const QString kManifestName = QStringLiteral("AndroidManifest.xml");

QString slashed(const QString &path)
{
    return QString(path).replace(u'\\', u'/');
}

} // namespace

TPublish::TPublish(const TPageList *userData, TPublishMessage procMessage)
    : fPublishInfo(std::make_unique<TPublishInfo>()), FOnPublishMessage(std::move(procMessage)), FuserData(userData)
{
}

TPublish::~TPublish() = default;

void TPublish::reportMessage(const QString &text) const
{
    if (FOnPublishMessage)
        FOnPublishMessage(text);
}

void TPublish::InitAppSource(int appType)
{
    Q_UNUSED(appType)
}

void TPublish::copyResources(const QString &appTempPath, const QString &publishId)
{
    Q_UNUSED(publishId)
    QDir().mkpath(includeTrailingSeparator(appTempPath) + QStringLiteral("assets"));
}

QString TPublish::prepareWorkFolder()
{
    if (!FappResource)
        throw TError(message(104));
    const QString workFolder = buildTempFolder() + FappResource->ApplicationFolder() + u'/';
    QDir().mkpath(workFolder);
    if (!FappResource->CopyResources(workFolder))
        throw TError(message(104));
    return workFolder;
}

QString TPublish::PublishApplication(int appType, const QString &publishId)
{
    InitAppSource(appType);
    const QString workFolder = prepareWorkFolder();
    manifestStep(FappResource->getRootPath(), workFolder, publishId);
    reportMessage(message(106));
    reportMessage(message(107));
    copyResources(workFolder, publishId);
    reportMessage(message(108));
    reportMessage(message(109));
    const QString package = zipStep(workFolder, fPublishInfo->destPath());
    if (package.isEmpty())
        throw TError(message(54));
    reportMessage(formatMessage(110, {fPublishInfo->storeFile()}));
    reportMessage(message(111));
    signStep(package);
    if (QFileInfo(workFolder).isDir())
        deleteFolder(workFolder);
    return fPublishInfo->destPath();
}

void TPublish::manifestStep(const QString &templateRoot, const QString &workFolder, const QString &publishId)
{
    const QString manifestFolder = buildTempFolder();
    const QString copy = manifestFolder + kManifestName;
    bool copied = false;
    {
        QFile source(includeTrailingSeparator(templateRoot) + kManifestName);
        QByteArray bytes;
        const qint64 position = FappResource ? FappResource->VersionCodePosition() : 0;
        if (source.open(QIODevice::ReadOnly)) {
            bytes = source.readAll();
            if (position >= 0 && position + 4 <= bytes.size()) {
                qToLittleEndian<qint32>(fPublishInfo->versionCode(), bytes.data() + position);
                QDir().mkpath(manifestFolder);
                QSaveFile target(copy);
                copied = target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size() && target.commit();
            }
        }
    }
    if (!copied)
        throw TError(message(64));

    const TToolCommand command = manifestCommand(
        includeTrailingSeparator(slashed(manifestFolder)), includeTrailingSeparator(slashed(workFolder)),
        fPublishInfo->fullPackageName(), FappResource->PackageIndex(), fPublishInfo->appName(),
        FappResource->AppIndex(), FappResource->ShowIndex(), fPublishInfo->versionName(),
        FappResource->VersionNameIndex(), publishId, FappResource->ServiceIndex());
    const QString output = runCommand(command, toolsFolder());
    if (output.contains(QLatin1String("Exception")))
        throw TError(output);
}

QString TPublish::zipStep(const QString &workFolder, const QString &destPath)
{
    QString package;
    if (QFileInfo(workFolder).isDir()) {
        package = includeTrailingSeparator(workFolder) + QFileInfo(destPath).fileName();
        QFile::remove(package);
        zipFolder(workFolder, package);
    }
    if (!QFileInfo(destPath).isDir())
        QDir().mkpath(QFileInfo(destPath).absolutePath());
    return !package.isEmpty() && QFileInfo::exists(package) ? package : QString();
}

void TPublish::signStep(const QString &package)
{
    TJarSigner signer;
    signer.signApkFile(fPublishInfo->storeFile(), fPublishInfo->storePassword(), fPublishInfo->keyName(),
                       fPublishInfo->keyPassword(), package, fPublishInfo->destPath());
    // Current Android needs the whole-file signature schemes on top of the JAR signature.
    addApkSignatureSchemes(fPublishInfo->destPath(), fPublishInfo->storeFile(), fPublishInfo->storePassword(),
                           fPublishInfo->keyName(), fPublishInfo->keyPassword());
}

int TPublish::copyFile(const QString &source, const QString &dest)
{
    if (!QFileInfo::exists(source))
        throw TError(formatMessage(70, {source}));
    QFile::remove(dest);
    if (QFile::copy(source, dest))
        return 0;
    QFile in(source);
    QFile out(dest);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return errno ? errno : EIO;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return errno ? errno : EIO;
    }
    return 0;
}

bool TPublish::convertImage(const QString &source, const QString &dest)
{
    if (!QFileInfo::exists(source))
        throw TError(formatMessage(70, {source}));
    if (source.compare(dest, Qt::CaseInsensitive) == 0)
        return true;
    QDir().mkpath(QFileInfo(dest).absolutePath());
    const QString extension = QFileInfo(dest).suffix().toLower();
    const char *format = extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") ? "JPEG" : "PNG";
    QImageReader reader(source);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (!image.isNull()) {
        QSaveFile out(dest);
        if (out.open(QIODevice::WriteOnly) && image.save(&out, format) && out.commit())
            return true;
    }
    QFile::remove(dest);
    return QFile::copy(source, dest);
}
