// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// One entry of a package as written: where its data stands and what it holds.
struct TPackageEntry
{
    QByteArray name; // UTF-8, '/' between folders
    quint16 method = 0; // 0 stored, 8 deflated
    quint32 crc = 0;
    quint64 size = 0;
    quint64 packedSize = 0;
    quint64 headerOffset = 0;
    quint64 dataOffset = 0;
    // SHA-256 of the entry's data: its content key and its digest in the JAR manifest.
    QByteArray digest;
    // The identity of the file it was written from (device, inode, size, modification
    // time); empty for a folder.
    QByteArray source;
};

// The entries of an earlier package, open for reading, that a new package may take as they
// stand: an unchanged file's digest, and a deflated entry's compressed bytes.
struct TPreviousPackage
{
    TPreviousPackage() = default;
    ~TPreviousPackage();
    TPreviousPackage(const TPreviousPackage &) = delete;
    TPreviousPackage &operator=(const TPreviousPackage &) = delete;

    int fd = -1;
    QList<TPackageEntry> entries;
    QHash<QByteArray, int> bySource;
    QHash<QByteArray, int> byDigest;
    // The SHA-256 of each 1 MB chunk of its entries, as the whole-file signatures digest them
    // (32 bytes each; empty when unknown).
    QByteArray chunkDigests;

    void index();
};

class TApkSigner;

struct TPackageWriteResult
{
    QList<TPackageEntry> entries; // in package order, the manifest and signature last
    int contentEntries = 0; // the entries before the manifest
    QByteArray chunkDigests; // of the entries, when the writer signed
    int reused = 0; // entries whose digest or data came from the previous package
    int damaged = 0; // entries of the previous package found damaged, and written anew
};

// Writes the files of a folder as an unsigned package: entry names relative to the folder,
// sorted, with fixed times and attributes; everything under assets/ and resources.arsc
// stored and aligned to 4 bytes (shared libraries to 4096), all else deflated; last, a JAR
// manifest of every entry's SHA-256 digest, from which the signer makes the signature. The
// same files always give the same bytes, whatever `previous` holds: an unchanged file
// (same identity, or same content) is taken from it, and whatever of it does not match its
// own record is written anew. With a signer the package is signed as it is written (JAR
// signature, then the v2/v3 signing block); without one a signer runs on it later. Throws TError.
TPackageWriteResult writePackage(const QString &folder, const QString &packageFile,
                                 const TPreviousPackage *previous, const QByteArray &createdBy,
                                 const TApkSigner *signer = nullptr);

// The identity of a file as the package cache knows it; empty when it cannot be read.
QByteArray fileIdentity(const QString &path);
