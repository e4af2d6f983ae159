// Not part of the library's interface: reading and writing one calendar file of a folder store.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Chronex {
class Calendar;
}

namespace Aurex {

// What a file looked like when the store last read or wrote it, to notice
// another program's writes.
struct DiskState {
    bool exists = false;
    QDateTime modified;
    qint64 size = -1;

    static DiskState of(const QString &path);
    bool operator==(const DiskState &other) const = default;
};

class CalendarFile
{
public:
    // Reads the file into calendar. False, with the reason in error, when it
    // could not be read completely: what could be read is in calendar all the
    // same, and writing it back would lose the rest.
    static bool read(const QString &path, Chronex::Calendar *calendar, QString *error, QStringList *warnings);
    // The calendar as iCalendar text; empty, with the reason in error, when
    // it cannot be written.
    static QByteArray serialize(const Chronex::Calendar *calendar, QString *error);
};

} // namespace Aurex
