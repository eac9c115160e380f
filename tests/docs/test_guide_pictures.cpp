// SPDX-License-Identifier: GPL-3.0-or-later
// The user guide's pictures show the program as it is: each one matches the fresh screenshot
// of the same name (scripts/screenshots.sh), apart from anti-aliasing and a blinking cursor.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

// Channel difference up to which two pixels count as the same colour.
constexpr int kTolerance = 40;
// Pixels that may differ beyond anti-aliasing: a text cursor caught on or off.
constexpr int kAllowedPixels = 64;

bool sameColour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= kTolerance && std::abs(qGreen(a) - qGreen(b)) <= kTolerance
           && std::abs(qBlue(a) - qBlue(b)) <= kTolerance;
}

// Whether `colour` is found in `image` within one pixel of (x, y), or lies between two colours
// found there (an edge's blend, drawn a fraction of a pixel elsewhere).
bool nearby(const QImage &image, int x, int y, QRgb colour)
{
    QRgb around[9];
    int count = 0;
    for (int row = std::max(0, y - 1); row <= std::min(image.height() - 1, y + 1); ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(row));
        for (int column = std::max(0, x - 1); column <= std::min(image.width() - 1, x + 1); ++column) {
            if (sameColour(line[column], colour))
                return true;
            around[count++] = line[column];
        }
    }
    const double c[3] = {double(qRed(colour)), double(qGreen(colour)), double(qBlue(colour))};
    for (int i = 0; i < count; ++i) {
        const double p[3] = {double(qRed(around[i])), double(qGreen(around[i])), double(qBlue(around[i]))};
        for (int j = i + 1; j < count; ++j) {
            const double d[3] = {qRed(around[j]) - p[0], qGreen(around[j]) - p[1], qBlue(around[j]) - p[2]};
            const double length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            if (length == 0)
                continue;
            const double t = std::clamp(((c[0] - p[0]) * d[0] + (c[1] - p[1]) * d[1] + (c[2] - p[2]) * d[2]) / length,
                                        0.0, 1.0);
            double distance = 0;
            for (int k = 0; k < 3; ++k)
                distance += (c[k] - p[k] - t * d[k]) * (c[k] - p[k] - t * d[k]);
            if (distance <= kTolerance * kTolerance)
                return true;
        }
    }
    return false;
}

struct TDifference
{
    int pixels = 0;
    QRect bounds;
};

// Pixels that differ in a way an edge drawn half a pixel elsewhere cannot explain: a pixel
// passes when each picture has the other's colour within one pixel of it.
TDifference differenceBeyondAntiAliasing(const QImage &first, const QImage &second)
{
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    TDifference difference;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (sameColour(lineA[x], lineB[x]))
                continue;
            if (nearby(b, x, y, lineA[x]) && nearby(a, x, y, lineB[x]))
                continue;
            ++difference.pixels;
            difference.bounds |= QRect(x, y, 1, 1);
        }
    }
    return difference;
}

// A small picture in the form of a window's: white, a drawn shape and a label.
template<typename Paint>
QImage drawn(Paint paint)
{
    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return image;
}

// The reference draws a circle at x = 100 and the label "Set backdrop".
auto circle(qreal x, const QString &label = QStringLiteral("Set backdrop"))
{
    return [x, label](QPainter &painter) {
        painter.setPen(QPen(Qt::black, 2));
        painter.drawEllipse(QPointF(x, 60), 30, 30);
        painter.setFont(QFont(QStringLiteral("Noto Sans"), 9));
        painter.drawText(QPointF(10, 110), label);
    };
}

} // namespace

class TestGuidePictures : public QObject
{
    Q_OBJECT

private slots:
    void comparison_data();
    void comparison();
    void current_data();
    void current();
};

void TestGuidePictures::comparison_data()
{
    QTest::addColumn<QImage>("changed");
    QTest::addColumn<bool>("same");

    QTest::newRow("same") << drawn(circle(100)) << true;
    QTest::newRow("edges a fraction of a pixel over") << drawn(circle(100.4)) << true;
    QTest::newRow("a text cursor") << drawn([](QPainter &painter) {
        circle(100)(painter);
        painter.fillRect(QRect(20, 20, 1, 16), Qt::black);
    }) << true;
    QTest::newRow("moved by a few pixels") << drawn(circle(104)) << false;
    QTest::newRow("another colour") << drawn([](QPainter &painter) {
        circle(100)(painter);
        painter.setPen(QPen(Qt::red, 2));
        painter.drawEllipse(QPointF(100, 60), 30, 30);
    }) << false;
    QTest::newRow("a word of a label changed") << drawn(circle(100, QStringLiteral("Set background"))) << false;
    QTest::newRow("a new button") << drawn([](QPainter &painter) {
        circle(100)(painter);
        painter.fillRect(QRect(150, 90, 40, 20), Qt::lightGray);
    }) << false;
}

void TestGuidePictures::comparison()
{
    QFETCH(QImage, changed);
    QFETCH(bool, same);
    const QImage reference = drawn(circle(100));
    const TDifference difference = differenceBeyondAntiAliasing(reference, changed);
    QVERIFY2((difference.pixels <= kAllowedPixels) == same, qPrintable(QString::number(difference.pixels)));
}

void TestGuidePictures::current_data()
{
    QTest::addColumn<QString>("name");
    const QDir guide(QStringLiteral(QM_SOURCE_DIR "/data/Resources/Help/images"));
    const QStringList names = guide.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void TestGuidePictures::current()
{
    QFETCH(QString, name);
    const QDir fresh(QStringLiteral(QM_SCREENSHOTS_DIR));
    // The screenshots run marks pictures taken with the paths a person's installation shows.
    if (!fresh.exists(QStringLiteral(".paths")))
        QSKIP("no screenshots in the guide's form: run the screenshots test (it needs Xvfb, xdotool, "
              "ImageMagick and a mount namespace)");
    const QString guidePath = QStringLiteral(QM_SOURCE_DIR "/data/Resources/Help/images/") + name;
    const QString freshPath = fresh.filePath(name);
    QVERIFY2(QFileInfo::exists(freshPath),
             qPrintable(QStringLiteral("scripts/screenshots.sh makes no %1 for the guide").arg(name)));
    const QImage guide(guidePath);
    const QImage current(freshPath);
    QVERIFY(!guide.isNull());
    QVERIFY(!current.isNull());
    const QString refresh = QStringLiteral("; scripts/update-guide-pictures.sh copies the fresh pictures");
    QVERIFY2(guide.size() == current.size(),
             qPrintable(QStringLiteral("%1 is %2 x %3, the program now %4 x %5")
                            .arg(name)
                            .arg(guide.width())
                            .arg(guide.height())
                            .arg(current.width())
                            .arg(current.height())
                        + refresh));
    const TDifference difference = differenceBeyondAntiAliasing(guide, current);
    if (difference.pixels > 0)
        qInfo("%s: %d pixels differ beyond anti-aliasing", qPrintable(name), difference.pixels);
    if (difference.pixels > kAllowedPixels) {
        // The guide's picture with the differing region framed in red, to look at.
        QImage marked = guide.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&marked);
        painter.setPen(QPen(Qt::red, 3));
        painter.drawRect(difference.bounds.adjusted(-3, -3, 3, 3));
        painter.end();
        marked.save(fresh.filePath(QStringLiteral("differs-") + name));
    }
    QVERIFY2(difference.pixels <= kAllowedPixels,
             qPrintable(QStringLiteral("%1 differs from %2 in %3 pixels within x %4-%5, y %6-%7 (framed in "
                                       "differs-%1)")
                            .arg(name, freshPath)
                            .arg(difference.pixels)
                            .arg(difference.bounds.left())
                            .arg(difference.bounds.right())
                            .arg(difference.bounds.top())
                            .arg(difference.bounds.bottom())
                        + refresh));
}

QTEST_MAIN(TestGuidePictures)
#include "test_guide_pictures.moc"
