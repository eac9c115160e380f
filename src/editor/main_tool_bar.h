#pragma once

#include <QWidget>

class QAction;
class QToolButton;
class TActionButton;

// The top tool bar (clbrMain): the buttons of the showcase commands, left to right, and
// the arrow that opens the layout picker.
class TMainToolBar : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        QAction *actNew;
        QAction *actAddEmptyPage;
        QAction *actConfig;
        QAction *actOpen;
        QAction *actSave;
        QAction *actBuild;
        QAction *actHelp;
        QAction *actPreview = nullptr;   // after Build, when given
    };

    TMainToolBar(const Actions &actions, QWidget *parent);

    QToolButton *btnAddPageLayer() const { return m_btnAddPageLayer; }
    TActionButton *btnPublish() const { return m_btnPublish; }

signals:
    void btnAddPageLayerClick();

private:
    QToolButton *m_btnAddPageLayer;
    TActionButton *m_btnPublish;
};
