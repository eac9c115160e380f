// PDF pages as showcase pages: pictures, names from the outline, the page size, link
// annotations as link items, a damaged PDF refused and a cancelled import leaving nothing;
// then import-pdf and build from the command line into a package that verifies.
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/item_info.h"
#include "document/item_info_list.h"
#include "document/project_file.h"
#include "publish/pdf_import.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A PDF of three 400 x 300 point pages written by hand: page 1 carries a web link and a link
// to page 3, page 2 a link to page 1; the outline names pages 1 and 3.
QByteArray linkedPdf()
{
    // Each entry's position plus one is its object number: objects 3 to 5 are the pages, 6 is
    // their shared content stream, 7 to 9 are the link annotations and 10 to 12 form the outline.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Contents 6 0 R /Annots [7 0 R 8 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Contents 6 0 R /Annots [9 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Contents 6 0 R >>",
        "<< /Length 35 >>\nstream\n0 0.5 0.8 rg 20 20 360 260 re f\n\nendstream",
        "<< /Type /Annot /Subtype /Link /Rect [40 200 160 260] /Border [0 0 0]"
        " /A << /S /URI /URI (https://example.com/shop) >> >>",
        "<< /Type /Annot /Subtype /Link /Rect [200 40 300 90] /Border [0 0 0] /Dest [5 0 R /Fit] >>",
        "<< /Type /Annot /Subtype /Link /Rect [0 0 100 100] /Border [0 0 0] /Dest [3 0 R /Fit] >>",
        "<< /Type /Outlines /First 11 0 R /Last 12 0 R /Count 2 >>",
        "<< /Title (Cover) /Parent 10 0 R /Next 12 0 R /Dest [3 0 R /Fit] >>",
        "<< /Title (Prices) /Parent 10 0 R /Prev 11 0 R /Dest [5 0 R /Fit] >>",
    };
    // The header is written first so that every recorded offset counts from the start of the file,
    // as the cross-reference table requires.
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at that object's "N 0
        // obj" line.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the head of the free list with generation 65535, so the table holds one entry
    // more than there are objects; each offset is padded to ten digits, so byte 9 becomes
    // 0000000009.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // startxref gives the byte offset of the xref keyword, and /Size counts entry 0 too.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // On failure QVERIFY returns from this helper only, not from the calling test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Four A4 pages drawn by Qt, each a different colour.
void drawnPdf(const QString &path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch painter units are PDF points, so the 400 x 600 rectangle at 50, 50 lies
    // inside the A4 page of about 595 x 842 points.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int p = 0; p < pages; ++p) {
        // The writer already starts on a page, so newPage is called only before the second page
        // onwards; otherwise the first page would be blank.
        if (p > 0)
            writer.newPage();
        painter.fillRect(QRect(50, 50, 400, 600), QColor::fromHsv(p * 80, 200, 200));
    }
}

QStringList filesIn(const QString &folder)
{
    // QDir::Files lists only plain files, so the count is of written pictures and leaves out
    // subfolders and the dot entries.
    return QDir(folder).entryList(QDir::Files);
}

} // namespace

class TestPdfImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageRanges_data();
    void pageRanges();
    void drawnPagesKeepTheShowcaseSize();
    void linksAndNamesFollowThePdf();
    void refusedAndCancelledLeaveNothing_data();
    void refusedAndCancelledLeaveNothing();
    void importThenBuild();

private:
    // One temporary folder is shared by all test functions, and each test uses its own file and
    // folder names inside it.
    QTemporaryDir m_dir;
};

void TestPdfImport::initTestCase()
{
    setApplicationFolder(QStringLiteral(QM_APP_DIR));
    QVERIFY(loadDefaultMessageTable());
}

void TestPdfImport::pageRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // Every row is parsed against a 10-page document. An empty text means the whole document, and
    // an open end such as 3- runs to page 10.
    QTest::newRow("all") << "" << true << 1 << 10;
    QTest::newRow("one page") << "4" << true << 4 << 4;
    QTest::newRow("a range") << "2-7" << true << 2 << 7;
    QTest::newRow("to the end") << "3-" << true << 3 << 10;
    // The refused rows cover an end past page 10, an end before the start, a page numbered 0, and
    // text that is not a range.
    QTest::newRow("beyond the end") << "5-11" << false << 0 << 0;
    QTest::newRow("backwards") << "7-2" << false << 0 << 0;
    QTest::newRow("page 0") << "0-2" << false << 0 << 0;
    QTest::newRow("words") << "first" << false << 0 << 0;
}

void TestPdfImport::pageRanges()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, first);
    QFETCH(int, last);
    int a = 0, b = 0;
    // a and b are compared only when the parse succeeds, because a refused range makes no promise
    // about them.
    QCOMPARE(parsePageRange(text, 10, &a, &b), valid);
    if (valid) {
        QCOMPARE(a, first);
        QCOMPARE(b, last);
    }
}

void TestPdfImport::drawnPagesKeepTheShowcaseSize()
{
    const QString pdf = m_dir.filePath("drawn.pdf");
    drawnPdf(pdf, 4);
    TPdfImportOptions options;
    options.pageSize = QSize(1280, 720);
    // Pages 2 to 4 are imported and numbered from index 7, so they get indices 7, 8 and 9 and the
    // names Page 2, Page 3 and Page 4.
    options.firstPage = 2;
    options.lastPage = 4;
    options.firstPageIndex = 7;
    options.picturesFolder = m_dir.filePath("drawn pictures");
    options.fileStem = "drawn";
    TPdfImportResult result;
    QString reason;
    QList<int> seen;
    // Each call is recorded as done x 10 + total, so 13, 23, 33 means one call per imported page
    // with a total of 3, the size of the range rather than of the PDF. Returning true lets the
    // import continue.
    QVERIFY2(importPdf(pdf, options, &result, &reason, [&seen](int done, int total) {
                 seen.append(done * 10 + total);
                 return true;
             }),
             qPrintable(reason));
    QCOMPARE(seen, QList<int>({13, 23, 33}));
    QCOMPARE(result.pageSize, QSize(1280, 720));
    QCOMPARE(int(result.pages.size()), 3);
    for (int i = 0; i < 3; ++i) {
        const TImageInfo &page = *result.pages[size_t(i)];
        QCOMPARE(page.pageIndex(), 7 + i);
        QCOMPARE(page.pageName(), QStringLiteral("Page %1").arg(i + 2));
        QCOMPARE(int(page.backgroundType()), int(bt_Image));
        // Twice the page's size; the A4 page fitted and centred on white.
        QImage picture(page.backgroundFile());
        // The picture is twice the 1280 x 720 showcase size. The tall A4 page fitted into 2560 x
        // 1440 leaves white bands at the sides, so pixel (10, 720) is white while the centre is
        // page content.
        QCOMPARE(picture.size(), QSize(2560, 1440));
        QCOMPARE(picture.pixelColor(10, 720), QColor(Qt::white));
        QVERIFY(picture.pixelColor(1280, 720) != QColor(Qt::white));
    }
    // Exactly one file per imported page, with nothing left over.
    QCOMPARE(filesIn(options.picturesFolder).size(), 3);
}

void TestPdfImport::linksAndNamesFollowThePdf()
{
    const QString pdf = m_dir.filePath("linked.pdf");
    writeFile(pdf, linkedPdf());
    // The same PDF is imported whole, with lastPage 0, and then only up to page 2, to see how a
    // link to a page outside the range is treated.
    for (const bool whole : {true, false}) {
        TPdfImportOptions options;
        options.pageSize = QSize(1280, 720);
        // With followPdf set, the result's size follows the PDF's proportions: 1280 wide at
        // 400:300 gives 960 high instead of the requested 720.
        options.followPdf = true;
        options.lastPage = whole ? 0 : 2;
        options.firstPageIndex = 20;
        options.picturesFolder = m_dir.filePath(whole ? "linked" : "linked-part");
        options.fileStem = "linked";
        TPdfImportResult result;
        QString reason;
        QVERIFY2(importPdf(pdf, options, &result, &reason), qPrintable(reason));
        // 400 x 300 points at 1280 pixels wide: 3.2 pixels a point.
        QCOMPARE(result.pageSize, QSize(1280, 960));
        QCOMPARE(int(result.pages.size()), whole ? 3 : 2);
        // Pages 1 and 3 take their outline titles, while page 2 has no outline entry and falls
        // back to Page 2.
        QCOMPARE(result.pages[0]->pageName(), QStringLiteral("Cover"));
        QCOMPARE(result.pages[1]->pageName(), QStringLiteral("Page 2"));
        if (whole)
            QCOMPARE(result.pages[2]->pageName(), QStringLiteral("Prices"));

        const TItemInfoList &first = result.pages[0]->itemInfoList();
        // Page 1 always gets the web link; the link to page 3 appears only when page 3 is
        // imported.
        QCOMPARE(first.Count(), whole ? 2 : 1);
        const auto *web = itemCast<TLinkItemInfo>(first.item(0));
        QVERIFY(web);
        QCOMPARE(int(web->linkType()), int(lt_Web));
        QCOMPARE(web->url(), QStringLiteral("https://example.com/shop"));
        // PDF (40, 200)-(160, 260) from the bottom: left 128, top (300 - 260) x 3.2 = 128.
        QVERIFY(qAbs(web->left() - 128) <= 2 && qAbs(web->top() - 128) <= 2);
        // The rectangle of 120 x 60 points times 3.2 gives 384 x 192, and 2 pixels of tolerance
        // allow for rounding.
        QVERIFY(qAbs(web->width() - 384) <= 2 && qAbs(web->height() - 192) <= 2);
        if (whole) {
            const auto *toPrices = itemCast<TLinkItemInfo>(first.item(1));
            QCOMPARE(int(toPrices->linkType()), int(lt_Page));
            // PDF page 3 is imported as index 22, counting from firstPageIndex 20. Its rectangle
            // (200, 40)-(300, 90) gives left 200 x 3.2 = 640 and top (300 - 90) x 3.2 = 672.
            QCOMPARE(toPrices->linkedPage(), 22);
            QVERIFY(qAbs(toPrices->left() - 640) <= 2 && qAbs(toPrices->top() - 672) <= 2);
            QVERIFY(result.notes.isEmpty());
        } else {
            // The link to page 3, which was not imported, is left out with a note.
            QCOMPARE(result.notes.size(), 1);
            QVERIFY2(result.notes.first().contains("to page 3"), qPrintable(result.notes.first()));
        }
        const auto *back = itemCast<TLinkItemInfo>(result.pages[1]->itemInfoList().item(0));
        // Page 2's link back to PDF page 1 targets index 20 in both runs.
        QCOMPARE(back->linkedPage(), 20);
    }
}

void TestPdfImport::refusedAndCancelledLeaveNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("last"); // 0: the whole document
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("words");
    // Every row must fail. The cut-short row expects no particular words, and an empty expected
    // text accepts any reason.
    QTest::newRow("not a PDF") << QByteArray("just some text\n") << 0 << false << "damaged or not a PDF";
    QTest::newRow("cut short") << linkedPdf().left(300) << 0 << false << "";
    QTest::newRow("range beyond the pages") << linkedPdf() << 9 << false << "has 3 pages";
    QTest::newRow("cancelled after a page") << linkedPdf() << 0 << true << "cancelled";
}

void TestPdfImport::refusedAndCancelledLeaveNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, last);
    QFETCH(bool, cancel);
    QFETCH(QString, words);
    // Each row writes its own PDF and pictures folder, named after its data tag, so rows never see
    // each other's files.
    const QString pdf = m_dir.filePath(QStringLiteral("%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag())));
    writeFile(pdf, bytes);
    TPdfImportOptions options;
    options.pageSize = QSize(800, 600);
    // When a last page is given, the range starts at 2, so it is well formed but runs past the 3
    // pages.
    options.firstPage = last > 0 ? 2 : 1;
    options.lastPage = last;
    options.picturesFolder = m_dir.filePath(QStringLiteral("refused %1").arg(QString::fromLatin1(QTest::currentDataTag())));
    options.fileStem = "page";
    TPdfImportResult result;
    QString reason;
    // With cancel set, the callback answers false on its first call; in the other rows it always
    // answers true.
    QVERIFY(!importPdf(pdf, options, &result, &reason, [cancel](int, int) { return !cancel; }));
    QVERIFY2(reason.contains(words), qPrintable(reason));
    // Whatever the reason, a failed import returns no pages, lists no files and leaves the
    // pictures folder empty.
    QVERIFY(result.pages.empty());
    QVERIFY(result.files.isEmpty());
    QVERIFY2(filesIn(options.picturesFolder).isEmpty(), qPrintable(filesIn(options.picturesFolder).join(u',')));
}

void TestPdfImport::importThenBuild()
{
    const QString pdf = m_dir.filePath("catalogue.pdf");
    writeFile(pdf, linkedPdf());
    const QString project = m_dir.filePath("shop/catalogue.xml");
    QDir().mkpath(m_dir.filePath("shop"));
    // The built application is run here as a command-line tool from the staged application folder.
    const QString program = QStringLiteral(QM_APP_DIR "/quillmere");
    QProcess import;
    import.start(program, {"import-pdf", pdf, "-o", project, "--follow-pdf", "--size", "1024x768"});
    QVERIFY(import.waitForFinished(60000));
    QVERIFY2(import.exitCode() == 0, import.readAllStandardError().constData());
    // On success the tool prints the project path, and the pictures go into a folder named after
    // the project stem plus " pictures".
    QCOMPARE(QString::fromLocal8Bit(import.readAllStandardOutput()).trimmed(), project);
    QCOMPARE(filesIn(m_dir.filePath("shop/catalogue pictures")).size(), 3);
    // An existing project is never written over.
    import.start(program, {"import-pdf", pdf, "-o", project});
    QVERIFY(import.waitForFinished(60000));
    // Exit code 1 marks the refusal to write over the existing project.
    QCOMPARE(import.exitCode(), 1);

    TPageList pages;
    TUser user(m_dir.filePath("reader"));
    QString reason;
    // The written project loads back with all three pages and the requested size.
    QVERIFY2(loadProject(project, pages, user, &reason), qPrintable(reason));
    QCOMPARE(int(pages.size()), 3);
    QCOMPARE(user.pageWidth(), 1024);
    QCOMPARE(user.pageHeight(), 768);

    const QString apk = m_dir.filePath("catalogue.apk");
    QProcess build;
    build.start(program, {"build", project, "-o", apk});
    // Building a package takes longer than importing, hence the longer wait.
    QVERIFY(build.waitForFinished(180000));
    QVERIFY2(build.exitCode() == 0, build.readAllStandardError().constData());
    QProcess verify;
    // QProcess finds apksigner on the PATH; a zero exit code means the package's signature
    // verified.
    verify.start("apksigner", {"verify", apk});
    QVERIFY(verify.waitForFinished(60000));
    QVERIFY2(verify.exitCode() == 0, verify.readAllStandardError().constData());
}

QTEST_MAIN(TestPdfImport)
#include "test_pdf_import.moc"
