/*
 * Drives the zoom steps of an agenda view and compares what they leave behind. A vertical step
 * changes the hour size in the preferences and with it the height of the rows. A horizontal step
 * changes no dates itself: it emits zoomViewHorizontally with a first date and a number of dates,
 * and a listener applies them. Tests build their own Setup, then pass a delta and a grid cell to
 * zoomView, where a negative delta zooms in. The date kept between horizontal steps lives behind
 * static calls, so it outlasts a view and has to be reset before each test.
 */
#include "agenda.h"
#include "agendaitem.h"
#include "agendaview.h"
#include "agendaviewinternal_p.h"
#include "agendazoomanchor.h"

#include "prefs.h"

#include "calendar.h"
#include "talclock.h"

#include "recordingview.h"
#include "storefixture.h"
#include "testmain.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

using namespace Orvane;
using AgendaTest::RecordingView;
using OrvaneTest::StoreFixture;

namespace {

// A Monday, so in a view that starts here column n shows kMonday.addDays(n); Thursday is column 3.
const QDate kMonday(2024, 5, 6);

// A view shown at a size that leaves the rows at their set height.
struct Setup {
    // Members are destroyed in reverse order, so the view goes before the preferences it was built
    // with.
    QSharedPointer<Prefs> prefs = QSharedPointer<Prefs>::create();
    Chronex::Calendar::Ptr calendar = Chronex::Calendar::Ptr::create();
    std::unique_ptr<RecordingView> view;

    explicit Setup(int hourSize = 10, int days = 7, bool sideBySide = false)
    {
        // Set before the view is built, so that its first layout already has the wanted row
        // height.
        prefs->setHourSize(hourSize);
        // The last date is inclusive: 7 days from 6 May end on 12 May, hence days - 1.
        view = std::make_unique<RecordingView>(prefs, kMonday, kMonday.addDays(days - 1), true, sideBySide);
        view->resize(900, 600);
        view->show();
        // Lets the show and resize events and any queued fill run, so that tests start from a
        // settled layout.
        OrvaneTest::spinEventLoop();
    }
};

} // namespace

class TestAgendaZoom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Wednesday of the tested week; the results then don't depend on the day the tests run.
    void initTestCase() { TalClock::setFixed(QDateTime(kMonday.addDays(2), QTime(9, 0))); }

    void init()
    {
        // Steps in a test follow each other at once, so with the default interval the kept date
        // doesn't run out between them.
        AgendaZoomAnchor::setInterval(AgendaZoomAnchor::DefaultInterval);
        AgendaZoomAnchor::reset();
    }

    void verticalSteps_data()
    {
        QTest::addColumn<int>("hourSize");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("refilled");

        QTest::newRow("in") << 10 << -120 << 11 << true;
        // The hour size stays within 4 to 30. A step at either end changes nothing and must not
        // cause a refill.
        QTest::newRow("in at the most") << 30 << -120 << 30 << false;
        QTest::newRow("out") << 10 << 120 << 9 << true;
        QTest::newRow("out to the least") << 5 << 120 << 4 << true;
        QTest::newRow("out at the least") << 4 << 120 << 4 << false;
    }

    void verticalSteps()
    {
        QFETCH(int, hourSize);
        QFETCH(int, delta);
        QFETCH(int, expected);
        QFETCH(bool, refilled);

        Setup s(hourSize);
        // Building and showing the view may already have recorded changes; those made by the step
        // are what counts.
        s.view->recorded.clear();
        s.view->zoomView(delta, QPoint(0, 40), Qt::Vertical);
        OrvaneTest::spinEventLoop();
        QCOMPARE(s.prefs->hourSize(), expected);
        // Rows fill a viewport taller than they need.
        const double stretched =
            AgendaViewInternal::of(s.view.get())->agenda()->scrollArea()->viewport()->height() / 96.0;
        // The 96 rows of a day need 384 pixels at a height of 4. In a viewport of 480 pixels they
        // would be stretched to 5, so the larger of the two heights is expected.
        QCOMPARE(AgendaViewInternal::of(s.view.get())->agenda()->gridSpacingY(), std::max(double(expected), stretched));
        // The recorded values are bit sets, so the zoom flag is looked for with a mask; it may
        // come along with others.
        const bool zoomed = std::any_of(s.view->recorded.cbegin(), s.view->recorded.cend(),
                                        [](int flags) { return flags & EventView::ZoomChangedFlag; });
        QCOMPARE(zoomed, refilled);
    }

    // The row under the pointer stays under it.
    void verticalStepKeepsThePointersRow()
    {
        Setup s(10);
        QScrollBar *bar = AgendaViewInternal::of(s.view.get())->agenda()->verticalScrollBar();
        bar->setValue(300);
        // Read back rather than assumed to be 300, since a scroll bar limits values to its range.
        const int before = bar->value();
        s.view->zoomView(-120, QPoint(0, 60), Qt::Vertical);
        // The point is a cell, not pixels. The top of row 60 moves from 600 to 660 pixels, so the
        // bar has to move by 60 as well to keep the row at the same height on the screen.
        QCOMPARE(bar->value(), before + 60 * 11 - 60 * 10);
        s.view->zoomView(120, QPoint(0, 60), Qt::Vertical);
        QCOMPARE(bar->value(), before);
    }

    void sideBySideLeavesTheRowsToItsHost()
    {
        Setup s(10, 7, true);
        s.view->zoomInVertically();
        s.view->zoomOutVertically();
        QCOMPARE(s.prefs->hourSize(), 10);
    }

    void horizontalSteps_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("column");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("count"); // 0: nothing asked

        const QDate thursday = kMonday.addDays(3);
        // A step takes away or adds two dates, and the anchor date goes to the middle: the start
        // is the anchor less (count - 1) / 2 in whole numbers. From 7 to 5 dates that is Thursday
        // less 2, from 28 to 30 it is the anchor less 14.
        QTest::newRow("in around the pointer's date") << 7 << -120 << 3 << thursday.addDays(-2) << 5;
        QTest::newRow("out around the pointer's date") << 7 << 120 << 3 << thursday.addDays(-4) << 9;
        QTest::newRow("in, three dates") << 3 << -120 << 1 << kMonday.addDays(1) << 1;
        QTest::newRow("out, 28 dates") << 28 << 120 << 14 << kMonday.addDays(14 - 14) << 30;
        QTest::newRow("out, 29 dates: the month view's job") << 29 << 120 << 0 << QDate() << 0;
    }

    void horizontalSteps()
    {
        QFETCH(int, days);
        QFETCH(int, delta);
        QFETCH(int, column);
        QFETCH(QDate, start);
        QFETCH(int, count);

        Setup s(10, days);
        QSignalSpy asked(s.view.get(), &AgendaView::zoomViewHorizontally);
        s.view->zoomView(delta, QPoint(column, 40), Qt::Horizontal);
        // Checked before the arguments are read, because a failed comparison leaves the test and
        // first() needs an entry.
        QCOMPARE(asked.size(), count ? 1 : 0);
        if (count) {
            QCOMPARE(asked.first().at(0).toDate(), start);
            QCOMPARE(asked.first().at(1).toInt(), count);
        }
    }

    // Steps within the anchor's time keep their date although the host
    // shows other dates under the pointer; after a pause the date under
    // the pointer counts again.
    void anchorIsKeptBetweenSteps()
    {
        Setup s(10);
        QSignalSpy asked(s.view.get(), &AgendaView::zoomViewHorizontally);
        // Plays the host that applies the request. The connection is direct, so the view already
        // shows the new dates when zoomView returns.
        auto host = [&](const QDate &first, int n) { s.view->showDates(first, first.addDays(n - 1)); };
        QObject::connect(s.view.get(), &AgendaView::zoomViewHorizontally, s.view.get(), host);

        const QDate thursday = kMonday.addDays(3);
        s.view->zoomView(-120, QPoint(3, 40), Qt::Horizontal);
        QCOMPARE(asked.last().at(0).toDate(), thursday.addDays(-2));
        QCOMPARE(s.view->startDate(), kMonday.addDays(1));
        QVERIFY(AgendaZoomAnchor::isKept());

        // Column 0 now shows Tuesday, but Thursday stays the anchor.
        s.view->zoomView(-120, QPoint(0, 40), Qt::Horizontal);
        QCOMPARE(asked.size(), 2);
        // Three dates around Thursday start on Wednesday. Around Tuesday, the date under the
        // pointer, they would start on Monday.
        QCOMPARE(asked.last().at(0).toDate(), thursday.addDays(-1));
        QCOMPARE(asked.last().at(1).toInt(), 3);

        // The pause, as the anchor's timer ends it.
        AgendaZoomAnchor::reset();
        QVERIFY(!AgendaZoomAnchor::isKept());
        // Taken before the step, because the host moves the start date during it. The view starts
        // on Wednesday, so five dates around it start on Monday.
        const QDate underPointer = s.view->startDate();
        s.view->zoomView(120, QPoint(0, 40), Qt::Horizontal);
        QCOMPARE(asked.last().at(0).toDate(), underPointer.addDays(-2));
        QCOMPARE(asked.last().at(1).toInt(), 5);
    }

    // A selected item is the anchor, and leaves the kept date alone.
    void selectedItemIsTheAnchor()
    {
        Setup s(10);
        auto calendar = s.calendar;
        // The least a view needs of a calendar: look-ups go to the shared calendar, the rest gives
        // default values.
        struct HostCalendar : ViewCalendar {
            Chronex::Calendar::Ptr c;
            bool contains(const Chronex::Incidence::Ptr &i) const override
            {
                return i && c->instance(i->instanceIdentifier());
            }
            bool contains(const QString &id) const override { return !c->incidence(id).isNull(); }
            QString displayName(const Chronex::Incidence::Ptr &) const override { return {}; }
            QColor resourceColor(const Chronex::Incidence::Ptr &) const override { return {}; }
            QString iconForIncidence(const Chronex::Incidence::Ptr &) const override { return {}; }
            QSharedPointer<Chronex::Calendar> calendar() const override { return c; }
        };
        auto *host = new HostCalendar;
        host->c = calendar;
        s.view->addCalendar(ViewCalendar::Ptr(host));
        const QDate friday = kMonday.addDays(4);
        auto event =
            StoreFixture::event(QStringLiteral("a"), QDateTime(friday, QTime(10, 0)), QDateTime(friday, QTime(11, 0)));
        calendar->addIncidence(event);
        // The new event has to be laid out as an item before it can be selected by its uid.
        OrvaneTest::spinEventLoop();
        AgendaViewInternal::of(s.view.get())->agenda()->selectIncidenceByUid(event->uid());
        QCOMPARE(AgendaViewInternal::of(s.view.get())->agenda()->selectedIncidenceDate(), friday);

        QSignalSpy asked(s.view.get(), &AgendaView::zoomViewHorizontally);
        s.view->zoomView(-120, QPoint(1, 40), Qt::Horizontal);
        // Column 1 is Tuesday, yet the five dates start on Wednesday, which puts Friday in the
        // middle.
        QCOMPARE(asked.last().at(0).toDate(), friday.addDays(-2));
        QVERIFY(!AgendaZoomAnchor::isKept());

        // Without a date given, the direct steps use it too.
        s.view->zoomOutHorizontally();
        // No host is connected here, so the view still shows seven dates and this step asks for
        // nine.
        QCOMPARE(asked.last().at(0).toDate(), friday.addDays(-4));
        AgendaViewInternal::of(s.view.get())->agenda()->deselectItem();
        s.view->zoomInHorizontally();
        // With neither a selection nor a kept date, the middle of the seven dates, Thursday, is
        // the anchor.
        QCOMPARE(asked.last().at(0).toDate(), kMonday.addDays(1));
        QCOMPARE(asked.last().at(1).toInt(), 5);
    }
};

ORVANE_TEST_MAIN(TestAgendaZoom, "Europe/Berlin", "en_US")

#include "test_agendazoom.moc"
