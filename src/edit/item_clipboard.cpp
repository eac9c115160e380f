/*
 * Turns a page's selected items into clipboard XML tagged with the showcase name and page number,
 * reads such XML back, and gives a plain-text form of the selection. Pasting copies the read
 * items, shifts them when they go back onto the page they came from, cuts page links that cannot
 * hold, and renumbers image lists' associates to the pasted images. It also builds new picture and
 * text items sized and placed to fit a page.
 */
#include "item_clipboard.h"

#include "document/item_info_list.h"
#include "document/project_file.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

const QString kRoot = QStringLiteral("QuillmereItems");
const QString kShowcase = QStringLiteral("showcase");
const QString kPage = QStringLiteral("page");

// The page an item links to, and a way to send it nowhere.
qint32 linkedPage(const TItemInfo &item)
{
    // Image items give their linked page as is; link items and buttons only when their link type
    // is a page link; every other case gives -1.
    if (const auto *image = itemCast<TImageItemInfo>(&item))
        return image->linkedPage();
    if (const auto *link = itemCast<TLinkItemInfo>(&item))
        return link->linkType() == lt_Page ? link->linkedPage() : -1;
    if (const auto *button = itemCast<TButtonItemInfo>(&item))
        return button->linkType() == lt_Page ? button->linkedPage() : -1;
    return -1;
}

void unlink(TItemInfo &item)
{
    if (auto *image = itemCast<TImageItemInfo>(&item))
        image->SetlinkedPage(-1);
    else if (auto *link = itemCast<TLinkItemInfo>(&item))
        link->SetlinkedPage(-1);
    else if (auto *button = itemCast<TButtonItemInfo>(&item))
        button->SetlinkedPage(-1);
}

} // namespace

QByteArray copiedItemsXml(const TItemInfoList &list, const QList<int> &positions, const QString &showcase,
                          qint32 pageIndex)
{
    // Out-of-range and repeated positions are dropped and the rest sorted, so the copies keep page
    // order.
    QList<int> sorted;
    for (int position : positions) {
        if (position >= 0 && position < list.Count() && !sorted.contains(position))
            sorted.append(position);
    }
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::unique_ptr<TItemInfo>> copies;
    QList<const TItemInfo *> items;
    for (int position : sorted) {
        copies.push_back(copyItemInfo(*list.item(position)));
        // An image list's associate, a position on the page, becomes an index into the copied set,
        // or -1 if that item was not copied; copying positions [2, 5] with the list at 5 pointing
        // to 2 gives 0.
        if (auto *strip = itemCast<TImageListItemInfo>(copies.back().get()))
            strip->Setassociate(qint32(sorted.indexOf(strip->associate())));
        items.append(copies.back().get());
    }
    return itemsToXml(items, kRoot, {{kShowcase, showcase}, {kPage, QString::number(pageIndex)}});
}

bool readCopiedItems(const QByteArray &bytes, const QString &projectFolder, TCopiedItems *copied, QString *reason)
{
    QHash<QString, QString> attributes;
    if (!itemsFromXml(bytes, kRoot, projectFolder, copied->items, &attributes, reason))
        return false;
    copied->showcase = attributes.value(kShowcase);
    bool ok = false;
    // A missing or non-numeric page attribute becomes -1.
    copied->pageIndex = attributes.value(kPage).toInt(&ok);
    if (!ok)
        copied->pageIndex = -1;
    return true;
}

QString copiedItemsText(const TItemInfoList &list, const QList<int> &positions)
{
    QList<int> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    QStringList lines;
    for (int position : sorted) {
        if (position < 0 || position >= list.Count())
            continue;
        const TItemInfo *item = list.item(position);
        // Text items give their text, buttons their caption (plus the URL in angle brackets for a
        // web link that has one), web links their URL, images their name; other items give
        // nothing.
        if (const auto *text = itemCast<TTextItemInfo>(item))
            lines.append(text->text());
        else if (const auto *button = itemCast<TButtonItemInfo>(item))
            lines.append(button->linkType() == lt_Web && !button->url().isEmpty()
                             ? QStringLiteral("%1 <%2>").arg(button->caption(), button->url())
                             : button->caption());
        else if (const auto *link = itemCast<TLinkItemInfo>(item); link && link->linkType() == lt_Web)
            lines.append(link->url());
        else if (const auto *image = itemCast<TImageItemInfo>(item))
            lines.append(image->name());
    }
    // Empty strings are dropped so the text has no blank lines.
    lines.removeAll(QString());
    return lines.join(u'\n');
}

std::vector<std::unique_ptr<TItemInfo>> itemsForPaste(const TCopiedItems &copied, const QString &showcase,
                                                      qint32 targetPage, int targetCount,
                                                      const QSet<qint32> &pageIndexes)
{
    // Same showcase needs a non-empty name that matches; the paste offset applies only when the
    // target is also the source page, so pasted copies do not cover the originals.
    const bool sameShowcase = !showcase.isEmpty() && copied.showcase == showcase;
    const double offset = sameShowcase && copied.pageIndex == targetPage ? kPasteOffset : 0;
    const int count = int(copied.items.size());
    std::vector<std::unique_ptr<TItemInfo>> pasted;
    for (const auto &item : copied.items) {
        std::unique_ptr<TItemInfo> copy = copyItemInfo(*item);
        copy->Setleft(copy->left() + offset);
        copy->Settop(copy->top() + offset);
        const qint32 target = linkedPage(*copy);
        // A page link survives only within the same showcase and to a page number that exists.
        if (target >= 0 && (!sameShowcase || !pageIndexes.contains(target)))
            unlink(*copy);
        if (auto *strip = itemCast<TImageListItemInfo>(copy.get())) {
            const qint32 image = strip->associate();
            // The associate indexes the copied set; pasted items are appended after the
            // targetCount items already there, so with 3 items and associate 0 it becomes 3;
            // anything not pointing at a copied image becomes -1.
            const bool copiedImage = image >= 0 && image < count
                                     && copied.items[size_t(image)]->itemType() == it_Image;
            strip->Setassociate(copiedImage ? targetCount + image : -1);
        }
        pasted.push_back(std::move(copy));
    }
    return pasted;
}

std::unique_ptr<TItemInfo> pictureItem(const QString &file, QSize pictureSize, QSize page, const QPointF &centre)
{
    // No picture size gives half the page; a picture larger than the page is scaled down keeping
    // its aspect, e.g. 2000×1000 on 800×600 becomes 800×400.
    QSizeF size = pictureSize.isEmpty() ? QSizeF(page) / 2 : QSizeF(pictureSize);
    if (size.width() > page.width() || size.height() > page.height())
        size.scale(QSizeF(page), Qt::KeepAspectRatio);
    const double width = std::max(1.0, std::round(size.width()));
    const double height = std::max(1.0, std::round(size.height()));
    // A negative centre x means the page centre.
    const QPointF middle = centre.x() < 0 ? QPointF(page.width() / 2.0, page.height() / 2.0) : centre;
    auto item = createItemInfo(it_Image);
    item->Setwidth(width);
    item->Setheight(height);
    // The item is centred on that point and kept on the page; 800 wide on an 800-wide page always
    // gets left 0.
    item->Setleft(std::clamp(std::round(middle.x() - width / 2), 0.0, std::max(0.0, page.width() - width)));
    item->Settop(std::clamp(std::round(middle.y() - height / 2), 0.0, std::max(0.0, page.height() - height)));
    itemCast<TImageItemInfo>(item.get())->Setimage(file);
    return item;
}

std::unique_ptr<TItemInfo> textItem(const QString &text, QSize page)
{
    auto item = createItemInfo(it_Text);
    // Text items are at most 480×120 and at least 1×1, centred on the page.
    const double width = std::min(480, std::max(1, page.width()));
    const double height = std::min(120, std::max(1, page.height()));
    item->Setwidth(width);
    item->Setheight(height);
    item->Setleft(std::round((page.width() - width) / 2));
    item->Settop(std::round((page.height() - height) / 2));
    itemCast<TTextItemInfo>(item.get())->Settext(text);
    return item;
}
