#pragma once

#include <QObject>

class QTimer;
class QWidget;
class TCanvasController;
class TItemInfo;
class TPropertyPanel;
class TShowcaseDocument;

// The property panels' side of the editor: which page of the notebook shows for the
// canvas selection, the page filled from an item, and the applies, file pickers and
// image-list edits, each one command on the document's undo stack. Owned by the main
// window.
class TPropertyController : public QObject
{
    Q_OBJECT
public:
    TPropertyController(TShowcaseDocument *document, TCanvasController *canvas, TPropertyPanel *panel,
                        QWidget *dialogParent);

    // The page of the selection's kind (none for a mixed selection).
    void updatePropertyPage();
    // Fills the property page and the position fields from one item; null shows page "None".
    void showItemProperties(const TItemInfo *item);
    // The controls of one page written into the selected items as one undo step. False when
    // the walk met an item of another kind (the items before it keep their new values).
    bool applyItemProperties(int itemKind);
    // Double-click on a canvas object: the picker of its kind.
    void openItemPicker(int handle);

signals:
    void stateChanged();

private:
    void tmrTextChangeTimer();
    void edtImageNameChange();
    void pickItemFile(int picker);
    void btnAddToImageListClick();
    void btnRemoveFromImageListClick();
    // The image list's files replaced as one undo step; its associated image follows.
    void changeImageList(const QStringList &files, const QString &caption);

    TShowcaseDocument *m_document;
    TCanvasController *m_canvas;
    TPropertyPanel *pnlEdit;
    QWidget *m_dialogParent;
    QTimer *tmrTextChange;
    int fTextChange = 0;
};
