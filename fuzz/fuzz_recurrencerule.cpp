// Recurrence rule text: a rule that reads writes a text that reads back as
// the same rule, and expanding it comes back (a stall is a libFuzzer
// timeout).

#include "fuzzsupport.h"

#include "recurrence.h"
#include "recurrencerule.h"

#include <QTimeZone>

#include <algorithm>
#include <optional>

namespace {

// The occurrences a secondly, minutely or hourly rule that only filters
// (no BYSETPOS, no part finer than its frequency) has after start up to
// end, found by looking at every step: what the expansion skips to must
// agree with it. Invalid when there are too many steps to look at.
std::optional<Chronex::DateTimeList> filteredSteps(const Chronex::RecurrenceRule &rule, const QDateTime &start,
                                                   const QDateTime &end)
{
    using Rule = Chronex::RecurrenceRule;
    const Rule::Frequency f = rule.frequency();
    const qint64 unit = f == Rule::Secondly ? 1 : f == Rule::Minutely ? 60 : f == Rule::Hourly ? 3600 : 0;
    if (unit == 0 || !rule.bySetPos().isEmpty() || !rule.byWeekNumbers().isEmpty()
        || (f != Rule::Secondly && !rule.bySeconds().isEmpty()) || (f == Rule::Hourly && !rule.byMinutes().isEmpty()))
        return std::nullopt;
    const qint64 step = unit * rule.interval();
    if (start.secsTo(end) / step > 20000)
        return std::nullopt;
    auto in = [](const QList<int> &part, int value, int length = 0) {
        return part.isEmpty() || part.contains(value) || (length > 0 && part.contains(value - length - 1));
    };
    Chronex::DateTimeList result;
    int left = rule.count() > 0 ? rule.count() : -1;
    // Steps on the wall clock, as the rule is written.
    const QDateTime wallStart(start.date(), start.time(), Qt::UTC);
    const QDateTime wallEnd(end.date(), end.time(), Qt::UTC);
    for (QDateTime t = wallStart; t <= wallEnd && left != 0; t = t.addSecs(step)) {
        const QDate d = t.date();
        bool weekday = rule.byDays().isEmpty();
        for (const Rule::WDayPos &day : rule.byDays())
            weekday = weekday || day.day == d.dayOfWeek();
        if (!weekday || !in(rule.byMonths(), d.month()) || !in(rule.byMonthDays(), d.day(), d.daysInMonth())
            || !in(rule.byYearDays(), d.dayOfYear(), d.daysInYear()) || !in(rule.byHours(), t.time().hour())
            || !in(rule.byMinutes(), t.time().minute()) || !in(rule.bySeconds(), t.time().second()))
            continue;
        if (rule.until().isValid()
            && (rule.untilIsDate() ? d > rule.until().date() : QDateTime(d, t.time(), start.timeZone()) > rule.until()))
            break;
        --left;
        if (t > wallStart)
            result.append(QDateTime(d, t.time(), start.timeZone()));
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::prepare();
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const Chronex::RecurrenceRule rule = Chronex::RecurrenceRule::fromString(text);
    if (!rule.isValid())
        return 0;
    const QString written = rule.toString();
    if (Chronex::RecurrenceRule::fromString(written) != rule)
        FuzzSupport::fail("a rule reads back from its text", text + QStringLiteral("\nwritten: ") + written);

    // libical puts days of the weeks that can straddle New Year (1, 52, 53
    // and the same from the end) of a yearly BYWEEKNO rule in the wrong
    // year, depending on where its walk starts: a known limit of the
    // expansion, so its occurrences need not be found again from the next.
    const QList<int> weeks = rule.byWeekNumbers();
    const bool crossesYears = rule.frequency() == Chronex::RecurrenceRule::Yearly
        && std::any_of(weeks.cbegin(), weeks.cend(), [](int week) { return qAbs(week) == 1 || qAbs(week) >= 52; });

    static const QTimeZone zone("Europe/Berlin");
    const QDateTime start(QDate(2024, 1, 5), QTime(10, 30), zone);
    for (const bool allDay : {false, true}) {
        Chronex::Recurrence recurrence;
        recurrence.setStartDateTime(allDay ? QDateTime(start.date(), QTime(0, 0), zone) : start, allDay);
        recurrence.addRRule(rule);
        const Chronex::DateTimeList times = recurrence.timesInInterval(start.addDays(-1), start.addDays(2));
        if (times.isEmpty() || times.first() != recurrence.startDateTime())
            FuzzSupport::fail("the start is the first occurrence", written);
        for (qsizetype i = 1; i < times.size(); ++i) {
            if (times.at(i) <= times.at(i - 1))
                FuzzSupport::fail("occurrences are in order", written);
        }
        // Further out, one occurrence at a time: each must come after the
        // one before and be an occurrence of the rule.
        QDateTime previous = recurrence.startDateTime();
        for (int n = 0; n < 12; ++n) {
            const QDateTime next = recurrence.getNextDateTime(previous);
            if (!next.isValid())
                break;
            if (next <= previous || (!crossesYears && !recurrence.recursAt(next)))
                FuzzSupport::fail("the next occurrence is a later occurrence", written);
            previous = next;
        }
        recurrence.recursOn(QDate(2024, 7, 1), zone);
    }

    // A rule whose parts cannot hold (an ordinal weekday) recurs no
    // further; the others must have the steps their parts admit.
    Chronex::Recurrence timed;
    timed.setStartDateTime(start, false);
    timed.addRRule(rule);
    const QDateTime end = start.addDays(2);
    const std::optional<Chronex::DateTimeList> steps = filteredSteps(rule, start, end);
    const Chronex::DateTimeList times = timed.timesInInterval(start, end);
    const bool unsatisfiable = std::any_of(rule.byDays().cbegin(), rule.byDays().cend(),
                                           [](const Chronex::RecurrenceRule::WDayPos &day) { return day.pos != 0; });
    if (steps && !unsatisfiable && times.mid(1) != *steps)
        FuzzSupport::fail("a sub-daily rule occurs at the steps its parts admit", written);
    return 0;
}
