// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// Files a build derives from others (font subsets, launcher icons), kept in a cache folder by
// a key of everything they are made from, so that a rebuild puts the same file in place
// instead of making it again. A file is put in place as a hard link, so that it keeps its
// identity from build to build; another file system gets a copy.
class TDerivedFiles
{
public:
    // keep: how many files the folder holds at most; the oldest go first.
    explicit TDerivedFiles(const QString &folder, int keep = 256);

    // A key of the parts (file identities, sizes, versions, texts).
    static QByteArray key(const QByteArrayList &parts);

    // Puts the file kept under key at target; false when none is kept (or no cache folder).
    bool place(const QByteArray &key, const QString &target) const;
    // Keeps bytes under key and writes them to target (through the cache when it can); false
    // when target could not be written.
    bool keep(const QByteArray &key, const QByteArray &bytes, const QString &target);

private:
    QString m_folder;
    int m_keep;
};
