#pragma once

#include <QObject>

class QWidget;
class TShowcaseDocument;

// Keeps the canvas's accessible description on what is selected (kind, words, position and
// size), so that a screen reader says it as the selection or the item changes.
class TCanvasAnnouncer : public QObject
{
    Q_OBJECT
public:
    TCanvasAnnouncer(TShowcaseDocument *document, QWidget *canvas);

private:
    void announce();

    TShowcaseDocument *m_document;
    QWidget *m_canvas;
};
