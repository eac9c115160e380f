// SPDX-License-Identifier: GPL-3.0-or-later
#include "package_writer.h"

#include "app/error.h"
#include "publish/apk_signer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <zlib.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Zip record signatures; put32 writes them little-endian, the byte order the format uses.
constexpr quint32 kLocalSignature = 0x04034b50;
constexpr quint32 kCentralSignature = 0x02014b50;
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;
// Every entry is dated 1 January 2010, 00:00, in DOS form, whatever the time zone.
constexpr quint16 kDosTime = 0;
// A DOS date holds the years since 1980 in bits 9–15, the month in bits 5–8 and the day in bits
// 0–4: (30 << 9) | (1 << 5) | 1 = 15393. Fixed dates let the same inputs give the same bytes.
constexpr quint16 kDosDate = ((2010 - 1980) << 9) | (1 << 5) | 1;
// The high byte names the host system, so readers take the directory's external attributes as Unix
// modes.
constexpr quint16 kMadeBy = (3 << 8) | 20; // Unix, zip 2.0
constexpr quint16 kNeeded = 20;
// The extra field Android's tools use to pad a stored entry's data to its alignment.
constexpr quint16 kAlignmentField = 0xd935;
// The buffer size, 1 MiB, for copying, reading and inflating.
constexpr qsizetype kChunk = 1 << 20;
constexpr char kManifestName[] = "META-INF/MANIFEST.MF";

// Names under assets/ and resources.arsc are stored uncompressed; every other file is deflated.
bool isStored(const QString &entry)
{
    return entry.startsWith(QLatin1String("assets/")) || entry == QLatin1String("resources.arsc");
}

// Used only for stored entries: names ending in .so get their data on a 4096-byte boundary, all
// others on a 4-byte one.
quint64 alignmentOf(const QString &entry)
{
    return entry.endsWith(QLatin1String(".so")) ? 4096 : 4;
}

// Low byte first, as every zip field is written.
void put16(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xff)).append(char(value >> 8));
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, quint16(value & 0xffff));
    put16(out, quint16(value >> 16));
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Owns one OpenSSL digest context, freed in the destructor; copying is deleted so it is freed only
// once. Construction throws when the context cannot be made or initialised.
class Sha256
{
public:
    Sha256() : m_context(EVP_MD_CTX_new())
    {
        if (!m_context || EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1)
            throw TError(QStringLiteral("The SHA-256 digest is not available."));
    }
    ~Sha256() { EVP_MD_CTX_free(m_context); }
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void add(const char *data, qsizetype size) { EVP_DigestUpdate(m_context, data, size_t(size)); }
    QByteArray result()
    {
        // Sized for the largest digest OpenSSL knows, then cut to the length it reports, which is
        // 32 bytes for SHA-256.
        QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_context, reinterpret_cast<unsigned char *>(digest.data()), &length);
        digest.truncate(length);
        return digest;
    }

private:
    EVP_MD_CTX *m_context;
};

// Extends a running CRC-32: 0 starts a new one, and passing back an earlier result continues it
// over the next bytes.
quint32 crcOf(quint32 crc, const char *data, qsizetype size)
{
    return quint32(crc32_z(crc, reinterpret_cast<const Bytef *>(data), size_t(size)));
}

// The package file, written front to back; headers are finished in place once their data is.
class Output
{
public:
    explicit Output(const QString &path) : m_path(path)
    {
        // O_TRUNC empties an existing file, so the package is always written from its start.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_fd < 0)
            throw TError(QStringLiteral("Cannot create %1: %2").arg(path, systemError(errno)));
    }
    ~Output()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    quint64 position() const { return m_position; }
    int fd() const { return m_fd; }

    void write(const char *data, qsizetype size)
    {
        // Retries on EINTR and loops over short writes. A write of zero bytes sets no errno, so it
        // is reported as ENOSPC. m_position follows the file offset, which gives entries their
        // header and data offsets.
        while (size > 0) {
            const ssize_t done = ::write(m_fd, data, size_t(size));
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                fail(done < 0 ? errno : ENOSPC);
            data += done;
            size -= done;
            m_position += quint64(done);
        }
    }
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }

    void writeAt(quint64 offset, const QByteArray &bytes)
    {
        // pwrite leaves the file offset, and so m_position, unchanged, which lets a header be
        // patched behind data already written. A short write counts as a failure.
        if (::pwrite(m_fd, bytes.constData(), size_t(bytes.size()), off_t(offset)) != bytes.size())
            fail(errno ? errno : ENOSPC);
    }

    // Copies size bytes of the file fd from its start, in the kernel where it can; false when
    // the file holds fewer bytes.
    bool copyFrom(int fd, quint64 size)
    {
        // from is the offset in the source. copy_file_range advances it, and with a null output
        // offset it also advances the package file's own offset.
        off_t from = 0;
        while (quint64(from) < size) {
            const ssize_t done = ::copy_file_range(fd, &from, m_fd, nullptr, size_t(size - quint64(from)), 0);
            if (done < 0 && errno == EINTR)
                continue;
            if (done < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
                break; // another file system or kernel: through a buffer
            if (done < 0)
                fail(errno);
            // The source ended before size bytes were copied.
            if (done == 0)
                return false;
            m_position += quint64(done);
        }
        // Continues from wherever the kernel copy stopped, so no byte is copied twice.
        QByteArray buffer(kChunk, Qt::Uninitialized);
        while (quint64(from) < size) {
            const ssize_t n = ::pread(fd, buffer.data(), size_t(std::min<quint64>(quint64(kChunk), size - quint64(from))), from);
            if (n < 0 && errno == EINTR)
                continue;
            // A read error and an early end both return false rather than throwing, so the caller
            // can rewind and write the entry from the file again.
            if (n <= 0)
                return false;
            write(buffer.constData(), n);
            from += n;
        }
        return true;
    }

    // Drops everything from offset on (an entry that is written again).
    void rewind(quint64 offset)
    {
        // The file is truncated as well as seeked, so a rewrite that turns out shorter leaves none
        // of the dropped bytes behind.
        if (::ftruncate(m_fd, off_t(offset)) != 0 || ::lseek(m_fd, off_t(offset), SEEK_SET) < 0)
            fail(errno);
        m_position = offset;
    }

    void close()
    {
        // m_fd is cleared first, so the destructor does not close the descriptor again, even when
        // close fails and throws.
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            fail(errno);
    }

private:
    [[noreturn]] void fail(int code)
    {
        throw TError(QStringLiteral("Cannot write the package %1: %2").arg(m_path, systemError(code)));
    }

    QString m_path;
    int m_fd = -1;
    quint64 m_position = 0;
};

// Reads a file whole; throws naming it.
QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got on a read error, so the error state is checked afterwards.
    if (file.error() != QFileDevice::NoError)
        throw TError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return bytes;
}

// Reads exactly size bytes at offset without moving the file offset. A read error or an early end
// gives an empty array.
QByteArray readAt(int fd, quint64 offset, quint64 size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return QByteArray();
        done += n;
    }
    return bytes;
}

QByteArray deflated(const QByteArray &data)
{
    z_stream stream {};
    // Negative window bits give raw deflate, without a zlib header or trailer, which is what zip
    // entries hold. Level 9, memLevel 8.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw TError(QStringLiteral("The compressor cannot start."));
    // deflateBound is the most output this input can need, so one Z_FINISH call must end the
    // stream; any other status is a failure.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw TError(QStringLiteral("The compressor failed."));
    return out;
}

// Whether raw deflated bytes unpack to `size` bytes with that CRC.
bool inflatesTo(const QByteArray &packed, quint64 size, quint32 crc)
{
    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    QByteArray buffer(kChunk, Qt::Uninitialized);
    quint32 found = 0;
    quint64 total = 0;
    int status = Z_OK;
    // Inflates through a 1 MiB buffer, keeping only the CRC and the byte count, so a large entry
    // is never held unpacked.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
        stream.avail_out = uInt(buffer.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = buffer.size() - qsizetype(stream.avail_out);
        found = crcOf(found, buffer.constData(), produced);
        total += quint64(produced);
        // Z_OK with no output and no input left means the data ended before the stream did. The
        // loop stops, and the check below fails.
        if (status == Z_OK && produced == 0 && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    // The bytes are whole only if the stream ended, every input byte was used, and the output has
    // exactly the recorded size and CRC.
    return status == Z_STREAM_END && stream.avail_in == 0 && total == size && found == crc;
}

// Writes entries in call order and collects each one's offsets, sizes, CRC and digest in result;
// finish turns these into the central directory and must come last, as it closes the file. A
// previous package, when given, supplies bytes to reuse and the matching prefix whose chunk
// digests the signer keeps.
class Writer
{
public:
    Writer(const QString &packageFile, const TPreviousPackage *previous, const TApkSigner *signer)
        : m_out(packageFile), m_previous(previous), m_signer(signer)
    {
    }

    TPackageWriteResult result;

    // A folder is a stored entry with no data, CRC 0 and no padding, so its header is never
    // patched.
    void addFolder(const QString &name)
    {
        TPackageEntry entry;
        entry.name = name.toUtf8();
        entry.method = kStored;
        entry.crc = 0;
        writeHeader(entry, 1);
        result.entries.append(entry);
        extendSamePrefix(entry);
    }

    void addFile(const QString &name, const QString &path)
    {
        TPackageEntry entry;
        entry.name = name.toUtf8();
        // The identity (device, inode, size, modification time) finds the same file in the
        // previous package. An empty identity means stat failed.
        entry.source = fileIdentity(path);
        if (entry.source.isEmpty())
            throw TError(QStringLiteral("Cannot read %1.").arg(path));
        // Without a previous package an empty hash is passed, and find returns null for it.
        const TPackageEntry *known = find(m_previous ? m_previous->bySource : QHash<QByteArray, int>(), entry.source);
        if (isStored(name))
            addStored(entry, path, known, alignmentOf(name));
        else
            addDeflated(entry, readWhole(path), known);
        result.entries.append(entry);
        extendSamePrefix(entry);
    }

    // For generated bytes such as the manifest and signature files: no identity lookup, though
    // addDeflated can still match them by digest. They do not extend the same prefix.
    void addBytes(const QString &name, const QByteArray &bytes)
    {
        TPackageEntry entry;
        entry.name = name.toUtf8();
        addDeflated(entry, bytes, nullptr);
        result.entries.append(entry);
    }

    void finish()
    {
        QByteArray directory;
        // One record per entry, in the order written. Names ending in '/' get mode 040755 and the
        // directory attribute 0x10; all others get mode 0100644. The mode goes in the high 16
        // bits.
        for (const TPackageEntry &entry : std::as_const(result.entries)) {
            const bool folder = entry.name.endsWith('/');
            put32(directory, kCentralSignature);
            put16(directory, kMadeBy);
            put16(directory, kNeeded);
            putEntryFields(directory, entry);
            put16(directory, 0); // extra
            put16(directory, 0); // comment
            put16(directory, 0); // disk
            put16(directory, 0); // internal attributes
            put32(directory, folder ? (quint32(040755) << 16) | 0x10 : quint32(0100644) << 16);
            put32(directory, quint32(entry.headerOffset));
            directory.append(entry.name);
        }
        const quint64 entriesEnd = m_out.position();
        // The end record holds disk numbers 0, the entry count twice (this disk and in all), the
        // directory's size and offset, and no comment.
        auto endRecord = [&](quint64 directoryOffset) {
            QByteArray end;
            put32(end, kEndSignature);
            put16(end, 0);
            put16(end, 0);
            put16(end, quint16(result.entries.size()));
            put16(end, quint16(result.entries.size()));
            put32(end, quint32(directory.size()));
            put32(end, quint32(directoryOffset));
            put16(end, 0);
            return end;
        };
        // The whole-file signatures digest the entries, the directory and the end record as
        // they stand without the signing block, which then goes between entries and directory.
        const QByteArray block = m_signer ? m_signer->signingBlock(m_out.fd(), entriesEnd, directory, endRecord(entriesEnd),
                                                                   m_previous ? m_previous->chunkDigests : QByteArray(),
                                                                   m_samePrefix, &result.chunkDigests)
                                          : QByteArray();
        // Example: with a 0x1000-byte block and entries ending at 0x20000, the directory starts at
        // 0x21000. The limits are checked only here, after all data is written, and the catch in
        // writePackage then removes the file.
        const quint64 directoryOffset = entriesEnd + quint64(block.size());
        if (result.entries.size() > 0xffff || directoryOffset + quint64(directory.size()) > 0xffffffffULL)
            throw TError(QStringLiteral("The package is too large: a package holds at most 4 GB and 65535 files."));
        // The block, the directory and the end record follow the last entry's data, in that order.
        m_out.write(block);
        m_out.write(directory);
        m_out.write(endRecord(directoryOffset));
        m_out.close();
    }

private:
    // Returns a pointer into the previous package's entries, valid as long as m_previous is. An
    // empty key never matches.
    const TPackageEntry *find(const QHash<QByteArray, int> &index, const QByteArray &key) const
    {
        if (!m_previous || key.isEmpty())
            return nullptr;
        const auto found = index.constFind(key);
        return found == index.constEnd() ? nullptr : &m_previous->entries.at(*found);
    }

    // Bit 11 (0x0800) marks a UTF-8 name. It is set only when some byte lies outside ASCII, so
    // plain names carry no flag.
    static quint16 flagsOf(const QByteArray &name)
    {
        for (const char c : name) {
            if (uchar(c) >= 0x80)
                return 0x0800; // the name is UTF-8
        }
        return 0;
    }

    // The fields a local header and a directory record share, from the flags to the name's length.
    static void putEntryFields(QByteArray &out, const TPackageEntry &entry)
    {
        put16(out, flagsOf(entry.name));
        put16(out, entry.method);
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, entry.crc);
        // Sizes are cut to 32 bits. An entry that large also pushes the directory past the 4 GB
        // limit that finish checks.
        put32(out, quint32(entry.packedSize));
        put32(out, quint32(entry.size));
        put16(out, quint16(entry.name.size()));
    }

    // Writes the local header of entry at the current position, padded so that its data
    // starts at a multiple of alignment; sets the entry's offsets.
    void writeHeader(TPackageEntry &entry, quint64 alignment)
    {
        entry.headerOffset = m_out.position();
        QByteArray header;
        put32(header, kLocalSignature);
        put16(header, kNeeded);
        putEntryFields(header, entry);
        QByteArray extra;
        if (alignment > 1) {
            // bare is where the data would start with no padding: 30 header bytes, the name, and
            // the field's 6 bytes of id, length and alignment. Example: a header at 100 with a
            // 20-byte name gives bare 156 and padding 0. With a 21-byte name, bare is 157, padding
            // is 3 and the data starts at 160 for alignment 4.
            const quint64 bare = entry.headerOffset + 30 + quint64(entry.name.size()) + 6;
            const quint64 padding = (alignment - bare % alignment) % alignment;
            put16(extra, kAlignmentField);
            put16(extra, quint16(2 + padding));
            put16(extra, quint16(alignment));
            extra.append(QByteArray(qsizetype(padding), '\0'));
        }
        put16(header, quint16(extra.size()));
        header.append(entry.name).append(extra);
        m_out.write(header);
        entry.dataOffset = m_out.position();
    }

    // The sizes and CRC go in once the data is written.
    void finishHeader(const TPackageEntry &entry)
    {
        QByteArray fields;
        put32(fields, entry.crc);
        put32(fields, quint32(entry.packedSize));
        put32(fields, quint32(entry.size));
        // The CRC field starts at offset 14, after signature 4, version 2, flags 2, method 2, time
        // 2 and date 2.
        m_out.writeAt(entry.headerOffset + 14, fields);
    }

    // Copies the file's bytes. A file that is the one an entry of the previous package was
    // made from (same identity) keeps that entry's CRC and digest and is copied in the
    // kernel; any other is read, its CRC and digest computed on the way.
    void addStored(TPackageEntry &entry, const QString &path, const TPackageEntry *known, quint64 alignment)
    {
        entry.method = kStored;
        writeHeader(entry, alignment);
        // Only a stored counterpart can be copied raw. The copy must give exactly the old size,
        // and the file must end there (a one-byte read at that offset returns 0). Otherwise the
        // entry is rewound and read again.
        if (known && known->method == kStored) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            const bool copied = fd >= 0 && m_out.copyFrom(fd, known->size);
            char extra = 0;
            const bool whole = copied && ::pread(fd, &extra, 1, off_t(known->size)) == 0;
            if (fd >= 0)
                ::close(fd);
            if (whole) {
                entry.crc = known->crc;
                entry.size = entry.packedSize = known->size;
                entry.digest = known->digest;
                ++result.reused;
                finishHeader(entry);
                return;
            }
            // Drops the partial copy; the data is written again from dataOffset, with the header
            // already in place.
            m_out.rewind(entry.dataOffset);
        }
        // One pass feeds the CRC, the SHA-256 digest and the output together.
        Sha256 digest;
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw TError(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()));
        QByteArray buffer(kChunk, Qt::Uninitialized);
        quint32 crc = 0;
        quint64 size = 0;
        for (;;) {
            const qint64 n = in.read(buffer.data(), buffer.size());
            if (n < 0)
                throw TError(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()));
            if (n == 0)
                break;
            crc = crcOf(crc, buffer.constData(), n);
            digest.add(buffer.constData(), n);
            m_out.write(buffer.constData(), n);
            size += quint64(n);
        }
        entry.crc = crc;
        entry.size = entry.packedSize = size;
        entry.digest = digest.result();
        finishHeader(entry);
    }

    // Whether the previous package's bytes of `known` are whole; counted when they are not.
    bool wholeIn(const TPackageEntry &known, QByteArray *packed)
    {
        *packed = readAt(m_previous->fd, known.dataOffset, known.packedSize);
        // The old bytes are inflated and checked against the recorded size and CRC before reuse.
        // Damaged bytes are therefore compressed again instead of copied.
        if (!packed->isEmpty() && inflatesTo(*packed, known.size, known.crc))
            return true;
        ++result.damaged;
        return false;
    }

    // A file the previous package holds (same identity, or else same content) keeps its
    // compressed bytes when they are whole; anything else is compressed.
    void addDeflated(TPackageEntry &entry, const QByteArray &data, const TPackageEntry *known)
    {
        entry.method = kDeflated;
        entry.size = quint64(data.size());
        entry.crc = crcOf(0, data.constData(), data.size());
        // A candidate must be deflated and have the same size and CRC as the new data.
        auto matches = [&](const TPackageEntry *candidate) {
            return candidate && candidate->method == kDeflated && candidate->size == entry.size
                && candidate->crc == entry.crc;
        };
        QByteArray packed;
        // The entry made from the same file identity comes first; when it matches, its digest is
        // kept rather than computed.
        if (matches(known) && wholeIn(*known, &packed)) {
            entry.digest = known->digest;
            ++result.reused;
        } else {
            Sha256 digest;
            digest.add(data.constData(), data.size());
            entry.digest = digest.result();
            // Otherwise the entry with the same SHA-256 is tried, which finds unchanged content
            // under another name or path. known is skipped here, since it was already tried.
            const TPackageEntry *same = find(m_previous ? m_previous->byDigest : QHash<QByteArray, int>(), entry.digest);
            if (same != known && matches(same) && wholeIn(*same, &packed))
                ++result.reused;
            else
                packed = deflated(data);
        }
        entry.packedSize = quint64(packed.size());
        // Alignment 1 means deflated entries get no padding field.
        writeHeader(entry, 1); // every field is known already
        m_out.write(packed);
    }

    // The package's bytes so far are the previous package's up to here while each entry
    // stands where its counterpart stood, with the same name and data (its header bytes
    // follow from those): the signer then reuses that stretch's chunk digests.
    void extendSamePrefix(const TPackageEntry &entry)
    {
        // The prefix grows only while every entry so far has matched. Each new entry must start
        // where the prefix ends and equal the previous package's entry at the same index in every
        // field, with a non-empty digest. A folder has no digest, so the prefix stops at the first
        // folder.
        const qsizetype at = result.entries.size() - 1;
        if (!m_previous || m_samePrefix != entry.headerOffset || at >= m_previous->entries.size())
            return;
        const TPackageEntry &before = m_previous->entries.at(at);
        if (before.headerOffset == entry.headerOffset && before.dataOffset == entry.dataOffset && before.name == entry.name
            && before.method == entry.method && before.crc == entry.crc && before.size == entry.size
            && before.packedSize == entry.packedSize && !entry.digest.isEmpty() && before.digest == entry.digest) {
            m_samePrefix = entry.dataOffset + entry.packedSize;
        }
    }

    Output m_out;
    const TPreviousPackage *m_previous;
    const TApkSigner *m_signer;
    quint64 m_samePrefix = 0;
};

// A JAR manifest line, wrapped as the signer's own writer wraps it.
void appendManifestLine(QByteArray &out, const QByteArray &line)
{
    // The first line holds 70 bytes, and each continuation holds 69 after its leading space.
    // Example: a 150-byte line becomes 70 bytes, then bytes 70–138, then the last 11.
    constexpr qsizetype kLine = 70;
    out.append(line.left(kLine)).append("\r\n");
    for (qsizetype at = kLine; at < line.size(); at += kLine - 1)
        out.append(' ').append(line.mid(at, kLine - 1)).append("\r\n");
}

} // namespace

TPreviousPackage::~TPreviousPackage()
{
    if (fd >= 0)
        ::close(fd);
}

// Rebuilds both lookups from entries. For a duplicate key the later entry wins, since
// QHash::insert replaces the value.
void TPreviousPackage::index()
{
    bySource.clear();
    byDigest.clear();
    for (int i = 0; i < entries.size(); ++i) {
        if (!entries.at(i).source.isEmpty())
            bySource.insert(entries.at(i).source, i);
        if (!entries.at(i).digest.isEmpty())
            byDigest.insert(entries.at(i).digest, i);
    }
}

// Device and inode name the file; size and nanosecond modification time tell whether it changed. A
// change in any of them gives a new identity, so the old entry is not reused. Empty when stat
// fails.
QByteArray fileIdentity(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QByteArray();
    return QByteArray::number(quint64(status.st_dev)) + ':' + QByteArray::number(quint64(status.st_ino)) + ':'
        + QByteArray::number(qint64(status.st_size)) + ':' + QByteArray::number(qint64(status.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qint64(status.st_mtim.tv_nsec));
}

// Gathers every file and empty folder under folder, except the package itself when it lies inside
// and any existing META-INF/MANIFEST.MF. Names are sorted and folders come first, so the same
// inputs give the same order. The new manifest and the signer's JAR files follow the content, then
// finish. Any exception removes the partial package and is thrown on.
TPackageWriteResult writePackage(const QString &folder, const QString &packageFile,
                                 const TPreviousPackage *previous, const QByteArray &createdBy,
                                 const TApkSigner *signer)
{
    const QDir root(folder);
    const QString packagePath = QFileInfo(packageFile).absoluteFilePath();
    QStringList files;
    QStringList emptyFolders;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.absoluteFilePath() == packagePath)
            continue;
        const QString relative = root.relativeFilePath(info.absoluteFilePath());
        if (info.isDir()) {
            // Only empty folders get entries of their own; other folders appear in their files'
            // names.
            if (QDir(info.absoluteFilePath()).isEmpty())
                emptyFolders.append(relative + u'/');
        } else if (relative != QLatin1String(kManifestName)) {
            files.append(relative);
        }
    }
    files.sort();
    emptyFolders.sort();

    Writer writer(packageFile, previous, signer);
    try {
        for (const QString &name : std::as_const(emptyFolders))
            writer.addFolder(name);
        for (const QString &name : std::as_const(files))
            writer.addFile(name, root.filePath(name));

        // The signer makes the JAR signature from these digests without reading the entries.
        QByteArray manifest;
        appendManifestLine(manifest, "Manifest-Version: 1.0");
        if (!createdBy.isEmpty())
            appendManifestLine(manifest, "Created-By: " + createdBy);
        manifest.append("\r\n");
        for (const TPackageEntry &entry : std::as_const(writer.result.entries)) {
            if (entry.name.endsWith('/'))
                continue;
            // Each content file gets a section with its name and its base64 SHA-256, taken from
            // the digest computed or reused while writing.
            appendManifestLine(manifest, "Name: " + entry.name);
            appendManifestLine(manifest, "SHA-256-Digest: " + entry.digest.toBase64());
            manifest.append("\r\n");
        }
        // Counts the entries before the manifest and signature files are added.
        writer.result.contentEntries = int(writer.result.entries.size());
        writer.addBytes(QString::fromLatin1(kManifestName), manifest);
        if (signer) {
            for (const auto &[name, bytes] : signer->jarSignature(manifest))
                writer.addBytes(name, bytes);
        }
        writer.finish();
    } catch (...) {
        QFile::remove(packageFile);
        throw;
    }
    return writer.result;
}
