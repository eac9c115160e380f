// Prints where the editor draws the lines of a four-line text, as JSON: for every family,
// bold and italic, and every size from 8 to 48 pt, the baseline of each line (the first row
// below the ink of a line of "H"). The player's line-pitch test compares the player's
// lines in Chromium with these.
#include "app/paths.h"
#include "render/private_fonts.h"
#include "render/text_render.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

QJsonArray baselines(const QImage &picture)
{
    QJsonArray rows;
    bool inked = false;
    for (int y = 0; y < picture.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < picture.width() && !ink; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            ink = qAlpha(pixel) != 0 && qGray(pixel) < 128;
        }
        if (inked && !ink)
            rows.append(y);
        inked = ink;
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    registerPrivateFonts();
    QJsonArray result;
    for (int fontName = 0; fontName <= 2; ++fontName) {
        for (bool bold : {false, true}) {
            for (bool italic : {false, true}) {
                for (int points = 8; points <= 48; ++points) {
                    TextPictureStyle style;
                    style.text = QStringLiteral("H\r\nH\r\nH\r\nH");
                    style.fontType = fontName;
                    style.fontSize = points;
                    style.bold = bold;
                    style.italic = italic;
                    result.append(QJsonObject{{QStringLiteral("fontName"), fontName},
                                              {QStringLiteral("bold"), bold},
                                              {QStringLiteral("italic"), italic},
                                              {QStringLiteral("points"), points},
                                              {QStringLiteral("baselines"), baselines(drawTextPicture(style, 70, 380))}});
                }
            }
        }
    }
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    unregisterPrivateFonts();
    return 0;
}
