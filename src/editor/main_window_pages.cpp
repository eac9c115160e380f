// The page list of the main window: selection, the page commands and the page
// name. The rules live in TPageListModel; every change is a command on the undo stack.
#include "main_window.h"

#include "app/language.h"
#include "app/user_config.h"
#include "dialogs/ui_hooks.h"
#include "document/item_info.h"
#include "item_tool_column.h"
#include "page_canvas.h"
#include "document/page_list_model.h"
#include "page_list_panel.h"
#include "page_settings_bar.h"
#include "property_panel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QUndoStack>

TImageInfo *TfrmMain::selectedPage() const
{
    TImageInfo *page = m_pages->page(pnlImages->selectedRow());
    // The canvas shows the page the selection handling showed last.
    return page && page->pageIndex() == m_canvasPage ? page : nullptr;
}

void TfrmMain::showSelectedPage()
{
    FoldSelectImage = -1;
    m_canvasPage = -1;
    iemFilesImageSelect();
    if (pnlImages->selectedRow() < 0) {
        ievPreview->clearPage();
        pnlPageSetting->edtPageName()->clear();
    }
}

void TfrmMain::iemFilesImageSelect()
{
    const int row = pnlImages->selectedRow();
    TImageInfo *page = m_pages->page(row);
    if (!page || (row == FoldSelectImage && page->pageIndex() == m_canvasPage)) {
        updateUIState();
        return;
    }
    FoldSelectImage = row;
    m_canvasPage = page->pageIndex();
    ++m_renameBurst;
    pnlPageSetting->edtPageName()->setText(page->pageName());
    showPageBackground(*page, m_user->pageWidth(), m_user->pageHeight());
    showItemsOnCanvas(page->itemInfoList());
    pnlEdit->showPage(TPropertyPanel::pgNone);
    updateUIState();
}

void TfrmMain::refreshPageThumbnail(qint32 pageIndex)
{
    m_pages->refreshThumbnail(m_pages->rowOfPageIndex(pageIndex));
}

void TfrmMain::refreshSelectedThumbnail()
{
    if (const TImageInfo *page = selectedPage())
        refreshPageThumbnail(page->pageIndex());
}

void TfrmMain::showPageForEdit(qint32 pageIndex)
{
    const int row = m_pages->rowOfPageIndex(pageIndex);
    if (row < 0 || (m_canvasPage == pageIndex && pnlImages->selectedRow() == row))
        return;
    FoldSelectImage = -1;
    pnlImages->selectRow(row);
    iemFilesImageSelect();
}

void TfrmMain::pagesChanged(int selectRow)
{
    FoldSelectImage = -1;
    m_canvasPage = -1;
    if (m_pages->page(selectRow)) {
        pnlImages->selectRow(selectRow);
        iemFilesImageSelect();
    } else {
        pnlImages->selectRow(-1);
        ievPreview->clearPage();
        pnlPageSetting->edtPageName()->clear();
    }
    updateUIState();
}

void TfrmMain::pageRenamed(int row)
{
    const TImageInfo *page = m_pages->page(row);
    QLineEdit *edit = pnlPageSetting->edtPageName();
    if (page && page->pageIndex() == m_canvasPage && edit->text() != page->pageName())
        edit->setText(page->pageName());
}

void TfrmMain::edtPageNameKeyUp()
{
    TImageInfo *page = selectedPage();
    if (!page)
        return;
    const QString current = page->pageName();
    const QString typed = pnlPageSetting->edtPageName()->text();
    if (m_pages->pageNameTaken(typed, current)) {
        showMessageBox(this, QMessageBox::Information, message(122));
        pnlPageSetting->edtPageName()->setText(current);
        return;
    }
    if (typed == current)
        return;
    // The keys typed in one go are one step of the undo stack; a rename alone is offered for
    // saving on exit like any other change.
    m_undoStack->push(new TRenamePageCommand(this, page->pageIndex(), current, typed, m_renameBurst,
                                             QStringLiteral("Rename page")));
}

void TfrmMain::pmPagesPopup(const QPoint &globalPos)
{
    updateUIState();
    pmPages->popup(globalPos);
}

void TfrmMain::actAddEmptyPageExecute()
{
    hidePopupPanels();
    m_undoStack->push(
        new TAddPageCommand(this, m_user, pnlImages->selectedRow(), QStringLiteral("Add empty page")));
    updateUIState();
}

void TfrmMain::actAddLinkedPageExecute()
{
    const TImageInfo *page = selectedPage();
    const QList<int> selection = ievPreview->selectedObjects();
    if (!page || selection.isEmpty())
        return;
    TItemInfo *item = selectedPageItem(selection.first());
    auto *image = itemCast<TImageItemInfo>(item);
    auto *link = itemCast<TLinkItemInfo>(item);
    if (!(image && image->linkedPage() == -1) && !(link && link->linkedPage() == -1))
        return;
    const qint32 from = page->pageIndex();
    const int position = page->itemInfoList().indexOf(item);
    m_undoStack->beginMacro(QStringLiteral("Create linked page"));
    auto *add = new TAddPageCommand(this, m_user, pnlImages->selectedRow(), QStringLiteral("Add empty page"));
    m_undoStack->push(add);
    QList<TItemChange> changes = {{position, QByteArrayLiteral("linkedPage"), qint32(-1), add->pageIndex()}};
    if (link)
        changes.append({position, QByteArrayLiteral("linkType"), QVariant::fromValue(link->linkType()),
                        QVariant::fromValue(lt_Page)});
    // The new page stays shown; only the linking page's thumbnail follows.
    m_undoStack->push(new TChangeItemsCommand(this, from, changes, QStringLiteral("Link"), -1, false, false));
    m_undoStack->endMacro();
    updateUIState();
}

void TfrmMain::actDeletePageExecute()
{
    const int row = pnlImages->selectedRow();
    TImageInfo *page = m_pages->page(row);
    if (!page)
        return;
    if (showMessageBox(this, QMessageBox::Question, formatMessage(121, {page->pageName()}),
                       QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_undoStack->push(new TDeletePageCommand(this, m_user, row, QStringLiteral("Delete page")));
    updateUIState();
}

void TfrmMain::actClearPagesExecute()
{
    if (m_pages->count() == 0)
        return;
    if (showMessageBox(this, QMessageBox::Question, message(99), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_undoStack->push(new TClearPagesCommand(this, m_user, pnlImages->selectedRow(), QStringLiteral("Clear pages")));
    updateUIState();
}

void TfrmMain::actSetAsHomePageExecute()
{
    const TImageInfo *page = m_pages->page(pnlImages->selectedRow());
    if (!page)
        return;
    const qint32 home = m_user->homePageIndex();
    if (page->pageIndex() == home) {
        // Already the home page: its thumbnail is drawn again, nothing changes.
        m_pages->setHomePage(home);
        return;
    }
    m_undoStack->push(new TSetHomePageCommand(this, home, page->pageIndex(), QStringLiteral("Set as home page")));
}
