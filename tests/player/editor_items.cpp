// Exports a page of image strips, underlined texts and the default buttons and toolbars the
// way a package build does (pictures copied under their asset names, showcase.xml, the
// player's fonts trimmed) and writes the editor's picture of that page (the core page
// renderer the canvas paints with). Prints the rectangles of the three groups as JSON; the
// player test shows the exported page in Chromium and compares those parts with the picture.
// Usage: editor_items OUTDIR   (OUTDIR/assets must hold the template's assets already)
#include "app/error.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/item_info.h"
#include "publish/showcase_publish.h"
#include "render/page_render.h"
#include "render/private_fonts.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

template<class T>
T *add(TImageInfo &page, QJsonArray &group, int left, int top, int width, int height)
{
    auto item = std::make_unique<T>();
    item->Setleft(left);
    item->Settop(top);
    item->Setwidth(width);
    item->Setheight(height);
    group.append(QJsonArray{left, top, width, height});
    return static_cast<T *>(page.itemInfoList().Add(std::move(item)));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_items OUTDIR\n");
        return 2;
    }
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    registerPrivateFonts();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString sources = out.filePath(QStringLiteral("sources"));
    QDir().mkpath(sources);
    TUser user(out.filePath(QStringLiteral("UserConfig")));
    user.SetpageWidth(640);
    user.SetpageHeight(400);
    user.SethomePageIndex(0);
    user.SetapplicationIcon(QString());
    user.SetbackgroundMusic(QString());

    // Solid pictures of the given size; colours as 0xRRGGBB.
    auto solid = [&](const char *name, int width, int height, QRgb color) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        const QString path = sources + u'/' + QLatin1String(name);
        image.save(path);
        return path;
    };
    const QString red30x20 = solid("red.png", 30, 20, 0xE01010);
    const QString green10x7 = solid("green.png", 10, 7, 0x10B010);
    const QString teal10x7 = solid("teal.png", 10, 7, 0x108080);
    const QString blue40x10 = solid("blue.png", 40, 10, 0x1010E0);
    const QString yellow20x10 = solid("yellow.png", 20, 10, 0xE0E010);
    const QString magenta10x10 = solid("magenta.png", 10, 10, 0xE010E0);
    const QString cyan2x10 = solid("cyan.png", 2, 10, 0x10E0E0);
    const QString orange15x2 = solid("orange.png", 15, 2, 0xF08010);
    const QString purple2x3 = solid("purple.png", 2, 3, 0x801080);

    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(0));
    TImageInfo &page = *pages.front();
    page.SetbackgroundColor(0xD0F0F8); // 0xBBGGRR: a light cream
    QJsonArray strips, texts, defaults, aligned, together;

    auto strip = [&](int top, QList<int> paddings, const QStringList &images) {
        auto *list = add<TImageListItemInfo>(page, strips, 10, top, 300, 40);
        list->Setbackground(QString());
        list->SetpaddingLeft(paddings[0]);
        list->SetpaddingTop(paddings[1]);
        list->SetpaddingRight(paddings[2]);
        list->SetpaddingBottom(paddings[3]);
        for (const QString &image : images)
            list->add(image);
    };
    // Rows of 30: the magenta one would pass the limit (272 + 30 > 295), so it and the
    // narrow cyan one after it are left out.
    strip(10, {5, 5, 5, 5}, {red30x20, green10x7, blue40x10, yellow20x10, magenta10x10, cyan2x10});
    // Widths 300 / 7 rounded down to 42, seven of them, 294 in all.
    strip(60, {0, 5, 0, 5}, {green10x7, teal10x7, green10x7, teal10x7, green10x7, teal10x7, green10x7});
    // From x -10; a missing picture takes no room; the last one ends exactly at the limit.
    strip(110, {-10, 3, 20, 7}, {red30x20, sources + QStringLiteral("/missing.png"), orange15x2, purple2x3});

    auto text = [&](int left, int top, int width, int height, const QString &value) {
        auto *item = add<TTextItemInfo>(page, texts, left, top, width, height);
        item->Settext(value);
        item->SetfontType(1);
        item->SetfontSize(14);
        item->SetfontColor(0);
        item->SetUnderline(true);
    };
    // The editor underlines the first blank before a line break, the blanks at the end when
    // the line fits the box with them (here it does, and in the third text it does not), none
    // where a line wraps, and leading blanks.
    text(330, 10, 120, 100, QStringLiteral("ab        \r\ncd     "));
    text(330, 120, 100, 80, QStringLiteral("abc            def"));
    text(460, 10, 100, 60, QStringLiteral("    xy              "));

    // Each alignment, in a text and in a caption with no picture: left, centre, right, and
    // the start of a left-to-right and of a right-to-left writing.
    const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD");
    const QList<QPair<int, QString>> alignments = {{ta_Left, QStringLiteral("Mugs")},
                                                   {ta_Center, QStringLiteral("Mugs")},
                                                   {ta_Right, QStringLiteral("Mugs")},
                                                   {ta_Start, QStringLiteral("Mugs")},
                                                   {ta_Start, hebrew}};
    for (int i = 0; i < alignments.size(); ++i) {
        auto *item = add<TTextItemInfo>(page, aligned, 460, 75 + 24 * i, 170, 22);
        item->Settext(alignments[i].second);
        item->SetfontType(1);
        item->SetfontSize(11);
        item->SetfontColor(0);
        item->Setalignment(alignments[i].first);
    }

    // The default pictures on a dark band, where white corners would show.
    QJsonArray background;
    auto *band = add<TRectItemInfo>(page, background, 0, 200, 640, 200);
    band->SetlineWidth(0);
    band->SetbackgroundColor(0x800000);
    add<TButtonItemInfo>(page, defaults, 20, 215, 200, 60)->Setcaption(QString());
    auto *pressed = add<TButtonItemInfo>(page, defaults, 240, 215, 200, 60);
    pressed->Setcaption(QString());
    pressed->SetdefaultImage(buttonClickedImageFile());
    add<TToolbarItemInfo>(page, defaults, 20, 300, 540, 56);
    add<TToolbarItemInfo>(page, defaults, 580, 210, 50, 180)->Setdirection(td_Vertical);
    // A number with a hyphen that does not fit beside the word before it moves down whole.
    auto *number = add<TTextItemInfo>(page, together, 455, 212, 90, 80);
    number->Settext(QStringLiteral("Call 03-1234567 now"));
    number->SetfontType(1);
    number->SetfontSize(11);
    number->SetfontColor(0xFFFFFF);
    for (int i = 0; i < alignments.size(); ++i) {
        auto *button = add<TButtonItemInfo>(page, aligned, 20 + 110 * i, 362, 100, 30);
        button->SetdefaultImage(QString());
        button->Setcaption(alignments[i].second);
        button->SetfontType(1);
        button->SetfontSize(11);
        // Black: a picture-less button loses its white pixels to transparency.
        button->SetfontColor(0);
        button->Setalignment(alignments[i].first);
    }

    try {
        TShowcasePublish publish(&pages, &user, TPublishMessage());
        publish.copyResources(out.absolutePath(), QString());
    } catch (const TError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    if (!renderPage(page, 640, 400).save(out.filePath(QStringLiteral("editor.png"))))
        return 1;
    const QJsonObject groups{{QStringLiteral("strips"), strips},
                             {QStringLiteral("texts"), texts},
                             {QStringLiteral("defaults"), defaults},
                             {QStringLiteral("aligned"), aligned},
                             {QStringLiteral("together"), together}};
    std::fputs(QJsonDocument(groups).toJson(QJsonDocument::Compact).constData(), stdout);
    unregisterPrivateFonts();
    return 0;
}
