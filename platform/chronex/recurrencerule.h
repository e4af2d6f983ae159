#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace Chronex {

// One RRULE or EXRULE, as typed fields. Its text form is the iCalendar
// value ("FREQ=WEEKLY;BYDAY=MO,WE"), read and written through libical.
class RecurrenceRule
{
public:
    using List = QList<RecurrenceRule>;

    enum Frequency { None, Secondly, Minutely, Hourly, Daily, Weekly, Monthly, Yearly };

    // A weekday (1 Monday ... 7 Sunday) with an optional position:
    // 0 every such day, 1 the first, -1 the last, ...
    struct WDayPos {
        int day = 1;
        int pos = 0;
        bool operator==(const WDayPos &other) const { return day == other.day && pos == other.pos; }
    };

    RecurrenceRule() = default;
    RecurrenceRule(Frequency frequency, int interval = 1);

    // Parses an RRULE value; an unreadable text gives an invalid rule and,
    // with error set, a message.
    static RecurrenceRule fromString(const QString &text, QString *error = nullptr);
    // The RRULE value; UNTIL is written in UTC, or as a date when
    // untilIsDate() is set.
    QString toString() const;

    bool isValid() const { return mFrequency != None; }

    Frequency frequency() const { return mFrequency; }
    void setFrequency(Frequency frequency) { mFrequency = frequency; }
    int interval() const { return mInterval; }
    void setInterval(int interval) { mInterval = interval < 1 ? 1 : interval; }

    // Number of occurrences; 0 means none given (see until()).
    int count() const { return mCount; }
    void setCount(int count);
    // Last possible occurrence; invalid when open-ended or counted.
    QDateTime until() const { return mUntil; }
    bool untilIsDate() const { return mUntilIsDate; }
    void setUntil(const QDateTime &until);
    void setUntilDate(const QDate &until);
    bool isOpenEnded() const { return mCount == 0 && !mUntil.isValid(); }

    QList<WDayPos> byDays() const { return mByDays; }
    void setByDays(const QList<WDayPos> &days) { mByDays = days; }
    QList<int> byMonthDays() const { return mByMonthDays; }
    void setByMonthDays(const QList<int> &days) { mByMonthDays = days; }
    QList<int> byYearDays() const { return mByYearDays; }
    void setByYearDays(const QList<int> &days) { mByYearDays = days; }
    QList<int> byWeekNumbers() const { return mByWeekNumbers; }
    void setByWeekNumbers(const QList<int> &weeks) { mByWeekNumbers = weeks; }
    QList<int> byMonths() const { return mByMonths; }
    void setByMonths(const QList<int> &months) { mByMonths = months; }
    QList<int> bySetPos() const { return mBySetPos; }
    void setBySetPos(const QList<int> &positions) { mBySetPos = positions; }
    QList<int> byHours() const { return mByHours; }
    void setByHours(const QList<int> &hours) { mByHours = hours; }
    QList<int> byMinutes() const { return mByMinutes; }
    void setByMinutes(const QList<int> &minutes) { mByMinutes = minutes; }
    QList<int> bySeconds() const { return mBySeconds; }
    void setBySeconds(const QList<int> &seconds) { mBySeconds = seconds; }
    // 1 Monday ... 7 Sunday.
    int weekStart() const { return mWeekStart; }
    void setWeekStart(int day) { mWeekStart = day; }

    bool operator==(const RecurrenceRule &other) const;
    bool operator!=(const RecurrenceRule &other) const { return !(*this == other); }

private:
    QDateTime mUntil;
    QList<WDayPos> mByDays;
    QList<int> mByMonthDays;
    QList<int> mByYearDays;
    QList<int> mByWeekNumbers;
    QList<int> mByMonths;
    QList<int> mBySetPos;
    QList<int> mByHours;
    QList<int> mByMinutes;
    QList<int> mBySeconds;
    Frequency mFrequency = None;
    int mInterval = 1;
    int mCount = 0;
    int mWeekStart = 1;
    bool mUntilIsDate = false;
};

} // namespace Chronex
