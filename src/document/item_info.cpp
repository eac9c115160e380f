/*
 * Each item class's constructor sets its type code and takes default values from the application's
 * settings. Each Copy first copies the shared geometry through TItemInfo::Copy and then its own
 * fields. createItemInfo builds a fresh item from a type code. copyItemInfo reads the source's
 * stored type and copies through the matching class, and because TItemInfo::Copy carries the type
 * code over, every copy can itself be copied the same way. Codes outside the switch cases make
 * both factories return nullptr, which callers must check.
 */
#include "item_info.h"

#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"

namespace {

// The text a new text item starts with (also what re-lay treats as untouched).
constexpr int kNewTextMessage = 116;

// The static_cast relies on the source really being a T; copyItemInfo ensures this only because
// each class's stored itemType matches its case.
template<class T>
std::unique_ptr<TItemInfo> copyAs(const TItemInfo &source)
{
    auto copy = std::make_unique<T>();
    copy->Copy(static_cast<const T &>(source));
    return copy;
}

} // namespace

TItemInfo::TItemInfo(quint8 itemType) : FitemType(itemType)
{
}

// Along with the geometry, the object id and the type code are copied, so a copy carries the
// source's object id.
void TItemInfo::Copy(const TItemInfo &info)
{
    Fparent_width = info.Fparent_width;
    Fwidth = info.Fwidth;
    FobjectId = info.FobjectId;
    Fparent_height = info.Fparent_height;
    Ftop = info.Ftop;
    Fheight = info.Fheight;
    Fleft = info.Fleft;
    Ftransparency = info.Ftransparency;
    FitemType = info.FitemType;
}

TLineItemInfo::TLineItemInfo() : TItemInfo(kItemType)
{
}

void TLineItemInfo::Copy(const TLineItemInfo &info)
{
    TItemInfo::Copy(info);
    FlineWidth = info.FlineWidth;
    FlineColor = info.FlineColor;
}

void TRectItemInfo::Copy(const TRectItemInfo &info)
{
    TItemInfo::Copy(info);
    FlineWidth = info.FlineWidth;
    FlineColor = info.FlineColor;
    FbackgroundColor = info.FbackgroundColor;
}

void TEllipseItemInfo::Copy(const TEllipseItemInfo &info)
{
    TItemInfo::Copy(info);
    FlineWidth = info.FlineWidth;
    FlineColor = info.FlineColor;
    FbackgroundColor = info.FbackgroundColor;
}

TTextItemInfo::TTextItemInfo() : TItemInfo(kItemType), Ftext(message(kNewTextMessage))
{
}

void TTextItemInfo::Copy(const TTextItemInfo &info)
{
    TItemInfo::Copy(info);
    Ftext = info.Ftext;
    FfontType = info.FfontType;
    FfontFile = info.FfontFile;
    FfillBackground = info.FfillBackground;
    FfontSize = info.FfontSize;
    FItalic = info.FItalic;
    FbackgroundColor = info.FbackgroundColor;
    FfontColor = info.FfontColor;
    FBold = info.FBold;
    FUnderline = info.FUnderline;
    FShadow = info.FShadow;
    FShadowColor = info.FShadowColor;
    Falignment = info.Falignment;
}

void TImageItemInfo::Copy(const TImageItemInfo &info)
{
    TItemInfo::Copy(info);
    Fimage = info.Fimage;
    Furl = info.Furl;
    Fname = info.Fname;
    FlinkedPage = info.FlinkedPage;
    FcanZoomin = info.FcanZoomin;
}

TImageListItemInfo::TImageListItemInfo() : TItemInfo(kItemType)
{
    // The user's own list background wins when one is set; with no current user, or an empty
    // setting, the default file is used.
    const TUser *user = currentUser();
    if (user && !user->imageListBackground().isEmpty())
        Fbackground = user->imageListBackground();
    else
        Fbackground = imageListBackgroundFile();
}

void TImageListItemInfo::Copy(const TImageListItemInfo &info)
{
    TItemInfo::Copy(info);
    // Appends rather than replaces: into a fresh item, as copyAs makes, the list ends up equal to
    // the source; into an item that already holds images, those come first.
    FimageList.append(info.FimageList);
    FborderColor = info.FborderColor;
    FpaddingTop = info.FpaddingTop;
    FpaddingLeft = info.FpaddingLeft;
    // Overwrites the background the constructor chose, so a copy keeps the source's background
    // rather than the current user's setting.
    Fbackground = info.Fbackground;
    FpaddingRight = info.FpaddingRight;
    FpaddingBottom = info.FpaddingBottom;
    Fassociate = info.Fassociate;
}

TLinkItemInfo::TLinkItemInfo() : TItemInfo(kItemType), Furl(makerWebAddress())
{
}

void TLinkItemInfo::Copy(const TLinkItemInfo &info)
{
    TItemInfo::Copy(info);
    Furl = info.Furl;
    FlinkType = info.FlinkType;
    FlinkedPage = info.FlinkedPage;
}

TButtonItemInfo::TButtonItemInfo()
    : TItemInfo(kItemType),
      Furl(makerWebAddress()),
      FdefaultImage(buttonDefaultImageFile()),
      FclickedImage(buttonClickedImageFile())
{
}

void TButtonItemInfo::Copy(const TButtonItemInfo &info)
{
    TItemInfo::Copy(info);
    FlinkType = info.FlinkType;
    FlinkedPage = info.FlinkedPage;
    FfontType = info.FfontType;
    FfontSize = info.FfontSize;
    Fcaption = info.Fcaption;
    Falignment = info.Falignment;
    Furl = info.Furl;
    FfontColor = info.FfontColor;
    FdefaultImage = info.FdefaultImage;
    // Both images replace the defaults set by the constructor, including an empty name.
    FclickedImage = info.FclickedImage;
}

TToolbarItemInfo::TToolbarItemInfo() : TItemInfo(kItemType), FbackgroundImage(toolbarBackgroundFile())
{
}

void TToolbarItemInfo::Copy(const TToolbarItemInfo &info)
{
    TItemInfo::Copy(info);
    Fdirection = info.Fdirection;
    FbackgroundImage = info.FbackgroundImage;
}

std::unique_ptr<TItemInfo> createItemInfo(int itemType)
{
    // Every case builds a new item with its constructor defaults.
    switch (itemType) {
    case it_Line:
        return std::make_unique<TLineItemInfo>();
    case it_Rect:
        return std::make_unique<TRectItemInfo>();
    case it_Ellipse:
        return std::make_unique<TEllipseItemInfo>();
    case it_Text:
        return std::make_unique<TTextItemInfo>();
    case it_Image:
        return std::make_unique<TImageItemInfo>();
    case it_ImageList:
        return std::make_unique<TImageListItemInfo>();
    case it_Link:
        return std::make_unique<TLinkItemInfo>();
    case it_Button:
        return std::make_unique<TButtonItemInfo>();
    case it_Toolbar:
        return std::make_unique<TToolbarItemInfo>();
    default:
        return nullptr;
    }
}

std::unique_ptr<TItemInfo> copyItemInfo(const TItemInfo &source)
{
    // Dispatches on the stored type code, not on the object's dynamic class.
    switch (source.itemType()) {
    case it_Line:
        return copyAs<TLineItemInfo>(source);
    case it_Rect:
        return copyAs<TRectItemInfo>(source);
    case it_Ellipse:
        return copyAs<TEllipseItemInfo>(source);
    case it_Text:
        return copyAs<TTextItemInfo>(source);
    case it_Image:
        return copyAs<TImageItemInfo>(source);
    case it_ImageList:
        return copyAs<TImageListItemInfo>(source);
    case it_Link:
        return copyAs<TLinkItemInfo>(source);
    case it_Button:
        return copyAs<TButtonItemInfo>(source);
    case it_Toolbar:
        return copyAs<TToolbarItemInfo>(source);
    default:
        return nullptr;
    }
}
