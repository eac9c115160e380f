// The core page renderer: backgrounds, the nine kinds with their opacity, the placeholder of a
// missing picture, the link highlight and the home mark.
#include "app/paths.h"
#include "document/image_info.h"
#include "document/item_info.h"
#include "render/graphic_file.h"
#include "render/item_render.h"
#include "render/page_render.h"
#include "render/private_fonts.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

template<class T>
T *add(TImageInfo &page, double left, double top, double width, double height)
{
    auto item = std::make_unique<T>();
    item->Setleft(left);
    item->Settop(top);
    item->Setwidth(width);
    item->Setheight(height);
    return static_cast<T *>(page.itemInfoList().Add(std::move(item)));
}

QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

class TestPageRender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void backgrounds();
    void shapesAndOpacity();
    void linesBothDirections();
    void picturesAndPlaceholder();
    void linkHighlight();
    void homeMark();
    void textBackgroundOffForThumbnails();
    void geometryConvention();

private:
    QTemporaryDir m_dir;
};

void TestPageRender::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    registerPrivateFonts();
}

void TestPageRender::backgrounds()
{
    TImageInfo page(0);
    page.SetbackgroundColor(0x00FF00);
    QImage picture = renderPage(page, 40, 30);
    QCOMPARE(picture.size(), QSize(40, 30));
    QCOMPARE(at(picture, 5, 5), QColor(0, 255, 0));
    // A picture background is stretched smoothly; a missing one leaves white.
    const QString file = m_dir.filePath("bg.png");
    QImage source(4, 3, QImage::Format_RGB32);
    source.fill(Qt::blue);
    QVERIFY(source.save(file));
    page.SetbackgroundType(bt_Image);
    page.SetbackgroundFile(file);
    QCOMPARE(at(renderPage(page, 40, 30), 20, 15), QColor(Qt::blue));
    page.SetbackgroundFile(m_dir.filePath("missing.png"));
    QCOMPARE(at(renderPage(page, 40, 30), 20, 15), QColor(Qt::white));
}

void TestPageRender::shapesAndOpacity()
{
    TImageInfo page(0);
    auto *rect = add<TRectItemInfo>(page, 10, 10, 20, 20);
    rect->SetlineWidth(2);
    rect->SetlineColor(0x000000);
    rect->SetbackgroundColor(0x0000FF);
    auto *half = add<TEllipseItemInfo>(page, 40, 10, 20, 20);
    half->SetlineWidth(0);
    half->SetbackgroundColor(0x000000);
    half->Settransparency(50);
    auto *hidden = add<TRectItemInfo>(page, 70, 10, 20, 20);
    hidden->SetbackgroundColor(0x000000);
    hidden->Settransparency(0);
    const QImage picture = renderPage(page, 100, 40);
    // The border lies inside the item's rectangle.
    QCOMPARE(at(picture, 9, 20), QColor(Qt::white));
    QCOMPARE(at(picture, 10, 20), QColor(Qt::black));
    QCOMPARE(at(picture, 11, 20), QColor(Qt::black));
    QCOMPARE(at(picture, 12, 20), QColor(Qt::red));
    QCOMPARE(at(picture, 29, 20), QColor(Qt::black));
    QCOMPARE(at(picture, 30, 20), QColor(Qt::white));
    // 50 % opacity gives alpha 128 of 255 (50 x 2.55 rounded).
    QVERIFY(qAbs(at(picture, 50, 20).red() - 127) <= 1);
    QCOMPARE(at(picture, 80, 20), QColor(Qt::white));
    QCOMPARE(objectAlphaForItem(*half), 128);
}

void TestPageRender::linesBothDirections()
{
    TImageInfo page(0);
    auto *right = add<TLineItemInfo>(page, 5, 5, 20, 0);
    right->SetlineColor(0x000000);
    auto *left = add<TLineItemInfo>(page, 25, 15, -20, 0);
    left->SetlineColor(0x000000);
    const QImage picture = renderPage(page, 40, 30);
    for (int row : {5, 15}) {
        // Both end pixels are covered, nothing beyond them.
        QCOMPARE(at(picture, 4, row), QColor(Qt::white));
        QCOMPARE(at(picture, 5, row), QColor(Qt::black));
        QCOMPARE(at(picture, 25, row), QColor(Qt::black));
        QCOMPARE(at(picture, 26, row), QColor(Qt::white));
    }
}

void TestPageRender::picturesAndPlaceholder()
{
    TImageInfo page(0);
    auto *image = add<TImageItemInfo>(page, 0, 0, 50, 40);
    image->Setimage(m_dir.filePath("nowhere.jpg"));
    const QImage placeholder = loadGraphicFile(placeholderImageFile());
    const QImage picture = renderPage(page, 60, 50);
    const QImage expected = placeholder.scaled(50, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QCOMPARE(at(picture, 25, 20), expected.pixelColor(25, 20));
    // Text, button, toolbar and image-list pictures come from src/render.
    TImageInfo drawn(1);
    add<TButtonItemInfo>(drawn, 0, 0, 80, 30)->Setcaption("Go");
    add<TToolbarItemInfo>(drawn, 0, 40, 80, 20);
    add<TImageListItemInfo>(drawn, 0, 70, 80, 20);
    add<TTextItemInfo>(drawn, 0, 100, 80, 20)->Settext("Hello");
    const quint64 before = itemPictureRenderCount();
    renderPage(drawn, 100, 130);
    QCOMPARE(itemPictureRenderCount(), before + 4);
}

void TestPageRender::linkHighlight()
{
    TImageInfo page(0);
    page.SetbackgroundColor(0x000000);
    add<TRectItemInfo>(page, 0, 0, 20, 20)->SetlineWidth(0); // white square
    add<TLinkItemInfo>(page, 10, 0, 20, 20);
    const QImage picture = renderPage(page, 40, 20);
    // A marker: yellow over white, black stays black.
    QCOMPARE(at(picture, 15, 10), QColor(Qt::yellow));
    QCOMPARE(at(picture, 25, 10), QColor(Qt::black));
    QCOMPARE(at(picture, 5, 10), QColor(Qt::white));
}

void TestPageRender::homeMark()
{
    TImageInfo page(0);
    page.SetbackgroundColor(0xFFFFFF);
    TPageRenderOptions options;
    options.homeMark = true;
    const QImage marked = renderPage(page, 200, 100, options);
    const QImage plain = renderPage(page, 200, 100);
    QCOMPARE(homeMarkGeometry(200, 100), (TObjectGeometry{140, 40, 50, 50}));
    // The mark lies within its square at the bottom right, nowhere else.
    bool inside = false;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (marked.pixel(x, y) == plain.pixel(x, y))
                continue;
            QVERIFY(x >= 140 && x < 190 && y >= 40 && y < 90);
            inside = true;
        }
    }
    QVERIFY(inside);
}

void TestPageRender::textBackgroundOffForThumbnails()
{
    TImageInfo page(0);
    page.SetbackgroundColor(0x0000FF);
    auto *text = add<TTextItemInfo>(page, 0, 0, 60, 30);
    text->Settext(".");
    text->SetfillBackground(true);
    TPageRenderOptions pressed;
    pressed.textBackgroundOff = false;
    QCOMPARE(at(renderPage(page, 80, 40, pressed), 50, 25), QColor(Qt::white));
    QCOMPARE(at(renderPage(page, 80, 40), 50, 25), QColor(Qt::red));
    QVERIFY(text->fillBackground());
}

void TestPageRender::geometryConvention()
{
    TLineItemInfo line;
    line.Setleft(12.5);
    line.Settop(3.5);
    line.Setwidth(-10);
    line.Setheight(0);
    const TObjectGeometry g = objectGeometryForItem(line);
    // Halves to the even neighbour.
    QCOMPARE(g, (TObjectGeometry{12, 4, -10, 0}));
    QCOMPARE(objectX2(TObjectKind::Line, g), 2);
    QCOMPARE(objectPixelRect(TObjectKind::Line, g), QRect(2, 4, 11, 1));
    QCOMPARE(objectX2(TObjectKind::Box, TObjectGeometry{10, 0, 100, 5}), 109);
}

QTEST_MAIN(TestPageRender)
#include "test_page_render.moc"
