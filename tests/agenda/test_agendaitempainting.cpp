/*
 * Checks the decisions behind painting an agenda item, from colours and box outline to layout,
 * text placement, times and icons, by calling the helper functions with plain values instead of
 * creating an item. A slot ending in _data fills a table, and Qt Test runs the slot of the same
 * name without that ending once per row. That slot fetches the row by column name, calls the
 * helper and compares the result. The slots share nothing but the constants and small builders
 * above the class, so they do not depend on one another's order. Expected clock times are Berlin
 * wall times in the default locale.
 */
#include "agendaitempainting.h"

#include "event.h"
#include "talwordwrap.h"
#include "testmain.h"
#include "todo.h"

#include <QFontMetrics>
#include <QLocale>

using namespace Orvane;
using namespace Orvane::AgendaItemPainting;

// QTest columns and QFETCH store values in a QVariant, which needs these types declared as
// metatypes. The macro has to stand outside any namespace and ahead of the first use in a table.
Q_DECLARE_METATYPE(Orvane::AgendaItemPainting::Layout)
Q_DECLARE_METATYPE(Orvane::AgendaItemPainting::TodoState)

namespace {

// Tag and calendar colours differ clearly, so a row fails if fill and frame are swapped.
const QColor red(200, 0, 0);
const QColor blue(0, 0, 200);
// Passed as the default colour, which shows up when the mode finds no colour it may use.
const QColor grey(128, 128, 128);
const QColor overdueColor(255, 0, 255);
const QColor dueTodayColor(255, 255, 0);
// A fixed day handed in through the to-do state, so the colour rows give the same result whatever
// day the test runs.
const QDate today(2024, 5, 6);

// Builds the to-do state for the colour tables. The overdue flag is set by hand and not worked out
// from the due date, so a row must keep the two consistent itself.
TodoState todoState(QDate due, QDate occurrence, bool overdue, bool completed, bool useCategoryColors = false)
{
    TodoState t;
    t.isTodo = true;
    t.useCategoryColors = useCategoryColors;
    t.overdue = overdue;
    t.completed = completed;
    t.due = due;
    t.occurrence = occurrence;
    t.today = today;
    t.overdueColor = overdueColor;
    t.dueTodayColor = dueTodayColor;
    return t;
}

// Formats through the default locale, so expectations hold no literal clock format and follow the
// locale the test runs in.
QString shortTime(int h, int m)
{
    return QLocale().toString(QTime(h, m), QLocale::ShortFormat);
}

// Drops the icon names and keeps kind and order, so the icon rows need not spell out names;
// iconNames() checks those.
QList<Icon> kinds(const QList<IconEntry> &entries)
{
    QList<Icon> result;
    for (const IconEntry &e : entries) {
        result.append(e.kind);
    }
    return result;
}

} // namespace

class TestAgendaItemPainting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void colors_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QColor>("tag");
        QTest::addColumn<QColor>("resource");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<TodoState>("todo");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("frame");

        // A default state stands for an item that is not a to-do, so the due and overdue colours
        // play no part in these rows.
        const TodoState event;
        QTest::newRow("tag inside, calendar outside") << 0 << red << blue << false << event << red << blue;
        QTest::newRow("calendar inside, tag outside") << 1 << red << blue << false << event << blue << red;
        QTest::newRow("tag only") << 2 << red << blue << false << event << red << red;
        QTest::newRow("calendar only") << 3 << red << blue << false << event << blue << blue;
        // In the mixed modes a missing colour is replaced by the other one, here giving blue for
        // both fill and frame.
        QTest::newRow("no tag colour: calendar stands in") << 0 << QColor() << blue << false << event << blue << blue;
        // Modes 2 and 3 treat a missing colour differently: tag only falls back to the default
        // grey, while calendar only, two rows on, borrows the tag colour.
        QTest::newRow("tag only without tag colour ignores the calendar")
            << 2 << QColor() << blue << false << event << grey << grey;
        QTest::newRow("no calendar colour: tag stands in") << 3 << red << QColor() << false << event << red << red;
        // Selection lightens the fill and leaves the frame as it was.
        QTest::newRow("selected fill is lighter") << 0 << red << blue << true << event << red.lighter(110) << blue;

        // The due-today colour replaces the fill alone, the frame keeping the colour the mode
        // gives it. Completing the to-do, as in the next row, brings the tag colour back.
        QTest::newRow("to-do due today") << 0 << red << blue << false << todoState(today, today, false, false)
                                         << dueTodayColor << blue;
        QTest::newRow("to-do due today, completed")
            << 0 << red << blue << false << todoState(today, today, false, true) << red << blue;
        QTest::newRow("overdue to-do on a past date")
            << 0 << red << blue << false << todoState(today.addDays(-2), today.addDays(-1), true, false) << overdueColor
            << blue;
        QTest::newRow("overdue to-do on today")
            << 0 << red << blue << false << todoState(today.addDays(-2), today, true, false) << overdueColor << blue;
        // An overdue to-do shown on a day after today keeps its ordinary colours. Mode 1 is used
        // here, so the expected pair is calendar inside and tag outside.
        QTest::newRow("overdue to-do on a future date")
            << 1 << red << blue << false << todoState(today.addDays(-2), today.addDays(1), true, false) << blue << red;
        // The last argument turns on useCategoryColors, which outranks the overdue state: the same
        // dates gave the overdue colour two rows earlier.
        QTest::newRow("to-dos with tag colours follow the mode")
            << 0 << red << blue << false << todoState(today.addDays(-2), today, true, false, true) << red << blue;
    }

    void colors()
    {
        QFETCH(int, mode);
        QFETCH(QColor, tag);
        QFETCH(QColor, resource);
        QFETCH(bool, selected);
        QFETCH(TodoState, todo);
        QFETCH(QColor, fill);
        QFETCH(QColor, frame);

        const Colors c = itemColors(mode, tag, resource, grey, selected, todo);
        QCOMPARE(c.fill, fill);
        QCOMPARE(c.frame, frame);
    }

    void textColor_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("text");
        // Pins the switch from white to black text between grey levels 128 and 129. The yellow and
        // blue rows show that the strongest channel does not decide alone: both have a channel at
        // 255, yet blue gets white text.
        QTest::newRow("just dark") << QColor(128, 128, 128) << QColor(Qt::white);
        QTest::newRow("just light") << QColor(129, 129, 129) << QColor(Qt::black);
        QTest::newRow("yellow") << QColor(255, 255, 0) << QColor(Qt::black);
        QTest::newRow("blue") << QColor(0, 0, 255) << QColor(Qt::white);
    }

    void textColor()
    {
        QFETCH(QColor, fill);
        QFETCH(QColor, text);
        // The same colour goes in as tag and as calendar, so the fill is known and the text colour
        // is the one thing that varies.
        QCOMPARE(itemColors(3, fill, fill, grey, false, {}).text, text);
    }

    void box()
    {
        const QRect rect(0, 0, 20, 40);
        for (bool top : {false, true}) {
            for (bool bottom : {false, true}) {
                // The box is inset by 2 on each side, so 20 by 40 becomes 16 by 36 starting at (2,
                // 2). Rounding corners must not change these bounds in any of the four
                // combinations.
                QCOMPARE(roundedBoxPath(rect, top, bottom).boundingRect(), QRectF(2, 2, 16, 36));
            }
        }
        // A chain's first part: rounded top corners, square bottom ones.
        const QPainterPath first = roundedBoxPath(rect, true, false);
        // The probe points lie 0.2 inside the box edges, close enough to a corner that rounding
        // cuts them off while a square corner still contains them. Moving them further in would
        // let both shapes pass.
        QVERIFY(!first.contains(QPointF(2.2, 2.2)));
        QVERIFY(!first.contains(QPointF(17.8, 2.2)));
        QVERIFY(first.contains(QPointF(2.2, 37.8)));
        QVERIFY(first.contains(QPointF(17.8, 37.8)));
        const QPainterPath last = roundedBoxPath(rect, false, true);
        QVERIFY(last.contains(QPointF(2.2, 2.2)));
        QVERIFY(!last.contains(QPointF(2.2, 37.8)));
        const QPainterPath middle = roundedBoxPath(rect, false, false);
        QVERIFY(middle.contains(QPointF(2.2, 2.2)));
        QVERIFY(middle.contains(QPointF(17.8, 37.8)));

        QCOMPARE(bandOverlayAlpha(false), 60);
        QCOMPARE(bandOverlayAlpha(true), 40);
    }

    // The rows sit in pairs on either side of a threshold, so a comparison that is off by one
    // fails. The wrapped column is the height of the label once it is broken into lines.
    void layout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("wrapped");
        QTest::addColumn<bool>("middle");
        QTest::addColumn<Layout>("layout");

        // One label line is 10 pixels high, the headline 16.
        QTest::newRow("15 wide") << 15 << 200 << 10 << false << Layout::Narrow;
        QTest::newRow("16 wide") << 16 << 200 << 10 << false << Layout::Headline;
        QTest::newRow("31 high") << 100 << 31 << 10 << false << Layout::OneLine;
        QTest::newRow("32 high") << 100 << 32 << 10 << false << Layout::Headline;
        // A middle part gets no headline even though this size would otherwise have room for one.
        QTest::newRow("middle part") << 100 << 200 << 10 << true << Layout::NoHeadline;
        // Headline and label need 16 + 30 = 46 pixels but the item has 40, so the headline gives
        // way. In the next row 16 + 70 = 86 does not fit into 80 either, yet a high item keeps its
        // headline.
        QTest::newRow("label fills a low item") << 100 << 40 << 30 << false << Layout::NoHeadline;
        QTest::newRow("label fills a high item") << 100 << 80 << 70 << false << Layout::Headline;
    }

    void layout()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, wrapped);
        QFETCH(bool, middle);
        QFETCH(Layout, layout);
        QCOMPARE(chooseLayout(width, height, 10, wrapped, 16, middle), layout);
    }

    void narrowIcon()
    {
        // The icon is centred by halving the width less 16, with halves rounded away from zero: 15
        // gives -0.5 and so -1, 13 gives -1.5 and so -2, 21 gives 2.5 and so 3. Plain integer
        // division would give 0, -1 and 2.
        QCOMPARE(narrowIconX(15), -1);
        QCOMPARE(narrowIconX(13), -2);
        QCOMPARE(narrowIconX(16), 0);
        QCOMPARE(narrowIconX(21), 3);
        // The same rounding on its own: half of 15 is 7.5, which becomes 8.
        QCOMPARE(halfRounded(-16 + 31), 8);
    }

    void headlinePlacement_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("timeWidth");
        QTest::addColumn<int>("shortWidth");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("x");

        // The full text is 60 wide and fits into 100, so it is centred: (100 - 60) / 2 = 20, plus
        // the left edge of 6, gives 26.
        QTest::newRow("time text fits") << 100 << 120 << 60 << 30 << "10:00 - 11:00" << 26;
        // 60 no longer fits into 50, so the short text takes over at 6 + (50 - 30) / 2 = 16.
        QTest::newRow("short text centred") << 50 << 120 << 60 << 30 << "10:00" << 16;
        // Centring also applies when the text is too wide: (20 - 30) / 2 = -5 moves it left of the
        // edge, to 1.
        QTest::newRow("short text wider than the room") << 20 << 120 << 60 << 30 << "10:00" << 1;
        // A short text as wide as the limit is not centred but starts at the left edge, 6. With
        // the limit of 120 the same widths gave 1 in the row before.
        QTest::newRow("short text at the limit") << 20 << 30 << 60 << 30 << "10:00" << 6;
    }

    void headlinePlacement()
    {
        QFETCH(int, available);
        QFETCH(int, limit);
        QFETCH(int, timeWidth);
        QFETCH(int, shortWidth);
        QFETCH(QString, text);
        QFETCH(int, x);
        const Headline h = headline(6, available, limit, {QStringLiteral("10:00"), QStringLiteral("10:00 - 11:00")},
                                    timeWidth, shortWidth);
        QCOMPARE(h.text, text);
        QCOMPARE(h.x, x);
    }

    void bodyPlacement()
    {
        // The body starts 2 below the 16 pixel headline, and the spare height pushes a short body
        // down by a further 28.
        QCOMPARE(bodyTop(100, 16, 20), 18 + 28);
        // A body of 80 leaves no spare height, so the offset stops at 0 and the text does not
        // slide up into the headline.
        QCOMPARE(bodyTop(100, 16, 80), 18);
        QCOMPARE(extendedBodyTop(17), 25);
    }

    void times()
    {
        Chronex::Event event;
        const QTimeZone berlin("Europe/Berlin");
        // The event crosses midnight, the case in which an item is split into a chain of parts, so
        // one event serves the three roles tested below.
        event.setDtStart(QDateTime(QDate(2024, 5, 6), QTime(22, 0), berlin));
        event.setDtEnd(QDateTime(QDate(2024, 5, 7), QTime(1, 30), berlin));

        const TimeTexts single = timeTexts(event, ChainRole::Single);
        QCOMPARE(single.shortText, shortTime(22, 0));
        QCOMPARE(single.timeText, shortTime(22, 0) + QStringLiteral(" - ") + shortTime(1, 30));
        const TimeTexts first = timeTexts(event, ChainRole::First);
        QCOMPARE(first.shortText, shortTime(22, 0));
        QCOMPARE(first.timeText, shortTime(22, 0));
        // A later part has no start of its own to show, so its short text is the end time and the
        // full text marks the open beginning with a dash.
        const TimeTexts later = timeTexts(event, ChainRole::Later);
        QCOMPARE(later.shortText, shortTime(1, 30));
        QCOMPARE(later.timeText, QStringLiteral("- ") + shortTime(1, 30));
        QCOMPARE(summaryWithTimes(QStringLiteral("Party"), event),
                 QStringLiteral("Party: ") + shortTime(22, 0) + QStringLiteral(" - ") + shortTime(1, 30));

        // A to-do shows its due time alone.
        Chronex::Todo todo;
        todo.setDtDue(QDateTime(QDate(2024, 5, 6), QTime(9, 15), berlin));
        const TimeTexts due = timeTexts(todo, ChainRole::Single);
        QCOMPARE(due.timeText, shortTime(9, 15));
        QCOMPARE(due.shortText, shortTime(9, 15));
    }

    // While moved or resized, the headline shows the times of the item's
    // edges as they stand, not the stored ones.
    void movingTimes()
    {
        Chronex::Event event;
        const QTimeZone berlin("Europe/Berlin");
        event.setDtStart(QDateTime(QDate(2024, 5, 6), QTime(15, 0), berlin));
        event.setDtEnd(QDateTime(QDate(2024, 5, 6), QTime(15, 30), berlin));
        // The stored times are 15:00 to 15:30, so a result built from the event instead of the
        // edges passed in would fail.
        const TimeTexts single = movingTimeTexts(event, ChainRole::Single, QTime(16, 0), QTime(17, 15));
        QCOMPARE(single.timeText, shortTime(16, 0) + QStringLiteral(" - ") + shortTime(17, 15));
        QCOMPARE(single.shortText, shortTime(16, 0));
        // The midnight edge is where the chain is cut, not a time of the event, so the first part
        // leaves out its end and the later part its start.
        QCOMPARE(movingTimeTexts(event, ChainRole::First, QTime(23, 0), QTime(0, 0)).timeText, shortTime(23, 0));
        QCOMPARE(movingTimeTexts(event, ChainRole::Later, QTime(0, 0), QTime(2, 45)).timeText,
                 QStringLiteral("- ") + shortTime(2, 45));

        Chronex::Todo todo;
        todo.setDtDue(QDateTime(QDate(2024, 5, 6), QTime(9, 15), berlin));
        // For a to-do the lower edge counts, since that is where its due time lies: 11:00 appears,
        // not the upper edge of 10:30 or the stored 9:15.
        QCOMPARE(movingTimeTexts(todo, ChainRole::Single, QTime(10, 30), QTime(11, 0)).timeText, shortTime(11, 0));
    }

    // A later occurrence of a weekly series shows its own times: New York
    // moved to summer time two weeks before Berlin.
    void occurrenceTimesOfASeries()
    {
        Chronex::Event event;
        const QTimeZone newYork("America/New_York");
        event.setDtStart(QDateTime(QDate(2024, 3, 4), QTime(9, 0), newYork));
        event.setDtEnd(QDateTime(QDate(2024, 3, 4), QTime(10, 0), newYork));
        event.recurrence()->setWeekly(1);
        // On 4 March 09:00 in New York is 15:00 in Berlin, but by 18 March New York is on summer
        // time and Berlin is not, so the same start is 14:00. Shifting the first occurrence's
        // local time by whole weeks would be an hour out.
        const QDateTime later(QDate(2024, 3, 18), QTime(9, 0), newYork);
        QCOMPARE(timeTexts(event, ChainRole::Single).timeText,
                 shortTime(15, 0) + QStringLiteral(" - ") + shortTime(16, 0));
        QCOMPARE(timeTexts(event, ChainRole::Single, later).timeText,
                 shortTime(14, 0) + QStringLiteral(" - ") + shortTime(15, 0));
        QCOMPARE(timeTexts(event, ChainRole::Later, later).shortText, shortTime(15, 0));
        // The occurrence is passed in local time here and in New York time above. Both name the
        // same instant, so the hours must agree.
        QCOMPARE(summaryWithTimes(QStringLiteral("Call"), event, later.toLocalTime()),
                 QStringLiteral("Call: ") + shortTime(14, 0) + QStringLiteral(" - ") + shortTime(15, 0));
    }

    void allDayTimes()
    {
        Chronex::Event event;
        event.setAllDay(true);
        event.setDtStart(QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
        event.setDtEnd(QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
        // An all-day event that starts and ends on one date gets no text, as the item already
        // stands under that day.
        QVERIFY(allDayTimeTexts(event).timeText.isEmpty());
        QVERIFY(allDayTimeTexts(event).shortText.isEmpty());

        // Over several days both texts hold the whole date span; there is no shorter form for a
        // narrow item.
        event.setDtEnd(QDateTime(QDate(2024, 5, 8), QTime(0, 0)));
        const QLocale locale;
        const QString span = locale.toString(QDate(2024, 5, 6), QLocale::LongFormat) + QStringLiteral(" - ")
            + locale.toString(QDate(2024, 5, 8), QLocale::LongFormat);
        QCOMPARE(allDayTimeTexts(event).timeText, span);
        QCOMPARE(allDayTimeTexts(event).shortText, span);
        // The one-line and no-headline texts name no times of day.
        QCOMPARE(summaryWithTimes(QStringLiteral("Trip"), event), QStringLiteral("Trip"));
    }

    // In these rows extended is true exactly when something was added to the summary, be it a
    // description or a location.
    void body_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("richDescription");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("richLocation");
        QTest::addColumn<bool>("show");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("extended");

        // Text flagged as plain must keep characters that look like markup; the flag decides, not
        // the content. The next row has its tags removed and its entity decoded because it is
        // flagged rich.
        QTest::newRow("plain description stays as written")
            << "a < b & c" << false << "" << false << true << "Lunch: a < b & c" << true;
        QTest::newRow("rich description loses its markup")
            << "<b>bold</b> &amp; more" << true << "" << false << true << "Lunch: bold & more" << true;
        QTest::newRow("blank description") << "  \n " << false << "" << false << true << "Lunch" << false;
        // The note is recognised inside a longer sentence and whatever its letter case. It removes
        // the description alone, so the location still makes the body extended.
        QTest::newRow("sync note left out, location kept")
            << "See GOOGLE calendar SETTINGS here" << false << "Room 1" << false << true << "Lunch (Room 1)" << true;
        QTest::newRow("holiday note left out") << "public holiday" << false << "" << false << true << "Lunch" << false;
        QTest::newRow("rich location") << "" << false << "<i>Room</i> 2" << true << true << "Lunch (Room 2)" << true;
        QTest::newRow("plain location with markup-like text")
            << "" << false << "<i>Room</i>" << false << true << "Lunch (<i>Room</i>)" << true;
        QTest::newRow("both off") << "notes" << false << "Room 1" << false << false << "Lunch" << false;
    }

    void body()
    {
        QFETCH(QString, description);
        QFETCH(bool, richDescription);
        QFETCH(QString, location);
        QFETCH(bool, richLocation);
        QFETCH(bool, show);
        QFETCH(QString, text);
        QFETCH(bool, extended);

        Chronex::Event event;
        event.setDescription(description, richDescription);
        event.setLocation(location, richLocation);
        // One column drives both switches, description and location, so the table does not cover
        // one being on without the other.
        const Body b = bodyText(QStringLiteral("Lunch"), event, show, show);
        QCOMPARE(b.text, text);
        QCOMPARE(b.extended, extended);
    }

    // Each expected list is also the drawing order from first to last. The marks column names the
    // special day, and special is the flag expected in the state after the call.
    void iconRow_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("fullSet");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<bool>("paintedBefore");
        QTest::addColumn<QString>("calendarIcon");
        QTest::addColumn<bool>("isTodo");
        QTest::addColumn<QList<Icon>>("icons");
        QTest::addColumn<bool>("special");

        using I = Icon;
        QTest::newRow("icons off") << false << true << "ANNIVERSARY" << false << "" << false << QList<I>() << false;
        // The anniversary icon does not depend on the configured set, while the calendar, to-do
        // and status icons do and drop out here.
        QTest::newRow("empty set: only the anniversary")
            << true << false << "ANNIVERSARY" << false << "cal" << true << QList<I>{I::Anniversary} << true;
        QTest::newRow("everything on an ordinary to-do")
            << true << true << "" << false << "cal" << true
            << QList<I>{I::Calendar, I::Todo,      I::Recurring, I::Reminder, I::ReadOnly,
                        I::Reply,    I::Attending, I::Tentative, I::Organizer}
            << false;
        // A special day hides the to-do, recurring, reminder and read-only icons, even though the
        // state asks for them. The icons about attendance stay.
        QTest::newRow("birthday suppresses the status of its copy")
            << true << true << "BIRTHDAY" << false << "" << true
            << QList<I>{I::Reply, I::Attending, I::Tentative, I::Organizer} << true;
        // Nothing marks this item as special except the flag left by an earlier call, and that is
        // enough to hide the same icons.
        QTest::newRow("special from an earlier paint")
            << true << true << "" << true << "" << false << QList<I>{I::Reply, I::Attending, I::Tentative, I::Organizer}
            << true;
        QTest::newRow("office-calendar is not drawn")
            << true << true << "" << false << "office-calendar" << false
            << QList<I>{I::Recurring, I::Reminder, I::ReadOnly, I::Reply, I::Attending, I::Tentative, I::Organizer}
            << false;
        QTest::newRow("view-calendar is not drawn")
            << true << true << "ANNIVERSARY" << false << "view-calendar" << false
            << QList<I>{I::Anniversary, I::Reply, I::Attending, I::Tentative, I::Organizer} << true;
        // The excluded calendar icon names are compared whole, not by prefix. The row also shows
        // that a special day does not hide the calendar icon.
        QTest::newRow("a name that only begins with office-calendar is drawn")
            << true << true << "ANNIVERSARY" << false << "office-calendar-blue" << false
            << QList<I>{I::Anniversary, I::Calendar, I::Reply, I::Attending, I::Tentative, I::Organizer} << true;
    }

    void iconRow()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, fullSet);
        QFETCH(QString, marks);
        QFETCH(bool, paintedBefore);
        QFETCH(QString, calendarIcon);
        QFETCH(bool, isTodo);
        QFETCH(QList<Icon>, icons);
        QFETCH(bool, special);

        IconState state;
        state.anniversary = marks == QLatin1String("ANNIVERSARY");
        state.birthday = marks == QLatin1String("BIRTHDAY");
        state.specialEvent = paintedBefore;
        state.calendarIcon = calendarIcon;
        state.isTodo = isTodo;
        state.todoIcon = QStringLiteral("view-calendar-tasks");
        // These conditions hold in every row, so an icon missing from an expected list was held
        // back by the set, the special day or the switch, not by the state.
        state.recurring = state.alarm = state.readOnly = true;
        state.reply = state.attending = state.tentative = state.organizer = true;
        const ItemIconSet set = fullSet
            ? ItemIconSet{CalendarIcon, TodoIcon,  JournalIcon,   RecurringIcon, ReminderIcon,
                          ReadOnlyIcon, ReplyIcon, AttendingIcon, TentativeIcon, OrganizerIcon}
            : ItemIconSet();

        // The qualified name is needed because the fetched local variable icons hides the
        // function.
        QCOMPARE(kinds(AgendaItemPainting::icons(enabled, set, state)), icons);
        // icons() records in the state that the item is special, so this check must come after the
        // call. With icons switched off the flag stays unset even for an anniversary.
        QCOMPARE(state.specialEvent, special || paintedBefore);
    }

    void iconNames()
    {
        IconState state;
        state.anniversary = true;
        state.calendarIcon = QStringLiteral("office-calendar-blue");
        state.isTodo = true;
        state.todoIcon = QStringLiteral("view-calendar-tasks");
        // The to-do icon is in the set and the item is a to-do, but the anniversary suppresses it,
        // leaving two entries.
        const QList<IconEntry> entries = icons(true, {CalendarIcon, TodoIcon}, state);
        QCOMPARE(entries,
                 (QList<IconEntry>{{Icon::Anniversary, QStringLiteral("view-calendar-wedding-anniversary")},
                                   {Icon::Calendar, QStringLiteral("office-calendar-blue")}}));
        QCOMPARE(statusIconName(Icon::Tentative), QStringLiteral("meeting-attending-tentative"));
        QCOMPARE(statusIconName(Icon::ReadOnly), QStringLiteral("object-locked"));
    }

    void shownTextLength_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QString>("text");
        // Narrow letters are the hard case, since many fit on a line and a cut made too early
        // would leave the box unfilled. The spaces give the wrapping places to break.
        const QString narrow = QStringLiteral("il.| ").repeated(20000);
        QTest::newRow("short item, narrow letters") << QSize(100, 40) << narrow;
        QTest::newRow("tall narrow item") << QSize(30, 900) << narrow;
        QTest::newRow("one word") << QSize(120, 60) << QString(50000, QLatin1Char('i'));
        // Less the margin of 12, a width of 5 gives -7, so the length must stay usable when there
        // is no room for text.
        QTest::newRow("box narrower than its margin") << QSize(5, 5) << narrow;
        QTest::newRow("fits whole") << QSize(300, 200) << QStringLiteral("Stand-up");
    }

    // The cut text overflows the box exactly when the whole text does, so
    // the item picks the same layout for it.
    void shownTextLength()
    {
        QFETCH(QSize, box);
        QFETCH(QString, text);
        // Braces keep this a variable; with round brackets the line would be read as a function
        // declaration.
        const QFontMetrics fm{QFont()};
        // The length depends on the box and the line spacing and not on the text, so it has to
        // suffice for any letters. The qualification is needed because this slot has the same
        // name.
        const qsizetype length = AgendaItemPainting::shownTextLength(box.width(), box.height(), fm.lineSpacing());
        const QString cut = text.left(length);
        const auto height = [&](const QString &t) {
            return TalWordWrap::formatText(fm, QRect(0, 0, box.width() - 12, -1), 0, t, -1).boundingRect().height();
        };
        // The heights themselves may differ, as the cut text can be far shorter. What must agree
        // is whether each exceeds the box.
        QCOMPARE(height(cut) > box.height(), height(text) > box.height());
        // Tells the one short row from the huge ones. A text that fits has to come through uncut,
        // while a huge one must really be shortened, or the check above would compare a text with
        // itself.
        if (text.size() < 100) {
            QCOMPARE(cut, text);
        } else {
            QVERIFY(length < text.size());
        }
    }
};

// The time tests expect Berlin hours, for instance 15:00 for a New York start at 09:00, so
// changing the zone given here would break them.
ORVANE_TEST_MAIN(TestAgendaItemPainting, "Europe/Berlin", "en_US")

#include "test_agendaitempainting.moc"
