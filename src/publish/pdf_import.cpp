/*
 * Turns a range of PDF pages into showcase pages with Poppler. Each page is rendered, fitted and
 * centred on a picture the size of the showcase page times a density scale, and encoded as JPEG or
 * PNG into the pictures folder. Each picture becomes the background of a new TImageInfo, and the
 * page gets one link item for each web link or link to another imported page. parsePageRange turns
 * typed text into the 1-based range the options expect. importPdf fills result as it goes, and
 * every failure or cancel returns through fail, so a false return leaves no files and no pages.
 */
#include "pdf_import.h"

#include "document/item_info.h"
#include "document/item_info_list.h"
#include "publish/picture_pack.h"
#include "publish/showcase_check.h"

#include <poppler-qt6.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// The editor keeps pictures at most this large a side; a page picture need not be larger.
constexpr int kMaxRenderSide = 4096;

// The value is read as 0x00BBGGRR. For 0x00FF8000, red is 0x00, green 0x80 and blue 0xFF.
QColor storedColour(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The first outline entry naming each page (1-based page numbers), depth first.
void collectOutline(const QVector<Poppler::OutlineItem> &items, QHash<int, QString> *names)
{
    for (const Poppler::OutlineItem &item : items) {
        const QSharedPointer<const Poppler::LinkDestination> destination = item.destination();
        const QString name = item.name().simplified();
        // An entry counts only with a positive page and a non-empty name, and a page that already
        // has a name keeps its first one. A parent is checked before its children.
        if (destination && destination->pageNumber() > 0 && !name.isEmpty() && !names->contains(destination->pageNumber()))
            names->insert(destination->pageNumber(), name);
        if (item.hasChildren())
            collectOutline(item.children(), names);
    }
}

// JPEG, or PNG when it is the smaller (pages of flat colour).
QByteArray encodePage(const QImage &image, QString *suffix)
{
    QByteArray jpeg, png;
    QBuffer jpegBuffer(&jpeg), pngBuffer(&png);
    jpegBuffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&jpegBuffer, "JPEG", 90);
    pngBuffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&pngBuffer, "PNG");
    // A PNG that failed to encode is empty and loses. On a tie, JPEG wins.
    const bool usePng = !png.isEmpty() && png.size() < jpeg.size();
    *suffix = usePng ? QStringLiteral("png") : QStringLiteral("jpg");
    return usePng ? png : jpeg;
}

void removeFiles(const QStringList &files)
{
    for (const QString &file : files)
        QFile::remove(file);
}

} // namespace

bool parsePageRange(const QString &text, int count, int *first, int *last)
{
    const QString range = text.trimmed();
    // Empty text means every page, which fails only for a document with no pages.
    if (range.isEmpty()) {
        *first = 1;
        *last = count;
        return count > 0;
    }
    // "N", "N-M" or "N-" (to the end).
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(\\d+)(\\s*-\\s*(\\d*))?$")).match(range);
    if (!match.hasMatch())
        return false;
    *first = match.captured(1).toInt();
    if (match.captured(2).isEmpty())
        *last = *first;
    else
        *last = match.captured(3).isEmpty() ? count : match.captured(3).toInt();
    // Digits too long for an int give 0 and fail here. With count 10, "3-" gives 3 to 10, "4"
    // gives 4 to 4, and "9-3" fails.
    return *first >= 1 && *first <= *last && *last <= count;
}

bool importPdf(const QString &pdf, const TPdfImportOptions &options, TPdfImportResult *result, QString *reason,
               const TPdfProgress &progress)
{
    // fail removes the pictures already written and empties the pages, so a false result leaves
    // nothing behind.
    auto fail = [&](const QString &why) {
        removeFiles(result->files);
        result->files.clear();
        result->pages.clear();
        if (reason)
            *reason = why;
        return false;
    };
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    if (!document)
        return fail(QStringLiteral("%1 cannot be read as a PDF: it is damaged or not a PDF.").arg(pdf));
    if (document->isLocked())
        return fail(QStringLiteral("%1 is protected by a password: open it in a PDF program, save a copy without "
                                   "the password and import that.").arg(pdf));
    const int count = document->numPages();
    if (count <= 0)
        return fail(QStringLiteral("%1 has no pages.").arg(pdf));
    // A firstPage below 1 is taken as 1, and a lastPage of 0 or less as the last page. After that,
    // only the order and the upper end are checked.
    const int first = std::max(1, options.firstPage);
    const int last = options.lastPage <= 0 ? count : options.lastPage;
    if (first > last || last > count)
        return fail(QStringLiteral("%1 has %2 pages: pages %3 to %4 cannot be imported.").arg(pdf).arg(count).arg(first).arg(last));
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);

    // The page size: the showcase's, or the first imported PDF page's proportions at its width.
    QSize pageSize = options.pageSize.isEmpty() ? QSize(1280, 720) : options.pageSize;
    if (options.followPdf) {
        const std::unique_ptr<Poppler::Page> page = document->page(first - 1);
        const QSizeF points = page ? page->pageSizeF() : QSizeF();
        if (points.isEmpty())
            return fail(QStringLiteral("Page %1 of %2 has no size.").arg(first).arg(pdf));
        // For example, width 1280 and an A4 portrait page of 595 x 842 points give 1280 * 842 /
        // 595 = 1811.
        const int height = int(std::lround(pageSize.width() * points.height() / points.width()));
        pageSize.setHeight(std::clamp(height, 1, kMaxPageSide));
    }
    result->pageSize = pageSize;

    QHash<int, QString> outline;
    collectOutline(document->outline(), &outline);
    if (!QDir().mkpath(options.picturesFolder))
        return fail(QStringLiteral("The folder %1 could not be made.").arg(options.picturesFolder));

    // Imported PDF page numbers and the page numbers they get, for links between them.
    QHash<int, qint32> pageIndexOf;
    // For example, PDF pages 3 to 5 with firstPageIndex 10 become pages 10, 11 and 12. Link
    // targets are looked up here.
    for (int n = first; n <= last; ++n)
        pageIndexOf.insert(n, options.firstPageIndex + (n - first));

    // The picture is twice the page size as long as no side passes kMaxRenderSide. A 1280 x 720
    // page gives scale 2 and a 2560 x 1440 picture; a 3000 x 2000 page gives 4096 / 3000 ≈ 1.37.
    const double scale = std::min(2.0, double(kMaxRenderSide) / std::max(pageSize.width(), pageSize.height()));
    const QSize pictureSize(int(std::lround(pageSize.width() * scale)), int(std::lround(pageSize.height() * scale)));
    QStringList names;
    for (int n = first; n <= last; ++n) {
        const std::unique_ptr<Poppler::Page> page = document->page(n - 1);
        const QSizeF points = page ? page->pageSizeF() : QSizeF();
        if (points.isEmpty())
            return fail(QStringLiteral("Page %1 of %2 cannot be read.").arg(n).arg(pdf));
        // The PDF page fitted into the showcase page and centred on its colour.
        const double fit = std::min(pictureSize.width() / points.width(), pictureSize.height() / points.height());
        const QImage drawn = page->renderToImage(72.0 * fit, 72.0 * fit);
        if (drawn.isNull())
            return fail(QStringLiteral("Page %1 of %2 could not be drawn.").arg(n).arg(pdf));
        QImage picture(pictureSize, QImage::Format_RGB32);
        picture.fill(storedColour(options.backgroundColor));
        const QPoint at((pictureSize.width() - drawn.width()) / 2, (pictureSize.height() - drawn.height()) / 2);
        {
            QPainter painter(&picture);
            painter.drawImage(at, drawn);
        }
        QString suffix;
        const QByteArray bytes = encodePage(picture, &suffix);
        const QString file = QDir(options.picturesFolder).filePath(QStringLiteral("%1-%2.%3").arg(options.fileStem).arg(n).arg(suffix));
        // QSaveFile writes aside and replaces the file only on commit, so a failed write leaves no
        // half-written picture under that name.
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            return fail(QStringLiteral("The picture %1 could not be written.").arg(file));
        result->files.append(file);

        auto showcasePage = std::make_unique<TImageInfo>(pageIndexOf.value(n));
        // Page names must differ. A second "Intro" becomes "Intro (2)" and a third "Intro (3)",
        // each built from the base name rather than from the previous try.
        QString name = outline.value(n, QStringLiteral("Page %1").arg(n));
        for (int k = 2; names.contains(name); ++k)
            name = QStringLiteral("%1 (%2)").arg(outline.value(n, QStringLiteral("Page %1").arg(n))).arg(k);
        names.append(name);
        showcasePage->SetpageName(name);
        showcasePage->SetbackgroundType(bt_Image);
        showcasePage->SetbackgroundColor(options.backgroundColor);
        showcasePage->SetbackgroundFile(file);

        // Link annotations over the same rectangle, in showcase pixels.
        const double toPage = 1.0 / scale;
        for (const std::unique_ptr<Poppler::Link> &link : page->links()) {
            // The link area is in fractions of the page, from 0 to 1. Multiplying by the drawn
            // image's size gives picture pixels, adding the centring offset places it, and
            // dividing by scale gives showcase pixels.
            const QRectF area = link->linkArea().normalized();
            if (area.isEmpty())
                continue;
            const QRectF shown((at.x() + area.left() * drawn.width()) * toPage, (at.y() + area.top() * drawn.height()) * toPage,
                               area.width() * drawn.width() * toPage, area.height() * drawn.height() * toPage);
            auto item = createItemInfo(it_Link);
            auto *target = itemCast<TLinkItemInfo>(item.get());
            if (link->linkType() == Poppler::Link::Browse) {
                const QString url = static_cast<const Poppler::LinkBrowse *>(link.get())->url().trimmed();
                if (url.isEmpty())
                    continue;
                target->SetlinkType(lt_Web);
                target->Seturl(url);
            } else if (link->linkType() == Poppler::Link::Goto) {
                const auto *go = static_cast<const Poppler::LinkGoto *>(link.get());
                // An external link counts as page 0, which no imported page has. It is therefore
                // left out with a note, like a link to a page outside the range.
                const int to = go->isExternal() ? 0 : go->destination().pageNumber();
                if (!pageIndexOf.contains(to)) {
                    result->notes.append(QStringLiteral("A link on PDF page %1 to page %2 is left out: that page was "
                                                        "not imported.").arg(n).arg(to));
                    continue;
                }
                target->SetlinkType(lt_Page);
                target->SetlinkedPage(pageIndexOf.value(to));
            } else {
                continue;
            }
            item->Setleft(std::round(shown.left()));
            item->Settop(std::round(shown.top()));
            // Rounding could shrink a thin link to 0, so each side is kept at 1 pixel or more.
            item->Setwidth(std::max(1.0, std::round(shown.width())));
            item->Setheight(std::max(1.0, std::round(shown.height())));
            showcasePage->itemInfoList().Add(std::move(item));
        }
        result->pages.push_back(std::move(showcasePage));
        // Progress counts pages done within the range; after the first page of 3 to 9 it reports 1
        // of 7. A false answer removes every picture written, including this page's.
        if (progress && !progress(n - first + 1, last - first + 1))
            return fail(QStringLiteral("The import was cancelled."));
    }
    return true;
}
