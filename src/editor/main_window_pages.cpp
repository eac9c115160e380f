// The page list of the main window: selection, the page commands and the page name. The
// rules live in TPageListModel; every change is a command on the document's undo stack.
#include "main_window.h"

#include "app/language.h"
#include "app/user_config.h"
#include "dialogs/ui_hooks.h"
#include "document/item_info.h"
#include "item_tool_column.h"
#include "canvas_controller.h"
#include "document/page_list_model.h"
#include "edit/edit_commands.h"
#include "edit/showcase_document.h"
#include "page_canvas.h"
#include "page_list_panel.h"
#include "page_settings_bar.h"
#include "property_panel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QUndoStack>

void TfrmMain::selectListRow(int row)
{
    // The flag makes iemFilesImageSelect return at once while this changes the list's selection.
    // So a selection the document caused is not sent back to it as a new current page.
    m_followingDocument = true;
    pnlImages->selectRow(row);
    m_followingDocument = false;
}

void TfrmMain::iemFilesImageSelect()
{
    if (m_followingDocument)
        return;
    const int row = pnlImages->selectedRow();
    const TImageInfo *page = m_document->pages()->page(row);
    // A row with no page, such as -1, clears the document's current page.
    if (!page) {
        // No page chosen: commands that work on the selected page have none.
        m_document->setCurrentPage(-1);
        updateUIState();
        return;
    }
    // FoldSelectImage holds the row recorded by currentPageChanged. Choosing that same row for the
    // same page again only refreshes the UI and does not call setCurrentPage.
    if (row == FoldSelectImage && page->pageIndex() == m_document->currentPageIndex()) {
        updateUIState();
        return;
    }
    m_document->setCurrentPage(page->pageIndex(), true);
}

void TfrmMain::currentPageChanged(qint32 pageIndex)
{
    TPageListModel *pages = m_document->pages();
    const int row = pages->rowOfPageIndex(pageIndex);
    const TImageInfo *page = pages->page(row);
    // FoldSelectImage is -1 when the page index is not in the list.
    FoldSelectImage = row;
    // Each page change starts a new burst number. edtPageNameKeyUp passes it to
    // TRenamePageCommand, so renames typed before and after a page change carry different numbers.
    ++m_renameBurst;
    if (page) {
        if (pnlImages->selectedRow() != row)
            selectListRow(row);
        pnlPageSetting->edtPageName()->setText(page->pageName());
    } else {
        pnlPageSetting->edtPageName()->clear();
    }
    // Every page change resets the property panel to show no page.
    pnlEdit->showPage(TPropertyPanel::pgNone);
    updateUIState();
}

void TfrmMain::pagesChanged(int selectRow)
{
    // Setting -1 makes iemFilesImageSelect treat the next selection as new, even if it is the same
    // row.
    FoldSelectImage = -1;
    selectListRow(selectRow);
}

void TfrmMain::showcaseLoaded()
{
    // With no pages, last is -1, page(-1) is null, and the current page becomes -1.
    const int last = m_document->pages()->count() - 1;
    pnlPageSetting->showPageSize(m_user->pageWidth(), m_user->pageHeight());
    FoldSelectImage = -1;
    selectListRow(last);
    const TImageInfo *page = m_document->pages()->page(last);
    m_document->setCurrentPage(page ? page->pageIndex() : -1, true);
}

void TfrmMain::pageRenamed(int row)
{
    const TImageInfo *page = m_document->pages()->page(row);
    QLineEdit *edit = pnlPageSetting->edtPageName();
    // The edit is rewritten only for the current page and only when its text differs. This keeps
    // text the user already sees from being set again.
    if (page && page->pageIndex() == m_document->currentPageIndex() && edit->text() != page->pageName())
        edit->setText(page->pageName());
}

void TfrmMain::edtPageNameKeyUp()
{
    TImageInfo *page = selectedPage();
    if (!page)
        return;
    const QString current = page->pageName();
    const QString typed = pnlPageSetting->edtPageName()->text();
    // A name pageNameTaken rejects brings up message 122 and puts the page's current name back
    // into the edit. Nothing is pushed.
    if (m_document->pages()->pageNameTaken(typed, current)) {
        showMessageBox(this, QMessageBox::Information, message(122));
        pnlPageSetting->edtPageName()->setText(current);
        return;
    }
    // Typing the page's own name back pushes nothing.
    if (typed == current)
        return;
    // The keys typed in one go are one step of the undo stack; a rename alone is offered for
    // saving on exit like any other change.
    m_document->undoStack()->push(new TRenamePageCommand(m_document, page->pageIndex(), current, typed, m_renameBurst,
                                             QStringLiteral("Rename page")));
}

void TfrmMain::pmPagesPopup(const QPoint &globalPos)
{
    // The UI state is refreshed first, so the menu's actions match the current selection.
    updateUIState();
    pmPages->popup(globalPos);
}

void TfrmMain::actAddEmptyPageExecute()
{
    hidePopupPanels();
    m_document->undoStack()->push(
        new TAddPageCommand(m_document, pnlImages->selectedRow(), QStringLiteral("Add empty page")));
    updateUIState();
}

void TfrmMain::actAddLinkedPageExecute()
{
    const TImageInfo *page = selectedPage();
    const QList<int> selection = ievPreview->selectedObjects();
    if (!page || selection.isEmpty())
        return;
    TItemInfo *item = m_canvas->selectedPageItem(selection.first());
    auto *image = itemCast<TImageItemInfo>(item);
    auto *link = itemCast<TLinkItemInfo>(item);
    // Only an image or link item whose linkedPage is -1 can get a new linked page. Any other item
    // leaves everything unchanged.
    if (!(image && image->linkedPage() == -1) && !(link && link->linkedPage() == -1))
        return;
    const qint32 from = page->pageIndex();
    // position is the item's index in the page's item list. TItemChange uses it to address the
    // item.
    const int position = page->itemInfoList().indexOf(item);
    m_document->undoStack()->beginMacro(QStringLiteral("Create linked page"));
    auto *add = new TAddPageCommand(m_document, pnlImages->selectedRow(), QStringLiteral("Add empty page"));
    m_document->undoStack()->push(add);
    // The change records the old value -1 and the new page's index. A link item also has its
    // linkType switched to lt_Page, with the old type kept for undo.
    QList<TItemChange> changes = {{position, QByteArrayLiteral("linkedPage"), qint32(-1), add->pageIndex()}};
    if (link)
        changes.append({position, QByteArrayLiteral("linkType"), QVariant::fromValue(link->linkType()),
                        QVariant::fromValue(lt_Page)});
    // The new page stays shown; only the linking page's thumbnail follows.
    m_document->undoStack()->push(new TChangeItemsCommand(m_document, from, changes, QStringLiteral("Link"), -1, false, false));
    // The macro makes adding the page and linking it one undo step.
    m_document->undoStack()->endMacro();
    updateUIState();
}

void TfrmMain::actDeletePageExecute()
{
    const int row = pnlImages->selectedRow();
    TImageInfo *page = m_document->pages()->page(row);
    if (!page)
        return;
    // Message 121 names the page, and only Yes deletes it.
    if (showMessageBox(this, QMessageBox::Question, formatMessage(121, {page->pageName()}),
                       QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_document->undoStack()->push(new TDeletePageCommand(m_document, row, QStringLiteral("Delete page")));
    updateUIState();
}

void TfrmMain::actClearPagesExecute()
{
    // An empty list returns at once, without asking anything.
    if (m_document->pages()->count() == 0)
        return;
    if (showMessageBox(this, QMessageBox::Question, message(99), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_document->undoStack()->push(new TClearPagesCommand(m_document, pnlImages->selectedRow(), QStringLiteral("Clear pages")));
    updateUIState();
}

void TfrmMain::actSetAsHomePageExecute()
{
    const TImageInfo *page = m_document->pages()->page(pnlImages->selectedRow());
    if (!page)
        return;
    // The home page is kept in the user settings. The command records the old and new index for
    // undo.
    const qint32 home = m_user->homePageIndex();
    if (page->pageIndex() == home) {
        // Already the home page: its thumbnail is drawn again, nothing changes.
        m_document->pages()->setHomePage(home);
        return;
    }
    m_document->undoStack()->push(new TSetHomePageCommand(m_document, home, page->pageIndex(), QStringLiteral("Set as home page")));
}
