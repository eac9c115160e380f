#pragma once

#include <QToolButton>

class QAction;

// A flat tool bar button that runs an action and follows its enabled state and hint, but
// keeps a caption of its own (the tool bar's captions differ from the menu's).
class TActionButton : public QToolButton
{
    Q_OBJECT
public:
    TActionButton(const QString &objectName, QAction *action, QWidget *parent);

    QAction *boundAction() const { return m_action; }

private:
    void followAction();

    QAction *m_action;
};
