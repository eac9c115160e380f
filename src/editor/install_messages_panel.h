#pragma once

#include "floating_panel.h"

class QPlainTextEdit;
class QToolButton;

// The install messages panel (pnlInstallApk): the progress of a device run and the bridge's
// answers, with clear, save and close buttons in a title bar. Hidden at start; the window
// places it on every resize. What the buttons do is decided by the device commands.
class TInstallMessagesPanel : public TFloatingPanel
{
    Q_OBJECT
public:
    explicit TInstallMessagesPanel(QWidget *parent);

    QPlainTextEdit *mmoInstallMessage() const { return m_messages; }
    QToolButton *btnClearMessages() const { return m_clear; }
    QToolButton *btnSaveMessages() const { return m_save; }
    QToolButton *btnCloseInstall() const { return m_close; }

    // Appends one line and keeps the newest line in view.
    void addLine(const QString &text);

    // Left edge, bottom on the main area's bottom, width one pixel less than the tool bar.
    void place(int mainAreaBottom, int toolBarWidth);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCloseButton();

    QPlainTextEdit *m_messages;
    QToolButton *m_clear;
    QToolButton *m_save;
    QToolButton *m_close;
};
