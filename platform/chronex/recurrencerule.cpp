/*
 * Turns a recurrence rule into iCalendar text and back, and keeps its fields consistent.
 * fromString() and toString() leave the syntax to libical and the field mapping to IcalSupport; an
 * invalid rule stands for text that cannot be read. The setters make a count and an end exclude
 * each other.
 */
#include "recurrencerule.h"

#include "icalsupport_p.h"

namespace Chronex {

RecurrenceRule::RecurrenceRule(Frequency frequency, int interval)
    : mFrequency(frequency)
    , mInterval(interval < 1 ? 1 : interval)
{
}

RecurrenceRule RecurrenceRule::fromString(const QString &text, QString *error)
{
    IcalSupport::ensureInitialized();
    // icalerrno keeps its value between calls, so an error left by earlier parsing would make the
    // check below reject a good rule.
    icalerror_clear_errno();
    const QByteArray utf8 = text.trimmed().toUtf8();
    icalrecurrencetype recur = icalrecurrencetype_from_string(utf8.constData());
    // The parser hands its copy of RSCALE to the caller; the rule keeps no
    // calendar scale.
    IcalSupport::OwnedString rscale(recur.rscale);
    recur.rscale = nullptr;
    if (recur.freq == ICAL_NO_RECURRENCE || icalerrno != ICAL_NO_ERROR) {
        if (error)
            *error = QStringLiteral("unreadable recurrence rule \"%1\"").arg(text);
        icalerror_clear_errno();
        return RecurrenceRule();
    }
    if (error)
        error->clear();
    return IcalSupport::fromIcal(recur);
}

QString RecurrenceRule::toString() const
{
    if (!isValid())
        return QString();
    IcalSupport::ensureInitialized();
    icalrecurrencetype recur = IcalSupport::toIcal(*this);
    IcalSupport::OwnedString text(icalrecurrencetype_as_string_r(&recur));
    return IcalSupport::fromUtf8(text.get());
}

void RecurrenceRule::setCount(int count)
{
    // Only a positive count drops the end; zero or less removes the count and leaves mUntil in
    // force.
    mCount = qMax(0, count);
    if (mCount > 0) {
        mUntil = QDateTime();
        mUntilIsDate = false;
    }
}

void RecurrenceRule::setUntil(const QDateTime &until)
{
    mUntil = until;
    mUntilIsDate = false;
    if (until.isValid())
        mCount = 0;
}

void RecurrenceRule::setUntilDate(const QDate &until)
{
    // Midnight UTC merely carries the date, and mUntilIsDate marks it as such. An invalid date
    // removes the end but keeps a count.
    mUntil = until.isValid() ? QDateTime(until, QTime(0, 0), Qt::UTC) : QDateTime();
    mUntilIsDate = until.isValid();
    if (until.isValid())
        mCount = 0;
}

bool RecurrenceRule::operator==(const RecurrenceRule &other) const
{
    // The lists compare in order, so BYDAY=MO,WE differs from BYDAY=WE,MO.
    return mUntil == other.mUntil && mByDays == other.mByDays && mByMonthDays == other.mByMonthDays
        && mByYearDays == other.mByYearDays && mByWeekNumbers == other.mByWeekNumbers && mByMonths == other.mByMonths
        && mBySetPos == other.mBySetPos && mByHours == other.mByHours && mByMinutes == other.mByMinutes
        && mBySeconds == other.mBySeconds && mFrequency == other.mFrequency && mInterval == other.mInterval
        && mCount == other.mCount && mWeekStart == other.mWeekStart && mUntilIsDate == other.mUntilIsDate;
}

} // namespace Chronex
