/*
 * Records what a file looked like (size, modification time and a SHA-256 of its content) and later
 * tells whether it changed, checking size and time first and reading the content only when those
 * differ. A stamp goes to and from one line of text: size, milliseconds since the epoch and the
 * hex hash, separated by spaces.
 */
#include "file_stamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

QByteArray contentHash(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty hash.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

} // namespace

TFileStamp TFileStamp::of(const QString &path)
{
    TFileStamp stamp;
    const QFileInfo info(path);
    // An empty path or anything but a regular file leaves the default stamp, with exists false.
    if (path.isEmpty() || !info.isFile())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    stamp.hash = contentHash(path);
    return stamp;
}

bool TFileStamp::changedSince(const QString &path) const
{
    const QFileInfo info(path);
    // Without a recorded stamp, or with the file gone, nothing counts as changed.
    if (!exists || path.isEmpty() || !info.isFile())
        return false;
    // Same size and same time are taken as unchanged without reading the file.
    if (info.size() == size && info.lastModified() == modified)
        return false;
    // Touched or rewritten with the same bytes is no change.
    return contentHash(path) != hash;
}

QString TFileStamp::toText() const
{
    if (!exists)
        return QString();
    return QStringLiteral("%1 %2 %3")
        .arg(size)
        .arg(modified.toMSecsSinceEpoch())
        .arg(QString::fromLatin1(hash.toHex()));
}

TFileStamp TFileStamp::fromText(const QString &text)
{
    TFileStamp stamp;
    const QStringList parts = text.split(u' ');
    // Any other number of fields gives a stamp with exists false.
    if (parts.size() != 3)
        return stamp;
    bool sizeOk = false, timeOk = false;
    stamp.size = parts.at(0).toLongLong(&sizeOk);
    stamp.modified = QDateTime::fromMSecsSinceEpoch(parts.at(1).toLongLong(&timeOk));
    stamp.hash = QByteArray::fromHex(parts.at(2).toLatin1());
    // The stamp counts as existing only when both numbers parse and the hash is not empty.
    stamp.exists = sizeOk && timeOk && !stamp.hash.isEmpty();
    return stamp;
}
