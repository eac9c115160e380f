// Arranging and snapping without a canvas: align, distribute and same size on the position
// fields (lines with signed extents included), the stacking permutation and its inverse, and
// which target a dragged or resized rect snaps to.
#include "edit/arrange.h"
#include "edit/snapping.h"

#include <QtTest>

Q_DECLARE_METATYPE(TItemGeometry)
Q_DECLARE_METATYPE(TAlignment)
Q_DECLARE_METATYPE(TSameSize)
Q_DECLARE_METATYPE(TStackMove)
Q_DECLARE_METATYPE(TSnapGuide)

using Geometries = QList<TItemGeometry>;
using Guides = QList<TSnapGuide>;

namespace {

// Exact comparison: every expected value below is exactly representable.
void compareGeometries(const Geometries &actual, const Geometries &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        const QByteArray where = "item " + QByteArray::number(i);
        QVERIFY2(actual[i] == expected[i],
                 (where + ": got " + QByteArray::number(actual[i].left) + ","
                  + QByteArray::number(actual[i].top) + "," + QByteArray::number(actual[i].width)
                  + "," + QByteArray::number(actual[i].height))
                     .constData());
    }
}

void compareSnap(const TSnapResult &actual, QPointF offset, bool snappedX, bool snappedY,
                 const Guides &guides)
{
    QCOMPARE(actual.offset, offset);
    QCOMPARE(actual.snappedX, snappedX);
    QCOMPARE(actual.snappedY, snappedY);
    QCOMPARE(actual.guides.size(), guides.size());
    for (qsizetype i = 0; i < guides.size(); ++i) {
        QCOMPARE(actual.guides[i].orientation, guides[i].orientation);
        QCOMPARE(actual.guides[i].position, guides[i].position);
        QCOMPARE(actual.guides[i].from, guides[i].from);
        QCOMPARE(actual.guides[i].to, guides[i].to);
    }
}

// The page and the two resting items every snapping row uses unless it brings its own.
// Their x targets: 100, 200, 300 and 500, 550, 600; y targets: 100, 125, 150 and 300, 350, 400.
const QSizeF kPage(800, 600);
const QRectF kUpper(100, 100, 200, 50);
const QRectF kLower(500, 300, 100, 100);

} // namespace

class TestArrange : public QObject
{
    Q_OBJECT

private slots:
    void bounds_data();
    void bounds();
    void align_data();
    void align();
    void distribute_data();
    void distribute();
    void sameSize_data();
    void sameSize();
    void stacking_data();
    void stacking();
    void newPosition_data();
    void newPosition();
    void snapMove_data();
    void snapMove();
    void snapResize_data();
    void snapResize();
};

void TestArrange::bounds_data()
{
    QTest::addColumn<TItemGeometry>("geometry");
    QTest::addColumn<QRectF>("expected");

    QTest::newRow("positive") << TItemGeometry{10, 20, 30, 40} << QRectF(10, 20, 30, 40);
    QTest::newRow("line drawn leftwards") << TItemGeometry{50, 10, -30, 0} << QRectF(20, 10, 30, 0);
    QTest::newRow("both negative") << TItemGeometry{5, 5, -10, -20} << QRectF(-5, -15, 10, 20);
}

void TestArrange::bounds()
{
    QFETCH(TItemGeometry, geometry);
    QFETCH(QRectF, expected);
    QCOMPARE(geometryBounds(geometry), expected);
}

void TestArrange::align_data()
{
    QTest::addColumn<Geometries>("items");
    QTest::addColumn<TAlignment>("how");
    QTest::addColumn<Geometries>("expected");

    // Bounds x: 10..30, 60..100 (a line drawn leftwards from 100), 40..50; together 10..100.
    const Geometries across{{10, 10, 20, 20}, {100, 50, -40, 0}, {40, 80, 10, 30}};
    QTest::newRow("left, line keeps its direction")
        << across << TAlignment::Left
        << Geometries{{10, 10, 20, 20}, {50, 50, -40, 0}, {10, 80, 10, 30}};
    QTest::newRow("horizontal centre")
        << across << TAlignment::HorizontalCentre
        << Geometries{{45, 10, 20, 20}, {75, 50, -40, 0}, {50, 80, 10, 30}};
    QTest::newRow("right")
        << across << TAlignment::Right
        << Geometries{{80, 10, 20, 20}, {100, 50, -40, 0}, {90, 80, 10, 30}};

    // Bounds y: 0..10, 20..60 (a line drawn upwards from 60), 30..80; together 0..80.
    const Geometries down{{0, 0, 10, 10}, {20, 60, 0, -40}, {5, 30, 10, 50}};
    QTest::newRow("top, upward line")
        << down << TAlignment::Top
        << Geometries{{0, 0, 10, 10}, {20, 40, 0, -40}, {5, 0, 10, 50}};
    QTest::newRow("vertical centre")
        << down << TAlignment::VerticalCentre
        << Geometries{{0, 35, 10, 10}, {20, 60, 0, -40}, {5, 15, 10, 50}};
    QTest::newRow("bottom")
        << down << TAlignment::Bottom
        << Geometries{{0, 70, 10, 10}, {20, 80, 0, -40}, {5, 30, 10, 50}};

    // The page is 800 x 600.
    QTest::newRow("single line to page centre")
        << Geometries{{300, 100, -100, 50}} << TAlignment::HorizontalCentre
        << Geometries{{450, 100, -100, 50}};
    QTest::newRow("single item to page bottom")
        << Geometries{{10, 20, 30, 40}} << TAlignment::Bottom << Geometries{{10, 560, 30, 40}};
}

void TestArrange::align()
{
    QFETCH(Geometries, items);
    QFETCH(TAlignment, how);
    QFETCH(Geometries, expected);
    compareGeometries(alignGeometries(items, how, kPage), expected);
}

void TestArrange::distribute_data()
{
    QTest::addColumn<Geometries>("items");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<Geometries>("expected");

    // Sorted: 0..10, 12..32, 90..100; widths 40 in a span of 100 leave two gaps of 30.
    QTest::newRow("three across, unsorted")
        << Geometries{{12, 5, 20, 10}, {90, 0, 10, 10}, {0, 0, 10, 10}} << Qt::Horizontal
        << Geometries{{40, 5, 20, 10}, {90, 0, 10, 10}, {0, 0, 10, 10}};
    // Sorted by top: 0..10, the upward line 40..60, 80..95, 105..110; heights 50 in a span of
    // 110 leave three gaps of 20.
    QTest::newRow("four down, upward line")
        << Geometries{{0, 80, 10, 15}, {0, 105, 10, 5}, {5, 60, 0, -20}, {0, 0, 10, 10}}
        << Qt::Vertical
        << Geometries{{0, 70, 10, 15}, {0, 105, 10, 5}, {5, 50, 0, -20}, {0, 0, 10, 10}};
    // Widths 150 in a span of 70: the gaps overlap by 40.
    QTest::newRow("wider than span")
        << Geometries{{0, 0, 50, 10}, {15, 0, 50, 10}, {20, 0, 50, 10}} << Qt::Horizontal
        << Geometries{{0, 0, 50, 10}, {10, 0, 50, 10}, {20, 0, 50, 10}};
    // Both start at 0: the one picked first stays first, so the wide one is the middle.
    QTest::newRow("equal starts keep input order")
        << Geometries{{0, 0, 10, 10}, {0, 20, 30, 10}, {100, 0, 10, 10}} << Qt::Horizontal
        << Geometries{{0, 0, 10, 10}, {40, 20, 30, 10}, {100, 0, 10, 10}};
}

void TestArrange::distribute()
{
    QFETCH(Geometries, items);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(Geometries, expected);
    compareGeometries(distributeGeometries(items, orientation), expected);
}

void TestArrange::sameSize_data()
{
    QTest::addColumn<Geometries>("items");
    QTest::addColumn<TSameSize>("how");
    QTest::addColumn<Geometries>("expected");

    QTest::newRow("width")
        << Geometries{{0, 0, 40, 10}, {100, 100, -20, 0}, {5, 5, 10, 30}} << TSameSize::Width
        << Geometries{{0, 0, 40, 10}, {100, 100, -40, 0}, {5, 5, 40, 30}};
    QTest::newRow("height from an upward line")
        << Geometries{{0, 0, 10, -25}, {1, 2, 3, 4}, {5, 5, 6, -7}} << TSameSize::Height
        << Geometries{{0, 0, 10, -25}, {1, 2, 3, 25}, {5, 5, 6, -25}};
    QTest::newRow("both")
        << Geometries{{0, 0, -30, 20}, {10, 10, 5, -5}, {3, 3, 7, 7}} << TSameSize::Both
        << Geometries{{0, 0, -30, 20}, {10, 10, 30, -20}, {3, 3, 30, 20}};
}

void TestArrange::sameSize()
{
    QFETCH(Geometries, items);
    QFETCH(TSameSize, how);
    QFETCH(Geometries, expected);
    compareGeometries(sameSizeGeometries(items, how), expected);
}

void TestArrange::stacking_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<TStackMove>("move");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("to front keeps relative order")
        << 5 << QList<int>{3, 1} << TStackMove::ToFront << QList<int>{0, 2, 4, 1, 3};
    QTest::newRow("to back")
        << 5 << QList<int>{4, 2} << TStackMove::ToBack << QList<int>{2, 4, 0, 1, 3};
    QTest::newRow("forward, run moves as one")
        << 5 << QList<int>{1, 2} << TStackMove::Forward << QList<int>{0, 3, 1, 2, 4};
    QTest::newRow("forward, separate items, top one stays")
        << 6 << QList<int>{5, 0, 2} << TStackMove::Forward << QList<int>{1, 0, 3, 2, 4, 5};
    QTest::newRow("forward, already at front")
        << 4 << QList<int>{2, 3} << TStackMove::Forward << QList<int>{0, 1, 2, 3};
    QTest::newRow("backward, run at the top")
        << 5 << QList<int>{3, 4} << TStackMove::Backward << QList<int>{0, 1, 3, 4, 2};
    QTest::newRow("backward, bottom one stays")
        << 5 << QList<int>{0, 3} << TStackMove::Backward << QList<int>{0, 1, 3, 2, 4};
    QTest::newRow("invalid and repeated positions ignored")
        << 4 << QList<int>{1, -1, 1, 9} << TStackMove::ToFront << QList<int>{0, 2, 3, 1};
}

void TestArrange::stacking()
{
    QFETCH(int, count);
    QFETCH(QList<int>, selected);
    QFETCH(TStackMove, move);
    QFETCH(QList<int>, expected);
    QCOMPARE(stackingOrder(count, selected, move), expected);
}

void TestArrange::newPosition_data()
{
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<int>("oldPosition");
    QTest::addColumn<int>("expected");

    // Item 3 was brought forward past items 1 and 2.
    const QList<int> order{0, 3, 1, 2, 4};
    QTest::newRow("moved back by the change") << order << 1 << 2;
    QTest::newRow("moved forward") << order << 3 << 1;
    QTest::newRow("unchanged") << order << 4 << 4;
    QTest::newRow("no such item") << order << 5 << -1;
}

void TestArrange::newPosition()
{
    QFETCH(QList<int>, order);
    QFETCH(int, oldPosition);
    QFETCH(int, expected);
    QCOMPARE(newPositionOf(order, oldPosition), expected);
}

void TestArrange::snapMove_data()
{
    QTest::addColumn<QList<QRectF>>("others");
    QTest::addColumn<bool>("toItems");
    QTest::addColumn<double>("grid");
    QTest::addColumn<QRectF>("moving");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("snappedX");
    QTest::addColumn<bool>("snappedY");
    QTest::addColumn<Guides>("guides");

    // Threshold 5 throughout.
    const QList<QRectF> items{kUpper, kLower};
    // Above the upper item: its guide runs from the moved top down to the item's bottom.
    QTest::newRow("just inside: left onto item's right")
        << items << true << 0.0 << QRectF(305, 20, 40, 40) << QPointF(-5, 0) << true << false
        << Guides{{Qt::Vertical, 300, 20, 150}};
    QTest::newRow("just outside")
        << items << true << 0.0 << QRectF(305.5, 20, 40, 40) << QPointF(0, 0) << false
        << false << Guides{};
    QTest::newRow("y alone: top onto item's middle")
        << items << true << 0.0 << QRectF(20, 347, 30, 20) << QPointF(0, 3) << false << true
        << Guides{{Qt::Horizontal, 350, 20, 600}};
    // x: the centre is 1 away, the left 4; y: the top is 2 away, the centre 3. The guides
    // cover the rect where it lands (bottom 160, not 158).
    QTest::newRow("both axes, nearest feature")
        << items << true << 0.0 << QRectF(196, 148, 10, 10) << QPointF(-1, 2) << true << true
        << Guides{{Qt::Vertical, 200, 100, 160}, {Qt::Horizontal, 150, 100, 300}};
    QTest::newRow("page centre spans the page")
        << items << true << 0.0 << QRectF(382, 470, 30, 30) << QPointF(3, 0) << true << false
        << Guides{{Qt::Vertical, 400, 0, 600}};
    // The top is 2 from both the page's middle and the lower item's top.
    QTest::newRow("tie: page before item")
        << items << true << 0.0 << QRectF(20, 298, 10, 10) << QPointF(0, 2) << false << true
        << Guides{{Qt::Horizontal, 300, 0, 800}};
    // The left is 3 right of 100, the right 3 left of 200.
    QTest::newRow("tie: left feature before right")
        << items << true << 0.0 << QRectF(103, 470, 94, 20) << QPointF(-3, 0) << true << false
        << Guides{{Qt::Vertical, 100, 100, 490}};
    // The left at 250 lies between the first item's left (253) and the second's right (247).
    QTest::newRow("tie: items in the given order")
        << QList<QRectF>{{253, 50, 10, 10}, {200, 0, 47, 10}} << true << 0.0
        << QRectF(250, 450, 100, 20) << QPointF(3, 0) << true << false
        << Guides{{Qt::Vertical, 253, 50, 470}};
    // Grid 16: the centres 47 and 481 are 1 from 48 and 480; no guide for the grid.
    QTest::newRow("grid")
        << items << true << 16.0 << QRectF(37, 471, 20, 20) << QPointF(1, -1) << true << true
        << Guides{};
    // The left is 2 from the upper item's left and from the grid line 96: the item wins. The
    // y centre sits on the grid line 480, a snap that moves nothing.
    QTest::newRow("tie: item before grid")
        << items << true << 16.0 << QRectF(98, 472, 20, 16) << QPointF(2, 0) << true << true
        << Guides{{Qt::Vertical, 100, 100, 488}};
    // With items the left would go 1 onto 300; without them the right goes 2 onto the page
    // centre.
    QTest::newRow("items off")
        << items << false << 0.0 << QRectF(301, 440, 97, 40) << QPointF(2, 0) << true << false
        << Guides{{Qt::Vertical, 400, 0, 600}};
}

void TestArrange::snapMove()
{
    QFETCH(QList<QRectF>, others);
    QFETCH(bool, toItems);
    QFETCH(double, grid);
    QFETCH(QRectF, moving);
    QFETCH(QPointF, offset);
    QFETCH(bool, snappedX);
    QFETCH(bool, snappedY);
    QFETCH(Guides, guides);

    const TSnapper snapper(kPage, others, 5, toItems, grid);
    compareSnap(snapper.snapMove(moving), offset, snappedX, snappedY, guides);
}

void TestArrange::snapResize_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<Qt::Edges>("edges");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("snappedX");
    QTest::addColumn<bool>("snappedY");
    QTest::addColumn<Guides>("guides");

    // The left (2 from the page edge) and top (2 from the lower item's bottom) are nearer
    // targets than the right (3 from the upper item's right): only moving edges count.
    const QRectF rect(2, 402, 301, 40);
    QTest::newRow("right edge only")
        << rect << Qt::Edges(Qt::RightEdge) << QPointF(-3, 0) << true << false
        << Guides{{Qt::Vertical, 300, 100, 442}};
    QTest::newRow("left edge onto the page edge")
        << rect << Qt::Edges(Qt::LeftEdge) << QPointF(-2, 0) << true << false
        << Guides{{Qt::Vertical, 0, 0, 600}};
    QTest::newRow("top-left corner")
        << rect << (Qt::LeftEdge | Qt::TopEdge) << QPointF(-2, -2) << true << true
        << Guides{{Qt::Vertical, 0, 0, 600}, {Qt::Horizontal, 400, 0, 600}};
    QTest::newRow("bottom edge onto the item's middle")
        << QRectF(10, 10, 50, 115.5) << Qt::Edges(Qt::BottomEdge) << QPointF(0, -0.5) << false
        << true << Guides{{Qt::Horizontal, 125, 10, 300}};
}

void TestArrange::snapResize()
{
    QFETCH(QRectF, rect);
    QFETCH(Qt::Edges, edges);
    QFETCH(QPointF, offset);
    QFETCH(bool, snappedX);
    QFETCH(bool, snappedY);
    QFETCH(Guides, guides);

    const TSnapper snapper(kPage, {kUpper, kLower}, 5);
    compareSnap(snapper.snapResize(rect, edges), offset, snappedX, snappedY, guides);
}

QTEST_APPLESS_MAIN(TestArrange)

#include "test_arrange.moc"
