/*
 * Drives a real, shown chart view with synthetic mouse and help events and checks what reaches the
 * model and where the bars end up. Each test builds its own Chart, which ties together a recording
 * model, fixed rows, a time grid and the view. A drag goes from the viewport through the view,
 * which turns pixels into times, to Model::setItemData(), where it is logged. Positions are worked
 * out from the current bar rectangle, so the layout has to be up to date before a test points at a
 * bar.
 */
#include <QHelpEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include "abstractrowcontroller.h"
#include "datetimegrid.h"
#include "graphicsitem.h"
#include "graphicsview.h"
#include "skeinglobal.h"
#include "testmain.h"

using namespace Skein;

namespace {

// The day offsets used with this date reach 24 March at the latest, before the clock change in
// Berlin, so each day on the chart is 24 hours and 800 pixels wide.
const QDate monday(2024, 3, 4);

// The day comes last and counts from Monday: at(9, 0, 20) is 09:00 on 24 March. The hour must stay
// below 24, or QTime is invalid.
QDateTime at(int hour, int minute = 0, int day = 0)
{
    return QDateTime(monday.addDays(day), QTime(hour, minute));
}

// Rows of 20 pixels, one per top-level model row.
class Rows : public AbstractRowController
{
public:
    explicit Rows(QAbstractItemModel *model)
        : model(model)
    {
    }
    int headerHeight() const override { return 50; }
    // Half the row height, so a bar leaves 5 pixels free above and below: in row 1, which begins
    // at 20, it starts at 25.
    int maximumItemHeight() const override { return 10; }
    // The model can be gone while the view still asks for its layout. Then the rows take up no
    // height.
    int totalHeight() const override { return model ? model->rowCount() * 20 : 0; }
    bool isRowVisible(const QModelIndex &) const override { return true; }
    bool isRowExpanded(const QModelIndex &) const override { return false; }
    Span rowGeometry(const QModelIndex &index) const override { return Span(index.row() * 20, 20); }
    // Integer division finds the row: 30 / 20 is row 1. A height below the last row gives a row
    // the model does not have, and so an invalid index.
    QModelIndex indexAt(int height) const override { return model ? model->index(height / 20, 0) : QModelIndex(); }
    // Above row 0 this asks for row -1 and gets an invalid index, which marks the end.
    // indexBelow() ends the same way after the last row.
    QModelIndex indexAbove(const QModelIndex &index) const override { return index.sibling(index.row() - 1, 0); }
    QModelIndex indexBelow(const QModelIndex &index) const override { return index.sibling(index.row() + 1, 0); }
    // Becomes null by itself when the model is deleted, which modelReplacedOrDeleted() relies on.
    // It is public so that a test can switch it together with the view's model.
    QPointer<QAbstractItemModel> model;
};

// Records what the chart writes and how often it asks for tool tips; can
// refuse writes.
class Model : public QStandardItemModel
{
public:
    bool setItemData(const QModelIndex &index, const QMap<int, QVariant> &roles) override
    {
        // Logged before the refusal, so a refused attempt counts as a write too.
        writes.append(roles);
        if (refuse) {
            return false;
        }
        return QStandardItemModel::setItemData(index, roles);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ToolTipRole) {
            ++toolTipReads;
        }
        return QStandardItemModel::data(index, role);
    }
    QList<QMap<int, QVariant>> writes;
    bool refuse = false;
    // Mutable because data() is const and still has to count.
    mutable int toolTipReads = 0;
};

// The item has no owner until it is put into a model, which then deletes it. The type is stored as
// a plain int and read back with toInt().
QStandardItem *bar(const QDateTime &start, const QDateTime &end)
{
    auto *item = new QStandardItem;
    item->setData(int(TypeTask), ItemTypeRole);
    item->setData(start, StartTimeRole);
    item->setData(end, EndTimeRole);
    return item;
}

// A chart of two rows: row 0 is empty but for its header cell, row 1
// holds one bar from 10:00 to 12:00 on Monday.
struct Chart {
    Chart()
        : rows(&model)
    {
        model.appendRow(new QStandardItem(QStringLiteral("first")));
        model.appendRow({new QStandardItem(QStringLiteral("second")), bar(at(10), at(12))});
        grid.setStartDateTime(at(0));
        grid.setDayWidth(800.0);
        grid.setScale(ScaleHour);
        // Seven days of 800 pixels make the scene 5600 wide, more than the 900 of the window, so
        // the chart can scroll.
        grid.setEndDateTime(at(0, 0, 7));
        view.setRowController(&rows);
        view.setGrid(&grid);
        view.setModel(&model);
        view.resize(900, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Places the items now, so a test can ask for the bar's rectangle straight away.
        view.updateLayout();
    }
    QModelIndex barIndex() const { return model.index(1, 1); }
    // The bar must have an item in the view. This cannot be called once the view has lost this
    // model.
    QRectF barRect() const { return view.graphicsItem(barIndex())->rect(); }
    // A viewport point over the bar, fraction of its width from its left.
    QPoint pointOnBar(qreal fraction) const
    {
        // The rectangle is in scene coordinates. mapFromScene() takes the scroll position into
        // account, and the vertical centre keeps the point clear of the bar's edges.
        const QRectF r = barRect();
        return view.mapFromScene(QPointF(r.left() + r.width() * fraction, r.center().y()));
    }
    // dx is in viewport pixels, negative to the left. The pointer passes a halfway point first, so
    // the view sees a movement under way and not a single jump.
    void drag(const QPoint &from, int dx)
    {
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view.viewport(), from + QPoint(dx / 2, 0));
        QTest::mouseMove(view.viewport(), from + QPoint(dx, 0));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, from + QPoint(dx, 0));
    }

    // The order of these members matters. The rows are built from the model's address, so the
    // model has to exist first, and the view is destroyed first, while everything it points to is
    // still there.
    Model model;
    Rows rows;
    DateTimeGrid grid;
    GraphicsView view;
};

// One pixel is 86400 / 800 = 108 seconds, so 33 pixels are 3564 seconds, and snapping has to bring
// them to the full 3600.
constexpr int hourWidth = 800 / 24; // 33 pixels: snapped to the hour below

} // namespace

class TestSkeinGraphicsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placesItemsOnTheGrid()
    {
        Chart chart;
        const QRectF r = chart.barRect();
        QCOMPARE(r.left(), 800.0 * 10 / 24);
        QCOMPARE(r.width(), 800.0 * 2 / 24);
        // Centred in the second row, at most 10 high.
        QCOMPARE(r.top(), 25.0);
        QCOMPARE(r.height(), 10.0);
        // The header cell has no times: it is no item.
        QVERIFY(!chart.view.graphicsItem(chart.model.index(1, 0)));
        QCOMPARE(chart.view.indexAt(chart.pointOnBar(0.5)), chart.barIndex());
        // This point is in the first row at about 00:18, where no bar lies.
        QVERIFY(!chart.view.indexAt(chart.view.mapFromScene(QPointF(10, 5))).isValid());
        QCOMPARE(chart.view.graphicsItem(chart.barIndex())->type(), 65578);
    }

    // The bar is 66.7 pixels wide, so 0.98 and 0.02 lie about 1.3 pixels inside its right and left
    // ends, where a drag resizes. 0.5 is far from both and moves the bar.
    void dragWritesBothTimesOnce_data()
    {
        QTest::addColumn<qreal>("where");
        QTest::addColumn<int>("dx");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::newRow("move an hour later") << 0.5 << hourWidth << at(11) << at(13);
        QTest::newRow("move an hour earlier") << 0.5 << -hourWidth << at(9) << at(11);
        QTest::newRow("stretch the end") << 0.98 << hourWidth << at(10) << at(13);
        QTest::newRow("pull the start") << 0.02 << -hourWidth << at(9) << at(12);
        // 33 / 4 is 8 pixels in integer division, or 864 seconds, which snap to 900.
        QTest::newRow("a quarter hour") << 0.5 << hourWidth / 4 << at(10, 15) << at(12, 15);
    }
    void dragWritesBothTimesOnce()
    {
        QFETCH(qreal, where);
        QFETCH(int, dx);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        Chart chart;
        chart.drag(chart.pointOnBar(where), dx);
        QCOMPARE(chart.model.writes.size(), 1);
        const QMap<int, QVariant> roles = chart.model.writes.first();
        // Both roles are written even if one end stays put. QMap sorts its keys, so this order
        // holds while StartTimeRole is the smaller value.
        QCOMPARE(roles.keys(), QList<int>({StartTimeRole, EndTimeRole}));
        QCOMPARE(roles.value(StartTimeRole).toDateTime(), start);
        QCOMPARE(roles.value(EndTimeRole).toDateTime(), end);
        QCOMPARE(chart.barIndex().data(StartTimeRole).toDateTime(), start);
        // The type was not part of the write and must survive it.
        QCOMPARE(chart.barIndex().data(ItemTypeRole).toInt(), int(TypeTask));
        // Lets layout work queued by the write run before the bar is measured.
        OrvaneTest::spinEventLoop();
        // The bar has to sit at the snapped time, not where it was dropped: 366.67 for 11:00,
        // while 33 pixels from the old place would be 366.33.
        QCOMPARE(chart.barRect().left(), chart.grid.mapToChart(start));
    }

    void rightToLeftDrag()
    {
        Chart chart;
        chart.view.setLayoutDirection(Qt::RightToLeft);
        chart.view.updateLayout();
        const QRectF r = chart.barRect();
        const qreal width = chart.view.sceneRect().width();
        QCOMPARE(width, 5600.0);
        // 10:00 is 333.33 pixels from the start, which is now the right edge, so the bar's right
        // end is at 5266.67.
        QCOMPARE(r.right(), width - 800.0 * 10 / 24);
        // Dragging to the left is later in a right-to-left chart.
        // It opens at its start, on the right.
        QCOMPARE(chart.view.mapToScene(chart.view.viewport()->rect().topRight()).x(), width - 1);
        chart.drag(chart.pointOnBar(0.5), -hourWidth);
        QCOMPARE(chart.model.writes.size(), 1);
        QCOMPARE(chart.model.writes.first().value(StartTimeRole).toDateTime(), at(11));
    }

    void noWriteWithoutChange()
    {
        Chart chart;
        QList<QModelIndex> clicked;
        connect(&chart.view, &GraphicsView::clicked, this, [&](const QModelIndex &index) { clicked.append(index); });
        // Less than half a snap step: the bar stays where it is.
        chart.drag(chart.pointOnBar(0.5), 2);
        QVERIFY(chart.model.writes.isEmpty());
        QCOMPARE(clicked, QList<QModelIndex>({chart.barIndex()}));
    }

    void readOnlyItemIsNotDragged()
    {
        Chart chart;
        // Qt::ItemIsEditable is left out, and that flag is what allows a drag.
        chart.model.itemFromIndex(chart.barIndex())->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        // Three hours are far beyond any snapping, so a missing write can only come from the
        // flags.
        chart.drag(chart.pointOnBar(0.5), 3 * hourWidth);
        QVERIFY(chart.model.writes.isEmpty());
        // Still selectable.
        QVERIFY(chart.view.graphicsItem(chart.barIndex())->isSelected());
    }

    void refusedWritePutsTheBarBack()
    {
        Chart chart;
        chart.model.refuse = true;
        const QRectF before = chart.barRect();
        chart.drag(chart.pointOnBar(0.5), 2 * hourWidth);
        QCOMPARE(chart.model.writes.size(), 1);
        // The model still has the old times, so the view must show them again and not the place of
        // the drop.
        QCOMPARE(chart.barRect(), before);
    }

    void doubleClickActivates()
    {
        Chart chart;
        QList<QModelIndex> activated;
        connect(&chart.view, &GraphicsView::activated, this,
                [&](const QModelIndex &index) { activated.append(index); });
        QTest::mouseDClick(chart.view.viewport(), Qt::LeftButton, {}, chart.pointOnBar(0.5));
        // Comparing the whole list also catches a signal sent twice for one double click.
        QCOMPARE(activated, QList<QModelIndex>({chart.barIndex()}));
        QVERIFY(chart.model.writes.isEmpty());
    }

    void scrollsOverTheWholeRange()
    {
        Chart chart;
        chart.grid.setEndDateTime(at(0, 0, 14));
        chart.view.updateLayout();
        QCOMPARE(chart.view.sceneRect().width(), 14 * 800.0);
        QScrollBar *bar = chart.view.horizontalScrollBar();
        QCOMPARE(bar->maximum(), 14 * 800 - chart.view.viewport()->width());
        // Without an end the chart reaches as far as the items do.
        chart.grid.setEndDateTime(QDateTime());
        // The new bar is the last to end: 20 * 800 + 9 * 33.33 = 16300, which becomes the width of
        // the scene.
        chart.model.setItem(0, 1, bar_(at(8, 0, 20), at(9, 0, 20)));
        chart.view.updateLayout();
        QCOMPARE(chart.view.sceneRect().width(), chart.grid.mapToChart(at(9, 0, 20)));
    }

    void modelReplacedOrDeleted()
    {
        Chart chart;
        chart.view.setModel(nullptr);
        QVERIFY(!chart.view.indexAt(chart.view.mapFromScene(QPointF(800.0 * 11 / 24, 30))).isValid());
        QVERIFY(chart.view.scene()->items().isEmpty());

        auto *other = new QStandardItemModel;
        other->appendRow({new QStandardItem, bar(at(1), at(2))});
        // The rows keep their own pointer to the model, so it is switched before the view lays out
        // the new one and asks for row geometry.
        chart.rows.model = other;
        chart.view.setModel(other);
        QVERIFY(chart.view.graphicsItem(other->index(0, 1)));
        // Deleted without telling the view first. The view has to drop the model by itself, and
        // the pointer in the rows turns null.
        delete other;
        QVERIFY(!chart.view.model());
        chart.view.updateLayout();
        QVERIFY(chart.view.scene()->items().isEmpty());
        // Painting and mouse input must also get by without a model, not just the layout.
        chart.view.repaint();
        QTest::mousePress(chart.view.viewport(), Qt::LeftButton, {}, QPoint(40, 10));
        QTest::mouseRelease(chart.view.viewport(), Qt::LeftButton, {}, QPoint(40, 10));
    }

    void toolTipIsReadWhenAskedFor()
    {
        Chart chart;
        chart.model.itemFromIndex(chart.barIndex())->setToolTip(QStringLiteral("ten to twelve"));
        chart.view.repaint();
        // Set to zero after the repaint, so what is counted comes from the help event.
        chart.model.toolTipReads = 0;
        const QPoint pos = chart.pointOnBar(0.5);
        // Tool tips of a scroll area arrive at its viewport, so the event is sent there, with the
        // position in viewport and in global coordinates.
        QHelpEvent help(QEvent::ToolTip, pos, chart.view.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(chart.view.viewport(), &help);
        QCOMPARE(chart.model.toolTipReads, 1);
    }

private:
    // scrollsOverTheWholeRange() has a local variable named bar that hides the free function, so
    // it goes through this name.
    static QStandardItem *bar_(const QDateTime &start, const QDateTime &end) { return bar(start, end); }
};

ORVANE_TEST_MAIN(TestSkeinGraphicsView, "Europe/Berlin", "en_US")

#include "test_skeingraphicsview.moc"
