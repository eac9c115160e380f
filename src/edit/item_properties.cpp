/*
 * Builds one static table of item properties and answers lookups against it. Each entry pairs an
 * id and a caption with QVariant-based getter and setter closures over one item kind's own member
 * functions. The closures cast the item to the kind named in the template without checking, so a
 * caller must pass only an item whose kind matches the entry's itemType. itemProperty and
 * itemProperties search the table in order, and a kind's own entry wins over a common one.
 * itemGeometry copies the four position fields into a value that can be compared.
 */
#include "item_properties.h"

#include "document/item_info.h"

namespace {

// Class is given explicitly; Value and Arg are deduced from the member pointers. Stored is the
// getter's type without const or reference, so a getter returning const QString & stores a plain
// QString in the QVariant, and set reads that same type back with value<Stored>().
template<class Class, class Value, class Arg>
TItemProperty makeProperty(const char *id, const char *caption, Value (Class::*get)() const,
                           void (Class::*set)(Arg), bool changesLook = true)
{
    using Stored = std::decay_t<Value>;
    TItemProperty property;
    property.id = QByteArray(id);
    property.caption = QString::fromLatin1(caption);
    // Entries declared on the base class get -1, which marks them as common to every kind. Any
    // other Class must provide a kItemType constant.
    if constexpr (std::is_same_v<Class, TItemInfo>)
        property.itemType = -1;
    else
        property.itemType = Class::kItemType;
    // Each lambda captures its member-function pointer by value, so an entry needs nothing outside
    // itself once the table is built.
    property.get = [get](const TItemInfo &item) {
        return QVariant::fromValue<Stored>((static_cast<const Class &>(item).*get)());
    };
    property.set = [set](TItemInfo &item, const QVariant &value) {
        (static_cast<Class &>(item).*set)(value.value<Stored>());
    };
    property.changesLook = changesLook;
    return property;
}

// The list of image files of an image list has no single setter: it is replaced whole.
TItemProperty imageListProperty()
{
    TItemProperty property;
    property.id = QByteArrayLiteral("imageList");
    property.caption = QStringLiteral("Pictures");
    property.itemType = it_ImageList;
    property.get = [](const TItemInfo &item) {
        return QVariant(static_cast<const TImageListItemInfo &>(item).imageList());
    };
    // The list is emptied first and then refilled in the given order, so the new value replaces
    // the old one rather than adding to it. This entry keeps changesLook at its default of true.
    property.set = [](TItemInfo &item, const QVariant &value) {
        auto &list = static_cast<TImageListItemInfo &>(item);
        list.clear();
        for (const QString &image : value.toStringList())
            list.add(image);
    };
    return property;
}

// Stringizes the getter's name as the id and pastes Set before it for the setter. For example,
// QM_PROPERTY(TTextItemInfo, fontSize, "Font size") pairs &TTextItemInfo::fontSize with
// &TTextItemInfo::SetfontSize under the id "fontSize".
#define QM_PROPERTY(Class, name, caption) makeProperty<Class>(#name, caption, &Class::name, &Class::Set##name)

const QList<TItemProperty> &allProperties()
{
    // Built on the first call and never changed afterwards, so the pointers that itemProperty and
    // itemProperties hand out stay valid. Table order is the order itemProperties returns. Only
    // the four position entries pass false for changesLook. Ids such as lineWidth and linkedPage
    // repeat across kinds, which is why lookups match the kind as well as the id.
    static const QList<TItemProperty> properties = {
        makeProperty<TItemInfo>("left", "Left", &TItemInfo::left, &TItemInfo::Setleft, false),
        makeProperty<TItemInfo>("top", "Top", &TItemInfo::top, &TItemInfo::Settop, false),
        makeProperty<TItemInfo>("width", "Width", &TItemInfo::width, &TItemInfo::Setwidth, false),
        makeProperty<TItemInfo>("height", "Height", &TItemInfo::height, &TItemInfo::Setheight, false),
        QM_PROPERTY(TItemInfo, transparency, "Transparency"),

        QM_PROPERTY(TLineItemInfo, lineWidth, "Line width"),
        QM_PROPERTY(TLineItemInfo, lineColor, "Line colour"),

        QM_PROPERTY(TRectItemInfo, lineWidth, "Border width"),
        QM_PROPERTY(TRectItemInfo, lineColor, "Border colour"),
        QM_PROPERTY(TRectItemInfo, backgroundColor, "Fill colour"),

        QM_PROPERTY(TEllipseItemInfo, lineWidth, "Border width"),
        QM_PROPERTY(TEllipseItemInfo, lineColor, "Border colour"),
        QM_PROPERTY(TEllipseItemInfo, backgroundColor, "Fill colour"),

        QM_PROPERTY(TTextItemInfo, text, "Text"),
        QM_PROPERTY(TTextItemInfo, fontType, "Font"),
        QM_PROPERTY(TTextItemInfo, fontSize, "Font size"),
        QM_PROPERTY(TTextItemInfo, fontColor, "Font colour"),
        QM_PROPERTY(TTextItemInfo, Bold, "Bold"),
        QM_PROPERTY(TTextItemInfo, Italic, "Italic"),
        QM_PROPERTY(TTextItemInfo, Underline, "Underline"),
        QM_PROPERTY(TTextItemInfo, Shadow, "Shadow"),
        QM_PROPERTY(TTextItemInfo, ShadowColor, "Shadow colour"),
        QM_PROPERTY(TTextItemInfo, alignment, "Alignment"),
        QM_PROPERTY(TTextItemInfo, backgroundColor, "Background colour"),

        QM_PROPERTY(TImageItemInfo, image, "Picture"),
        QM_PROPERTY(TImageItemInfo, name, "Image name"),
        QM_PROPERTY(TImageItemInfo, linkedPage, "Linked page"),
        QM_PROPERTY(TImageItemInfo, canZoomin, "Zoom in"),

        imageListProperty(),
        QM_PROPERTY(TImageListItemInfo, background, "Background"),
        QM_PROPERTY(TImageListItemInfo, paddingLeft, "Padding left"),
        QM_PROPERTY(TImageListItemInfo, paddingTop, "Padding top"),
        QM_PROPERTY(TImageListItemInfo, paddingRight, "Padding right"),
        QM_PROPERTY(TImageListItemInfo, paddingBottom, "Padding bottom"),
        QM_PROPERTY(TImageListItemInfo, associate, "Associated image"),

        QM_PROPERTY(TLinkItemInfo, url, "Address"),
        QM_PROPERTY(TLinkItemInfo, linkType, "Link type"),
        QM_PROPERTY(TLinkItemInfo, linkedPage, "Linked page"),

        QM_PROPERTY(TButtonItemInfo, caption, "Caption"),
        QM_PROPERTY(TButtonItemInfo, fontType, "Font"),
        QM_PROPERTY(TButtonItemInfo, fontSize, "Font size"),
        QM_PROPERTY(TButtonItemInfo, fontColor, "Font colour"),
        QM_PROPERTY(TButtonItemInfo, alignment, "Alignment"),
        QM_PROPERTY(TButtonItemInfo, defaultImage, "Picture"),
        QM_PROPERTY(TButtonItemInfo, clickedImage, "Pressed picture"),
        QM_PROPERTY(TButtonItemInfo, url, "Address"),
        QM_PROPERTY(TButtonItemInfo, linkType, "Link type"),
        QM_PROPERTY(TButtonItemInfo, linkedPage, "Linked page"),

        QM_PROPERTY(TToolbarItemInfo, direction, "Direction"),
        QM_PROPERTY(TToolbarItemInfo, backgroundImage, "Background"),
    };
    return properties;
}

} // namespace

const TItemProperty *itemProperty(int itemType, const QByteArray &id)
{
    const TItemProperty *common = nullptr;
    // Returns a kind's own entry as soon as it is found, but only remembers a common one. For
    // example, "lineWidth" asked for a box gives the TRectItemInfo entry, while "left" for any
    // kind falls through to the common entry after the loop. An id the kind lacks gives null.
    for (const TItemProperty &property : allProperties()) {
        if (property.id != id)
            continue;
        if (property.itemType == itemType)
            return &property;
        if (property.itemType == -1)
            common = &property;
    }
    return common;
}

QList<const TItemProperty *> itemProperties(int itemType)
{
    QList<const TItemProperty *> found;
    for (const TItemProperty &property : allProperties()) {
        if (property.itemType == -1)
            found.append(&property);
    }
    // The second pass appends the kind's own entries after all the common ones, each group in
    // table order.
    for (const TItemProperty &property : allProperties()) {
        if (property.itemType == itemType)
            found.append(&property);
    }
    return found;
}

TItemGeometry itemGeometry(const TItemInfo &item)
{
    return TItemGeometry{item.left(), item.top(), item.width(), item.height()};
}
