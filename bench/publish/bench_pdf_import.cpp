// PDF import: seconds per imported page at 1280 x 720, for a 20-page A4 PDF of text and
// shapes drawn by Qt, kept at the showcase's size and following the PDF. Prints figures;
// asserts nothing.
#include "publish/pdf_import.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    // Offscreen is used only when QT_QPA_PLATFORM is unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("catalogue.pdf"));
    constexpr int kPages = 20;
    {
        // At 72 dpi one painter unit is one point, so A4 is about 595 x 842 units and the 515-wide
        // boxes at x = 40 leave 40 on each side.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int p = 0; p < kPages; ++p) {
            // Every page except the first needs newPage before drawing.
            if (p > 0)
                writer.newPage();
            // The hue steps 37 degrees per page, so neighbouring pages differ in colour.
            painter.fillRect(QRect(40, 40, 515, 300), QColor::fromHsv((p * 37) % 360, 120, 220));
            painter.setFont(QFont(QStringLiteral("Noto Serif"), 28));
            painter.drawText(QRect(40, 360, 515, 60), Qt::AlignLeft, QStringLiteral("Page %1 of the catalogue").arg(p + 1));
            painter.setFont(QFont(QStringLiteral("Noto Sans"), 11));
            for (int line = 0; line < 20; ++line)
                painter.drawText(40, 450 + line * 16, QStringLiteral("Item %1, glazed stoneware, 12 x 9 cm, 24.50").arg(line + 1));
        }
    }
    // Runs twice: once keeping 1280 x 720, then once following the PDF's page shape.
    for (const bool follow : {false, true}) {
        TPdfImportOptions options;
        options.pageSize = QSize(1280, 720);
        options.followPdf = follow;
        // Each run writes to its own pictures folder, so the two never share files.
        options.picturesFolder = folder.filePath(follow ? QStringLiteral("follow") : QStringLiteral("keep"));
        options.fileStem = QStringLiteral("catalogue");
        TPdfImportResult result;
        QString reason;
        QElapsedTimer timer;
        timer.start();
        if (!importPdf(pdf, options, &result, &reason)) {
            std::fprintf(stderr, "%s\n", qPrintable(reason));
            return 1;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        qint64 bytes = 0;
        // The picture size is the sum of the files the import reports.
        for (const QString &file : std::as_const(result.files))
            bytes += QFileInfo(file).size();
        std::printf("PDF import, %d A4 pages %s: %.3f s a page (%.2f s in all), pictures %.1f MB\n", kPages,
                    follow ? "following the PDF (1280 x 1810)" : "at 1280 x 720", seconds / kPages, seconds,
                    bytes / 1048576.0);
    }
    return 0;
}
