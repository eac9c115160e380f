// Writes a page of lines, boxes and ellipses the way the canvas stores them (a line drawn
// leftwards and one drawn upwards keep negative sizes, boxes drawn backwards have their
// corners ordered) through the export's showcase.xml writer, and the editor's own picture of
// that page (the core page renderer, which the canvas objects paint with). The player test
// shows the exported page in Chromium and compares it with the picture.
// Usage: editor_shapes OUTDIR   (writes OUTDIR/showcase.xml and OUTDIR/editor.png)
#include "app/paths.h"
#include "app/user_config.h"
#include "document/item_info.h"
#include "publish/showcase_publish.h"
#include "render/page_render.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

template<class T>
T *add(TImageInfo &page, double left, double top, double width, double height)
{
    auto item = std::make_unique<T>();
    item->Setleft(left);
    item->Settop(top);
    item->Setwidth(width);
    item->Setheight(height);
    return static_cast<T *>(page.itemInfoList().Add(std::move(item)));
}

template<class T>
void shape(T *item, int border, qint32 line, qint32 fill)
{
    item->SetlineWidth(border);
    item->SetlineColor(line);
    item->SetbackgroundColor(fill);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_shapes OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    TUser user(out + QStringLiteral("/UserConfig"));
    user.SetpageWidth(640);
    user.SetpageHeight(400);
    user.SethomePageIndex(0);

    TPageList pages;
    pages.push_back(std::make_unique<TImageInfo>(0));
    TImageInfo &page = *pages.front();
    page.SetbackgroundColor(0xFFFFFF);
    // Colours are 0x00BBGGRR.
    auto *leftwards = add<TLineItemInfo>(page, 300, 40, -250, 100);
    leftwards->SetlineWidth(3);
    leftwards->SetlineColor(0x0000FF);
    auto *flat = add<TLineItemInfo>(page, 20, 200, 280, 0);
    flat->SetlineColor(0xFF0000);
    auto *upwards = add<TLineItemInfo>(page, 330, 380, 0, -150);
    upwards->SetlineWidth(2);
    upwards->SetlineColor(0x008000);
    shape(add<TRectItemInfo>(page, 360, 20, 120, 80), 4, 0x000000, 0x00FFFF);
    shape(add<TRectItemInfo>(page, 500, 20, 100, 60), 1, 0x808080, 0xFFFFFF);
    shape(add<TEllipseItemInfo>(page, 360, 150, 200, 100), 3, 0x800000, 0xFFE0C0);
    // A border at least half as wide as the shape: filled with the border colour.
    shape(add<TRectItemInfo>(page, 580, 150, 20, 30), 12, 0x800080, 0xFFFFFF);
    shape(add<TEllipseItemInfo>(page, 400, 300, 150, 80), 0, 0x000000, 0x0080FF);
    auto *faded = add<TRectItemInfo>(page, 30, 250, 200, 100);
    shape(faded, 2, 0x000000, 0x0000FF);
    faded->Settransparency(50);

    writeShowcaseXml(pages, user, QString(), out + QStringLiteral("/showcase.xml"));
    if (!renderPage(page, 640, 400).save(out + QStringLiteral("/editor.png")))
        return 1;
    std::printf("%s\n", qPrintable(out));
    return 0;
}
