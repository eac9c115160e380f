#pragma once

#include "tool_command.h"

#include <QString>

// The command lines of the outside tools in Tools/: the three tool archives (run by the
// java command prefix, see find_jre.h) and the aligner. Each runs with Tools/ as working
// folder, where the archives are found by name. text() gives the line exactly as written in
// the tool table; maskedText() hides the passwords for display.

// The aligner program in `toolsFolder` (zipalign, zipalign.exe on Windows).
QString alignerProgram(const QString &toolsFolder);

// The distinguished name as the key store tool takes it: "CN = <cn> OU = <ou> O = <o>
// L = <l> ST = <st> C = <c> ", every label present, each value followed by one blank.
QString distinguishedNameText(const QString &cn, const QString &ou, const QString &o, const QString &l,
                              const QString &st, const QString &c);

// New key store `store` with one RSA 2048 key `alias`, valid `days`; `password` protects
// both store and key.
TToolCommand keyStoreCreateCommand(const QString &store, const QString &alias, int days, const QString &password,
                                   const QString &distinguishedName);
// Lists the keys of `store` (one "alias, ..." line each); also tests the store password.
TToolCommand keyListCommand(const QString &store, const QString &storePassword);
// Tests `keyPassword` of the key `alias` by setting the key's password to its own value.
TToolCommand keyPasswordCommand(const QString &alias, const QString &keyPassword, const QString &storePassword,
                                const QString &store);
// Signs `apk` in place (JAR signature, SHA-256) with the key `alias` of `store`.
TToolCommand signCommand(const QString &store, const QString &storePassword, const QString &keyPassword,
                         const QString &apk, const QString &alias);
// Opens the key `alias` of `store` as signCommand does, and signs nothing.
TToolCommand keyCheckCommand(const QString &store, const QString &storePassword, const QString &keyPassword,
                             const QString &alias);
// Aligns `apk` to 4 bytes into `alignedApk` (overwritten), verbosely.
TToolCommand alignCommand(const QString &toolsFolder, const QString &apk, const QString &alignedApk);
// Patches the compiled manifest of `manifestFolder` into `workFolder`: each value replaces
// the string-pool entry at its index. The folders are given with "/" and a final "/". An
// empty `publisherId` writes nothing but its blank, so the tool sees one argument fewer.
TToolCommand manifestCommand(const QString &manifestFolder, const QString &workFolder, const QString &packageName,
                             uint packageIndex, const QString &appName, uint appIndex, uint showIndex,
                             const QString &versionName, uint versionNameIndex, const QString &publisherId,
                             uint serviceIndex);
