// Draws the demo project's pictures and writes demo.xml through the project writer.
// Run by hand when the demo changes: qm_make_demo <repository>/data/demo
// The stored paths name the folder the demo was "made" in on another machine, so that
// opening it from the application folder goes through relocation like a moved project.

#include "app/user_config.h"
#include "document/image_info.h"
#include "document/item_info.h"
#include "document/project_file.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Where the demo's files lived when it was made; top-level files are found by one step
// of relocation, the pictures/ subfolder by the second step.
const QString kMadeIn = QStringLiteral("C:\\Users\\demo\\Documents\\tavro\\Quillmere\\Projects\\Harbor Ceramics\\");

QString stored(const QString &name)
{
    // Joins the relative name to kMadeIn and turns forward slashes into backslashes. For example,
    // "pictures/mug_cobalt.jpg" ends in "\pictures\mug_cobalt.jpg".
    QString path = kMadeIn + name;
    return path.replace(u'/', u'\\');
}

// Windows colour value 0x00BBGGRR.
qint32 bgr(int r, int g, int b)
{
    // Packs red into the low byte and blue into the third. For example, bgr(0xb8, 0x5c, 0x38)
    // gives 0x00385cb8.
    return r | (g << 8) | (b << 16);
}

void drawBackdrop(QPainter &p, const QRectF &r, const QColor &wall, const QColor &table)
{
    // The wall covers the top 68 % and the table the remaining 32 %. On a 450-pixel picture the
    // two meet at y = 306.
    QLinearGradient w(r.topLeft(), QPointF(r.left(), r.top() + r.height() * 0.68));
    w.setColorAt(0, wall.lighter(112));
    w.setColorAt(1, wall);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.68), w);
    QLinearGradient t(QPointF(r.left(), r.top() + r.height() * 0.68), r.bottomLeft());
    t.setColorAt(0, table);
    t.setColorAt(1, table.darker(115));
    p.fillRect(QRectF(r.left(), r.top() + r.height() * 0.68, r.width(), r.height() * 0.32), t);
}

void drawShadow(QPainter &p, const QPointF &centre, double rx, double ry)
{
    // The colour fades from 70 of 255 alpha at the centre to nothing at radius rx.
    QRadialGradient g(centre, rx);
    g.setColorAt(0, QColor(0, 0, 0, 70));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    // The state is saved so the transform, pen and brush set here don't reach the caller's later
    // drawing.
    p.save();
    p.translate(centre);
    // Squashes the circle vertically about the centre into a flat ellipse. For a mug of w = 210
    // that means rx = 157.5 and ry = 25.2, a factor of 0.16.
    p.scale(1, ry / rx);
    p.translate(-centre);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, rx, rx);
    p.restore();
}

QLinearGradient glazeAcross(double left, double right, const QColor &glaze)
{
    // Runs horizontally across the body: dark edges, the brightest band at 30 % and the plain
    // glaze at 55 %, so the flat shape reads as rounded.
    QLinearGradient g(QPointF(left, 0), QPointF(right, 0));
    g.setColorAt(0, glaze.darker(130));
    g.setColorAt(0.3, glaze.lighter(135));
    g.setColorAt(0.55, glaze);
    g.setColorAt(1, glaze.darker(165));
    return g;
}

// A mug standing with its base at (cx, base), body w wide and h high.
void drawMug(QPainter &p, double cx, double base, double w, double h, const QColor &glaze)
{
    const double left = cx - w / 2;
    const double top = base - h;
    // The shadow sits 10 % of the width right of centre, under the side where the handle is.
    drawShadow(p, QPointF(cx + w * 0.1, base), w * 0.75, w * 0.12);
    // Handle first, so the body covers its ends.
    QPainterPath handle;
    // The handle starts and ends inside the body's right edge and bulges out to 1.42 w from the
    // left edge.
    handle.moveTo(left + w * 0.95, top + h * 0.22);
    handle.cubicTo(left + w * 1.42, top + h * 0.18, left + w * 1.42, top + h * 0.8, left + w * 0.95, top + h * 0.74);
    // Drawn as a stroke 11 % of w thick with round ends, not as a filled shape.
    p.setPen(QPen(glaze.darker(125), w * 0.11, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(handle);
    QPainterPath body;
    body.moveTo(left, top);
    body.lineTo(left + w, top);
    // The sides narrow slightly towards the base, and the two quadTo corners round off the bottom.
    body.lineTo(left + w * 0.97, base - w * 0.06);
    body.quadTo(left + w * 0.96, base, left + w * 0.85, base);
    body.lineTo(left + w * 0.15, base);
    body.quadTo(left + w * 0.04, base, left + w * 0.03, base - w * 0.06);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(glazeAcross(left, left + w, glaze));
    p.drawPath(body);
    // Unglazed foot ring.
    p.setBrush(QColor(0xd9, 0xc3, 0xa5));
    // The ring takes the bottom 7 % of the height, drawn over the glaze.
    p.drawRect(QRectF(left + w * 0.05, base - h * 0.07, w * 0.9, h * 0.07));
    // Rim and the dark inside.
    p.setBrush(glaze.darker(110));
    // The rim ellipse is centred on the top line. The smaller, much darker ellipse inside it
    // stands for the inside of the mug.
    p.drawEllipse(QRectF(left, top - w * 0.09, w, w * 0.18));
    p.setBrush(glaze.darker(190));
    p.drawEllipse(QRectF(left + w * 0.05, top - w * 0.065, w * 0.9, w * 0.13));
}

void drawBowl(QPainter &p, double cx, double base, double w, double h, const QColor &glaze)
{
    const double left = cx - w / 2;
    const double rimY = base - h;
    drawShadow(p, QPointF(cx, base), w * 0.6, w * 0.08);
    QPainterPath body;
    body.moveTo(left, rimY);
    // Two cubic curves run from the rim down to the bottom centre and back up. closeSubpath then
    // draws the straight rim line.
    body.cubicTo(left + w * 0.02, rimY + h * 0.75, left + w * 0.25, base, cx, base);
    body.cubicTo(left + w * 0.75, base, left + w * 0.98, rimY + h * 0.75, left + w, rimY);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(glazeAcross(left, left + w, glaze));
    p.drawPath(body);
    p.setBrush(QColor(0xd9, 0xc3, 0xa5));
    // The foot is 32 % of the width wide and centred, unlike the mug's, which is nearly full
    // width.
    p.drawRect(QRectF(cx - w * 0.16, base - h * 0.06, w * 0.32, h * 0.06));
    p.setBrush(glaze.lighter(115));
    p.drawEllipse(QRectF(left, rimY - w * 0.08, w, w * 0.16));
    // A vertical gradient across the inner ellipse, darker at its far edge.
    QLinearGradient inside(QPointF(0, rimY - w * 0.07), QPointF(0, rimY + w * 0.07));
    inside.setColorAt(0, glaze.darker(170));
    inside.setColorAt(1, glaze.darker(115));
    p.setBrush(inside);
    p.drawEllipse(QRectF(left + w * 0.03, rimY - w * 0.065, w * 0.94, w * 0.13));
}

void drawVase(QPainter &p, double cx, double base, double w, double h, const QColor &glaze)
{
    const double top = base - h;
    drawShadow(p, QPointF(cx, base), w * 0.5, w * 0.08);
    // The same curve serves both sides; s mirrors every x offset about cx.
    auto side = [&](double s) {
        // From the neck down one side of the silhouette; s is -1 (left) or 1 (right).
        QPainterPath half;
        half.moveTo(cx + s * w * 0.16, top);
        half.cubicTo(cx + s * w * 0.12, top + h * 0.25, cx + s * w * 0.62, top + h * 0.35,
                     cx + s * w * 0.48, top + h * 0.75);
        half.quadTo(cx + s * w * 0.4, base, cx + s * w * 0.24, base);
        return half;
    };
    QPainterPath body = side(-1);
    // The right half is reversed so it runs from the base up to the neck. connectPath then joins
    // the two bottom ends with a straight base line, and closeSubpath closes the neck.
    const QPainterPath right = side(1).toReversed();
    body.connectPath(right);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(glazeAcross(cx - w * 0.5, cx + w * 0.5, glaze));
    p.drawPath(body);
    p.setBrush(glaze.lighter(110));
    // The lighter ellipse is the lip of the neck and the darker one the opening.
    p.drawEllipse(QRectF(cx - w * 0.19, top - w * 0.04, w * 0.38, w * 0.08));
    p.setBrush(glaze.darker(200));
    p.drawEllipse(QRectF(cx - w * 0.14, top - w * 0.025, w * 0.28, w * 0.05));
}

bool saveImage(const QImage &image, const QString &path)
{
    // Quality 78 applies only to .jpg files. -1 leaves the encoder's default for the PNG files.
    const bool jpeg = path.endsWith(QLatin1String(".jpg"));
    // With no format given, Qt picks the format from the file suffix.
    if (!image.save(path, nullptr, jpeg ? 78 : -1)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QImage canvas(int w, int h, bool alpha = false)
{
    // Pictures with alpha start transparent, so the rounded corners of the buttons and icon stay
    // see-through in the PNG. The others start white.
    QImage image(w, h, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(alpha ? Qt::transparent : Qt::white);
    return image;
}

using Drawer = void (*)(QPainter &, double, double, double, double, const QColor &);

QImage productPicture(Drawer draw, const QColor &glaze, const QColor &wall, double w, double h)
{
    // Every product picture is 600 x 450. The piece stands at x 300 with its base at y 370, inside
    // the table band that starts at y 306.
    QImage image = canvas(600, 450);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBackdrop(p, image.rect(), wall, QColor(0xc9, 0xa8, 0x82));
    draw(p, 300, 370, w, h, glaze);
    return image;
}

bool drawPictures(const QString &folder)
{
    // Creates the demo folder itself as well as pictures/ when they are missing.
    QDir().mkpath(folder + QStringLiteral("pictures"));
    // ok is combined with &=, not returned early, so every picture is attempted and each failure
    // printed.
    bool ok = true;

    const QColor cobalt(0x3d, 0x63, 0x9e), celadon(0x8f, 0xb8, 0x9a), sand(0xd8, 0xc0, 0x98);
    const QColor rust(0xb8, 0x5c, 0x38), cream(0xee, 0xe6, 0xd6), slate(0x55, 0x62, 0x70);
    const QColor wall(0xe9, 0xe4, 0xdc);

    // These file names must match the ones the product pages pass to stored() with "pictures/".
    ok &= saveImage(productPicture(drawMug, cobalt, wall, 210, 230), folder + QStringLiteral("pictures/mug_cobalt.jpg"));
    ok &= saveImage(productPicture(drawMug, celadon, wall, 210, 230), folder + QStringLiteral("pictures/mug_celadon.jpg"));
    ok &= saveImage(productPicture(drawMug, sand, wall, 210, 230), folder + QStringLiteral("pictures/mug_sand.jpg"));
    ok &= saveImage(productPicture(drawBowl, rust, wall, 380, 170), folder + QStringLiteral("pictures/bowl_rust.jpg"));
    ok &= saveImage(productPicture(drawBowl, cream, wall, 380, 170), folder + QStringLiteral("pictures/bowl_cream.jpg"));
    ok &= saveImage(productPicture(drawBowl, cobalt, wall, 380, 170), folder + QStringLiteral("pictures/bowl_cobalt.jpg"));
    ok &= saveImage(productPicture(drawVase, slate, wall, 230, 320), folder + QStringLiteral("pictures/vase_slate.jpg"));
    ok &= saveImage(productPicture(drawVase, celadon, wall, 230, 320), folder + QStringLiteral("pictures/vase_celadon.jpg"));
    ok &= saveImage(productPicture(drawVase, rust, wall, 230, 320), folder + QStringLiteral("pictures/vase_rust.jpg"));

    {   // Home: the three collections together.
        QImage image = canvas(560, 420);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawBackdrop(p, image.rect(), QColor(0xe4, 0xdd, 0xd2), QColor(0xb9, 0x93, 0x6c));
        drawVase(p, 130, 350, 170, 250, slate);
        drawBowl(p, 330, 372, 250, 110, rust);
        drawMug(p, 450, 360, 110, 120, cobalt);
        ok &= saveImage(image, folder + QStringLiteral("pictures/collection.jpg"));
    }
    {   // About: a shelf of pieces waiting for the kiln.
        QImage image = canvas(480, 360);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(image.rect(), QColor(0xdc, 0xd3, 0xc4));
        // Three shelves at y 110, 225 and 340, each with four pieces at x 75, 185, 295 and 405.
        for (int shelf = 0; shelf < 3; ++shelf) {
            const double y = 110 + shelf * 115;
            p.fillRect(QRectF(20, y, 440, 12), QColor(0x8a, 0x63, 0x42));
            // darker(100) leaves the colour as it is; the second and third shelves get 106 and
            // 112.
            const QColor raw = QColor(0xc7, 0xb6, 0x9d).darker(100 + shelf * 6);
            for (int i = 0; i < 4; ++i) {
                const double cx = 75 + i * 110;
                // Adding the shelf number shifts the pattern, so each shelf starts with a
                // different shape.
                if ((i + shelf) % 3 == 0)
                    drawVase(p, cx, y, 60, 90, raw);
                else if ((i + shelf) % 3 == 1)
                    drawMug(p, cx - 6, y, 50, 56, raw);
                else
                    drawBowl(p, cx, y, 86, 40, raw);
            }
        }
        ok &= saveImage(image, folder + QStringLiteral("pictures/workshop.jpg"));
    }
    {   // Home background: warm paper with soft glaze-coloured circles.
        QImage image = canvas(1280, 720);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 1280, 720);
        g.setColorAt(0, QColor(0xfb, 0xf6, 0xee));
        g.setColorAt(1, QColor(0xef, 0xe3, 0xd2));
        p.fillRect(image.rect(), g);
        // The circles lie partly outside the canvas and have low alpha, so only soft edges show.
        const struct { double x, y, r; QColor c; } circles[] = {
            {1180, 90, 260, QColor(0x8f, 0xb8, 0x9a, 40)},
            {120, 680, 300, QColor(0xb8, 0x5c, 0x38, 28)},
            {760, 760, 220, QColor(0x3d, 0x63, 0x9e, 24)},
        };
        p.setPen(Qt::NoPen);
        for (const auto &c : circles) {
            p.setBrush(c.c);
            p.drawEllipse(QPointF(c.x, c.y), c.r, c.r);
        }
        ok &= saveImage(image, folder + QStringLiteral("pictures/home_background.jpg"));
    }
    {   // Image-list background.
        QImage image = canvas(600, 110);
        QPainter p(&image);
        QLinearGradient g(0, 0, 0, 110);
        g.setColorAt(0, QColor(0xf7, 0xf3, 0xec));
        g.setColorAt(1, QColor(0xe6, 0xdc, 0xcd));
        p.fillRect(image.rect(), g);
        // strip.jpg, toolbar.png, the buttons and the icon go in the top folder, not in pictures/,
        // so they take the first relocation step.
        ok &= saveImage(image, folder + QStringLiteral("strip.jpg"));
    }
    {   // Toolbar background.
        QImage image = canvas(640, 60);
        QPainter p(&image);
        QLinearGradient g(0, 0, 0, 60);
        g.setColorAt(0, QColor(0x4a, 0x55, 0x63));
        g.setColorAt(1, QColor(0x33, 0x3b, 0x46));
        p.fillRect(image.rect(), g);
        p.fillRect(QRect(0, 0, 640, 2), QColor(0x6d, 0x7a, 0x8a));
        ok &= saveImage(image, folder + QStringLiteral("toolbar.png"));
    }
    // The loop runs twice: once for the released look and once for the darker pressed look.
    for (const bool pressed : {false, true}) {   // Button pictures.
        QImage image = canvas(200, 60, true);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, 60);
        g.setColorAt(0, pressed ? QColor(0x96, 0x45, 0x27) : QColor(0xcf, 0x72, 0x4c));
        g.setColorAt(1, pressed ? QColor(0xb3, 0x57, 0x35) : QColor(0xa9, 0x4f, 0x2e));
        p.setPen(QPen(QColor(0x7d, 0x38, 0x1f), 2));
        p.setBrush(g);
        // The rectangle is inset by 1 pixel so the 2-pixel pen isn't cut off at the image edge.
        p.drawRoundedRect(QRectF(1, 1, 198, 58), 14, 14);
        ok &= saveImage(image, folder + (pressed ? QStringLiteral("button_down.png") : QStringLiteral("button_up.png")));
    }
    {   // Application icon.
        QImage image = canvas(96, 96, true);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf3, 0xea, 0xdc));
        p.drawEllipse(QRectF(2, 2, 92, 92));
        drawMug(p, 44, 74, 44, 46, cobalt);
        ok &= saveImage(image, folder + QStringLiteral("icon.png"));
    }
    return ok;
}

// ---------------------------------------------------------------- the showcase

template<class T>
T *add(TImageInfo &page, double left, double top, double width, double height)
{
    // Sets the geometry before the item is handed over.
    auto item = std::make_unique<T>();
    item->Setleft(left);
    item->Settop(top);
    item->Setwidth(width);
    item->Setheight(height);
    // The cast relies on the pointer that AddToList returns being the T just created.
    return static_cast<T *>(page.itemInfoList().AddToList(std::move(item)));
}

TTextItemInfo *addText(TImageInfo &page, double left, double top, double width, double height,
                       const QString &text, int size, qint32 colour, int font = 1, bool bold = false)
{
    auto *item = add<TTextItemInfo>(page, left, top, width, height);
    item->Settext(text);
    item->SetfontSize(size);
    item->SetfontColor(colour);
    item->SetfontType(font);
    item->SetBold(bold);
    return item;
}

TButtonItemInfo *addButton(TImageInfo &page, double left, double top, const QString &caption, int toPage)
{
    // Every button is 170 x 52; only its position, caption and target page vary.
    auto *button = add<TButtonItemInfo>(page, left, top, 170, 52);
    button->Setcaption(caption);
    button->SetfontType(1);
    button->SetfontSize(16);
    button->SetfontColor(bgr(0xff, 0xff, 0xff));
    button->SetdefaultImage(stored(QStringLiteral("button_up.png")));
    button->SetclickedImage(stored(QStringLiteral("button_down.png")));
    // A page link: the target is linkedPage and the url is left empty.
    button->SetlinkType(lt_Page);
    button->SetlinkedPage(toPage);
    button->Seturl(QString());
    return button;
}

// The colours are kept in the packed bgr() form that the item colour setters take here.
const qint32 kInk = bgr(0x2f, 0x36, 0x40);
const qint32 kSoftInk = bgr(0x5a, 0x61, 0x6b);
const qint32 kTerracotta = bgr(0xb8, 0x5c, 0x38);

// Describes one product page. pictures must not be empty, because its first entry becomes the main
// picture.
struct Product
{
    int pageIndex;
    QString name;
    qint32 background;
    QString title;
    QString description;
    QString price;
    QStringList pictures;
};

void addProductPage(TPageList &pages, const Product &product, int nextPage)
{
    // The page is pushed first and then filled through the reference to the list's last entry.
    pages.push_back(std::make_unique<TImageInfo>(product.pageIndex));
    TImageInfo &page = *pages.back();
    page.SetpageName(product.name);
    page.SetbackgroundType(bt_Color);
    page.SetbackgroundColor(product.background);

    // The main picture is the page's first item, so it is item 0, the index the strip's associate
    // refers to.
    auto *picture = add<TImageItemInfo>(page, 60, 40, 560, 420);
    picture->Setimage(stored(QStringLiteral("pictures/") + product.pictures.first()));
    picture->Setname(QStringLiteral("Main picture"));
    picture->SetcanZoomin(true);
    // The strip lists every picture, the main one included, under the main picture.
    auto *strip = add<TImageListItemInfo>(page, 60, 478, 560, 110);
    for (const QString &name : product.pictures)
        strip->add(stored(QStringLiteral("pictures/") + name));
    strip->Setbackground(stored(QStringLiteral("strip.jpg")));
    strip->SetpaddingLeft(10);
    strip->SetpaddingTop(8);
    strip->SetpaddingRight(10);
    strip->SetpaddingBottom(8);
    strip->Setassociate(0); // the main picture shows the one chosen in the strip

    addText(page, 690, 60, 540, 70, product.title, 34, kInk, 0, true);
    // A height of 0 makes a horizontal rule 120 wide under the title.
    auto *rule = add<TLineItemInfo>(page, 692, 138, 120, 0);
    rule->SetlineWidth(3);
    rule->SetlineColor(kTerracotta);
    addText(page, 690, 160, 520, 230, product.description, 16, kSoftInk);
    addText(page, 690, 400, 520, 50, product.price, 22, kTerracotta, 1, true);
    addText(page, 690, 450, 520, 60, QStringLiteral("Tap a picture below the photo to see the other glazes."), 13,
            kSoftInk)->SetItalic(true);

    // The toolbar fills the bottom 80 pixels of the 1280 x 720 page set in main.
    auto *toolbar = add<TToolbarItemInfo>(page, 0, 640, 1280, 80);
    toolbar->SetbackgroundImage(stored(QStringLiteral("toolbar.png")));
    addButton(page, 40, 654, QStringLiteral("‹ Home"), 0);
    // At x 1070 a 170-wide button ends at 1240, leaving the same 40-pixel margin as the Home
    // button on the left.
    addButton(page, 1070, 654, QStringLiteral("Next ›"), nextPage);
}

// Page indices are 0 for Home, 1 to 3 for the products and 4 for About. The buttons and links
// below use these numbers.
TPageList demoPages()
{
    TPageList pages;

    // Home: picture background, title, the collection picture, buttons to the collections.
    pages.push_back(std::make_unique<TImageInfo>(0));
    TImageInfo &home = *pages.back();
    home.SetpageName(QStringLiteral("Home"));
    home.SetbackgroundType(bt_Image);
    home.SetbackgroundFile(stored(QStringLiteral("pictures/home_background.jpg")));
    home.SetbackgroundColor(bgr(0xfb, 0xf6, 0xee));
    addText(home, 70, 90, 560, 80, QStringLiteral("Harbor Ceramics"), 40, kInk, 0, true);
    auto *rule = add<TLineItemInfo>(home, 72, 180, 260, 0);
    rule->SetlineWidth(4);
    rule->SetlineColor(kTerracotta);
    addText(home, 70, 205, 540, 136,
            QStringLiteral("Handmade stoneware from a small workshop by the sea.\n"
                           "Mugs, bowls and vases, each one thrown, glazed and fired by hand."),
            17, kSoftInk);
    auto *hero = add<TImageItemInfo>(home, 660, 130, 560, 420);
    hero->Setimage(stored(QStringLiteral("pictures/collection.jpg")));
    hero->Setname(QStringLiteral("Collection"));
    hero->SetlinkedPage(1);
    // The badge circle sits behind the "New glazes" text added next, whose rectangle lies inside
    // it.
    auto *badge = add<TEllipseItemInfo>(home, 1110, 60, 150, 150);
    badge->SetlineWidth(0);
    badge->SetlineColor(kTerracotta);
    badge->SetbackgroundColor(kTerracotta);
    badge->Settransparency(90);
    addText(home, 1120, 105, 130, 60, QStringLiteral("New\nglazes"), 16, bgr(0xff, 0xff, 0xff), 1, true);
    addText(home, 70, 345, 540, 40, QStringLiteral("Browse a collection"), 15, kInk, 1, true);
    addButton(home, 70, 395, QStringLiteral("Mugs"), 1);
    addButton(home, 255, 395, QStringLiteral("Bowls"), 2);
    addButton(home, 440, 395, QStringLiteral("Vases"), 3);
    addText(home, 70, 490, 300, 36, QStringLiteral("About the workshop ›"), 15, kTerracotta, 1, false)
        ->SetUnderline(true);
    // The link covers exactly the rectangle of the underlined text above, and goes to the About
    // page, index 4.
    auto *about = add<TLinkItemInfo>(home, 70, 490, 300, 36);
    about->SetlinkType(lt_Page);
    about->SetlinkedPage(4);
    about->Seturl(QString());

    // Each product's Next button goes to the following page; the Vases page leads on to About.
    addProductPage(pages,
                   {1, QStringLiteral("Mugs"), bgr(0xee, 0xf2, 0xf6), QStringLiteral("Mugs"),
                    QStringLiteral("A generous 350 ml mug with a thumb-friendly handle. The walls stay warm "
                                   "to the touch and the glaze is safe for the dishwasher and the microwave."),
                    QStringLiteral("€ 24"),
                    {QStringLiteral("mug_cobalt.jpg"), QStringLiteral("mug_celadon.jpg"),
                     QStringLiteral("mug_sand.jpg")}},
                   2);
    addProductPage(pages,
                   {2, QStringLiteral("Bowls"), bgr(0xf6, 0xef, 0xe8), QStringLiteral("Bowls"),
                    QStringLiteral("Wide serving bowls for salads, fruit or a shared bowl of pasta. Every bowl "
                                   "has an unglazed foot ring, so no two are quite alike."),
                    QStringLiteral("€ 38"),
                    {QStringLiteral("bowl_rust.jpg"), QStringLiteral("bowl_cream.jpg"),
                     QStringLiteral("bowl_cobalt.jpg")}},
                   3);
    addProductPage(pages,
                   {3, QStringLiteral("Vases"), bgr(0xf0, 0xf3, 0xee), QStringLiteral("Vases"),
                    QStringLiteral("Tall bottle vases with a narrow neck that holds a single branch upright. "
                                   "Glazed inside, so they are watertight."),
                    QStringLiteral("€ 45"),
                    {QStringLiteral("vase_slate.jpg"), QStringLiteral("vase_celadon.jpg"),
                     QStringLiteral("vase_rust.jpg")}},
                   4);

    // About: a card with the story, the workshop picture and a link to the web shop.
    pages.push_back(std::make_unique<TImageInfo>(4));
    TImageInfo &story = *pages.back();
    story.SetpageName(QStringLiteral("About"));
    story.SetbackgroundType(bt_Color);
    story.SetbackgroundColor(bgr(0x3a, 0x44, 0x50));
    // A card inside the page, with a 60-pixel margin at the top and sides.
    auto *card = add<TRectItemInfo>(story, 60, 60, 1160, 560);
    card->SetlineWidth(1);
    card->SetlineColor(bgr(0xd9, 0xcf, 0xc0));
    card->SetbackgroundColor(bgr(0xfb, 0xf7, 0xf1));
    auto *shelf = add<TImageItemInfo>(story, 100, 100, 480, 360);
    shelf->Setimage(stored(QStringLiteral("pictures/workshop.jpg")));
    shelf->Setname(QStringLiteral("Workshop"));
    shelf->SetcanZoomin(true);
    addText(story, 630, 100, 560, 70, QStringLiteral("The workshop"), 32, kInk, 0, true);
    addText(story, 630, 180, 550, 230,
            QStringLiteral("Two potters, one kiln and a view of the harbour. We throw every piece on "
                           "the wheel, let it dry for a week and fire it twice. Small batches mean the "
                           "glazes change a little with every firing."),
            16, kSoftInk);
    addText(story, 630, 420, 550, 40, QStringLiteral("Visit the web shop ›"), 16, kTerracotta, 1, true)
        ->SetUnderline(true);
    auto *shop = add<TLinkItemInfo>(story, 630, 420, 550, 40);
    // A web link: its target is the url, and no linked page is set.
    shop->SetlinkType(lt_Web);
    shop->Seturl(QStringLiteral("https://example.com/"));
    addText(story, 100, 480, 480, 50, QStringLiteral("Open Tuesday to Saturday, 10 to 17."), 14, kSoftInk)
        ->SetShadow(false);
    addButton(story, 630, 530, QStringLiteral("‹ Home"), 0);
    return pages;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Anything other than exactly one argument gives the usage text and exit code 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <demo folder>\n", argv[0]);
        return 2;
    }
    // The trailing slash is needed because drawPictures and the file names below are joined by
    // plain concatenation.
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
    if (!drawPictures(folder))
        return 1;

    // The user settings go into a temporary folder, which is removed when main returns.
    QTemporaryDir settings;
    TUser user(settings.filePath(QStringLiteral("UserConfig")));
    user.SetApplicationName(QStringLiteral("Harbor Ceramics"));
    user.SetVersionCode(1);
    user.SetVersionName(QStringLiteral("1.0"));
    user.SetpackageName(QStringLiteral("harborceramics"));
    user.SetPackagePrefix(QStringLiteral("com.tavro.showcase"));
    user.SetapplicationIcon(stored(QStringLiteral("icon.png")));
    user.SethomePageIndex(0);
    // Matches the 1280 x 720 coordinates the pages above are laid out on.
    user.SetpageWidth(1280);
    user.SetpageHeight(720);
    user.SetbackgroundType(bt_Color);
    user.SetbackgroundColor(bgr(0xfb, 0xf6, 0xee));

    QString reason;
    // Only demo.xml is written here; the pictures it names under kMadeIn were written to folder
    // above.
    if (!saveProject(folder + QStringLiteral("demo.xml"), demoPages(), user, &reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    std::printf("demo written to %s\n", qPrintable(folder));
    return 0;
}
