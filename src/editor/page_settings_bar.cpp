/*
 * Builds the settings bar from three widget groups: the size fields with the resolution button,
 * the background and layout buttons, and the page name. The groups are positioned by placeGroups
 * instead of a layout manager. placeGroups runs again on every resize and flows the groups onto
 * extra rows, then fixes the bar's height to fit them. Key releases in the size fields reach
 * eventFilter, which restarts that field's tick count on a repeating 100 ms timer. Once the field
 * has been quiet long enough, resolutionTyped is emitted. showPageSize writes sizes back into the
 * fields.
 */
#include "page_settings_bar.h"

#include "dialogs/key_filters.h"

#include <QEvent>
#include <QResizeEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

TPageSettingsBar::TPageSettingsBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlPageSetting"));
    // Three groups that share a row while they fit and wrap onto more rows when the bar is
    // narrow, so that no caption is ever cut.
    auto group = [this] {
        auto *widget = new QWidget(this);
        auto *layout = new QHBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        // Groups are recorded in creation order, which is the order placeGroups fills the rows.
        m_groups.append(widget);
        return layout;
    };
    auto label = [this](const char *name, const QString &text, QWidget *buddy) {
        auto *result = new QLabel(text, this);
        result->setObjectName(QString::fromLatin1(name));
        result->setBuddy(buddy);
        return result;
    };
    auto sizeField = [this](const char *name, const QString &text, const QString &accessibleName) {
        auto *edit = new QLineEdit(text, this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setFixedWidth(50);
        edit->setAccessibleName(accessibleName);
        TKeyFilter::attach(edit, PositiveIntKeyPress);
        return edit;
    };

    QHBoxLayout *resolution = group();
    // These defaults stay until showPageSize writes the real size.
    m_edtReWidth = sizeField("edtReWidth", QStringLiteral("1280"), QStringLiteral("Page width"));
    m_edtReHeight = sizeField("edtReHeight", QStringLiteral("720"), QStringLiteral("Page height"));
    resolution->addWidget(label("lblResolution", QStringLiteral("Resolution:"), m_edtReWidth));
    resolution->addWidget(m_edtReWidth);
    resolution->addWidget(label("lblResolutionX", QStringLiteral("x"), m_edtReHeight));
    resolution->addWidget(m_edtReHeight);
    m_btnSelResolution = new QToolButton(this);
    m_btnSelResolution->setObjectName(QStringLiteral("btnSelResolution"));
    m_btnSelResolution->setArrowType(Qt::DownArrow);
    m_btnSelResolution->setToolTip(QStringLiteral("Common screen sizes"));
    m_btnSelResolution->setAccessibleName(QStringLiteral("Common screen sizes"));
    resolution->addWidget(m_btnSelResolution);

    QHBoxLayout *buttons = group();
    m_btnSetBackground = new QPushButton(QStringLiteral("Set background"), this);
    m_btnSetBackground->setObjectName(QStringLiteral("btnSetBackground"));
    m_btnSetBackground->setToolTip(QStringLiteral("Set background"));
    buttons->addWidget(m_btnSetBackground);
    m_btnChangeLayout = new QPushButton(QStringLiteral("Change layout of selected page"), this);
    m_btnChangeLayout->setObjectName(QStringLiteral("btnChangeLayout"));
    buttons->addWidget(m_btnChangeLayout);

    QHBoxLayout *name = group();
    m_edtPageName = new QLineEdit(this);
    m_edtPageName->setObjectName(QStringLiteral("edtPageName"));
    m_edtPageName->setMinimumWidth(100);
    name->addWidget(label("lblPageName", QStringLiteral("Page name:"), m_edtPageName));
    name->addWidget(m_edtPageName, 1);
    // The bar is never narrower than the resolution group plus margins. Placing the groups now
    // fixes the bar's height before any resize event arrives.
    setMinimumWidth(m_groups.first()->sizeHint().width() + 2 * kMargin);
    placeGroups(width());

    auto timer = [this](const char *name) {
        auto *result = new QTimer(this);
        result->setObjectName(QString::fromLatin1(name));
        // One tick; QTimer repeats by default, so the timer keeps firing until it is stopped.
        result->setInterval(100);
        return result;
    };
    tmrResolutionWidth = timer("tmrResolutionWidth");
    tmrResolutionHeight = timer("tmrResolutionHeight");
    connect(tmrResolutionWidth, &QTimer::timeout, this, &TPageSettingsBar::tmrResolutionWidthTimer);
    connect(tmrResolutionHeight, &QTimer::timeout, this, &TPageSettingsBar::tmrResolutionHeightTimer);
    // Without these filters the key releases would never reach eventFilter.
    m_edtReWidth->installEventFilter(this);
    m_edtReHeight->installEventFilter(this);
}

void TPageSettingsBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeGroups(width());
}

void TPageSettingsBar::placeGroups(int width)
{
    // Groups in order, as many a row as fit; the last group of a row takes what is left.
    const int available = std::max(0, width - 2 * kMargin);
    // Starts with one empty row, so rows.last() is valid for the first group.
    QList<QList<QWidget *>> rows{{}};
    int used = 0;
    for (QWidget *group : std::as_const(m_groups)) {
        const int wanted = group->sizeHint().width();
        // A group wraps only when its row already holds one, so an over-wide group sits alone
        // rather than leaving an empty row. With 400 available and groups of 250, 200 and 300:
        // 250+18+200 exceeds 400, so the second group wraps; 200+18+300 exceeds 400, so the third
        // wraps too, giving three rows.
        if (!rows.last().isEmpty() && used + kGap + wanted > available) {
            rows.append(QList<QWidget *>());
            used = 0;
        }
        used += (rows.last().isEmpty() ? 0 : kGap) + wanted;
        rows.last().append(group);
    }
    for (int r = 0; r < rows.size(); ++r) {
        int x = kMargin;
        for (int i = 0; i < rows[r].size(); ++i) {
            QWidget *group = rows[r][i];
            const bool last = i == rows[r].size() - 1;
            // The last group of a row stretches to the right margin (kMargin + available - x
            // equals width - kMargin - x), but never below its size hint.
            const int groupWidth = last ? std::max(group->sizeHint().width(), kMargin + available - x)
                                        : group->sizeHint().width();
            // The 2-pixel offset and the 4-pixel shorter height centre the group in its 30-pixel
            // row.
            group->setGeometry(x, r * kRowHeight + 2, groupWidth, kRowHeight - 4);
            x += groupWidth + kGap;
        }
    }
    // In the three-row example above, the bar becomes 90 pixels high.
    setFixedHeight(int(rows.size()) * kRowHeight);
}

bool TPageSettingsBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        if (watched == m_edtReWidth)
            edtReWidthKeyUp();
        else if (watched == m_edtReHeight)
            edtReHeightKeyUp();
    }
    // The event is passed on, not consumed, so the field still handles the key.
    return QWidget::eventFilter(watched, event);
}

void TPageSettingsBar::edtReWidthKeyUp()
{
    // A key release resets the count but does not restart a running timer. The width is therefore
    // applied on the sixth tick after the last key, between 500 and 600 ms later; the height is
    // applied on the third tick, between 200 and 300 ms later.
    if (!tmrResolutionWidth->isActive())
        tmrResolutionWidth->start();
    fResolutionWidthChange = 0;
}

void TPageSettingsBar::edtReHeightKeyUp()
{
    if (!tmrResolutionHeight->isActive())
        tmrResolutionHeight->start();
    fResolutionHeightChange = 0;
}

void TPageSettingsBar::tmrResolutionWidthTimer()
{
    // Each tick raises the count from 0 up to kWidthTicks; the tick after that emits.
    if (fResolutionWidthChange != kWidthTicks) {
        ++fResolutionWidthChange;
        return;
    }
    // Stopped first, so the timer ends even when the apply fails.
    fResolutionWidthChange = 0;
    // With the count back at zero and the timer stopped, the next key release starts a fresh wait.
    tmrResolutionWidth->stop();
    emit resolutionTyped();
}

void TPageSettingsBar::tmrResolutionHeightTimer()
{
    if (fResolutionHeightChange != kHeightTicks) {
        ++fResolutionHeightChange;
        return;
    }
    fResolutionHeightChange = 0;
    tmrResolutionHeight->stop();
    emit resolutionTyped();
}

// setText sends no key events, so writing the size here does not start the timers or emit
// resolutionTyped.
void TPageSettingsBar::showPageSize(int width, int height)
{
    m_edtReWidth->setText(QString::number(width));
    m_edtReHeight->setText(QString::number(height));
}
