#pragma once

#include "publish/publish.h"

class TUser;

// The player package builder: the player template as work folder source, and the export of
// the showcase into the work folder (assets/showcase.xml, copies of every picture and the
// music under fixed asset names, the launcher icon).
class TShowcasePublish : public TPublish
{
public:
    // user: the showcase settings (page size, home page, icon, music); not owned.
    TShowcasePublish(const TPageList *userData, const TUser *user, TPublishMessage procMessage);

    void preflight() override;
    QList<TShowcaseProblem> contentProblems() const override;
    void InitAppSource(int appType) override;
    void copyResources(const QString &appTempPath, const QString &publishId) override;
    QStringList inputFiles() const override;

    QString backgroundMusic() const { return fBackgroundMusic; }

private:
    const TUser *fUser;
    QString fBackgroundMusic;
};

// Writes showcase.xml for page copies whose file references already hold asset names.
void writeShowcaseXml(const TPageList &pages, const TUser &user, const QString &backgroundMusic,
                      const QString &path);

// A colour 0x00BBGGRR as the player's opaque ARGB value, signed.
qint32 androidColor(qint32 windowsColor);
