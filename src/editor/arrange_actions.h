#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointF>
#include <QUrl>

class QAction;
class QMenu;
class QWidget;
class TPageCanvas;
class TShowcaseDocument;
struct TItemGeometry;

// The design tool's comforts over the canvas and the page list: the clipboard, select all,
// arrange (align, distribute, same size, stacking order, fit box to picture), page moves and
// copies, zoom and snapping, and pictures dropped from the file manager. Each command is one
// undo step built from the core library's operations; this class only makes the actions,
// fills the menus and turns triggers into commands. Owned by the main window.
class TArrangeActions : public QObject
{
    Q_OBJECT
public:
    TArrangeActions(TShowcaseDocument *document, TPageCanvas *canvas, QWidget *dialogParent);

    // Edit menu entries after Undo/Redo, the Arrange and View menus, and the canvas's pop-up.
    void fillEditMenu(QMenu *menu);
    void fillArrangeMenu(QMenu *menu);
    void fillViewMenu(QMenu *menu);
    void fillCanvasMenu(QMenu *menu);
    // The page list's pop-up menu: moves and copies of pages.
    void fillPageMenu(QMenu *menu);

    // Enabled states from the document's state; called by the window's updateUIState.
    void updateState();

    // Files dropped on the canvas (image items at the point) or on the page list (a page
    // per picture, from that row on). Non-pictures are refused with a message.
    void dropOnCanvas(const QList<QUrl> &urls, const QPointF &pagePoint);
    void dropOnPageList(const QList<QUrl> &urls, int row);
    // A page dragged in the page list.
    void movePage(int from, int to);

    void cut();
    void copy();
    void paste();
    void duplicate();
    void selectAll();

private:
    QAction *make(const char *name, const QString &text, const QString &hint, const QKeySequence &key = {});
    QList<int> selectedPositions() const;
    void pushGeometry(const QList<int> &positions, const QList<TItemGeometry> &after, const QString &text);
    void align(int how, const QString &text);
    void distribute(Qt::Orientation orientation, const QString &text);
    void sameSize(int how, const QString &text);
    void stack(int move, const QString &text);
    void fitBoxToPicture();
    void moveCurrentPage(int by);
    void duplicatePage();
    void snapOptionsChanged();
    void chooseGridSize();
    // Where a pasted or dropped picture is written: beside the project, or in the user-data
    // folder for a showcase never saved.
    QString picturesFolder() const;
    QString itemCountText(const QString &verb, int count) const;

    TShowcaseDocument *m_document;
    TPageCanvas *m_canvas;
    QWidget *m_dialogParent;

    QAction *actCut, *actCopy, *actPaste, *actDuplicate, *actSelectAll, *actSelectNone;
    QList<QAction *> m_alignActions;
    QAction *actDistributeH, *actDistributeV;
    QList<QAction *> m_sizeActions;
    QList<QAction *> m_stackActions;
    QAction *actFitToPicture;
    QAction *actPageUp, *actPageDown, *actDuplicatePage;
    QAction *actFitPage, *actFitWidth, *actActualSize, *actZoomIn, *actZoomOut;
    QAction *actSnapToItems, *actShowGrid, *actSnapToGrid, *actGridSize;
};
