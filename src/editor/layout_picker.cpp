/*
 * Shows the layout templates as a grid of clickable pictures on a white floating panel. The
 * constructor places one label per template in a fixed grid and filters its events. showTemplates
 * draws each label from a template, or clears it. showEvent redraws when the current template set
 * differs from the one last drawn, or when it was drawn while empty. A left-button release inside
 * a picture emits layerClicked with that picture's index.
 */
#include "layout_picker.h"

#include "document/layer_manage.h"
#include "document/layer_preview.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// Left edges of the three columns and top edges of the four rows. Each step is the picture size
// plus a 6 pixel gap: 150 + 6 = 156 across and 112 + 6 = 118 down.
const int kLefts[] = {6, 162, 318};
const int kTops[] = {6, 124, 242, 360};

} // namespace

TLayoutPicker::TLayoutPicker(QWidget *parent) : TFloatingPanel(QStringLiteral("pnlLayers"), parent)
{
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFixedSize(476, 482);
    // Picture k goes to column k % 3 and row k / 3. For example, k = 7 lands at column 1 (x 162)
    // and row 2 (y 242).
    for (int k = 0; k < TLayerManage::kTemplateCount; ++k) {
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("imgLayer%1").arg(k + 1));
        picture->setGeometry(kLefts[k % kColumns], kTops[k / kColumns], kPictureWidth, kPictureHeight);
        picture->setScaledContents(true);
        picture->setCursor(Qt::PointingHandCursor);
        // The labels' mouse events come through eventFilter below.
        picture->installEventFilter(this);
        m_pictures.append(picture);
    }
}

void TLayoutPicker::showTemplates(const TLayerManage *layers)
{
    // Remembers which set was drawn, so showEvent can tell whether it is out of date. Null means
    // nothing was drawn.
    m_shown = layers;
    for (int k = 0; k < m_pictures.size(); ++k) {
        // With no set, or no template at index k, the picture is cleared rather than left showing
        // an old template.
        const TLayer *layer = layers ? layers->layer(k) : nullptr;
        if (layer)
            m_pictures[k]->setPixmap(
                QPixmap::fromImage(drawLayerPreview(*layer, QSize(kPictureWidth, kPictureHeight))));
        else
            m_pictures[k]->clear();
    }
}

void TLayoutPicker::showEvent(QShowEvent *event)
{
    // The templates are read at start, possibly after the window was made.
    if (currentLayerManage() != m_shown || (m_shown && m_pictures.first()->pixmap().isNull()))
        showTemplates(currentLayerManage());
    TFloatingPanel::showEvent(event);
}

bool TLayoutPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *picture = qobject_cast<QLabel *>(watched);
        const int k = m_pictures.indexOf(picture);
        // Counts only a left-button release that ends inside the picture, so a press dragged off
        // the picture does nothing. A watched object that is not one of the pictures gives k = -1
        // and is passed on.
        if (k >= 0 && mouse->button() == Qt::LeftButton && picture->rect().contains(mouse->position().toPoint())) {
            emit layerClicked(k);
            // Consumes the release so the base class does not handle it as well.
            return true;
        }
    }
    return TFloatingPanel::eventFilter(watched, event);
}
