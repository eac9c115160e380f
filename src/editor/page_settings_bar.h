#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;

// The page settings bar (pnlPageSetting) above the canvas: page size fields with the
// resolution list button, the background and layout buttons and the page name.
class TPageSettingsBar : public QWidget
{
    Q_OBJECT
public:
    explicit TPageSettingsBar(QWidget *parent);

    QLineEdit *edtReWidth() const { return m_edtReWidth; }
    QLineEdit *edtReHeight() const { return m_edtReHeight; }
    QToolButton *btnSelResolution() const { return m_btnSelResolution; }
    QPushButton *btnSetBackground() const { return m_btnSetBackground; }
    QPushButton *btnChangeLayout() const { return m_btnChangeLayout; }
    QLineEdit *edtPageName() const { return m_edtPageName; }

    void showPageSize(int width, int height);

private:
    QLineEdit *m_edtReWidth;
    QLineEdit *m_edtReHeight;
    QToolButton *m_btnSelResolution;
    QPushButton *m_btnSetBackground;
    QPushButton *m_btnChangeLayout;
    QLineEdit *m_edtPageName;
};
