#include "text_render.h"

#include "document/item_info.h"
#include "render/item_font.h"
#include "render/item_picture.h"

#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace {

constexpr qint32 kWindowsWhite = 0xFFFFFF;

// CR LF, and a lone CR or LF, each start a new line.
QString withLineBreaks(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

} // namespace

QString mnemonicText(const QString &text, QList<QTextLayout::FormatRange> *underlines)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&') {
            shown += text.at(i);
            continue;
        }
        // "&&" is a "&"; a lone "&" at the end is dropped.
        if (++i == text.size())
            break;
        if (text.at(i) != u'&' && underlines) {
            QTextLayout::FormatRange range;
            range.start = int(shown.size());
            range.length = 1;
            range.format.setFontUnderline(true);
            underlines->append(range);
        }
        shown += text.at(i);
    }
    return shown;
}

std::unique_ptr<QTextLayout> layOutText(const QString &text, const QFont &font, int alignment, int width, int height,
                                        bool wrap)
{
    // The text and emoji selectors draw nothing: a browser skips them when its font lacks
    // them, where Qt would take some font of the system for them.
    QString visible = withLineBreaks(text);
    visible.remove(QChar(0xFE0E)).remove(QChar(0xFE0F));
    QList<QTextLayout::FormatRange> underlines;
    QString shown = mnemonicText(visible, &underlines);
    shown.replace(u'\n', QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(shown, font);
    layout->setCacheEnabled(true);
    layout->setFormats(underlines);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    // The paragraph's direction by its first strong character; lines are placed below by
    // absolute edges, so Qt must not turn left and right around.
    const bool rightToLeft = text.isRightToLeft();
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout->setTextOption(option);

    // Every line takes the face's pitch and puts its baseline where the face's would be,
    // whatever fallback font it draws with: a line of Thai or emoji stands as a Latin one.
    const QFontMetricsF metrics(font);
    const qreal pitch = metrics.ascent() + metrics.descent();
    const qreal leading = metrics.leading();
    const int placed = placedAlignment(alignment, text);
    qreal y = -leading;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax(0, width));
        y = qCeil(y + leading);
        const qreal advance = line.horizontalAdvance();
        const qreal x = placed == ta_Right ? width - advance : placed == ta_Center ? (width - advance) / 2 : 0;
        line.setPosition(QPointF(x, y + metrics.ascent() - line.ascent()));
        y += pitch;
        // Lines below the box are not drawn.
        if (y >= height)
            break;
    }
    layout->endLayout();
    return layout;
}

int placedAlignment(int alignment, const QString &text)
{
    if (alignment == ta_Start)
        return text.isRightToLeft() ? ta_Right : ta_Left;
    return alignment == ta_Center || alignment == ta_Right ? alignment : ta_Left;
}

TextPictureStyle textPictureStyle(const TTextItemInfo &item)
{
    TextPictureStyle style;
    style.text = item.text();
    style.fontType = item.fontType();
    style.fontSize = item.fontSize();
    style.fontColor = item.fontColor();
    style.bold = item.Bold();
    style.italic = item.Italic();
    style.underline = item.Underline();
    style.fillBackground = item.fillBackground();
    style.backgroundColor = item.backgroundColor();
    style.alignment = item.alignment();
    return style;
}

std::unique_ptr<QTextLayout> textPictureLayout(const TextPictureStyle &style, int width, int height)
{
    QFont font = itemFont(style.fontType, style.fontSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return layOutText(style.text, font, style.alignment, width, height, true);
}

QImage drawTextPicture(const TextPictureStyle &style, int width, int height)
{
    if (width < 1 || height < 1)
        return emptyItemPicture();
    const bool whiteText = style.fontColor == kWindowsWhite;
    QRgb background = qRgb(255, 255, 255);
    if (style.fillBackground)
        background = rgbFromWindowsColor(style.backgroundColor);
    else if (whiteText)
        background = qRgb(0, 0, 0);
    QImage surface = createDrawingSurface(width, height, background);

    if (!style.text.isEmpty()) {
        QPainter painter(&surface);
        painter.setPen(colorFromWindowsColor(style.fontColor));
        textPictureLayout(style, width, height)->draw(&painter, QPointF(0, 0));
    }

    std::optional<QRgb> transparent;
    if (!style.fillBackground)
        transparent = whiteText ? bottomLeftColor(surface) : qRgb(255, 255, 255);
    return finishItemPicture(std::move(surface), transparent);
}

QImage drawText(const TTextItemInfo &item, int width, int height)
{
    return drawTextPicture(textPictureStyle(item), width, height);
}
