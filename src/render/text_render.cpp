#include "text_render.h"

#include "document/item_info.h"
#include "render/item_font.h"
#include "render/item_picture.h"

#include <QPainter>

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
        QFont font = itemFont(style.fontType, style.fontSize);
        font.setBold(style.bold);
        font.setItalic(style.italic);
        font.setUnderline(style.underline);
        QPainter painter(&surface);
        painter.setFont(font);
        painter.setPen(colorFromWindowsColor(style.fontColor));
        // Absolute: Qt would otherwise turn left and right around for right-to-left text.
        const int placed = placedAlignment(style.alignment, style.text);
        const Qt::Alignment horizontal = placed == ta_Center ? Qt::AlignHCenter
                                         : placed == ta_Right ? Qt::AlignRight | Qt::AlignAbsolute
                                                              : Qt::AlignLeft | Qt::AlignAbsolute;
        painter.drawText(QRect(0, 0, width, height),
                         int(horizontal | Qt::AlignTop) | Qt::TextWordWrap | Qt::TextShowMnemonic,
                         withLineBreaks(style.text));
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
