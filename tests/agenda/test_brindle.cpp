/*
 * Checks where a Brindle puts its line and label in an agenda grid, when its timer is due and when
 * it hides. The grid creates the Brindle as its child, and the tests find it there. They fix the
 * clock, ask for an update and read the geometry back. Both updateLocationRecalc(true) and
 * updateLocation() place the line, but they can leave the timer with different intervals. The
 * clock is shared by the whole process, so cleanup() resets it.
 */
#include "agenda.h"
#include "brindle.h"

#include "eventview.h"
#include "prefs.h"

#include "talclock.h"

#include "test_agendaitem_stubview.h"
#include "testmain.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Orvane;

namespace {

// The middle one of the three dates, so its column starts at x = 100.
const QDate today(2024, 5, 7);

} // namespace

// A timed grid of three columns of 100 px and rows of 10 px showing
// yesterday, today and tomorrow, with the clock set by each test.
class TestBrindle : public QObject
{
    Q_OBJECT

private:
    // Declared before the grid and so destroyed after it, because the grid is given a plain
    // pointer to the view.
    std::unique_ptr<StubView> mView;
    std::unique_ptr<Agenda> mAgenda;

    // Looked up at each call, since makeGrid() replaces the grid and a stored pointer would then
    // dangle.
    Brindle *line() const { return mAgenda->findChild<Brindle *>(); }
    QLabel *label() const { return mAgenda->findChild<QLabel *>(); }
    QTimer *timer() const { return line()->findChild<QTimer *>(); }

    void makeGrid(Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        // The old grid has to go before the view it points to is replaced.
        mAgenda.reset();
        mView.reset(new StubView);
        mView->preferences()->setHourSize(10);
        mView->preferences()->setBrindleEnabled(true);
        mView->preferences()->setBrindleShowSeconds(false);
        mAgenda.reset(new Agenda(mView.get(), nullptr, 3, 96, 10, true));
        mAgenda->setLayoutDirection(direction);
        mAgenda->setDateList({today.addDays(-1), today, today.addDays(1)});
        // Lets show() lay the grid out without a window appearing on the screen.
        mAgenda->setAttribute(Qt::WA_DontShowOnScreen);
        // Exactly three columns of 100 and 96 rows of 10 pixels, so positions can be worked out by
        // hand.
        mAgenda->resize(300, 960);
        mAgenda->show();
        OrvaneTest::spinEventLoop(5);
    }

private Q_SLOTS:
    void init() { makeGrid(); }
    void cleanup()
    {
        mAgenda.reset();
        mView.reset();
        TalClock::reset();
    }

    void firstPlacementOnTheEventLoop();
    void position_data();
    void position();
    void rightToLeft();
    void timerIntervals();
    void hiddenWithoutToday();
    void passingMidnight();
    void boldFontGivesThickerLine();
};

void TestBrindle::firstPlacementOnTheEventLoop()
{
    // init() built its grid with the real clock, so the grid is made again once the time is fixed.
    TalClock::setFixed(QDateTime(today, QTime(9, 30)));
    makeGrid();
    // Made by the grid, placed on the next turn of the event loop.
    QVERIFY(line());
    QCOMPARE(line()->parentWidget(), mAgenda.get());
    QCOMPARE(label()->parentWidget(), mAgenda.get());
    // 9:30 is 38 quarter hours, and 38 rows of 10 pixels give 380.
    QCOMPARE(line()->pos(), QPoint(100, 380));
}

void TestBrindle::position_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("labelAbove");
    // Five minutes are a third of a row: 3.33 pixels, cut to 3. That leaves no room for a label
    // above the line.
    QTest::newRow("00:05: label below the line") << QTime(0, 5) << 3 << false;
    QTest::newRow("12:00: label above") << QTime(12, 0) << 480 << true;
    QTest::newRow("seconds do not move it") << QTime(12, 0, 59) << 480 << true;
}

void TestBrindle::position()
{
    QFETCH(QTime, now);
    QFETCH(int, y);
    QFETCH(bool, labelAbove);
    TalClock::setFixed(QDateTime(today, now));
    line()->updateLocationRecalc(true);
    QCOMPARE(line()->geometry(), QRect(100, y, 100, 1));
    QVERIFY(!line()->isHidden());
    QVERIFY(!label()->isHidden());
    if (labelAbove) {
        // QRect::bottom() is the last row inside the rectangle, so one more gives the line's own
        // row: the label ends right above it.
        QCOMPARE(label()->geometry().bottom() + 1, y);
    } else {
        QCOMPARE(label()->y(), y + 1);
    }
    // Right-aligned in today's column, one pixel from its right edge.
    QCOMPARE(label()->geometry().right() + 1, 100 + int(100 - label()->width() - 1) + label()->width());
    QCOMPARE(label()->text(), QLocale::system().toString(now, QLocale::ShortFormat));
}

void TestBrindle::rightToLeft()
{
    makeGrid(Qt::RightToLeft);
    // Yesterday is the first date, column 0, which lies at x = 200 when the columns run from right
    // to left.
    TalClock::setFixed(QDateTime(today.addDays(-1), QTime(12, 0)));
    line()->updateLocationRecalc(true);
    // The first date stands rightmost.
    QCOMPARE(line()->pos(), QPoint(200, 480));
}

void TestBrindle::timerIntervals()
{
    TalClock::setFixed(QDateTime(today, QTime(10, 15, 42)));
    line()->updateLocationRecalc(true);
    QVERIFY(timer()->isActive());
    // A single shot doesn't repeat, so an update has to start the timer again, with an interval
    // that fits the time.
    QVERIFY(timer()->isSingleShot());
    QCOMPARE(timer()->interval(), 1000);

    // A plain update waits for the next full minute.
    line()->updateLocation();
    // At 42 seconds past the minute 18 seconds are left, so 18000 milliseconds.
    QCOMPARE(timer()->interval(), 18000);

    // With seconds shown, every second, and the label shows them.
    mView->preferences()->setBrindleShowSeconds(true);
    line()->updateLocation();
    QCOMPARE(timer()->interval(), 1000);
    QCOMPARE(label()->text(), QLocale::system().toString(QTime(10, 15, 42), QLocale::LongFormat));
}

void TestBrindle::hiddenWithoutToday()
{
    TalClock::setFixed(QDateTime(today, QTime(10, 0)));
    line()->updateLocationRecalc(true);
    QVERIFY(!line()->isHidden());

    mAgenda->setDateList({today.addDays(1), today.addDays(2), today.addDays(3)});
    // The new dates take effect without an update being asked for; a hidden line needs no timer
    // either.
    QVERIFY(line()->isHidden());
    QVERIFY(label()->isHidden());
    QVERIFY(!timer()->isActive());

    mAgenda->setDateList({today.addDays(-2), today.addDays(-1), today});
    QVERIFY(!line()->isHidden());
    QVERIFY(!label()->isHidden());
    // Today is now the third column, and 10:00 is 40 rows of 10 pixels down.
    QCOMPARE(line()->pos(), QPoint(200, 400));
    QVERIFY(timer()->isActive());

    // Switched off in the settings: hidden at the next update.
    mView->preferences()->setBrindleEnabled(false);
    line()->updateLocation();
    QVERIFY(line()->isHidden());
    QVERIFY(!timer()->isActive());
}

void TestBrindle::passingMidnight()
{
    TalClock::setFixed(QDateTime(today, QTime(23, 59, 30)));
    line()->updateLocationRecalc(true);
    // 1439 minutes give 959.33 pixels, cut to 959, the last pixel row of the grid.
    QCOMPARE(line()->pos(), QPoint(100, 959));

    // A timer shot after midnight finds today in the next column.
    TalClock::setFixed(QDateTime(today.addDays(1), QTime(0, 0, 30)));
    line()->updateLocation();
    QCOMPARE(line()->pos(), QPoint(200, 0));
    // Not the 30000 milliseconds left of this minute: on a new day a plain update leaves the same
    // short interval as a recalculation.
    QCOMPARE(timer()->interval(), 1000);

    // One more day and today is no longer shown.
    TalClock::setFixed(QDateTime(today.addDays(2), QTime(0, 0, 30)));
    line()->updateLocation();
    QVERIFY(line()->isHidden());
}

void TestBrindle::boldFontGivesThickerLine()
{
    TalClock::setFixed(QDateTime(today, QTime(10, 0)));
    QFont font = mView->preferences()->agendaBrindleLineFont();
    font.setWeight(QFont::Normal);
    // The font is a copy, so a new weight counts only after it is stored again and an update has
    // read it.
    mView->preferences()->setAgendaBrindleLineFont(font);
    line()->updateLocationRecalc(true);
    QCOMPARE(line()->lineWidth(), 1);
    font.setWeight(QFont::Black);
    mView->preferences()->setAgendaBrindleLineFont(font);
    line()->updateLocationRecalc(true);
    QCOMPARE(line()->lineWidth(), 2);
    QCOMPARE(line()->frameShape(), QFrame::HLine);
}

ORVANE_TEST_MAIN(TestBrindle, "Europe/Berlin", "en_US")

#include "test_brindle.moc"
