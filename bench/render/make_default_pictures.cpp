// Draws the default button, pressed button and toolbar pictures of data/icons. Run by hand
// when they change: qm_make_default_pictures <repository>/data/icons
// Outside their rounded shapes they are fully transparent. The player shows that alpha; the
// editor draws a picture on white and makes its bottom-left colour, white here, see-through.
// So both show the page in the same corners, a vertical toolbar's too (its bottom-left
// corner is the picture's top-right one).

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QImage transparentSurface(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A dark rounded button with a lighter band: the upper half when released, the lower half
// when pressed.
QImage button(QRgb body, QRgb band, const QRectF &bandRect)
{
    QImage image = transparentSurface(200, 60);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedRect(QRectF(2, 2, 196, 56), 15), QColor(body));
    painter.fillPath(roundedRect(bandRect, 12), QColor(band));
    painter.end();
    return image;
}

// A dark bar, lighter at the top, with a two-pixel highlight along its top edge.
QImage toolbar()
{
    QImage image = transparentSurface(600, 56);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = roundedRect(QRectF(0, 0, 600, 56), 8);
    QLinearGradient gradient(0, 2, 0, 56);
    gradient.setColorAt(0, QColor(57, 61, 69));
    gradient.setColorAt(1, QColor(31, 35, 41));
    painter.fillPath(shape, gradient);
    QPainterPath top;
    top.addRect(0, 0, 600, 2);
    painter.fillPath(shape.intersected(top), QColor(97, 101, 107));
    painter.end();
    return image;
}

bool save(const QImage &image, const QString &path)
{
    if (image.convertToFormat(QImage::Format_ARGB32).save(path, "png"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm_make_default_pictures ICONS_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const bool ok = save(button(qRgb(43, 43, 43), qRgb(74, 74, 74), QRectF(6, 5, 188, 26)),
                         folder.filePath(QStringLiteral("blank-black-button.png")))
                    && save(button(qRgb(17, 17, 17), qRgb(46, 46, 46), QRectF(6, 30, 188, 25)),
                            folder.filePath(QStringLiteral("clicked-black-button.png")))
                    && save(toolbar(), folder.filePath(QStringLiteral("toolbar_bk.png")));
    return ok ? 0 : 1;
}
