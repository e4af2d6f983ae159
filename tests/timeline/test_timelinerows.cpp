/*
 * Checks the rows and bars of a timeline: how events become cells in a standard item model, how
 * row geometry follows from the row height, and how header and bars are sized and painted. A row
 * has a header cell in column 0 and puts one bar per occurrence in the columns after it. The tests
 * look at the model itself where a bar's place matters, because rows have to find their model row
 * again after others come or go.
 */
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

#include "ganttheaderview.h"
#include "ganttitemdelegate.h"
#include "rowcontroller.h"
#include "skeinglobal.h"
#include "styleoptionganttitem.h"
#include "testmain.h"
#include "timelineitem.h"
#include "timelinesubitem.h"

#include "event.h"
#include "item.h"

using namespace Orvane;

namespace {

// Early March lies well before the change to summer time, so adding days in the test's time zone
// gives whole 24-hour days.
const QDate monday(2024, 3, 4);

// Hours count on the Monday plus day, so at(10, 1) is Tuesday at 10:00.
QDateTime at(int hour, int day = 0)
{
    return QDateTime(monday.addDays(day), QTime(hour, 0));
}

Aurex::Item eventItem(Aurex::Item::Id id, const QDateTime &start, const QDateTime &end, bool allDay = false)
{
    auto event = Chronex::Event::Ptr::create();
    event->setSummary(QStringLiteral("event %1").arg(id));
    event->setAllDay(allDay);
    event->setDtStart(start);
    event->setDtEnd(end);
    Aurex::Item item(id);
    item.setStorageCollectionId(7);
    item.setPayload(event);
    return item;
}

// Every non-empty cell of a model row after the header, as bars.
QList<TimelineSubItem *> barsOfRow(const QStandardItemModel &model, int row)
{
    QList<TimelineSubItem *> bars;
    for (int column = 1; column < model.columnCount(); ++column) {
        // An empty cell gives a null item and a cell of another kind fails the cast; both are
        // skipped.
        if (auto *bar = dynamic_cast<TimelineSubItem *>(model.item(row, column))) {
            bars.append(bar);
        }
    }
    return bars;
}

} // namespace

class TestTimelineRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowReplacesTheModelRow()
    {
        // Declared before the rows, the model is destroyed after them; a row removes its model row
        // on the way out.
        QStandardItemModel model;
        TimelineItem first({}, 0, &model);
        auto *second = new TimelineItem({}, 1, &model);
        TimelineItem third({}, 2, &model);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.item(0)->data(Skein::ItemTypeRole).toInt(), int(Skein::TypeTask));
        QVERIFY(!model.item(0)->data(Skein::StartTimeRole).isValid());
        third.insertIncidence(eventItem(1, at(10), at(11)));
        // A row that goes takes its own model row, wherever it now is.
        delete second;
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(third.row(), 1);
        QCOMPARE(barsOfRow(model, 1).size(), 1);
        // Bars added later go to the row where it now is; a row above
        // taken out and put back moves it down again.
        third.insertIncidence(eventItem(2, at(12), at(13)));
        QCOMPARE(barsOfRow(model, 1).size(), 2);
        // The row first moves from 0 to 1 and third from 1 to 2, so a row number stored at
        // creation would put the next bar in the wrong row.
        model.insertRow(0, new QStandardItem);
        QCOMPARE(third.row(), 2);
        third.insertIncidence(eventItem(3, at(14), at(15)));
        QCOMPARE(barsOfRow(model, 2).size(), 3);
        QCOMPARE(first.row(), 1);
        QVERIFY(barsOfRow(model, 1).isEmpty());
    }

    void oneBarPerOccurrence()
    {
        QStandardItemModel model;
        TimelineItem row({}, 0, &model);
        const Aurex::Item a = eventItem(1, at(10), at(11));
        const Aurex::Item b = eventItem(2, at(12), at(13));
        row.insertIncidence(a);
        row.insertIncidence(a);
        // Without times the event's own start is used, so this names the occurrence already there
        // and adds no bar.
        row.insertIncidence(a, at(10), at(11));
        QCOMPARE(barsOfRow(model, 0).size(), 1);
        // A different start makes another occurrence of the same item; subItems gives both, and
        // removeIncidence below takes both out.
        row.insertIncidence(a, at(10, 1), at(11, 1));
        QCOMPARE(row.subItems(a).size(), 2);

        row.removeIncidence(a);
        QVERIFY(row.subItems(a).isEmpty());
        QCOMPARE(barsOfRow(model, 0).size(), 0);
        row.insertIncidence(b);
        row.insertIncidence(a);
        // The event b went in first and keeps the first place; the set shows that the two cells
        // hold different bars.
        const QList<TimelineSubItem *> bars = barsOfRow(model, 0);
        QCOMPARE(bars.size(), 2);
        QCOMPARE(QSet<TimelineSubItem *>(bars.begin(), bars.end()).size(), 2);
        QCOMPARE(bars.first()->incidence().id(), 2);
        QCOMPARE(bars.first()->startTime(), at(12));
        QCOMPARE(bars.first()->endTime(), at(13));
        QCOMPARE(bars.first()->originalStart(), at(12));
    }

    void allDayBarCoversItsDays()
    {
        QStandardItemModel model;
        TimelineItem row({}, 0, &model);
        row.setColor(Qt::green);
        // Start and end are the same midnight; the bar must cover the day, so it ends at the next
        // midnight, at(0, 1).
        const Aurex::Item item = eventItem(1, at(0), at(0), true);
        row.insertIncidence(item);
        // An end given is moved a day on as well.
        row.insertIncidence(item, at(0, 2), at(0, 2));
        const QList<TimelineSubItem *> bars = row.subItems(item);
        QCOMPARE(bars.size(), 2);
        QCOMPARE(bars[0]->startTime(), at(0));
        QCOMPARE(bars[0]->endTime(), at(0, 1));
        QCOMPARE(bars[1]->endTime(), at(0, 3));
        QCOMPARE(bars[0]->data(Qt::DecorationRole).value<QColor>(), QColor(Qt::green));
    }

    void moveItemsShiftsAndResizes()
    {
        QStandardItemModel model;
        TimelineItem row({}, 0, &model);
        const Aurex::Item item = eventItem(1, at(10), at(11));
        row.insertIncidence(item, at(10), at(11));
        row.insertIncidence(item, at(10, 1), at(15, 1));
        // Starts move by 3600 seconds and each bar gets a length of 7200: 10 to 11 becomes 11 to
        // 13, and 10 to 15 on the next day also becomes 11 to 13, losing its five hours.
        row.moveItems(item, 3600, 7200);
        const QList<TimelineSubItem *> bars = row.subItems(item);
        QCOMPARE(bars[0]->startTime(), at(11));
        QCOMPARE(bars[0]->endTime(), at(13));
        QCOMPARE(bars[1]->startTime(), at(11, 1));
        QCOMPARE(bars[1]->endTime(), at(13, 1));
        QCOMPARE(bars[1]->originalStart(), at(11, 1));
        row.moveItems(eventItem(9, at(1), at(2)), 3600, 60);
    }

    void readOnlyBarSelectableOnly()
    {
        QStandardItemModel model;
        TimelineItem row({}, 0, &model);
        Aurex::Item item = eventItem(1, at(10), at(11));
        item.payload()->setReadOnly(true);
        row.insertIncidence(item);
        // Exact equality rules out the other flags too, enabled and drag included, where the
        // editable bar is tested for a single bit.
        QCOMPARE(row.subItems(item).first()->flags(), Qt::ItemIsSelectable);
        const Aurex::Item editable = eventItem(2, at(10), at(11));
        row.insertIncidence(editable);
        QVERIFY(row.subItems(editable).first()->flags() & Qt::ItemIsEditable);
    }

    void barOutlivingItsRow()
    {
        QStandardItemModel model;
        auto *row = new TimelineItem({}, 0, &model);
        // The bar lives on the stack and is still there after the row is deleted; its parent must
        // turn null instead of dangling.
        TimelineSubItem bar(eventItem(1, at(10), at(11)), row);
        QCOMPARE(bar.parent(), row);
        delete row;
        QVERIFY(!bar.parent());
        // Without a row the tool tip names no calendar, and nothing breaks.
        bar.updateToolTip();
        QVERIFY(bar.data(Qt::ToolTipRole).toString().contains(QLatin1String("event 1")));
    }

    void toolTipOnceAndEscaped()
    {
        QStandardItemModel model;
        TimelineItem row({}, 0, &model);
        Aurex::Item item = eventItem(1, at(10), at(11));
        item.payload()->setSummary(QStringLiteral("<b>bold</b>"));
        row.insertIncidence(item);
        TimelineSubItem *bar = row.subItems(item).first();
        // The tip is not built on insertion but on the first updateToolTip, and a tip already
        // present is left alone.
        QVERIFY(!bar->data(Qt::ToolTipRole).isValid());
        bar->updateToolTip();
        const QString tip = bar->data(Qt::ToolTipRole).toString();
        QVERIFY(tip.contains(QLatin1String("&lt;b&gt;bold&lt;/b&gt;")));
        bar->setData(QStringLiteral("kept"), Qt::ToolTipRole);
        bar->updateToolTip();
        QCOMPARE(bar->data(Qt::ToolTipRole).toString(), QStringLiteral("kept"));
    }

    void rowGeometry_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("row");
        // Header height is twice the row height plus 10, bar height half of it rounded down: 7
        // gives 24 and 3. The row is y divided by the height, so 45 / 20 is 2.
        QTest::newRow("20 pixels") << 20 << 50 << 10 << 45 << 2;
        QTest::newRow("odd height") << 7 << 24 << 3 << 13 << 1;
        // Clamped to 1 pixel, the header is 2 + 10 = 12 and half a pixel rounds down to 0.
        QTest::newRow("0 is clamped to 1") << 0 << 12 << 0 << 2 << 2;
        QTest::newRow("negative is clamped to 1") << -5 << 12 << 0 << 1 << 1;
    }
    void rowGeometry()
    {
        QFETCH(int, height);
        QFETCH(int, header);
        QFETCH(int, item);
        QFETCH(int, y);
        QFETCH(int, row);
        QStandardItemModel model(4, 3);
        RowController rows;
        rows.setModel(&model);
        rows.setRowHeight(height);
        QCOMPARE(rows.headerHeight(), header);
        QCOMPARE(rows.maximumItemHeight(), item);
        QCOMPARE(rows.totalHeight(), 4 * std::max(height, 1));
        QCOMPARE(rows.indexAt(y), model.index(row, 0));
        // Row 1 begins one row height down and is one row height long, so 20 gives Span(20, 20).
        QCOMPARE(rows.rowGeometry(model.index(1, 2)), Skein::Span(std::max(height, 1), std::max(height, 1)));
        QVERIFY(rows.isRowVisible(model.index(1, 0)));
        QVERIFY(!rows.isRowExpanded(model.index(1, 0)));
        QCOMPARE(rows.indexAbove(model.index(1, 2)), model.index(0, 2));
        QCOMPARE(rows.indexBelow(model.index(1, 2)), model.index(2, 2));
        QVERIFY(!rows.indexAbove(model.index(0, 0)).isValid());
        QVERIFY(!rows.indexBelow(QModelIndex()).isValid());
    }

    void rowControllerModelGone()
    {
        auto *model = new QStandardItemModel(3, 1);
        RowController rows;
        rows.setModel(model);
        rows.setRowHeight(20);
        // The model is deleted from outside; from then on the controller must report no rows
        // rather than reach through a stale pointer.
        delete model;
        QCOMPARE(rows.totalHeight(), 0);
        QVERIFY(!rows.indexAt(10).isValid());
    }

    void headerIsTwiceAsHigh()
    {
        GanttHeaderView header(Qt::Horizontal);
        // A plain header on the same model gives the measure, as the height depends on style and
        // font.
        QHeaderView plain(Qt::Horizontal);
        QStandardItemModel model(1, 1);
        header.setModel(&model);
        plain.setModel(&model);
        QCOMPARE(header.sizeHint().height(), 2 * plain.sizeHint().height());
        QCOMPARE(header.sizeHint().width(), plain.sizeHint().width());
    }

    void selectedBarIsRed_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("calendar colour") << false << QColor(Qt::blue);
        QTest::newRow("selected is red whatever the colour") << true << QColor(Qt::blue);
        QTest::newRow("selected green calendar") << true << QColor(Qt::green);
    }
    void selectedBarIsRed()
    {
        QFETCH(bool, selected);
        QFETCH(QColor, colour);
        QStandardItemModel model;
        auto *cell = new QStandardItem;
        cell->setData(int(Skein::TypeTask), Skein::ItemTypeRole);
        cell->setData(colour, Qt::DecorationRole);
        model.appendRow(cell);

        QImage image(60, 30, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        Skein::StyleOptionGanttItem option;
        option.itemRect = QRectF(5, 5, 50, 20);
        option.boundingRect = option.itemRect;
        option.state = selected ? QStyle::State_Selected : QStyle::State_None;
        GanttItemDelegate delegate;
        delegate.paintGanttItem(&painter, option, model.index(0, 0));
        // An invalid index must leave the bar just painted as it was.
        delegate.paintGanttItem(&painter, option, QModelIndex());
        painter.end();
        // The pixel lies in the middle across and just under the bar's top edge at 5. For a
        // selected bar red has only a lower limit, so its shade may vary, while green and blue
        // must be 0.
        const QColor inside = image.pixelColor(30, 6);
        if (selected) {
            QVERIFY(inside.red() > 100);
            QCOMPARE(inside.green(), 0);
            QCOMPARE(inside.blue(), 0);
        } else {
            QCOMPARE(inside, colour);
        }
    }
};

ORVANE_TEST_MAIN(TestTimelineRows, "Europe/Berlin", "en_US")

#include "test_timelinerows.moc"
