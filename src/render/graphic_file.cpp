#include "graphic_file.h"

#include "app/error.h"

#include <QFileInfo>
#include <QImageReader>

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
    // The extension picks the decoder; a file whose content is of another supported kind
    // still opens, as the player decodes by content too.
    QImageReader reader(path, format);
    QImage image = reader.read();
    if (image.isNull() && !format.isEmpty()) {
        throw TError(QStringLiteral("Cannot read the picture %1: %2")
                         .arg(path, reader.errorString()));
    }
    return image;
}
