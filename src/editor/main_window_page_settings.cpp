// The page settings of the main window: page size, background, and the layout picker.
#include "main_window.h"

#include "app/user_config.h"
#include "background_panel.h"
#include "document/layer_manage.h"
#include "edit/edit_commands.h"
#include "edit/page_settings_commands.h"
#include "edit/showcase_document.h"
#include "layout_picker.h"
#include "main_tool_bar.h"
#include "page_canvas.h"
#include "document/page_list_model.h"
#include "page_list_panel.h"
#include "page_settings_bar.h"
#include "publish/showcase_check.h"
#include "resolution_panel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUndoStack>

namespace {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

int sizeFromText(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // The same limit as the showcase check's: a size typed here always builds.
    return ok && value >= 1 && value <= kMaxPageSide ? value : fallback;
}

} // namespace

void TfrmMain::showResolution()
{
    m_user->SethomePageIndex(0);
    pnlPageSetting->showPageSize(m_user->pageWidth(), m_user->pageHeight());
}

void TfrmMain::btnSelResolutionClick()
{
    pnlResolution->toggleBelow(pnlPageSetting->btnSelResolution());
}

void TfrmMain::lstResolutionClick(int row)
{
    const QSize size = TResolutionPanel::rowSize(row);
    if (!size.isValid())
        return;
    // The preset goes into the edit fields first, because applyResolution reads the new size back
    // from those fields, not from the row.
    pnlPageSetting->showPageSize(size.width(), size.height());
    pnlResolution->hide();
    applyResolution();
}

void TfrmMain::applyResolution()
{
    // Only a real change pushes a TResolutionCommand, so choosing the current size again adds no
    // undo step. Example: stored 1920x1080 with fields "1920" and "abc" gives after = 1920x720,
    // which differs, so the command is pushed.
    const QSize before(m_user->pageWidth(), m_user->pageHeight());
    const QSize after(sizeFromText(pnlPageSetting->edtReWidth()->text(), kDefaultWidth),
                      sizeFromText(pnlPageSetting->edtReHeight()->text(), kDefaultHeight));
    if (after != before)
        m_document->undoStack()->push(new TResolutionCommand(m_document, before, after));
}

void TfrmMain::btnSetBackgroundClick()
{
    // The panel is filled only as it opens, so closing it with the toggle leaves the choices
    // alone. It is filled from the selected page's background, or from the user settings when no
    // page is selected. The fourth argument says whether any page exists.
    if (!pnlSetBackground->isVisible()) {
        const TImageInfo *page = selectedPage();
        if (page)
            pnlSetBackground->fill(page->backgroundType(), page->backgroundColor(), page->backgroundFile(),
                                   m_document->pages()->count() > 0, m_user->useToAllPages());
        else
            pnlSetBackground->fill(m_user->backgroundType(), m_user->backgroundColor(), m_user->backgroundImage(),
                                   m_document->pages()->count() > 0, m_user->useToAllPages());
    }
    // This toggles the panel open or closed, anchored below the set-background button of the
    // settings bar.
    pnlSetBackground->toggleBelow(pnlPageSetting->btnSetBackground());
}

void TfrmMain::btnOKClick()
{
    // before is a snapshot of the user settings. after starts as a copy of it, so useToAllPages
    // keeps its old value unless a page is selected.
    TBackgroundCommand::Settings before{{m_user->backgroundType(), m_user->backgroundColor(),
                                         m_user->backgroundImage()},
                                        m_user->useToAllPages()};
    TBackgroundCommand::Settings after = before;
    // An image background stores the colour 0xFFFFFF along with the file. A colour background
    // stores an empty file name.
    if (pnlSetBackground->useImage())
        after.background = {int(bt_Image), 0xFFFFFF, pnlSetBackground->imageFile()};
    else
        after.background = {int(bt_Color), pnlSetBackground->swatchColor(), QString()};

    const TImageInfo *selected = selectedPage();
    // selectedRow is -1 when no page is selected or when its pageIndex is not in the list. Then
    // changes stays empty and the command changes only the settings.
    const int selectedRow = selected ? m_document->pages()->rowOfPageIndex(selected->pageIndex()) : -1;
    std::vector<TBackgroundCommand::PageChange> changes;
    if (selectedRow >= 0) {
        after.useToAllPages = pnlSetBackground->useToAll();
        // With useToAll every row gets a change; without it, only the selected row does. Each
        // change keeps that page's own old background from backgroundOf, so undo restores each
        // page as it was.
        for (int row = 0; row < m_document->pages()->count(); ++row) {
            if (row != selectedRow && !after.useToAllPages)
                continue;
            const TImageInfo *page = m_document->pages()->page(row);
            changes.push_back({page->pageIndex(), backgroundOf(*page), after.background});
        }
    }
    // The settings' background is saved with the project, so a change of it alone is a step too.
    m_document->undoStack()->push(new TBackgroundCommand(m_document, before, after, std::move(changes)));
    // Without a selected page the panel stays open.
    if (selectedRow >= 0)
        pnlSetBackground->hide();
}

void TfrmMain::btnAddPageLayerClick()
{
    QWidget *over = pnlLayers->parentWidget();
    const QWidget *addPage = clbrMain->findChild<QWidget *>(QStringLiteral("btnAddPage"));
    // The layers panel is placed at the x of the add-page tool bar button and the top of the main
    // area. Both points are mapped into the panel's parent's coordinates.
    pnlLayers->move(addPage->mapTo(over, QPoint(0, 0)).x(), m_mainArea->mapTo(over, QPoint(0, 0)).y());
    // fChangeLayout tells addWithLayerClick which path to take. False means the picked layout goes
    // onto a new page. True means it is applied to the selected page again.
    fChangeLayout = false;
    pnlLayers->toggle();
}

void TfrmMain::btnChangeLayoutClick()
{
    QWidget *over = pnlLayers->parentWidget();
    pnlLayers->move(pnlPageSetting->btnChangeLayout()->mapTo(over, QPoint(0, 0)).x(),
                    ievPreview->mapTo(over, QPoint(0, 0)).y() + 1);
    fChangeLayout = true;
    pnlLayers->toggle();
}

void TfrmMain::addWithLayerClick(int k)
{
    // layers may be null. In both branches a null manager means no layout items are applied.
    const TLayerManage *layers = currentLayerManage();
    if (fChangeLayout) {
        TImageInfo *page = selectedPage();
        if (!page)
            return;
        // relayPage edits a copy, and the command gets a second fresh copy as its before state. If
        // relayPage fails, the method returns before hiding the panel, and nothing is pushed.
        auto after = copyPage(*page);
        if (!layers || !layers->relayPage(*after, k, *m_user))
            return;
        m_document->undoStack()->push(new TPageItemsCommand(m_document, page->pageIndex(), copyPage(*page), std::move(after),
                                                QStringLiteral("Change layout")));
    } else {
        // A new page and its template items are one step.
        m_document->undoStack()->beginMacro(QStringLiteral("Add page with layout"));
        // The page index is read from the command after the push, because push runs its redo and
        // the new page only exists from then on.
        auto *add = new TAddPageCommand(m_document, pnlImages->selectedRow(), QStringLiteral("Add empty page"));
        m_document->undoStack()->push(add);
        const TImageInfo *page = m_document->pages()->pageByIndex(add->pageIndex());
        auto after = copyPage(*page);
        // If fillPage fails, the macro holds only the add-page step.
        if (layers && layers->fillPage(*after, k, *m_user))
            m_document->undoStack()->push(new TPageItemsCommand(m_document, page->pageIndex(), copyPage(*page), std::move(after),
                                                    QStringLiteral("Layout")));
        m_document->undoStack()->endMacro();
    }
    pnlLayers->hide();
    updateUIState();
}
