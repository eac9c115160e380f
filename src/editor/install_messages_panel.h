#pragma once

#include "floating_panel.h"

class QPlainTextEdit;
class QToolButton;

// The install messages panel (pnlInstallApk): the output of a device install, with a close
// button. Hidden at start; the window places it on every resize.
class TInstallMessagesPanel : public TFloatingPanel
{
    Q_OBJECT
public:
    explicit TInstallMessagesPanel(QWidget *parent);

    QPlainTextEdit *memMessages() const { return m_messages; }
    QToolButton *btnCloseInstall() const { return m_close; }

    // Left edge, bottom on the main area's bottom, width one pixel less than the tool bar.
    void place(int mainAreaBottom, int toolBarWidth);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCloseButton();

    QPlainTextEdit *m_messages;
    QToolButton *m_close;
};
