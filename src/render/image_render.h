#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <memory>

class TButtonItemInfo;
class TImageListItemInfo;
class TToolbarItemInfo;

// Button, toolbar and image-list pictures: compositions of the user's image files on a
// white surface. Their transparent colour is always the bottom-left pixel's colour.
// Missing files are skipped; a file with a recognised extension that cannot be decoded
// raises TError.

struct ButtonPictureStyle
{
    QString defaultImage;
    QString caption;
    int fontType = 0;
    int fontSize = 12;
    qint32 fontColor = 0xFFFFFF;
    int alignment = 1; // TTextAlignment; centred unless set
};

struct ImageListPictureStyle
{
    QString background;
    QStringList images;
    int paddingLeft = 0;
    int paddingTop = 0;
    int paddingRight = 0;
    int paddingBottom = 0;
};

ButtonPictureStyle buttonPictureStyle(const TButtonItemInfo &item);
ImageListPictureStyle imageListPictureStyle(const TImageListItemInfo &item);

// The default image stretched, the caption centred by whole pixels in a regular font,
// never wrapped and cut at the edges.
QImage drawButtonPicture(const ButtonPictureStyle &style, int width, int height);
// The caption's line as drawButtonPicture draws it: box is where in the button (it is cut
// at the box's edges), the line in the box's coordinates.
std::unique_ptr<QTextLayout> buttonCaptionLayout(const ButtonPictureStyle &style, int width, int height, QRect *box);

// The image stretched; a vertical toolbar (any direction but horizontal) first mirrors
// it along its main diagonal so rows become columns.
QImage drawToolbarPicture(const QString &backgroundImage, bool horizontal, int width, int height);

// The background stretched, then the present images side by side from paddingLeft, each
// scaled to the row height; the first one that would pass the right padding ends the row.
QImage drawImageListPicture(const ImageListPictureStyle &style, int width, int height);

// Rows become columns: pixel (x, y) of the image is pixel (y, x) of the result.
QImage transposedImage(const QImage &image);

QImage drawButton(const TButtonItemInfo &item, int width, int height);
QImage drawToolbar(const TToolbarItemInfo &item, int width, int height);
QImage drawImageList(const TImageListItemInfo &item, int width, int height);
