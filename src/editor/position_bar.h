#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

// The position bar (pnlPosition) under the canvas: the selected item's left, top, width
// and height, and the zoom group.
class TPositionBar : public QWidget
{
    Q_OBJECT
public:
    explicit TPositionBar(QWidget *parent);

    QLineEdit *edtLeft() const { return m_edits[0]; }
    QLineEdit *edtTop() const { return m_edits[1]; }
    QLineEdit *edtWidth() const { return m_edits[2]; }
    QLineEdit *edtHeight() const { return m_edits[3]; }
    QLabel *lblZoom() const { return m_lblZoom; }

    // "100%", "120%", "37.5%": as many digits as needed.
    void showZoom(double percent);

signals:
    void btnZoomInClick();
    void btnZoomOutClick();

private:
    QLineEdit *m_edits[4];
    QLabel *m_lblZoom;
};
