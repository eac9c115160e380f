#pragma once

#include <QString>

// Adds the APK Signature Scheme v2 and v3 blocks to an aligned, JAR-signed package, in
// place, with the same key, through Debian's apksigner. apksigner renews the JAR signature
// with that key (it cannot keep one it did not make); alignment is kept.
// Passwords reach the tool through its environment, never its command line. Raises TError
// with the tool's output on failure.
void addApkSignatureSchemes(const QString &apk, const QString &storeFile, const QString &storePassword,
                            const QString &alias, const QString &keyPassword);

// The signer program: Tools/apksigner of the application folder, else the one on the path.
QString apkSignerProgram();
