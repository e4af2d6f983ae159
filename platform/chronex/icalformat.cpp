#include "icalformat.h"

#include "calendar_p.h"
#include "icalreader_p.h"
#include "icalscan_p.h"
#include "icalwriter_p.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcChronexFormat, "orvane.chronex.format")

namespace Chronex {

using namespace ICalText;

// --- ICalFormat --------------------------------------------------------------

Incidence::List ICalFormat::fromStringToIncidences(const QString &text)
{
    clearError();
    mWarnings.clear();
    Incidence::List result;
    Scan s = scan(text.toUtf8());
    if (!s.error.isEmpty()) {
        setError(s.error, s.errorLine);
        return result;
    }
    // Bare components are read as if they were inside one VCALENDAR.
    bool bare = false;
    for (const Block &b : std::as_const(s.blocks)) {
        if (b.name != "VCALENDAR")
            bare = true;
    }
    if (bare) {
        QByteArray joined("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n");
        QList<int> numbers = {0, 0};
        for (const Block &b : std::as_const(s.blocks)) {
            if (b.name == "VCALENDAR")
                continue;
            joined += s.range(b.begin, b.end);
            joined += "\r\n";
            for (int i = b.begin; i <= b.end; ++i)
                numbers.append(s.lines[i].number);
        }
        joined += "END:VCALENDAR\r\n";
        numbers.append(0);
        // Keep the original line numbers for messages.
        Scan again = scan(joined);
        for (int i = 0; i < again.lines.size() && i < numbers.size(); ++i)
            again.lines[i].number = numbers[i];
        s = std::move(again);
    }
    ICalReader reader(s, &mWarnings);
    for (const Block &b : std::as_const(s.blocks)) {
        if (b.name == "VCALENDAR")
            reader.readCalendar(b, &result, nullptr);
    }
    if (!reader.error().isEmpty())
        setError(reader.error(), reader.errorLine());
    return result;
}

Incidence::Ptr ICalFormat::readIncidence(const QString &text)
{
    const Incidence::List list = fromStringToIncidences(text);
    return list.value(0);
}

bool ICalFormat::fromString(Calendar *calendar, const QString &text)
{
    clearError();
    mWarnings.clear();
    if (!calendar) {
        setError(QStringLiteral("no calendar to read into"));
        return false;
    }
    const Scan s = scan(text.toUtf8());
    if (!s.error.isEmpty()) {
        setError(s.error, s.errorLine);
        return false;
    }
    for (const Block &b : s.blocks) {
        if (b.name != "VCALENDAR") {
            const int line = s.lines[b.begin].number;
            setError(QStringLiteral("line %1: %2 outside of a VCALENDAR").arg(line).arg(nameText(b.name)), line);
            return false;
        }
    }
    ICalReader reader(s, &mWarnings);
    Incidence::List incidences;
    for (const Block &b : s.blocks)
        reader.readCalendar(b, &incidences, calendar);
    calendar->d->reserve(incidences.size());
    for (const Incidence::Ptr &i : std::as_const(incidences)) {
        if (!calendar->addIncidence(i))
            mWarnings.append(QStringLiteral("%1 is already in the calendar; skipped").arg(i->instanceIdentifier()));
    }
    if (!reader.error().isEmpty()) {
        setError(reader.error(), reader.errorLine());
        return false;
    }
    return true;
}

QString ICalFormat::toString(const Calendar *calendar)
{
    clearError();
    if (!calendar)
        return QString();
    Incidence::List all = calendar->rawIncidences();
    // A stable order: series before their exceptions, by uid.
    std::sort(all.begin(), all.end(), [](const Incidence::Ptr &a, const Incidence::Ptr &b) {
        if (a->uid() != b->uid())
            return a->uid() < b->uid();
        if (a->hasRecurrenceId() != b->hasRecurrenceId())
            return !a->hasRecurrenceId();
        return a->recurrenceId() < b->recurrenceId();
    });
    ICalWriter writer;
    IcalSupport::ComponentPtr root = writer.calendar(calendar, all);
    return writer.finish(root.get());
}

QString ICalFormat::toString(const Incidence::List &incidences)
{
    clearError();
    ICalWriter writer;
    IcalSupport::ComponentPtr root = writer.calendar(nullptr, incidences);
    return writer.finish(root.get());
}

QString ICalFormat::toICalString(const Incidence::Ptr &incidence)
{
    return toString(Incidence::List{incidence});
}

} // namespace Chronex
