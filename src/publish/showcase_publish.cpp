/*
 * Publishes a showcase package: preflight turns blocking check results into one TError and reports
 * the warnings, and copyResources fills the work folder's assets. copyResources writes the
 * launcher icons and copies the music. It registers every page and item picture with a
 * TPicturePacker, packs them once, and then builds copies of the pages whose picture fields hold
 * asset names instead of local paths. Those copies go to writeShowcaseXml, which writes config,
 * pages and items into showcase.xml, converting colours with androidColor and rounding geometry
 * half to even. Fonts are trimmed last from the original pages' texts.
 */
#include "showcase_publish.h"

#include "app/error.h"
#include "app/language.h"
#include "app/app_utils.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "app/xml_helper.h"
#include "publish/derived_files.h"
#include "publish/package_writer.h"
#include "publish/picture_pack.h"
#include "publish/player_fonts.h"
#include "publish/showcase_check.h"
#include "render/private_fonts.h"
#include "render/text_render.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QFileInfo>

namespace {

QString boolText(bool value)
{
    // Flags are written as the words True and False, not as numbers.
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The source's extension, dot included, in its own letter case.
QString extensionOf(const QString &path)
{
    // Only the file name is searched, so a dot in a folder name is not taken. "song.MP3" gives
    // ".MP3", and a name without a dot gives an empty string, so the music is then copied as plain
    // "background".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.mid(dot) : QString();
}

} // namespace

// The stored colour is 0x00BBGGRR and the result is opaque 0xFFRRGGBB; the input's top byte is
// ignored. Example: 0x000000FF (red) becomes 0xFFFF0000, which is -65536 as qint32 and is written
// that way.
qint32 androidColor(qint32 windowsColor)
{
    const quint32 value = quint32(windowsColor);
    const quint32 red = value & 0xFF;
    const quint32 green = (value >> 8) & 0xFF;
    const quint32 blue = (value >> 16) & 0xFF;
    return qint32(0xFF000000u | (red << 16) | (green << 8) | blue);
}

// The user pointer is stored and read by later calls, so that object must outlive the publisher.
TShowcasePublish::TShowcasePublish(const TPageList *userData, const TUser *user, TPublishMessage procMessage)
    : TPublish(userData, std::move(procMessage)), fUser(user)
{
}

// The icon and music entries are appended even when empty, so the list can hold empty names.
QStringList TShowcasePublish::inputFiles() const
{
    QStringList files = TPublish::inputFiles();
    files.append(fUser->applicationIcon());
    files.append(fUser->backgroundMusic());
    for (const auto &page : *FuserData)
        files.append(pageFiles(*page));
    return files;
}

// Every warning is reported even when the build then stops, and all blocking lines are gathered
// into a single TError rather than stopping at the first.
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

// These are the same content checks as checkShowcase, without the package identity.
QList<TShowcaseProblem> TShowcasePublish::contentProblems() const
{
    return checkShowcaseContent(*FuserData, *fUser);
}

// The app type is ignored; a showcase resource is always made.
void TShowcasePublish::InitAppSource(int appType)
{
    Q_UNUSED(appType)
    FappResource = std::make_unique<TShowcaseResource>();
}

namespace {

// The launcher takes the icon made for the phone's screen density: every icon the template
// carries (res/drawable-<density>/icon.png) is replaced by the user's at that file's size.
void writeLauncherIcons(const QString &icon, QSize iconSize, const QString &work)
{
    // Each folder under the template's res whose name starts with "drawable" and holds a readable
    // icon.png becomes a target at that icon's pixel size.
    const QString templateRoot = showcaseTemplateFolder();
    QList<std::pair<QString, QSize>> targets;
    QSize largest;
    for (const QFileInfo &folder : QDir(templateRoot + QStringLiteral("res")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString file = folder.filePath() + QStringLiteral("/icon.png");
        // QImageReader::size reads only the header; a missing or unreadable file gives an invalid
        // size, and that folder is skipped.
        const QSize side = QImageReader(file).size();
        if (!folder.fileName().startsWith(QLatin1String("drawable")) || !side.isValid())
            continue;
        targets.append({QStringLiteral("res/%1/icon.png").arg(folder.fileName()), side});
        // expandedTo keeps the largest width and the largest height separately, which may come
        // from different icons.
        largest = largest.expandedTo(side);
    }
    if (targets.isEmpty())
        throw TError(QStringLiteral("The player template in %1 carries no launcher icon.").arg(templateRoot));

    // The same icon file at the same sizes gives the same PNGs: a rebuild takes them as made.
    TDerivedFiles made(derivedFilesFolder());
    // The key joins the icon's identity, the target size and a fixed tag, so changing the tag
    // stops old cached PNGs from matching.
    auto keyOf = [&](QSize side) {
        return TDerivedFiles::key({fileIdentity(icon), QByteArray::number(side.width()) + 'x' + QByteArray::number(side.height()),
                                   "launcher-icon-v1"});
    };
    // The target's folder is created before anything is placed or written there.
    auto targetOf = [&](const QString &relative) {
        const QString target = work + relative;
        QDir().mkpath(QFileInfo(target).absolutePath());
        return target;
    };
    // all_of stops at the first target missing from the cache; in that case every target is
    // encoded and written again below, including any already placed.
    if (std::all_of(targets.cbegin(), targets.cend(),
                    [&](const auto &t) { return made.place(keyOf(t.second), targetOf(t.first)); })) {
        return;
    }

    QByteArray format;
    // The icon is decoded at most at the largest target size. A 1024 x 1024 icon with largest 192
    // x 192 decodes at 192 x 192, while a 48 x 48 icon would scale up, so its own size is kept.
    const QSize decoded = iconSize.scaled(largest, Qt::KeepAspectRatio);
    const QByteArray bytes = TPicturePacker::encodeScaled(
        icon, decoded.width() < iconSize.width() ? decoded : iconSize, &format);
    QImage image;
    // An empty encoding or bytes QImage cannot load are treated as a broken icon.
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        throw TError(QStringLiteral("The application icon %1 could not be decoded: its data is broken.").arg(icon));
    for (const auto &[relative, side] : targets) {
        // Images are only scaled down: a decoded image smaller than a target is saved at its own
        // size.
        const QImage scaled = image.size().width() > side.width() || image.size().height() > side.height()
                                  ? image.scaled(side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : image;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        scaled.save(&buffer, "PNG"); // the launcher icon is always a PNG
        const QString target = targetOf(relative);
        // keep stores the PNG under its key and writes the target; a failure becomes message 95
        // with the icon, target and errno.
        if (!made.keep(keyOf(side), png, target))
            throw TError(formatMessage(95, {icon, target, errno}));
    }
}

} // namespace

void TShowcasePublish::copyResources(const QString &appTempPath, const QString &publishId)
{
    // The publish id plays no part here.
    Q_UNUSED(publishId)
    const QString work = includeTrailingSeparator(appTempPath);
    const QString assets = work + QStringLiteral("assets/");
    QDir().mkpath(assets);

    // Only what a field is for goes in: the icon and the pictures must be pictures, the music
    // audio; nothing else of the user's files, and no local path, reaches the package.
    const QString icon = fUser->applicationIcon();
    if (!icon.isEmpty()) {
        // The icon is probed again here, so a file that is not a picture stops the build even
        // without a preflight.
        const TPictureProbe probe = probePicture(icon);
        if (!probe.picture)
            throw TError(QStringLiteral("The application icon %1 %2.").arg(icon, probe.problem));
        reportMessage(formatMessage(127, {icon}));
        writeLauncherIcons(icon, probe.size, work);
    }

    fBackgroundMusic.clear();
    const QString music = fUser->backgroundMusic();
    // Missing music is skipped without a message here, because the check step already warns about
    // it.
    if (!music.isEmpty() && QFileInfo(music).isFile()) {
        if (isPlayableAudio(music)) {
            reportMessage(formatMessage(125, {music}));
            // Example: "theme.Ogg" is copied to assets/background.Ogg. fBackgroundMusic keeps only
            // that file name, which goes into showcase.xml.
            const QString target = assets + QStringLiteral("background") + extensionOf(music);
            // copyFile's nonzero result is a failure code, passed into message 100.
            if (const int code = copyFile(music, target))
                throw TError(formatMessage(100, {music, target, code}));
            fBackgroundMusic = QFileInfo(target).fileName();
        } else {
            reportMessage(QStringLiteral("The background music %1 is not audio, so it is left out.").arg(music));
        }
    }

    // Every picture once, scaled to what the phone shows; the pages then name their assets.
    const TPageList &pages = *FuserData;
    const QSize pageSize(fUser->pageWidth(), fUser->pageHeight());
    TPicturePacker packer(pictureCacheFolder());
    // An item without a size shows its pictures as they are.
    auto shownSize = [](const TItemInfo *item) {
        const QSize size(int(std::lround(std::abs(item->width()))), int(std::lround(std::abs(item->height()))));
        return size.isEmpty() ? QSize() : size;
    };
    auto said = [](int message, const QString &file) { return formatMessage(message, {file}); };
    for (size_t p = 0; p < pages.size(); ++p) {
        const int P = int(p) + 1;
        const TImageInfo &page = *pages[p];
        if (page.backgroundType() == bt_Image)
            packer.want(page.backgroundFile(), pageSize, QStringLiteral("image%1").arg(P), said(124, page.backgroundFile()));
        const TItemInfoList &items = page.itemInfoList();
        for (int i = 0; i < items.Count(); ++i) {
            const TItemInfo *item = items.item(i);
            const QString pi = QStringLiteral("%1_%2").arg(P).arg(i + 1);
            const QSize shown = shownSize(item);
            if (auto *image = itemCast<TImageItemInfo>(item)) {
                packer.want(image->image(), shown, QStringLiteral("embedded_image") + pi, said(126, image->image()));
            } else if (auto *list = itemCast<TImageListItemInfo>(item)) {
                packer.want(list->background(), shown, QStringLiteral("embedded_image_bk") + pi, said(126, list->background()));
                for (int j = 0; j < list->listImageCount(); ++j)
                    packer.want(list->listImage(j), shown, QStringLiteral("embedded_image_file%1_%2").arg(pi).arg(j + 1),
                                said(126, list->listImage(j)));
            } else if (auto *button = itemCast<TButtonItemInfo>(item)) {
                packer.want(button->defaultImage(), shown, QStringLiteral("default_image") + pi, said(126, button->defaultImage()));
                if (!button->defaultImage().isEmpty())
                    packer.want(button->clickedImage(), shown, QStringLiteral("clicked_image") + pi,
                                said(126, button->clickedImage()));
            } else if (auto *toolbar = itemCast<TToolbarItemInfo>(item)) {
                packer.want(toolbar->backgroundImage(), shown, QStringLiteral("embedded_image_bk") + pi,
                            said(126, toolbar->backgroundImage()));
            }
        }
    }
    // pack returns a map from source path to asset name; a picture that was left out has no entry.
    const QHash<QString, QString> packed = packer.pack(assets, [this](const QString &text) { reportMessage(text); });
    reportMessage(packer.summary());

    TPageList exported;
    QString lastAsset;
    // A picture that was left out is named by no field: no local path reaches showcase.xml.
    auto asset = [&](const QString &source) {
        // A failed lookup returns an empty name and leaves lastAsset unchanged.
        const QString name = packed.value(source);
        if (!name.isEmpty())
            lastAsset = name;
        return name;
    };
    for (size_t p = 0; p < pages.size(); ++p) {
        std::unique_ptr<TImageInfo> page = copyPage(*pages[p]);
        // The copy carries the original's pageIndex, which links and the home page refer to.
        page->SetpageIndex(pages[p]->pageIndex());
        if (page->backgroundType() == bt_Image)
            asset(page->backgroundFile());
        // For a colour page this names the asset handled last; the player ignores it.
        page->SetbackgroundFile(lastAsset);

        // Only the copies are changed; the user's pages keep their local paths.
        TItemInfoList &items = page->itemInfoList();
        for (int i = 0; i < items.Count(); ++i) {
            TItemInfo *item = items.item(i);
            if (auto *image = itemCast<TImageItemInfo>(item)) {
                image->Setimage(asset(image->image()));
            } else if (auto *list = itemCast<TImageListItemInfo>(item)) {
                list->Setbackground(asset(list->background()));
                for (int j = 0; j < list->listImageCount(); ++j)
                    list->replace(j, asset(list->listImage(j)));
            } else if (auto *button = itemCast<TButtonItemInfo>(item)) {
                const QString down = asset(button->defaultImage());
                button->SetdefaultImage(down);
                // When the default image was not packed, the clicked image is cleared even if it
                // was packed itself.
                button->SetclickedImage(down.isEmpty() ? QString() : asset(button->clickedImage()));
            } else if (auto *toolbar = itemCast<TToolbarItemInfo>(item)) {
                toolbar->SetbackgroundImage(asset(toolbar->backgroundImage()));
            }
        }
        exported.push_back(std::move(page));
    }
    // The XML is written from the exported copies, so it names only asset file names.
    writeShowcaseXml(exported, *fUser, fBackgroundMusic, assets + QStringLiteral("showcase.xml"));
    // Fonts are trimmed from the original pages; their texts match the copies, since only picture
    // fields were changed.
    const qint64 fontBytes = trimPlayerFonts(pages, assets + QStringLiteral("player/fonts/"), derivedFilesFolder(),
                                             showcaseTemplateFolder() + QStringLiteral("assets/player/fonts/"));
    const qint64 fallbackBytes = writeFallbackFonts(pages, assets + QStringLiteral("player/"), derivedFilesFolder());
    // The two font totals are summed and shown in KB with one decimal: 153600 bytes prints as
    // "150.0".
    reportMessage(QStringLiteral("Fonts: %1 KB, only the characters the texts use.")
                      .arg(QString::number(double(fontBytes + fallbackBytes) / 1024.0, 'f', 1)));
}

void writeShowcaseXml(const TPageList &pages, const TUser &user, const QString &backgroundMusic, const QString &path)
{
    // The file has a Showcase root, a Config/Application element with the home page, page size and
    // music name, then Pages/Page/Items/Item with one Item per item in list order.
    TXmlHelper xml(path, xhm_write_file);
    xml.CreateRoot(QStringLiteral("Showcase"));
    QDomElement config = xml.AddEmptyNodeToRoot(QStringLiteral("Config"));
    QDomElement application = xml.AddEmptyNode(config, QStringLiteral("Application"));
    xml.AddAttribute(application, QStringLiteral("mainPage"), qint64(user.homePageIndex()));
    xml.AddAttribute(application, QStringLiteral("pageWidth"), qint64(user.pageWidth()));
    xml.AddAttribute(application, QStringLiteral("pageHeight"), qint64(user.pageHeight()));
    xml.AddAttribute(application, QStringLiteral("backgroundMusic"), backgroundMusic);

    QDomElement pagesNode = xml.AddEmptyNodeToRoot(QStringLiteral("Pages"));
    // Font setup is attempted once, and its result decides for every text item whether wrap
    // offsets are written.
    const bool layOut = ensurePrivateFonts();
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
            // roundHalfEven sends a half to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
            attr("left", roundHalfEven(item->left()));
            attr("top", roundHalfEven(item->top()));
            attr("width", roundHalfEven(item->width()));
            attr("height", roundHalfEven(item->height()));
            attr("transparency", item->transparency());
            // An item type not listed gets only the shared geometry and transparency attributes.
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
                // The alignment attribute is left out when it holds the default, which is left for
                // text and centre for buttons.
                if (t->alignment() != ta_Left)
                    attr("alignment", t->alignment());
                // Where the editor's lines wrap, as offsets in the text with each line break one
                // "\n" (as a reader of the file sees it), with the directions either side where
                // they matter ("12:lr"): the player breaks its lines there and nowhere else
                // (empty: nowhere). Without fonts to lay out with, the player wraps.
                if (layOut) {
                    TextPictureStyle style = textPictureStyle(*t);
                    // CRLF and a lone CR both become "\n", so each line break counts as one
                    // character in the offsets; "ab\r\ncd" becomes "ab\ncd".
                    style.text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
                    QStringList wraps;
                    // The layout width is the same rounded value written as the width attribute,
                    // so the editor and the file agree on where lines break.
                    for (const TTextWrap &wrap : textWraps(style, int(roundHalfEven(t->width())))) {
                        QString entry = QString::number(wrap.offset);
                        // The direction pair is appended only when both sides are non-zero, giving
                        // for example "12:lr"; otherwise the entry is the bare offset.
                        if (wrap.before && wrap.after)
                            entry += u':' + QString(QChar(wrap.before)) + QChar(wrap.after);
                        wraps << entry;
                    }
                    // An empty list still writes an empty attribute, which tells the player never
                    // to break.
                    text("wraps", wraps.join(u' '));
                }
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
                // The entries are written as the exported copy holds them, so they are already
                // asset names.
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
                if (button->alignment() != ta_Center)
                    attr("alignment", button->alignment());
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
