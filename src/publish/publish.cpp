#include "publish.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "publish/apk_signature.h"
#include "publish/apk_signer.h"
#include "publish/build_cache.h"
#include "publish/work_folder_lock.h"
#include "tools/command_runner.h"
#include "tools/external_tools.h"
#include "tools/find_jre.h"
#include "tools/jar_signer.h"
#include "tools/tool_host.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <exception>
#include <filesystem>
#include <utility>
#include <system_error>

namespace {

const QString kManifestName = QStringLiteral("AndroidManifest.xml");

// With QUILLMERE_BUILD_TIMES set, a build prints how long each of its steps took (benchmarks).
void markStep(const char *step)
{
    static const bool wanted = qEnvironmentVariableIsSet("QUILLMERE_BUILD_TIMES");
    static QElapsedTimer clock;
    if (!wanted)
        return;
    if (!clock.isValid())
        clock.start();
    std::fprintf(stderr, "time: %-10s %7.3f s\n", step, clock.nsecsElapsed() / 1e9);
}

QString slashed(const QString &path)
{
    return QString(path).replace(u'\\', u'/');
}

} // namespace

TPublish::TPublish(const TPageList *userData, TPublishMessage procMessage)
    : fPublishInfo(std::make_unique<TPublishInfo>()), FOnPublishMessage(std::move(procMessage)), FuserData(userData),
      fBuildCacheFolder(TBuildCache::defaultRoot()), fProgramVersion(QM_VERSION_TEXT)
{
}

TPublish::~TPublish() = default;

void TPublish::reportMessage(const QString &text) const
{
    if (fHoldMessages)
        fHeldMessages.append(text);
    else if (FOnPublishMessage)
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
    const QString temp = buildTempFolder();
    if (!QDir().mkpath(temp))
        throw TError(QStringLiteral("Cannot create the build folder %1.").arg(temp));
    // Killed builds and previews left their folders behind; those of live ones stay.
    TWorkFolderLock::removeStale(temp);
    // Each build gets folders no other build uses, so concurrent builds never share a file.
    QString name;
    for (int attempt = 0; name.isEmpty(); ++attempt) {
        if (attempt == 100)
            throw TError(QStringLiteral("Cannot create a work folder in %1.").arg(temp));
        const QString candidate = FappResource->ApplicationFolder();
        if (!QDir(temp).mkdir(candidate))
            continue;
        if (!QDir(temp).mkdir(candidate + QStringLiteral(".build"))) {
            QDir(temp).rmdir(candidate);
            continue;
        }
        name = candidate;
    }
    fWorkFolder = temp + name + u'/';
    fBuildFolder = temp + name + QStringLiteral(".build/");
    fWorkFolderLock = std::make_unique<TWorkFolderLock>(fBuildFolder);
    if (!FappResource->CopyResources(fWorkFolder))
        throw TError(message(104));
    return fWorkFolder;
}

void TPublish::removeBuildFolders()
{
    // The lock inside the companion folder goes last: without it the folders are free.
    if (!fWorkFolder.isEmpty() && QFileInfo(fWorkFolder).isDir())
        deleteFolder(fWorkFolder);
    fWorkFolderLock.reset();
    if (!fBuildFolder.isEmpty() && QFileInfo(fBuildFolder).isDir())
        deleteFolder(fBuildFolder);
}

QStringList TPublish::inputFiles() const
{
    QStringList files = fInputFiles;
    files.append(fPublishInfo->storeFile());
    if (FappResource)
        listFiles(FappResource->getRootPath(), &files);
    return files;
}

void TPublish::checkDestination() const
{
    // A folder that cannot take the package is named before any work, not by a late step.
    const QString folder = QFileInfo(fPublishInfo->destPath()).absolutePath();
    QTemporaryFile probe(folder + QStringLiteral("/.quillmere-probe-XXXXXX"));
    if (!QDir().mkpath(folder) || !probe.open()) {
        throw TError(QStringLiteral("The folder %1 cannot be written (%2). Choose another folder for the package.")
                         .arg(folder, QDir().exists(folder) ? probe.errorString() : QStringLiteral("it cannot be created")));
    }
    probe.close();
    const std::filesystem::path dest(fPublishInfo->destPath().toStdU16String());
    std::error_code error;
    if (!std::filesystem::exists(dest, error))
        return;
    for (const QString &file : inputFiles()) {
        if (file.isEmpty())
            continue;
        // Same file by any name: a link or another spelling of the path counts too.
        if (std::filesystem::equivalent(dest, std::filesystem::path(file.toStdU16String()), error)) {
            throw TError(QStringLiteral("The package cannot be written to %1: the build reads that file. "
                                        "Choose another package file name.")
                             .arg(fPublishInfo->destPath()));
        }
    }
}

void TPublish::preflight()
{
}

void TPublish::checkKey()
{
    // The common key store is opened here, in a few milliseconds; any other, or a wrong
    // password, goes to the Java signer, which takes every store and names what is wrong.
    fSigner = std::make_unique<TApkSigner>();
    if (fUseNativeSigner && fSigner->open(fPublishInfo->storeFile(), fPublishInfo->storePassword(), fPublishInfo->keyName(),
                      fPublishInfo->keyPassword(), QM_PLAYER_MIN_SDK)) {
        return;
    }
    fSigner.reset();
    useToolHost();
    const TKeyCheck check = checkSigningKey(fPublishInfo->storeFile(), fPublishInfo->storePassword(),
                                            fPublishInfo->keyName(), fPublishInfo->keyPassword());
    if (check.problem != TKeyProblem::None)
        throw TError(check.text);
}

void TPublish::useToolHost()
{
    // A runtime that cannot start is named with what to install, not by a failed start.
    if (const QString problem = javaRuntimeProblem(); !problem.isEmpty())
        throw TError(problem);
    // A caller's host serves this build too; otherwise the build starts its own, once.
    if (!fUseToolHost || fHostScope)
        return;
    TToolHost *host = TToolHostScope::current();
    if (!host) {
        fOwnHost = startToolHost();
        host = fOwnHost.get();
    }
    fHostScope = std::make_unique<TToolHostScope>(host);
    host->preloadKey(fPublishInfo->storeFile(), fPublishInfo->storePassword(), fPublishInfo->keyName(),
                     fPublishInfo->keyPassword());
}

QString TPublish::PublishApplication(int appType, const QString &publishId)
{
    markStep("start");
    // A key that cannot sign stops the build before any other work.
    checkKey();
    markStep("key");
    InitAppSource(appType);
    checkDestination();
    try {
        const QString workFolder = prepareWorkFolder();
        {
            // The manifest tool (and the Java runtime it may need) works while the content
            // is checked and exported; a problem the check finds still stops the build first.
            const std::unique_ptr<TRunningCommand> manifestTool =
                startManifestStep(FappResource->getRootPath(), workFolder, publishId);
            preflight();
            markStep("check");
            // The export writes other files than the manifest tool; a failure of the tool
            // still comes first, as the tool's step comes first.
            std::exception_ptr exportFailure;
            fHoldMessages = true;
            try {
                copyResources(workFolder, publishId);
            } catch (...) {
                exportFailure = std::current_exception();
            }
            fHoldMessages = false;
            const QStringList exportMessages = std::exchange(fHeldMessages, {});
            markStep("export");
            finishManifestStep(manifestTool.get(), workFolder);
            markStep("manifest");
            reportMessage(message(106));
            reportMessage(message(107));
            for (const QString &text : exportMessages)
                reportMessage(text);
            if (exportFailure)
                std::rethrow_exception(exportFailure);
        }
        reportMessage(message(108));
        reportMessage(message(109));
        const QString package = zipStep(workFolder, fPublishInfo->destPath());
        if (package.isEmpty())
            throw TError(message(54));
        markStep("zip");
        reportMessage(formatMessage(110, {fPublishInfo->storeFile()}));
        reportMessage(message(111));
        signStep(package);
    } catch (...) {
        fHoldMessages = false;
        fHeldMessages.clear();
        if (!fPackageFile.isEmpty())
            QFile::remove(fPackageFile);
        if (!fKeepWorkFolder)
            removeBuildFolders();
        releaseToolHost();
        throw;
    }
    removeBuildFolders();
    releaseToolHost();
    return fPublishInfo->destPath();
}

void TPublish::releaseToolHost()
{
    fHostScope.reset();
    fOwnHost.reset();
}

std::unique_ptr<TToolHost> TPublish::startToolHost()
{
    return std::make_unique<TToolHost>(
        QStringList{QStringLiteral("Manifest.jar"), QStringLiteral("JarSigner.jar"), QStringLiteral("ApkSign.jar")});
}

void TPublish::manifestStep(const QString &templateRoot, const QString &workFolder, const QString &publishId)
{
    finishManifestStep(startManifestStep(templateRoot, workFolder, publishId).get(), workFolder);
}

std::unique_ptr<TRunningCommand> TPublish::startManifestStep(const QString &templateRoot, const QString &workFolder,
                                                             const QString &publishId)
{
    const QString manifestFolder = fBuildFolder.isEmpty() ? buildTempFolder() : fBuildFolder;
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
                copied = saveFileContents(copy, bytes);
            }
        }
    }
    if (!copied)
        throw TError(message(64));

    // The tool's output depends on these inputs alone: a rebuild takes it from the cache.
    fManifestCacheFile.clear();
    if (!fBuildCacheFolder.isEmpty()) {
        const QByteArray inputs = QStringList{fPublishInfo->fullPackageName(), fPublishInfo->appName(),
                                              fPublishInfo->versionName(), publishId,
                                              QString::number(FappResource->PackageIndex()), QString::number(FappResource->AppIndex()),
                                              QString::number(FappResource->ShowIndex()), QString::number(FappResource->VersionNameIndex()),
                                              QString::number(FappResource->ServiceIndex()), QString::fromUtf8(fProgramVersion),
                                              QString::fromUtf8(fileIdentity(toolsFolder() + QStringLiteral("Manifest.jar")))}
                                      .join(u'\n').toUtf8();
        QCryptographicHash key(QCryptographicHash::Sha256);
        key.addData(inputs);
        QFile patched(copy);
        if (patched.open(QIODevice::ReadOnly))
            key.addData(patched.readAll());
        fManifestCacheFile = includeTrailingSeparator(fBuildCacheFolder) + QStringLiteral("manifests/")
            + QString::fromLatin1(key.result().toHex()) + QStringLiteral(".xml");
        QFile cached(fManifestCacheFile);
        const QString target = includeTrailingSeparator(workFolder) + kManifestName;
        if (cached.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = cached.readAll();
            QFile::remove(target);
            if (!bytes.isEmpty() && saveFileContents(target, bytes))
                return nullptr;
        }
    }

    useToolHost();
    const TToolCommand command = manifestCommand(
        includeTrailingSeparator(slashed(manifestFolder)), includeTrailingSeparator(slashed(workFolder)),
        fPublishInfo->fullPackageName(), FappResource->PackageIndex(), fPublishInfo->appName(),
        FappResource->AppIndex(), FappResource->ShowIndex(), fPublishInfo->versionName(),
        FappResource->VersionNameIndex(), publishId, FappResource->ServiceIndex());
    return std::make_unique<TRunningCommand>(command, toolsFolder());
}

void TPublish::finishManifestStep(TRunningCommand *tool, const QString &workFolder)
{
    if (!tool)
        return; // taken from the cache
    int exitCode = 0;
    const QString output = tool->wait(&exitCode);
    // A missing runtime or archive prints no "Exception"; its status tells.
    if (output.contains(QLatin1String("Exception")) || exitCode != 0)
        throw TError(output.isEmpty() ? QStringLiteral("The manifest tool failed (status %1).").arg(exitCode) : output);
    const QString made = includeTrailingSeparator(workFolder) + kManifestName;
    if (!QFileInfo::exists(made))
        throw TError(QStringLiteral("The manifest tool wrote no manifest: %1").arg(output));
    if (!fManifestCacheFile.isEmpty()) {
        QFile bytes(made);
        const QDir folder = QFileInfo(fManifestCacheFile).absoluteDir();
        if (QDir().mkpath(folder.path()) && bytes.open(QIODevice::ReadOnly))
            saveFileContents(fManifestCacheFile, bytes.readAll());
        // A few dozen variants (names, versions) are plenty.
        const QFileInfoList kept = folder.entryInfoList(QDir::Files, QDir::Time);
        for (qsizetype i = 64; i < kept.size(); ++i)
            QFile::remove(kept.at(i).filePath());
    }
}

QString TPublish::zipStep(const QString &workFolder, const QString &destPath)
{
    if (!QFileInfo(workFolder).isDir())
        return QString();
    QDir().mkpath(QFileInfo(destPath).absolutePath());
    // The cache is the project's: its file names it, or else the package it becomes.
    fBuildCache.reset();
    if (!fBuildCacheFolder.isEmpty()) {
        const QString project = fInputFiles.value(0).isEmpty() ? destPath : fInputFiles.value(0);
        fBuildCache = std::make_unique<TBuildCache>(fBuildCacheFolder, QFileInfo(project).absoluteFilePath(),
                                                    fProgramVersion);
    }
    const std::unique_ptr<TPreviousPackage> previous = fBuildCache ? fBuildCache->previous() : nullptr;
    const QString folder = fBuildFolder.isEmpty() ? QFileInfo(excludeTrailingSeparator(workFolder)).absolutePath() + u'/'
                                                  : fBuildFolder;
    fPackageFile = fBuildCache ? fBuildCache->newPackageFile() : folder + QStringLiteral("unsigned.apk");
    const TPackageWriteResult written =
        writePackage(workFolder, fPackageFile, previous.get(), fProgramVersion + " (Quillmere)", fSigner.get());
    // The signer replaces the manifest; the entries before it stay where they are.
    fPackageEntries = written.entries.mid(0, written.contentEntries);
    fReusedEntries = written.reused;
    fPackageChunks = written.chunkDigests;
    if (written.damaged > 0) {
        reportMessage(QStringLiteral("%1 files kept from the previous build were damaged; they were packed anew.")
                          .arg(written.damaged));
    }
    if (previous) {
        reportMessage(QStringLiteral("%1 of %2 files unchanged since the previous build.")
                          .arg(written.reused)
                          .arg(written.contentEntries));
    }
    return fPackageFile;
}

void TPublish::signStep(const QString &package)
{
    // Every step writes into this build's own files; the destination is replaced once, at
    // the end, so a failed step leaves the previous package there untouched.
    if (!fSigner) {
        useToolHost();
        addApkSignatureSchemes(package, fPublishInfo->storeFile(), fPublishInfo->storePassword(),
                               fPublishInfo->keyName(), fPublishInfo->keyPassword());
        markStep("signed");
    }
    if (fBuildCache && !fPackageEntries.isEmpty())
        fBuildCache->keep(package, fPackageEntries, fPackageChunks);
    markStep("kept");
    placePackage(package, fPublishInfo->destPath());
    fPackageFile.clear();
    markStep("placed");
}

void TPublish::placePackage(const QString &finished, const QString &dest)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(finished.toStdU16String()),
                            std::filesystem::path(dest.toStdU16String()), error);
    if (!error)
        return;
    // Another file system: a copy that replaces the destination only when complete.
    QFile source(finished);
    QSaveFile target(dest);
    bool copied = source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    while (copied && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        copied = !chunk.isEmpty() && target.write(chunk) == chunk.size();
    }
    if (!copied || !target.commit()) {
        const QString reason = target.errorString();
        target.cancelWriting();
        throw TError(QStringLiteral("The package cannot be written to the folder %1 (%2). Free some space there or "
                                    "choose another folder.").arg(QFileInfo(dest).absolutePath(), reason));
    }
    QFile::remove(finished);
}

namespace {

// Work-folder files are new and short-lived: no sync, but every write is checked, so a
// full disk fails the build instead of zipping a truncated picture.
int writeWorkFile(const QString &dest, const QByteArray &bytes)
{
    QFile out(dest);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return errno ? errno : EIO;
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = out.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            const int code = errno ? errno : EIO;
            out.close();
            QFile::remove(dest);
            return code;
        }
        done += written;
    }
    return 0;
}

} // namespace

int TPublish::copyFile(const QString &source, const QString &dest)
{
    if (!QFileInfo::exists(source))
        throw TError(formatMessage(70, {source}));
    QFile::remove(dest);
    // The work folder only reads its pictures, so a hard link serves as well as a copy and
    // writes nothing; another file system (or a file we may not link) gets a copy.
    if (::linkat(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD, QFile::encodeName(dest).constData(),
                 AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return errno ? errno : EIO;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return EIO;
    return writeWorkFile(dest, bytes);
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
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (image.save(&buffer, format)) {
            QFile::remove(dest);
            return writeWorkFile(dest, bytes) == 0;
        }
    }
    return copyFile(source, dest) == 0;
}
