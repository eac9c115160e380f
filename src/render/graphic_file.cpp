#include "graphic_file.h"

#include "app/error.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>

namespace {

struct GraphicExtension
{
    const char *spelling;
    const char *format;
};

// Case matters: ".Png" or ".Jpg" are not recognised.
constexpr GraphicExtension kGraphicExtensions[] = {
    {".bmp", "bmp"},  {".BMP", "bmp"},  {".png", "png"},   {".PNG", "png"},   {".gif", "gif"},
    {".GIF", "gif"},  {".jpg", "jpeg"}, {".JPG", "jpeg"},  {".jpeg", "jpeg"}, {".JPEG", "jpeg"},
};

// Decoded pictures by file, so that re-rendering a page decodes each file only once. An
// entry counts only while the file keeps its size and modification time.
struct DecodedPicture
{
    QImage image;
    qint64 fileSize;
    QDateTime modified;
};

constexpr int kDecodedCacheKilobytes = 128 * 1024;

// The image reader refuses pictures above 128 MB decoded by default, which a 48-megapixel
// photo already passes; the user's own pictures get room up to a 16384-pixel square.
constexpr int kDecodeLimitMegabytes = 1024;

QCache<QString, DecodedPicture> &decodedPictures()
{
    static QCache<QString, DecodedPicture> cache(kDecodedCacheKilobytes);
    return cache;
}

QMutex &decodedPicturesMutex()
{
    static QMutex mutex;
    return mutex;
}

// Sharper than any screen shows a picture of a page.
constexpr int kLargestShownSide = 4096;

QImage decodeGraphicFile(const QString &path, const QByteArray &format)
{
    const int limit = QImageReader::allocationLimit();
    if (limit != 0 && limit < kDecodeLimitMegabytes)
        QImageReader::setAllocationLimit(kDecodeLimitMegabytes);
    // The extension picks the decoder; a file whose content is of another supported kind
    // still opens, as the player decodes by content too.
    QImageReader reader(path, format);
    // No canvas or thumbnail needs more than kLargestShownSide pixels of a picture across: a
    // huge file is kept at that size, so memory follows what is shown, not the files.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kLargestShownSide || size.height() > kLargestShownSide))
        reader.setScaledSize(size.scaled(kLargestShownSide, kLargestShownSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull() && !format.isEmpty()) {
        throw TError(QStringLiteral("Cannot read the picture %1: %2")
                         .arg(path, reader.errorString()));
    }
    // Kept in the formats the painter draws fastest.
    if (!image.isNull())
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

} // namespace

QByteArray graphicFormatForExtension(const QString &extension)
{
    for (const GraphicExtension &entry : kGraphicExtensions) {
        if (extension == QLatin1String(entry.spelling))
            return QByteArray(entry.format);
    }
    return QByteArray();
}

QString graphicFileExtension(const QString &path)
{
    // Paths from Windows projects may use either separator.
    const qsizetype nameStart =
        qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= nameStart ? path.mid(dot) : QString();
}

bool isPresentGraphicFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QImage loadGraphicFile(const QString &path)
{
    const QByteArray format = graphicFormatForExtension(graphicFileExtension(path));
    const QFileInfo info(path);
    if (!info.isFile())
        return decodeGraphicFile(path, format);

    const QString key = info.absoluteFilePath();
    const qint64 fileSize = info.size();
    const QDateTime modified = info.lastModified();
    {
        QMutexLocker locker(&decodedPicturesMutex());
        const DecodedPicture *cached = decodedPictures().object(key);
        if (cached && cached->fileSize == fileSize && cached->modified == modified)
            return cached->image;
    }
    QImage image = decodeGraphicFile(path, format);
    if (!image.isNull()) {
        QMutexLocker locker(&decodedPicturesMutex());
        decodedPictures().insert(key, new DecodedPicture{image, fileSize, modified},
                                 int(qMin<qsizetype>(image.sizeInBytes() / 1024 + 1, kDecodedCacheKilobytes + 1)));
    }
    return image;
}
