#pragma once

#include "floating_panel.h"

#include <QSize>

class QListWidget;

// The floating list of common screen sizes (pnlResolution with lstResolution).
class TResolutionPanel : public TFloatingPanel
{
    Q_OBJECT
public:
    explicit TResolutionPanel(QWidget *parent);

    QListWidget *lstResolution() const { return m_list; }
    // The page size of a row; an invalid size outside the list.
    static QSize rowSize(int row);

signals:
    void lstResolutionClick(int row);

private:
    QListWidget *m_list;
};
