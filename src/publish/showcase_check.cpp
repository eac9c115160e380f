/*
 * Checks a showcase project before it is packaged and reports each finding as a TShowcaseProblem
 * that either blocks the build or only warns. checkShowcase joins two lists: checkPackageIdentity,
 * which tests the package name, prefix and version code, and checkShowcaseContent, which checks
 * the page size, icon, music and load notes, then every page and item in order. Picture files are
 * gathered and decoded together first, and each path's verdict is cached so a picture used by many
 * items is judged once. Audio is recognised by its leading bytes. The package-name checks share
 * partProblem for the rules each dot-separated part must keep.
 */
#include "showcase_check.h"

#include "app/user_config.h"
#include "document/item_info.h"
#include "document/item_info_list.h"
#include "edit/item_summary.h"
#include "publish/picture_pack.h"
#include "publish/player_fonts.h"
#include "publish/publish_info.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Only the ASCII ranges count, so letters such as "é" fail here, although QChar::isLetter would
// accept them.
bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A part of an Android package name: a letter, then letters, digits or "_".
QString partProblem(const QString &part, const QString &what)
{
    // QString::split keeps empty pieces by default, so "com..shop" or a trailing dot reaches this
    // point as an empty part.
    if (part.isEmpty())
        return QStringLiteral("%1 has an empty part").arg(what);
    // front() is reached only for a non-empty part, which the check above ensures.
    if (!isAsciiLetter(part.front()))
        return QStringLiteral("%1 part \"%2\" must start with a letter (a to z)").arg(what, part);
    // "_" and digits are allowed only after the first character: "my_app2" passes, "2app" stops at
    // the letter test above and "my-app" stops here.
    for (const QChar c : part) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'_')
            return QStringLiteral("%1 part \"%2\" may hold only letters a to z, digits and \"_\"").arg(what, part);
    }
    // An empty result means acceptable; callers test isEmpty and add the closing period
    // themselves.
    return {};
}

} // namespace

// Reads at most 12 bytes. A file that cannot be opened counts as not playable, and a file shorter
// than a signature fails the size-guarded tests.
bool isPlayableAudio(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    // An ID3 tag opens most tagged MP3 files, and "OggS" opens every Ogg page.
    if (head.startsWith("ID3") || head.startsWith("OggS"))
        return true;
    // MPEG frame sync is 0xFF followed by a byte whose top three bits are set, for example FF FB.
    if (head.size() >= 2 && quint8(head[0]) == 0xFF && (quint8(head[1]) & 0xE0) == 0xE0)
        return true; // an MP3 frame without a tag
    // A WAV file is a RIFF container whose form type "WAVE" sits at bytes 8 to 11, after the
    // 4-byte chunk size.
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return true;
    // In an MP4 container the first box's 4-byte size comes first, so its type "ftyp" sits at
    // bytes 4 to 7.
    return head.size() >= 8 && head.mid(4, 4) == "ftyp"; // M4A
}

namespace {

// Where an item's link leads, when it names a page.
qint32 linkedPageOf(const TItemInfo *item)
{
    // An image item's linkedPage is returned as is, while links and buttons give a target only for
    // lt_Page. A result of -1 means no page target, which the caller skips through its target >= 0
    // test.
    if (const auto *image = itemCast<TImageItemInfo>(item))
        return image->linkedPage();
    if (const auto *link = itemCast<TLinkItemInfo>(item))
        return link->linkType() == lt_Page ? link->linkedPage() : -1;
    if (const auto *button = itemCast<TButtonItemInfo>(item))
        return button->linkType() == lt_Page ? button->linkedPage() : -1;
    return -1;
}

} // namespace

// With page 0 there is no location prefix, even if item is set. Example: blocking, page 2,
// pageName "Shop", no itemName, item 3 gives "error: page 2 "Shop", item 3: " followed by the
// text.
QString TShowcaseProblem::line() const
{
    QString where;
    if (page > 0) {
        where = QStringLiteral("page %1").arg(page);
        if (!pageName.isEmpty())
            where += QStringLiteral(" \"%1\"").arg(pageName);
        if (!itemName.isEmpty())
            where += QStringLiteral(", ") + itemName;
        else if (item > 0)
            where += QStringLiteral(", item %1").arg(item);
        where += QStringLiteral(": ");
    }
    return (blocking ? QStringLiteral("error: ") : QStringLiteral("warning: ")) + where + text;
}

// The checks run in a fixed order, and the first failure wins. "com.my app.x" stops at the blanks
// test, and "com.shop2.x" has three parts but stops at the digits test before any part is checked.
QString packagePrefixProblem(const QString &prefix)
{
    const QString what = QStringLiteral("The package prefix");
    if (prefix.isEmpty())
        return QStringLiteral("The package prefix is empty: enter one such as com.yourname.showcase.");
    if (prefix.contains(u' '))
        return QStringLiteral("The package prefix may not contain blanks.");
    const QStringList parts = prefix.split(u'.');
    if (parts.size() != 3)
        return QStringLiteral("The package prefix \"%1\" must have three parts with two dots, such as "
                              "com.yourname.showcase.").arg(prefix);
    // Digits are refused anywhere in the prefix, which is stricter than partProblem, whose rules
    // allow a digit after the first letter.
    if (std::any_of(prefix.begin(), prefix.end(), isAsciiDigit))
        return QStringLiteral("The package prefix \"%1\" may not contain digits.").arg(prefix);
    for (const QString &part : parts) {
        const QString problem = partProblem(part, what);
        if (!problem.isEmpty())
            return problem + u'.';
    }
    return {};
}

QString packageNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("The package name is empty: enter a name such as shop.");
    if (name.contains(u' '))
        return QStringLiteral("The package name may not contain blanks.");
    // The name is a single part, so a dot fails here: "shop.x" is refused because "." is not a
    // letter, digit or "_".
    const QString problem = partProblem(name, QStringLiteral("The package name"));
    return problem.isEmpty() ? QString() : problem + u'.';
}

bool hasBlockingProblem(const QList<TShowcaseProblem> &problems)
{
    return std::any_of(problems.begin(), problems.end(), [](const TShowcaseProblem &p) { return p.blocking; });
}

// Blanks get no message of their own here; a blank fails partProblem's character test. A name with
// no dot, such as "shop", fails the two-part rule.
QString androidPackageProblem(const QString &package)
{
    const QStringList parts = package.split(u'.');
    if (parts.size() < 2)
        return QStringLiteral("The package name %1 needs at least two parts with a dot between them.").arg(package);
    for (const QString &part : parts) {
        // The label names the whole package, for example "The package name a.1b: part "1b" must
        // start with a letter".
        const QString problem = partProblem(part, QStringLiteral("The package name %1:").arg(package));
        if (!problem.isEmpty())
            return problem + u'.';
    }
    return {};
}

QList<TShowcaseProblem> checkPackageIdentity(const TPublishInfo &info)
{
    QList<TShowcaseProblem> problems;
    // These problems name no page or item, so line() prints them without a location.
    auto add = [&](const QString &text, bool blocking = true) {
        TShowcaseProblem problem;
        problem.blocking = blocking;
        problem.text = text;
        problems.append(problem);
    };
    // Android's rules stop a build; the form the wizard asks for (three parts, no digits) is
    // only advice here, so a project that built before still builds.
    const QString nameProblem = packageNameProblem(info.packageName());
    if (!nameProblem.isEmpty())
        add(nameProblem);
    // The whole-name check runs only when the name part passed, so a single fault is not reported
    // twice.
    const QString androidProblem = nameProblem.isEmpty() ? androidPackageProblem(info.fullPackageName()) : QString();
    if (!androidProblem.isEmpty())
        add(androidProblem);
    const QString prefixAdvice = packagePrefixProblem(info.packagePrefix().trimmed());
    // The prefix advice is a warning (blocking false), and it appears only when both blocking name
    // checks passed. Example: prefix "com.shop" has two parts, so it yields advice that ends with
    // the full name the app is built as.
    if (nameProblem.isEmpty() && androidProblem.isEmpty() && !prefixAdvice.isEmpty())
        add(prefixAdvice + QStringLiteral(" The app is built as %1.").arg(info.fullPackageName()), false);
    // The range is 1 to kMaxVersionCode (2100000000); 0 and negative codes are blocking.
    if (info.versionCode() < 1 || info.versionCode() > kMaxVersionCode)
        add(QStringLiteral("The version code %1 must be a whole number from 1 to %2.")
                .arg(info.versionCode()).arg(kMaxVersionCode));
    return problems;
}

QList<TShowcaseProblem> checkShowcase(const TPageList &pages, const TUser &user, const TPublishInfo &info)
{
    // Identity problems come first in the list, then content problems.
    return checkPackageIdentity(info) + checkShowcaseContent(pages, user);
}

QList<TShowcaseProblem> checkShowcaseContent(const TPageList &pages, const TUser &user)
{
    QList<TShowcaseProblem> problems;
    // page and item are numbered from 1, with 0 meaning none. The page's name is looked up only
    // for a page above 0, and the item summary only when the item number falls within that page's
    // list.
    auto add = [&](bool blocking, const QString &text, int page = 0, int item = 0) {
        TShowcaseProblem problem;
        problem.blocking = blocking;
        problem.page = page;
        problem.item = item;
        if (page > 0) {
            // The 1-based page number is turned back into an index into pages; callers pass the
            // loop's P.
            const TImageInfo &shown = *pages[size_t(page - 1)];
            problem.pageName = shown.pageName();
            // The user finds the item by what it is and where it stands, as the editor names it.
            if (item > 0 && item <= shown.itemInfoList().Count())
                problem.itemName = itemSummary(*shown.itemInfoList().item(item - 1));
        }
        problem.text = text;
        problems.append(problem);
    };

    const int width = user.pageWidth();
    const int height = user.pageHeight();
    // pageSizeOk is kept because the later outside-the-page test means nothing without a usable
    // width and height.
    const bool pageSizeOk = width >= 1 && height >= 1 && width <= kMaxPageSide && height <= kMaxPageSide;
    if (!pageSizeOk)
        add(true, QStringLiteral("The page size %1 x %2 cannot be shown on a phone: choose a size from 1 to %3 "
                                 "pixels each way, such as 1280 x 720.").arg(width).arg(height).arg(kMaxPageSide));

    // What each picture field names must be a whole picture; a missing one is left out. All
    // are decoded at once, in parallel, before the pages are gone through in order.
    QStringList files{user.applicationIcon()};
    for (const auto &page : pages)
        files += pageFiles(*page);
    // Empty names and files that probePicture does not take as pictures are dropped before
    // decoding; they still get a verdict through pictureProblem when a field names them.
    files.removeIf([](const QString &file) { return file.isEmpty() || !probePicture(file).picture; });
    decodePictures(files);
    // The cache maps a path to its verdict, where an empty string means usable, so every later use
    // of the same file skips probing and decoding.
    QHash<QString, QString> verdicts;
    auto pictureProblem = [&verdicts](const QString &file) {
        const auto known = verdicts.constFind(file);
        if (known != verdicts.constEnd())
            return *known;
        const TPictureProbe probe = probePicture(file);
        QString problem = probe.problem;
        // A file the probe accepts can still fail to decode, and that failure replaces the probe's
        // empty problem.
        if (probe.picture && !pictureDecodes(file))
            problem = QStringLiteral("cannot be decoded: its data is broken");
        verdicts.insert(file, problem);
        return problem;
    };
    // There are three outcomes: a missing file is only a warning because it is left out, an
    // unusable file blocks, and an oversized one is a warning giving the size it will be packed
    // at.
    auto checkPicture = [&](const QString &file, QSize shown, int page, int item) {
        if (file.isEmpty())
            return;
        if (!QFileInfo(file).isFile()) {
            add(false, QStringLiteral("The picture %1 is not found, so it is left out.").arg(file), page, item);
            return;
        }
        const QString problem = pictureProblem(file);
        if (!problem.isEmpty()) {
            add(true, QStringLiteral("The file %1 %2: choose a PNG, JPEG, GIF or BMP picture.").arg(file, problem),
                page, item);
            return;
        }
        const QSize size = probePicture(file).size;
        const QSize packed = TPicturePacker::packedSize(size, shown);
        // The warning appears only when packedSize returns something other than the source size
        // for the size the item shows.
        if (packed != size)
            add(false, QStringLiteral("The picture %1 (%2 x %3) is larger than the phone shows it, so it is packed at "
                                      "%4 x %5.").arg(file).arg(size.width()).arg(size.height())
                                      .arg(packed.width()).arg(packed.height()), page, item);
    };

    const QString icon = user.applicationIcon();
    if (!icon.isEmpty()) {
        // Unlike page pictures, a missing icon blocks, because the icon is not silently left out.
        const QString problem = QFileInfo(icon).isFile() ? pictureProblem(icon) : QStringLiteral("is not found");
        if (!problem.isEmpty())
            add(true, QStringLiteral("The application icon %1 %2: choose a PNG, JPEG, GIF or BMP file, or the default "
                                     "icon.").arg(icon, problem));
    }
    const QString music = user.backgroundMusic();
    if (!music.isEmpty()) {
        // Missing music only warns because the app plays none, while an existing file with
        // unrecognised leading bytes blocks.
        if (!QFileInfo::exists(music))
            add(false, QStringLiteral("The background music %1 is not found, so the app plays none.").arg(music));
        else if (!isPlayableAudio(music))
            add(true, QStringLiteral("The background music %1 is not MP3, WAV, OGG or M4A audio: choose such a file "
                                     "or no music.").arg(music));
    }

    // What the project file held that could not be taken as written, beside the page it is on.
    const QList<TLoadNote> &notes = user.loadNotes();
    // Notes for page 0 are project-wide and are added first; each page's notes are then added
    // before that page's own problems, so the list reads in page order.
    auto addNotes = [&](int page) {
        for (const TLoadNote &note : notes) {
            if (note.page == page)
                add(false, note.text, page, note.item);
        }
    };
    addNotes(0);

    // Characters none of the shipped fonts draws: the phone takes them from a font of its own
    // (another look and width) or shows a box.
    const auto checkCharacters = [&](const QString &fontFile, const QString &words, int page, int item) {
        const QString missing = uncoveredCharacters(fontFile, words);
        if (missing.isEmpty())
            return;
        // The first few, with their codes, as a long text may miss hundreds.
        constexpr int kShown = 8;
        // Working in UCS-4 counts a surrogate pair, such as an emoji, as one character rather than
        // two.
        const QList<uint> characters = missing.toUcs4();
        QString shownCharacters;
        QStringList codes;
        for (int i = 0; i < characters.size() && i < kShown; ++i) {
            shownCharacters += QString::fromUcs4(reinterpret_cast<const char32_t *>(&characters[i]), 1);
            // The code is padded to at least four hex digits and upper-cased, so 0x4e2d prints as
            // "U+4E2D".
            codes << QStringLiteral("U+%1").arg(characters[i], 4, 16, QLatin1Char('0')).toUpper();
        }
        QString list = codes.join(QLatin1Char(' '));
        // Example: with 11 missing characters, 8 are listed, followed by " and 3 more".
        if (characters.size() > kShown)
            list += QStringLiteral(" and %1 more").arg(characters.size() - kShown);
        add(false, QStringLiteral("The characters %1 (%2) are in no font Quillmere ships: the phone shows them in a "
                                  "font of its own, or as boxes.").arg(shownCharacters, list), page, item);
    };

    // Links name a page by its pageIndex, not by its position, so targets are checked against this
    // set.
    QSet<qint32> pageIndexes;
    for (const auto &page : pages)
        pageIndexes.insert(page->pageIndex());

    for (size_t p = 0; p < pages.size(); ++p) {
        const int P = int(p) + 1;
        const TImageInfo &page = *pages[p];
        addNotes(P);
        // A picture background with no file is only a warning, and a chosen one is judged at the
        // full page size.
        if (page.backgroundType() == bt_Image) {
            if (page.backgroundFile().isEmpty())
                add(false, QStringLiteral("The page has no background picture chosen, so the phone shows its colour."), P);
            else
                checkPicture(page.backgroundFile(), QSize(width, height), P, 0);
        }
        const TItemInfoList &items = page.itemInfoList();
        for (int i = 0; i < items.Count(); ++i) {
            const int I = i + 1;
            const TItemInfo *item = items.item(i);
            const double values[] = {item->left(), item->top(), item->width(), item->height()};
            // Later steps round these values to int, so an item with a non-finite or far-off value
            // gets the blocking problem and skips every other check.
            if (std::any_of(std::begin(values), std::end(values),
                            [](double v) { return !std::isfinite(v) || std::abs(v) > kMaxCoordinate; })) {
                add(true, QStringLiteral("The position or size (%1, %2, %3 x %4) is beyond %5 pixels: move the item "
                                         "onto its page.")
                              .arg(item->left()).arg(item->top()).arg(item->width()).arg(item->height())
                              .arg(kMaxCoordinate, 0, 'f', 0), P, I);
                continue;
            }
            const double right = item->left() + item->width();
            const double bottom = item->top() + item->height();
            // Negative widths and heights are allowed, so the edges are ordered first: left 100
            // with width -50 gives x1 50 and x2 100.
            const double x1 = std::min(item->left(), right);
            const double x2 = std::max(item->left(), right);
            const double y1 = std::min(item->top(), bottom);
            const double y2 = std::max(item->top(), bottom);
            // The tests are strict, so an item that only touches a page edge still counts as on
            // the page.
            if (pageSizeOk && (x2 < 0 || y2 < 0 || x1 > width || y1 > height))
                add(false, QStringLiteral("The item lies wholly outside its page, so nobody sees it."), P, I);
            const qint32 target = linkedPageOf(item);
            if (target >= 0 && !pageIndexes.contains(target))
                add(false, QStringLiteral("The item links to a page that no longer exists: choose another page."), P, I);
            QSize shown(int(std::lround(std::abs(item->width()))), int(std::lround(std::abs(item->height()))));
            // A zero in either side makes QSize empty, and an invalid QSize then stands for no
            // target size, so the picture is judged as it is.
            if (shown.isEmpty())
                shown = QSize();
            // An empty image field is still passed on below, where checkPicture ignores empty
            // names.
            if (const auto *image = itemCast<TImageItemInfo>(item); image && image->image().isEmpty())
                add(false, QStringLiteral("The image has no picture chosen: the editor shows a sample, the phone "
                                          "shows nothing here."), P, I);
            for (const QString &file : itemPictureFiles(item))
                checkPicture(file, shown, P, I);
            // Text picks the bold and italic variant of its font, while a button caption is always
            // checked against the regular face.
            if (const auto *text = itemCast<TTextItemInfo>(item))
                checkCharacters(playerFontFile(text->fontType(), text->Bold(), text->Italic()), text->text(), P, I);
            else if (const auto *button = itemCast<TButtonItemInfo>(item))
                checkCharacters(playerFontFile(button->fontType(), false, false), button->caption(), P, I);
        }
    }
    return problems;
}
