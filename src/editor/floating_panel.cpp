/*
 * A framed panel that starts hidden and is toggled open or shut, optionally after moving under an
 * anchor widget.
 */
#include "floating_panel.h"

TFloatingPanel::TFloatingPanel(const QString &objectName, QWidget *parent) : QFrame(parent)
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    hide();
}

void TFloatingPanel::toggle()
{
    setVisible(!isVisible());
    // Raising keeps an opened panel above overlapping siblings.
    if (isVisible())
        raise();
}

void TFloatingPanel::toggleBelow(const QWidget *anchor)
{
    move(anchor->mapTo(parentWidget(), QPoint(0, anchor->height())));
    toggle();
}
