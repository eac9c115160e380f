// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// Signs a package in this process (JAR signature, APK Signature Schemes v2 and v3), so that
// a build needs no Java runtime for it. It takes the common key store: PKCS#12 with one RSA
// key of at most 3072 bits and its certificate; for anything else open() fails and the Java
// signers, which take every key store, sign instead (they also name a wrong password).
// RSA signatures are deterministic, so the same package and key give the same bytes.
class TApkSigner
{
public:
    TApkSigner();
    ~TApkSigner();
    TApkSigner(const TApkSigner &) = delete;
    TApkSigner &operator=(const TApkSigner &) = delete;

    // Opens the key `alias`; false when this signer cannot use it (a wrong password among
    // other reasons: the Java signer then says which).
    bool open(const QString &storeFile, const QString &storePassword, const QString &alias,
              const QString &keyPassword, int minSdk);

    // The JAR signature files for a manifest of digests: signature file and signature block,
    // named after the alias as the Java signers name them.
    QList<QPair<QString, QByteArray>> jarSignature(const QByteArray &manifest) const;

    // The APK signing block (v2 and v3) for a package whose entries end at entriesEnd, with
    // that central directory and end record (its directory offset = entriesEnd). The first
    // samePrefix bytes are those of a package whose 1 MB chunks had knownChunks as digests:
    // those chunks are not read again. The entries' chunk digests go to chunkDigests.
    QByteArray signingBlock(int fd, quint64 entriesEnd, const QByteArray &directory, const QByteArray &end,
                            const QByteArray &knownChunks = {}, quint64 samePrefix = 0,
                            QByteArray *chunkDigests = nullptr) const;

private:
    struct Key;
    std::unique_ptr<Key> m_key;
    QString m_signerName;
    int m_minSdk = 0;
};
