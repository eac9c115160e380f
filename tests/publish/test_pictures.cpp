// What a shared project may put into a package: only pictures (whole ones, of a size a phone
// can hold) and no local path, through the check and the export; and pictures packed at the
// size the phone shows them.
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/item_info.h"
#include "document/project_file.h"
#include "publish/picture_pack.h"
#include "publish/preview_export.h"
#include "publish/publish_info.h"
#include "publish/showcase_check.h"
#include "publish/showcase_publish.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// A PNG whose header claims a picture of that size (and whose data is a few bytes).
QByteArray pngClaiming(quint32 width, quint32 height)
{
    const QByteArray header = QByteArray("IHDR") + bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const QByteArray data = QByteArray("IDAT") + QByteArray::fromHex("789c63000000010001");
    auto chunk = [](const QByteArray &typeAndData) {
        return bigEndian(quint32(typeAndData.size() - 4)) + typeAndData + bigEndian(crc32(typeAndData));
    };
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk(header) + chunk(data) + chunk("IEND");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A photo-like picture (noise over a gradient), so that JPEG is the right encoding.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 255 / width + random.bounded(40)) & 0xFF, (y * 255 / height) & 0xFF, random.bounded(256));
    }
    return image;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hostileProjects_data();
    void hostileProjects();
    void packedAtShownSize();
    void packedSize_data();
    void packedSize();

private:
    QTemporaryDir m_dir;
};

void TestPictures::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
}

void TestPictures::hostileProjects_data()
{
    QTest::addColumn<QString>("stored");      // what the project file stores for the image
    QTest::addColumn<QByteArray>("contents"); // the file it names (null: none)
    QTest::addColumn<bool>("blocking");
    QTest::addColumn<QString>("words");
    const QImage good = photo(200, 150);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    good.save(&buffer, "PNG");

    QTest::newRow("a text file") << "notes.png" << QByteArray("shopping list: milk") << true << "is not a picture";
    QTest::newRow("a key file") << "id_rsa" << QByteArray("-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaA==\n")
                                << true << "is not a picture";
    QTest::newRow("a truncated PNG") << "cut.png" << png.left(png.size() / 2) << true << "broken";
    QTest::newRow("a PNG bomb") << "bomb.png" << pngClaiming(30000, 30000) << true << "more than a phone can hold";
    QTest::newRow("a relative path out of the folder") << "../outside/secret.txt" << QByteArray("password=hunter2")
                                                       << true << "is not a picture";
    QTest::newRow("a missing picture") << "gone.png" << QByteArray() << false << "is not found";
}

void TestPictures::hostileProjects()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, contents);
    QFETCH(bool, blocking);
    QFETCH(QString, words);

    // A project from elsewhere: a folder of its own, one page with one image item.
    QTemporaryDir root;
    const QString folder = root.filePath("shop/");
    QDir().mkpath(folder);
    QDir().mkpath(root.filePath("outside"));
    const QString named = QDir::cleanPath(folder + stored);
    if (!contents.isNull())
        writeBytes(named, contents);
    TUser author(root.filePath("author"));
    TPageList made;
    made.push_back(std::make_unique<TImageInfo>(0));
    auto image = createItemInfo(it_Image);
    image->Setwidth(100);
    image->Setheight(80);
    itemCast<TImageItemInfo>(image.get())->Setimage(stored);
    made[0]->itemInfoList().Add(std::move(image));
    const QString project = folder + "shop.xml";
    QVERIFY(saveProject(project, made, author));

    // Opened from another working folder: a relative path is the project folder's.
    TUser user(root.filePath("user"));
    TPageList pages;
    QVERIFY(QDir::setCurrent(QDir::rootPath()));
    QVERIFY(loadProject(project, pages, user));
    const QString loaded = itemCast<TImageItemInfo>(pages[0]->itemInfoList().item(0))->image();
    if (contents.isNull())
        QVERIFY(loaded.startsWith(folder)); // missing: looked for in the project's folder only
    else
        QCOMPARE(loaded, named);

    TPublishInfo info;
    info.SetpackagePrefix("com.tavro.showcase");
    info.SetpackageName("shop");
    info.SetversionCode(1);
    const QList<TShowcaseProblem> problems = checkShowcase(pages, user, info);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().blocking, blocking);
    QVERIFY2(problems.first().text.contains(words), qPrintable(problems.first().text));
    QCOMPARE(problems.first().page, 1);
    QCOMPARE(problems.first().item, 1);

    // The preview export (no check runs before it) takes nothing foreign and no local path.
    QTemporaryDir preview;
    QStringList messages;
    exportPreview(pages, user, preview.path(), [&messages](const QString &text) { messages.append(text); });
    QVERIFY(!messages.filter(QFileInfo(named).fileName()).filter("left out").isEmpty());
    QDirIterator files(preview.filePath("assets"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QByteArray bytes = readAll(file);
        if (!contents.isEmpty())
            QVERIFY2(!bytes.contains(contents.left(16)), qPrintable(file));
    }
    const QByteArray xml = readAll(preview.filePath("assets/showcase.xml"));
    QVERIFY(!xml.isEmpty());
    QVERIFY(!xml.contains(root.path().toUtf8()));
}

void TestPictures::packedAtShownSize()
{
    // A large photo on a small item and a small picture: the first scaled, the second as it is.
    const QString large = m_dir.filePath("large.jpg");
    QVERIFY(photo(1600, 1200).save(large, "JPEG", 95));
    const QString small = m_dir.filePath("small.png");
    QImage smallPicture(120, 90, QImage::Format_ARGB32);
    smallPicture.fill(QColor(0, 128, 0, 200));
    QVERIFY(smallPicture.save(small, "PNG"));

    TUser user(m_dir.filePath("user"));
    user.SetpageWidth(1280);
    user.SetpageHeight(720);
    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(0));
    for (const auto &[file, width, height] : {std::tuple{large, 200, 150}, std::tuple{small, 100, 80}}) {
        auto image = createItemInfo(it_Image);
        image->Setwidth(width);
        image->Setheight(height);
        itemCast<TImageItemInfo>(image.get())->Setimage(file);
        pages[0]->itemInfoList().Add(std::move(image));
    }
    QStringList messages;
    TShowcasePublish exporter(&pages, &user, [&messages](const QString &text) { messages.append(text); });
    QTemporaryDir work;
    exporter.copyResources(work.path(), QString());
    const QString assets = work.filePath("assets/");
    // Twice the item's size, proportions kept, encoded as a photo.
    QImageReader scaled(assets + "embedded_image1_1.jpg");
    QCOMPARE(scaled.size(), QSize(400, 300));
    QVERIFY(QFileInfo(assets + "embedded_image1_1.jpg").size() < QFileInfo(large).size());
    // Small enough: the very bytes.
    QCOMPARE(readAll(assets + "embedded_image1_2.png"), readAll(small));
    QVERIFY(!messages.filter("Pictures: ").isEmpty());

    // A rebuild takes the scaled picture from the cache: the same bytes.
    QTemporaryDir again;
    TShowcasePublish second(&pages, &user, {});
    second.copyResources(again.path(), QString());
    QCOMPARE(readAll(again.filePath("assets/embedded_image1_1.jpg")), readAll(assets + "embedded_image1_1.jpg"));
}

void TestPictures::packedSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QSize>("packed");
    QTest::newRow("twice the shown size stays") << QSize(400, 300) << QSize(200, 150) << QSize(400, 300);
    QTest::newRow("larger is scaled") << QSize(8000, 6000) << QSize(200, 150) << QSize(400, 300);
    QTest::newRow("stretched item keeps the larger need") << QSize(4000, 1000) << QSize(100, 100) << QSize(800, 200);
    QTest::newRow("no size given: as it is") << QSize(8000, 6000) << QSize() << QSize(8000, 6000);
    QTest::newRow("smaller than shown stays") << QSize(50, 40) << QSize(200, 150) << QSize(50, 40);
}

void TestPictures::packedSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);
    QFETCH(QSize, packed);
    QCOMPARE(TPicturePacker::packedSize(picture, shown), packed);
}

QTEST_GUILESS_MAIN(TestPictures)
#include "test_pictures.moc"
