#pragma once

#include <QList>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

// The page settings bar (pnlPageSetting) above the canvas: page size fields with the
// resolution list button, the background and layout buttons and the page name. A size
// typed into a field takes effect after a pause: 600 ms after the last key for the width,
// 300 ms for the height, counted in ticks of 100 ms.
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

    // Ticks of 100 ms after which a typed width or height is applied (the sixth or third).
    static constexpr int kWidthTicks = 5;
    static constexpr int kHeightTicks = 2;

signals:
    // A typed size is due to be applied.
    void resolutionTyped();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edtReWidthKeyUp();
    void edtReHeightKeyUp();
    void tmrResolutionWidthTimer();
    void tmrResolutionHeightTimer();

    void placeGroups(int width);

    static constexpr int kRowHeight = 30;
    static constexpr int kMargin = 6;
    static constexpr int kGap = 18;
    QList<QWidget *> m_groups;
    QLineEdit *m_edtReWidth;
    QLineEdit *m_edtReHeight;
    QToolButton *m_btnSelResolution;
    QPushButton *m_btnSetBackground;
    QPushButton *m_btnChangeLayout;
    QLineEdit *m_edtPageName;
    QTimer *tmrResolutionWidth;
    QTimer *tmrResolutionHeight;
    int fResolutionWidthChange = 0;
    int fResolutionHeightChange = 0;
};
