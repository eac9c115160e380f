/*
 * Builds the strip under the canvas: four labelled fields for left, top, width and height, each
 * limited to positive whole numbers, plus a zoom group. The two zoom buttons only re-emit their
 * clicks as signals, leaving the zoom itself to whoever listens. showZoom writes the current zoom
 * into the label between the buttons.
 */
#include "position_bar.h"

#include "dialogs/key_filters.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TPositionBar::TPositionBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlPosition"));
    setFixedHeight(40);
    setMinimumWidth(300);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    // Each row pairs a label name with a field name, in the same order as captions and m_edits.
    // That order is why edtLeft through edtHeight map to indices 0 to 3.
    const char *names[4][2] = {{"lblLeft", "edtLeft"}, {"lblTop", "edtTop"}, {"lblWidth", "edtWidth"},
                               {"lblHeight", "edtHeight"}};
    const QString captions[4] = {QStringLiteral("Left:"), QStringLiteral("Top:"), QStringLiteral("Width:"),
                                 QStringLiteral("Height:")};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(captions[i], this);
        label->setObjectName(QString::fromLatin1(names[i][0]));
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QString::fromLatin1(names[i][1]));
        m_edits[i]->setFixedWidth(60);
        // Keys are filtered per press, so only characters that PositiveIntKeyPress accepts reach
        // the field.
        TKeyFilter::attach(m_edits[i], PositiveIntKeyPress);
        // The buddy makes each caption's mnemonic focus its field and names the field for
        // accessibility.
        label->setBuddy(m_edits[i]);
        layout->addWidget(label);
        layout->addWidget(m_edits[i]);
        layout->addSpacing(6);
    }
    // The stretch pushes the zoom group to the right end of the bar.
    layout->addStretch(1);

    auto *zoom = new QWidget(this);
    zoom->setObjectName(QStringLiteral("gbZoom"));
    auto *zoomLayout = new QHBoxLayout(zoom);
    zoomLayout->setContentsMargins(0, 0, 0, 0);
    auto *zoomOut = new QToolButton(zoom);
    zoomOut->setObjectName(QStringLiteral("btnZoomOut"));
    zoomOut->setText(QStringLiteral("-"));
    zoomOut->setToolTip(QStringLiteral("Zoom out"));
    m_lblZoom = new QLabel(QStringLiteral("100%"), zoom);
    m_lblZoom->setObjectName(QStringLiteral("lblZoom"));
    m_lblZoom->setMinimumWidth(48);
    m_lblZoom->setAlignment(Qt::AlignCenter);
    auto *zoomIn = new QToolButton(zoom);
    zoomIn->setObjectName(QStringLiteral("btnZoomIn"));
    zoomIn->setText(QStringLiteral("+"));
    zoomIn->setToolTip(QStringLiteral("Zoom in"));
    zoomLayout->addWidget(zoomOut);
    zoomLayout->addWidget(m_lblZoom);
    zoomLayout->addWidget(zoomIn);
    layout->addWidget(zoom);

    connect(zoomIn, &QToolButton::clicked, this, &TPositionBar::btnZoomInClick);
    connect(zoomOut, &QToolButton::clicked, this, &TPositionBar::btnZoomOutClick);
}

void TPositionBar::showZoom(double percent)
{
    // A plain decimal number with as many digits as needed: 100%, 37.5%, never 1e+06%.
    QString number = QString::number(percent, 'f', 6);
    // Six decimals, then trailing zeros stripped: 37.5 reads "37.500000" and becomes "37.5", while
    // 100 becomes "100." and loses the dot below.
    while (number.endsWith(u'0'))
        number.chop(1);
    // Only a bare trailing dot is dropped, so whole values show no decimal point: "0.000000" ends
    // as "0".
    if (number.endsWith(u'.'))
        number.chop(1);
    m_lblZoom->setText(number + u'%');
}
