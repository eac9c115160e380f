#pragma once

#include <QProcess>
#include <QString>

#include <memory>

// Adds the APK Signature Scheme v2 and v3 blocks to aligned, JAR-signed packages, in place,
// with one key, through our Tools/ApkSign.jar over Debian's apksig library. The JAR
// signature is renewed with that key (a v2/v3 signer cannot keep one it did not make);
// alignment is kept.
//
// The signer is a server started at construction: its runtime and the key store load while
// the build does its other steps, and sign() only hands it the package. Passwords reach it
// through its environment, never its command line.
class TApkSignatureServer
{
public:
    TApkSignatureServer(const QString &storeFile, const QString &storePassword, const QString &alias,
                        const QString &keyPassword);
    ~TApkSignatureServer();
    TApkSignatureServer(const TApkSignatureServer &) = delete;
    TApkSignatureServer &operator=(const TApkSignatureServer &) = delete;

    // Signs `apk` in place; raises TError with the signer's words on failure. Keeps the
    // window alive while it waits, like the command runner.
    void sign(const QString &apk);

private:
    // The next line the server prints; empty when it ended first.
    QString readLine();

    std::unique_ptr<QProcess> m_process;
    QString m_output;
    bool m_ready = false;
};

// Signs one package at once (a server for one request).
void addApkSignatureSchemes(const QString &apk, const QString &storeFile, const QString &storePassword,
                            const QString &alias, const QString &keyPassword);
