#pragma once

#include <QTimer>
#include <QUrl>
#include <QWidget>

class QLabel;
class QListView;
class TPageListModel;
class TThumbnailCache;

// The page-list area (pnlImages): the column of page thumbnails (iemFiles) and, centred
// in it, the small open-demo panel (pnlOpenDemo) with its "demo" link.
class TPageListPanel : public QWidget
{
    Q_OBJECT
public:
    TPageListPanel(TPageListModel *model, TThumbnailCache *thumbnails, QWidget *parent);

    QListView *iemFiles() const { return m_view; }
    QWidget *pnlOpenDemo() const { return m_openDemo; }
    QLabel *lblDemo() const { return m_lblDemo; }

    // Selected rows in list order; the current (focused) one first decides "selected page".
    QList<int> selectedRows() const;
    int selectedRow() const;
    void selectRow(int row);

signals:
    void lblDemoClick();
    void selectionChanged();
    void deleteKeyPressed();
    void contextMenuRequested(const QPoint &globalPos);
    // A thumbnail dragged to another place: the page at row `from` goes to row `to`.
    void pageDragged(int from, int to);
    // Files dropped from another program, to become pages from that row on.
    void filesDropped(const QList<QUrl> &urls, int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void centreOpenDemo();
    // The row a drop at a viewport position inserts before (the count: at the end).
    int insertionRow(const QPoint &pos) const;
    bool viewportEvent(QEvent *event);
    // Tells the thumbnails which rows the list shows, so that those are composed first.
    void reportVisibleRows();

    TThumbnailCache *m_thumbnails;
    QListView *m_view;
    QWidget *m_openDemo;
    QLabel *m_lblDemo;
    QPoint m_pressPos;
    int m_pressRow = -1;
    // The view lays rows out after the model changes; they are counted once it has.
    QTimer m_rowsChanged;
};
