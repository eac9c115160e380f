#pragma once

#include <QImage>
#include <QString>
#include <QTextLayout>

#include <memory>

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

// The text without its mnemonic marks: "&x" shows x (underlined, added to underlines when
// given), "&&" shows "&", a last lone "&" nothing.
QString mnemonicText(const QString &text, QList<QTextLayout::FormatRange> *underlines = nullptr);

// Lines as the editor draws a text or a caption: mnemonics shown, CR LF, CR and LF breaking
// lines, wrapped between words (when wrap) at width, each line placed by the alignment (see
// placedAlignment) from the top. Every line has the face's pitch and baseline, whatever
// fallback font draws it. Lines from the one that reaches height on are not laid out.
std::unique_ptr<QTextLayout> layOutText(const QString &text, const QFont &font, int alignment, int width, int height,
                                        bool wrap);

// The text from the top of its box, each line placed by the alignment, wrapped between words, cut at the edges, "&" marking
// a mnemonic. Transparent colour: none with a filled background, else white, or for white
// text (drawn on black) the bottom-left pixel's colour.
QImage drawTextPicture(const TextPictureStyle &style, int width, int height);
// Where the lines of the text wrap (not those that start after a line break): the offsets in
// style.text their first characters are written at, for every line, shown in the box or not.
// The player breaks its lines there, so that both show the same lines.
QList<int> textWraps(const TextPictureStyle &style, int width);
// The lines drawTextPicture draws, in the picture's coordinates.
std::unique_ptr<QTextLayout> textPictureLayout(const TextPictureStyle &style, int width, int height);

QImage drawText(const TTextItemInfo &item, int width, int height);
