#include "recurrenceguard_p.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcChronexRecurrence)

namespace Chronex {

namespace {

struct RefusedRule {
    RecurrenceRule rule;
    QDateTime start;
    bool operator==(const RefusedRule &other) const
    {
        return rule == other.rule && start == other.start && start.timeSpec() == other.start.timeSpec();
    }
};

size_t qHash(const RefusedRule &r, size_t seed = 0)
{
    return qHashMulti(seed, int(r.rule.frequency()), r.rule.interval(), r.rule.count(), r.rule.byDays().size(),
                      r.rule.byMonthDays(), r.rule.bySetPos(), r.start.toMSecsSinceEpoch());
}

// Bounds the memory a stream of distinct broken rules (a hostile file) can
// take; past it a refusal is still honoured, only no longer remembered.
constexpr qsizetype MaxRemembered = 1024;

QSet<RefusedRule> &refusedRules()
{
    static QSet<RefusedRule> rules;
    return rules;
}

bool remember(const RecurrenceRule &rule, const QDateTime &startWall)
{
    QSet<RefusedRule> &rules = refusedRules();
    if (rules.size() >= MaxRemembered)
        return true;
    const qsizetype before = rules.size();
    rules.insert({rule, startWall});
    return rules.size() != before;
}

// How many occurrences of one weekday a period can hold at most: five in a
// month, 53 in a year.
int weekdayPositions(const RecurrenceRule &rule)
{
    if (rule.frequency() == RecurrenceRule::Monthly)
        return 5;
    if (rule.frequency() == RecurrenceRule::Yearly)
        return rule.byMonths().isEmpty() ? 53 : 5;
    return 0;
}

bool positionPossible(const RecurrenceRule::WDayPos &day, int positions)
{
    return day.pos == 0 || qAbs(day.pos) <= positions;
}

// An upper bound of the days one month or year of the rule offers to
// BYSETPOS. Without a day part libical offers the start's own day only.
int daysInSet(const RecurrenceRule &rule)
{
    const bool yearly = rule.frequency() == RecurrenceRule::Yearly;
    const int months = yearly ? (rule.byMonths().isEmpty() ? 12 : int(rule.byMonths().size())) : 1;
    const bool hasDayPart = !rule.byDays().isEmpty() || !rule.byMonthDays().isEmpty() || !rule.byYearDays().isEmpty()
        || (yearly && !rule.byWeekNumbers().isEmpty());
    if (!hasDayPart)
        return yearly && !rule.byMonths().isEmpty() ? months : 1;

    int bound = yearly ? 366 : 31;
    if (yearly && !rule.byMonths().isEmpty())
        bound = qMin(bound, 31 * months);
    if (!rule.byMonthDays().isEmpty())
        bound = qMin(bound, int(rule.byMonthDays().size()) * months);
    if (yearly && !rule.byYearDays().isEmpty())
        bound = qMin(bound, int(rule.byYearDays().size()));
    if (yearly && !rule.byWeekNumbers().isEmpty())
        bound = qMin(bound, 7 * int(rule.byWeekNumbers().size()));
    if (!rule.byDays().isEmpty()) {
        const int positions = weekdayPositions(rule);
        // Every weekday in a month (five at most) or a year (53 at most),
        // or one day per position given.
        const int perMonth = yearly && rule.byMonths().isEmpty() ? 1 : months;
        int days = 0;
        for (const RecurrenceRule::WDayPos &day : rule.byDays()) {
            if (!positionPossible(day, positions))
                continue;
            days += day.pos == 0 ? (yearly && rule.byMonths().isEmpty() ? 53 : 5 * months) : perMonth;
        }
        bound = qMin(bound, days);
    }
    return bound;
}

// A rule whose month days exist in none of its months (the 30th of
// February) never occurs; libical would search for centuries.
bool monthDaysExist(const RecurrenceRule &rule)
{
    const QList<int> days = rule.byMonthDays();
    if (days.isEmpty())
        return true;
    QList<int> months = rule.byMonths();
    if (months.isEmpty())
        months = {1, 3};
    static const int maxDays[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m : months) {
        if (m < 1 || m > 12)
            continue;
        for (int d : days) {
            if (d != 0 && qAbs(d) <= maxDays[m])
                return true;
        }
    }
    return false;
}

} // namespace

bool RecurrenceGuard::satisfiable(const RecurrenceRule &rule)
{
    if (!monthDaysExist(rule))
        return false;
    if (rule.frequency() != RecurrenceRule::Monthly && rule.frequency() != RecurrenceRule::Yearly) {
        // Only monthly and yearly rules may number their weekdays; libical
        // walks any other with a number as it likes (a "first Friday" every
        // other week comes out on Saturdays, and differs with where the
        // walk starts).
        return std::none_of(rule.byDays().cbegin(), rule.byDays().cend(),
                            [](const RecurrenceRule::WDayPos &day) { return day.pos != 0; });
    }
    if (!rule.byDays().isEmpty()) {
        const int positions = weekdayPositions(rule);
        bool any = false;
        for (const RecurrenceRule::WDayPos &day : rule.byDays())
            any = any || positionPossible(day, positions);
        if (!any)
            return false;
    }
    if (!rule.bySetPos().isEmpty()) {
        const int days = daysInSet(rule);
        bool any = false;
        for (int pos : rule.bySetPos())
            any = any || (pos != 0 && qAbs(pos) <= days);
        if (!any)
            return false;
    }
    return true;
}

bool RecurrenceGuard::admits(const RecurrenceRule &rule, const QDateTime &startWall)
{
    const QSet<RefusedRule> &rules = refusedRules();
    if (!rules.isEmpty() && rules.contains({rule, startWall}))
        return false;
    if (satisfiable(rule))
        return true;
    if (remember(rule, startWall))
        qCWarning(lcChronexRecurrence) << "recurrence rule" << rule.toString()
                                       << "cannot occur as written; it does not recur beyond its start";
    return false;
}

void RecurrenceGuard::refused(const RecurrenceRule &rule, const QDateTime &startWall)
{
    if (remember(rule, startWall))
        qCWarning(lcChronexRecurrence) << "libical cannot expand the recurrence rule" << rule.toString()
                                       << "; it does not recur beyond its start";
}

} // namespace Chronex
