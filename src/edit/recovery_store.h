#pragma once

#include "document/image_info.h"
#include "file_stamp.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class QLockFile;
class TUser;

// A recovery copy left by an editor that did not close.
struct TRecoveryCopy
{
    QString id;
    // The copy itself, a project file.
    QString projectFile;
    // Where the showcase belongs; empty for one never saved.
    QString originalPath;
    QString name;
    QDateTime savedAt;
    // The original file as the editor last read or wrote it.
    TFileStamp originalStamp;
};

// The recovery copies of unsaved showcases in a folder of their own (Recovery/ of the
// user-data folder). Each editor writes its own copy, named by an id of its own and
// guarded by a lock file that holds while the editor runs, so two editors never share one
// and a copy whose lock is stale was left by an editor that died.
class TRecoveryStore
{
public:
    explicit TRecoveryStore(const QString &folder);
    ~TRecoveryStore();
    TRecoveryStore(const TRecoveryStore &) = delete;
    TRecoveryStore &operator=(const TRecoveryStore &) = delete;

    QString folder() const { return m_folder; }
    QString id() const { return m_id; }
    // This editor's copy, written through the same checked writing as Save; the project's
    // original path and file stamp are kept beside it.
    bool write(const TPageList &pages, const TUser &user, const QString &originalPath,
               const TFileStamp &originalStamp, QString *reason = nullptr);
    bool hasCopy() const;
    // Removes this editor's copy (saved, or the changes discarded).
    void remove();

    // Copies of editors that no longer run, newest first.
    QList<TRecoveryCopy> orphans() const;
    // Removes a copy for good.
    static void discard(const TRecoveryCopy &copy);

private:
    QString path(const QString &id, const char *suffix) const;

    QString m_folder;
    QString m_id;
    std::unique_ptr<QLockFile> m_lock;
};
