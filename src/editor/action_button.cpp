/*
 * Ties a tool button to a QAction: a click triggers the action, and each changed signal copies the
 * action's enabled state and tool tip again, while text and icon are taken only once.
 */
#include "action_button.h"

#include <QAction>

TActionButton::TActionButton(const QString &objectName, QAction *action, QWidget *parent)
    : QToolButton(parent), m_action(action)
{
    setObjectName(objectName);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setText(action->text());
    setIcon(action->icon());
    connect(this, &QToolButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, this, &TActionButton::followAction);
    followAction();
}

void TActionButton::followAction()
{
    setEnabled(m_action->isEnabled());
    setToolTip(m_action->toolTip());
}
