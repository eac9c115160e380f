#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

// Marks a work folder of a build or a preview as used by this process: a QLockFile inside it
// records the process id while the object lives, so a later build tells the folders that
// killed processes left from those of processes still running (another editor, a headless
// `quillmere build`). A package's work folder is locked through its companion ".build"
// folder: everything inside the work folder goes into the package.
class TWorkFolderLock
{
public:
    // Raises TError when the lock file cannot be written.
    explicit TWorkFolderLock(const QString &folder);
    ~TWorkFolderLock();
    TWorkFolderLock(const TWorkFolderLock &) = delete;
    TWorkFolderLock &operator=(const TWorkFolderLock &) = delete;

    static QString lockFile(const QString &folder);

    // Removes from `parent` the work folders (with their companions) whose lock names a
    // process that no longer runs. A folder without a lock (kept for diagnosis, left by an
    // older version, or being made this moment) goes once it is a day old. Folders of live
    // processes and every other entry stay. Returns the names removed.
    static QStringList removeStale(const QString &parent);

private:
    std::unique_ptr<QLockFile> m_lock;
};
