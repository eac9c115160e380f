/*
 * Builds the install messages panel: a fixed-height title bar with clear and save buttons and a
 * title, and a read-only message area filling the rest. The close button stays outside the layouts
 * and is placed by hand at the title bar's right end, again on every resize. place sets the
 * panel's geometry against the main area.
 */
#include "install_messages_panel.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kPanelHeight = 160;
constexpr int kTitleHeight = 30;
constexpr int kCloseMargin = 5;
constexpr int kMessagePixelSize = 16;
} // namespace

TInstallMessagesPanel::TInstallMessagesPanel(QWidget *parent)
    : TFloatingPanel(QStringLiteral("pnlInstallApk"), parent)
{
    // Every button uses one text for tooltip and accessible name, a standard style icon and a flat
    // look.
    auto makeButton = [this](const char *name, const QString &hint, QStyle::StandardPixmap icon) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setIcon(style()->standardIcon(icon));
        button->setAutoRaise(true);
        return button;
    };
    m_clear = makeButton("btnClearMessages", QStringLiteral("Clear messages"), QStyle::SP_DialogResetButton);
    m_save = makeButton("btnSaveMessages", QStringLiteral("Save messages as a log file"),
                        QStyle::SP_DialogSaveButton);
    auto *title = new QLabel(QStringLiteral("Install messages"), this);
    title->setObjectName(QStringLiteral("lblInstallMessages"));

    auto *titleBar = new QWidget(this);
    titleBar->setFixedHeight(kTitleHeight);
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(4, 0, 4, 0);
    titleLayout->addWidget(m_clear);
    titleLayout->addWidget(m_save);
    titleLayout->addSpacing(6);
    titleLayout->addWidget(title, 1);

    m_messages = new QPlainTextEdit(this);
    m_messages->setObjectName(QStringLiteral("mmoInstallMessage"));
    m_messages->setAccessibleName(QStringLiteral("Install messages"));
    m_messages->setReadOnly(true);
    // An always-shown scroll bar keeps the text width constant as lines arrive.
    m_messages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = m_messages->font();
    font.setPixelSize(kMessagePixelSize);
    m_messages->setFont(font);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    layout->addWidget(m_messages, 1);
    // Placed by hand: 5 px from the right edge, in the title bar.
    m_close = makeButton("btnCloseInstall", QStringLiteral("Close"), QStyle::SP_TitleBarCloseButton);
    // 30 − 2×5 + 4 = 24 px square, leaving 3 px above and below it in the 30 px title bar.
    m_close->setFixedSize(kTitleHeight - 2 * kCloseMargin + 4, kTitleHeight - 2 * kCloseMargin + 4);
    // A starting size that place replaces with the real geometry.
    resize(400, kPanelHeight);
}

void TInstallMessagesPanel::addLine(const QString &text)
{
    m_messages->appendPlainText(text);
    m_messages->verticalScrollBar()->setValue(m_messages->verticalScrollBar()->maximum());
}

void TInstallMessagesPanel::place(int mainAreaBottom, int toolBarWidth)
{
    // E.g. bottom 600 and tool bar 300 give y 440, width 299, height 160; qMax keeps the width at
    // least 1 for a tool bar 0 or 1 px wide.
    setGeometry(0, mainAreaBottom - kPanelHeight, qMax(1, toolBarWidth - 1), kPanelHeight);
    // A hidden panel gets its resize event only when shown.
    placeCloseButton();
}

void TInstallMessagesPanel::placeCloseButton()
{
    // In a 400 px wide panel the button goes to x 371 (400 − 24 − 5) and y 3.
    m_close->move(width() - m_close->width() - kCloseMargin, (kTitleHeight - m_close->height()) / 2);
}

void TInstallMessagesPanel::resizeEvent(QResizeEvent *event)
{
    // The base class handles the event first, then the button follows the new width.
    TFloatingPanel::resizeEvent(event);
    placeCloseButton();
}
