#pragma once

#include "publish/publish.h"

#include <functional>
#include <memory>

class TUser;

// Called after a successful test build with the package file and the chosen device.
using TPublishFinshedEvent = std::function<void(const QString &packageFile, const QString &deviceName)>;

// The alias and passwords of the built-in test key store, read from Resources/test_key.ini.
struct TTestKey
{
    QString storeFile;
    QString alias;
    QString storePassword;
    QString keyPassword;
};
// Raises TError when the setting file is missing or incomplete. The store is the user's
// copy of the shipped one (userTestKeyStore).
TTestKey readTestKey();
// TestKey/tavro.key of the user-data folder, copied from Resources/tavro.key when missing.
QString userTestKeyStore();

// Signing key parameters of a build.
void applySigningKey(TPublishInfo &info, const TTestKey &key);
// The showcase's own parameters (name, package, version) from the settings.
void applyShowcaseSettings(TPublishInfo &info, const TUser &user);

// The one-click test build: the package builder with the built-in key store and a fixed
// package file in the build temp folder. Owns the builder.
class TDefaultPublish
{
public:
    TDefaultPublish(std::unique_ptr<TPublish> publisher, TPublishFinshedEvent onFinish);

    // Runs the build with the showcase values of user. Returns the package file; raises TError.
    // (The window shows message 103 with the error's text.)
    QString publishApplication(const QString &deviceName, const TUser &user);

    static QString packageFile();

private:
    std::unique_ptr<TPublish> Fpublisher;
    TPublishFinshedEvent FOnPublishFinish;
    QString FdeviceName;
};
