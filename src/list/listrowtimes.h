#pragma once

#include <QDate>
#include <QDateTime>

namespace Chronex {
class Event;
class Journal;
class Todo;
} // namespace Chronex

namespace Orvane {

// The times one row of the event list sorts by, and the next occurrence its
// summary names. Kept apart from the widget so the rules can be checked on
// their own.
struct ListRowTimes {
    // Sort key of the start column; invalid when the row has no start.
    QDateTime start;
    // Sort key of the end column; invalid when the row has no end.
    QDateTime end;
    // Recurring events only: the occurrence after start, else invalid.
    QDateTime next;
};

// A recurring row follows the first occurrence at or after 00:00 of
// viewStart; all-day rows cover their days from 00:00:00.000 to
// 23:59:59.999. Times are local, except a journal's stored start.
ListRowTimes eventRowTimes(const Chronex::Event &event, const QDate &viewStart);
ListRowTimes todoRowTimes(const Chronex::Todo &todo, const QDate &viewStart);
ListRowTimes journalRowTimes(const Chronex::Journal &journal);

} // namespace Orvane
