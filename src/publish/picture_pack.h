#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QString>

#include <functional>

// Limits of a picture a showcase may carry: larger ones are refused before they are decoded.
constexpr int kMaxPictureSide = 16384;
constexpr qint64 kMaxPicturePixels = 100000000;
// The sharpest a phone shows a picture: twice the size it has on the page.
constexpr int kPictureDensity = 2;

// What a file's header says about it as a picture.
struct TPictureProbe
{
    bool picture = false;
    QSize size;
    // Why it cannot go into a package; empty when it can.
    QString problem;
};
// Reads only the header: the format from the content, never the name, and the size.
TPictureProbe probePicture(const QString &path);
// Decodes the whole picture (at a small size, so memory stays small); false when its data
// is broken.
bool pictureDecodes(const QString &path);
// Learns whether each picture decodes, in parallel, so that later calls answer at once.
void decodePictures(const QStringList &paths);

// Packs the pictures of a showcase into its assets folder. Each source goes in once, under
// the asset name of its first use: as it is when it is no larger than twice the largest size
// it is shown at, otherwise scaled down to that and encoded again (PNG when it has
// transparency, else JPEG). Scaled results are kept in a cache folder by content, so a
// rebuild does not scale again. Files that are not pictures or are missing are left out.
class TPicturePacker
{
public:
    explicit TPicturePacker(const QString &cacheFolder);

    // A use of source shown at that size (an empty size: as it is); announcement is the
    // progress line said when the source is packed.
    void want(const QString &source, QSize shown, const QString &assetBase, const QString &announcement = {});
    // Packs every wanted source in parallel; returns the asset file name of each source
    // packed (sources left out have none). Raises TError naming a file that cannot be written.
    QHash<QString, QString> pack(const QString &assetsFolder, const std::function<void(const QString &)> &progress);

    qint64 bytesBefore() const { return m_bytesBefore; }
    qint64 bytesAfter() const { return m_bytesAfter; }
    int scaledCount() const { return m_scaled; }
    // "Pictures: 9.1 MB -> 0.8 MB (12 scaled)".
    QString summary() const;

    // The size a picture of that size is packed at, shown at most at shown.
    static QSize packedSize(QSize picture, QSize shown);
    // Writes a picture scaled into target, keeping its proportions, as PNG or JPEG bytes;
    // the format chosen goes to format. Empty on failure.
    static QByteArray encodeScaled(const QString &source, QSize target, QByteArray *format);

private:
    struct Want
    {
        QString source;
        QSize shown;
        QString assetBase;
        QString announcement;
        bool asItIs = false;
    };

    QString m_cacheFolder;
    QList<Want> m_wants;
    QHash<QString, int> m_index;
    qint64 m_bytesBefore = 0;
    qint64 m_bytesAfter = 0;
    int m_scaled = 0;
};
