/*
 * Loads layout templates from an XML file into TLayer objects and uses them to lay items onto a
 * page. Load reads the Area children of each Layer element, checks their kind codes, and needs at
 * least kTemplateCount templates, keeping none if any check fails. fillPage turns template k's
 * areas into new items scaled by the user's current page size and appends them. relayPage keeps
 * the page's meaningful content, clears the page, fills it from the template and then appends the
 * kept items. A process-wide pointer, set with setCurrentLayerManage, gives other code the manager
 * in use.
 */
#include "layer_manage.h"

#include "image_info.h"
#include "item_info.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/language.h"
#include "app/user_config.h"
#include "app/xml_helper.h"

#include <QFileInfo>

namespace {

// Element and attribute names read from the template file.
const QString kLayer = QStringLiteral("Layer");
const QString kArea = QStringLiteral("Area");
const QString kLeft = QStringLiteral("left");
const QString kTop = QStringLiteral("top");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");
const QString kType = QStringLiteral("type");

// A text item still holding this message was never edited; re-lay drops it.
constexpr int kNewTextMessage = 116;

// Only a pointer is stored here and nothing in this file deletes it.
TLayerManage *g_layerManage = nullptr;

} // namespace

TLayerManage *currentLayerManage()
{
    return g_layerManage;
}

void setCurrentLayerManage(TLayerManage *layerManage)
{
    g_layerManage = layerManage;
}

TLayerManage::TLayerManage(const QString &layerConfigFile) : FlayerConfigFile(layerConfigFile)
{
}

const TLayer *TLayerManage::layer(int index) const
{
    // Gives null for any index outside 0..layerCount() - 1, so callers test the result instead of
    // the index.
    return index >= 0 && index < layerCount() ? Flayers[size_t(index)].get() : nullptr;
}

bool TLayerManage::Load(QString *reason)
{
    // Cleared first, so a failed Load leaves no templates; the new templates are moved in only
    // after every check passes.
    Flayers.clear();
    std::vector<std::unique_ptr<TLayer>> layers;
    auto fail = [&](const QString &why) {
        if (reason)
            *reason = QStringLiteral("The layout templates cannot be used: %1").arg(why);
        return false;
    };
    try {
        TXmlHelper xml(FlayerConfigFile, xhm_read_file);
        const QDomElement root = xml.RootNode();
        for (QDomElement layerNode = root.firstChildElement(kLayer); !layerNode.isNull();
             layerNode = layerNode.nextSiblingElement(kLayer)) {
            auto layer = std::make_unique<TLayer>();
            for (QDomElement areaNode = layerNode.firstChildElement(kArea); !areaNode.isNull();
                 areaNode = areaNode.nextSiblingElement(kArea)) {
                bool ok = false;
                // Parsing in base 10 with ok means text such as "x" or an empty attribute fails
                // instead of reading as 0.
                const int type = areaNode.attribute(kType).toInt(&ok, 10);
                if (!ok || type < 0 || type >= kItemKindCount) {
                    // The message numbers templates and areas from 0, by how many were read before
                    // the bad one, and shows at most 20 characters of the bad value.
                    return fail(QStringLiteral("%1: template %2, area %3 has the type \"%4\", not a kind code "
                                               "from 0 to 8")
                                    .arg(FlayerConfigFile)
                                    .arg(layers.size())
                                    .arg(layer->itemCount())
                                    .arg(areaNode.attribute(kType).left(20)));
                }
                auto area = std::make_unique<TArea>();
                area->Setleft(readNumber(TXmlHelper::getAttribute(areaNode, kLeft, QString())));
                area->Settop(readNumber(TXmlHelper::getAttribute(areaNode, kTop, QString())));
                area->Setwidth(readNumber(TXmlHelper::getAttribute(areaNode, kWidth, QString())));
                area->Setheight(readNumber(TXmlHelper::getAttribute(areaNode, kHeight, QString())));
                // The check above keeps type within 0..8, so narrowing it to quint8 loses nothing.
                area->SetitemType(quint8(type));
                layer->addArea(std::move(area));
            }
            layers.push_back(std::move(layer));
        }
    } catch (const TError &error) {
        // Errors from opening or parsing the file arrive as TError and end the load with its text.
        return fail(error.text());
    }
    // More templates than kTemplateCount are kept; fewer fail the load.
    if (layers.size() < size_t(kTemplateCount)) {
        return fail(QStringLiteral("%1 holds %2 templates; %3 are needed")
                        .arg(FlayerConfigFile)
                        .arg(layers.size())
                        .arg(kTemplateCount));
    }
    Flayers = std::move(layers);
    if (reason)
        reason->clear();
    return true;
}

bool TLayerManage::fillPage(TImageInfo &page, int k, const TUser &user) const
{
    const TLayer *template_ = layer(k);
    if (!template_)
        return false;
    // The size at this moment: template items do not follow later page-size changes.
    const double pageWidth = user.pageWidth();
    const double pageHeight = user.pageHeight();
    for (int v = 0; v < template_->itemCount(); ++v) {
        const TArea *area = template_->area(v);
        std::unique_ptr<TItemInfo> item = createItemInfo(area->itemType());
        // Only a code outside 0..8 gives null, and such an area is skipped.
        if (!item)
            continue;
        item->SetobjectId(v); // a placeholder until the page is shown
        // Example: on an 800 by 600 page, an area at left 0.25, top 0.1, width 0.5 and height 0.2
        // gives an item at 200, 60 that is 400 by 120.
        item->Setleft(pageWidth * area->left());
        item->Settop(pageHeight * area->top());
        item->Setwidth(pageWidth * area->width());
        item->Setheight(pageHeight * area->height());
        // Add gives template image items the page's lowest free image names.
        page.itemInfoList().Add(std::move(item));
    }
    return true;
}

bool TLayerManage::relayPage(TImageInfo &page, int k, const TUser &user) const
{
    // Checked before anything is cleared, so an unknown k leaves the page untouched and the later
    // fillPage call cannot fail.
    if (!layer(k))
        return false;
    TItemInfoList &list = page.itemInfoList();
    // Compared with the message in the current language; a text equal to it counts as unedited and
    // is dropped.
    const QString untouchedText = message(kNewTextMessage);

    // Positions (in the old list) of the items to keep, in keeping order; for an image
    // list, keptWith holds the index (in that order) of the image it stays with.
    std::vector<int> kept;
    std::vector<int> keptWith;
    // Kept items are edited texts, images with a picture together with their bound image lists
    // that hold pictures, and links with a url; every other item is dropped.
    for (int i = 0; i < list.Count(); ++i) {
        const TItemInfo *item = list.item(i);
        if (const auto *text = itemCast<TTextItemInfo>(item)) {
            if (text->text() != untouchedText) {
                kept.push_back(i);
                keptWith.push_back(-1);
            }
        } else if (const auto *image = itemCast<TImageItemInfo>(item)) {
            if (image->image().isEmpty())
                continue;
            const int imageSlot = int(kept.size());
            kept.push_back(i);
            keptWith.push_back(-1);
            // An image list is kept only through its image, placed right after it, so a list whose
            // image is dropped goes too; each list is kept at most once, because its associate
            // names one position.
            for (int j = 0; j < list.Count(); ++j) {
                const auto *strip = itemCast<TImageListItemInfo>(list.item(j));
                if (strip && strip->associate() == i && strip->listImageCount() > 0) {
                    kept.push_back(j);
                    keptWith.push_back(imageSlot);
                }
            }
        } else if (const auto *link = itemCast<TLinkItemInfo>(item)) {
            if (!link->url().isEmpty()) {
                kept.push_back(i);
                keptWith.push_back(-1);
            }
        }
    }

    std::vector<std::unique_ptr<TItemInfo>> old = list.Clear();
    std::vector<std::unique_ptr<TItemInfo>> keep;
    keep.reserve(kept.size());
    for (int position : kept)
        keep.push_back(std::move(old[size_t(position)]));
    old.clear(); // the dropped items

    // Template items come first, and the kept items follow them.
    fillPage(page, k, user);
    std::vector<int> newPosition(keep.size(), -1);
    for (size_t slot = 0; slot < keep.size(); ++slot) {
        // Recorded before Add, so it is the item's position in the new list.
        newPosition[slot] = list.Count();
        // Add gives kept images fresh names, numbered after the template's own images.
        TItemInfo *item = list.Add(std::move(keep[slot]));
        if (auto *strip = itemCast<TImageListItemInfo>(item))
            strip->Setassociate(newPosition[size_t(keptWith[slot])]);
    }
    return true;
}
