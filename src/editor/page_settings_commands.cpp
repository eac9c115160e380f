/*
 * Undo commands for page settings: page size, background, and a page's items. Each command keeps
 * its before and after state and reapplies one of them through TfrmMain, which also triggers the
 * redraw. Pages are looked up by page index rather than by row, so a command still finds its page
 * after the pages are reordered. A page no longer present is skipped.
 */
#include "page_settings_commands.h"

#include "app/user_config.h"
#include "main_window.h"
#include "document/page_list_model.h"

namespace {

void setBackground(TImageInfo &page, const TBackground &background)
{
    page.SetbackgroundType(TBackgroundType(background.type));
    page.SetbackgroundColor(background.color);
    page.SetbackgroundFile(background.file);
}

} // namespace

// Packs the type as an int with the colour and file, the same triple that setBackground writes
// back.
TBackground backgroundOf(const TImageInfo &page)
{
    return {int(page.backgroundType()), page.backgroundColor(), page.backgroundFile()};
}

// The command text names the target size, for example "Page size 1920 x 1080".
TResolutionCommand::TResolutionCommand(TfrmMain *window, QSize before, QSize after)
    : QUndoCommand(QStringLiteral("Page size %1 x %2").arg(after.width()).arg(after.height())),
      m_window(window), m_before(before), m_after(after)
{
}

void TResolutionCommand::redo()
{
    // The first time the fields already hold what was typed (also a text that fell back
    // to the default), so they are left as they are.
    m_window->setPageSize(m_after, !m_firstRedo);
    m_firstRedo = false;
}

void TResolutionCommand::undo()
{
    m_window->setPageSize(m_before, true);
}

TBackgroundCommand::TBackgroundCommand(TfrmMain *window, Settings before, Settings after,
                                       std::vector<PageChange> pages)
    : QUndoCommand(QStringLiteral("Background")), m_window(window), m_before(std::move(before)),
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

// Restores the user-level background settings first, then each recorded page's own background.
// Only rows of pages still found are collected and passed to pagesRedrawn.
void TBackgroundCommand::apply(bool after)
{
    TUser *user = m_window->user();
    const Settings &settings = after ? m_after : m_before;
    user->SetbackgroundType(settings.background.type);
    user->SetbackgroundColor(settings.background.color);
    user->SetbackgroundImage(settings.background.file);
    user->SetuseToAllPages(settings.useToAllPages);
    QList<int> rows;
    TPageListModel *pages = m_window->pageList();
    for (const PageChange &change : m_pages) {
        // The row is looked up from the page index on every apply, since the page may have moved
        // since the command was made.
        const int row = pages->rowOfPageIndex(change.pageIndex);
        if (TImageInfo *page = pages->page(row)) {
            setBackground(*page, after ? change.after : change.before);
            rows.append(row);
        }
    }
    m_window->pagesRedrawn(rows);
}

TPageItemsCommand::TPageItemsCommand(TfrmMain *window, qint32 pageIndex, std::unique_ptr<TImageInfo> before,
                                     std::unique_ptr<TImageInfo> after, const QString &text)
    : QUndoCommand(text), m_window(window), m_pageIndex(pageIndex), m_before(std::move(before)),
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
    // A page that no longer exists is left alone, and no pageItemsReplaced is sent.
    TImageInfo *page = m_window->pageList()->pageByIndex(m_pageIndex);
    if (!page)
        return;
    // source is only read, so m_before and m_after stay unchanged and undo and redo can repeat any
    // number of times.
    page->itemInfoList().Clear();
    // Copied as they are, names included, so undo and redo give back the same items.
    page->itemInfoList().Copy(source.itemInfoList());
    m_window->pageItemsReplaced(m_pageIndex);
}
