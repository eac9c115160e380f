#include "property_panel.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

TPropertyPanel::TPropertyPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlEdit"));
    setFixedWidth(250);
    auto *title = new QLabel(QStringLiteral("Properties"), this);
    title->setObjectName(QStringLiteral("lblProperties"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    m_notebook = new QStackedWidget(this);
    m_notebook->setObjectName(QStringLiteral("nbEdit"));
    m_notebook->setFrameShape(QFrame::StyledPanel);
    const QStringList captions = {QStringLiteral("None"),   QStringLiteral("Line"),      QStringLiteral("Rect"),
                                  QStringLiteral("Ellipse"), QStringLiteral("Text"),     QStringLiteral("Image"),
                                  QStringLiteral("ImageList"), QStringLiteral("Link"),   QStringLiteral("Button"),
                                  QStringLiteral("Toolbar")};
    for (const QString &caption : captions) {
        auto *page = new QWidget(m_notebook);
        page->setObjectName(QStringLiteral("tbs") + caption);
        page->setWindowTitle(caption);
        m_notebook->addWidget(page);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 4);
    layout->addWidget(title);
    layout->addWidget(m_notebook, 1);
    showPage(pgNone);
}

int TPropertyPanel::currentPage() const
{
    return m_notebook->currentIndex();
}

QString TPropertyPanel::currentPageCaption() const
{
    return m_notebook->currentWidget()->windowTitle();
}

void TPropertyPanel::showPage(int page)
{
    m_notebook->setCurrentIndex(page);
}
