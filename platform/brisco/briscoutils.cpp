/*
 * Answers which kind of incidence an item carries and works out working days. The three payload
 * tests stand alone and share nothing with workDays(). That function first builds two sets, the
 * weekdays the locale works on and the dates that holidays take away, then walks the range once
 * and keeps the days that pass both.
 */
#include "briscoutils.h"

#include "event.h"
#include "holidayregion.h"
#include "journal.h"
#include "talcalprefs.h"
#include "todo.h"

#include <QLocale>
#include <QSet>

namespace Brisco {

bool hasEvent(const Aurex::Item &item)
{
    return item.hasPayload<Chronex::Event::Ptr>();
}

bool hasTodo(const Aurex::Item &item)
{
    return item.hasPayload<Chronex::Todo::Ptr>();
}

bool hasJournal(const Aurex::Item &item)
{
    return item.hasPayload<Chronex::Journal::Ptr>();
}

QList<QDate> workDays(const QDate &start, const QDate &end)
{
    if (!start.isValid() || !end.isValid() || end < start)
        return {};

    const QList<Qt::DayOfWeek> week = QLocale().weekdays();
    QSet<int> workingWeekdays;
    for (Qt::DayOfWeek d : week)
        workingWeekdays.insert(int(d));

    QSet<QDate> daysOff;
    const QStringList regions = TalCalPrefs::instance()->holidayRegions();
    for (const QString &code : regions) {
        const Merrow::HolidayRegion region(code);
        if (!region.isValid())
            continue;
        const Merrow::Holiday::List holidays = region.rawHolidays(start, end);
        for (const Merrow::Holiday &h : holidays) {
            if (h.dayType() != Merrow::Holiday::NonWorkday)
                continue;
            // A holiday may begin before the range or run past it, so it is clipped. With a range
            // of 3 to 10 May, one observed from 1 to 4 May takes off the 3rd and 4th.
            const QDate first = std::max(h.observedStartDate(), start);
            const QDate last = std::min(h.observedEndDate(), end);
            for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1))
                daysOff.insert(d);
        }
    }

    QList<QDate> out;
    for (QDate d = start; d <= end; d = d.addDays(1)) {
        if (workingWeekdays.contains(d.dayOfWeek()) && !daysOff.contains(d))
            out << d;
    }
    return out;
}

} // namespace Brisco
