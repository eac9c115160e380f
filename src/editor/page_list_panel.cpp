/*
 * Shows the pages as one column of thumbnails with captions in a list view over the page model.
 * The pictures come from a separate thumbnail cache, which the panel keeps told of the visible
 * rows: on scrolling, on viewport resizes, and, through a zero-interval single-shot timer, once
 * after model row changes. Event filters on the view, its viewport and a small centred Open/demo
 * link turn input into signals. A left drag carries the page's row tagged with this process's id.
 * A drop reports either a reorder (pageDragged) or dropped files at an insertion row. Plain
 * Delete, link clicks, selection changes and context-menu requests are passed on as well.
 */
#include "page_list_panel.h"

#include "document/page_list_model.h"
#include "render/thumbnail_cache.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QMimeData>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Marks the drag data of a page row, which pageRowData writes and pageRowOf reads.
QString pageRowMimeType()
{
    return QStringLiteral("application/x-quillmere-page-row");
}

// A dragged page is named by this program's process and its row: a page list of another
// running editor must not take it for one of its own.
QByteArray pageRowData(int row)
{
    // The data is the process id, a colon and the row: for example, process 4120 dragging row 3
    // gives "4120:3".
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(row);
}

int pageRowOf(const QMimeData *data)
{
    const QList<QByteArray> parts = data->data(pageRowMimeType()).split(':');
    bool ok = false;
    const int row = parts.value(1).toInt(&ok);
    // Gives -1 in these cases: the data is missing, it does not have exactly two parts, it comes
    // from another process, or the row is not a number. Row 0 is a valid result.
    return parts.size() == 2 && parts[0] == QByteArray::number(QCoreApplication::applicationPid()) && ok ? row : -1;
}

// Each page above its name, drawn from the thumbnail cache (the same picture when selected:
// the list marks the selection with its frame).
class TThumbnailDelegate : public QStyledItemDelegate
{
public:
    TThumbnailDelegate(TThumbnailCache *thumbnails, QObject *parent)
        : QStyledItemDelegate(parent), m_thumbnails(thumbnails)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The picture is looked up by row in the cache, not asked of the model.
        const QPixmap picture = m_thumbnails->thumbnail(index.row());
        QIcon icon;
        icon.addPixmap(picture, QIcon::Normal);
        icon.addPixmap(picture, QIcon::Selected);
        option->icon = icon;
        // The decoration flag is set by hand because the icon comes from the cache rather than
        // from the model's decoration role.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(TThumbnailCache::kThumbnailWidth,
                                       TThumbnailCache::kThumbnailHeight - TThumbnailCache::kCaptionHeight);
    }

private:
    TThumbnailCache *m_thumbnails;
};

} // namespace

TPageListPanel::TPageListPanel(TPageListModel *model, TThumbnailCache *thumbnails, QWidget *parent)
    : QWidget(parent), m_thumbnails(thumbnails)
{
    setObjectName(QStringLiteral("pnlImages"));
    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("iemFiles"));
    m_view->setAccessibleName(QStringLiteral("Pages"));
    m_view->setModel(model);
    m_view->setItemDelegate(new TThumbnailDelegate(thumbnails, m_view));
    // A refreshed thumbnail repaints only that row's cell.
    connect(thumbnails, &TThumbnailCache::thumbnailRefreshed, m_view,
            [this, model](int row) { m_view->update(model->index(row)); });
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setIconSize(QSize(TThumbnailCache::kThumbnailWidth, TThumbnailCache::kThumbnailHeight - 30));
    // Each cell is 8 pixels wider than a thumbnail, and as tall as a thumbnail with its caption.
    m_view->setGridSize(QSize(TThumbnailCache::kThumbnailWidth + 8, TThumbnailCache::kThumbnailHeight));
    m_view->setUniformItemSizes(true);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFrameShape(QFrame::StyledPanel);
    // Selection shows as a red 2-pixel border over a transparent background, which matches the
    // delegate using the same picture for both states.
    m_view->setStyleSheet(QStringLiteral(
        "QListView#iemFiles { background: white; }"
        "QListView#iemFiles::item { color: black; }"
        "QListView#iemFiles::item:selected { background: transparent; border: 2px solid red; color: black; }"));
    // Thumbnails above their captions, one column.
    m_view->setViewMode(QListView::IconMode);
    m_view->setMovement(QListView::Static);
    m_view->setWrapping(false);
    m_view->setFlow(QListView::TopToBottom);
    m_view->setResizeMode(QListView::Adjust);
    // The view's filter receives key presses. The viewport's filter receives mouse, drag, drop and
    // resize events, and the viewport must accept drops for those to arrive.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    m_view->viewport()->setAcceptDrops(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // The link widget is a child of the panel but outside its layout. centreOpenDemo places it on
    // each resize, and raise keeps it above the list.
    m_openDemo = new QWidget(this);
    m_openDemo->setObjectName(QStringLiteral("pnlOpenDemo"));
    auto *lblOpen = new QLabel(QStringLiteral("Open"), m_openDemo);
    lblOpen->setObjectName(QStringLiteral("lblOpen"));
    m_lblDemo = new QLabel(QStringLiteral("demo"), m_openDemo);
    m_lblDemo->setObjectName(QStringLiteral("lblDemo"));
    m_lblDemo->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    m_lblDemo->setCursor(Qt::PointingHandCursor);
    m_lblDemo->installEventFilter(this);
    auto *demoLayout = new QHBoxLayout(m_openDemo);
    demoLayout->setContentsMargins(4, 4, 4, 4);
    demoLayout->addWidget(lblOpen);
    demoLayout->addWidget(m_lblDemo);
    m_openDemo->adjustSize();
    m_openDemo->raise();

    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TPageListPanel::selectionChanged);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &TPageListPanel::reportVisibleRows);
    connect(m_view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &TPageListPanel::reportVisibleRows);
    m_rowsChanged.setSingleShot(true);
    m_rowsChanged.setInterval(0);
    connect(&m_rowsChanged, &QTimer::timeout, this, &TPageListPanel::reportVisibleRows);
    // The timer is started only when idle, so several model changes before control returns to the
    // event loop give a single report.
    auto rowsChanged = [this] {
        if (!m_rowsChanged.isActive())
            m_rowsChanged.start();
    };
    connect(model, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { emit contextMenuRequested(m_view->viewport()->mapToGlobal(pos)); });
}

QList<int> TPageListPanel::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedIndexes())
        rows.append(index.row());
    // selectedIndexes has no set order, so the rows are sorted ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TPageListPanel::selectedRow() const
{
    const QModelIndex current = m_view->currentIndex();
    // The current row wins when it is selected. Otherwise the lowest selected row is used, or -1
    // when nothing is selected.
    if (current.isValid() && m_view->selectionModel()->isSelected(current))
        return current.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void TPageListPanel::selectRow(int row)
{
    if (row < 0) {
        m_view->clearSelection();
        return;
    }
    const QModelIndex index = m_view->model()->index(row, 0);
    // ClearAndSelect makes this row the only selection and the current one.
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(index);
}

void TPageListPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    centreOpenDemo();
}

void TPageListPanel::centreOpenDemo()
{
    m_openDemo->move((width() - m_openDemo->width()) / 2, (height() - m_openDemo->height()) / 2);
}

void TPageListPanel::reportVisibleRows()
{
    const QAbstractItemModel *model = m_view->model();
    const QRect area = m_view->viewport()->rect();
    auto rect = [&](int row) { return m_view->visualRect(model->index(row, 0)); };
    // One column from top to bottom: rows lie lower the higher their number, so the first
    // row reaching into the viewport and the first one below it are found by halving.
    auto firstRow = [&](int low, auto below) {
        // Worked example with cells 180 high, a viewport 500 high and the list scrolled by 400:
        // row r spans 180r − 400 to 180r − 221. The first search finds row 2, whose bottom of 139
        // is the first at or below 0. The second finds row 5, whose top of 500 is the first past
        // 499. So rows 2 to 4 are reported.
        int high = model->rowCount();
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (below(rect(middle)))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    const int first = firstRow(0, [&](const QRect &r) { return r.bottom() >= area.top(); });
    const int end = firstRow(first, [&](const QRect &r) { return r.top() > area.bottom(); });
    // The last row is inclusive. An empty model gives 0 and −1.
    m_thumbnails->setVisibleRows(first, end - 1);
}

int TPageListPanel::insertionRow(const QPoint &pos) const
{
    const QModelIndex index = m_view->indexAt(pos);
    // A point over no item appends at the end.
    if (!index.isValid())
        return m_view->model()->rowCount();
    const QRect rect = m_view->visualRect(index);
    // The lower half of a cell inserts after that row, the upper half before it.
    return pos.y() > rect.center().y() ? index.row() + 1 : index.row();
}

bool TPageListPanel::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressPos = mouse->position().toPoint();
        // Only left presses arm a drag, and a press over no item gives -1. Returning false leaves
        // selection to the view.
        m_pressRow = mouse->button() == Qt::LeftButton ? m_view->indexAt(m_pressPos).row() : -1;
        return false;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // No drag starts until the pointer has moved the platform's start distance with the left
        // button held.
        if (m_pressRow < 0 || !(mouse->buttons() & Qt::LeftButton)
            || (mouse->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return false;
        auto *data = new QMimeData;
        data->setData(pageRowMimeType(), pageRowData(m_pressRow));
        auto *drag = new QDrag(m_view);
        drag->setMimeData(data);
        const QModelIndex index = m_view->model()->index(m_pressRow, 0);
        drag->setPixmap(m_view->model()->data(index, Qt::DecorationRole).value<QPixmap>());
        // exec blocks until the drag ends, so the row is cleared first: moves that follow cannot
        // start a second drag.
        m_pressRow = -1;
        drag->exec(Qt::MoveAction);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const bool ours = pageRowOf(drag->mimeData()) >= 0;
        // Only this process's page rows and file URLs are accepted. Returning true keeps the
        // view's own drag handling out.
        if (ours || drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Resize:
        // A viewport resize changes which rows are visible.
        reportVisibleRows();
        return false;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const int row = insertionRow(drop->position().toPoint());
        if (const int from = pageRowOf(drop->mimeData()); from >= 0) {
            // Inserting before a row below the page's own place takes the place above it.
            const int to = from < row ? row - 1 : row;
            drop->acceptProposedAction();
            if (to != from)
                emit pageDragged(from, to);
        } else if (drop->mimeData()->hasUrls()) {
            drop->acceptProposedAction();
            // Files are reported with the insertion row. The panel leaves turning them into pages
            // to the receiver.
            emit filesDropped(drop->mimeData()->urls(), row);
        }
        return true;
    }
    default:
        return false;
    }
}

bool TPageListPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Viewport events that viewportEvent does not take fall through to the checks below and the
    // default handling.
    if (watched == m_view->viewport() && viewportEvent(event))
        return true;
    if (watched == m_lblDemo && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        emit lblDemoClick();
        return true;
    }
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Delete with no modifiers is taken over. Other keys, and Delete with modifiers,
        // reach the view.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            emit deleteKeyPressed();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
