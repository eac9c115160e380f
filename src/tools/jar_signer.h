#pragma once

#include <QString>

// What keeps a signing key from signing.
enum class TKeyProblem { None, StorePassword, KeyPassword, NoKey, Other };

struct TKeyCheck
{
    TKeyProblem problem = TKeyProblem::None;
    // What is wrong, for the user; never a password. Empty when nothing is.
    QString text;
};

// Opens the key `alias` of `storeFile` with the signers' own loading (JarSigner.jar -check,
// in the current tool host when there is one, which reuses a key it loaded ahead) and signs
// nothing, so a build can refuse the key before any work. Raises TError only when the
// runtime cannot be started.
TKeyCheck checkSigningKey(const QString &storeFile, const QString &storePassword, const QString &alias,
                          const QString &keyPassword);

// Finishes a package build: signs the unsigned package in place with JarSigner.jar, aligns
// it into its destination with the aligner of Tools/ and removes the unsigned file. Both
// tools run in Tools/. Main thread only, inside the package build.
class TJarSigner
{
public:
    TJarSigner();

    QString toolPath() const { return fToolPath; }

    // Signs `apkFile` with the key `keyName` of `storeFile`, writes the aligned package to
    // `destApk` (its folder must exist; an existing file is replaced only by a complete
    // result) and deletes `apkFile`. Raises TError: "File "<apk>" not exists." when
    // `apkFile` is missing, the signer's output when it fails (destApk untouched), message
    // 102 with `apkFile` and the aligner's output when alignment fails.
    void signApkFile(const QString &storeFile, const QString &storePassword, const QString &keyName,
                     const QString &keyPassword, const QString &apkFile, const QString &destApk);

    // True when the aligner's output reports success. The aligner we ship writes
    // "Verification successful"; older ones wrote "Verification succesful". Both count.
    static bool alignmentSucceeded(const QString &output);

private:
    QString fToolPath;
};
