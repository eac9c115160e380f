/*
 * Builds a private tools folder in a temporary directory holding a copy of the fixture adb
 * program, which takes its answers from files in that folder and logs its calls to calls.log. A
 * test writes the answer files with write and addDevice and hands path() to the bridge. It then
 * reads the calls back with calls() and resets them with clearCalls().
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// A test copy of Tools/ holding our stand-in bridge (fixtures/adb), whose answers the test
// writes as files and whose calls it reads back.
struct FakeTools
{
    QTemporaryDir dir;

    FakeTools()
    {
        QFile::copy(QStringLiteral(QM_DEVICE_FIXTURES "/adb"), path() + QStringLiteral("adb"));
        // The owner execute bit lets the bridge start the copied file as a program.
        QFile(path() + QStringLiteral("adb")).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    }
    QString path() const { return dir.path() + u'/'; }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path() + name);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
    QByteArray read(const QString &name) const
    {
        QFile file(path() + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void addDevice(const QByteArray &serial, const QByteArray &brand, const QByteArray &model,
                   const QByteArray &release) const
    {
        // The header line is written only for the first device; each later device appends one
        // serial, tab, device line, so the file keeps the adb devices format.
        write(QStringLiteral("devices.txt"), read(QStringLiteral("devices.txt")).isEmpty()
                                                 ? "List of devices attached\n" + serial + "\tdevice\n"
                                                 : read(QStringLiteral("devices.txt")) + serial + "\tdevice\n");
        write(QStringLiteral("props-") + QString::fromLatin1(serial) + QStringLiteral(".txt"),
              "[ro.product.brand]: [" + brand + "]\n[ro.product.model]: [" + model
                  + "]\n[ro.build.version.release]: [" + release + "]\n");
    }
    // Every call's arguments, in order.
    QList<QStringList> calls() const
    {
        QList<QStringList> result;
        QStringList current;
        // A call's arguments come one per line and end with a line of two dashes. Blank lines
        // before a call's first argument are skipped, but an empty argument inside a call is kept,
        // such as the empty serial after -s.
        for (const QString &line : QString::fromUtf8(read(QStringLiteral("calls.log"))).split(u'\n')) {
            if (line == QLatin1String("--")) {
                result.append(current);
                current.clear();
            } else if (!line.isEmpty() || !current.isEmpty()) {
                current.append(line);
            }
        }
        return result;
    }
    void clearCalls() const { QFile::remove(path() + QStringLiteral("calls.log")); }
};
