// Dropped or pasted calendar data, as iCalendar and as vCalendar 1.0. The
// decoded incidences carry no storage marks, and the vCalendar translation
// keeps every value on its own line: no line break, NUL or extra component
// comes out of a value.

#include "fuzzsupport.h"

#include "briscodnd.h"
#include "incidence.h"
#include "vcalendartext.h"

#include <QMimeData>

namespace {

void decode(const QString &type, const QByteArray &input)
{
    QMimeData mime;
    mime.setData(type, input);
    Brisco::canDecode(&mime);
    Brisco::mimeDataHasIncidence(&mime);
    for (const Chronex::Incidence::Ptr &incidence : Brisco::incidences(&mime)) {
        if (!incidence)
            FuzzSupport::fail("decoded incidences are not null");
        if (!incidence->customProperty("VOLATILE", "AUREX-ID").isEmpty()
            || !incidence->customProperty("VOLATILE", "COLLECTION-ID").isEmpty())
            FuzzSupport::fail("storage marks are stripped from decoded incidences", incidence->uid());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::prepare();
    const QByteArray input = FuzzSupport::bytes(data, size);
    decode(QStringLiteral("text/calendar"), input);
    decode(QStringLiteral("text/x-vcalendar"), input);

    const QString translated = Brisco::VCalendarText::toICalendar(input);
    if (translated.contains(QChar(0)))
        FuzzSupport::fail("no NUL in the translation", translated);
    const QStringList lines = translated.split(QStringLiteral("\r\n"));
    const qsizetype begins = input.toUpper().count("BEGIN");
    qsizetype components = 0;
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            FuzzSupport::fail("a value keeps to its line", translated);
        // Alarms are made from one property line each.
        if (line.startsWith(QLatin1String("BEGIN:")) && line != QLatin1String("BEGIN:VALARM"))
            ++components;
    }
    if (components > begins)
        FuzzSupport::fail("no component comes out of a value", translated);
    return 0;
}
