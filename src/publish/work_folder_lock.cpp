#include "work_folder_lock.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QRegularExpression>

namespace {

const QString kLockName = QStringLiteral("quillmere.lock");
const QString kCompanionSuffix = QStringLiteral(".build");
constexpr qint64 kUnlockedLifeSeconds = 24 * 60 * 60;

// A package's work folder (template folder name and ten digits) or its companion, captured
// by the work folder's name; or a preview's export folder.
const QRegularExpression &workFolderName()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:([A-Za-z]+[1-8]{10})(?:\\.build)?|Preview-[A-Za-z0-9]{6})$"));
    return pattern;
}

QDateTime newestChange(const QString &base, const QStringList &names)
{
    QDateTime newest;
    for (const QString &name : names) {
        const QDateTime changed = QFileInfo(base + name).lastModified();
        if (!newest.isValid() || changed > newest)
            newest = changed;
    }
    return newest;
}

} // namespace

TWorkFolderLock::TWorkFolderLock(const QString &folder) : m_lock(std::make_unique<QLockFile>(lockFile(folder)))
{
    // Only a process that ended frees the folder, however long the build takes.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0))
        throw TError(QStringLiteral("The work folder %1 cannot be marked as in use (%2).").arg(folder, m_lock->fileName()));
}

TWorkFolderLock::~TWorkFolderLock() = default;

QString TWorkFolderLock::lockFile(const QString &folder)
{
    return includeTrailingSeparator(folder) + kLockName;
}

QStringList TWorkFolderLock::removeStale(const QString &parent)
{
    const QString base = includeTrailingSeparator(parent);
    // Each work folder with its companion, by the name that holds the lock.
    QMap<QString, QStringList> groups;
    for (const QString &name : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QRegularExpressionMatch match = workFolderName().match(name);
        if (match.hasMatch()) {
            const QString work = match.captured(1);
            groups[work.isEmpty() ? name : work + kCompanionSuffix].append(name);
        }
    }
    QStringList removed;
    const QDateTime unlockedLimit = QDateTime::currentDateTime().addSecs(-kUnlockedLifeSeconds);
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QString holder = base + it.key() + u'/';
        QLockFile lock(lockFile(holder));
        lock.setStaleLockTime(0);
        if (QFileInfo::exists(lock.fileName())) {
            // Taken only from a process that no longer runs; ours from now on, so no other
            // build removes these folders at the same time.
            if (!lock.tryLock(0))
                continue;
        } else if (newestChange(base, it.value()) > unlockedLimit) {
            continue;
        }
        for (const QString &name : it.value()) {
            if (name != it.key())
                deleteFolder(base + name);
        }
        if (lock.isLocked()) {
            const QFileInfoList entries =
                QDir(holder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QFileInfo &entry : entries) {
                if (entry.fileName() == kLockName)
                    continue;
                if (entry.isDir() && !entry.isSymLink())
                    deleteFolder(entry.absoluteFilePath());
                else
                    QFile::remove(entry.absoluteFilePath());
            }
            lock.unlock();
            QDir().rmdir(holder);
        } else if (QFileInfo(holder).isDir()) {
            deleteFolder(holder);
        }
        removed += it.value();
    }
    return removed;
}
