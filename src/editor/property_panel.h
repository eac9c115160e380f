#pragma once

#include <QWidget>

class QStackedWidget;

// The property area (pnlEdit): the bold title "Properties" above the notebook nbEdit,
// one page per item kind after the empty page "None".
class TPropertyPanel : public QWidget
{
    Q_OBJECT
public:
    // Notebook pages, in order; page k + 1 serves item kind k.
    enum Page { pgNone = 0, pgLine, pgRect, pgEllipse, pgText, pgImage, pgImageList, pgLink, pgButton, pgToolbar };

    explicit TPropertyPanel(QWidget *parent);

    QStackedWidget *nbEdit() const { return m_notebook; }
    int currentPage() const;
    QString currentPageCaption() const;
    void showPage(int page);

private:
    QStackedWidget *m_notebook;
};
