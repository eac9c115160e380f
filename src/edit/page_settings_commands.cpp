/*
 * Undo commands for the page size, the backgrounds and whole-page item replacement. Each command
 * stores both states and writes one of them in redo or undo. Pages are looked up by page number
 * through the page model at the moment of applying, and a page no longer in the list is skipped.
 * After writing, each command calls a document method so the views and the page model catch up.
 */
#include "page_settings_commands.h"

#include "app/user_config.h"
#include "document/page_list_model.h"
#include "showcase_document.h"

namespace {

void setBackground(TImageInfo &page, const TBackground &background)
{
    // The stored int is converted to the enum without a range check.
    page.SetbackgroundType(TBackgroundType(background.type));
    page.SetbackgroundColor(background.color);
    page.SetbackgroundFile(background.file);
}

} // namespace

TBackground backgroundOf(const TImageInfo &page)
{
    return {int(page.backgroundType()), page.backgroundColor(), page.backgroundFile()};
}

TResolutionCommand::TResolutionCommand(TShowcaseDocument *document, QSize before, QSize after)
    : QUndoCommand(QStringLiteral("Page size %1 x %2").arg(after.width()).arg(after.height())),
      m_document(document), m_before(before), m_after(after)
{
}

void TResolutionCommand::redo()
{
    // The first time the fields already hold what was typed (also a text that fell back
    // to the default), so they are left as they are.
    m_document->setPageSize(m_after, !m_firstRedo);
    m_firstRedo = false;
}

void TResolutionCommand::undo()
{
    m_document->setPageSize(m_before, true);
}

TBackgroundCommand::TBackgroundCommand(TShowcaseDocument *document, Settings before, Settings after,
                                       std::vector<PageChange> pages)
    : QUndoCommand(QStringLiteral("Background")), m_document(document), m_before(std::move(before)),
      m_after(std::move(after)), m_pages(std::move(pages))
{
}

void TBackgroundCommand::redo()
{
    apply(true);
}

void TBackgroundCommand::undo()
{
    apply(false);
}

void TBackgroundCommand::apply(bool after)
{
    TUser *user = m_document->user();
    // The settings are always written. A page change is applied only when the model returns a page
    // for that page number's row.
    const Settings &settings = after ? m_after : m_before;
    user->SetbackgroundType(settings.background.type);
    user->SetbackgroundColor(settings.background.color);
    user->SetbackgroundImage(settings.background.file);
    user->SetuseToAllPages(settings.useToAllPages);
    QList<int> rows;
    TPageListModel *pages = m_document->pages();
    for (const PageChange &change : m_pages) {
        const int row = pages->rowOfPageIndex(change.pageIndex);
        if (TImageInfo *page = pages->page(row)) {
            setBackground(*page, after ? change.after : change.before);
            rows.append(row);
        }
    }
    // Reports only the rows that were actually rewritten.
    m_document->notifyPagesRedrawn(rows);
}

TPageItemsCommand::TPageItemsCommand(TShowcaseDocument *document, qint32 pageIndex, std::unique_ptr<TImageInfo> before,
                                     std::unique_ptr<TImageInfo> after, const QString &text)
    : QUndoCommand(text), m_document(document), m_pageIndex(pageIndex), m_before(std::move(before)),
      m_after(std::move(after))
{
}

void TPageItemsCommand::redo()
{
    apply(*m_after);
}

void TPageItemsCommand::undo()
{
    apply(*m_before);
}

void TPageItemsCommand::apply(const TImageInfo &source)
{
    TImageInfo *page = m_document->pages()->pageByIndex(m_pageIndex);
    // A page that has since left the list makes this command do nothing.
    if (!page)
        return;
    // Emptied first so that Copy fills an empty list. The command keeps its own before and after
    // lists, so it can apply either one again.
    page->itemInfoList().Clear();
    // Copied as they are, names included, so undo and redo give back the same items.
    page->itemInfoList().Copy(source.itemInfoList());
    m_document->notifyPageItemsReplaced(m_pageIndex);
}
