#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QSysInfo>

// Writes a lock file as QLockFile does, naming a process of this machine that has ended,
// as a killed build leaves it. False when no such file could be written.
inline bool writeDeadProcessLock(const QString &file)
{
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    if (!ended.waitForStarted())
        return false;
    const qint64 pid = ended.processId();
    if (!ended.waitForFinished())
        return false;
    QFile lock(file);
    return lock.open(QIODevice::WriteOnly)
        && lock.write(QByteArray::number(pid) + "\ntrue\n" + QSysInfo::machineHostName().toUtf8() + '\n') > 0;
}
