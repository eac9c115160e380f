#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What a file looked like when this editor last read or wrote it, so a save can tell
// whether another program changed it since.
struct TFileStamp
{
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
    QByteArray hash;

    // Reads the file now (its content hashed); a missing file gives exists = false.
    static TFileStamp of(const QString &path);
    // Whether the file at path is no longer what this stamp recorded: its size or time
    // differ and so does its content. A file that is gone changed nothing worth keeping.
    bool changedSince(const QString &path) const;

    QString toText() const;
    static TFileStamp fromText(const QString &text);
};
