/*
 * Sets up and runs the one-click test build. The signing values come from the TestKey group of the
 * shipped test_key.ini, and the key store is a per-user copy made on first use. The showcase name,
 * package and version come from the user settings. publishApplication writes both into the
 * builder's publish info, points it at the fixed package file, runs the builder and then passes
 * the package and device to the finish callback.
 */
#include "default_publish.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/paths.h"
#include "app/user_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

// An existing user copy is returned as it is, so a newer shipped store never replaces it.
// Otherwise the shipped store is copied there. When the folder cannot be made, the shipped file
// cannot be opened or the copy cannot be saved, the shipped path is returned instead.
QString userTestKeyStore()
{
    // Kept per user, as Android's debug key is: a package installed by one test build can
    // be updated by the next, even after the program was rebuilt with a new shipped store.
    const QString kept = userDataFolder() + QStringLiteral("TestKey/tavro.key");
    if (QFileInfo(kept).isFile())
        return kept;
    const QString shipped = resourcesFolder() + QStringLiteral("tavro.key");
    QFile source(shipped);
    if (!QDir().mkpath(QFileInfo(kept).absolutePath()) || !source.open(QIODevice::ReadOnly)
        || !saveFileContents(kept, source.readAll())) {
        return shipped; // a user-data folder that cannot be written: the shipped store still signs
    }
    return kept;
}

// The missing-file check comes first because QSettings reads an absent file as empty values. An
// empty alias or an empty password also throws, so a returned key always has all three values set.
TTestKey readTestKey()
{
    const QString path = resourcesFolder() + QStringLiteral("test_key.ini");
    if (!QFile::exists(path))
        throw TError(QStringLiteral("The test key setting file %1 is missing.").arg(path));
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("TestKey"));
    TTestKey key;
    key.storeFile = userTestKeyStore();
    key.alias = settings.value(QStringLiteral("Alias")).toString();
    key.storePassword = settings.value(QStringLiteral("StorePassword")).toString();
    key.keyPassword = settings.value(QStringLiteral("KeyPassword")).toString();
    if (key.alias.isEmpty() || key.storePassword.isEmpty() || key.keyPassword.isEmpty())
        throw TError(QStringLiteral("The test key setting file %1 is incomplete.").arg(path));
    return key;
}

void applySigningKey(TPublishInfo &info, const TTestKey &key)
{
    info.SetstoreFile(key.storeFile);
    info.SetkeyName(key.alias);
    info.SetstorePassword(key.storePassword);
    info.SetkeyPassword(key.keyPassword);
}

void applyShowcaseSettings(TPublishInfo &info, const TUser &user)
{
    info.SetappName(user.ApplicationName());
    info.SetpackagePrefix(user.PackagePrefix());
    info.SetpackageName(user.packageName());
    info.SetversionCode(user.VersionCode());
    info.SetversionName(user.VersionName());
}

TDefaultPublish::TDefaultPublish(std::unique_ptr<TPublish> publisher, TPublishFinshedEvent onFinish)
    : Fpublisher(std::move(publisher)), FOnPublishFinish(std::move(onFinish))
{
}

QString TDefaultPublish::packageFile()
{
    return buildTempFolder() + QStringLiteral("temp_applicaiton_package.apk");
}

// The old package file is removed before the build, so any file left at that path comes from this
// run. The callback runs only after PublishApplication has returned, and it gets the same path
// that the caller gets.
QString TDefaultPublish::publishApplication(const QString &deviceName, const TUser &user)
{
    FdeviceName = deviceName;
    const QString package = packageFile();
    QDir().mkpath(buildTempFolder());
    QFile::remove(package);

    TPublishInfo &info = Fpublisher->publishInfo();
    applySigningKey(info, readTestKey());
    applyShowcaseSettings(info, user);
    info.SetdestPath(package);

    Fpublisher->PublishApplication(0, QString());
    if (FOnPublishFinish)
        FOnPublishFinish(package, FdeviceName);
    return package;
}
