#pragma once

#include "property_form.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QComboBox;

// The property area (pnlEdit): the bold title "Properties" above the notebook nbEdit,
// one page per item kind after the empty page "None". Each item page is a TPropertyForm
// built from its list of controls; the window applies what the user changes (changed) and
// answers the special requests (pickers, image list rows, the text delay).
class TPropertyPanel : public QWidget
{
    Q_OBJECT
public:
    // Notebook pages, in order; page k + 1 serves item kind k.
    enum Page { pgNone = 0, pgLine, pgRect, pgEllipse, pgText, pgImage, pgImageList, pgLink, pgButton, pgToolbar };
    // The "..." buttons.
    enum Picker { pkImageFile, pkButtonDefault, pkButtonClicked, pkImageListBackground, pkToolbarBackground };

    explicit TPropertyPanel(QWidget *parent);

    QStackedWidget *nbEdit() const { return m_notebook; }
    // The page shown with no item selected; the window puts the page's settings there.
    QWidget *nonePage() const;
    int currentPage() const;
    QString currentPageCaption() const;
    void showPage(int page);

    // The page of an item kind.
    TPropertyForm *form(int itemKind) const;
    // Shows the page of the item's kind filled from the item.
    void fill(const TItemInfo &item, const TPropertyContext &context);
    // One selected item: the per-item controls enabled ("Remove" only with a selected row).
    void setPerItemEnabled(int itemKind, bool enabled);
    void updateLinkControls();

    QPlainTextEdit *mmoText() const { return m_text; }
    QLineEdit *edtImageName() const { return m_imageName; }
    QPlainTextEdit *fileMemo(Picker picker) const { return m_fileMemos[picker]; }
    QTreeWidget *lvImageList() const { return m_imageList; }
    QPushButton *btnAddToImageList() const { return m_add; }
    QPushButton *btnRemoveFromImageList() const { return m_remove; }
    QPushButton *pickerButton(Picker picker) const;

signals:
    // A control of the page of itemKind was changed by the user.
    void applyRequested(int itemKind);
    void textKeyReleased();
    void imageNameEdited();
    void pickFile(int picker);
    void addImages();
    void removeImages();
    // A key or mouse release in the image file list (the Remove button follows).
    void imageListReleased();

private:
    void buildPages();

    QStackedWidget *m_notebook;
    QList<TPropertyForm *> m_forms;
    QPlainTextEdit *m_text = nullptr;
    QLineEdit *m_imageName = nullptr;
    QPlainTextEdit *m_fileMemos[5] = {};
    QTreeWidget *m_imageList = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    bool m_enabledForOne = true;
};
