#pragma once

#include "app/user_config.h"

#include <QString>

// The showcase's own settings, the ones its project file stores, as a plain record. The
// live values stay in the one TUser (the publisher, the renderer and the settings dialog
// read them there); the record lets a load try a file and put the old values back whole.
struct TShowcaseSettings
{
    QString applicationName;
    int versionCode = 1;
    QString versionName;
    QString packageName;
    QString packagePrefix;
    QString applicationIcon;
    QString keyStorePath;
    QString newKeyStorePath;
    QString apkPath;
    QString admobPublishId;
    int homePageIndex = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    QString backgroundMusic;
    int backgroundType = 0;
    int backgroundColor = 0;
    QString backgroundImage;
    QList<TLoadNote> loadNotes;

    static TShowcaseSettings of(const TUser &user);
    void applyTo(TUser &user) const;
    bool operator==(const TShowcaseSettings &) const = default;
};
