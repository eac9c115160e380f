/*
 * Mirrors a text summary of the current page's selection into the canvas widget's accessible
 * description. Each selection, page or item change recomputes it; only a different text is stored
 * and raises a DescriptionChanged event, so repeated signals don't make a screen reader repeat
 * itself.
 */
#include "canvas_announcer.h"

#include "edit/item_summary.h"
#include "edit/showcase_document.h"

#include <QAccessible>
#include <QWidget>

TCanvasAnnouncer::TCanvasAnnouncer(TShowcaseDocument *document, QWidget *canvas)
    : QObject(canvas), m_document(document), m_canvas(canvas)
{
    connect(document, &TShowcaseDocument::selectionChanged, this, &TCanvasAnnouncer::announce);
    connect(document, &TShowcaseDocument::currentPageChanged, this, &TCanvasAnnouncer::announce);
    connect(document, &TShowcaseDocument::itemsChanged, this, &TCanvasAnnouncer::announce);
    // Sets the starting description before any signal arrives.
    announce();
}

void TCanvasAnnouncer::announce()
{
    const QString summary = selectionSummary(m_document->currentPage(), m_document->selection());
    if (summary == m_canvas->accessibleDescription())
        return;
    m_canvas->setAccessibleDescription(summary);
    QAccessibleEvent event(m_canvas, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}
