#pragma once

#include <QString>

// Locates a prebuilt application template under Resources/ and fills a build's work folder
// from it, deciphering the code file. One object per build, owned by the package builder.
class TAppResource
{
public:
    explicit TAppResource(const QString &folder);
    virtual ~TAppResource() = default;

    QString getRootPath() const;
    // A new work-folder name (not a path): the template folder name and ten digits 1 to 8.
    QString ApplicationFolder() const;
    bool CopyResources(const QString &destPath) const;
    bool decryptFile(const QString &source, const QString &dest) const;

    quint32 PackageIndex() const { return fPackageIndex; }
    quint32 AppIndex() const { return fAppIndex; }
    quint32 ShowIndex() const { return fShowIndex; }
    quint32 VersionNameIndex() const { return fVersionNameIndex; }
    quint32 ServiceIndex() const { return fServiceIndex; }
    qint32 VersionCodePosition() const { return fVersionCodePosition; }
    void SetServiceIndex(quint32 value) { fServiceIndex = value; }

protected:
    QString fResourceRoot;
    QString fAppFolder;
    QString fCodeFile;
    quint32 fPackageIndex = 0;
    quint32 fAppIndex = 0;
    quint32 fShowIndex = 0;
    quint32 fVersionNameIndex = 0;
    quint32 fServiceIndex = 0;
    qint32 fVersionCodePosition = 0;
};

// The values of the player template.
class TShowcaseResource : public TAppResource
{
public:
    TShowcaseResource();
};
