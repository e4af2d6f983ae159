// Two figures of the calendar data layer:
//  - a one-week query on a calendar of 100,000 incidences against one of
//    1,000 with the same week contents (the index keeps the cost with what
//    the week holds);
//  - one year of occurrences of weekly and daily rules through the
//    occurrence iterator against the same expansion with libical alone.

#include "benchsupport.h"
#include "calendar.h"
#include "occurrenceiterator.h"

#include <libical/ical.h>

#include <QCoreApplication>
#include <QTimeZone>

#include <cstdio>

using namespace Chronex;

namespace {

const QTimeZone berlin("Europe/Berlin");
// A Monday, so the queried week runs to Sunday, 16 June.
const QDate weekStart(2024, 6, 10);

Event::Ptr event(int n, const QDateTime &start, int minutes)
{
    Event::Ptr e(new Event);
    e->setUid(QStringLiteral("e%1").arg(n));
    e->setSummary(QStringLiteral("Event %1").arg(n));
    e->setDtStart(start);
    e->setDtEnd(start.addSecs(60 * minutes));
    return e;
}

// The week's own contents (the same in every calendar) and `total` minus
// those spread over twenty years around it, never touching the week.
void fill(Calendar &cal, int total)
{
    // Numbers the events across all three loops, which keeps the uids unique. The first two add 42
    // + 5 = 47 events whatever total is, so a smaller total still yields 47.
    int n = 0;
    for (int day = 0; day < 7; ++day) {
        for (int slot = 0; slot < 6; ++slot)
            cal.addIncidence(event(n++, QDateTime(weekStart.addDays(day), QTime(8 + 2 * slot, 0), berlin), 90));
    }
    // Weekly series starting Monday 1 to Friday 5 January; each has one occurrence in the measured
    // week, so the query also meets recurring events.
    for (int r = 0; r < 5; ++r) {
        Event::Ptr e = event(n++, QDateTime(QDate(2024, 1, 1 + r), QTime(7, 30), berlin), 30);
        e->recurrence()->setWeekly(1);
        cal.addIncidence(e);
    }
    const QDate first = weekStart.addYears(-10);
    const int spread = 20 * 365;
    for (int i = 0; n < total; ++i) {
        // 7919 shares no factor with the 7300 days of spread, so the dates visit every day once
        // before one repeats: i = 1 gives day 619, i = 2 day 1238. The product fits an int up to i
        // of about 271,000.
        QDate d = first.addDays((i * 7919) % spread);
        // Dates from 9 to 17 June move to 9 to 17 July, which keeps the week and a day on either
        // side free of filler.
        if (d >= weekStart.addDays(-1) && d <= weekStart.addDays(7))
            d = d.addDays(30);
        cal.addIncidence(event(n++, QDateTime(d, QTime(6 + i % 14, (i * 7) % 60), berlin), 45));
    }
}

qint64 weekQuery(const Calendar &cal, int *found)
{
    // One timed run is 200 queries, long enough to measure; both the time and the sum left in
    // found cover all 200, so main divides them by 200.
    return OrvaneBench::bestOf(15, [&] {
        int sum = 0;
        for (int i = 0; i < 200; ++i)
            sum += cal.events(weekStart, weekStart.addDays(6), berlin).size();
        *found = sum;
    });
}

// --- occurrences -------------------------------------------------------------

struct Rule {
    const char *text;
    QDateTime start;
};

QList<Rule> rules()
{
    QList<Rule> list;
    const char *weekly[] = {"FREQ=WEEKLY", "FREQ=WEEKLY;BYDAY=MO,WE,FR", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH",
                            "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR", "FREQ=WEEKLY;BYDAY=SA,SU"};
    const char *daily[] = {"FREQ=DAILY", "FREQ=DAILY;INTERVAL=2", "FREQ=DAILY;INTERVAL=3"};
    // Eight starts, each a day and an hour later than the last, times eight rule texts give 64
    // series.
    for (int i = 0; i < 8; ++i) {
        for (const char *w : weekly)
            list.append({w, QDateTime(QDate(2024, 1, 1 + i), QTime(8 + i, 15), berlin)});
        for (const char *d : daily)
            list.append({d, QDateTime(QDate(2024, 1, 1 + i), QTime(9 + i, 45), berlin)});
    }
    return list;
}

int rawLibical(const QList<Rule> &list, const QDateTime &end)
{
    int count = 0;
    // Neither this text nor the start below carries a zone, so libical compares plain wall-clock
    // times.
    const icaltimetype until = icaltime_from_string(end.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1());
    for (const Rule &r : list) {
        const icalrecurrencetype recur = icalrecurrencetype_from_string(r.text);
        const icaltimetype start =
            icaltime_from_string(r.start.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1());
        icalrecur_iterator *it = icalrecur_iterator_new(recur, start);
        // The rules have neither COUNT nor UNTIL, so the comparison with until is what ends the
        // loop; an occurrence exactly at until still counts.
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it)) {
            if (icaltime_compare(t, until) > 0)
                break;
            ++count;
        }
        icalrecur_iterator_free(it);
    }
    return count;
}

int throughIterator(const Calendar &cal, const QDateTime &start, const QDateTime &end)
{
    int count = 0;
    OccurrenceIterator it(cal, start, end);
    // Summing something from each occurrence, and using the sum in the return value, keeps the
    // reads of date and incidence from being optimised away.
    qint64 check = 0;
    while (it.hasNext()) {
        it.next();
        check += it.occurrenceStartDate().time().minute() + (it.incidence() ? 1 : 0);
        ++count;
    }
    return check >= 0 ? count : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Lets libical report a malformed value through its error state instead of aborting the
    // program.
    icalerror_set_errors_are_fatal(0);

    Calendar small(berlin);
    Calendar large(berlin);
    fill(small, 1000);
    fill(large, 100000);
    int foundSmall = 0;
    int foundLarge = 0;
    const qint64 tSmall = weekQuery(small, &foundSmall);
    const qint64 tLarge = weekQuery(large, &foundLarge);
    std::printf("week query: 1k %.1f us, 100k %.1f us per query (%d / %d events found)\n", tSmall / 200e3,
                tLarge / 200e3, foundSmall / 200, foundLarge / 200);

    const QList<Rule> list = rules();
    Calendar recurring(berlin);
    int n = 0;
    for (const Rule &r : list) {
        Event::Ptr e = event(n++, r.start, 30);
        e->recurrence()->addRRule(RecurrenceRule::fromString(QString::fromLatin1(r.text)));
        recurring.addIncidence(e);
    }
    const QDateTime yearStart(QDate(2024, 1, 1), QTime(0, 0), berlin);
    const QDateTime yearEnd(QDate(2024, 12, 31), QTime(23, 59, 59), berlin);
    int rawCount = 0;
    int iterCount = 0;
    // The counts come out of the timed lambdas so that the printed line shows whether both sides
    // expanded the same number of occurrences.
    const qint64 tRaw = OrvaneBench::bestOf(7, [&] { rawCount = rawLibical(list, yearEnd); });
    const qint64 tIter = OrvaneBench::bestOf(7, [&] { iterCount = throughIterator(recurring, yearStart, yearEnd); });
    std::printf("one year of occurrences: libical %.2f ms (%d), iterator %.2f ms (%d)\n", tRaw / 1e6, rawCount,
                tIter / 1e6, iterCount);

    bool ok = OrvaneBench::reportRatio(QStringLiteral("range-query-100k-vs-1k"), double(tLarge) / double(tSmall), 1.5);
    // The call stands before "&& ok" so that the second ratio is printed even when the first
    // missed its goal.
    ok =
        OrvaneBench::reportRatio(QStringLiteral("occurrences-vs-raw-libical"), double(tIter) / double(tRaw), 1.5) && ok;
    return ok ? 0 : 1;
}
