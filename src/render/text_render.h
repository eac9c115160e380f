#pragma once

#include <QImage>
#include <QString>

class TTextItemInfo;

// What a text picture depends on; the other fields of a text item do not change it.
struct TextPictureStyle
{
    QString text;
    int fontType = 0;
    int fontSize = 12;
    qint32 fontColor = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool fillBackground = false;
    qint32 backgroundColor = 0xFFFFFF;
    int alignment = 0; // TTextAlignment
};

// The edge an alignment puts lines at: ta_Start becomes ta_Left or ta_Right by the text's
// first strong character (right for Hebrew, Arabic and the other right-to-left writings).
int placedAlignment(int alignment, const QString &text);

TextPictureStyle textPictureStyle(const TTextItemInfo &item);

// The text from the top of its box, each line placed by the alignment, wrapped between words, cut at the edges, "&" marking
// a mnemonic. Transparent colour: none with a filled background, else white, or for white
// text (drawn on black) the bottom-left pixel's colour.
QImage drawTextPicture(const TextPictureStyle &style, int width, int height);

QImage drawText(const TTextItemInfo &item, int width, int height);
