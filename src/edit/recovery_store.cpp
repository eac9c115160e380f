/*
 * Keeps one editor's recovery copy as three files in a shared folder, all named by the editor's
 * id. They are the project copy (.xml), a JSON record of where the showcase belongs and when it
 * was saved (.json), and a lock file (.lock). The first write takes the lock and holds it for the
 * object's life. orphans lists other ids whose lock can be taken. discard deletes all three files
 * of such a copy.
 */
#include "recovery_store.h"

#include "app/app_utils.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/project_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QUuid>

#include <algorithm>

namespace {

constexpr char kCopySuffix[] = ".xml";
constexpr char kAboutSuffix[] = ".json";
constexpr char kLockSuffix[] = ".lock";

} // namespace

// The id is the process id, a dash and the first 12 hex digits of a random UUID. The UUID part
// keeps ids apart when a process id is reused.
TRecoveryStore::TRecoveryStore(const QString &folder)
    : m_folder(includeTrailingSeparator(folder)),
      m_id(QStringLiteral("%1-%2")
               .arg(QCoreApplication::applicationPid())
               .arg(QUuid::createUuid().toString(QUuid::Id128).left(12)))
{
}

TRecoveryStore::~TRecoveryStore()
{
    // A copy that is still there outlives this editor on purpose only when it crashed; a
    // closing editor has removed it. The lock goes with the object either way.
    m_lock.reset();
    // The lock file is removed only when no copy remains. A copy left behind keeps its lock file
    // beside it, and orphans tests that file.
    if (!hasCopy())
        QFile::remove(path(m_id, kLockSuffix));
}

QString TRecoveryStore::path(const QString &id, const char *suffix) const
{
    return m_folder + id + QString::fromLatin1(suffix);
}

bool TRecoveryStore::write(const TPageList &pages, const TUser &user, const QString &originalPath,
                           const TFileStamp &originalStamp, QString *reason)
{
    if (!QDir().mkpath(m_folder)) {
        if (reason)
            *reason = QStringLiteral("The folder %1 cannot be made").arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    if (!m_lock) {
        // Taken once, on the first write, and kept. A stale-lock time of 0 turns off judging a
        // lock by its age, and tryLock(0) fails at once instead of waiting.
        m_lock = std::make_unique<QLockFile>(path(m_id, kLockSuffix));
        m_lock->setStaleLockTime(0);
        if (!m_lock->tryLock(0)) {
            m_lock.reset();
            if (reason)
                *reason = QStringLiteral("The recovery copy is locked");
            return false;
        }
    }
    // The project copy is written before the record. If it fails, the record from an earlier write
    // is left as it was.
    if (!saveProject(path(m_id, kCopySuffix), pages, user, reason))
        return false;
    QJsonObject about;
    about.insert(QStringLiteral("original"), originalPath);
    about.insert(QStringLiteral("name"), user.ApplicationName());
    // Saved in UTC with milliseconds so that orphans can order the copies by it.
    about.insert(QStringLiteral("saved"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    about.insert(QStringLiteral("stamp"), originalStamp.toText());
    return saveFileContents(path(m_id, kAboutSuffix), QJsonDocument(about).toJson(), reason);
}

bool TRecoveryStore::hasCopy() const
{
    return QFile::exists(path(m_id, kCopySuffix));
}

void TRecoveryStore::remove()
{
    // The lock file stays; the destructor removes it once no copy is left.
    QFile::remove(path(m_id, kCopySuffix));
    QFile::remove(path(m_id, kAboutSuffix));
}

QList<TRecoveryCopy> TRecoveryStore::orphans() const
{
    QList<TRecoveryCopy> copies;
    const QDir dir(m_folder);
    const QStringList files = dir.entryList({QStringLiteral("*") + QString::fromLatin1(kAboutSuffix)}, QDir::Files);
    for (const QString &file : files) {
        // Strips ".json" to get the id, so "4120-abc.json" gives "4120-abc". This editor's own id
        // is skipped, as is any record that has no matching .xml copy.
        const QString id = file.left(file.size() - int(qstrlen(kAboutSuffix)));
        if (id == m_id || !QFile::exists(path(id, kCopySuffix)))
            continue;
        // A lock that can be taken belongs to an editor that no longer runs.
        QLockFile lock(path(id, kLockSuffix));
        lock.setStaleLockTime(0);
        // If the lock cannot be taken, a running editor holds it and its copy is skipped. A lock
        // that is taken here is released at once.
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        QFile aboutFile(path(id, kAboutSuffix));
        if (!aboutFile.open(QIODevice::ReadOnly))
            continue;
        // A record that is not valid JSON gives an empty object, so its fields read as empty.
        const QJsonObject about = QJsonDocument::fromJson(aboutFile.readAll()).object();
        TRecoveryCopy copy;
        copy.id = id;
        copy.projectFile = path(id, kCopySuffix);
        copy.originalPath = about.value(QStringLiteral("original")).toString();
        copy.name = about.value(QStringLiteral("name")).toString();
        copy.savedAt = QDateTime::fromString(about.value(QStringLiteral("saved")).toString(), Qt::ISODateWithMs);
        copy.originalStamp = TFileStamp::fromText(about.value(QStringLiteral("stamp")).toString());
        copies.append(copy);
    }
    std::sort(copies.begin(), copies.end(),
              [](const TRecoveryCopy &a, const TRecoveryCopy &b) { return a.savedAt > b.savedAt; });
    return copies;
}

void TRecoveryStore::discard(const TRecoveryCopy &copy)
{
    // Derives the other two names from the copy's path by replacing ".xml", so this needs no store
    // object and no folder.
    const QString base = copy.projectFile.left(copy.projectFile.size() - int(qstrlen(kCopySuffix)));
    QFile::remove(copy.projectFile);
    QFile::remove(base + QString::fromLatin1(kAboutSuffix));
    QFile::remove(base + QString::fromLatin1(kLockSuffix));
}
