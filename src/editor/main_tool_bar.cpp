/*
 * Builds the top tool bar: a fixed-height row of action buttons with separators, plus a small
 * arrow button. The arrow is bound to no action and re-emits its click as btnAddPageLayerClick.
 * The preview button appears only when an action is given for it.
 */
#include "main_tool_bar.h"

#include "action_button.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>

namespace {

// 50 = 40 for the buttons + 5 top and 5 bottom margins.
constexpr int kBarHeight = 50;
constexpr int kButtonHeight = 40;

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // 40 - 8 = 32 pixels, so the lines sit inside the button height.
    line->setFixedHeight(kButtonHeight - 8);
    return line;
}

} // namespace

TMainToolBar::TMainToolBar(const Actions &actions, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("clbrMain"));
    setFixedHeight(kBarHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 5, 4, 5);
    layout->setSpacing(2);

    // Creates, sizes and appends a button in one step. It returns the button so the caller can
    // adjust it further.
    auto add = [&](const char *name, QAction *action) {
        auto *button = new TActionButton(QString::fromLatin1(name), action, this);
        button->setFixedHeight(kButtonHeight);
        button->setIconSize(QSize(24, 24));
        layout->addWidget(button);
        return button;
    };
    add("btnNew", actions.actNew)->setFixedWidth(130);
    TActionButton *addPage = add("btnAddPage", actions.actAddEmptyPage);
    // Replaces the caption taken from the action for this button only; the & makes A the button's
    // mnemonic.
    addPage->setText(QStringLiteral("&Add  page"));
    m_btnAddPageLayer = new QToolButton(this);
    m_btnAddPageLayer->setObjectName(QStringLiteral("btnAddPageLayer"));
    m_btnAddPageLayer->setAccessibleName(QStringLiteral("Add page with a layout"));
    m_btnAddPageLayer->setAutoRaise(true);
    // The arrow sits right after Add page, so it reads as that button's drop-down.
    m_btnAddPageLayer->setArrowType(Qt::DownArrow);
    m_btnAddPageLayer->setToolTip(QStringLiteral("Add a page with a layout"));
    m_btnAddPageLayer->setFixedSize(20, kButtonHeight);
    layout->addWidget(m_btnAddPageLayer);
    add("btnSetting", actions.actConfig);
    layout->addWidget(separator(this));
    add("btnLoadMagazine", actions.actOpen);
    add("btnSaveMagazine", actions.actSave);
    layout->addWidget(separator(this));
    // Kept so others can reach the Build button through btnPublish.
    m_btnPublish = add("btnPublish", actions.actBuild);
    if (actions.actPreview)
        add("btnPreview", actions.actPreview);
    layout->addWidget(separator(this));
    add("btnHelp", actions.actHelp);
    // The stretch keeps all buttons packed to the left.
    layout->addStretch(1);

    connect(m_btnAddPageLayer, &QToolButton::clicked, this, &TMainToolBar::btnAddPageLayerClick);
}
