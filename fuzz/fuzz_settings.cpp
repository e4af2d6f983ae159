// The settings file. A file read and written without a change comes back
// byte for byte (a missing last line break added); every value written
// into a file reads back the same; typed values survive their text form.

#include "fuzzsupport.h"

#include "talconfigfile.h"
#include "talconfigtext.h"

#include <QColor>

namespace {

template<typename T> void typedRoundTrip(const QByteArray &text, const char *what)
{
    T value;
    if (!TalConfigText::fromText(text, &value))
        return;
    const QByteArray written = TalConfigText::toText(value);
    T back;
    if (!TalConfigText::fromText(written, &back) || !(back == value))
        FuzzSupport::fail(what, QString::fromUtf8(text + "\nwritten: " + written));
}

void dateTimeRoundTrip(const QByteArray &text)
{
    QDateTime value;
    if (!TalConfigText::fromText(text, &value) || !value.isValid())
        return;
    const QByteArray written = TalConfigText::toText(value);
    QDateTime back;
    // Local times without an offset: the wall clock is what is kept (an
    // hour that repeats when summer time ends cannot say which it was).
    if (!TalConfigText::fromText(written, &back) || back.date() != value.date() || back.time() != value.time())
        FuzzSupport::fail("a date-time survives its text form", QString::fromUtf8(text + "\nwritten: " + written));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::prepare();
    const QByteArray text = FuzzSupport::bytes(data, size);
    const TalConfigFile file = TalConfigFile::parse(text, QStringLiteral("fuzz"));
    const QByteArray expected = text.isEmpty() || text.endsWith('\n') ? text : text + '\n';
    if (file.serialize() != expected)
        FuzzSupport::fail("an unchanged file is written back as read", QString::fromUtf8(file.serialize()));

    TalConfigFile copy;
    for (const TalConfigFile::Group &group : file.groups()) {
        for (const TalConfigFile::Line &line : group.lines) {
            if (line.isEntry)
                copy.writeEntry(group.path, line.key, line.value);
        }
    }
    const QByteArray copyText = copy.serialize();
    const TalConfigFile reread = TalConfigFile::parse(copyText, QStringLiteral("fuzz copy"));
    for (const TalConfigFile::Group &group : file.groups()) {
        for (const TalConfigFile::Line &line : group.lines) {
            if (!line.isEntry)
                continue;
            const TalConfigFile::Line *back = reread.entry(group.path, line.key);
            const TalConfigFile::Line *last = file.entry(group.path, line.key);
            if (!back || !last || back->value != last->value)
                FuzzSupport::fail("a written value reads back",
                                  group.path.join(QLatin1Char('/')) + QLatin1Char(' ') + line.key + QLatin1Char('\n')
                                      + QString::fromUtf8(copyText));
            typedRoundTrip<int>(line.value, "an int survives its text form");
            typedRoundTrip<qint64>(line.value, "a 64-bit int survives its text form");
            typedRoundTrip<bool>(line.value, "a bool survives its text form");
            typedRoundTrip<QColor>(line.value, "a colour survives its text form");
            typedRoundTrip<QDate>(line.value, "a date survives its text form");
            typedRoundTrip<QStringList>(line.value, "a string list survives its text form");
            typedRoundTrip<QList<int>>(line.value, "an int list survives its text form");
            dateTimeRoundTrip(line.value);
        }
    }
    return 0;
}
