#pragma once

#include "floating_panel.h"

#include <QList>

class QLabel;
class TLayerManage;

// The layout picker (pnlLayers): a white floating panel with the pictures imgLayer1 to
// imgLayer12 of the first twelve layout templates in three columns and four rows. A
// click on picture K reports template K - 1; the window decides what it is used for.
class TLayoutPicker : public TFloatingPanel
{
    Q_OBJECT
public:
    static constexpr int kColumns = 3;
    static constexpr int kPictureWidth = 150;
    static constexpr int kPictureHeight = 112;

    explicit TLayoutPicker(QWidget *parent);

    QLabel *picture(int k) const { return m_pictures.value(k); }
    // Draws the pictures from the given templates (none without templates).
    void showTemplates(const TLayerManage *layers);

signals:
    void layerClicked(int k);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLabel *> m_pictures;
    const TLayerManage *m_shown = nullptr;
};
