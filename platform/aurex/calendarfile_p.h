// Not part of the library's interface: reading and writing one calendar file of a folder store.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "incidence.h"

namespace Chronex {
class Calendar;
}

namespace Aurex {

// What a file looked like when the store last read or wrote it, to notice
// another program's writes. Size and modification time alone miss a
// same-size edit whose time was put back, one within the same second on a
// filesystem with one-second times and a file replaced by another of the
// same size and time; the inode and the status-change time catch most of
// those, and where even they cannot tell (the file changed too recently for
// its times to be trusted), the contents are compared.
struct DiskState {
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    // When the state was taken, on the same clock as the file times.
    qint64 seenNs = 0;
    // The contents the store read or wrote (shared with the text it
    // holds, so no copy), when known.
    QByteArray contents;
    bool contentsKnown = false;

    // The file's state now, without its contents.
    static DiskState of(const QString &path);
    static DiskState ofDescriptor(int fd);
    void setContents(const QByteArray &bytes);

    bool sameStat(const DiskState &other) const;
    // Whether the file may have changed since without its times showing it.
    bool racy() const;
    // Whether the file at path still holds what this state describes;
    // reads the file when its state cannot tell, or when only its times,
    // inode or rights changed (the same contents count as unchanged).
    bool stillHolds(const QString &path) const;

    // For tests: adjusts every state taken, to play a filesystem whose
    // times cannot tell writes apart. Empty restores the real one.
    static void setAdjustment(const std::function<void(DiskState &)> &adjust);
};

class CalendarFile
{
public:
    // Reads the file into calendar, and its state with the hash of what was
    // read into state. False, with the reason in error, when it
    // could not be read completely: what could be read is in calendar all the
    // same, and writing it back would lose the rest.
    // added is told of each incidence as it is added to the calendar (true)
    // and taken out again (false), see Chronex::ICalFormat::setAddedHandler().
    static bool read(const QString &path, Chronex::Calendar *calendar, QString *error, QStringList *warnings,
                     DiskState *state,
                     const std::function<void(const Chronex::Incidence::Ptr &, bool)> &added = {});
    // The calendar as iCalendar text; empty, with the reason in error, when
    // it cannot be written.
    static QByteArray serialize(const Chronex::Calendar *calendar, QString *error);
};

} // namespace Aurex
