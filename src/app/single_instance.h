#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Only one copy of the editor runs per user: a lock file named after the program in the
// user's runtime or temporary folder. It is held for the life of the process.
class TSingleInstance
{
public:
    explicit TSingleInstance(const QString &name);
    // False when another running process holds the lock.
    bool acquire();
    QString lockPath() const { return m_lock ? m_path : QString(); }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
