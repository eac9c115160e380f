#include "page_settings_bar.h"

#include "dialogs/key_filters.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

TPageSettingsBar::TPageSettingsBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlPageSetting"));
    setFixedHeight(30);
    // The bar may be narrower than its contents on small screens; they are then cut at the right.
    setMinimumWidth(300);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);

    auto label = [this](const char *name, const QString &text) {
        auto *result = new QLabel(text, this);
        result->setObjectName(QString::fromLatin1(name));
        return result;
    };
    auto sizeField = [this](const char *name, const QString &text) {
        auto *edit = new QLineEdit(text, this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setFixedWidth(50);
        TKeyFilter::attach(edit, PositiveIntKeyPress);
        return edit;
    };
    layout->addWidget(label("lblResolution", QStringLiteral("Resolution:")));
    m_edtReWidth = sizeField("edtReWidth", QStringLiteral("1280"));
    layout->addWidget(m_edtReWidth);
    layout->addWidget(label("lblResolutionX", QStringLiteral("x")));
    m_edtReHeight = sizeField("edtReHeight", QStringLiteral("720"));
    layout->addWidget(m_edtReHeight);
    m_btnSelResolution = new QToolButton(this);
    m_btnSelResolution->setObjectName(QStringLiteral("btnSelResolution"));
    m_btnSelResolution->setArrowType(Qt::DownArrow);
    m_btnSelResolution->setToolTip(QStringLiteral("Common screen sizes"));
    layout->addWidget(m_btnSelResolution);
    layout->addSpacing(12);
    m_btnSetBackground = new QPushButton(QStringLiteral("Set background"), this);
    m_btnSetBackground->setObjectName(QStringLiteral("btnSetBackground"));
    m_btnSetBackground->setToolTip(QStringLiteral("Set background"));
    layout->addWidget(m_btnSetBackground);
    m_btnChangeLayout = new QPushButton(QStringLiteral("Change layout of selected page"), this);
    m_btnChangeLayout->setObjectName(QStringLiteral("btnChangeLayout"));
    layout->addWidget(m_btnChangeLayout);
    layout->addSpacing(12);
    layout->addWidget(label("lblPageName", QStringLiteral("Page name:")));
    m_edtPageName = new QLineEdit(this);
    m_edtPageName->setObjectName(QStringLiteral("edtPageName"));
    m_edtPageName->setMinimumWidth(100);
    layout->addWidget(m_edtPageName, 1);

    auto timer = [this](const char *name) {
        auto *result = new QTimer(this);
        result->setObjectName(QString::fromLatin1(name));
        result->setInterval(100);
        return result;
    };
    tmrResolutionWidth = timer("tmrResolutionWidth");
    tmrResolutionHeight = timer("tmrResolutionHeight");
    connect(tmrResolutionWidth, &QTimer::timeout, this, &TPageSettingsBar::tmrResolutionWidthTimer);
    connect(tmrResolutionHeight, &QTimer::timeout, this, &TPageSettingsBar::tmrResolutionHeightTimer);
    m_edtReWidth->installEventFilter(this);
    m_edtReHeight->installEventFilter(this);
}

bool TPageSettingsBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        if (watched == m_edtReWidth)
            edtReWidthKeyUp();
        else if (watched == m_edtReHeight)
            edtReHeightKeyUp();
    }
    return QWidget::eventFilter(watched, event);
}

void TPageSettingsBar::edtReWidthKeyUp()
{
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
    if (fResolutionWidthChange != kWidthTicks) {
        ++fResolutionWidthChange;
        return;
    }
    // Stopped first, so the timer ends even when the apply fails.
    fResolutionWidthChange = 0;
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

void TPageSettingsBar::showPageSize(int width, int height)
{
    m_edtReWidth->setText(QString::number(width));
    m_edtReHeight->setText(QString::number(height));
}
