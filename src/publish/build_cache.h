// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "publish/package_writer.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <thread>

// The packages a project's earlier builds made, kept so that a rebuild copies what did not
// change instead of reading, compressing and digesting it again. Each project has a folder
// of its own under the cache root: the last package (a hard link to it where the file system
// allows, else a copy) and the index of its entries, both named by a generation that a
// pointer file names, replaced in one step under a lock. Two builds of one project at once
// each read a whole generation and each keep their own; the later one stays. The generation
// before the last stays until the next build, which removes it while it writes, so that the
// package it replaces at the destination (a link to that generation) is never the last link
// to its bytes when it is replaced. The root is
// bounded: the projects built least recently go first.
class TBuildCache
{
public:
    static constexpr qint64 kDefaultLimit = qint64(2) << 30;

    // project: any text that names the project (its file); version: the program's, as a
    // package made by another version is never reused.
    TBuildCache(const QString &root, const QString &project, const QByteArray &version, qint64 limit = kDefaultLimit);
    ~TBuildCache();
    TBuildCache(const TBuildCache &) = delete;
    TBuildCache &operator=(const TBuildCache &) = delete;

    QString folder() const { return m_folder; }
    // The project's last package, open, with its entries; nothing when there is none or when
    // it does not match its index (a damaged or partly removed cache).
    // Generations older than it are removed meanwhile, in a thread of their own (freeing a large
    // file takes the file system a while).
    std::unique_ptr<TPreviousPackage> previous();
    // A new file name in the project's folder for a package being built.
    QString newPackageFile() const;
    // Keeps a finished package with its entries as the project's last one (false when the
    // cache could not take it; the build goes on), then bounds the cache.
    bool keep(const QString &package, const QList<TPackageEntry> &entries, const QByteArray &chunkDigests = {});

    // Where the cache lives by default (in the user's cache folder).
    static QString defaultRoot();

private:
    QString m_root;
    QString m_folder;
    QByteArray m_version;
    qint64 m_limit;
    QString m_previousGeneration;
    std::thread m_cleanup;
};
