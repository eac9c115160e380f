#pragma once

#include <QFrame>

// A framed panel that floats over the main area, hidden until its button opens it
// (resolution list, background settings, layout picker, install messages).
class TFloatingPanel : public QFrame
{
    Q_OBJECT
public:
    TFloatingPanel(const QString &objectName, QWidget *parent);
    void toggle();
    // Opens just below anchor's bottom-left corner, or closes when open.
    void toggleBelow(const QWidget *anchor);
};
