/*
 * Defines the records that describe what a page holds: a common base with position, size, identity
 * and transparency, and one class per kind that adds that kind's fields, each with plain getters
 * and setters and defaults set where the fields are declared. Each class fixes its kind code
 * through the protected base constructor and publishes it as kItemType, which itemCast compares
 * with itemType() to turn a base pointer into the kind's class without dynamic_cast. New items
 * come from createItemInfo by kind code, and duplicates come from copyItemInfo, which pairs the
 * factory with the class's own Copy, since copy construction and assignment are deleted. Colours
 * are stored as Windows-style integers and alignments as plain integers holding TTextAlignment
 * values.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Page items: plain records of the nine kinds a page holds. Code switches on itemType()
// and casts with itemCast<>; there are no virtual operations besides the destructor.
// An item belongs to exactly one TItemInfoList, which owns it.

enum TLinkType : int { lt_Page = 0, lt_Web = 1 };
// Stored as a toolbar's direction; a new toolbar is horizontal.
enum TToolbarDirection : int { td_Horizontal = 0, td_Vertical = 1 };
// How the lines of a text or a button's caption stand in their box. Start is the left edge
// for a text that begins left-to-right, the right edge for one that begins right-to-left.
enum TTextAlignment : int { ta_Left = 0, ta_Center = 1, ta_Right = 2, ta_Start = 3 };
// Number of TTextAlignment values, so a valid stored alignment lies in 0..kTextAlignmentCount - 1,
// that is 0..3.
constexpr int kTextAlignmentCount = 4;

// The kind codes, as stored in the project file.
enum TItemKind : quint8 {
    // Each kind class below passes one of these codes to the base constructor and publishes it as
    // kItemType.
    it_Line = 0,
    it_Rect = 1,
    it_Ellipse = 2,
    it_Text = 3,
    it_Image = 4,
    it_ImageList = 5,
    it_Link = 6,
    it_Button = 7,
    it_Toolbar = 8,
};
// The codes run densely from 0, so a code c is valid when 0 <= c < kItemKindCount; the layout
// loader rejects area types outside that range, and createItemInfo returns null for them.
constexpr int kItemKindCount = 9;

// Default web address of new links and buttons.
inline QString makerWebAddress() { return QStringLiteral("https://example.com/"); }

// Windows colour values 0x00BBGGRR.
constexpr qint32 kColorGrey = 0x808080;
// These three constants are the defaults of the item classes' colour fields; black is all channels
// zero.
constexpr qint32 kColorWhite = 0xFFFFFF;
constexpr qint32 kColorBlack = 0;

// The part every item shares: a rectangle on the page, the parent_width and parent_height pair, an
// objectId, a transparency, and the kind code fixed at construction.
class TItemInfo
{
public:
    // Virtual so that a list holding std::unique_ptr<TItemInfo> destroys the whole kind object,
    // not just the base part.
    virtual ~TItemInfo() = default;
    // Copying through a base reference would lose the kind's fields, so it is disabled; full
    // duplicates come from copyItemInfo instead.
    TItemInfo(const TItemInfo &) = delete;
    TItemInfo &operator=(const TItemInfo &) = delete;

    // Copies the base fields, itemType and objectId included.
    void Copy(const TItemInfo &info);

    double parent_width() const { return Fparent_width; }
    double width() const { return Fwidth; }
    qint32 objectId() const { return FobjectId; }
    double parent_height() const { return Fparent_height; }
    double top() const { return Ftop; }
    double height() const { return Fheight; }
    double left() const { return Fleft; }
    qint32 transparency() const { return Ftransparency; }
    // Has no setter and is set only by the constructor, so an item never changes kind.
    quint8 itemType() const { return FitemType; }

    void Setparent_width(double value) { Fparent_width = value; }
    void Setwidth(double value) { Fwidth = value; }
    // objectId starts at -1; TItemInfoList looks items up by it and takes the first match.
    void SetobjectId(qint32 value) { FobjectId = value; }
    void Setparent_height(double value) { Fparent_height = value; }
    void Settop(double value) { Ftop = value; }
    void Setheight(double value) { Fheight = value; }
    void Setleft(double value) { Fleft = value; }
    // Transparency starts at 100 and is stored unchecked.
    void Settransparency(qint32 value) { Ftransparency = value; }

protected:
    // Only the kind classes make items, so itemType always matches the object's class.
    explicit TItemInfo(quint8 itemType);

private:
    // Position and size are doubles; the layout manager sets them as the page size times an area's
    // fraction.
    double Fparent_width = 0;
    double Fwidth = 0;
    qint32 FobjectId = -1;
    double Fparent_height = 0;
    double Ftop = 0;
    double Fheight = 0;
    double Fleft = 0;
    qint32 Ftransparency = 100;
    // Has no default because the protected constructor always assigns it.
    quint8 FitemType;
};

// A line item adds only stroke width and colour to the base fields.
class TLineItemInfo : public TItemInfo
{
public:
    // itemCast compares this value with itemType(), so it must equal the code the constructor
    // passes to TItemInfo.
    static constexpr quint8 kItemType = it_Line;
    TLineItemInfo();
    // Takes its own class, so it hides TItemInfo::Copy rather than overriding it; copyItemInfo
    // reaches it by first creating the matching kind.
    void Copy(const TLineItemInfo &info);

    qint32 lineWidth() const { return FlineWidth; }
    qint32 lineColor() const { return FlineColor; }
    void SetlineWidth(qint32 value) { FlineWidth = value; }
    void SetlineColor(qint32 value) { FlineColor = value; }

private:
    qint32 FlineWidth = 1;
    qint32 FlineColor = kColorGrey;
};

// Rectangle: stroke plus fill. The defaults give a one-unit grey outline on white.
class TRectItemInfo : public TItemInfo
{
public:
    static constexpr quint8 kItemType = it_Rect;
    // Passes its own kind code up, which is how itemType() comes to match the class.
    TRectItemInfo() : TItemInfo(kItemType) {}
    void Copy(const TRectItemInfo &info);

    qint32 lineWidth() const { return FlineWidth; }
    qint32 lineColor() const { return FlineColor; }
    qint32 backgroundColor() const { return FbackgroundColor; }
    void SetlineWidth(qint32 value) { FlineWidth = value; }
    void SetlineColor(qint32 value) { FlineColor = value; }
    void SetbackgroundColor(qint32 value) { FbackgroundColor = value; }

private:
    qint32 FlineWidth = 1;
    qint32 FlineColor = kColorGrey;
    qint32 FbackgroundColor = kColorWhite;
};

// Same fields as a rectangle; the kind code tells them apart.
class TEllipseItemInfo : public TItemInfo
{
public:
    // A separate code keeps itemCast<TRectItemInfo> from accepting an ellipse, even though the
    // fields are the same.
    static constexpr quint8 kItemType = it_Ellipse;
    TEllipseItemInfo() : TItemInfo(kItemType) {}
    void Copy(const TEllipseItemInfo &info);

    qint32 lineWidth() const { return FlineWidth; }
    qint32 lineColor() const { return FlineColor; }
    qint32 backgroundColor() const { return FbackgroundColor; }
    void SetlineWidth(qint32 value) { FlineWidth = value; }
    void SetlineColor(qint32 value) { FlineColor = value; }
    void SetbackgroundColor(qint32 value) { FbackgroundColor = value; }

private:
    qint32 FlineWidth = 1;
    qint32 FlineColor = kColorGrey;
    qint32 FbackgroundColor = kColorWhite;
};

// Text item: the text, with font, colour, background, shadow and alignment settings.
class TTextItemInfo : public TItemInfo
{
public:
    static constexpr quint8 kItemType = it_Text;
    TTextItemInfo();
    void Copy(const TTextItemInfo &info);

    QString text() const { return Ftext; }
    qint32 fontType() const { return FfontType; }
    QString fontFile() const { return FfontFile; }
    bool fillBackground() const { return FfillBackground; }
    qint32 fontSize() const { return FfontSize; }
    bool Italic() const { return FItalic; }
    qint32 backgroundColor() const { return FbackgroundColor; }
    qint32 fontColor() const { return FfontColor; }
    bool Bold() const { return FBold; }
    bool Underline() const { return FUnderline; }
    bool Shadow() const { return FShadow; }
    qint32 ShadowColor() const { return FShadowColor; }
    // Returns an integer holding a TTextAlignment value; a new text uses ta_Left.
    qint32 alignment() const { return Falignment; }

    void Settext(const QString &value) { Ftext = value; }
    void SetfontType(qint32 value) { FfontType = value; }
    void SetfontFile(const QString &value) { FfontFile = value; }
    void SetfillBackground(bool value) { FfillBackground = value; }
    void SetfontSize(qint32 value) { FfontSize = value; }
    void SetItalic(bool value) { FItalic = value; }
    void SetbackgroundColor(qint32 value) { FbackgroundColor = value; }
    void SetfontColor(qint32 value) { FfontColor = value; }
    void SetBold(bool value) { FBold = value; }
    void SetUnderline(bool value) { FUnderline = value; }
    void SetShadow(bool value) { FShadow = value; }
    void SetShadowColor(qint32 value) { FShadowColor = value; }
    void Setalignment(qint32 value) { Falignment = value; }

private:
    qint32 Falignment = ta_Left;
    QString Ftext;
    qint32 FfontType = 0;
    QString FfontFile;
    bool FfillBackground = false;
    qint32 FfontSize = 12;
    bool FItalic = false;
    qint32 FbackgroundColor = kColorWhite;
    qint32 FfontColor = kColorBlack;
    bool FBold = false;
    bool FUnderline = false;
    bool FShadow = false;
    qint32 FShadowColor = kColorGrey;
};

// Image item: the picture, a name, a url, a linked page and a zoom flag. TItemInfoList::Add
// replaces the name with the page's lowest free image name.
class TImageItemInfo : public TItemInfo
{
public:
    static constexpr quint8 kItemType = it_Image;
    TImageItemInfo() : TItemInfo(kItemType) {}
    void Copy(const TImageItemInfo &info);

    QString image() const { return Fimage; }
    QString url() const { return Furl; }
    QString name() const { return Fname; }
    qint32 linkedPage() const { return FlinkedPage; }
    bool canZoomin() const { return FcanZoomin; }

    void Setimage(const QString &value) { Fimage = value; }
    void Seturl(const QString &value) { Furl = value; }
    void Setname(const QString &value) { Fname = value; }
    void SetlinkedPage(qint32 value) { FlinkedPage = value; }
    void SetcanZoomin(bool value) { FcanZoomin = value; }

private:
    QString Fimage;
    QString Furl;
    QString Fname;
    // -1 is the default when no page is set.
    qint32 FlinkedPage = -1;
    bool FcanZoomin = false;
};

// Image list: ordered picture references plus border, padding and background, and associate, which
// is the position, in the owning TItemInfoList, of the image item the list goes with.
class TImageListItemInfo : public TItemInfo
{
public:
    static constexpr quint8 kItemType = it_ImageList;
    TImageListItemInfo();
    // Copies the fields and appends the source's pictures to this list.
    void Copy(const TImageListItemInfo &info);

    // Returns a reference into the item, which stays valid while the item lives and reflects later
    // add, Delete, replace and clear calls.
    const QStringList &imageList() const { return FimageList; }
    qint32 borderColor() const { return FborderColor; }
    qint32 paddingTop() const { return FpaddingTop; }
    qint32 paddingLeft() const { return FpaddingLeft; }
    QString background() const { return Fbackground; }
    qint32 paddingRight() const { return FpaddingRight; }
    qint32 paddingBottom() const { return FpaddingBottom; }
    // -1 means no image; TItemInfoList::Take and Replace reset or shift this number when positions
    // change.
    qint32 associate() const { return Fassociate; }

    void SetborderColor(qint32 value) { FborderColor = value; }
    void SetpaddingTop(qint32 value) { FpaddingTop = value; }
    void SetpaddingLeft(qint32 value) { FpaddingLeft = value; }
    void Setbackground(const QString &value) { Fbackground = value; }
    void SetpaddingRight(qint32 value) { FpaddingRight = value; }
    void SetpaddingBottom(qint32 value) { FpaddingBottom = value; }
    void Setassociate(qint32 value) { Fassociate = value; }

    // Picture list; positions run from 0 to listImageCount() - 1 (callers pass valid ones).
    void add(const QString &image) { FimageList.append(image); }
    void Delete(int index) { FimageList.removeAt(index); }
    void replace(int index, const QString &newImage) { FimageList[index] = newImage; }
    void clear() { FimageList.clear(); }
    // The size is narrowed to int to match the int positions the other list methods take.
    int listImageCount() const { return int(FimageList.size()); }
    QString listImage(int index) const { return FimageList.at(index); }

private:
    QStringList FimageList;
    qint32 FborderColor = kColorGrey;
    qint32 FpaddingTop = 0;
    qint32 FpaddingLeft = 0;
    QString Fbackground;
    qint32 FpaddingRight = 0;
    qint32 FpaddingBottom = 0;
    qint32 Fassociate = -1;
};

// Link item: a url or a linked page, with linkType holding lt_Web or lt_Page.
class TLinkItemInfo : public TItemInfo
{
public:
    static constexpr quint8 kItemType = it_Link;
    TLinkItemInfo();
    void Copy(const TLinkItemInfo &info);

    QString url() const { return Furl; }
    TLinkType linkType() const { return FlinkType; }
    qint32 linkedPage() const { return FlinkedPage; }

    void Seturl(const QString &value) { Furl = value; }
    void SetlinkType(TLinkType value) { FlinkType = value; }
    void SetlinkedPage(qint32 value) { FlinkedPage = value; }

private:
    QString Furl;
    // A new link starts as a web link with no linked page.
    TLinkType FlinkType = lt_Web;
    qint32 FlinkedPage = -1;
};

// Button: a link target like TLinkItemInfo, plus a caption with font settings and images for its
// default and clicked states.
class TButtonItemInfo : public TItemInfo
{
public:
    static constexpr quint8 kItemType = it_Button;
    TButtonItemInfo();
    void Copy(const TButtonItemInfo &info);

    TLinkType linkType() const { return FlinkType; }
    qint32 linkedPage() const { return FlinkedPage; }
    qint32 fontType() const { return FfontType; }
    qint32 fontSize() const { return FfontSize; }
    QString caption() const { return Fcaption; }
    qint32 alignment() const { return Falignment; }
    QString url() const { return Furl; }
    qint32 fontColor() const { return FfontColor; }
    QString defaultImage() const { return FdefaultImage; }
    QString clickedImage() const { return FclickedImage; }

    void SetlinkType(TLinkType value) { FlinkType = value; }
    void SetlinkedPage(qint32 value) { FlinkedPage = value; }
    void SetfontType(qint32 value) { FfontType = value; }
    void SetfontSize(qint32 value) { FfontSize = value; }
    void Setcaption(const QString &value) { Fcaption = value; }
    void Setalignment(qint32 value) { Falignment = value; }
    void Seturl(const QString &value) { Furl = value; }
    void SetfontColor(qint32 value) { FfontColor = value; }
    void SetdefaultImage(const QString &value) { FdefaultImage = value; }
    void SetclickedImage(const QString &value) { FclickedImage = value; }

private:
    TLinkType FlinkType = lt_Web;
    qint32 FlinkedPage = -1;
    qint32 FfontType = 0;
    qint32 FfontSize = 12;
    // Buttons centre their caption by default, unlike texts, which align left; the caption colour
    // defaults to white.
    qint32 Falignment = ta_Center;
    QString Fcaption;
    QString Furl;
    qint32 FfontColor = kColorWhite;
    QString FdefaultImage;
    QString FclickedImage;
};

// Toolbar: adds only a direction and a background image to the base fields.
class TToolbarItemInfo : public TItemInfo
{
public:
    static constexpr quint8 kItemType = it_Toolbar;
    TToolbarItemInfo();
    void Copy(const TToolbarItemInfo &info);

    TToolbarDirection direction() const { return Fdirection; }
    QString backgroundImage() const { return FbackgroundImage; }

    void Setdirection(TToolbarDirection value) { Fdirection = value; }
    void SetbackgroundImage(const QString &value) { FbackgroundImage = value; }

private:
    TToolbarDirection Fdirection = td_Horizontal;
    QString FbackgroundImage;
};

// The item of class T when info is of that kind, else null.
template<class T>
T *itemCast(TItemInfo *info)
{
    // Checks the kind code instead of using dynamic_cast; the static_cast holds because only the
    // kind classes can construct items and each passes its own code. Example:
    // itemCast<TRectItemInfo> on an ellipse gives null.
    return info && info->itemType() == T::kItemType ? static_cast<T *>(info) : nullptr;
}

// The same check for const items, returning a const pointer.
template<class T>
const T *itemCast(const TItemInfo *info)
{
    return info && info->itemType() == T::kItemType ? static_cast<const T *>(info) : nullptr;
}

// The item factory: a new item of the kind with its defaults; null for a code outside 0..8.
std::unique_ptr<TItemInfo> createItemInfo(int itemType);

// An independent copy of any item: made by the factory from its kind, then Copy of its class.
std::unique_ptr<TItemInfo> copyItemInfo(const TItemInfo &source);
