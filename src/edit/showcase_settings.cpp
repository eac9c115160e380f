/*
 * Copies the showcase settings between a TUser and a TShowcaseSettings record in both directions.
 * of reads each value through the user's getters, and applyTo writes it back through the matching
 * setter. A caller can take a snapshot with of, let a load change the user, and then put the
 * snapshot back whole with applyTo.
 */
#include "showcase_settings.h"

#include "app/user_config.h"

// Reads every field of the struct; a field left out here or in applyTo would not come back when a
// snapshot is restored.
TShowcaseSettings TShowcaseSettings::of(const TUser &user)
{
    TShowcaseSettings settings;
    settings.applicationName = user.ApplicationName();
    settings.versionCode = user.VersionCode();
    settings.versionName = user.VersionName();
    settings.packageName = user.packageName();
    settings.packagePrefix = user.PackagePrefix();
    settings.applicationIcon = user.applicationIcon();
    settings.keyStorePath = user.keyStorePath();
    settings.newKeyStorePath = user.newKeyStorePath();
    settings.apkPath = user.apkPath();
    settings.admobPublishId = user.admobPublishId();
    settings.homePageIndex = user.homePageIndex();
    settings.pageWidth = user.pageWidth();
    settings.pageHeight = user.pageHeight();
    settings.backgroundMusic = user.backgroundMusic();
    settings.backgroundType = user.backgroundType();
    settings.backgroundColor = user.backgroundColor();
    settings.backgroundImage = user.backgroundImage();
    settings.loadNotes = user.loadNotes();
    return settings;
}

// Writes the fields in struct order, one setter per field, and leaves the record itself unchanged.
void TShowcaseSettings::applyTo(TUser &user) const
{
    user.SetApplicationName(applicationName);
    user.SetVersionCode(versionCode);
    user.SetVersionName(versionName);
    user.SetpackageName(packageName);
    user.SetPackagePrefix(packagePrefix);
    user.SetapplicationIcon(applicationIcon);
    user.SetkeyStorePath(keyStorePath);
    user.SetnewKeyStorePath(newKeyStorePath);
    user.SetapkPath(apkPath);
    user.SetadmobPublishId(admobPublishId);
    user.SethomePageIndex(homePageIndex);
    user.SetpageWidth(pageWidth);
    user.SetpageHeight(pageHeight);
    user.SetbackgroundMusic(backgroundMusic);
    user.SetbackgroundType(backgroundType);
    user.SetbackgroundColor(backgroundColor);
    user.SetbackgroundImage(backgroundImage);
    user.SetloadNotes(loadNotes);
}
