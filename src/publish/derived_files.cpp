// SPDX-License-Identifier: GPL-3.0-or-later
#include "derived_files.h"

#include "app/app_utils.h"
#include "app/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace {


} // namespace

// An empty folder turns the cache off: place then always returns false, and keep writes straight
// to the target.
TDerivedFiles::TDerivedFiles(const QString &folder, int keep)
    : m_folder(folder.isEmpty() ? QString() : includeTrailingSeparator(folder)), m_keep(keep)
{
}

// Each part is prefixed with its length and a colon, so where one part ends and the next begins
// counts. The parts "ab","c" hash "2:ab1:c", while "a","bc" hash "1:a2:bc". The 40 hex characters
// also serve as the cache file's name.
QByteArray TDerivedFiles::key(const QByteArrayList &parts)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QByteArray &part : parts) {
        hash.addData(QByteArray::number(part.size()) + ':');
        hash.addData(part);
    }
    return hash.result().toHex();
}

bool TDerivedFiles::place(const QByteArray &key, const QString &target) const
{
    if (m_folder.isEmpty())
        return false;
    const QString kept = m_folder + QString::fromLatin1(key);
    return QFileInfo(kept).size() > 0 && linkOrCopyFile(kept, target);
}

bool TDerivedFiles::keep(const QByteArray &key, const QByteArray &bytes, const QString &target)
{
    if (!m_folder.isEmpty() && QDir().mkpath(m_folder)) {
        QSaveFile kept(m_folder + QString::fromLatin1(key));
        if (kept.open(QIODevice::WriteOnly) && kept.write(bytes) == bytes.size() && kept.commit()) {
            // The list is newest first, so removing from index m_keep onward leaves the m_keep
            // most recent files.
            const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files, QDir::Time);
            for (qsizetype i = m_keep; i < files.size(); ++i)
                QFile::remove(files.at(i).filePath());
            if (place(key, target))
                return true;
        }
    }
    // Reached without a cache or after any cache step failed. The target is removed first, so that
    // an existing target, which may be a link to a kept file, is not written through.
    QFile::remove(target);
    return saveFileContents(target, bytes);
}
