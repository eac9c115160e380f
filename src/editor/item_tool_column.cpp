/*
 * Builds the narrow right-hand column of item tools: ten checkable tool buttons in one exclusive
 * button group, a separator, and a delete button bound to the given action. Each button's position
 * in the table sets its drawn glyph, its id in the group, and whether it becomes the select tool
 * or one of the add tools. setAddToolsEnabled switches only the add tools. If the checked tool is
 * disabled, it first hands the check back to the select tool.
 */
#include "item_tool_column.h"

#include "action_button.h"

#include <QButtonGroup>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Small drawn glyphs, so the column needs no picture files.
QIcon toolGlyph(int kind)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    // A shared 14 by 12 frame at (3, 4), used by the rectangle, ellipse and image glyphs.
    const QRectF box(3, 4, 14, 12);
    switch (kind) {
    case 0: { // select arrow
        QPainterPath arrow;
        arrow.moveTo(5, 2);
        arrow.lineTo(5, 17);
        arrow.lineTo(9, 13);
        arrow.lineTo(12, 18);
        arrow.lineTo(14, 17);
        arrow.lineTo(11, 12);
        arrow.lineTo(16, 12);
        arrow.closeSubpath();
        // The white brush fills the arrow's inside; the 1.5 pixel dark pen draws its outline.
        painter.setBrush(Qt::white);
        painter.drawPath(arrow);
        break;
    }
    case 1:
        painter.drawLine(QPointF(3, 17), QPointF(17, 3));
        break;
    case 2:
        painter.drawRect(box);
        break;
    case 3:
        painter.drawEllipse(box);
        break;
    case 4: {
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setUnderline(true);
        painter.setFont(font);
        // This text uses a plain pen colour, so the 1.5 pixel width set above no longer applies
        // here.
        painter.setPen(QColor(0, 0, 200));
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("ab"));
        break;
    }
    case 5: {
        QFont font = painter.font();
        font.setPixelSize(15);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("T"));
        break;
    }
    case 6:
        painter.drawRect(box);
        painter.drawLine(QPointF(4, 15), QPointF(9, 9));
        painter.drawLine(QPointF(9, 9), QPointF(16, 15));
        break;
    case 7:
        // Three 4 by 6 boxes at x = 2, 8 and 14, so together they span x 2 to 18 with a 2 pixel
        // gap between them.
        for (int i = 0; i < 3; ++i)
            painter.drawRect(QRectF(2 + i * 6, 7, 4, 6));
        break;
    case 8:
        painter.setBrush(QColor(120, 120, 120));
        painter.drawRect(QRectF(2, 6, 16, 8));
        break;
    case 9:
        painter.setBrush(QColor(210, 210, 210));
        painter.drawRoundedRect(QRectF(2, 6, 16, 8), 3, 3);
        break;
    }
    return QIcon(pixmap);
}

} // namespace

TItemToolColumn::TItemToolColumn(QAction *actDeleteItem, QWidget *parent) : QWidget(parent)
{
    // The object name and each button's name are fixed strings that other code can use to find
    // these widgets.
    setObjectName(QStringLiteral("clbrEdit"));
    setFixedWidth(35);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 4, 2, 4);
    layout->setSpacing(2);
    m_group = new QButtonGroup(this);
    // Exclusive: checking any button unchecks the others, so exactly one tool is down once the
    // select tool is checked below.
    m_group->setExclusive(true);

    // The table order matters. Index 0 becomes the select tool and indexes 1 to 9 become the add
    // tools. The same index picks the glyph and the id in the group.
    const struct {
        const char *name;
        const char *hint;
    } tools[] = {
        {"btnDefault", "Select and operate graphs"}, {"btnAddLine", "Add line"},
        {"btnAddBox", "Add rect"},                   {"btnAddEllipse", "Add ellipse"},
        {"btnAddLink", "Add link"},                  {"btnAddText", "Add text"},
        {"btnAddImage", "Add image"},                {"btnAddImageList", "Add image list"},
        {"btnAddToolbar", "Add toolbar"},            {"btnAddButton", "Add button"},
    };
    // kind counts up once per table entry, so it always equals the entry's index.
    int kind = 0;
    for (const auto &tool : tools) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(tool.name));
        button->setToolTip(QString::fromLatin1(tool.hint));
        button->setAccessibleName(QString::fromLatin1(tool.hint));
        button->setIcon(toolGlyph(kind));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedSize(31, 28);
        // The group id equals kind, so a checked id can be mapped back to a table entry.
        m_group->addButton(button, kind);
        layout->addWidget(button);
        if (kind == 0)
            m_btnDefault = button;
        else
            m_addTools.append(button);
        ++kind;
    }
    // Starts with the select tool down, since no other button has been checked.
    m_btnDefault->setChecked(true);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    // The delete button is not in the group, so pressing it never changes which tool is checked.
    auto *deleteItem = new TActionButton(QStringLiteral("btnDeleteItem"), actDeleteItem, this);
    deleteItem->setToolButtonStyle(Qt::ToolButtonIconOnly);
    deleteItem->setFixedSize(31, 28);
    layout->addWidget(deleteItem);
    // The stretch pushes all buttons to the top when the column is taller than they need.
    layout->addStretch(1);
}

void TItemToolColumn::setAddToolsEnabled(bool enabled)
{
    // A disabled tool cannot stay down: the select tool takes over.
    if (!enabled && m_group->checkedButton() != m_btnDefault)
        m_btnDefault->setChecked(true);
    // Runs after any change of the check, so a tool is never left checked while disabled.
    for (QToolButton *tool : m_addTools)
        tool->setEnabled(enabled);
}
