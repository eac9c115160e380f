/*
 * Prepares pictures for a package. Probes check a file's header against a phone's limits, and
 * decode checks tell whether its data is whole; both verdicts are remembered by fileIdentity in
 * process-wide singletons guarded by mutexes. Decode verdicts also persist in a cache file named
 * for the Qt version. TPicturePacker collects the pictures a document wants, each with the largest
 * size it is shown at. pack then puts each one into the assets folder, either as its own bytes or
 * scaled and re-encoded through a content-keyed cache, and runs this on a pool of threads before
 * reporting in want order.
 */
#include "picture_pack.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/paths.h"
#include "publish/package_writer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Photos stay visually the same at this quality.
constexpr int kJpegQuality = 90;
// The size a picture is decoded at only to learn whether its data is whole.
constexpr int kCheckSide = 64;
// Part of the cache key: a change of how pictures are encoded invalidates the cache.
constexpr char kEncoding[] = "v1";

QString megabytes(qint64 bytes)
{
    // For example, 1572864 bytes gives "1.5 MB".
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

bool hasTransparency(const QImage &image)
{
    // Without an alpha channel every pixel is opaque. With one, the image is converted to ARGB32
    // so each scan line is an array of QRgb, and the first pixel below full opacity settles the
    // answer.
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) < 255)
                return true;
        }
    }
    return false;
}

} // namespace

namespace {

TPictureProbe probeNow(const QString &path)
{
    TPictureProbe probe;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        probe.problem = QStringLiteral("is not found");
        return probe;
    }
    if (!reader.canRead()) {
        probe.problem = QStringLiteral("is not a picture (PNG, JPEG, GIF or BMP)");
        return probe;
    }
    // The size comes from the header without decoding the data. Whether the data is whole is for
    // pictureDecodes to judge.
    probe.size = reader.size();
    if (!probe.size.isValid() || probe.size.isEmpty()) {
        probe.problem = QStringLiteral("is not a picture whose size can be read");
        return probe;
    }
    // The pixel count is multiplied in 64 bits so that two large sides cannot overflow an int. The
    // limit shown in millions uses integer division.
    if (probe.size.width() > kMaxPictureSide || probe.size.height() > kMaxPictureSide
        || qint64(probe.size.width()) * probe.size.height() > kMaxPicturePixels) {
        probe.problem = QStringLiteral("is %1 x %2 pixels, more than a phone can hold (at most %3 pixels a side "
                                       "and %4 million in all)")
                            .arg(probe.size.width())
                            .arg(probe.size.height())
                            .arg(kMaxPictureSide)
                            .arg(kMaxPicturePixels / 1000000);
        return probe;
    }
    probe.picture = true;
    return probe;
}

// A check and an export read the header of every picture several times: a file that did not
// change is read once per process.
class ProbeMemo
{
public:
    static ProbeMemo &instance()
    {
        static ProbeMemo memo;
        return memo;
    }
    TPictureProbe probe(const QString &path)
    {
        // An empty identity (the file cannot be read) is never cached, so each such call probes
        // again.
        const QByteArray identity = fileIdentity(path);
        if (identity.isEmpty())
            return probeNow(path);
        {
            const QMutexLocker locker(&m_mutex);
            const auto found = m_known.constFind(identity);
            if (found != m_known.constEnd())
                return *found;
        }
        // The lock is not held while probing, so threads can probe different files at once. If two
        // probe the same file, the later insert replaces an equal entry.
        const TPictureProbe probe = probeNow(path);
        const QMutexLocker locker(&m_mutex);
        m_known.insert(identity, probe);
        return probe;
    }

private:
    QMutex m_mutex;
    QHash<QByteArray, TPictureProbe> m_known;
};

} // namespace

TPictureProbe probePicture(const QString &path)
{
    return ProbeMemo::instance().probe(path);
}

namespace {

// Decoding every picture is most of what a check costs. A file that did not change keeps its
// verdict: kept by file identity for this process and, in the user's cache, for later builds
// (per Qt version, whose decoders give it).
class DecodeVerdicts
{
public:
    static DecodeVerdicts &instance()
    {
        static DecodeVerdicts verdicts;
        return verdicts;
    }

    // The cache file is read on the first find. insert writes to disk only after load has named
    // the file, and pictureDecodes makes sure of that by always calling find first.
    std::optional<bool> find(const QByteArray &identity)
    {
        const QMutexLocker locker(&m_mutex);
        load();
        const auto found = m_known.constFind(identity);
        return found == m_known.constEnd() ? std::nullopt : std::optional<bool>(*found);
    }

    void insert(const QByteArray &identity, bool decodes)
    {
        const QMutexLocker locker(&m_mutex);
        m_known.insert(identity, decodes);
        // Without a cache folder, or one that could not be made, verdicts stay in memory only.
        if (m_file.isEmpty())
            return;
        // One whole line per write: builds that append at once never mix their lines.
        const QByteArray line = identity + (decodes ? " 1\n" : " 0\n");
        // The file is opened for each verdict, so nothing stays open between calls. A failed open
        // only loses this line on disk.
        const int fd = ::open(QFile::encodeName(m_file).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
            ::close(fd);
        }
    }

private:
    void load()
    {
        if (m_loaded)
            return;
        // The flag is set before any work, so a missing folder or unreadable file is not retried
        // on every find.
        m_loaded = true;
        const QString folder = pictureCacheFolder();
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return;
        // Qt's version is in the file name because its decoders give the verdicts.
        m_file = folder + QStringLiteral("decoded-qt%1.txt").arg(QString::fromLatin1(qVersion()));
        QFile file(m_file);
        // Verdicts of long-gone files pile up: start over past a few hundred thousand.
        if (file.size() > (16 << 20)) {
            file.remove();
            return;
        }
        if (!file.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype space = line.lastIndexOf(' ');
            // A line reads "identity 1" or "identity 0": the last space must be the second-to-last
            // byte, and the key is what comes before it. Any byte but '1' reads as false, and
            // lines of any other shape are ignored.
            if (space > 0 && space == line.size() - 2)
                m_known.insert(line.left(space), line.back() == '1');
        }
    }

    QMutex m_mutex;
    QHash<QByteArray, bool> m_known;
    QString m_file;
    bool m_loaded = false;
};

bool decodesNow(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // The smaller size only serves the check. For example, 1000 x 5 scaled to fit 64 x 64 gives 64
    // x 0, which is raised to 64 x 1. A picture whose size cannot be read is decoded whole.
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size.scaled(kCheckSide, kCheckSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    return !image.isNull();
}

} // namespace

bool pictureDecodes(const QString &path)
{
    // As in ProbeMemo, a file with no identity is decoded every time. Otherwise find runs before
    // insert, which DecodeVerdicts needs.
    const QByteArray identity = fileIdentity(path);
    if (identity.isEmpty())
        return decodesNow(path);
    if (const std::optional<bool> known = DecodeVerdicts::instance().find(identity))
        return *known;
    const bool decodes = decodesNow(path);
    DecodeVerdicts::instance().insert(identity, decodes);
    return decodes;
}

void decodePictures(const QStringList &paths)
{
    // The verdicts are not returned; the calls only fill the verdict cache, so later
    // pictureDecodes calls find them there. Duplicates are dropped so no file is decoded twice
    // here.
    QStringList unique = paths;
    unique.removeDuplicates();
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        // next++ is atomic, so each index goes to exactly one thread.
        for (qsizetype i = next++; i < unique.size(); i = next++)
            pictureDecodes(unique.at(i));
    };
    std::vector<std::thread> threads;
    // The calling thread also works, so one thread fewer is started. With no paths, count is -1
    // and none are started.
    const int count = std::min<int>(QThread::idealThreadCount(), int(unique.size())) - 1;
    for (int t = 0; t < count; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread &thread : threads)
        thread.join();
}

TPicturePacker::TPicturePacker(const QString &cacheFolder) : m_cacheFolder(includeTrailingSeparator(cacheFolder))
{
}

void TPicturePacker::want(const QString &source, QSize shown, const QString &assetBase, const QString &announcement)
{
    if (source.isEmpty())
        return;
    // The first want for a source fixes its asset base and announcement, and later wants only
    // widen the need. For example, shown 200 x 100 then 150 x 300 gives 200 x 300. An empty shown
    // marks the picture to go as it is, and no later want undoes that.
    const auto found = m_index.constFind(source);
    if (found == m_index.constEnd()) {
        m_index.insert(source, int(m_wants.size()));
        m_wants.append({source, shown, assetBase, announcement, shown.isEmpty()});
        return;
    }
    Want &known = m_wants[*found];
    if (shown.isEmpty())
        known.asItIs = true;
    else
        known.shown = known.shown.expandedTo(shown);
}

QSize TPicturePacker::packedSize(QSize picture, QSize shown)
{
    // A picture to go as it is, or one of unknown size, keeps its own size.
    if (shown.isEmpty() || picture.isEmpty())
        return picture;
    const QSize sharpest(shown.width() * kPictureDensity, shown.height() * kPictureDensity);
    if (picture.width() <= sharpest.width() && picture.height() <= sharpest.height())
        return picture;
    // Proportions kept, and enough pixels for the larger need of the two directions.
    const double factor = std::min(1.0, std::max(double(sharpest.width()) / picture.width(),
                                                 double(sharpest.height()) / picture.height()));
    const QSize scaled(std::max(1, int(std::lround(picture.width() * factor))),
                       std::max(1, int(std::lround(picture.height() * factor))));
    return scaled == picture ? picture : scaled;
}

QByteArray TPicturePacker::encodeScaled(const QString &source, QSize target, QByteArray *format)
{
    QImageReader reader(source);
    reader.setDecideFormatFromContent(true);
    // Decoded at the target size where the format can (JPEG), so a huge photo never sits
    // in memory whole.
    reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return QByteArray();
    // A format that cannot decode at a requested size comes back at full size and is scaled here.
    // The target was computed with the picture's own proportions.
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Only a picture with a pixel that is not fully opaque becomes PNG. An alpha channel whose
    // pixels are all opaque still gives JPEG.
    const bool png = hasTransparency(image);
    *format = png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpg");
    const bool written = png ? image.save(&buffer, "PNG")
                             : image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", kJpegQuality);
    // A failed encoding returns empty, just like a failed decoding. The caller treats both as
    // broken data.
    return written ? bytes : QByteArray();
}

QHash<QString, QString> TPicturePacker::pack(const QString &assetsFolder,
                                             const std::function<void(const QString &)> &progress)
{
    const QString assets = includeTrailingSeparator(assetsFolder);
    QDir().mkpath(assets);
    if (!m_cacheFolder.isEmpty())
        QDir().mkpath(m_cacheFolder);

    struct Result
    {
        QString asset;
        QString error;
        QString leftOut;
        qint64 before = 0;
        qint64 after = 0;
        bool scaled = false;
    };
    if (progress) {
        // Announcements go out from this thread before any worker starts, so progress is never
        // called from a worker. Only wants whose source is an existing file are announced.
        for (const Want &want : std::as_const(m_wants)) {
            if (!want.announcement.isEmpty() && QFileInfo(want.source).isFile())
                progress(want.announcement);
        }
    }
    // There is one slot per want, and each worker writes only the slots of the indexes it drew.
    // Results therefore need no lock, and they are read in want order after the join.
    std::vector<Result> results(size_t(m_wants.size()));
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < int(m_wants.size()); i = next++) {
            const Want &want = m_wants.at(i);
            Result &result = results[size_t(i)];
            const TPictureProbe probe = probePicture(want.source);
            if (!probe.picture) {
                result.leftOut = QStringLiteral("The file %1 %2, so it is left out.").arg(want.source, probe.problem);
                continue;
            }
            // A picture whose data is broken would show nothing on the phone either. One to be
            // scaled is decoded by the scaling (or was, when the cache has it).
            const QString brokenNote = QStringLiteral("The picture %1 cannot be decoded (its data is broken), so it "
                                                      "is left out.").arg(want.source);
            result.before = QFileInfo(want.source).size();
            // A want marked as-is keeps the probed size; otherwise packedSize sets the size from
            // the largest shown size.
            const QSize target = want.asItIs ? probe.size : packedSize(probe.size, want.shown);
            const QString extension = QFileInfo(want.source).suffix();
            // At the same size the file goes in unchanged, so only a decode check tells whether
            // its data is whole. A scaled picture is checked by being decoded in encodeScaled, or
            // was checked when its cached result was made.
            if (target == probe.size) {
                if (!pictureDecodes(want.source)) {
                    result.leftOut = brokenNote;
                    continue;
                }
                // Small enough: the very bytes go in.
                const QString dest = assets + want.assetBase + (extension.isEmpty() ? QString() : u'.' + extension);
                // linkat fails when the name already exists, so a file left by an earlier pack is
                // removed first. AT_SYMLINK_FOLLOW links the file a symbolic link points to, not
                // the link itself.
                QFile::remove(dest);
                // A hard link writes nothing; another file system gets a copy.
                const bool linked = ::linkat(AT_FDCWD, QFile::encodeName(want.source).constData(), AT_FDCWD,
                                             QFile::encodeName(dest).constData(), AT_SYMLINK_FOLLOW) == 0;
                if (!linked && !QFile::copy(want.source, dest))
                    result.error = QStringLiteral("The picture %1 could not be copied to %2.").arg(want.source, dest);
                result.asset = QFileInfo(dest).fileName();
                result.after = result.before;
                continue;
            }
            QFile in(want.source);
            if (!in.open(QIODevice::ReadOnly)) {
                result.error = QStringLiteral("The picture %1 could not be read.").arg(want.source);
                continue;
            }
            // The cache key is the SHA-256 of the source's bytes, the encoding version and the
            // target size, such as "1600x1200". The same content at the same size finds the cache
            // whatever its path, while a new size or encoding version misses it.
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(&in);
            hash.addData(QByteArray(kEncoding));
            hash.addData(QStringLiteral("%1x%2").arg(target.width()).arg(target.height()).toLatin1());
            const QString key = QString::fromLatin1(hash.result().toHex());
            QByteArray bytes;
            QByteArray format;
            // The key does not tell the format, so both extensions are tried in turn. A cached
            // file also sets the asset's extension.
            for (const char *known : {"png", "jpg"}) {
                QFile cached(m_cacheFolder + key + u'.' + QLatin1String(known));
                if (!m_cacheFolder.isEmpty() && cached.open(QIODevice::ReadOnly)) {
                    bytes = cached.readAll();
                    format = known;
                    break;
                }
            }
            if (bytes.isEmpty()) {
                bytes = encodeScaled(want.source, target, &format);
                if (bytes.isEmpty()) {
                    result.leftOut = brokenNote;
                    continue;
                }
                // Whether saving to the cache succeeds is not checked; the asset below is written
                // from bytes either way.
                if (!m_cacheFolder.isEmpty())
                    saveFileContents(m_cacheFolder + key + u'.' + QString::fromLatin1(format), bytes);
            }
            // A scaled asset takes the extension of its new format, not the source's.
            const QString dest = assets + want.assetBase + u'.' + QString::fromLatin1(format);
            QFile out(dest);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
                result.error = QStringLiteral("The picture %1 could not be written to %2.").arg(want.source, dest);
                continue;
            }
            result.asset = QFileInfo(dest).fileName();
            result.after = bytes.size();
            result.scaled = true;
        }
    };
    // At least one thread runs, and no more than one per want. The calling thread is one of them,
    // so threads - 1 are started.
    const int threads = std::max(1, std::min(QThread::idealThreadCount(), int(m_wants.size())));
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread &worker : workers)
        worker.join();

    QHash<QString, QString> assetsBySource;
    // Reading results in want order gives the same reports whatever thread did the work. The first
    // error in that order throws TError, and a picture left out goes to progress and gets no
    // asset.
    for (int i = 0; i < int(m_wants.size()); ++i) {
        const Result &result = results[size_t(i)];
        if (!result.error.isEmpty())
            throw TError(result.error);
        if (!result.leftOut.isEmpty()) {
            if (progress)
                progress(result.leftOut);
            continue;
        }
        assetsBySource.insert(m_wants.at(i).source, result.asset);
        // The totals add up over every pack call on this packer, and summary reports them.
        m_bytesBefore += result.before;
        m_bytesAfter += result.after;
        m_scaled += result.scaled ? 1 : 0;
    }
    return assetsBySource;
}

QString TPicturePacker::summary() const
{
    // For example: "Pictures: 12.0 MB -> 3.4 MB (5 scaled to what the phone shows)".
    return QStringLiteral("Pictures: %1 -> %2 (%3 scaled to what the phone shows)")
        .arg(megabytes(m_bytesBefore), megabytes(m_bytesAfter))
        .arg(m_scaled);
}
