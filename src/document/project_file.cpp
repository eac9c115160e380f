/*
 * Reads and writes the showcase project XML. writeProject builds a Config part with the user's
 * settings and a Pages part with each page's items through TXmlHelper, and ProjectReader walks the
 * same shape back into a TUser and TImageInfo pages. Structural problems and missing required
 * values abort the read through the LoadFailure exception, while tolerable oddities become
 * TLoadNote entries for the showcase check. Stored file paths are resolved against the project
 * folder and looked for inside it when the stored place holds no file. The same item writer and
 * reader also serve clipboard XML through itemsToXml and itemsFromXml.
 */
#include "project_file.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "app/xml_helper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Element and attribute names of the file (exact, case-sensitive).
const QString kRoot = QStringLiteral("Showcase");
const QString kConfig = QStringLiteral("Config");
const QString kApplicationName = QStringLiteral("ApplicationName");
const QString kVersionCode = QStringLiteral("VersionCode");
const QString kVersionName = QStringLiteral("VersionName");
// The spelling and case of these names must stay as they are, packageName beside PackagePrefix
// included, or existing files no longer read.
const QString kPackageName = QStringLiteral("packageName");
const QString kPackagePrefix = QStringLiteral("PackagePrefix");
const QString kApplicationIcon = QStringLiteral("ApplicationIcon");
const QString kKeyStorePath = QStringLiteral("keyStorePath");
const QString kNewKeyStorePath = QStringLiteral("newKeyStorePath");
const QString kApkPath = QStringLiteral("apkPath");
const QString kAdmobPublishId = QStringLiteral("admobPublishId");
const QString kApplication = QStringLiteral("Application");
const QString kMainPage = QStringLiteral("mainPage");
const QString kPageWidth = QStringLiteral("pageWidth");
const QString kPageHeight = QStringLiteral("pageHeight");
const QString kBackgroundMusic = QStringLiteral("backgroundMusic");
const QString kBackground = QStringLiteral("Background");
const QString kBackgroundType = QStringLiteral("backgroundType");
const QString kBackgroundColor = QStringLiteral("backgroundColor");
const QString kBackgroundFile = QStringLiteral("backgroundFile");
const QString kPages = QStringLiteral("Pages");
const QString kPage = QStringLiteral("Page");
const QString kPageIndex = QStringLiteral("pageIndex");
const QString kPageName = QStringLiteral("pageName");
const QString kItems = QStringLiteral("Items");
const QString kItem = QStringLiteral("Item");
const QString kLeft = QStringLiteral("left");
const QString kTop = QStringLiteral("top");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");
const QString kTransparency = QStringLiteral("transparency");
const QString kItemType = QStringLiteral("itemType");
const QString kLineWidth = QStringLiteral("lineWidth");
const QString kLineColor = QStringLiteral("lineColor");
const QString kBorderWidth = QStringLiteral("borderWidth");
const QString kBorderColor = QStringLiteral("borderColor");
const QString kFontName = QStringLiteral("fontName");
const QString kFontSize = QStringLiteral("fontSize");
const QString kFontColor = QStringLiteral("fontColor");
const QString kBold = QStringLiteral("bold");
const QString kItalic = QStringLiteral("italic");
const QString kUnderline = QStringLiteral("underline");
const QString kShadow = QStringLiteral("shadow");
const QString kShadowColor = QStringLiteral("shadowColor");
const QString kImageName = QStringLiteral("imageName");
const QString kLinkedPage = QStringLiteral("linkedPage");
const QString kCanZoomin = QStringLiteral("canZoomin");
const QString kAssociate = QStringLiteral("associate");
// The item attribute "background" is distinct from the Background element and from
// backgroundColor.
const QString kBackgroundAttr = QStringLiteral("background");
const QString kPaddingLeft = QStringLiteral("paddingLeft");
const QString kPaddingTop = QStringLiteral("paddingTop");
const QString kPaddingRight = QStringLiteral("paddingRight");
const QString kPaddingBottom = QStringLiteral("paddingBottom");
const QString kImages = QStringLiteral("Images");
const QString kImage = QStringLiteral("Image");
const QString kLinkType = QStringLiteral("linkType");
const QString kCaption = QStringLiteral("caption");
// Written only when it differs from the kind's default, so files without it (older ones
// among them) keep today's look: texts on the left, captions centred.
const QString kAlignment = QStringLiteral("alignment");
const QString kDefaultImage = QStringLiteral("defaultImage");
const QString kClickedImage = QStringLiteral("clickedImage");
const QString kDirection = QStringLiteral("direction");

// Positions in the file are whole numbers; the lenient reader would turn "-30" into 30
// (it negates after reading the sign), which flips a line's signed extent. Text that is no
// plain decimal number ("1e400", "nan") reads as 0 with ok false.
double readPosition(const QString &text, bool *ok)
{
    // For example " -30 " trims to "-30", passes the checks, has no dot and reads as -30 through
    // the integer path; "12.5" goes to readNumber.
    const QString trimmed = text.trimmed();
    *ok = isNumberText(trimmed) && trimmed != u"-" && trimmed != u"." && trimmed != u"-.";
    if (!*ok)
        return 0;
    if (trimmed.contains(u'.'))
        return readNumber(trimmed);
    // Whole numbers beyond 64 bits fail here, leaving ok false and the value 0.
    const qint64 whole = trimmed.toLongLong(ok, 10);
    return *ok ? double(whole) : 0;
}

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// ---------------------------------------------------------------- writing

QString boolText(bool value)
{
    // The reader accepts these words in any case.
    return value ? kTrue : kFalse;
}

// The "shadow" flag keeps the numeric spelling of the original files.
QString numericBoolText(bool value)
{
    // The reader takes "-1" through its number path, where any non-zero value is true.
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

qint64 pixelValue(double value)
{
    // Whole pixels, halves to the even neighbour; nonsense values must not overflow.
    if (!std::isfinite(value))
        return 0;
    // Values are clamped to ±2^53 before rounding to qint64: 1e300 is written as 9007199254740992,
    // and 2.5 becomes 2 while 3.5 becomes 4.
    constexpr double kLimit = 9007199254740992.0; // 2^53
    return roundHalfEven(std::clamp(value, -kLimit, kLimit));
}

void writeItem(TXmlHelper &xml, QDomElement items, const TItemInfo &item)
{
    QDomElement node = xml.AddEmptyNode(items, kItem);
    xml.AddAttribute(node, kLeft, pixelValue(item.left()));
    xml.AddAttribute(node, kTop, pixelValue(item.top()));
    xml.AddAttribute(node, kWidth, pixelValue(item.width()));
    xml.AddAttribute(node, kHeight, pixelValue(item.height()));
    xml.AddAttribute(node, kTransparency, item.transparency());
    xml.AddAttribute(node, kItemType, item.itemType());

    // Each static_cast relies on itemType() matching the item's concrete class; kinds without a
    // case here get only the common attributes.
    switch (item.itemType()) {
    case it_Line: {
        const auto &line = static_cast<const TLineItemInfo &>(item);
        xml.AddAttribute(node, kLineWidth, line.lineWidth());
        xml.AddAttribute(node, kLineColor, line.lineColor());
        break;
    }
    case it_Rect: {
        const auto &rect = static_cast<const TRectItemInfo &>(item);
        // Rect and Ellipse store their line under the border names, unlike Line, and the reader
        // expects them there.
        xml.AddAttribute(node, kBorderWidth, rect.lineWidth());
        xml.AddAttribute(node, kBorderColor, rect.lineColor());
        xml.AddAttribute(node, kBackgroundColor, rect.backgroundColor());
        break;
    }
    case it_Ellipse: {
        const auto &ellipse = static_cast<const TEllipseItemInfo &>(item);
        xml.AddAttribute(node, kBorderWidth, ellipse.lineWidth());
        xml.AddAttribute(node, kBorderColor, ellipse.lineColor());
        xml.AddAttribute(node, kBackgroundColor, ellipse.backgroundColor());
        break;
    }
    case it_Text: {
        const auto &text = static_cast<const TTextItemInfo &>(item);
        xml.AddAttribute(node, kFontName, text.fontType());
        xml.AddAttribute(node, kFontSize, text.fontSize());
        xml.AddAttribute(node, kFontColor, text.fontColor());
        xml.AddAttribute(node, kBold, boolText(text.Bold()));
        xml.AddAttribute(node, kItalic, boolText(text.Italic()));
        xml.AddAttribute(node, kUnderline, boolText(text.Underline()));
        xml.AddAttribute(node, kShadow, numericBoolText(text.Shadow()));
        xml.AddAttribute(node, kShadowColor, text.ShadowColor());
        // Left is the text default, so it is not written.
        if (text.alignment() != ta_Left)
            xml.AddAttribute(node, kAlignment, text.alignment());
        // The text is the element's content, not an attribute.
        xml.AddValue(node, text.text());
        break;
    }
    case it_Image: {
        const auto &image = static_cast<const TImageItemInfo &>(item);
        xml.AddAttribute(node, kImageName, image.name());
        xml.AddAttribute(node, kLinkedPage, image.linkedPage());
        xml.AddAttribute(node, kCanZoomin, boolText(image.canZoomin()));
        xml.AddValue(node, image.image());
        break;
    }
    case it_ImageList: {
        const auto &list = static_cast<const TImageListItemInfo &>(item);
        xml.AddAttribute(node, kAssociate, list.associate());
        xml.AddAttribute(node, kBackgroundAttr, list.background());
        xml.AddAttribute(node, kPaddingLeft, list.paddingLeft());
        xml.AddAttribute(node, kPaddingTop, list.paddingTop());
        xml.AddAttribute(node, kPaddingRight, list.paddingRight());
        xml.AddAttribute(node, kPaddingBottom, list.paddingBottom());
        QDomElement images = xml.AddEmptyNode(node, kImages);
        // Each picture becomes an Image child, in list order.
        for (const QString &picture : list.imageList())
            xml.AddNodeWithValue(images, kImage, picture);
        break;
    }
    case it_Link: {
        const auto &link = static_cast<const TLinkItemInfo &>(item);
        xml.AddAttribute(node, kLinkType, qint64(link.linkType()));
        xml.AddAttribute(node, kLinkedPage, link.linkedPage());
        xml.AddValue(node, link.url());
        break;
    }
    case it_Button: {
        const auto &button = static_cast<const TButtonItemInfo &>(item);
        xml.AddAttribute(node, kCaption, button.caption());
        xml.AddAttribute(node, kFontName, button.fontType());
        xml.AddAttribute(node, kFontSize, button.fontSize());
        xml.AddAttribute(node, kFontColor, button.fontColor());
        xml.AddAttribute(node, kDefaultImage, button.defaultImage());
        xml.AddAttribute(node, kClickedImage, button.clickedImage());
        xml.AddAttribute(node, kLinkType, qint64(button.linkType()));
        xml.AddAttribute(node, kLinkedPage, button.linkedPage());
        // Centre is the button default, so it is not written.
        if (button.alignment() != ta_Center)
            xml.AddAttribute(node, kAlignment, button.alignment());
        xml.AddValue(node, button.url());
        break;
    }
    case it_Toolbar: {
        const auto &toolbar = static_cast<const TToolbarItemInfo &>(item);
        xml.AddAttribute(node, kBackgroundAttr, toolbar.backgroundImage());
        xml.AddAttribute(node, kDirection, qint64(toolbar.direction()));
        break;
    }
    default:
        break;
    }
}

void writeProject(TXmlHelper &xml, const TPageList &pages, const TUser &user)
{
    // Config goes before Pages; the reader finds both by name and requires Config's Application
    // and Background children.
    xml.CreateRoot(kRoot);
    QDomElement config = xml.AddEmptyNodeToRoot(kConfig);
    xml.AddNodeWithValue(config, kApplicationName, user.ApplicationName());
    xml.AddNodeWithValue(config, kVersionCode, QString::number(user.VersionCode()));
    xml.AddNodeWithValue(config, kVersionName, user.VersionName());
    xml.AddNodeWithValue(config, kPackageName, user.packageName());
    xml.AddNodeWithValue(config, kPackagePrefix, user.PackagePrefix());
    xml.AddNodeWithValue(config, kApplicationIcon, user.applicationIcon());
    xml.AddNodeWithValue(config, kKeyStorePath, user.keyStorePath());
    xml.AddNodeWithValue(config, kNewKeyStorePath, user.newKeyStorePath());
    xml.AddNodeWithValue(config, kApkPath, user.apkPath());
    xml.AddNodeWithValue(config, kAdmobPublishId, user.admobPublishId());

    QDomElement application = xml.AddEmptyNode(config, kApplication);
    // mainPage holds the home page's number, not its row.
    xml.AddAttribute(application, kMainPage, user.homePageIndex());
    xml.AddAttribute(application, kPageWidth, user.pageWidth());
    xml.AddAttribute(application, kPageHeight, user.pageHeight());
    xml.AddAttribute(application, kBackgroundMusic, user.backgroundMusic());

    QDomElement background = xml.AddEmptyNode(config, kBackground);
    xml.AddAttribute(background, kBackgroundType, user.backgroundType());
    xml.AddAttribute(background, kBackgroundColor, user.backgroundColor());
    xml.AddAttribute(background, kBackgroundFile, user.backgroundImage());

    QDomElement pagesNode = xml.AddEmptyNodeToRoot(kPages);
    // Pages are written in list order; when reading, the page number in reasons and notes counts
    // from 1 in this order.
    for (const auto &page : pages) {
        QDomElement pageNode = xml.AddEmptyNode(pagesNode, kPage);
        xml.AddAttribute(pageNode, kPageIndex, page->pageIndex());
        xml.AddAttribute(pageNode, kPageName, page->pageName());
        // Paths are written as held; relocation happens only when reading.
        xml.AddAttribute(pageNode, kBackgroundFile, page->backgroundFile());
        xml.AddAttribute(pageNode, kBackgroundType, qint64(page->backgroundType()));
        xml.AddAttribute(pageNode, kBackgroundColor, page->backgroundColor());
        QDomElement items = xml.AddEmptyNode(pageNode, kItems);
        const TItemInfoList &list = page->itemInfoList();
        for (int i = 0; i < list.Count(); ++i)
            writeItem(xml, items, *list.item(i));
    }
}

// ---------------------------------------------------------------- reading

// Raised inside the reader; loadProject turns it into false and the reason.
struct LoadFailure
{
    // Text that reaches the user, with the location already prefixed by fail().
    QString reason;
};

bool isFile(const QString &path)
{
    const QFileInfo info(path);
    // A directory at the path does not count as a file.
    return info.exists() && !info.isDir();
}

// The DOM parser slows down with the square of the nesting depth (a file of 40000 nested
// elements takes close to a minute). Project files are seven levels deep, so a file
// nested far deeper is refused after a cheap streaming pass, before it is parsed.
constexpr int kMaxNesting = 32;

void checkNesting(const QString &path)
{
    // Only excess depth throws; a file that does not open, or XML that does not parse, is left for
    // TXmlHelper to report.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return; // the reader reports it
    QXmlStreamReader reader(&file);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Depth rises at each start tag and falls at each end tag, so the first element at level
        // 33 throws with its own line number and the pass stops there.
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxNesting) {
            throw LoadFailure{QStringLiteral("elements are nested more than %1 levels deep (line %2)")
                                  .arg(kMaxNesting)
                                  .arg(reader.lineNumber())};
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // Malformed XML is left to the reader, which says where.
}

class ProjectReader
{
public:
    // Only readers built with a user may call readConfig, which dereferences fUser; this reader
    // relocates paths whether or not a file exists there.
    ProjectReader(const QString &projectFolder, TUser &user) : fFolder(projectFolder), fUser(&user) {}
    // Items only (the clipboard): no settings are read.
    explicit ProjectReader(const QString &projectFolder) : fFolder(projectFolder), fKeepMissing(true) {}

    void readConfig(const QDomElement &root);
    std::unique_ptr<TImageInfo> readPage(const QDomElement &pageNode, int pageNumber);
    // Values taken otherwise than written, for the showcase check to name.
    const QList<TLoadNote> &notes() const { return fNotes; }

private:
    [[noreturn]] void fail(const QString &what) const;
    QDomElement requiredChild(const QDomElement &node, const QString &name) const;
    qint32 requiredInt(const QDomElement &node, const QString &name) const;
    qint32 optionalInt(const QDomElement &node, const QString &name, qint32 defaultValue);
    // An alignment a later version may add reads as the kind's default.
    qint32 alignment(const QDomElement &node, qint32 defaultValue);
    double position(const QDomElement &node, const QString &name);
    void note(const QString &what);
    bool readBool(const QDomElement &node, const QString &name) const;
    static QString text(const QDomElement &node, const QString &name);
public:
    std::unique_ptr<TItemInfo> readItem(const QDomElement &node);

private:

    QString fFolder;
    TUser *fUser = nullptr;
    // Items from the clipboard keep a picture path that names no file here as it was.
    bool fKeepMissing = false;
    // One step tries the stored path, then the project folder plus the file name; two steps also
    // tries the stored parent folder inside the project folder.
    QString picture(int steps, const QString &stored) const
    {
        const QString found = steps == 1 ? relocateOneStep(stored, fFolder) : relocateTwoSteps(stored, fFolder);
        // When missing files are kept, the relocated path is used only if it is a file; otherwise
        // the stored text is kept as written.
        return fKeepMissing && !QFileInfo(found).isFile() ? stored : found;
    }
    // For example "page 2, item 5" while an item is read, and empty outside pages.
    QString fWhere; // where the reader is, for the reason text
    int fPage = 0;
    int fItem = 0;
    QList<TLoadNote> fNotes;
};

void ProjectReader::fail(const QString &what) const
{
    // A reason reads, for example, "page 2, item 5: the attribute "width" of "Item" is missing"
    // once loadProject adds the file name in front.
    throw LoadFailure{fWhere.isEmpty() ? what : fWhere + QStringLiteral(": ") + what};
}

QDomElement ProjectReader::requiredChild(const QDomElement &node, const QString &name) const
{
    // Only the first child of that name is used; later duplicates are ignored.
    const QDomElement child = node.firstChildElement(name);
    if (child.isNull())
        fail(QStringLiteral("the element \"%1\" is missing in \"%2\"").arg(name, node.tagName()));
    return child;
}

qint32 ProjectReader::requiredInt(const QDomElement &node, const QString &name) const
{
    if (!node.hasAttribute(name))
        fail(QStringLiteral("the attribute \"%1\" of \"%2\" is missing").arg(name, node.tagName()));
    bool ok = false;
    const QString value = node.attribute(name);
    // Any value that does not convert to a 32-bit int aborts the load, such as "12.5", "abc" or a
    // number beyond the int range.
    const qint32 number = value.toInt(&ok, 10);
    if (!ok) {
        fail(QStringLiteral("the attribute \"%1\" of \"%2\" is not a whole number: \"%3\"")
                 .arg(name, node.tagName(), value.left(40)));
    }
    return number;
}

void ProjectReader::note(const QString &what)
{
    // Each note carries the page and item numbers current at the moment, which are 0 outside a
    // page or an item.
    fNotes.append(TLoadNote{fPage, fItem, what});
}

qint32 ProjectReader::alignment(const QDomElement &node, qint32 defaultValue)
{
    const qint32 value = optionalInt(node, kAlignment, defaultValue);
    // A numeric alignment out of range falls back silently; text that is no number falls back with
    // a note from optionalInt.
    return value >= 0 && value < kTextAlignmentCount ? value : defaultValue;
}

qint32 ProjectReader::optionalInt(const QDomElement &node, const QString &name, qint32 defaultValue)
{
    // An absent attribute gives the default silently, while text that is no number gives the
    // default with a note.
    if (!node.hasAttribute(name))
        return defaultValue;
    bool ok = false;
    const QString value = node.attribute(name);
    const qint32 number = value.toInt(&ok, 10);
    if (ok)
        return number;
    note(QStringLiteral("\"%1\" of \"%2\" is \"%3\" in the project file, which is no whole number; "
                        "it is read as %4.").arg(name, node.tagName(), value.left(40)).arg(defaultValue));
    return defaultValue;
}

double ProjectReader::position(const QDomElement &node, const QString &name)
{
    const QString value = text(node, name);
    bool ok = false;
    const double number = readPosition(value, &ok);
    // An absent or empty position reads 0 silently; only text that is there but no plain number is
    // noted.
    if (!ok && !value.isEmpty()) {
        note(QStringLiteral("\"%1\" is \"%2\" in the project file, which is no plain number; it is read as 0.")
                 .arg(name, value.left(40)));
    }
    return number;
}

bool ProjectReader::readBool(const QDomElement &node, const QString &name) const
{
    // An absent flag is false. "TRUE" reads true, "-1" true, "0" false, and "yes" aborts the load.
    if (!node.hasAttribute(name))
        return false;
    const QString value = node.attribute(name);
    if (value.compare(kTrue, Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(kFalse, Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok, 10);
    if (!ok) {
        fail(QStringLiteral("the attribute \"%1\" of \"%2\" is not a Boolean: \"%3\"")
                 .arg(name, node.tagName(), value.left(40)));
    }
    // Any non-zero integer is true.
    return number != 0;
}

QString ProjectReader::text(const QDomElement &node, const QString &name)
{
    // An absent attribute gives an empty string, which is read as no path or no name.
    return node.attribute(name);
}

void ProjectReader::readConfig(const QDomElement &root)
{
    const QDomElement config = requiredChild(root, kConfig);
    fUser->SetApplicationName(TXmlHelper::getValueOfChild(config, kApplicationName));
    bool ok = false;
    // A number beyond the 32-bit range is kept at the edge, so the showcase check can name
    // it, instead of silently becoming 1 like text that is no number at all.
    const QString versionCodeText = TXmlHelper::getValueOfChild(config, kVersionCode);
    // "5000000000" is kept as 2147483647; "abc" reads as 1 with a note; an empty value reads as 1
    // without one.
    const qint64 versionCode = versionCodeText.toLongLong(&ok, 10);
    fUser->SetVersionCode(ok ? int(std::clamp<qint64>(versionCode, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()))
                            : 1);
    if (!ok && !versionCodeText.trimmed().isEmpty()) {
        note(QStringLiteral("The version code is \"%1\" in the project file, which is no whole number; "
                            "it is read as 1.").arg(versionCodeText.left(40)));
    }
    fUser->SetVersionName(TXmlHelper::getValueOfChild(config, kVersionName));
    fUser->SetpackageName(TXmlHelper::getValueOfChild(config, kPackageName));
    fUser->SetPackagePrefix(TXmlHelper::getValueOfChild(config, kPackagePrefix));
    fUser->SetkeyStorePath(TXmlHelper::getValueOfChild(config, kKeyStorePath));
    fUser->SetnewKeyStorePath(TXmlHelper::getValueOfChild(config, kNewKeyStorePath));
    fUser->SetapkPath(TXmlHelper::getValueOfChild(config, kApkPath));
    fUser->SetadmobPublishId(TXmlHelper::getValueOfChild(config, kAdmobPublishId));
    // The icon is looked for in the project folder when its stored place has no file; if none is
    // found there either, the default icon replaces it.
    QString icon = relocateOneStep(TXmlHelper::getValueOfChild(config, kApplicationIcon), fFolder);
    if (!isFile(icon))
        icon = defaultApplicationIconFile();
    fUser->SetapplicationIcon(icon);

    const QDomElement application = requiredChild(config, kApplication);
    // These values are required: a missing or non-numeric one aborts the load. The home page
    // number is not checked against the pages read later.
    fUser->SethomePageIndex(requiredInt(application, kMainPage));
    fUser->SetpageWidth(requiredInt(application, kPageWidth));
    fUser->SetpageHeight(requiredInt(application, kPageHeight));
    // An empty path stays empty through relocation.
    fUser->SetbackgroundMusic(relocateOneStep(text(application, kBackgroundMusic), fFolder));

    const QDomElement background = requiredChild(config, kBackground);
    fUser->SetbackgroundType(requiredInt(background, kBackgroundType));
    fUser->SetbackgroundColor(requiredInt(background, kBackgroundColor));
    fUser->SetbackgroundImage(relocateOneStep(text(background, kBackgroundFile), fFolder));
}

std::unique_ptr<TImageInfo> ProjectReader::readPage(const QDomElement &pageNode, int pageNumber)
{
    // pageNumber is the page's 1-based position in the file, not its page number; it is used only
    // in reasons and notes.
    fWhere = QStringLiteral("page %1").arg(pageNumber);
    fPage = pageNumber;
    fItem = 0;
    // The page number is taken as written; it is not checked for uniqueness.
    auto page = std::make_unique<TImageInfo>(requiredInt(pageNode, kPageIndex));
    page->SetpageName(text(pageNode, kPageName));
    page->SetbackgroundType(TBackgroundType(requiredInt(pageNode, kBackgroundType)));
    page->SetbackgroundColor(requiredInt(pageNode, kBackgroundColor));
    page->SetbackgroundFile(relocateTwoSteps(text(pageNode, kBackgroundFile), fFolder));

    const QDomElement items = requiredChild(pageNode, kItems);
    int itemNumber = 0;
    for (QDomElement node = items.firstChildElement(kItem); !node.isNull();
         node = node.nextSiblingElement(kItem)) {
        // Items are counted from 1 per page, and only Item elements count.
        fWhere = QStringLiteral("page %1, item %2").arg(pageNumber).arg(++itemNumber);
        fItem = itemNumber;
        page->itemInfoList().AddToList(readItem(node));
    }
    // Cleared so that any later failure outside a page carries no stale location.
    fWhere.clear();
    fPage = fItem = 0;
    return page;
}

std::unique_ptr<TItemInfo> ProjectReader::readItem(const QDomElement &node)
{
    const qint32 kind = requiredInt(node, kItemType);
    // createItemInfo's null result is what rejects an unknown kind code.
    std::unique_ptr<TItemInfo> item = createItemInfo(kind);
    if (!item)
        fail(QStringLiteral("the item type %1 is not a kind code from 0 to 8").arg(kind));
    // Positions are lenient and fall back to 0 with a note, while the transparency below is
    // required.
    item->Setleft(position(node, kLeft));
    item->Settop(position(node, kTop));
    item->Setwidth(position(node, kWidth));
    item->Setheight(position(node, kHeight));
    item->Settransparency(requiredInt(node, kTransparency));

    switch (kind) {
    case it_Line: {
        auto *line = static_cast<TLineItemInfo *>(item.get());
        // Line attributes are optional and default to 0; the Rect and Ellipse border and fill
        // values below are required.
        line->SetlineWidth(optionalInt(node, kLineWidth, 0));
        line->SetlineColor(optionalInt(node, kLineColor, 0));
        break;
    }
    case it_Rect: {
        auto *rect = static_cast<TRectItemInfo *>(item.get());
        rect->SetlineWidth(requiredInt(node, kBorderWidth));
        rect->SetlineColor(requiredInt(node, kBorderColor));
        rect->SetbackgroundColor(requiredInt(node, kBackgroundColor));
        break;
    }
    case it_Ellipse: {
        auto *ellipse = static_cast<TEllipseItemInfo *>(item.get());
        ellipse->SetlineWidth(requiredInt(node, kBorderWidth));
        ellipse->SetlineColor(requiredInt(node, kBorderColor));
        ellipse->SetbackgroundColor(requiredInt(node, kBackgroundColor));
        break;
    }
    case it_Text: {
        auto *text = static_cast<TTextItemInfo *>(item.get());
        text->SetfontType(optionalInt(node, kFontName, 0));
        // A missing font size reads as 12, for buttons too.
        text->SetfontSize(optionalInt(node, kFontSize, 12));
        text->SetfontColor(optionalInt(node, kFontColor, 0));
        text->SetBold(readBool(node, kBold));
        text->SetItalic(readBool(node, kItalic));
        text->SetUnderline(readBool(node, kUnderline));
        text->SetShadow(readBool(node, kShadow));
        text->SetShadowColor(optionalInt(node, kShadowColor, 0));
        text->Setalignment(alignment(node, ta_Left));
        text->Settext(TXmlHelper::getValue(node));
        break;
    }
    case it_Image: {
        auto *image = static_cast<TImageItemInfo *>(item.get());
        image->Setname(text(node, kImageName));
        // A linked page is required on image items; removePage stores -1 when it clears the link.
        image->SetlinkedPage(requiredInt(node, kLinkedPage));
        bool zoom = false;
        // Only this flag is lenient: a bad value becomes a note and false, while every other bad
        // Boolean aborts the load through readBool.
        try {
            zoom = readBool(node, kCanZoomin);
        } catch (const LoadFailure &) {
            note(QStringLiteral("\"%1\" is \"%2\" in the project file, which is neither True nor False; "
                                "it is read as False.").arg(kCanZoomin, node.attribute(kCanZoomin).left(40)));
        }
        image->SetcanZoomin(zoom);
        image->Setimage(picture(2, TXmlHelper::getValue(node)));
        break;
    }
    case it_ImageList: {
        auto *list = static_cast<TImageListItemInfo *>(item.get());
        list->Setassociate(requiredInt(node, kAssociate));
        list->Setbackground(picture(1, text(node, kBackgroundAttr)));
        list->SetpaddingLeft(requiredInt(node, kPaddingLeft));
        list->SetpaddingTop(requiredInt(node, kPaddingTop));
        list->SetpaddingRight(requiredInt(node, kPaddingRight));
        list->SetpaddingBottom(requiredInt(node, kPaddingBottom));
        // The Images element must be present even when it holds no picture.
        const QDomElement images = requiredChild(node, kImages);
        for (QDomElement image = images.firstChildElement(kImage); !image.isNull();
             image = image.nextSiblingElement(kImage)) {
            list->add(picture(2, TXmlHelper::getValue(image)));
        }
        break;
    }
    case it_Link: {
        auto *link = static_cast<TLinkItemInfo *>(item.get());
        link->SetlinkType(TLinkType(requiredInt(node, kLinkType)));
        link->SetlinkedPage(requiredInt(node, kLinkedPage));
        link->Seturl(TXmlHelper::getValue(node));
        break;
    }
    case it_Button: {
        auto *button = static_cast<TButtonItemInfo *>(item.get());
        button->Setcaption(text(node, kCaption));
        button->SetfontType(optionalInt(node, kFontName, 0));
        button->SetfontSize(optionalInt(node, kFontSize, 12));
        button->SetfontColor(optionalInt(node, kFontColor, 0));
        button->SetdefaultImage(picture(1, text(node, kDefaultImage)));
        button->SetclickedImage(picture(1, text(node, kClickedImage)));
        button->SetlinkType(TLinkType(requiredInt(node, kLinkType)));
        button->SetlinkedPage(requiredInt(node, kLinkedPage));
        button->Setalignment(alignment(node, ta_Center));
        button->Seturl(TXmlHelper::getValue(node));
        break;
    }
    case it_Toolbar: {
        auto *toolbar = static_cast<TToolbarItemInfo *>(item.get());
        toolbar->SetbackgroundImage(picture(1, text(node, kBackgroundAttr)));
        // A missing direction reads as 0.
        toolbar->Setdirection(TToolbarDirection(optionalInt(node, kDirection, 0)));
        break;
    }
    default:
        // Kinds that createItemInfo accepts but that have no case here keep only the common
        // fields.
        break;
    }
    return item;
}

} // namespace

QString resolveStoredPath(const QString &path, const QString &projectFolder)
{
    // An empty path stays empty, so a missing picture is not turned into the project folder
    // itself.
    if (path.isEmpty())
        return path;
    // Windows paths are absolute too: "C:\..." or "\\server\...".
    static const QRegularExpression windowsAbsolute(QStringLiteral("^([A-Za-z]:[\\\\/]|[\\\\/]{2})"));
    // Absolute paths of either form are kept on any platform. A relative one has its backslashes
    // turned into slashes, is joined to the folder and is cleaned: "pics\a.png" in "/p/" becomes
    // "/p/pics/a.png".
    if (QDir::isAbsolutePath(path) || windowsAbsolute.match(path).hasMatch())
        return path;
    QString relative = path;
    relative.replace(u'\\', u'/');
    return QDir::cleanPath(QDir(projectFolder).absoluteFilePath(relative));
}

QString relocateOneStep(const QString &stored, const QString &projectFolder)
{
    const QString path = resolveStoredPath(stored, projectFolder);
    if (path.isEmpty() || isFile(path))
        return path;
    // projectFolder is concatenated directly, so it must end with a separator; with an empty
    // folder, only the stored file name remains.
    return projectFolder + storedFileName(path);
}

QString relocateTwoSteps(const QString &stored, const QString &projectFolder)
{
    const QString path = resolveStoredPath(stored, projectFolder);
    if (path.isEmpty() || isFile(path))
        return path;
    // The project folder itself is tried first, then the first '/'-separated part of parentAndName
    // as a subfolder of it.
    const QString inFolder = projectFolder + storedFileName(path);
    if (isFile(inFolder))
        return inFolder;
    const QString withParent = parentAndName(path);
    const QString parent = withParent.section(u'/', 0, 0);
    // A file at the top of a drive has no parent to look in; "." and ".." name no subfolder.
    if (parent.isEmpty() || parent == u"." || parent == u"..")
        return inFolder;
    // This last candidate is returned without checking that it exists.
    return projectFolder + withParent;
}

bool saveProject(const QString &path, const TPageList &pages, const TUser &user, QString *reason)
{
    // Failures reach here as std::exception, and their what() text becomes the reason.
    try {
        // Released (written) here so that a failure is reported; the helper writes through
        // a temporary file and a checked rename, so a failed save keeps the previous file.
        TXmlHelper xml(path, xhm_write_file);
        writeProject(xml, pages, user);
        xml.Release();
        return true;
    } catch (const std::exception &error) {
        if (reason)
            *reason = QString::fromUtf8(error.what());
        return false;
    }
}

bool loadProject(const QString &path, TPageList &pages, TUser &user, QString *reason,
                 const TPageLoaded &pageLoaded)
{
    // The folder ends with a separator, as the relocation functions need.
    const QString projectFolder = includeTrailingSeparator(QFileInfo(path).absolutePath());
    // On failure, pages keeps the pages read before the error and user keeps the settings already
    // set; only the notes are stored on success alone.
    pages.clear();
    user.SetloadNotes({});
    try {
        // This reads the file once as a stream before TXmlHelper parses it.
        checkNesting(path);
        TXmlHelper xml(path, xhm_read_file);
        const QDomElement root = xml.RootNode();
        ProjectReader reader(projectFolder, user);
        reader.readConfig(root);
        const QDomElement pagesNode = root.firstChildElement(kPages);
        if (pagesNode.isNull())
            throw LoadFailure{QStringLiteral("the element \"%1\" is missing").arg(kPages)};
        int pageNumber = 0;
        for (QDomElement node = pagesNode.firstChildElement(kPage); !node.isNull();
             node = node.nextSiblingElement(kPage)) {
            // Pages are pushed as they are read, so the callback can use each one while later
            // pages are still loading.
            pages.push_back(reader.readPage(node, ++pageNumber));
            if (pageLoaded)
                pageLoaded(*pages.back());
        }
        user.SetloadNotes(reader.notes());
    } catch (const TError &error) {
        if (reason)
            *reason = error.text();
        return false;
    } catch (const LoadFailure &failure) {
        if (reason)
            *reason = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), failure.reason);
        return false;
    }
    // On success the reason is emptied, so a caller can reuse the string.
    if (reason)
        reason->clear();
    return true;
}

QByteArray itemsToXml(const QList<const TItemInfo *> &items, const QString &rootName,
                      const QList<std::pair<QString, QString>> &rootAttributes)
{
    // With an empty path the document stays in memory and takeBytes hands it over.
    TXmlHelper xml(QString(), xhm_write_file);
    const QDomElement root = xml.CreateRoot(rootName);
    // Root attributes are written as given and can be read back through itemsFromXml's
    // rootAttributes.
    for (const auto &[name, value] : rootAttributes)
        xml.AddAttributeToRoot(name, value);
    const QDomElement list = xml.AddEmptyNodeToRoot(kItems);
    for (const TItemInfo *item : items)
        writeItem(xml, list, *item);
    return xml.takeBytes();
}

bool itemsFromXml(const QByteArray &bytes, const QString &rootName, const QString &projectFolder,
                  std::vector<std::unique_ptr<TItemInfo>> &items, QHash<QString, QString> *rootAttributes,
                  QString *reason)
{
    items.clear();
    QDomDocument document;
    QString error;
    // The size limit is checked before any parsing.
    if (bytes.size() > kMaxItemsXml || !document.setContent(bytes, &error)) {
        if (reason)
            *reason = error.isEmpty() ? QStringLiteral("too large") : error;
        return false;
    }
    const QDomElement root = document.documentElement();
    // The root name must match exactly.
    if (root.tagName() != rootName) {
        if (reason)
            *reason = QStringLiteral("the root element is not \"%1\"").arg(rootName);
        return false;
    }
    // Attributes are added to the caller's hash without clearing it; a name already present gets
    // the file's value.
    if (rootAttributes) {
        const QDomNamedNodeMap attributes = root.attributes();
        for (int i = 0; i < attributes.count(); ++i)
            rootAttributes->insert(attributes.item(i).nodeName(), attributes.item(i).nodeValue());
    }
    // The clipboard reader has no user and keeps stored paths that name no file here; its notes
    // are not passed on.
    ProjectReader reader(projectFolder.isEmpty() ? QString() : includeTrailingSeparator(projectFolder));
    try {
        // A missing Items element gives a null element, so no items are read and the call still
        // returns true.
        const QDomElement list = root.firstChildElement(kItems);
        for (QDomElement node = list.firstChildElement(kItem); !node.isNull(); node = node.nextSiblingElement(kItem))
            items.push_back(reader.readItem(node));
    } catch (const LoadFailure &failure) {
        // The result is all or nothing: items read before the failing one are dropped.
        items.clear();
        if (reason)
            *reason = failure.reason;
        return false;
    }
    return true;
}
