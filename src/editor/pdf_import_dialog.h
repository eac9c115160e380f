#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;
class TShowcaseDocument;

// File > Import PDF: the page range and whether the page size follows the PDF, then the
// import with progress and Cancel; what it makes is one undo step ("Import PDF").
class TPdfImportDialog : public QDialog
{
    Q_OBJECT
public:
    TPdfImportDialog(const QString &pdf, int pageCount, QSize pageSize, QWidget *parent);

    QLineEdit *rangeField() const { return m_range; }
    QRadioButton *followPdfButton() const { return m_follow; }
    QString range() const;
    bool followPdf() const;

    // Asks for a PDF (when pdf is empty) and the options, imports and pushes the step.
    // False when nothing was imported (cancelled or refused, with a message).
    static bool run(TShowcaseDocument *document, QWidget *parent, QString pdf = QString());

private:
    QLineEdit *m_range;
    QRadioButton *m_keep;
    QRadioButton *m_follow;
};
