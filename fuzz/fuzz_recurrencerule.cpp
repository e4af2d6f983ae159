// Recurrence rule text: a rule that reads writes a text that reads back as
// the same rule, and expanding it comes back (a stall is a libFuzzer
// timeout).

#include "fuzzsupport.h"

#include "recurrence.h"
#include "recurrencerule.h"

#include <QTimeZone>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::prepare();
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const Chronex::RecurrenceRule rule = Chronex::RecurrenceRule::fromString(text);
    if (!rule.isValid())
        return 0;
    const QString written = rule.toString();
    if (Chronex::RecurrenceRule::fromString(written) != rule)
        FuzzSupport::fail("a rule reads back from its text", text + QStringLiteral("\nwritten: ") + written);

    static const QTimeZone zone("Europe/Berlin");
    const QDateTime start(QDate(2024, 1, 5), QTime(10, 30), zone);
    for (const bool allDay : {false, true}) {
        Chronex::Recurrence recurrence;
        recurrence.setStartDateTime(allDay ? QDateTime(start.date(), QTime(0, 0), zone) : start, allDay);
        recurrence.addRRule(rule);
        const Chronex::DateTimeList times = recurrence.timesInInterval(start.addDays(-1), start.addDays(2));
        if (times.isEmpty() || times.first() != recurrence.startDateTime())
            FuzzSupport::fail("the start is the first occurrence", written);
        for (qsizetype i = 1; i < times.size(); ++i) {
            if (times.at(i) <= times.at(i - 1))
                FuzzSupport::fail("occurrences are in order", written);
        }
        // Further out, one occurrence at a time: each must come after the
        // one before and be an occurrence of the rule.
        QDateTime previous = recurrence.startDateTime();
        for (int n = 0; n < 12; ++n) {
            const QDateTime next = recurrence.getNextDateTime(previous);
            if (!next.isValid())
                break;
            if (next <= previous || !recurrence.recursAt(next))
                FuzzSupport::fail("the next occurrence is a later occurrence", written);
            previous = next;
        }
        recurrence.recursOn(QDate(2024, 7, 1), zone);
    }
    return 0;
}
