#pragma once

#include <QString>

// Adds the APK Signature Scheme v2 and v3 blocks to an aligned, JAR-signed package, in
// place, with one key, through our Tools/ApkSign.jar over Debian's apksig library (in the
// build's tool host when there is one). Entries and their alignment are kept. Passwords
// reach the signer through its environment, never its command line. Raises TError with the
// signer's words on failure.
void addApkSignatureSchemes(const QString &apk, const QString &storeFile, const QString &storePassword,
                            const QString &alias, const QString &keyPassword);
