#include "install_messages_panel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kPanelHeight = 160;
constexpr int kCloseMargin = 5;
} // namespace

TInstallMessagesPanel::TInstallMessagesPanel(QWidget *parent)
    : TFloatingPanel(QStringLiteral("pnlInstallApk"), parent)
{
    auto *title = new QLabel(QStringLiteral("Install messages"), this);
    title->setObjectName(QStringLiteral("lblInstallMessages"));
    m_messages = new QPlainTextEdit(this);
    m_messages->setObjectName(QStringLiteral("memMessages"));
    m_messages->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(title);
    layout->addWidget(m_messages, 1);
    // Placed by hand: 5 px from the right edge, over the title row.
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("btnCloseInstall"));
    m_close->setText(QStringLiteral("x"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
    resize(400, kPanelHeight);
}

void TInstallMessagesPanel::place(int mainAreaBottom, int toolBarWidth)
{
    setGeometry(0, mainAreaBottom - kPanelHeight, qMax(1, toolBarWidth - 1), kPanelHeight);
    // A hidden panel gets its resize event only when shown.
    placeCloseButton();
}

void TInstallMessagesPanel::placeCloseButton()
{
    m_close->move(width() - m_close->width() - kCloseMargin, kCloseMargin);
}

void TInstallMessagesPanel::resizeEvent(QResizeEvent *event)
{
    TFloatingPanel::resizeEvent(event);
    placeCloseButton();
}
