#pragma once

#include <QWidget>

class QAction;
class QButtonGroup;
class QToolButton;

// The item tools (clbrEdit): one exclusive group, the select tool first, then the nine
// add tools, and the delete button bound to actDeleteItem.
class TItemToolColumn : public QWidget
{
    Q_OBJECT
public:
    TItemToolColumn(QAction *actDeleteItem, QWidget *parent);

    QToolButton *btnDefault() const { return m_btnDefault; }
    const QList<QToolButton *> &addTools() const { return m_addTools; }
    QButtonGroup *group() const { return m_group; }

    // The select tool is never disabled; the add tools follow the page state.
    void setAddToolsEnabled(bool enabled);

private:
    QToolButton *m_btnDefault;
    QList<QToolButton *> m_addTools;
    QButtonGroup *m_group;
};
