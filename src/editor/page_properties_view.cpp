/*
 * Builds the page-properties panel: a bold title, an editable name, the background text with a
 * button, the page size and the item count. Edits in the name field and clicks on the button are
 * passed on only as this view's signals; the view never changes the page itself. Each document
 * signal that can change what is shown runs refresh, which re-reads the current page. When there
 * is no current page, refresh blanks the fields and disables them.
 */
#include "page_properties_view.h"

#include "app/user_config.h"
#include "document/item_info_list.h"
#include "document/page_list_model.h"
#include "edit/showcase_document.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Stored colours are 0x00BBGGRR.
QColor storedColour(qint32 value)
{
    // For example, 0x0000FF80 gives red 0x80, green 0xFF and blue 0.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

TPagePropertiesView::TPagePropertiesView(TShowcaseDocument *document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("pnlPageProperties"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblPagePropertiesTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtPagePropertiesName"));
    m_background = new QLabel(this);
    m_background->setObjectName(QStringLiteral("lblPageBackground"));
    m_background->setWordWrap(true);
    m_setBackground = new QPushButton(QStringLiteral("Set background..."), this);
    m_setBackground->setObjectName(QStringLiteral("btnPageBackground"));
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("lblPageSize"));
    m_size->setWordWrap(true);
    m_items = new QLabel(this);
    m_items->setObjectName(QStringLiteral("lblPageItems"));
    // Disabled so it shows greyed, as a hint and not as data.
    auto *hint = new QLabel(QStringLiteral("Select an item on the page to see its properties."), this);
    hint->setWordWrap(true);
    hint->setEnabled(false);

    auto *form = new QFormLayout;
    // The "&" with the buddy makes Alt+N move focus into the name field.
    auto *nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    nameLabel->setBuddy(m_name);
    form->addRow(nameLabel, m_name);
    form->addRow(QStringLiteral("Background:"), m_background);
    // An empty label puts the button in the field column, under the background text.
    form->addRow(QString(), m_setBackground);
    form->addRow(QStringLiteral("Size:"), m_size);
    form->addRow(QStringLiteral("Items:"), m_items);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_title);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addStretch(1);

    connect(m_name, &QLineEdit::textEdited, this, &TPagePropertiesView::nameEdited);
    // The signal is emitted before the field is read back, so the field shows whatever name the
    // page holds once the window has handled the rename.
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        emit nameEditingFinished();
        // A name refused (taken) shows the page's name again.
        if (const TImageInfo *page = m_document->currentPage())
            m_name->setText(page->pageName());
    });
    connect(m_setBackground, &QPushButton::clicked, this, &TPagePropertiesView::backgroundRequested);
    // refresh takes no arguments, so the parameters of these signals are ignored and every change
    // repaints the whole panel.
    connect(document, &TShowcaseDocument::currentPageChanged, this, &TPagePropertiesView::refresh);
    connect(document, &TShowcaseDocument::itemsInserted, this, &TPagePropertiesView::refresh);
    connect(document, &TShowcaseDocument::itemsRemoved, this, &TPagePropertiesView::refresh);
    connect(document, &TShowcaseDocument::pageItemsReplaced, this, &TPagePropertiesView::refresh);
    connect(document, &TShowcaseDocument::pageRenamed, this, &TPagePropertiesView::refresh);
    connect(document, &TShowcaseDocument::pagesRedrawn, this, &TPagePropertiesView::refresh);
    connect(document, &TShowcaseDocument::pageSizeChanged, this, &TPagePropertiesView::refresh);
    connect(document, &TShowcaseDocument::pagesChanged, this, &TPagePropertiesView::refresh);
    // Fills the panel for the page that is current at construction.
    refresh();
}

void TPagePropertiesView::refresh()
{
    const TImageInfo *page = m_document->currentPage();
    // The page pointer converts to bool: both controls are enabled only when there is a current
    // page.
    for (QWidget *widget : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_setBackground)})
        widget->setEnabled(page);
    if (!page) {
        m_title->setText(QStringLiteral("No page"));
        m_name->clear();
        m_background->clear();
        m_size->clear();
        m_items->clear();
        return;
    }
    const TPageListModel *pages = m_document->pages();
    const TUser *user = m_document->user();
    // The title uses the page's 1-based position in the list: row 2 of 5 pages shows "Page 3 of
    // 5". The home check compares page indexes, not rows.
    const int row = pages->rowOfPageIndex(page->pageIndex());
    const bool home = user->homePageIndex() == page->pageIndex();
    m_title->setText(home ? QStringLiteral("Page %1 of %2 (home page)").arg(row + 1).arg(pages->count())
                          : QStringLiteral("Page %1 of %2").arg(row + 1).arg(pages->count()));
    // The field is not overwritten while it has focus, so a refresh that arrives during typing
    // does not replace the text the user is entering.
    if (!m_name->hasFocus() && m_name->text() != page->pageName())
        m_name->setText(page->pageName());
    // A picture background with an empty file name is shown as its colour.
    if (page->backgroundType() == bt_Image && !page->backgroundFile().isEmpty())
        m_background->setText(QStringLiteral("Picture %1").arg(QFileInfo(page->backgroundFile()).fileName()));
    else
        m_background->setText(QStringLiteral("Colour %1").arg(storedColour(page->backgroundColor()).name()));
    // The size comes from the user settings, not from the page, because it is shared by every
    // page.
    m_size->setText(QStringLiteral("%1 x %2 pixels (every page)").arg(user->pageWidth()).arg(user->pageHeight()));
    m_items->setText(QString::number(page->itemInfoList().Count()));
}
