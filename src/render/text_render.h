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

// The characters a text draws: "&x" shows x, "&&" shows "&", a last lone "&" nothing; line
// breaks become line separators; text and emoji selectors are left out.
QString drawnText(const QString &text);

// Lines as the editor draws a text or a caption: mnemonics shown, CR LF, CR and LF breaking
// lines, wrapped between words (when wrap) at width, each line placed by the alignment (see
// placedAlignment) from the top. Every line has the face's pitch and baseline, whatever
// fallback font draws it. Lines from the one that reaches height on are not laid out.
std::unique_ptr<QTextLayout> layOutText(const QString &text, const QFont &font, int alignment, int width, int height,
                                        bool wrap);

// Draws a layout of layOutText at position; emoji at their exact size (Qt's own drawing sizes
// them in steps of two pixels).
void drawTextLayout(QPainter *painter, const QTextLayout &layout, const QPointF &position);

// The text from the top of its box, each line placed by the alignment, wrapped between words, cut at the edges, "&" marking
// a mnemonic. Transparent colour: none with a filled background, else white, or for white
// text (drawn on black) the bottom-left pixel's colour.
QImage drawTextPicture(const TextPictureStyle &style, int width, int height);
// A line of a text that wraps: the offset in the text its first character is written at and,
// for a text with right-to-left writing, the directions a browser needs either side of the
// wrap to order each line as the editor orders the whole text ('l' left to right, 'r' right
// to left, 'a' Arabic letter; 0 none): what the text after the wrap counts as for the end of
// the line above, and the last strong direction before the wrap for the line below.
struct TTextWrap
{
    int offset = 0;
    char16_t before = 0;
    char16_t after = 0;
};

// Where the lines of the text wrap (not those that start after a line break), for every line,
// shown in the box or not. The player breaks its lines there, so that both show the same lines.
QList<TTextWrap> textWraps(const TextPictureStyle &style, int width);
// The lines drawTextPicture draws, in the picture's coordinates.
std::unique_ptr<QTextLayout> textPictureLayout(const TextPictureStyle &style, int width, int height);

QImage drawText(const TTextItemInfo &item, int width, int height);
