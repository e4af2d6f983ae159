// iCalendar text read into a calendar. A text that reads without loss must
// survive a write and a read: the same incidences (by uid and recurrence
// id), with the same starts, rules and first instances.

#include "fuzzsupport.h"

#include "calendar.h"
#include "icalformat.h"
#include "incidence.h"
#include "recurrence.h"

#include <QMap>
#include <QTimeZone>

namespace {

// Turns what must survive into text, so that two incidences compare as strings. Times are written
// as milliseconds since the epoch: the same instant in another zone compares equal.
QString describe(const Chronex::Incidence::Ptr &incidence)
{
    QStringList out;
    const QDateTime start = incidence->dtStart();
    out << QStringLiteral("start %1 %2")
               .arg(start.isValid() ? QString::number(start.toMSecsSinceEpoch()) : QStringLiteral("none"),
                    incidence->allDay() ? QStringLiteral("all-day") : QString());
    if (incidence->recurs()) {
        const Chronex::Recurrence *r = incidence->recurrence();
        for (const Chronex::RecurrenceRule &rule : r->rRules())
            out << QStringLiteral("rule ") + rule.toString();
        for (const Chronex::RecurrenceRule &rule : r->exRules())
            out << QStringLiteral("exrule ") + rule.toString();
        QDateTime dt = start;
        // Starts from dtStart and takes at most eight later instances, so an endless rule ends
        // too. When the rule runs out, the invalid result is written as "instance 0" and stops the
        // loop: a start with two later occurrences gives two instances, then the 0. An invalid
        // start gives no instance lines.
        for (int n = 0; n < 8 && dt.isValid(); ++n) {
            dt = r->getNextDateTime(dt);
            out << QStringLiteral("instance %1").arg(dt.isValid() ? dt.toMSecsSinceEpoch() : 0);
        }
    }
    return out.join(QLatin1Char('\n'));
}

QMap<QString, QString> summary(const Chronex::Calendar &calendar)
{
    QMap<QString, QString> out;
    for (const Chronex::Incidence::Ptr &incidence : calendar.incidences()) {
        const QDateTime rid = incidence->recurrenceId();
        const QString key = incidence->uid() + QLatin1Char(' ')
            + (rid.isValid() ? QString::number(rid.toMSecsSinceEpoch()) : QString());
        // With a repeated key the later incidence replaces the earlier one, so only the last is
        // compared.
        out.insert(key, describe(incidence));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::prepare();
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    Chronex::Calendar read(QTimeZone("Europe/Berlin"));
    if (!Chronex::ICalFormat().fromString(&read, text))
        return 0; // read with loss: such a file is never written back
    const QString written = Chronex::ICalFormat().toString(&read);
    // Uses the same zone as the first calendar, so a difference cannot come from the calendars'
    // own zones.
    Chronex::Calendar reread(QTimeZone("Europe/Berlin"));
    if (!Chronex::ICalFormat().fromString(&reread, written))
        FuzzSupport::fail("a written calendar reads back", written);
    const QMap<QString, QString> before = summary(read);
    const QMap<QString, QString> after = summary(reread);
    // QMap returns its keys sorted, so the order of incidences in the calendars does not matter.
    // Checking keys first also matters for the loop below, where value() would give an empty
    // string for an absent key.
    if (before.keys() != after.keys())
        FuzzSupport::fail("the same incidences after a write and a read", written);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) != it.value())
            FuzzSupport::fail("starts, rules and instances survive a write and a read",
                              it.key() + QStringLiteral("\nread:\n") + it.value() + QStringLiteral("\nreread:\n")
                                  + after.value(it.key()) + QStringLiteral("\n---\n") + written);
    }
    return 0;
}
