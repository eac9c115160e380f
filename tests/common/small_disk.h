#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

// A small tmpfs mounted for one test (options as for mount -o), which can be filled to the
// brim. Mounting needs root; tests skip with the reason where it fails.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder, const QString &options = QStringLiteral("size=256k"))
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        QProcess mount;
        mount.setProcessChannelMode(QProcess::MergedChannels);
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                             options, QStringLiteral("tmpfs"), folder});
        m_mounted = mount.waitForFinished(10000) && mount.exitCode() == 0;
        m_error = QString::fromLocal8Bit(mount.readAll()).trimmed();
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }
    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }
    // Leaves `room` bytes free.
    void fill(qint64 room)
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        filler.resize(qMax<qint64>(0, filler.size() - room));
    }

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_error;
};

