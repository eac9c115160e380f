#pragma once

#include "document/image_info.h"
#include "publish/app_resource.h"
#include "publish/package_writer.h"
#include "publish/publish_info.h"
#include "publish/showcase_check.h"

#include <functional>

class TRunningCommand;

#include <memory>

class TApkSigner;
class TBuildCache;
class TToolHostScope;
class TToolHost;
class TWorkFolderLock;

// Progress texts of a build, one per call.
using TPublishMessage = std::function<void(const QString &text)>;

// The package builder: work folder from the template, manifest patching, the content
// export, zipping, signing and alignment, clean-up. One object serves one build; it reads
// the page list it is given and never changes it. Every failure raises TError.
class TPublish
{
public:
    TPublish(const TPageList *userData, TPublishMessage procMessage);
    virtual ~TPublish();
    TPublish(const TPublish &) = delete;
    TPublish &operator=(const TPublish &) = delete;

    TPublishInfo &publishInfo() { return *fPublishInfo; }
    // The progress handler, for callers that get the builder made by someone else.
    void SetOnPublishMessage(TPublishMessage procMessage) { FOnPublishMessage = std::move(procMessage); }
    // What the content check finds (pages, items, settings), without the package identity,
    // which a form checks as it is typed. The base builder has no content to check.
    virtual QList<TShowcaseProblem> contentProblems() const { return {}; }
    // Files the caller's build also reads (the project file): the destination may not be one.
    void setInputFiles(const QStringList &files) { fInputFiles = files; }
    // Keeps the work folder of a failed build, for diagnosis.
    void setKeepWorkFolder(bool keep) { fKeepWorkFolder = keep; }
    // Runs the tool archives in a runtime of their own each instead of one tool host
    // (when a caller's host is current, the build uses that one).
    void setToolHostUsed(bool used) { fUseToolHost = used; }
    // Where earlier packages are kept for rebuilds (by default the user's cache folder); an
    // empty folder builds every entry anew and keeps nothing.
    void setBuildCacheFolder(const QString &folder) { fBuildCacheFolder = folder; }
    // Signs with the Java signers even with a key this process can use (they take every key
    // store; tests of that path).
    void setNativeSigningUsed(bool used) { fUseNativeSigner = used; }
    // The version the package names as its maker; a package of another version is not reused.
    void setProgramVersion(const QByteArray &version) { fProgramVersion = version; }
    // Entries of the last package that came from the previous build unchanged.
    int reusedEntries() const { return fReusedEntries; }
    // Runs the whole build and returns the destination path.
    QString PublishApplication(int appType, const QString &publishId);

    // The steps, public so that they can be run and measured one by one.
    // Checks that the key store opens and the key signs; raises TError naming what is wrong.
    void checkKey();
    // Checks the input before any work; raises TError naming every problem that stops the build.
    virtual void preflight();
    virtual void InitAppSource(int appType);
    QString prepareWorkFolder();
    void manifestStep(const QString &templateRoot, const QString &workFolder, const QString &publishId);
    // The manifest step in two halves, so that the export runs while the tool works.
    std::unique_ptr<TRunningCommand> startManifestStep(const QString &templateRoot, const QString &workFolder,
                                                       const QString &publishId);
    // Null when the manifest came from the cache; finishing it then does nothing.
    void finishManifestStep(TRunningCommand *tool, const QString &workFolder);
    virtual void copyResources(const QString &appTempPath, const QString &publishId);
    // Writes the unsigned package (taking what did not change from the previous build) and
    // returns its path.
    QString zipStep(const QString &workFolder, const QString &destPath);
    // Signs the package (JAR signature from its manifest of digests, then the whole-file
    // schemes), keeps it for the next rebuild and puts it at the destination.
    void signStep(const QString &package);
    // A tool host for the archives of a build; a caller that starts it early (and makes it
    // current with TToolHostScope) gains the runtime's start-up time.
    static std::unique_ptr<TToolHost> startToolHost();
    // Moves the finished package to the destination in one step (a copy across file systems).
    static void placePackage(const QString &finished, const QString &dest);
    // Refuses a destination that is a file the build reads.
    void checkDestination() const;
    // Every file the build reads; the showcase adds its pictures, music and icon.
    virtual QStringList inputFiles() const;
    // The folder beside the work folder that holds this build's manifest copy and the
    // finished package until it replaces the destination.
    QString buildFolder() const { return fBuildFolder; }
    QString workFolder() const { return fWorkFolder; }

    // 0, or the system's error code; raises message 70 when source is missing.
    int copyFile(const QString &source, const QString &dest);
    bool convertImage(const QString &source, const QString &dest);

    TAppResource *appResource() const { return FappResource.get(); }

protected:
    void reportMessage(const QString &text) const;
    // Makes a tool host run this build's archive commands from now on (started when needed).
    void useToolHost();
    void releaseToolHost();
    void removeBuildFolders();

    std::unique_ptr<TPublishInfo> fPublishInfo;
    TPublishMessage FOnPublishMessage;
    const TPageList *FuserData;
    std::unique_ptr<TAppResource> FappResource;
    QStringList fInputFiles;
    QString fWorkFolder;
    QString fBuildFolder;
    // Held while the build's folders exist, so no other build takes them for a killed one's.
    std::unique_ptr<TWorkFolderLock> fWorkFolderLock;
    bool fKeepWorkFolder = false;
    bool fUseToolHost = true;
    bool fUseNativeSigner = true;
    QString fBuildCacheFolder;
    QByteArray fProgramVersion;
    std::unique_ptr<TBuildCache> fBuildCache;
    QList<TPackageEntry> fPackageEntries;
    QByteArray fPackageChunks;
    QString fPackageFile;
    QString fManifestCacheFile;
    std::unique_ptr<TApkSigner> fSigner;
    std::unique_ptr<TToolHost> fOwnHost;
    std::unique_ptr<TToolHostScope> fHostScope;
    int fReusedEntries = 0;
    // While the export overlaps the manifest tool, its messages wait for the tool's.
    bool fHoldMessages = false;
    mutable QStringList fHeldMessages;
};
