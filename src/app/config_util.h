#pragma once

#include <QObject>
#include <QString>

// Saves and loads every Qt property of its subclass, by name, in declared order, as the
// children of the root "Configs". Properties marked STORED false (secrets) are written
// as empty elements and never reach the file.
class TConfigUtil : public QObject
{
    Q_OBJECT
public:
    // Stores path + ".xml" and creates the file's folder when missing.
    explicit TConfigUtil(const QString &path, QObject *parent = nullptr);

    QString FUserConfigFilePath;

    // False with a reason when a file exists but could not be read; the values then stay.
    // A file that is not XML is kept beside as <file>.bad so nothing of it is lost.
    bool LoadConfigs(QString *reason = nullptr);
    // Throws TError when the file cannot be written; the old file then stays intact.
    void SaveConfigs() const;
};
