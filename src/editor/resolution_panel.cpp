#include "resolution_panel.h"

#include <QFontDatabase>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

struct TResolutionRow
{
    const char *text; // as the list shows it
    int width;
    int height;
};

const TResolutionRow kResolutions[] = {
    {"1920 x 1080", 1920, 1080}, {"1280 x 800", 1280, 800}, {"1280 x 720", 1280, 720}, {"1024 x 600", 1024, 600},
    {"854  x 480", 854, 480},    {"800  x 480", 800, 480},  {"480  x 320", 480, 320},  {"432  x 240", 432, 240},
    {"400  x 240", 400, 240},    {"320  x 240", 320, 240}};

} // namespace

TResolutionPanel::TResolutionPanel(QWidget *parent) : TFloatingPanel(QStringLiteral("pnlResolution"), parent)
{
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstResolution"));
    m_list->setAccessibleName(QStringLiteral("Common screen sizes"));
    for (const TResolutionRow &row : kResolutions)
        m_list->addItem(QString::fromLatin1(row.text));
    // The rows line up their "x" with blanks, which needs a fixed-pitch font.
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_list);
    // Tall enough for every row, so the list never scrolls.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rows = m_list->count() * m_list->sizeHintForRow(0) + 2 * m_list->frameWidth();
    resize(qMax(120, m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth() + 8), rows + 6);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { emit lstResolutionClick(m_list->row(item)); });
    // Return on a row chooses it too, for the keyboard.
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { emit lstResolutionClick(m_list->row(item)); });
}

QSize TResolutionPanel::rowSize(int row)
{
    if (row < 0 || row >= int(std::size(kResolutions)))
        return QSize();
    return QSize(kResolutions[row].width, kResolutions[row].height);
}
