/*
 * Builds a per-user lock file path in the runtime folder, or in the temporary folder when there is
 * none, then takes a QLockFile on it without waiting. The lock lasts as long as m_lock does, and a
 * failed attempt leaves no lock held.
 */
#include "single_instance.h"

#include <QDir>
#include <QStandardPaths>

TSingleInstance::TSingleInstance(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QString user = qEnvironmentVariable("USER", QStringLiteral("user"));
    m_path = folder + u'/' + name + u'-' + user + QStringLiteral(".lock");
}

bool TSingleInstance::acquire()
{
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // a lock left by a crashed run is taken over at once
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}
