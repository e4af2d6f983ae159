/*
 * Converts vCalendar text to iCalendar text, and vCalendar recurrence rules to RRULE values.
 * toICalendar() joins the raw lines into logical ones, looks through them for the time-zone
 * offset, then walks them once with a stack of open components and collects output lines. On the
 * way parseLine() splits a property, valueOf() decodes it, and its name decides how it is
 * rewritten. A property that cannot be expressed is left out while the rest goes on.
 * recurrenceRule() also works alone, and the caller's optional warning list is the one thing the
 * helpers change in common.
 */
#include "vcalendartext.h"

#include "talcontentline.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>

#include <algorithm>
#include <optional>

namespace Brisco::VCalendarText {

namespace {

// One property split but not yet decoded: params are raw pieces such as "CHARSET=UTF-8" or a bare
// "BASE64", and value holds bytes still in their transfer encoding. The upper-case name lets later
// code compare it directly with literals.
struct Line {
    QByteArray name; // upper-case
    QList<QByteArray> params;
    QByteArray value;
};

void warn(QStringList *warnings, const QString &text)
{
    if (warnings) {
        warnings->append(text);
    }
}

// Takes the part of a line before its colon. Searching for the word anywhere in it covers both
// "ENCODING=QUOTED-PRINTABLE" and the bare parameter.
bool isQuotedPrintable(const QByteArray &head)
{
    return head.toUpper().contains("QUOTED-PRINTABLE");
}

// Logical lines: folded lines joined (the white space that begins a
// continuation is part of the value in vCalendar), and quoted-printable
// soft line breaks ("=" at the end) joined with the next line.
QList<QByteArray> logicalLines(const QByteArray &text)
{
    QList<QByteArray> out;
    const QList<QByteArray> raw = text.split('\n');
    bool softBreak = false;
    for (QByteArray line : raw) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        // This test must come first: after a soft break the next line belongs to the value even
        // when it is blank or starts with a space, and no "=" may remain in between.
        if (softBreak && !out.isEmpty()) {
            out.last().chop(1); // the "="
            out.last() += line;
        } else if (!out.isEmpty() && !line.isEmpty() && (line.at(0) == ' ' || line.at(0) == '\t')) {
            out.last() += line;
        } else if (!line.trimmed().isEmpty()) {
            out.append(line);
        } else {
            continue;
        }
        const QByteArray &current = out.last();
        const qsizetype colon = current.indexOf(':');
        // Judged anew on the joined line, since a value may run over many lines. The encoding has
        // to be checked because a final "=" elsewhere, as in base64 padding, is data.
        // "NOTE;QUOTED-PRINTABLE:ab=" followed by "cd" becomes "NOTE;QUOTED-PRINTABLE:abcd".
        softBreak = current.endsWith('=') && colon > 0 && isQuotedPrintable(current.left(colon));
    }
    return out;
}

// A line whose name is missing is no property of a vCalendar.
std::optional<Line> parseLine(const QByteArray &text)
{
    std::optional<TalContentLine> parts = TalContentLine::split(text);
    if (!parts || parts->name.isEmpty()) {
        return std::nullopt;
    }
    return Line{parts->name.toUpper(), std::move(parts->params), std::move(parts->value)};
}

// An X- property is copied by its name, which iCalendar allows only of
// letters, digits and '-'; any other name would make the whole text
// unreadable, not just that line.
bool isICalendarName(const QByteArray &name)
{
    // std::all_of is true for an empty name; parseLine() has already refused those.
    return std::all_of(name.cbegin(), name.cend(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// The value of a NAME=VALUE parameter; a bare parameter counts as the
// value of TYPE-less vCalendar parameters (ENCODING, CHARSET).
QByteArray param(const Line &line, const QByteArray &name)
{
    for (const QByteArray &p : line.params) {
        const qsizetype eq = p.indexOf('=');
        // The name asked for must be given in upper case, as just the parameter's side is
        // converted. The value keeps its case, so callers that compare it convert it themselves.
        if (eq > 0 && p.left(eq).trimmed().toUpper() == name) {
            QByteArray v = p.mid(eq + 1).trimmed();
            // The size test keeps a lone quote from counting as both the opening and the closing
            // one.
            if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) {
                v = v.mid(1, v.size() - 2);
            }
            return v;
        }
    }
    return {};
}

// An explicit ENCODING= parameter wins; bare parameters are looked at only without one. The result
// is upper-case, and empty when the value is not encoded.
QByteArray encodingOf(const Line &line)
{
    QByteArray encoding = param(line, "ENCODING").toUpper();
    if (encoding.isEmpty()) {
        for (const QByteArray &p : line.params) {
            const QByteArray upper = p.toUpper();
            if (upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "B") {
                encoding = upper;
            }
        }
    }
    return encoding;
}

// Does not fail: an unknown character set, or bytes that do not fit a known one, end in UTF-8 with
// a warning, so a property is not lost over its character set.
QString decodeCharset(const QByteArray &bytes, const QByteArray &charset, QStringList *warnings)
{
    const QByteArray name = charset.trimmed().toUpper();
    if (name.isEmpty() || name == "UTF-8" || name == "UTF8") {
        return QString::fromUtf8(bytes);
    }
    if (name == "US-ASCII" || name == "ISO-8859-1" || name == "LATIN1" || name == "ISO_8859-1") {
        return QString::fromLatin1(bytes);
    }
    QStringDecoder decoder(name.constData());
    if (decoder.isValid()) {
        QString text = decoder(bytes);
        if (!decoder.hasError()) {
            return text;
        }
    }
    warn(warnings, QStringLiteral("character set %1 is not known; read as UTF-8").arg(QString::fromLatin1(name)));
    return QString::fromUtf8(bytes);
}

// The decoded value; nullopt for binary values, which are not taken over.
std::optional<QString> valueOf(const Line &line, QStringList *warnings)
{
    const QByteArray encoding = encodingOf(line);
    QByteArray bytes = line.value;
    if (encoding == "QUOTED-PRINTABLE") {
        // The transfer encoding is undone before the character set is applied, because it hides
        // the bytes that the set describes: "=C3=A9" first becomes the bytes C3 A9, and these then
        // read as one letter in UTF-8.
        bytes = TalContentLine::decodeQuotedPrintable(bytes, TalContentLine::TrailingEquals::Drop);
    } else if (encoding == "BASE64" || encoding == "B") {
        warn(warnings, QStringLiteral("binary value of %1 left out").arg(QString::fromLatin1(line.name)));
        return std::nullopt;
    }
    QString value = decodeCharset(bytes, param(line, "CHARSET"), warnings);
    // Decoded text may hold CR LF pairs. With the CR gone, '\n' is the one line break that
    // plainValue(), extensionValue() and textValue() have to deal with.
    value.remove(QLatin1Char('\r'));
    // The iCalendar reader stops at a NUL and would lose the rest of the
    // text with it.
    value.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    return value;
}

// A value taken over as it stands (UID, PRODID): one line, nothing escaped.
QString plainValue(const QString &value)
{
    QString v = value.trimmed();
    v.remove(QLatin1Char('\n'));
    return v;
}

// An X- value keeps its line breaks as iCalendar escapes, so a decoded
// break can neither end the property nor start a line of its own.
QString extensionValue(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return v;
}

// vCalendar escapes only semicolons; iCalendar text escapes backslashes,
// semicolons, commas and line breaks.
QString textValue(const QString &vcal)
{
    QString plain = vcal;
    // Existing escapes are undone before new ones are written; otherwise the backslash of "\;"
    // would itself be escaped. The text a\;b,c first becomes a;b,c and leaves as a\;b\,c.
    plain.replace(QLatin1String("\\;"), QLatin1String(";"));
    plain.replace(QLatin1String("\\n"), QLatin1String("\n"));
    plain.replace(QLatin1String("\\N"), QLatin1String("\n"));
    QString out;
    out.reserve(plain.size() + 8);
    // One pass over the characters, so a backslash added for a comma is not doubled by a later
    // replacement.
    for (const QChar c : std::as_const(plain)) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case ';':
            out += QLatin1String("\\;");
            break;
        case ',':
            out += QLatin1String("\\,");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Splits at semicolons and commas alike, since vCalendar lists use the first and iCalendar lists
// the second. Blank items vanish: "A; ;B" gives A and B.
QStringList listItems(const QString &value)
{
    QStringList items;
    const QStringList parts = value.split(QRegularExpression(QStringLiteral("[;,]")));
    for (const QString &p : parts) {
        if (!p.trimmed().isEmpty()) {
            items.append(p.trimmed());
        }
    }
    return items;
}

// Capture 1 is the date, 2 the whole time part, 3 its six digits and 4 the "Z" of a UTC time. The
// pattern checks the shape, not whether the date exists.
const QRegularExpression &dateTimePattern()
{
    static const QRegularExpression re(QStringLiteral("^(\\d{8})(T(\\d{6})(Z?))?$"));
    return re;
}

// The TZ offset of a vCalendar ("-05:00", "+0100", "-5"); nullopt when absent or bad.
std::optional<int> tzOffsetSeconds(const QString &tz)
{
    static const QRegularExpression re(QStringLiteral("^([+-])(\\d{1,2}):?(\\d{2})?$"));
    const QRegularExpressionMatch m = re.match(tz.trimmed());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    // The colon and the minutes are optional: "-5" gives 5 and 0, "+0100" gives 1 and 0, "-530"
    // gives 5 and 30.
    const int hours = m.captured(2).toInt();
    const int minutes = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (hours > 14 || minutes > 59) {
        return std::nullopt;
    }
    const int seconds = hours * 3600 + minutes * 60;
    // Seconds east of UTC, as QTimeZone expects: "-05:00" is 5 * 3600 = 18000, negated to -18000.
    return m.captured(1) == QLatin1String("-") ? -seconds : seconds;
}

// A date or date-time value; floating times move to UTC by the offset.
std::optional<QString> dateTimeValue(const QString &value, std::optional<int> offset)
{
    const QString v = value.trimmed();
    const QRegularExpressionMatch m = dateTimePattern().match(v);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    // Three kinds stay as they are: a plain date, which has no time to move; a time already in
    // UTC; and any time when the calendar gave no usable offset, which then stays floating.
    if (m.captured(2).isEmpty() || !m.captured(4).isEmpty() || !offset) {
        return v;
    }
    const QDateTime local = QDateTime::fromString(m.captured(1) + m.captured(3), QStringLiteral("yyyyMMddHHmmss"));
    if (!local.isValid()) {
        return std::nullopt;
    }
    // Reads the same clock time in the fixed offset and converts it: 20240310T093000 at -18000
    // seconds becomes 20240310T143000Z.
    QDateTime withOffset(local.date(), local.time(), QTimeZone(*offset));
    return withOffset.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// Meant for results of dateTimeValue() alone: those are 8 characters for a date, 15 for a floating
// time and 16 for a UTC time.
bool isDateOnly(const QString &value)
{
    return value.size() == 8;
}

// An iCalendar parameter value cannot contain a double quote, so quotes are dropped, and a
// semicolon, colon or comma is allowed only inside quotes. Team A, East is therefore written as
// "Team A, East" with the quotes.
QString quoteParam(const QString &value)
{
    QString v = value;
    v.remove(QLatin1Char('"'));
    v.remove(QLatin1Char('\n'));
    if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char(':')) || v.contains(QLatin1Char(','))) {
        return QLatin1Char('"') + v + QLatin1Char('"');
    }
    return v;
}

// "Name <address>", "<address>", "mailto:address" or "address".
std::pair<QString, QString> nameAndAddress(const QString &value)
{
    static const QRegularExpression re(QStringLiteral("^(.*)<([^>]*)>\\s*$"));
    QString name;
    QString address = value.trimmed();
    const QRegularExpressionMatch m = re.match(address);
    if (m.hasMatch()) {
        name = m.captured(1).trimmed();
        address = m.captured(2).trimmed();
    }
    // Removed because toICalendar() writes its own "mailto:" before the address; kept, it would
    // appear twice.
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        address = address.mid(7);
    }
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
        name = name.mid(1, name.size() - 2);
    }
    return {name, address};
}

// Translates a vCalendar attendee status to PARTSTAT. An empty result tells the caller to write no
// such parameter.
QString partStat(const QByteArray &status)
{
    const QByteArray s = status.toUpper();
    if (s == "ACCEPTED" || s == "CONFIRMED") {
        return QStringLiteral("ACCEPTED");
    }
    if (s == "DECLINED" || s == "TENTATIVE" || s == "DELEGATED" || s == "COMPLETED") {
        return QString::fromLatin1(s);
    }
    if (s == "NEEDS ACTION" || s == "NEEDS-ACTION" || s == "SENT") {
        return QStringLiteral("NEEDS-ACTION");
    }
    return {};
}

// The allowed values depend on the component: CONFIRMED is kept for an event but gives nothing for
// a VTODO, and COMPLETED the other way round. DECLINED and CANCELLED become CANCELLED for both. An
// empty result means no counterpart.
QString statusValue(const QString &status, const QByteArray &component)
{
    const QString s = status.trimmed().toUpper();
    if (component == "VTODO") {
        if (s == QLatin1String("NEEDS ACTION") || s == QLatin1String("NEEDS-ACTION")) {
            return QStringLiteral("NEEDS-ACTION");
        }
        if (s == QLatin1String("COMPLETED") || s == QLatin1String("IN-PROCESS")) {
            return s;
        }
    } else if (s == QLatin1String("TENTATIVE") || s == QLatin1String("CONFIRMED")) {
        return s;
    }
    if (s == QLatin1String("DECLINED") || s == QLatin1String("CANCELLED")) {
        return QStringLiteral("CANCELLED");
    }
    return {};
}

// An alarm property "time;snooze;repeat;text" as a VALARM of action.
QStringList alarmComponent(const QString &value, const QString &action, std::optional<int> offset)
{
    // Of the four fields just the time and, for DISPLAY, the text are used. value() gives an empty
    // string for a missing field, so a short property needs no length check.
    const QStringList fields = value.split(QLatin1Char(';'));
    const std::optional<QString> when = dateTimeValue(fields.value(0), offset);
    // The trigger is written as a DATE-TIME, so a plain date cannot serve; the empty list tells
    // the caller that there is no alarm.
    if (!when || isDateOnly(*when)) {
        return {};
    }
    QStringList out{QStringLiteral("BEGIN:VALARM"), QStringLiteral("ACTION:") + action,
                    QStringLiteral("TRIGGER;VALUE=DATE-TIME:") + *when};
    // iCalendar requires a DESCRIPTION in a display alarm, hence the stand-by text when the field
    // is blank.
    if (action == QLatin1String("DISPLAY")) {
        const QString text = fields.value(3).trimmed();
        out << QStringLiteral("DESCRIPTION:") + textValue(text.isEmpty() ? QStringLiteral("Reminder") : text);
    }
    out << QStringLiteral("END:VALARM");
    return out;
}

} // namespace

// Reads a head of kind and interval, then modifiers, then an optional end. "W2 TU TH #4" becomes
// "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH;COUNT=4". A token that does not fit makes the whole result
// empty, because leaving it out would give a rule that repeats on other days.
QString recurrenceRule(const QString &vCalendarRule)
{
    const QStringList tokens = vCalendarRule.simplified().toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.isEmpty()) {
        return {};
    }
    static const QRegularExpression head(QStringLiteral("^(D|W|MP|MD|YM|YD)(\\d{1,4})$"));
    const QRegularExpressionMatch m = head.match(tokens.first());
    if (!m.hasMatch()) {
        return {};
    }
    const QString kind = m.captured(1);
    const int interval = m.captured(2).toInt();
    if (interval < 1) {
        return {};
    }

    static const QStringList weekdays{QStringLiteral("SU"), QStringLiteral("MO"), QStringLiteral("TU"),
                                      QStringLiteral("WE"), QStringLiteral("TH"), QStringLiteral("FR"),
                                      QStringLiteral("SA")};
    static const QRegularExpression count(QStringLiteral("^#(\\d{1,6})$"));
    // vCalendar puts the sign after the number, so "2-" counts from the end and is written as -2
    // below.
    static const QRegularExpression number(QStringLiteral("^(\\d{1,3})([+-]?)$"));

    QStringList modifiers = tokens.mid(1);
    QString end = QStringLiteral(";COUNT=2"); // vCalendar's default duration
    if (!modifiers.isEmpty()) {
        // An end is recognised only as the last token, and it is removed here so that the branches
        // below see nothing but modifiers of their own kind.
        const QString last = modifiers.last();
        const QRegularExpressionMatch c = count.match(last);
        if (c.hasMatch()) {
            const int n = c.captured(1).toInt();
            // "#0" means repeating without end, which iCalendar expresses by having neither COUNT
            // nor UNTIL.
            end = n == 0 ? QString() : QStringLiteral(";COUNT=%1").arg(n);
            modifiers.removeLast();
        } else if (dateTimePattern().match(last).hasMatch()) {
            end = QStringLiteral(";UNTIL=") + last;
            modifiers.removeLast();
        }
    }

    QStringList by;
    if (kind == QLatin1String("D")) {
        if (!modifiers.isEmpty()) {
            return {}; // time lists have no plain iCalendar form
        }
        return QStringLiteral("FREQ=DAILY;INTERVAL=%1").arg(interval) + end;
    }
    if (kind == QLatin1String("W")) {
        for (const QString &t : std::as_const(modifiers)) {
            if (!weekdays.contains(t)) {
                return {};
            }
            by << t;
        }
        return QStringLiteral("FREQ=WEEKLY;INTERVAL=%1").arg(interval)
            + (by.isEmpty() ? QString() : QStringLiteral(";BYDAY=") + by.join(QLatin1Char(','))) + end;
    }
    if (kind == QLatin1String("MP")) {
        // Numbers apply to the weekdays after them until a new group of numbers starts. "MP1 1+ TU
        // 2- WE" gives BYDAY=1TU,-2WE, and "MP1 1+ 2- TU" gives BYDAY=1TU,-2TU.
        QStringList ordinals;
        bool afterDay = false;
        for (const QString &t : std::as_const(modifiers)) {
            const QRegularExpressionMatch n = number.match(t);
            if (n.hasMatch()) {
                const int k = n.captured(1).toInt();
                // A weekday occurs at most five times in a month.
                if (k < 1 || k > 5) {
                    return {};
                }
                // A number that follows a weekday opens a new group, so the earlier numbers must
                // go; otherwise the WE of the first example would also get 1WE.
                if (afterDay) {
                    ordinals.clear();
                    afterDay = false;
                }
                ordinals << (n.captured(2) == QLatin1String("-") ? QString::number(-k) : QString::number(k));
            } else if (weekdays.contains(t)) {
                // A weekday without a number in front has no position in the month, so the rule is
                // refused.
                if (ordinals.isEmpty()) {
                    return {};
                }
                for (const QString &o : std::as_const(ordinals)) {
                    by << o + t;
                }
                afterDay = true;
            } else {
                return {};
            }
        }
        if (by.isEmpty()) {
            return QStringLiteral("FREQ=MONTHLY;INTERVAL=%1").arg(interval) + end;
        }
        return QStringLiteral("FREQ=MONTHLY;INTERVAL=%1;BYDAY=").arg(interval) + by.join(QLatin1Char(',')) + end;
    }

    // MD, YM, YD: lists of numbers.
    const int limit = kind == QLatin1String("MD") ? 31 : kind == QLatin1String("YM") ? 12 : 366;
    for (const QString &t : std::as_const(modifiers)) {
        // "LD" is the last day of the month, which iCalendar writes as -1.
        if (kind == QLatin1String("MD") && t == QLatin1String("LD")) {
            by << QStringLiteral("-1");
            continue;
        }
        const QRegularExpressionMatch n = number.match(t);
        const int k = n.hasMatch() ? n.captured(1).toInt() : 0;
        // k is 0 for a token that is no number, so the range test refuses that too. A sign is
        // refused for months, while a day such as "5-" counts back from the end and becomes -5.
        if (k < 1 || k > limit || (kind == QLatin1String("YM") && !n.captured(2).isEmpty())) {
            return {};
        }
        by << (n.captured(2) == QLatin1String("-") ? QString::number(-k) : QString::number(k));
    }
    QString freq;
    QString part;
    if (kind == QLatin1String("MD")) {
        freq = QStringLiteral("MONTHLY");
        part = QStringLiteral(";BYMONTHDAY=");
    } else if (kind == QLatin1String("YM")) {
        freq = QStringLiteral("YEARLY");
        part = QStringLiteral(";BYMONTH=");
    } else {
        freq = QStringLiteral("YEARLY");
        part = QStringLiteral(";BYYEARDAY=");
    }
    // "YM1 6 7 #8" ends up as "FREQ=YEARLY;INTERVAL=1;BYMONTH=6,7;COUNT=8". Without modifiers the
    // BY part is left out and the start date decides.
    return QStringLiteral("FREQ=%1;INTERVAL=%2").arg(freq).arg(interval)
        + (by.isEmpty() ? QString() : part + by.join(QLatin1Char(','))) + end;
}

QString toICalendar(const QByteArray &vCalendar, QStringList *warnings)
{
    const QList<QByteArray> lines = logicalLines(vCalendar);

    // The calendar's TZ applies to every floating time in it.
    std::optional<int> offset;
    // A pass of its own, because the offset must be known before the first time is converted,
    // wherever the TZ line stands. The first TZ line decides, even if it cannot be read; times
    // then stay floating.
    for (const QByteArray &raw : lines) {
        if (const std::optional<Line> line = parseLine(raw); line && line->name == "TZ") {
            offset = tzOffsetSeconds(QString::fromLatin1(line->value));
            if (!offset) {
                warn(warnings,
                     QStringLiteral("time-zone offset \"%1\" not understood").arg(QString::fromLatin1(line->value)));
            }
            break;
        }
    }

    static const QList<QByteArray> textProperties{"SUMMARY", "DESCRIPTION", "LOCATION", "COMMENT", "CONTACT"};
    static const QList<QByteArray> plainProperties{"UID", "URL", "RELATED-TO", "PRODID"};
    static const QList<QByteArray> dateProperties{"DTSTART", "DTEND", "DUE"};
    static const QList<QByteArray> stampProperties{"COMPLETED", "LAST-MODIFIED", "DCREATED", "CREATED", "DTSTAMP"};

    QStringList out;
    // Holds the open components that are being written. The test for known components below limits
    // it to a VCALENDAR with one VEVENT or VTODO in it.
    QList<QByteArray> stack;
    // Alarm lines wait here until their component closes: in vCalendar an alarm is a property
    // among others, while iCalendar wants a nested component, which must not split the properties
    // around it.
    QStringList alarms;
    bool sawCalendar = false;
    int skipDepth = 0; // inside a component that is left out

    for (const QByteArray &raw : lines) {
        const std::optional<Line> parsed = parseLine(raw);
        if (!parsed) {
            warn(warnings,
                 QStringLiteral("line \"%1\" is not a property; left out").arg(QString::fromUtf8(raw.left(40))));
            continue;
        }
        const Line &line = *parsed;
        const QByteArray component = stack.isEmpty() ? QByteArray() : stack.last();

        if (line.name == "BEGIN" || line.name == "END") {
            const QByteArray what = line.value.trimmed().toUpper();
            // Inside a component that is left out, BEGIN and END just move the depth, whatever
            // they name: a nested pair takes it from 1 to 2 and back, and the outer END brings it
            // to 0. This must come before the stack is looked at, as that component was not put on
            // it.
            if (skipDepth > 0) {
                skipDepth += line.name == "BEGIN" ? 1 : -1;
                continue;
            }
            if (line.name == "BEGIN") {
                // A calendar may start only at the top level, and events and to-dos only directly
                // inside a calendar. A further VCALENDAR after the first has closed is accepted
                // and written as well.
                const bool known = (what == "VCALENDAR" && stack.isEmpty())
                    || ((what == "VEVENT" || what == "VTODO") && component == "VCALENDAR");
                if (!known) {
                    warn(warnings, QStringLiteral("component %1 left out").arg(QString::fromLatin1(what)));
                    skipDepth = 1;
                    continue;
                }
                sawCalendar = sawCalendar || what == "VCALENDAR";
                stack.append(what);
                out << QStringLiteral("BEGIN:") + QString::fromLatin1(what);
                if (what == "VCALENDAR") {
                    out << QStringLiteral("VERSION:2.0");
                }
            } else {
                // A stray END leaves the stack alone; whatever is still open is closed by a later
                // matching END or after the loop.
                if (stack.isEmpty() || stack.last() != what) {
                    warn(warnings,
                         QStringLiteral("END:%1 does not close an open component").arg(QString::fromLatin1(what)));
                    continue;
                }
                if (what != "VCALENDAR") {
                    out += alarms;
                    alarms.clear();
                }
                stack.removeLast();
                out << QStringLiteral("END:") + QString::fromLatin1(what);
            }
            continue;
        }
        // Lines outside a calendar or inside a component that is left out are passed over without
        // a warning of their own.
        if (skipDepth > 0 || stack.isEmpty()) {
            continue;
        }
        if (component == "VCALENDAR") {
            if (line.name.startsWith("X-") && !isICalendarName(line.name)) {
                warn(warnings,
                     QStringLiteral("%1 left out: not an iCalendar name").arg(QString::fromUtf8(line.name.left(40))));
            } else if (line.name == "PRODID" || line.name.startsWith("X-")) {
                // A binary value yields nothing here, and valueOf() has already given the warning.
                if (const std::optional<QString> v = valueOf(line, warnings)) {
                    out << QString::fromLatin1(line.name) + QLatin1Char(':')
                            + (line.name == "PRODID" ? plainValue(*v) : extensionValue(*v));
                }
            }
            continue; // VERSION is written anew; TZ was applied; DAYLIGHT has no use
        }

        const std::optional<QString> decoded = valueOf(line, warnings);
        if (!decoded) {
            continue;
        }
        const QString value = *decoded;
        const QString name = QString::fromLatin1(line.name);

        auto leftOut = [&](const QString &why) {
            warn(warnings, QStringLiteral("%1 \"%2\" left out: %3").arg(name, value.left(40), why));
        };

        if (textProperties.contains(line.name)) {
            out << name + QLatin1Char(':') + textValue(value);
        } else if (plainProperties.contains(line.name)) {
            out << name + QLatin1Char(':') + plainValue(value);
        } else if (dateProperties.contains(line.name)) {
            const std::optional<QString> v = dateTimeValue(value, offset);
            if (!v) {
                leftOut(QStringLiteral("not a date or time"));
            } else if (isDateOnly(*v)) {
                // iCalendar takes these properties as date-times unless told otherwise, so a plain
                // date needs the parameter: 20240310 becomes DTSTART;VALUE=DATE:20240310.
                out << name + QStringLiteral(";VALUE=DATE:") + *v;
            } else {
                out << name + QLatin1Char(':') + *v;
            }
        } else if (stampProperties.contains(line.name)) {
            const std::optional<QString> v = dateTimeValue(value, offset);
            // These properties record a moment, so unlike the dates above a value without a time
            // is refused.
            if (!v || isDateOnly(*v)) {
                leftOut(QStringLiteral("not a time"));
            } else {
                out << (line.name == "DCREATED" ? QStringLiteral("CREATED") : name) + QLatin1Char(':') + *v;
            }
        } else if (line.name == "EXDATE" || line.name == "RDATE") {
            QStringList dates;
            bool allDates = true;
            for (const QString &item : listItems(value)) {
                const std::optional<QString> v = dateTimeValue(item, offset);
                // An entry that is no date is passed over, and the property as a whole is left out
                // only when none remains.
                if (v) {
                    dates << *v;
                    allDates = allDates && isDateOnly(*v);
                }
            }
            if (dates.isEmpty()) {
                leftOut(QStringLiteral("no date in it"));
            } else {
                out << name + (allDates ? QStringLiteral(";VALUE=DATE:") : QStringLiteral(":"))
                        + dates.join(QLatin1Char(','));
            }
        } else if (line.name == "CATEGORIES" || line.name == "RESOURCES") {
            QStringList items;
            for (const QString &item : listItems(value)) {
                // Each item is escaped by itself before joining, so that the commas between items
                // stay separators: "A;B" becomes "A,B".
                items << textValue(item);
            }
            if (!items.isEmpty()) {
                out << name + QLatin1Char(':') + items.join(QLatin1Char(','));
            }
        } else if (line.name == "RRULE") {
            const QString rule = recurrenceRule(value);
            if (rule.isEmpty()) {
                leftOut(QStringLiteral("no iCalendar form"));
            } else {
                out << QStringLiteral("RRULE:") + rule;
            }
        } else if (line.name == "TRANSP") {
            const QString v = value.trimmed().toUpper();
            bool isNumber = false;
            // vCalendar gives a number here: 0 blocks the time and becomes OPAQUE, another number
            // becomes TRANSPARENT. The iCalendar words are accepted too.
            const int n = v.toInt(&isNumber);
            if (isNumber) {
                out << (n == 0 ? QStringLiteral("TRANSP:OPAQUE") : QStringLiteral("TRANSP:TRANSPARENT"));
            } else if (v == QLatin1String("OPAQUE") || v == QLatin1String("TRANSPARENT")) {
                out << QStringLiteral("TRANSP:") + v;
            } else {
                leftOut(QStringLiteral("unknown transparency"));
            }
        } else if (line.name == "STATUS") {
            const QString status = statusValue(value, component);
            if (status.isEmpty()) {
                leftOut(QStringLiteral("no iCalendar status"));
            } else {
                out << QStringLiteral("STATUS:") + status;
            }
        } else if (line.name == "CLASS") {
            const QString v = value.trimmed().toUpper();
            if (v == QLatin1String("PUBLIC") || v == QLatin1String("PRIVATE") || v == QLatin1String("CONFIDENTIAL")) {
                out << QStringLiteral("CLASS:") + v;
            } else {
                leftOut(QStringLiteral("unknown class"));
            }
        } else if (line.name == "PRIORITY" || line.name == "SEQUENCE") {
            bool ok = false;
            const int n = value.trimmed().toInt(&ok);
            // PRIORITY must lie between 0 and 9; SEQUENCE has no upper limit except that of int.
            if (ok && n >= 0 && (line.name != "PRIORITY" || n <= 9)) {
                out << name + QLatin1Char(':') + QString::number(n);
            } else {
                leftOut(QStringLiteral("not a number in range"));
            }
        } else if (line.name == "GEO") {
            const QStringList parts = value.split(QRegularExpression(QStringLiteral("[,;]")));
            bool latOk = false;
            bool lonOk = false;
            const double lat = parts.value(0).trimmed().toDouble(&latOk);
            const double lon = parts.value(1).trimmed().toDouble(&lonOk);
            if (parts.size() == 2 && latOk && lonOk) {
                out << QStringLiteral("GEO:%1;%2").arg(lat).arg(lon);
            } else {
                leftOut(QStringLiteral("not a position"));
            }
        } else if (line.name == "ATTENDEE" || line.name == "ORGANIZER") {
            const auto [person, address] = nameAndAddress(value);
            // A line break in the address would start a line of its own in the output. One inside
            // the name ends here as well: the pattern in nameAndAddress() then does not match, and
            // the whole text comes back as the address.
            if (address.isEmpty() || address.contains(QLatin1Char('\n'))) {
                leftOut(QStringLiteral("no address"));
                continue;
            }
            const QByteArray role = param(line, "ROLE").toUpper();
            // vCalendar can mark the organizer as an ATTENDEE with a role, while iCalendar has a
            // property for it, so the role may change the name written.
            const bool organizer = line.name == "ORGANIZER" || role == "ORGANIZER" || role == "OWNER";
            QString text = organizer ? QStringLiteral("ORGANIZER") : QStringLiteral("ATTENDEE");
            if (!person.isEmpty()) {
                text += QStringLiteral(";CN=") + quoteParam(person);
            }
            if (!organizer) {
                text += QStringLiteral(";ROLE=REQ-PARTICIPANT");
                const QString stat = partStat(param(line, "STATUS"));
                if (!stat.isEmpty()) {
                    text += QStringLiteral(";PARTSTAT=") + stat;
                }
                if (param(line, "RSVP").toUpper() == "YES" || param(line, "RSVP").toUpper() == "TRUE") {
                    text += QStringLiteral(";RSVP=TRUE");
                }
            }
            out << text + QStringLiteral(":mailto:") + address;
        } else if (line.name == "AALARM" || line.name == "DALARM") {
            const QStringList alarm = alarmComponent(
                value, line.name == "AALARM" ? QStringLiteral("AUDIO") : QStringLiteral("DISPLAY"), offset);
            if (alarm.isEmpty()) {
                leftOut(QStringLiteral("no alarm time"));
            } else {
                // Just gathered here; the lines are written when the component closes.
                alarms += alarm;
            }
        } else if (line.name.startsWith("X-") && !isICalendarName(line.name)) {
            leftOut(QStringLiteral("not an iCalendar name"));
        } else if (line.name.startsWith("X-")) {
            out << name + QLatin1Char(':') + extensionValue(value);
        } else {
            leftOut(QStringLiteral("no iCalendar form"));
        }
    }

    // Components are accepted only inside a calendar, so nothing has been written in this case,
    // and the empty result tells the caller that the text is no vCalendar.
    if (!sawCalendar) {
        return {};
    }
    // Input that breaks off early still gives balanced components: they are closed from the
    // innermost outwards, and waiting alarms go in before the END of their event or to-do.
    while (!stack.isEmpty()) {
        warn(warnings, QStringLiteral("%1 is not closed").arg(QString::fromLatin1(stack.last())));
        if (stack.last() != "VCALENDAR") {
            out += alarms;
            alarms.clear();
        }
        out << QStringLiteral("END:") + QString::fromLatin1(stack.takeLast());
    }
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace Brisco::VCalendarText
