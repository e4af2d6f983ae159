#pragma once

#include "calendar.h"
#include "calformat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace Chronex {

namespace ICalText {
struct Scan;
}

// The iCalendar text format (RFC 5545), read and written through libical.
//
// Reading maps TZIDs to Qt zones (IANA ids, also behind a path prefix, and
// Windows names); properties and components this layer does not interpret
// are kept on the incidence (or calendar) and written back unchanged.
// Storage marks (X-VOLATILE-... properties) are never written and are
// dropped when reading.
//
// A text that is not iCalendar fails with errorString() naming the line or
// the component at fault. Within a readable file, a broken component (for
// example an event whose start cannot be read) is reported the same way:
// the call fails, the components that could be read are still delivered and
// warnings() lists every problem.
class ICalFormat : public CalFormat
{
public:
    ICalFormat() = default;

    // Adds the incidences of a VCALENDAR text to calendar (replacing none:
    // an incidence whose uid and recurrence id the calendar already holds is
    // skipped with a warning). Calendar-level X- properties become the
    // calendar's custom properties.
    bool fromString(Calendar *calendar, const QString &text);
    // The same for the bytes of a file: valid UTF-8, without the byte order
    // mark a decoding passes over.
    bool fromUtf8(Calendar *calendar, const QByteArray &text);
    // Told of each incidence fromString() adds to the calendar (true), as it
    // adds it and in the order of the text, and of each it takes out again
    // (false): a large file's entries are added while the others are still
    // read, and taken out again where they must be added otherwise.
    void setAddedHandler(const std::function<void(const Incidence::Ptr &, bool)> &handler) { mAdded = handler; }
    // The incidences of a text (a VCALENDAR, or bare components).
    Incidence::List fromStringToIncidences(const QString &text);
    // The first incidence of a text; null on failure.
    Incidence::Ptr readIncidence(const QString &text);

    // The whole calendar as a VCALENDAR with the VTIMEZONEs its incidences use.
    QString toString(const Calendar *calendar);
    // The same as UTF-8, as it goes to a file: no text conversion of the
    // entries kept as they were read.
    QByteArray toUtf8(const Calendar *calendar);
    // The same text, for a calendar that is written to its file again and
    // again: the calendar keeps what was written, so that the next call
    // writes anew only the entries that changed since and copies the rest.
    // spliced tells whether it could (else the whole calendar was written).
    QByteArray storeText(const Calendar *calendar, bool *spliced = nullptr);
    // Right after fromString() read bytes into an empty calendar: the
    // calendar keeps them as the text last written, so that already the
    // first storeText() writes anew only what changed, if a whole write of
    // the calendar as read gives exactly bytes (a file this writer wrote,
    // say; made out by that storeText()). False, and nothing kept, when
    // bytes cannot be such a text.
    bool keepReadText(Calendar *calendar, const QByteArray &bytes);
    // Right after target.assign(written), where written was just written
    // (toICalString(), say) and is unchanged since: the text it was
    // written as is target's text too, so the next write of target takes
    // it as it is instead of merging it with the text it came from again.
    // Nothing is kept when the two differ.
    static void keepWrittenText(Incidence &target, const Incidence &written);
    // The same, where the text written was read back as readBack: the next
    // change of target merges into its text without reading it again.
    static void keepWrittenText(Incidence &target, const Incidence &written, const Incidence::Ptr &readBack);
    // A VCALENDAR with the given incidences.
    QString toString(const Incidence::List &incidences);
    // One incidence as a VCALENDAR.
    QString toICalString(const Incidence::Ptr &incidence);

    QStringList warnings() const { return mWarnings; }
    // The entries the last fromString() found twice (same uid and recurrence
    // id) and kept as text beside the copy that counts.
    int supersededCount() const { return mSuperseded; }

private:
    static Incidence::List inFileOrder(const Calendar *calendar);
    void warnReplacedControls(const ICalText::Scan &scan);
    // Adds the incidences read to the calendar, one copy of each entry.
    void addRead(Calendar *calendar, Incidence::List &incidences, bool intoEmpty);

    QStringList mWarnings;
    int mSuperseded = 0;
    std::function<void(const Incidence::Ptr &, bool)> mAdded;
    // What the last fromString() into an empty calendar read, in file
    // order, until keepReadText() takes it.
    Incidence::List mRead;
    // Their source texts and zones then.
    QList<QByteArray> mReadTexts;
    QList<QByteArray> mReadZones;
};

} // namespace Chronex
