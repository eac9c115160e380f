#pragma once

#include "document/image_info.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// Pages of a PDF as showcase pages: each imported PDF page is drawn into a picture (twice the
// showcase page's size, for the phone's density) that becomes a new page's background, named
// from the PDF's outline or "Page N", with a link item over each web or page link of the PDF
// page. Poppler reads the PDF.
struct TPdfImportOptions
{
    int firstPage = 1;       // from 1
    int lastPage = 0;        // 0: the last
    bool followPdf = false;  // the page size takes the PDF's proportions at pageSize's width
    QSize pageSize;          // the showcase's page size
    qint32 firstPageIndex = 0;
    qint32 backgroundColor = 0x00FFFFFF; // around a fitted PDF page (0x00BBGGRR)
    QString picturesFolder;  // made when missing
    QString fileStem;        // picture file names: <stem>-<pdf page>.jpg
};

struct TPdfImportResult
{
    TPageList pages;
    QSize pageSize;          // the showcase's page size after the import
    QStringList files;       // the pictures written
    QStringList notes;       // what was left out, and why
};

// Called after each page with (done, total); false cancels.
using TPdfProgress = std::function<bool(int done, int total)>;

// False with a reason for a PDF that cannot be read (damaged, password-protected, empty, a
// range outside it) or a cancel; nothing is left behind then.
bool importPdf(const QString &pdf, const TPdfImportOptions &options, TPdfImportResult *result, QString *reason,
               const TPdfProgress &progress = {});

// "3-9", "4", "" (all) as a range of a document of count pages; false when malformed or outside.
bool parsePageRange(const QString &text, int count, int *first, int *last);
