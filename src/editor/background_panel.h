#pragma once

#include "floating_panel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The floating background panel (pnlSetBackground): a colour or a picture file for the
// page background, "Apply to all of the pages" and OK. The panel keeps its own enabling
// rules; the window fills it and carries out OK.
class TBackgroundPanel : public TFloatingPanel
{
    Q_OBJECT
public:
    explicit TBackgroundPanel(QWidget *parent);

    // Fills the controls from a background source (a page or the settings).
    void fill(int backgroundType, qint32 backgroundColor, const QString &backgroundImage, bool useToAllEnabled,
              bool useToAll);

    bool useImage() const;
    qint32 swatchColor() const { return m_color; }
    QString imageFile() const;
    bool useToAll() const;

    QRadioButton *rbSetColor() const { return m_rbSetColor; }
    QRadioButton *rbSetImage() const { return m_rbSetImage; }
    QLabel *shpBackgroundColor() const { return m_shpBackgroundColor; }
    QLineEdit *edtBackgroundImage() const { return m_edtBackgroundImage; }
    QPushButton *btnSelBackgroundImage() const { return m_btnSelBackgroundImage; }
    QCheckBox *chkUseToAll() const { return m_chkUseToAll; }
    QPushButton *btnOK() const { return m_btnOK; }

    static QString pictureFilter();

signals:
    void btnOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rbSetColorClick();
    void rbSetImageClick();
    void edtBackgroundImageChange();
    void edtBackgroundImageKeyUp();
    void btnSelBackgroundImageClick();
    void shpBackgroundColorMouseDown();
    void setSwatchColor(qint32 color);
    void enableColorControls(bool color);
    bool imageFileExists() const;

    QRadioButton *m_rbSetColor;
    QRadioButton *m_rbSetImage;
    QLabel *m_shpBackgroundColor;
    QLineEdit *m_edtBackgroundImage;
    QPushButton *m_btnSelBackgroundImage;
    QCheckBox *m_chkUseToAll;
    QPushButton *m_btnOK;
    qint32 m_color = 0xFFFFFF;
};
