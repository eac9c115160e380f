#pragma once

#include "document/image_info.h"
#include "document/item_info.h"
#include "document/item_info_list.h"

#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QString>

// Generated showcases for the package benchmarks: `pageCount` pages, each with a picture
// background, an image, an image strip of four pictures and a text, over 2 * pageCount
// distinct pictures of about 200 KB written into `folder`.

// Noise compresses badly, so a 480 x 480 JPEG of it weighs about 200 KB.
inline QString makeNoisePicture(const QString &folder, int n)
{
    QImage image(480, 480, QImage::Format_RGB32);
    auto *random = QRandomGenerator::global();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random->generate() | 0xFF000000u;
    }
    const QString path = folder + QStringLiteral("/picture%1.jpg").arg(n);
    image.save(path, "JPEG", 90);
    return path;
}

inline TPageList generatedShowcase(int pageCount, const QString &folder, qint64 *pictureBytes = nullptr)
{
    QStringList pictures;
    qint64 bytes = 0;
    for (int i = 0; i < 2 * pageCount; ++i) {
        pictures.append(makeNoisePicture(folder, i));
        bytes += QFileInfo(pictures.last()).size();
    }
    if (pictureBytes)
        *pictureBytes = bytes;
    TPageList pages;
    const int count = int(pictures.size());
    for (int p = 0; p < pageCount; ++p) {
        auto page = std::make_unique<TImageInfo>(p);
        page->SetpageName(QStringLiteral("Page %1").arg(p + 1));
        page->SetbackgroundType(bt_Image);
        page->SetbackgroundFile(pictures.at(p * 2));
        auto image = createItemInfo(it_Image);
        image->Setwidth(300);
        image->Setheight(300);
        itemCast<TImageItemInfo>(image.get())->Setimage(pictures.at(p * 2 + 1));
        page->itemInfoList().Add(std::move(image));
        auto list = createItemInfo(it_ImageList);
        list->Setleft(400);
        list->Setwidth(300);
        list->Setheight(200);
        for (int j = 0; j < 4; ++j)
            itemCast<TImageListItemInfo>(list.get())->add(pictures.at((p * 2 + j) % count));
        page->itemInfoList().Add(std::move(list));
        auto text = createItemInfo(it_Text);
        text->Settop(400);
        text->Setwidth(300);
        text->Setheight(60);
        page->itemInfoList().Add(std::move(text));
        pages.push_back(std::move(page));
    }
    return pages;
}
