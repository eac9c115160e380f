// SPDX-License-Identifier: GPL-3.0-or-later
#include "build_cache.h"

#include "app/app_utils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first field of every index header; an index in another format fails the header comparison,
// and the cache is then ignored.
constexpr char kIndexFormat[] = "quillmere-package-index 2";
// Names inside a project folder: current holds the newest generation's name, lock guards changes
// to the folder, and building- marks packages still being written.
constexpr char kCurrent[] = "current";
constexpr char kLockName[] = "lock";
constexpr char kBuildingPrefix[] = "building-";
// Waiting longer for another build's few file operations means something is wrong: build
// without the cache then.
constexpr int kLockWaitMs = 10000;

// A generation is a base name shared by its package and its index, so G gives G.apk and G.index.
QString generationPackage(const QString &folder, const QString &generation)
{
    return folder + generation + QStringLiteral(".apk");
}

QString generationIndex(const QString &folder, const QString &generation)
{
    return folder + generation + QStringLiteral(".index");
}

// The header ties an index to the app version, the zlib version and the package size, so a change
// in any of them makes the cached package unusable.
QByteArray indexHeader(const QByteArray &version, qint64 packageSize)
{
    return QByteArray(kIndexFormat) + ' ' + QUrl::toPercentEncoding(QString::fromUtf8(version)) + ' '
        + QByteArray(zlibVersion()) + ' ' + QByteArray::number(packageSize);
}

QByteArray indexText(const QByteArray &header, const QList<TPackageEntry> &entries, const QByteArray &chunks)
{
    // Line two holds every chunk digest in hex, or - when there are none.
    QByteArray text = header + '\n' + "chunks " + (chunks.isEmpty() ? QByteArray("-") : chunks.toHex()) + '\n';
    for (const TPackageEntry &entry : entries) {
        // One line per entry with nine space-separated fields; the name is percent-encoded so it
        // cannot split the fields, and an empty digest or source is written as -.
        text += QUrl::toPercentEncoding(QString::fromUtf8(entry.name)) + ' ' + QByteArray::number(entry.method) + ' '
            + QByteArray::number(entry.crc) + ' ' + QByteArray::number(entry.size) + ' '
            + QByteArray::number(entry.packedSize) + ' ' + QByteArray::number(entry.headerOffset) + ' '
            + QByteArray::number(entry.dataOffset) + ' ' + (entry.digest.isEmpty() ? "-" : entry.digest.toHex()) + ' '
            + (entry.source.isEmpty() ? QByteArray("-") : entry.source) + '\n';
    }
    return text;
}

// Reads an index written by indexText; false when any line is not as written.
bool parseIndex(const QByteArray &text, const QByteArray &header, QList<TPackageEntry> *entries, QByteArray *chunks)
{
    const QList<QByteArray> lines = text.split('\n');
    // The header must match exactly, package size included, so a changed file or version rejects
    // the whole index.
    if (lines.size() < 2 || lines.first() != header || !lines.at(1).startsWith("chunks "))
        return false;
    const QByteArray hex = lines.at(1).mid(7);
    *chunks = hex == "-" ? QByteArray() : QByteArray::fromHex(hex);
    // Chunk digests are 32 bytes each, so any other length means a damaged line.
    if (chunks->size() % 32 != 0)
        return false;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // Blank lines, such as the one left after the final newline, are skipped.
        if (lines.at(i).isEmpty())
            continue;
        const QList<QByteArray> fields = lines.at(i).split(' ');
        if (fields.size() != 9)
            return false;
        TPackageEntry entry;
        bool ok[6] = {};
        entry.name = QByteArray::fromPercentEncoding(fields.at(0));
        entry.method = fields.at(1).toUShort(&ok[0]);
        entry.crc = fields.at(2).toUInt(&ok[1]);
        entry.size = fields.at(3).toULongLong(&ok[2]);
        entry.packedSize = fields.at(4).toULongLong(&ok[3]);
        entry.headerOffset = fields.at(5).toULongLong(&ok[4]);
        entry.dataOffset = fields.at(6).toULongLong(&ok[5]);
        if (fields.at(7) != "-")
            entry.digest = QByteArray::fromHex(fields.at(7));
        if (fields.at(8) != "-")
            entry.source = fields.at(8);
        // Every numeric field must parse, and a digest must consist of whole 32-byte digests;
        // having none counts as whole.
        if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) || entry.digest.size() % 32 != 0)
            return false;
        entries->append(entry);
    }
    return true;
}

// Whether the package's bytes agree with the index: every entry within the file, its local
// header where the index says, naming it, with its CRC and sizes.
bool matchesIndex(int fd, qint64 fileSize, const QList<TPackageEntry> &entries)
{
    for (const TPackageEntry &entry : entries) {
        // A local header is 30 fixed bytes plus the name; the data may start later than that but
        // never earlier.
        const quint64 headerEnd = entry.headerOffset + 30 + quint64(entry.name.size());
        if (entry.dataOffset < headerEnd || entry.dataOffset + entry.packedSize > quint64(fileSize))
            return false;
        QByteArray header(30 + entry.name.size(), Qt::Uninitialized);
        if (::pread(fd, header.data(), size_t(header.size()), off_t(entry.headerOffset)) != header.size())
            return false;
        auto field32 = [&](int at) {
            const auto *b = reinterpret_cast<const uchar *>(header.constData() + at);
            return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
        };
        // Offsets 0, 14, 18 and 22 are checked against the signature, CRC, packed size and size,
        // and the name must follow the header.
        if (field32(0) != 0x04034b50 || field32(14) != entry.crc || field32(18) != entry.packedSize
            || field32(22) != entry.size || header.mid(30) != entry.name) {
            return false;
        }
    }
    return true;
}

// What a folder takes on disk; a file under two names (a package and its hard link) once.
qint64 folderBytes(const QString &folder)
{
    // Counts allocated blocks rather than file lengths, so a file counts by the space it takes.
    qint64 bytes = 0;
    QSet<QPair<quint64, quint64>> seen;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat status {};
        // lstat counts a symbolic link itself rather than its target, and files that vanish during
        // the walk are skipped.
        if (::lstat(QFile::encodeName(it.next()).constData(), &status) != 0)
            continue;
        const QPair<quint64, quint64> file(quint64(status.st_dev), quint64(status.st_ino));
        if (!seen.contains(file)) {
            seen.insert(file);
            bytes += qint64(status.st_blocks) * 512;
        }
    }
    return bytes;
}

// Whether the build that was writing a package of that name ("building-PID-N.apk") has ended
// without finishing it (killed): no process of that id runs any more.
bool builderGone(const QString &name)
{
    bool ok = false;
    // Example: building-4312-2.apk gives 4312. Signal 0 only probes, and only ESRCH counts as
    // gone, so a process the caller may not signal still counts as running.
    const qint64 pid = name.mid(qsizetype(qstrlen(kBuildingPrefix))).section(u'-', 0, 0).toLongLong(&ok);
    return ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Writes a file beside its place and renames it there, so readers see it whole or not at all.
bool writeReplacing(const QString &path, const QByteArray &bytes)
{
    // The partial name carries the process id, so writers in different processes never share a
    // partial file.
    const QString partial = path + QStringLiteral(".%1.partial").arg(QCoreApplication::applicationPid());
    QFile file(partial);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // rename replaces the old file in one step; on any failure the partial file is removed and the
    // old file stays as it was.
    if (written && ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    QFile::remove(partial);
    return false;
}


} // namespace

// Each project gets a folder named by the first 20 hex digits of the SHA-1 of the project string,
// so the same string always finds the same folder.
TBuildCache::TBuildCache(const QString &root, const QString &project, const QByteArray &version, qint64 limit)
    : m_root(QDir(root).absolutePath() + u'/'), m_version(version), m_limit(limit)
{
    const QByteArray key = QCryptographicHash::hash(project.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    m_folder = m_root + QString::fromLatin1(key) + u'/';
}

TBuildCache::~TBuildCache()
{
    // Waits for any cleanup thread that previous() started, so the thread never outlives the
    // cache.
    if (m_cleanup.joinable())
        m_cleanup.join();
}

QString TBuildCache::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/quillmere/builds/");
}

// Returns null when there is no usable previous package: no current file, the lock not taken in
// time, an empty or unreadable generation, a missing package, or an index that does not match its
// header or the package bytes.
std::unique_ptr<TPreviousPackage> TBuildCache::previous()
{
    if (!QFileInfo(m_folder + QLatin1String(kCurrent)).isFile())
        return nullptr;
    QLockFile lock(m_folder + QLatin1String(kLockName));
    if (!lock.tryLock(kLockWaitMs))
        return nullptr;
    QFile current(m_folder + QLatin1String(kCurrent));
    if (!current.open(QIODevice::ReadOnly))
        return nullptr;
    const QString generation = QString::fromUtf8(current.readAll().trimmed());
    // A slash would lead outside the project folder, so such a generation is refused.
    if (generation.isEmpty() || generation.contains(u'/'))
        return nullptr;
    // Remembered so that keep() does not delete the generation this build is reading from.
    m_previousGeneration = generation;
    if (!m_cleanup.joinable()) {
        // Started at most once per cache object, off the calling thread, to remove generation
        // files other than the current one while sparing building- packages; keep() joins it
        // before writing anything.
        m_cleanup = std::thread([folder = m_folder, generation] {
            for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.apk"), QStringLiteral("*.index")}, QDir::Files)) {
                if (!file.fileName().startsWith(QLatin1String(kBuildingPrefix)) && file.completeBaseName() != generation)
                    QFile::remove(file.filePath());
            }
        });
    }
    auto previous = std::make_unique<TPreviousPackage>();
    // O_CLOEXEC keeps the descriptor out of any child processes the build starts.
    previous->fd = ::open(QFile::encodeName(generationPackage(m_folder, generation)).constData(), O_RDONLY | O_CLOEXEC);
    if (previous->fd < 0)
        return nullptr;
    QFile index(generationIndex(m_folder, generation));
    const QByteArray text = index.open(QIODevice::ReadOnly) ? index.readAll() : QByteArray();
    // The lock is released once the package is open and the index has been read.
    lock.unlock();
    // From here on the open file is ours, even if another build replaces the generation.
    struct stat status {};
    // The size in the header comes from the opened file, so a package changed after its index was
    // written fails the comparison.
    if (::fstat(previous->fd, &status) != 0
        || !parseIndex(text, indexHeader(m_version, qint64(status.st_size)), &previous->entries, &previous->chunkDigests)
        || !matchesIndex(previous->fd, qint64(status.st_size), previous->entries)) {
        ::close(previous->fd);
        return nullptr;
    }
    // Called only once the entries have been checked against the package.
    previous->index();
    return previous;
}

QString TBuildCache::newPackageFile() const
{
    // The counter is shared by every cache in the process, so two builds in one process never get
    // the same name, and the pid keeps processes apart.
    static std::atomic<int> counter{0};
    QDir().mkpath(m_folder);
    return m_folder + QLatin1String(kBuildingPrefix) + QString::number(QCoreApplication::applicationPid()) + u'-'
        + QString::number(++counter) + QStringLiteral(".apk");
}

// Stores a finished package as a new generation and makes it current, then prunes the project
// folder and bounds the whole cache. False means the package was not kept; true can still leave
// the cache over its limit.
bool TBuildCache::keep(const QString &package, const QList<TPackageEntry> &entries, const QByteArray &chunkDigests)
{
    // The cleanup thread must end before the new generation appears, or it would delete the new
    // files as not current.
    if (m_cleanup.joinable())
        m_cleanup.join();
    struct stat status {};
    if (::stat(QFile::encodeName(package).constData(), &status) != 0 || !QDir().mkpath(m_folder))
        return false;
    {
        QLockFile lock(m_folder + QLatin1String(kLockName));
        if (!lock.tryLock(kLockWaitMs))
            return false;
        // The name joins milliseconds, pid and a per-process counter, so two keeps never collide,
        // even within the same millisecond.
        static std::atomic<int> counter{0};
        const QString generation = QString::number(QDateTime::currentMSecsSinceEpoch()) + u'-'
            + QString::number(QCoreApplication::applicationPid()) + u'-' + QString::number(++counter);
        // No sync: after a crash a cache that does not match its package is found out anyway.
        const QByteArray text = indexText(indexHeader(m_version, qint64(status.st_size)), entries, chunkDigests);
        // The package goes first, then the index, then current, so current never names a
        // generation whose files are incomplete.
        if (!linkOrCopyFile(package, generationPackage(m_folder, generation))
            || !writeReplacing(generationIndex(m_folder, generation), text)
            || !writeReplacing(m_folder + QLatin1String(kCurrent), generation.toUtf8())) {
            // current is rewritten only in the last step, so after a failure it still names the
            // previous generation.
            QFile::remove(generationPackage(m_folder, generation));
            QFile::remove(generationIndex(m_folder, generation));
            return false;
        }
        // Older generations go but the one this build started from (a build that has one open
        // keeps reading it); so do packages of builds that were killed.
        const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
        for (const QFileInfo &file : QDir(m_folder).entryInfoList(QDir::Files)) {
            const QString name = file.fileName();
            const bool generationFile = name.endsWith(QLatin1String(".apk")) || name.endsWith(QLatin1String(".index"));
            if (name.startsWith(QLatin1String(kBuildingPrefix)) ? file.lastModified() < dayAgo || builderGone(name)
                                                                : generationFile && file.completeBaseName() != generation
                                                                      && file.completeBaseName() != m_previousGeneration) {
                QFile::remove(file.filePath());
            }
        }
    }

    // Bound the whole cache: the projects built least recently go first, never this one.
    QLockFile rootLock(m_root + QLatin1String(kLockName));
    // Failing to get the root lock only skips the size bound, because the package is already kept.
    if (!rootLock.tryLock(kLockWaitMs))
        return true;
    struct Project
    {
        QString folder;
        QDateTime used;
        qint64 bytes;
    };
    QList<Project> projects;
    qint64 total = 0;
    for (const QFileInfo &folder : QDir(m_root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Only project folders that hold a package count (not the manifests, nor a first build).
        if (!QFileInfo::exists(folder.filePath() + u'/' + QLatin1String(kCurrent)))
            continue;
        const Project project{folder.filePath() + u'/', QFileInfo(folder.filePath() + u'/' + QLatin1String(kCurrent)).lastModified(),
                              folderBytes(folder.filePath())};
        // total includes this project, but this project is never a candidate for removal.
        total += project.bytes;
        if (project.folder != m_folder)
            projects.append(project);
    }
    // Oldest current file first: current is rewritten at each keep, so its time marks the
    // project's last build.
    std::sort(projects.begin(), projects.end(), [](const Project &a, const Project &b) { return a.used < b.used; });
    for (const Project &project : std::as_const(projects)) {
        // Stops as soon as the total is within the limit; if too few other projects can go, the
        // limit stays exceeded.
        if (total <= m_limit)
            break;
        QLockFile lock(project.folder + QLatin1String(kLockName));
        // A busy lock is skipped, not waited for.
        if (!lock.tryLock(0))
            continue;
        // A package another build is making there stays, and so does the folder then.
        QFile::remove(project.folder + QLatin1String(kCurrent));
        for (const QFileInfo &file : QDir(project.folder).entryInfoList(QDir::Files)) {
            if (file.fileName() != QLatin1String(kLockName) && !file.fileName().startsWith(QLatin1String(kBuildingPrefix)))
                QFile::remove(file.filePath());
        }
        lock.unlock();
        // unlock removes the lock file, so only a building- package left behind keeps the folder
        // from being removed.
        QDir().rmdir(project.folder);
        total -= project.bytes;
    }
    return true;
}
