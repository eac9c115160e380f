#pragma once

#include <QLabel>

// A label that reads and acts as a link: blue, underlined, a pointing hand, and a click
// signal on the left button.
class TLinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TLinkLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
