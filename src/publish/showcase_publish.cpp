#include "showcase_publish.h"

#include "app/error.h"
#include "app/language.h"
#include "app/app_utils.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "app/xml_helper.h"
#include "publish/player_fonts.h"
#include "publish/showcase_check.h"
#include "publish/string_map.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The source's extension, dot included, in its own letter case.
QString extensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.mid(dot) : QString();
}

} // namespace

qint32 androidColor(qint32 windowsColor)
{
    const quint32 value = quint32(windowsColor);
    const quint32 red = value & 0xFF;
    const quint32 green = (value >> 8) & 0xFF;
    const quint32 blue = (value >> 16) & 0xFF;
    return qint32(0xFF000000u | (red << 16) | (green << 8) | blue);
}

TShowcasePublish::TShowcasePublish(const TPageList *userData, const TUser *user, TPublishMessage procMessage)
    : TPublish(userData, std::move(procMessage)), fUser(user)
{
}

QStringList TShowcasePublish::inputFiles() const
{
    QStringList files = TPublish::inputFiles();
    files.append(fUser->applicationIcon());
    files.append(fUser->backgroundMusic());
    for (const auto &page : *FuserData)
        files.append(pageFiles(*page));
    return files;
}

void TShowcasePublish::preflight()
{
    const QList<TShowcaseProblem> problems = checkShowcase(*FuserData, *fUser, *fPublishInfo);
    QStringList blocking;
    for (const TShowcaseProblem &problem : problems) {
        if (problem.blocking)
            blocking.append(problem.line());
        else
            reportMessage(problem.line());
    }
    if (!blocking.isEmpty())
        throw TError(QStringLiteral("The showcase cannot be built until these are mended:\n") + blocking.join(u'\n'));
}

QList<TShowcaseProblem> TShowcasePublish::contentProblems() const
{
    return checkShowcaseContent(*FuserData, *fUser);
}

void TShowcasePublish::InitAppSource(int appType)
{
    Q_UNUSED(appType)
    FappResource = std::make_unique<TShowcaseResource>();
}

void TShowcasePublish::copyResources(const QString &appTempPath, const QString &publishId)
{
    Q_UNUSED(publishId)
    const QString work = includeTrailingSeparator(appTempPath);
    const QString assets = work + QStringLiteral("assets/");
    QDir().mkpath(assets);

    const QString icon = fUser->applicationIcon();
    if (!icon.isEmpty()) {
        reportMessage(formatMessage(127, {icon}));
        const QString target = work + QStringLiteral("res/drawable/icon.png");
        if (!convertImage(icon, target))
            throw TError(formatMessage(95, {icon, target, errno}));
    }

    fBackgroundMusic.clear();
    const QString music = fUser->backgroundMusic();
    if (!music.isEmpty() && QFileInfo::exists(music)) {
        reportMessage(formatMessage(125, {music}));
        const QString target = assets + QStringLiteral("background") + extensionOf(music);
        if (const int code = copyFile(music, target))
            throw TError(formatMessage(100, {music, target, code}));
        fBackgroundMusic = QFileInfo(target).fileName();
    }

    TStringMap copied;
    // Copies a source once under its asset name; returns the asset's file name.
    auto exportFile = [&](const QString &source, const QString &assetBase, int progressMessage) {
        QString target = copied.Get(source);
        if (target.isEmpty()) {
            reportMessage(formatMessage(progressMessage, {source}));
            target = assets + assetBase + extensionOf(source);
            if (const int code = copyFile(source, target))
                throw TError(formatMessage(71, {source, target, code}));
            copied.Put(source, target);
        }
        return QFileInfo(target).fileName();
    };
    auto usable = [](const QString &path) { return !path.isEmpty() && QFileInfo::exists(path); };

    TPageList exported;
    QString lastAsset;
    const TPageList &pages = *FuserData;
    for (size_t p = 0; p < pages.size(); ++p) {
        const int P = int(p) + 1;
        std::unique_ptr<TImageInfo> page = copyPage(*pages[p]);
        page->SetpageIndex(pages[p]->pageIndex());
        if (page->backgroundType() == bt_Image)
            lastAsset = exportFile(page->backgroundFile(), QStringLiteral("image%1").arg(P), 124);
        // For a colour page this names the asset handled last; the player ignores it.
        page->SetbackgroundFile(lastAsset);

        TItemInfoList &items = page->itemInfoList();
        for (int i = 0; i < items.Count(); ++i) {
            const int I = i + 1;
            TItemInfo *item = items.item(i);
            const QString pi = QStringLiteral("%1_%2").arg(P).arg(I);
            if (auto *image = itemCast<TImageItemInfo>(item)) {
                if (usable(image->image()))
                    image->Setimage(lastAsset = exportFile(image->image(), QStringLiteral("embedded_image") + pi, 126));
            } else if (auto *list = itemCast<TImageListItemInfo>(item)) {
                if (usable(list->background()))
                    list->Setbackground(lastAsset = exportFile(list->background(), QStringLiteral("embedded_image_bk") + pi, 126));
                for (int j = 0; j < list->listImageCount(); ++j) {
                    if (usable(list->listImage(j))) {
                        lastAsset = exportFile(list->listImage(j),
                                               QStringLiteral("embedded_image_file%1_%2").arg(pi).arg(j + 1), 126);
                        list->replace(j, lastAsset);
                    }
                }
            } else if (auto *button = itemCast<TButtonItemInfo>(item)) {
                if (usable(button->defaultImage())) {
                    button->SetdefaultImage(lastAsset = exportFile(button->defaultImage(), QStringLiteral("default_image") + pi, 126));
                    if (usable(button->clickedImage()))
                        button->SetclickedImage(lastAsset = exportFile(button->clickedImage(), QStringLiteral("clicked_image") + pi, 126));
                }
            } else if (auto *toolbar = itemCast<TToolbarItemInfo>(item)) {
                if (usable(toolbar->backgroundImage()))
                    toolbar->SetbackgroundImage(lastAsset = exportFile(toolbar->backgroundImage(), QStringLiteral("embedded_image_bk") + pi, 126));
            }
        }
        exported.push_back(std::move(page));
    }
    writeShowcaseXml(exported, *fUser, fBackgroundMusic, assets + QStringLiteral("showcase.xml"));
    trimPlayerFonts(pages, assets + QStringLiteral("player/fonts/"));
}

void writeShowcaseXml(const TPageList &pages, const TUser &user, const QString &backgroundMusic, const QString &path)
{
    TXmlHelper xml(path, xhm_write_file);
    xml.CreateRoot(QStringLiteral("Showcase"));
    QDomElement config = xml.AddEmptyNodeToRoot(QStringLiteral("Config"));
    QDomElement application = xml.AddEmptyNode(config, QStringLiteral("Application"));
    xml.AddAttribute(application, QStringLiteral("mainPage"), qint64(user.homePageIndex()));
    xml.AddAttribute(application, QStringLiteral("pageWidth"), qint64(user.pageWidth()));
    xml.AddAttribute(application, QStringLiteral("pageHeight"), qint64(user.pageHeight()));
    xml.AddAttribute(application, QStringLiteral("backgroundMusic"), backgroundMusic);

    QDomElement pagesNode = xml.AddEmptyNodeToRoot(QStringLiteral("Pages"));
    for (const auto &page : pages) {
        QDomElement pageNode = xml.AddEmptyNode(pagesNode, QStringLiteral("Page"));
        xml.AddAttribute(pageNode, QStringLiteral("pageIndex"), qint64(page->pageIndex()));
        xml.AddAttribute(pageNode, QStringLiteral("backgroundType"), qint64(page->backgroundType()));
        xml.AddAttribute(pageNode, QStringLiteral("backgroundFile"), page->backgroundFile());
        xml.AddAttribute(pageNode, QStringLiteral("backgroundColor"), qint64(androidColor(page->backgroundColor())));

        QDomElement itemsNode = xml.AddEmptyNode(pageNode, QStringLiteral("Items"));
        const TItemInfoList &items = page->itemInfoList();
        for (int i = 0; i < items.Count(); ++i) {
            const TItemInfo *item = items.item(i);
            QDomElement node = xml.AddEmptyNode(itemsNode, QStringLiteral("Item"));
            auto attr = [&](const char *name, qint64 value) { xml.AddAttribute(node, QLatin1String(name), value); };
            auto text = [&](const char *name, const QString &value) { xml.AddAttribute(node, QLatin1String(name), value); };
            auto color = [&](const char *name, qint32 value) { attr(name, androidColor(value)); };
            auto flag = [&](const char *name, bool value) { text(name, boolText(value)); };
            attr("itemType", item->itemType());
            attr("left", roundHalfEven(item->left()));
            attr("top", roundHalfEven(item->top()));
            attr("width", roundHalfEven(item->width()));
            attr("height", roundHalfEven(item->height()));
            attr("transparency", item->transparency());
            switch (item->itemType()) {
            case it_Line: {
                const auto *line = itemCast<TLineItemInfo>(item);
                attr("lineWidth", line->lineWidth());
                color("lineColor", line->lineColor());
                break;
            }
            case it_Rect: {
                const auto *rect = itemCast<TRectItemInfo>(item);
                attr("borderWidth", rect->lineWidth());
                color("borderColor", rect->lineColor());
                color("backgroundColor", rect->backgroundColor());
                break;
            }
            case it_Ellipse: {
                const auto *ellipse = itemCast<TEllipseItemInfo>(item);
                attr("borderWidth", ellipse->lineWidth());
                color("borderColor", ellipse->lineColor());
                color("backgroundColor", ellipse->backgroundColor());
                break;
            }
            case it_Text: {
                const auto *t = itemCast<TTextItemInfo>(item);
                attr("fontName", t->fontType());
                attr("fontSize", t->fontSize());
                color("fontColor", t->fontColor());
                flag("bold", t->Bold());
                flag("italic", t->Italic());
                flag("underline", t->Underline());
                flag("shadow", t->Shadow());
                color("shadowColor", t->ShadowColor());
                xml.AddValue(node, t->text());
                break;
            }
            case it_Image: {
                const auto *image = itemCast<TImageItemInfo>(item);
                attr("linkedPage", image->linkedPage());
                flag("canZoomin", image->canZoomin());
                xml.AddValue(node, image->image());
                break;
            }
            case it_ImageList: {
                const auto *list = itemCast<TImageListItemInfo>(item);
                attr("associate", list->associate());
                text("background", list->background());
                attr("paddingLeft", list->paddingLeft());
                attr("paddingTop", list->paddingTop());
                attr("paddingRight", list->paddingRight());
                attr("paddingBottom", list->paddingBottom());
                QDomElement images = xml.AddEmptyNode(node, QStringLiteral("Images"));
                for (const QString &entry : list->imageList())
                    xml.AddNodeWithValue(images, QStringLiteral("Image"), entry);
                break;
            }
            case it_Link: {
                const auto *link = itemCast<TLinkItemInfo>(item);
                attr("linkType", link->linkType());
                attr("linkedPage", link->linkedPage());
                xml.AddValue(node, link->url());
                break;
            }
            case it_Button: {
                const auto *button = itemCast<TButtonItemInfo>(item);
                text("caption", button->caption());
                attr("fontName", button->fontType());
                attr("fontSize", button->fontSize());
                color("fontColor", button->fontColor());
                text("defaultImage", button->defaultImage());
                text("clickedImage", button->clickedImage());
                attr("linkType", button->linkType());
                attr("linkedPage", button->linkedPage());
                xml.AddValue(node, button->url());
                break;
            }
            case it_Toolbar: {
                const auto *toolbar = itemCast<TToolbarItemInfo>(item);
                text("background", toolbar->backgroundImage());
                attr("direction", toolbar->direction());
                break;
            }
            default:
                break;
            }
        }
    }
    xml.Release();
}
