/*
 * Imports pages of a PDF into a showcase document. The static run drives the whole flow. It asks
 * for a file when none is given, probes it with Poppler for readability, a password and a page
 * count, and shows the dialog until the typed range parses. It then builds TPdfImportOptions from
 * the dialog and the user's settings and calls importPdf under a window-modal progress dialog,
 * whose Cancel reaches the import through the callback. A successful import becomes one undo
 * macro: an optional page-size change, then the inserted pages. The dialog object itself only
 * holds the range text and the choice between following the PDF's proportions and keeping the page
 * size.
 */
#include "pdf_import_dialog.h"

#include "app/paths.h"
#include "app/app_utils.h"
#include "app/user_config.h"
#include "dialogs/ui_hooks.h"
#include "document/page_list_model.h"
#include "edit/arrange_commands.h"
#include "edit/page_settings_commands.h"
#include "edit/showcase_document.h"
#include "publish/pdf_import.h"

#include <poppler-qt6.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QUndoStack>
#include <QVBoxLayout>

TPdfImportDialog::TPdfImportDialog(const QString &pdf, int pageCount, QSize pageSize, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPdfImport"));
    setWindowTitle(QStringLiteral("Import PDF"));
    auto *intro = new QLabel(QStringLiteral("%1 has %2 pages. Each page you import becomes a page of the showcase "
                                            "with the PDF page as its background; its links become links.")
                                 .arg(QFileInfo(pdf).fileName())
                                 .arg(pageCount),
                             this);
    intro->setWordWrap(true);
    // The default range covers every page: "1-12" for a 12-page PDF, and just "1" for a single
    // page.
    m_range = new QLineEdit(pageCount > 1 ? QStringLiteral("1-%1").arg(pageCount) : QStringLiteral("1"), this);
    m_range->setObjectName(QStringLiteral("edtPdfPages"));
    m_keep = new QRadioButton(QStringLiteral("&Keep the page size (%1 x %2): the PDF page is fitted and centred")
                                  .arg(pageSize.width())
                                  .arg(pageSize.height()),
                              this);
    m_keep->setObjectName(QStringLiteral("rbKeepSize"));
    m_follow = new QRadioButton(QStringLiteral("&Follow the PDF's page proportions (%1 pixels wide)").arg(pageSize.width()),
                                this);
    m_follow->setObjectName(QStringLiteral("rbFollowPdf"));
    // Following the PDF is the preselected choice. Both radio buttons share this dialog as parent,
    // so Qt keeps them mutually exclusive.
    m_follow->setChecked(true);
    auto *rangeLabel = new QLabel(QStringLiteral("&Pages:"), this);
    // The buddy lets Alt+P move the focus to the range field.
    rangeLabel->setBuddy(m_range);
    auto *form = new QFormLayout;
    form->addRow(rangeLabel, m_range);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only the caption changes; the button still emits accepted, which is wired to accept below.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Import"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(m_follow);
    layout->addWidget(m_keep);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TPdfImportDialog::range() const
{
    return m_range->text();
}

bool TPdfImportDialog::followPdf() const
{
    return m_follow->isChecked();
}

bool TPdfImportDialog::run(TShowcaseDocument *document, QWidget *parent, QString pdf)
{
    if (pdf.isEmpty()) {
        TFileDialogRequest request;
        request.kind = TFileDialogRequest::OpenFile;
        request.title = QStringLiteral("Import PDF");
        request.filter = QStringLiteral("PDF files (*.pdf)");
        const QStringList chosen = runFileDialog(parent, request);
        if (chosen.isEmpty())
            return false;
        pdf = chosen.first();
    }
    int count = 0;
    {
        // The probe lives only inside this block, to check the file and count its pages. It is
        // closed before the dialog opens, and importPdf is later given the path rather than this
        // document.
        const std::unique_ptr<Poppler::Document> probe = Poppler::Document::load(pdf);
        // Three refusals share one message box. The nested conditional picks its text in the same
        // order as this test: unreadable first, then locked, then empty.
        if (!probe || probe->isLocked() || probe->numPages() <= 0) {
            showMessageBox(parent, QMessageBox::Warning,
                           !probe ? QStringLiteral("%1 cannot be read as a PDF: it is damaged or not a PDF.").arg(pdf)
                           : probe->isLocked()
                               ? QStringLiteral("%1 is protected by a password: open it in a PDF program, save a copy "
                                                "without the password and import that.").arg(pdf)
                               : QStringLiteral("%1 has no pages.").arg(pdf));
            return false;
        }
        count = probe->numPages();
    }
    TUser *user = document->user();
    const QSize pageSize(user->pageWidth(), user->pageHeight());
    TPdfImportDialog dialog(pdf, count, pageSize, parent);
    TPdfImportOptions options;
    // After a bad range the same dialog object is shown again, so the typed text stays for
    // correction. Only Cancel or a range that parses leaves the loop.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // A true result ends the loop with the bounds already written into options through the two
        // out-parameters.
        if (parsePageRange(dialog.range(), count, &options.firstPage, &options.lastPage))
            break;
        showMessageBox(&dialog, QMessageBox::Warning,
                       QStringLiteral("Pages: type a page or a range from 1 to %1, such as 1-%1.").arg(count));
    }
    options.pageSize = pageSize;
    options.followPdf = dialog.followPdf();
    options.firstPageIndex = document->pages()->nextPageIndex();
    options.backgroundColor = user->backgroundColor();
    options.fileStem = cleanFileName(QFileInfo(pdf).completeBaseName());
    options.picturesFolder = document->picturesFolder();

    // The maximum starts as the number of pages in the range, so 3-7 gives 5. The callback then
    // replaces it with the total that importPdf reports.
    QProgressDialog progress(QStringLiteral("Importing %1...").arg(QFileInfo(pdf).fileName()), QStringLiteral("Cancel"),
                             0, options.lastPage - options.firstPage + 1, parent);
    progress.setObjectName(QStringLiteral("dlgPdfProgress"));
    progress.setWindowModality(Qt::WindowModal);
    // The progress window appears only if the import runs longer than 300 ms.
    progress.setMinimumDuration(300);
    TPdfImportResult result;
    QString reason;
    // Returning false from the callback once Cancel was pressed is how importPdf is told to stop.
    const bool imported = importPdf(pdf, options, &result, &reason, [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        return !progress.wasCanceled();
    });
    progress.reset();
    if (!imported) {
        if (!progress.wasCanceled())
            showMessageBox(parent, QMessageBox::Warning, reason);
        return false;
    }
    // One step: the page size the PDF asked for and the pages.
    const int count2 = int(result.pages.size());
    QUndoStack *stack = document->undoStack();
    // The caption counts the pages produced: one page gives "Import PDF page", four give "Import 4
    // PDF pages".
    stack->beginMacro(count2 == 1 ? QStringLiteral("Import PDF page") : QStringLiteral("Import %1 PDF pages").arg(count2));
    // A resolution step goes into the macro only when the import settled on a size other than the
    // document's current one.
    if (result.pageSize != pageSize) {
        stack->push(new TResolutionCommand(document, pageSize, result.pageSize));
        document->setPageSize(result.pageSize, true);
    }
    // The pages are inserted at index count(), after every existing page, inside the same macro as
    // any size change.
    stack->push(new TInsertPagesCommand(document, document->pages()->count(), std::move(result.pages),
                                        QStringLiteral("Import PDF")));
    stack->endMacro();
    // Notes from the import are shown once the undo step is complete, one per line.
    if (!result.notes.isEmpty())
        showMessageBox(parent, QMessageBox::Information, result.notes.join(u'\n'));
    return true;
}
