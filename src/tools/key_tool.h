#pragma once

#include "tool_command.h"

#include <QString>
#include <QStringList>

// Manages the signing key stores the publish wizard offers, through KeyTool.jar run in
// Tools/: creates a store with one RSA key, lists a store's keys, tests store and key
// passwords. One TKeyTool belongs to one publish wizard; the wizard fills the properties
// below as the user types. Main thread only.
class TKeyTool
{
public:
    TKeyTool();   // Keys/ of the user-data folder is created when missing; validity 25 years

    QString KeyPath() const { return FKeyPath; }
    void SetKeyPath(const QString &value) { FKeyPath = value; }
    QString Organizational() const { return FOrganizational; }
    void SetOrganizational(const QString &value) { FOrganizational = value; }
    QString OrganizationalUnit() const { return FOrganizationalUnit; }
    void SetOrganizationalUnit(const QString &value) { FOrganizationalUnit = value; }
    QString CityOrLocality() const { return FCityOrLocality; }
    void SetCityOrLocality(const QString &value) { FCityOrLocality = value; }
    int Validity() const { return FValidity; }
    void SetValidity(int value) { FValidity = value; }
    QString StateOrProvince() const { return FStateOrProvince; }
    void SetStateOrProvince(const QString &value) { FStateOrProvince = value; }
    QString CreatorName() const { return FCreatorName; }
    void SetCreatorName(const QString &value) { FCreatorName = value; }
    QString KeyPassword() const { return FKeyPassword; }
    void SetKeyPassword(const QString &value) { FKeyPassword = value; }
    QString CountryCode() const { return FCountryCode; }
    void SetCountryCode(const QString &value) { FCountryCode = value; }
    QString KeyName() const { return FKeyName; }
    void SetKeyName(const QString &value) { FKeyName = value; }

    QString keyRootPath() const { return fKeyRootPath; }
    QString toolPath() const { return fToolPath; }

    // The alias proposed for the key of `keyPath`: its file name without extension, accents
    // taken off, only letters, digits and underscores, lower case as key stores keep aliases.
    static QString aliasForKeyPath(const QString &keyPath);
    // Whether `alias` holds only ASCII letters, digits and underscores, at least one.
    static bool isPlainAlias(const QString &alias);
    // The command CreateKey runs for the current properties (for display, masked, and tests).
    TToolCommand createKeyCommand() const;

    // Creates the store KeyPath with one key (alias KeyName; when empty, the one proposed for
    // the file name, then stored in KeyName; KeyPassword for store and key). Raises TError with the tool's output on failure. An
    // existing file is never replaced: the tool refuses it.
    void CreateKey();
    // Appends the key aliases of the store `name` to `keys` (nothing runs when `keys` is null).
    void GetKeyList(const QString &name, const QString &password, QStringList *keys) const;
    // True when the store `name` opens with `password`.
    bool ValidateStorePassword(const QString &name, const QString &password) const;
    // True when the key `key` of the store `name` accepts `keypass`; the store is left as it was.
    bool ValidateKeyPassword(const QString &name, const QString &password, const QString &key,
                             const QString &keypass) const;

private:
    QString keyAlias() const;

    QString fKeyRootPath;
    QString fToolPath;
    QString FKeyPath;
    QString FOrganizational;
    QString FOrganizationalUnit;
    QString FCityOrLocality;
    int FValidity = 25;
    QString FStateOrProvince;
    QString FCreatorName;
    QString FKeyPassword;
    QString FCountryCode;
    QString FKeyName;
};
