/*
 * Holds one package build's parameters as plain values, returned by copy and set without checks;
 * the version name starts as "1.0" and the code as 1. TPublish reads them during a build: the key
 * settings when checking the key and signing, the names and version in the manifest step, the
 * destination when checking it and placing the package.
 */
#pragma once

#include <QString>

// The parameters of one package build, filled by the caller before PublishApplication.
class TPublishInfo
{
public:
    QString keyName() const { return FkeyName; }
    QString versionName() const { return FversionName; }
    // Written as four little-endian bytes into the manifest copy, at the resource's version-code
    // position.
    qint32 versionCode() const { return FversionCode; }
    QString packagePrefix() const { return FpackagePrefix; }
    QString packageName() const { return FpackageName; }
    QString destPath() const { return FdestPath; }
    QString storePassword() const { return FstorePassword; }
    QString keyPassword() const { return FkeyPassword; }
    QString appName() const { return FappName; }
    // Counted among the build's input files, so the package may not be written over it.
    QString storeFile() const { return FstoreFile; }

    void SetkeyName(const QString &value) { FkeyName = value; }
    void SetversionName(const QString &value) { FversionName = value; }
    void SetversionCode(qint32 value) { FversionCode = value; }
    void SetpackagePrefix(const QString &value) { FpackagePrefix = value; }
    void SetpackageName(const QString &value) { FpackageName = value; }
    void SetdestPath(const QString &value) { FdestPath = value; }
    void SetstorePassword(const QString &value) { FstorePassword = value; }
    void SetkeyPassword(const QString &value) { FkeyPassword = value; }
    void SetappName(const QString &value) { FappName = value; }
    void SetstoreFile(const QString &value) { FstoreFile = value; }

    // The prefix without blanks, a dot, and the name.
    QString fullPackageName() const;

private:
    QString FkeyName;
    QString FversionName = QStringLiteral("1.0");
    qint32 FversionCode = 1;
    QString FpackagePrefix;
    QString FpackageName;
    QString FdestPath;
    QString FstorePassword;
    QString FkeyPassword;
    QString FappName;
    QString FstoreFile;
};
