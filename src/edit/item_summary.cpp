/*
 * Turns an item or a selection into one line of text. An item's line gives its kind name, at most
 * twenty characters of its words, and its left, top, width and height rounded to whole pixels.
 * selectionSummary first drops positions outside the page's list, then gives a nothing-selected
 * line, one item's summary, or a count.
 */
#include "item_summary.h"

#include "document/image_info.h"
#include "document/item_info.h"
#include "document/item_info_list.h"

#include <cmath>

namespace {

constexpr int kWordsShown = 20;

QString kindName(int kind)
{
    // Indexed by kind code. A code outside 0 to kItemKindCount - 1 reads "Item".
    static const char *const names[kItemKindCount] = {"Line",  "Box",        "Ellipse", "Text",   "Image",
                                                      "Image list", "Link", "Button",  "Toolbar"};
    return kind >= 0 && kind < kItemKindCount ? QString::fromLatin1(names[kind]) : QStringLiteral("Item");
}

QString wordsOf(const TItemInfo &item)
{
    if (const auto *text = itemCast<TTextItemInfo>(&item))
        return text->text();
    if (const auto *button = itemCast<TButtonItemInfo>(&item))
        return button->caption();
    if (const auto *image = itemCast<TImageItemInfo>(&item))
        return image->name();
    // Only web links show their address; other link types give no words.
    if (const auto *link = itemCast<TLinkItemInfo>(&item))
        return link->linkType() == lt_Web ? link->url() : QString();
    return QString();
}

QString pixels(double value)
{
    return QString::number(std::lround(value));
}

} // namespace

QString itemSummary(const TItemInfo &item)
{
    QString words = wordsOf(item).simplified();
    // A 30-character text keeps its first 20 characters, with trailing spaces trimmed, followed by
    // an ellipsis.
    if (words.size() > kWordsShown)
        words = words.left(kWordsShown).trimmed() + QChar(0x2026);
    QString summary = kindName(item.itemType());
    if (!words.isEmpty())
        summary += QStringLiteral(" '%1'").arg(words);
    return summary + QStringLiteral(", %1, %2, %3 × %4")
                         .arg(pixels(item.left()), pixels(item.top()), pixels(item.width()), pixels(item.height()));
}

QString selectionSummary(const TImageInfo *page, const QList<int> &positions)
{
    if (!page)
        return QStringLiteral("No page");
    const TItemInfoList &items = page->itemInfoList();
    QList<int> valid;
    for (int position : positions) {
        if (position >= 0 && position < items.Count())
            valid.append(position);
    }
    if (valid.isEmpty())
        return QStringLiteral("Page '%1', nothing selected").arg(page->pageName());
    // Exactly one valid position gives that item's full summary. Two or more give only a count,
    // which includes any repeated positions.
    if (valid.size() == 1)
        return itemSummary(*items.item(valid.first()));
    return QStringLiteral("%1 items selected").arg(valid.size());
}
