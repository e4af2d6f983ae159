#include "icalformat.h"

#include "calendar_p.h"
#include "icalsupport_p.h"
#include "talclock.h"

#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

Q_LOGGING_CATEGORY(lcChronexFormat, "orvane.chronex.format")

namespace Chronex {

using namespace IcalSupport;

namespace {

const char SpliceName[] = "X-CHRONEX-SPLICE";
const char RichTextParameter[] = "X-CHRONEX-RICHTEXT";
const char AlarmEnabledName[] = "X-CHRONEX-ENABLED";
const char RecurrenceDueName[] = "X-CHRONEX-RECURRENCE-DUE";

// --- the text's own structure ---------------------------------------------
//
// libical reports neither line numbers nor properties it does not know, so
// the text is first read here: unfolded into content lines with their line
// numbers and grouped into components. This gives the errors their lines
// and keeps the exact text of everything this layer does not interpret.
//
// The scan works on the UTF-8 bytes that libical reads anyway. The unfolded
// lines lie one after the other in one buffer, joined by CRLF, so the text
// of a component is a slice of that buffer, and a line becomes a QString
// only when it is kept or named in a message. A file of many thousand
// events is read without a separate allocation per line.

struct ContentLine {
    qsizetype offset = 0; // in Scan::text
    qsizetype length = 0;
    QByteArrayView name; // upper-case
    int number = 0;
};

struct Block {
    QByteArrayView name; // upper-case component name
    int begin = 0;       // index of the BEGIN line
    int end = 0;         // index of the END line
    QList<Block> children;
};

// The names and blocks point into the scan's own buffers: a scan is moved,
// never copied.
struct Scan {
    Scan() = default;
    Scan(Scan &&) = default;
    Scan &operator=(Scan &&) = default;
    Scan(const Scan &) = delete;
    Scan &operator=(const Scan &) = delete;

    QByteArray text; // the unfolded lines, joined by CRLF
    QList<ContentLine> lines;
    QList<Block> blocks; // top level
    QString error;
    int errorLine = 0;
    // Upper-case copies of names that were not written in upper case.
    QList<QByteArray> names;

    QByteArrayView bytes(int line) const
    {
        return QByteArrayView(text).sliced(lines[line].offset, lines[line].length);
    }
    QString lineText(int line) const { return QString::fromUtf8(bytes(line)); }
    // The lines first ... last joined by CRLF.
    QByteArrayView range(int first, int last) const
    {
        const qsizetype from = lines[first].offset;
        return QByteArrayView(text).sliced(from, lines[last].offset + lines[last].length - from);
    }
    QString blockText(const Block &b) const { return QString::fromUtf8(range(b.begin, b.end)); }

    QByteArrayView upper(QByteArrayView name)
    {
        for (const char c : name) {
            if (c >= 'a' && c <= 'z') {
                names.append(name.toByteArray().toUpper());
                return names.last();
            }
        }
        return name;
    }
};

QString nameText(QByteArrayView name)
{
    return QString::fromUtf8(name);
}

bool nameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool validName(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        if (!nameChar(c))
            return false;
    }
    return true;
}

// The white space QString::trimmed() removes, as far as it is ASCII.
bool asciiBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isAscii(QByteArrayView text)
{
    for (const char c : text) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

// Whether a line holds white space only (Unicode's, as QString sees it).
bool blankLine(QByteArrayView line)
{
    for (const char c : line) {
        if (uchar(c) < 0x80 && !asciiBlank(c))
            return false;
    }
    return isAscii(line) || QString::fromUtf8(line).trimmed().isEmpty();
}

// Where a content line's value starts (after the first colon outside
// quotes); -1 when it has none.
qsizetype valueIndex(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype j = 0; j < line.size(); ++j) {
        if (line[j] == '"')
            quoted = !quoted;
        else if (line[j] == ':' && !quoted)
            return j + 1;
    }
    return -1;
}

QString valueOf(QByteArrayView line)
{
    const qsizetype v = valueIndex(line);
    return v < 0 ? QString() : QString::fromUtf8(line.sliced(v));
}

// The name of a content line as written, or an empty view when it is not
// one: letters, digits and dashes up to the parameters or the value. A value
// must follow the parameters; the name holds neither quotes nor colons, so
// the first colon outside quotes after it ends the parameters.
QByteArrayView lineName(QByteArrayView line)
{
    qsizetype i = 0;
    while (i < line.size() && nameChar(line[i]))
        ++i;
    if (i == 0 || i == line.size())
        return QByteArrayView();
    if (line[i] == ':')
        return line.first(i);
    if (line[i] != ';' || valueIndex(line.sliced(i)) < 0)
        return QByteArrayView();
    return line.first(i);
}

// The component a BEGIN or END line names, trimmed and in upper case as
// QString would make it; plain ASCII, as in every real file, needs no
// conversion.
QByteArrayView componentName(Scan &s, QByteArrayView line)
{
    QByteArrayView value = line.sliced(valueIndex(line));
    if (isAscii(value)) {
        while (!value.isEmpty() && asciiBlank(value.front()))
            value = value.sliced(1);
        while (!value.isEmpty() && asciiBlank(value.back()))
            value.chop(1);
        return s.upper(value);
    }
    s.names.append(QString::fromUtf8(value).trimmed().toUpper().toUtf8());
    return s.names.last();
}

constexpr int MaxNesting = 16;

Scan scan(const QByteArray &input)
{
    Scan s;
    // Each kept line costs at least two bytes of input (a character and a
    // line end) and at most two more in the text (its CRLF).
    s.text.resize(2 * input.size() + 2);
    char *const out = s.text.data();
    qsizetype used = 0;
    auto put = [&](const char *data, qsizetype size) {
        std::memcpy(out + used, data, size_t(size));
        used += size;
    };
    s.lines.reserve(input.size() / 32 + 1);
    // Physical lines end at CRLF, LF or a lone CR.
    const char *p = input.constData();
    const char *const end = p + input.size();
    const char *nextLf = nullptr;
    for (int number = 1;; ++number) {
        if (nextLf < p) {
            nextLf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            if (!nextLf)
                nextLf = end;
        }
        const char *eol = nextLf;
        if (const void *cr = std::memchr(p, '\r', size_t(eol - p)))
            eol = static_cast<const char *>(cr);
        const QByteArrayView l(p, eol - p);
        if (!l.isEmpty() && (l[0] == ' ' || l[0] == '\t') && !s.lines.isEmpty()) {
            put(l.data() + 1, l.size() - 1);
            s.lines.last().length += l.size() - 1;
        } else if (!blankLine(l)) {
            if (!s.lines.isEmpty())
                put("\r\n", 2);
            s.lines.append({used, l.size(), QByteArrayView(), number});
            put(l.data(), l.size());
        }
        if (eol == end)
            break;
        p = eol + (*eol == '\r' && eol + 1 < end && eol[1] == '\n' ? 2 : 1);
    }
    s.text.truncate(used);

    QList<Block> stack;
    auto fail = [&](const QString &message, int line) {
        s.error = QStringLiteral("line %1: %2").arg(line).arg(message);
        s.errorLine = line;
        s.blocks.clear();
        return std::move(s);
    };
    for (int i = 0; i < s.lines.size(); ++i) {
        const QByteArrayView text = s.bytes(i);
        const QByteArrayView name = s.upper(lineName(text));
        s.lines[i].name = name;
        const int number = s.lines[i].number;
        if (name.isEmpty())
            return fail(QStringLiteral("not an iCalendar line: \"%1\"").arg(s.lineText(i).left(60)), number);
        if (name == "BEGIN") {
            const QByteArrayView comp = componentName(s, text);
            if (!validName(comp))
                return fail(QStringLiteral("BEGIN without a component name"), number);
            // Real calendars nest three deep (VCALENDAR, VEVENT, VALARM).
            if (stack.size() >= MaxNesting)
                return fail(QStringLiteral("components nested too deeply"), number);
            Block b;
            b.name = comp;
            b.begin = i;
            stack.append(std::move(b));
        } else if (name == "END") {
            const QByteArrayView comp = componentName(s, text);
            if (stack.isEmpty())
                return fail(QStringLiteral("END:%1 without a matching BEGIN").arg(nameText(comp)), number);
            if (stack.last().name != comp)
                return fail(QStringLiteral("END:%1 where END:%2 was expected")
                                .arg(nameText(comp), nameText(stack.last().name)),
                            number);
            Block b = stack.takeLast();
            b.end = i;
            if (stack.isEmpty())
                s.blocks.append(std::move(b));
            else
                stack.last().children.append(std::move(b));
        } else if (stack.isEmpty()) {
            return fail(QStringLiteral("property %1 outside of any component").arg(nameText(name)), number);
        }
    }
    if (!stack.isEmpty()) {
        const ContentLine &open = s.lines[stack.last().begin];
        return fail(QStringLiteral("component %1 is never closed (END:%1 missing)").arg(nameText(stack.last().name)),
                    open.number);
    }
    if (s.blocks.isEmpty())
        return fail(QStringLiteral("no iCalendar data"), 1);
    return s;
}

// Calls f with the index of every property line directly inside a block
// (not in its children).
template<typename F>
void forOwnLines(const Block &b, F f)
{
    int i = b.begin + 1;
    for (const Block &child : b.children) {
        for (; i < child.begin; ++i)
            f(i);
        i = child.end + 1;
    }
    for (; i < b.end; ++i)
        f(i);
}

// Folds a content line at 75 octets without splitting a UTF-8 sequence.
QByteArray fold(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    int col = 0;
    for (int i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const bool continuation = (uchar(c) & 0xC0) == 0x80;
        if (col >= 74 && !continuation) {
            out += "\r\n ";
            col = 1;
        }
        out += c;
        ++col;
    }
    return out + "\r\n";
}

// --- reading ---------------------------------------------------------------

// The properties read into an incidence's or an alarm's own fields, in
// sorted order; every other line keeps its text.
constexpr QByteArrayView interpretedNames[] = {
    "ATTACH",      "ATTENDEE", "CATEGORIES", "CLASS",     "COMPLETED",        "CREATED",  "DESCRIPTION",
    "DTEND",       "DTSTAMP",  "DTSTART",    "DUE",       "DURATION",         "EXDATE",   "EXRULE",
    "LAST-MODIFIED", "LOCATION", "ORGANIZER", "PERCENT-COMPLETE", "PRIORITY",  "RDATE",    "RECURRENCE-ID",
    "RELATED-TO",  "RRULE",    "SEQUENCE",   "STATUS",    "SUMMARY",          "TRANSP",   "UID",
};

constexpr QByteArrayView interpretedAlarmNames[] = {"ACTION", "DESCRIPTION", "DURATION", "REPEAT", "TRIGGER"};

template<std::size_t N>
bool listed(const QByteArrayView (&names)[N], QByteArrayView name)
{
    return std::binary_search(std::begin(names), std::end(names), name);
}

// The kinds of component read here, by the scan's upper-case name; other
// names give ICAL_NO_COMPONENT.
const std::pair<QByteArrayView, icalcomponent_kind> kindsReadHere[] = {
    {"VEVENT", ICAL_VEVENT_COMPONENT},
    {"VTODO", ICAL_VTODO_COMPONENT},
    {"VJOURNAL", ICAL_VJOURNAL_COMPONENT},
    {"VTIMEZONE", ICAL_VTIMEZONE_COMPONENT},
};

icalcomponent_kind kindNamed(QByteArrayView name)
{
    for (const auto &[n, kind] : kindsReadHere) {
        if (n == name)
            return kind;
    }
    return ICAL_NO_COMPONENT;
}

bool readHere(icalcomponent_kind kind)
{
    return std::any_of(std::begin(kindsReadHere), std::end(kindsReadHere),
                       [kind](const auto &entry) { return entry.second == kind; });
}

// Zoned date-times from wall-clock readings. Qt finds the offset of a wall
// clock by consulting the zone data several times, at microseconds each;
// from an instant it consults it once. Between two transitions of a zone
// the offset is fixed, so a reading that lies well inside such a stretch is
// its wall clock less that offset. The stretches are learnt from readings
// made the slow way; readings near a transition always take the slow way.
class ZonedTimes
{
public:
    QDateTime make(const QDate &date, const QTime &time, const QTimeZone &zone);

private:
    // Further from a transition than any change of offset: no other reading
    // of the wall clock exists.
    static constexpr qint64 Margin = 2 * 86400 * 1000LL;
    static constexpr qint64 Unbounded = std::numeric_limits<qint64>::max() / 4;

    struct Stretch {
        QTimeZone zone;
        qint64 begin; // UTC milliseconds of the transitions around it
        qint64 end;
        int offset;
    };
    void learn(const QDateTime &dt, const QTimeZone &zone);

    QList<Stretch> mStretches;
};

QDateTime ZonedTimes::make(const QDate &date, const QTime &time, const QTimeZone &zone)
{
    if (date.isValid() && time.isValid()) {
        const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
        for (const Stretch &s : std::as_const(mStretches)) {
            const qint64 utc = wall - s.offset * 1000LL;
            if (utc - s.begin >= Margin && s.end - utc > Margin && s.zone == zone) {
                QDateTime dt = QDateTime::fromMSecsSinceEpoch(utc, zone);
                if (dt.offsetFromUtc() == s.offset)
                    return dt;
                break;
            }
        }
    }
    const QDateTime dt = zonedTime(date, time, zone);
    learn(dt, zone);
    return dt;
}

void ZonedTimes::learn(const QDateTime &dt, const QTimeZone &zone)
{
    if (!dt.isValid() || !zone.hasTransitions())
        return;
    const qint64 at = dt.toMSecsSinceEpoch();
    for (const Stretch &s : std::as_const(mStretches)) {
        if (at >= s.begin && at < s.end && s.zone == zone)
            return;
    }
    const QTimeZone::OffsetData before = zone.previousTransition(dt.addMSecs(1));
    const QTimeZone::OffsetData after = zone.nextTransition(dt);
    if (before.atUtc.isValid() && before.offsetFromUtc != dt.offsetFromUtc())
        return;
    mStretches.append({zone, before.atUtc.isValid() ? before.atUtc.toMSecsSinceEpoch() : -Unbounded,
                       after.atUtc.isValid() ? after.atUtc.toMSecsSinceEpoch() : Unbounded, dt.offsetFromUtc()});
}

class Reader
{
public:
    Reader(const Scan &scan, QStringList *warnings)
        : mScan(scan)
        , mWarnings(warnings)
    {
    }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;
    ~Reader()
    {
        for (icaltimezone *zone : std::as_const(mIcalZones))
            icaltimezone_free(zone, 1);
    }

    // Reads one VCALENDAR block; the incidences go to out.
    bool readCalendar(const Block &block, Incidence::List *out, Calendar *calendar);

    QString error() const { return mError; }
    int errorLine() const { return mErrorLine; }

private:
    // False, having read nothing, where the components cannot be read one by
    // one as libical would read them in the calendar.
    bool readComponentsApart(const Block &block, Incidence::List *out);
    bool readComponentsTogether(const Block &block, Incidence::List *out);
    IcalSupport::ComponentPtr parse(const Block &block);
    // The kind libical gives the component a BEGIN line opens; none where
    // the line is not a plain "BEGIN:NAME".
    std::optional<icalcomponent_kind> kindRead(int beginLine) const;
    void problem(const QString &message, int line);
    void learnZones(const QList<icalcomponent *> &vtimezones);
    // tzid is the UTF-8 text of a TZID.
    QTimeZone zoneFor(const QByteArray &tzid);
    QTimeZone zoneFor(const char *tzid);
    // The text of a value that repeats across a calendar (a category), one
    // shared copy for all its uses.
    QString sharedText(const char *utf8);
    QDateTime readTime(icalproperty *p, const icaltimetype &t, bool *isDate = nullptr);
    Incidence::Ptr readIncidence(icalcomponent *c, const Block &block);
    void readCommon(icalcomponent *c, const Block &block, Incidence *incidence, bool *broken);
    Alarm::Ptr readAlarm(icalcomponent *c, const Block &block);
    void readCustom(icalproperty *p, CustomProperties *target);
    int lineOf(const Block &block, const QString &propertyName) const;

    const Scan &mScan;
    QStringList *mWarnings;
    QHash<QByteArray, QTimeZone> mZones;
    // The zone the last time was read in: files mostly use one or two.
    bool mHasLastZone = false;
    QByteArray mLastTzid;
    QTimeZone mLastZone;
    QHash<QByteArray, icaltimezone *> mIcalZones;
    ZonedTimes mZonedTimes;
    QByteArray mText; // what libical parses; kept for its capacity
    QList<std::pair<QByteArray, QString>> mSharedTexts;
    QString mError;
    int mErrorLine = 0;
};

void Reader::problem(const QString &message, int line)
{
    const QString text = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(message) : message;
    mWarnings->append(text);
    qCWarning(lcChronexFormat) << text;
    if (mError.isEmpty()) {
        mError = text;
        mErrorLine = line;
    }
}

IcalSupport::ComponentPtr Reader::parse(const Block &block)
{
    mText.truncate(0);
    mText.append(mScan.range(block.begin, block.end));
    return IcalSupport::ComponentPtr(icalparser_parse_string(mText.constData()));
}

std::optional<icalcomponent_kind> Reader::kindRead(int beginLine) const
{
    const QByteArrayView line = mScan.bytes(beginLine);
    constexpr qsizetype valueAt = 6; // after "BEGIN:"
    if (line.size() <= valueAt || line[valueAt - 1] != ':')
        return std::nullopt;
    const QByteArrayView value = line.sliced(valueAt);
    if (!validName(value))
        return std::nullopt;
    return icalcomponent_string_to_kind(value.toByteArray().constData());
}

int Reader::lineOf(const Block &block, const QString &propertyName) const
{
    const QByteArray name = propertyName.toUtf8();
    int number = 0;
    forOwnLines(block, [&](int i) {
        if (number == 0 && mScan.lines[i].name == name)
            number = mScan.lines[i].number;
    });
    return number > 0 ? number : mScan.lines[block.begin].number;
}

QString Reader::sharedText(const char *utf8)
{
    if (!utf8)
        return QString();
    const QByteArrayView key(utf8, qstrlen(utf8));
    for (const auto &[bytes, text] : std::as_const(mSharedTexts)) {
        if (bytes == key)
            return text;
    }
    const QString text = QString::fromUtf8(key);
    // Vocabularies are small: a short list, searched without hashing. Texts
    // beyond it are simply not shared.
    if (mSharedTexts.size() < 64)
        mSharedTexts.append({key.toByteArray(), text});
    return text;
}

QTimeZone Reader::zoneFor(const char *tzid)
{
    const char *id = tzid ? tzid : "";
    if (mHasLastZone && qstrcmp(mLastTzid.constData(), id) == 0)
        return mLastZone;
    mLastTzid = QByteArray(id);
    mLastZone = zoneFor(mLastTzid);
    mHasLastZone = true;
    return mLastZone;
}

QTimeZone Reader::zoneFor(const QByteArray &utf8)
{
    const auto cached = mZones.constFind(utf8);
    if (cached != mZones.constEnd())
        return *cached;
    const QString tzid = QString::fromUtf8(utf8);
    QTimeZone zone;
    auto tryId = [&](const QString &id) {
        // Qt reads unknown names as POSIX zone rules; only real ids count.
        if (!zone.isValid() && !id.isEmpty() && QTimeZone::isTimeZoneIdAvailable(id.toUtf8()))
            zone = QTimeZone(id.toUtf8());
    };
    tryId(tzid);
    // Ids behind a path ("/vendor/.../Europe/Berlin").
    const QStringList parts = tzid.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int n = qMin<qsizetype>(3, parts.size()); n >= 1 && !zone.isValid(); --n)
        tryId(parts.mid(parts.size() - n).join(QLatin1Char('/')));
    if (!zone.isValid()) {
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid.toUtf8());
        tryId(QString::fromUtf8(iana));
    }
    if (!zone.isValid() && (tzid.compare(QLatin1String("UTC"), Qt::CaseInsensitive) == 0
                            || tzid.compare(QLatin1String("GMT"), Qt::CaseInsensitive) == 0))
        zone = QTimeZone::utc();
    mZones.insert(utf8, zone);
    return zone;
}

void Reader::learnZones(const QList<icalcomponent *> &vtimezones)
{
    for (icalcomponent *tz : vtimezones) {
        icalproperty *idProp = icalcomponent_get_first_property(tz, ICAL_TZID_PROPERTY);
        if (!idProp)
            continue;
        const QByteArray tzid(icalproperty_get_tzid(idProp));
        QTimeZone zone = zoneFor(tzid);
        if (!zone.isValid()) {
            // X-LIC-LOCATION names the zone a VTIMEZONE was made from.
            for (icalproperty *p = icalcomponent_get_first_property(tz, ICAL_X_PROPERTY); p;
                 p = icalcomponent_get_next_property(tz, ICAL_X_PROPERTY)) {
                const QByteArray location(icalproperty_get_x(p));
                if (qstrcmp(icalproperty_get_x_name(p), "X-LIC-LOCATION") == 0
                    && QTimeZone::isTimeZoneIdAvailable(location)) {
                    zone = QTimeZone(location);
                    mZones.insert(tzid, zone);
                    mHasLastZone = false;
                }
            }
        }
        if (!zone.isValid()) {
            // A zone Qt does not know: its own rules still give exact UTC times.
            IcalSupport::ComponentPtr copy(icalcomponent_new_clone(tz));
            icaltimezone *itz = icaltimezone_new();
            if (icaltimezone_set_component(itz, copy.get())) {
                copy.release(); // owned by itz now
                // Of two definitions of one TZID the one learnt last counts.
                if (icaltimezone *earlier = mIcalZones.value(tzid))
                    icaltimezone_free(earlier, 1);
                mIcalZones.insert(tzid, itz);
            } else {
                icaltimezone_free(itz, 1);
            }
        }
    }
}

QDateTime Reader::readTime(icalproperty *p, const icaltimetype &t, bool *isDate)
{
    if (icaltime_is_null_time(t))
        return QDateTime();
    const QDate date = toDate(t);
    if (!date.isValid())
        return QDateTime();
    if (isDate)
        *isDate = t.is_date;
    if (t.is_date)
        return QDateTime(date, QTime(0, 0), Qt::LocalTime);
    const QTime time = toTime(t);
    if (icaltime_is_utc(t))
        return QDateTime(date, time, Qt::UTC);
    icalparameter *tzParam = p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
    if (!tzParam)
        return localTime(date, time);
    const char *tzid = icalparameter_get_tzid(tzParam);
    const QTimeZone zone = zoneFor(tzid);
    if (zone.isValid())
        return mZonedTimes.make(date, time, zone);
    if (icaltimezone *itz = mIcalZones.value(QByteArray(tzid))) {
        icaltimetype u = t;
        u.zone = nullptr;
        icaltimezone_convert_time(&u, itz, icaltimezone_get_utc_timezone());
        mWarnings->append(
            QStringLiteral("time zone \"%1\" is unknown here; its times are read as UTC").arg(fromUtf8(tzid)));
        return QDateTime(toDate(u), toTime(u), Qt::UTC);
    }
    mWarnings->append(
        QStringLiteral("time zone \"%1\" is not defined; its times are read as floating").arg(fromUtf8(tzid)));
    return QDateTime(date, time, Qt::LocalTime);
}

QString unescapeNewlines(QString value)
{
    return value.replace(QLatin1String("\\n"), QLatin1String("\n")).replace(QLatin1String("\\N"), QLatin1String("\n"));
}

void Reader::readCustom(icalproperty *p, CustomProperties *target)
{
    const QByteArray name = QByteArray(icalproperty_get_x_name(p)).toUpper();
    if (name.isEmpty() || CustomProperties::isVolatileName(name) || name.startsWith("X-LIC-")
        || name.startsWith("X-CHRONEX-"))
        return;
    QStringList params;
    for (icalparameter *par = icalproperty_get_first_parameter(p, ICAL_ANY_PARAMETER); par;
         par = icalproperty_get_next_parameter(p, ICAL_ANY_PARAMETER)) {
        OwnedString text(icalparameter_as_ical_string_r(par));
        params.append(fromUtf8(text.get()));
    }
    const QString value = unescapeNewlines(fromUtf8(icalproperty_get_x(p)));
    target->setNonKWordCustomProperty(name, value,
                                      params.isEmpty() ? QString() : QLatin1Char(';') + params.join(QLatin1Char(';')));
}

bool isRich(icalproperty *p)
{
    for (icalparameter *par = icalproperty_get_first_parameter(p, ICAL_X_PARAMETER); par;
         par = icalproperty_get_next_parameter(p, ICAL_X_PARAMETER)) {
        if (qstricmp(icalparameter_get_xname(par), RichTextParameter) == 0)
            return qstricmp(icalparameter_get_xvalue(par), "TRUE") == 0;
    }
    return false;
}

QString mailAddress(const char *value)
{
    QString v = fromUtf8(value).trimmed();
    if (v.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        v = v.mid(7);
    return v;
}

// Two-way maps between libical's enumerations and ours; the first entry is
// what an unlisted value maps to.
template<typename A, typename B, std::size_t N>
B mapTo(const std::pair<A, B> (&table)[N], A value)
{
    for (const auto &entry : table) {
        if (entry.first == value)
            return entry.second;
    }
    return table[0].second;
}

template<typename A, typename B, std::size_t N>
A mapFrom(const std::pair<A, B> (&table)[N], B value)
{
    for (const auto &entry : table) {
        if (entry.second == value)
            return entry.first;
    }
    return table[0].first;
}

const std::pair<icalparameter_partstat, Attendee::PartStat> partStats[] = {
    {ICAL_PARTSTAT_NEEDSACTION, Attendee::NeedsAction}, {ICAL_PARTSTAT_ACCEPTED, Attendee::Accepted},
    {ICAL_PARTSTAT_DECLINED, Attendee::Declined},       {ICAL_PARTSTAT_TENTATIVE, Attendee::Tentative},
    {ICAL_PARTSTAT_DELEGATED, Attendee::Delegated},     {ICAL_PARTSTAT_COMPLETED, Attendee::Completed},
    {ICAL_PARTSTAT_INPROCESS, Attendee::InProcess},     {ICAL_PARTSTAT_NONE, Attendee::None},
};

const std::pair<icalparameter_role, Attendee::Role> roles[] = {
    {ICAL_ROLE_REQPARTICIPANT, Attendee::ReqParticipant},
    {ICAL_ROLE_CHAIR, Attendee::Chair},
    {ICAL_ROLE_OPTPARTICIPANT, Attendee::OptParticipant},
    {ICAL_ROLE_NONPARTICIPANT, Attendee::NonParticipant},
};

const std::pair<icalproperty_action, Alarm::Type> actions[] = {
    {ICAL_ACTION_DISPLAY, Alarm::Display},
    {ICAL_ACTION_AUDIO, Alarm::Audio},
    {ICAL_ACTION_EMAIL, Alarm::Email},
    {ICAL_ACTION_PROCEDURE, Alarm::Procedure},
};

Duration toDuration(const icaldurationtype &d)
{
    const int sign = d.is_neg ? -1 : 1;
    if (d.hours == 0 && d.minutes == 0 && d.seconds == 0)
        return Duration(sign * int(d.weeks * 7 + d.days), Duration::Days);
    return Duration(sign * int((d.weeks * 7 + d.days) * 86400 + d.hours * 3600 + d.minutes * 60 + d.seconds));
}

icaldurationtype fromDuration(const Duration &d)
{
    icaldurationtype r = icaldurationtype_null_duration();
    const qint64 v = d.value();
    r.is_neg = v < 0;
    const qint64 a = qAbs(v);
    if (d.isDaily()) {
        r.days = uint(a);
    } else {
        r.days = uint(a / 86400);
        r.hours = uint((a % 86400) / 3600);
        r.minutes = uint((a % 3600) / 60);
        r.seconds = uint(a % 60);
    }
    return r;
}

Incidence::Secrecy secrecy(icalproperty_class c)
{
    switch (c) {
    case ICAL_CLASS_PRIVATE:
        return Incidence::SecrecyPrivate;
    case ICAL_CLASS_CONFIDENTIAL:
        return Incidence::SecrecyConfidential;
    default:
        break;
    }
    return Incidence::SecrecyPublic;
}

const std::pair<icalproperty_status, Incidence::Status> statuses[] = {
    {ICAL_STATUS_NONE, Incidence::StatusNone},
    {ICAL_STATUS_TENTATIVE, Incidence::StatusTentative}, {ICAL_STATUS_CONFIRMED, Incidence::StatusConfirmed},
    {ICAL_STATUS_COMPLETED, Incidence::StatusCompleted}, {ICAL_STATUS_NEEDSACTION, Incidence::StatusNeedsAction},
    {ICAL_STATUS_CANCELLED, Incidence::StatusCanceled},  {ICAL_STATUS_INPROCESS, Incidence::StatusInProcess},
    {ICAL_STATUS_DRAFT, Incidence::StatusDraft},         {ICAL_STATUS_FINAL, Incidence::StatusFinal},
};

// A date-time written in our own X- properties ("20240101T090000Z", "20240101").
QString compactTime(const QDateTime &dt, bool allDay)
{
    if (allDay)
        return dt.date().toString(QStringLiteral("yyyyMMdd"));
    return dt.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QDateTime parseCompactTime(const QString &text, const QDateTime &like)
{
    if (text.size() == 8) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        return d.isValid() ? makeLike(like, d, QTime(0, 0)) : QDateTime();
    }
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (!dt.isValid())
        return QDateTime();
    dt.setTimeSpec(Qt::UTC);
    return like.isValid() ? convertedLike(dt, like) : dt;
}

Alarm::Ptr Reader::readAlarm(icalcomponent *c, const Block &block)
{
    Alarm::Ptr alarm(new Alarm);
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(p)) {
        case ICAL_ACTION_PROPERTY:
            alarm->setType(mapTo(actions, icalproperty_get_action(p)));
            break;
        case ICAL_TRIGGER_PROPERTY: {
            const icaltriggertype trigger = icalproperty_get_trigger(p);
            if (!icaltime_is_null_time(trigger.time)) {
                alarm->setTime(readTime(p, trigger.time));
            } else {
                const Duration offset = toDuration(trigger.duration);
                icalparameter *rel = icalproperty_get_first_parameter(p, ICAL_RELATED_PARAMETER);
                if (rel && icalparameter_get_related(rel) == ICAL_RELATED_END)
                    alarm->setEndOffset(offset);
                else
                    alarm->setStartOffset(offset);
            }
            break;
        }
        case ICAL_DESCRIPTION_PROPERTY:
            alarm->setText(fromUtf8(icalproperty_get_description(p)));
            break;
        case ICAL_REPEAT_PROPERTY:
            alarm->setRepetition(icalproperty_get_repeat(p), alarm->snoozeTime());
            break;
        case ICAL_DURATION_PROPERTY:
            alarm->setRepetition(alarm->repeatCount(), toDuration(icalproperty_get_duration(p)));
            break;
        case ICAL_X_PROPERTY:
            if (qstricmp(icalproperty_get_x_name(p), AlarmEnabledName) == 0)
                alarm->setEnabled(qstricmp(icalproperty_get_x(p), "FALSE") != 0);
            else
                readCustom(p, alarm.data());
            break;
        default:
            break;
        }
    }
    QStringList preserved;
    forOwnLines(block, [&](int i) {
        const QByteArrayView name = mScan.lines[i].name;
        if (!listed(interpretedAlarmNames, name) && !name.startsWith("X-"))
            preserved.append(mScan.lineText(i));
    });
    alarm->setPreservedProperties(preserved);
    return alarm;
}

void Reader::readCommon(icalcomponent *c, const Block &block, Incidence *incidence, bool *broken)
{
    const int blockLine = mScan.lines[block.begin].number;
    QStringList categories;
    QStringList preserved;
    bool allDay = false;
    QDateTime start;
    QDateTime end;
    QDateTime due;
    bool hasEnd = false;
    Duration duration;
    bool hasDuration = false;
    QString recurrenceDue;
    QList<icalrecurrencetype> rrules;
    QList<icalrecurrencetype> exrules;
    DateTimeList rdates;
    DateList rdateDates;
    DateTimeList exdates;
    DateList exdateDates;
    Attendee::List attendees;

    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(p)) {
        case ICAL_UID_PROPERTY:
            // An escape libical does not know becomes a blank, which a
            // written file cannot keep at either end; a blank uid is none.
            incidence->setUid(fromUtf8(icalproperty_get_uid(p)).trimmed());
            break;
        case ICAL_SUMMARY_PROPERTY:
            incidence->setSummary(fromUtf8(icalproperty_get_summary(p)), isRich(p));
            break;
        case ICAL_DESCRIPTION_PROPERTY:
            incidence->setDescription(fromUtf8(icalproperty_get_description(p)), isRich(p));
            break;
        case ICAL_LOCATION_PROPERTY:
            incidence->setLocation(fromUtf8(icalproperty_get_location(p)), isRich(p));
            break;
        case ICAL_CATEGORIES_PROPERTY: {
            // libical gives most lists one value per property already.
            const QString value = sharedText(icalproperty_get_categories(p));
            if (value.contains(QLatin1Char(',')))
                categories += value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            else if (!value.isEmpty())
                categories.append(value);
            break;
        }
        case ICAL_PRIORITY_PROPERTY:
            incidence->setPriority(icalproperty_get_priority(p));
            break;
        case ICAL_CLASS_PROPERTY:
            incidence->setSecrecy(secrecy(icalproperty_get_class(p)));
            break;
        case ICAL_STATUS_PROPERTY:
            incidence->setStatus(mapTo(statuses, icalproperty_get_status(p)));
            break;
        case ICAL_DTSTART_PROPERTY:
            start = readTime(p, icalproperty_get_dtstart(p), &allDay);
            break;
        case ICAL_DTEND_PROPERTY:
            end = readTime(p, icalproperty_get_dtend(p));
            hasEnd = end.isValid();
            break;
        case ICAL_DUE_PROPERTY: {
            bool dueIsDate = false;
            due = readTime(p, icalproperty_get_due(p), &dueIsDate);
            if (!start.isValid() && dueIsDate)
                allDay = true;
            break;
        }
        case ICAL_DURATION_PROPERTY:
            duration = toDuration(icalproperty_get_duration(p));
            hasDuration = true;
            break;
        case ICAL_COMPLETED_PROPERTY:
            if (incidence->type() == Incidence::TypeTodo)
                static_cast<Todo *>(incidence)->setCompleted(readTime(p, icalproperty_get_completed(p)));
            break;
        case ICAL_PERCENTCOMPLETE_PROPERTY:
            if (incidence->type() == Incidence::TypeTodo) {
                auto *todo = static_cast<Todo *>(incidence);
                const QDateTime done = todo->completed();
                todo->setPercentComplete(icalproperty_get_percentcomplete(p));
                if (done.isValid())
                    todo->setCompleted(done);
            }
            break;
        case ICAL_RRULE_PROPERTY:
            rrules.append(icalproperty_get_rrule(p));
            break;
        case ICAL_EXRULE_PROPERTY:
            exrules.append(icalproperty_get_exrule(p));
            break;
        case ICAL_RDATE_PROPERTY: {
            const icaldatetimeperiodtype v = icalproperty_get_rdate(p);
            const icaltimetype t = icaltime_is_null_time(v.time) ? v.period.start : v.time;
            bool isDate = false;
            const QDateTime dt = readTime(p, t, &isDate);
            if (dt.isValid()) {
                if (isDate)
                    rdateDates.append(dt.date());
                else
                    rdates.append(dt);
            }
            break;
        }
        case ICAL_EXDATE_PROPERTY: {
            bool isDate = false;
            const QDateTime dt = readTime(p, icalproperty_get_exdate(p), &isDate);
            if (dt.isValid()) {
                if (isDate)
                    exdateDates.append(dt.date());
                else
                    exdates.append(dt);
            }
            break;
        }
        case ICAL_RECURRENCEID_PROPERTY: {
            incidence->setRecurrenceId(readTime(p, icalproperty_get_recurrenceid(p)));
            icalparameter *range = icalproperty_get_first_parameter(p, ICAL_RANGE_PARAMETER);
            incidence->setThisAndFuture(range && icalparameter_get_range(range) == ICAL_RANGE_THISANDFUTURE);
            break;
        }
        case ICAL_ORGANIZER_PROPERTY: {
            Person organizer(QString(), mailAddress(icalproperty_get_organizer(p)));
            if (icalparameter *cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER))
                organizer.setName(fromUtf8(icalparameter_get_cn(cn)));
            incidence->setOrganizer(organizer);
            break;
        }
        case ICAL_ATTENDEE_PROPERTY: {
            Attendee a(QString(), mailAddress(icalproperty_get_attendee(p)));
            a.setStatus(Attendee::None);
            QStringList extra;
            for (icalparameter *par = icalproperty_get_first_parameter(p, ICAL_ANY_PARAMETER); par;
                 par = icalproperty_get_next_parameter(p, ICAL_ANY_PARAMETER)) {
                switch (icalparameter_isa(par)) {
                case ICAL_CN_PARAMETER:
                    a.setName(fromUtf8(icalparameter_get_cn(par)));
                    break;
                case ICAL_PARTSTAT_PARAMETER:
                    a.setStatus(mapTo(partStats, icalparameter_get_partstat(par)));
                    break;
                case ICAL_ROLE_PARAMETER:
                    a.setRole(mapTo(roles, icalparameter_get_role(par)));
                    break;
                case ICAL_RSVP_PARAMETER:
                    a.setRSVP(icalparameter_get_rsvp(par) == ICAL_RSVP_TRUE);
                    break;
                case ICAL_DELEGATEDTO_PARAMETER:
                    a.setDelegate(mailAddress(icalparameter_get_delegatedto(par)));
                    break;
                case ICAL_DELEGATEDFROM_PARAMETER:
                    a.setDelegator(mailAddress(icalparameter_get_delegatedfrom(par)));
                    break;
                case ICAL_X_PARAMETER:
                    if (qstricmp(icalparameter_get_xname(par), "X-UID") == 0) {
                        a.setUid(fromUtf8(icalparameter_get_xvalue(par)));
                        break;
                    }
                    Q_FALLTHROUGH();
                default: {
                    OwnedString text(icalparameter_as_ical_string_r(par));
                    extra.append(fromUtf8(text.get()));
                    break;
                }
                }
            }
            a.setExtraParameters(extra);
            attendees.append(a);
            break;
        }
        case ICAL_ATTACH_PROPERTY: {
            icalattach *att = icalproperty_get_attach(p);
            if (!att)
                break;
            Attachment a;
            if (icalattach_get_is_url(att)) {
                a.setUri(fromUtf8(icalattach_get_url(att)));
            } else {
                const char *data = reinterpret_cast<const char *>(icalattach_get_data(att));
                a.setDecodedData(QByteArray::fromBase64(QByteArray(data ? data : "")));
            }
            if (icalparameter *fmt = icalproperty_get_first_parameter(p, ICAL_FMTTYPE_PARAMETER))
                a.setMimeType(fromUtf8(icalparameter_get_fmttype(fmt)));
            for (icalparameter *par = icalproperty_get_first_parameter(p, ICAL_X_PARAMETER); par;
                 par = icalproperty_get_next_parameter(p, ICAL_X_PARAMETER)) {
                if (qstricmp(icalparameter_get_xname(par), "X-LABEL") == 0)
                    a.setLabel(fromUtf8(icalparameter_get_xvalue(par)));
            }
            if (!a.isEmpty())
                incidence->addAttachment(a);
            break;
        }
        case ICAL_TRANSP_PROPERTY:
            if (incidence->type() == Incidence::TypeEvent)
                static_cast<Event *>(incidence)->setTransparency(
                    icalproperty_get_transp(p) == ICAL_TRANSP_TRANSPARENT ? Event::Transparent : Event::Opaque);
            break;
        case ICAL_CREATED_PROPERTY:
            incidence->setCreated(readTime(p, icalproperty_get_created(p)));
            break;
        case ICAL_LASTMODIFIED_PROPERTY:
            incidence->setLastModified(readTime(p, icalproperty_get_lastmodified(p)));
            break;
        case ICAL_SEQUENCE_PROPERTY:
            incidence->setRevision(icalproperty_get_sequence(p));
            break;
        case ICAL_RELATEDTO_PROPERTY: {
            icalparameter *rel = icalproperty_get_first_parameter(p, ICAL_RELTYPE_PARAMETER);
            if (!rel || icalparameter_get_reltype(rel) == ICAL_RELTYPE_PARENT)
                incidence->setRelatedTo(fromUtf8(icalproperty_get_relatedto(p)));
            break;
        }
        case ICAL_X_PROPERTY:
            if (qstricmp(icalproperty_get_x_name(p), RecurrenceDueName) == 0)
                recurrenceDue = fromUtf8(icalproperty_get_x(p));
            else
                readCustom(p, incidence);
            break;
        case ICAL_XLICERROR_PROPERTY: {
            const QString message = fromUtf8(icalproperty_get_xlicerror(p));
            // libical drops properties it does not know; their text is kept
            // below, so that is no error.
            if (message.startsWith(QLatin1String("Parse error in property name")))
                break;
            static const QRegularExpression propertyIn(QStringLiteral("in ([A-Z-]+) property"));
            const auto m = propertyIn.match(message);
            const int line = m.hasMatch() ? lineOf(block, m.captured(1)) : blockLine;
            problem(QStringLiteral("%1 \"%2\": %3").arg(nameText(block.name), incidence->uid(), message), line);
            if (m.hasMatch() && (m.captured(1) == QLatin1String("DTSTART")))
                *broken = true;
            break;
        }
        default:
            break;
        }
    }

    // Everything not interpreted keeps its exact text.
    forOwnLines(block, [&](int i) {
        const QByteArrayView name = mScan.lines[i].name;
        if (name.startsWith("X-") || name == "BEGIN" || name == "END")
            return;
        if (name == "RELATED-TO") {
            const QString text = mScan.lineText(i);
            if (text.contains(QLatin1String("RELTYPE="), Qt::CaseInsensitive)
                && !text.contains(QLatin1String("RELTYPE=PARENT"), Qt::CaseInsensitive))
                preserved.append(text);
            return;
        }
        if (!listed(interpretedNames, name))
            preserved.append(mScan.lineText(i));
    });
    incidence->setPreservedProperties(preserved);
    QStringList components;
    for (const Block &child : block.children) {
        if (child.name != "VALARM")
            components.append(mScan.blockText(child));
    }
    incidence->setPreservedComponents(components);

    incidence->setCategories(categories);
    incidence->setAllDay(allDay);
    incidence->setDtStart(start);
    if (incidence->type() == Incidence::TypeEvent) {
        auto *event = static_cast<Event *>(incidence);
        if (hasEnd) {
            // The file's end date of an all-day event is exclusive.
            if (allDay)
                end = end.addDays(-1);
            event->setDtEnd(start.isValid() && end < start ? start : end);
        } else if (hasDuration) {
            event->setDuration(duration);
        }
    } else if (incidence->type() == Incidence::TypeTodo) {
        auto *todo = static_cast<Todo *>(incidence);
        if (!due.isValid() && hasDuration && start.isValid())
            due = duration.end(start);
        todo->setDtDue(due, true);
    }

    if (!rrules.isEmpty() || !rdates.isEmpty() || !rdateDates.isEmpty() || !exdates.isEmpty()
        || !exdateDates.isEmpty()) {
        const QDateTime base = incidence->dateTime(Incidence::RoleRecurrenceStart);
        Recurrence *r = incidence->recurrence();
        auto convert = [&](const QList<icalrecurrencetype> &list) {
            RecurrenceRule::List rules;
            for (const icalrecurrencetype &recur : list) {
                RecurrenceRule rule = fromIcal(recur);
                // A floating UNTIL is on the start's wall clock.
                if (!icaltime_is_null_time(recur.until) && !recur.until.is_date && !icaltime_is_utc(recur.until)
                    && base.isValid())
                    rule.setUntil(makeLike(base, toDate(recur.until), toTime(recur.until)).toUTC());
                if (rule.isValid())
                    rules.append(rule);
            }
            return rules;
        };
        r->setRRules(convert(rrules));
        r->setExRules(convert(exrules));
        r->setRDateTimes(rdates);
        r->setRDates(rdateDates);
        r->setExDateTimes(exdates);
        r->setExDates(exdateDates);
        if (incidence->type() == Incidence::TypeTodo && !recurrenceDue.isEmpty()) {
            auto *todo = static_cast<Todo *>(incidence);
            const QDateTime rd =
                parseCompactTime(recurrenceDue, todo->hasDueDate() ? todo->dtDue(true) : todo->dtStart(true));
            if (rd.isValid())
                todo->setDtRecurrence(rd);
        }
    }
    incidence->setAttendees(attendees);
}

Incidence::Ptr Reader::readIncidence(icalcomponent *c, const Block &block)
{
    Incidence::Ptr incidence;
    switch (icalcomponent_isa(c)) {
    case ICAL_VEVENT_COMPONENT:
        incidence.reset(new Event);
        break;
    case ICAL_VTODO_COMPONENT:
        incidence.reset(new Todo);
        break;
    case ICAL_VJOURNAL_COMPONENT:
        incidence.reset(new Journal);
        break;
    default:
        return Incidence::Ptr();
    }
    bool broken = false;
    readCommon(c, block, incidence.data(), &broken);
    const int line = mScan.lines[block.begin].number;
    if (incidence->uid().isEmpty()) {
        incidence->setUid(CalFormat::createUniqueId());
        mWarnings->append(
            QStringLiteral("line %1: %2 without UID; a new one was given").arg(line).arg(nameText(block.name)));
    }
    if (incidence->type() == Incidence::TypeEvent && !incidence->dtStart().isValid()) {
        if (!broken)
            problem(QStringLiteral("%1 \"%2\" has no start (DTSTART)").arg(nameText(block.name), incidence->uid()),
                    lineOf(block, QStringLiteral("DTSTART")));
        return Incidence::Ptr();
    }
    if (broken)
        return Incidence::Ptr();
    int alarmIndex = 0;
    QList<const Block *> alarmBlocks;
    for (const Block &child : block.children) {
        if (child.name == "VALARM")
            alarmBlocks.append(&child);
    }
    for (icalcomponent *a = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(c, ICAL_VALARM_COMPONENT)) {
        if (alarmIndex < alarmBlocks.size())
            incidence->addAlarm(readAlarm(a, *alarmBlocks[alarmIndex]));
        ++alarmIndex;
    }
    incidence->removeVolatileProperties();
    return incidence;
}

// A calendar of thousands of events is, for libical, a tree of hundreds of
// thousands of nodes; building it whole, reading it and freeing it costs
// about as much again as the parse itself, in memory traffic. So the
// calendar's components are parsed one at a time, each read and freed while
// its memory is still hot.
//
// libical reads each line against the stack of open components only, so a
// component parsed alone is the one it builds inside the calendar, with
// three exceptions the checks below rule out; where one applies, the
// calendar is parsed whole as before:
// - libical takes a component's kind from its BEGIN value by prefix
//   ("BEGIN:VEVENTS" is an event to it); every component of a kind read here
//   must be named alike by libical and by the scan;
// - libical reads a text up to its first NUL character;
// - EXDATE times look up their TZID among the calendar's VTIMEZONEs before
//   libical's own zones, which makes a difference only where libical's own
//   zone would be UTC.
bool Reader::readComponentsApart(const Block &block, Incidence::List *out)
{
    if (mScan.range(block.begin, block.end).contains('\0') || kindRead(block.begin) != ICAL_VCALENDAR_COMPONENT)
        return false;
    QList<const Block *> zoneBlocks;
    QList<const Block *> incidenceBlocks;
    incidenceBlocks.reserve(block.children.size());
    for (const Block &child : block.children) {
        const icalcomponent_kind named = kindNamed(child.name);
        const std::optional<icalcomponent_kind> read = kindRead(child.begin);
        if (!read || (*read != named && (readHere(*read) || readHere(named))))
            return false;
        if (named == ICAL_VTIMEZONE_COMPONENT)
            zoneBlocks.append(&child);
        else if (named != ICAL_NO_COMPONENT)
            incidenceBlocks.append(&child);
    }

    // In the calendar libical keeps the VTIMEZONEs first, the last one read
    // at the front; they are learnt in that order.
    std::vector<IcalSupport::ComponentPtr> zones;
    QList<icalcomponent *> zoneList;
    for (auto it = zoneBlocks.crbegin(); it != zoneBlocks.crend(); ++it) {
        zones.push_back(parse(**it));
        icalcomponent *tz = zones.back().get();
        if (!tz || icalcomponent_isa(tz) != ICAL_VTIMEZONE_COMPONENT)
            return false;
        if (icalproperty *id = icalcomponent_get_first_property(tz, ICAL_TZID_PROPERTY)) {
            const char *tzid = icalproperty_get_tzid(id);
            icaltimezone *builtin = icaltimezone_get_builtin_timezone_from_tzid(tzid);
            if (!builtin)
                builtin = icaltimezone_get_builtin_timezone(tzid);
            if (builtin && builtin == icaltimezone_get_utc_timezone())
                return false;
        }
        zoneList.append(tz);
    }
    learnZones(zoneList);

    const qsizetype outSize = out->size();
    const qsizetype warningCount = mWarnings->size();
    const QString error = mError;
    const int errorLine = mErrorLine;
    for (const Block *b : std::as_const(incidenceBlocks)) {
        const IcalSupport::ComponentPtr c = parse(*b);
        if (!c || icalcomponent_isa(c.get()) != kindNamed(b->name)) {
            // Not what libical was expected to make of it: start again
            // with the whole calendar.
            out->resize(outSize);
            mWarnings->resize(warningCount);
            mError = error;
            mErrorLine = errorLine;
            return false;
        }
        if (const Incidence::Ptr incidence = readIncidence(c.get(), *b))
            out->append(incidence);
    }
    return true;
}

bool Reader::readComponentsTogether(const Block &block, Incidence::List *out)
{
    IcalSupport::ComponentPtr root = parse(block);
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
        problem(QStringLiteral("the calendar cannot be read"), mScan.lines[block.begin].number);
        return false;
    }
    // One walk over the calendar's components: they are many and scattered
    // in memory.
    QList<icalcomponent *> zones;
    QList<icalcomponent *> incidences;
    incidences.reserve(block.children.size());
    for (icalcomponent *c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind == ICAL_VTIMEZONE_COMPONENT)
            zones.append(c);
        else if (readHere(kind))
            incidences.append(c);
    }
    learnZones(zones);

    // Pair libical's incidences with the scanned blocks, kind by kind.
    QHash<icalcomponent_kind, QList<const Block *>> blocksOfKind;
    for (const Block &child : block.children)
        blocksOfKind[kindNamed(child.name)].append(&child);
    // A component libical names otherwise than the scan ("BEGIN:VEVENTS" is
    // an event to it) would put the pairs out of step: an incidence would be
    // read with another's lines and one dropped, and a later save would lose
    // it. Such a calendar is refused with the line at fault.
    QHash<icalcomponent_kind, int> readCounts;
    for (icalcomponent *c : std::as_const(incidences))
        ++readCounts[icalcomponent_isa(c)];
    const auto refuse = [this](const Block &child) {
        problem(QStringLiteral("the component %1 cannot be read apart from the others").arg(QString::fromUtf8(child.name)),
                mScan.lines[child.begin].number);
        return false;
    };
    for (const Block &child : block.children) {
        const icalcomponent_kind named = kindNamed(child.name);
        const std::optional<icalcomponent_kind> read = kindRead(child.begin);
        if (read && *read != named && (readHere(*read) || readHere(named)))
            return refuse(child);
    }
    for (const Block &child : block.children) {
        const icalcomponent_kind named = kindNamed(child.name);
        if (readHere(named) && readCounts.value(named) != blocksOfKind.value(named).size())
            return refuse(child);
    }
    QHash<icalcomponent_kind, int> used;
    for (icalcomponent *c : std::as_const(incidences)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        const QList<const Block *> &candidates = blocksOfKind[kind];
        const int index = used[kind]++;
        if (index >= candidates.size())
            break;
        if (const Incidence::Ptr incidence = readIncidence(c, *candidates[index]))
            out->append(incidence);
    }
    return true;
}

bool Reader::readCalendar(const Block &block, Incidence::List *out, Calendar *calendar)
{
    ensureInitialized();
    icalerror_clear_errno();
    if (!readComponentsApart(block, out) && !readComponentsTogether(block, out))
        return false;

    if (calendar) {
        QStringList properties = calendar->preservedProperties();
        QStringList components = calendar->preservedComponents();
        forOwnLines(block, [&](int i) {
            const QByteArrayView name = mScan.lines[i].name;
            if (name == "VERSION" || name == "PRODID")
                return;
            if (name.startsWith("X-")) {
                const QByteArray n = name.toByteArray();
                if (!CustomProperties::isVolatileName(n) && !n.startsWith("X-LIC-") && !n.startsWith("X-CHRONEX-"))
                    calendar->setNonKWordCustomProperty(n, unescapeNewlines(valueOf(mScan.bytes(i))));
                return;
            }
            properties.append(mScan.lineText(i));
        });
        for (const Block &child : block.children) {
            if (child.name != "VEVENT" && child.name != "VTODO" && child.name != "VJOURNAL"
                && child.name != "VTIMEZONE")
                components.append(mScan.blockText(child));
        }
        calendar->setPreservedProperties(properties);
        calendar->setPreservedComponents(components);
    }
    return mError.isEmpty();
}

// --- writing ---------------------------------------------------------------

class Writer
{
public:
    IcalSupport::ComponentPtr calendar(const Calendar *source, const Incidence::List &incidences);
    QString finish(icalcomponent *root);

private:
    icalcomponent *writeIncidence(const Incidence::Ptr &incidence);
    icalcomponent *writeAlarm(const Alarm::Ptr &alarm);
    void writeCustom(icalcomponent *c, const CustomProperties &props);
    void splice(icalcomponent *c, const QStringList &lines);
    icaltimetype timeValue(const QDateTime &dt, bool allDay, QString *tzid);
    icalproperty *withTime(icalproperty *p, const QDateTime &dt, bool allDay);

    QSet<QString> mZones;
    QList<QStringList> mSplices;
};

icaltimetype Writer::timeValue(const QDateTime &dt, bool allDay, QString *tzid)
{
    if (allDay)
        return wallClock(dt, true);
    switch (dt.timeSpec()) {
    case Qt::TimeZone:
        if (dt.timeZone() != QTimeZone::utc() && dt.timeZone().id() != "UTC") {
            *tzid = QString::fromUtf8(dt.timeZone().id());
            mZones.insert(*tzid);
            return wallClock(dt, false);
        }
        break;
    case Qt::LocalTime:
        return wallClock(dt, false); // floating
    case Qt::UTC:
    case Qt::OffsetFromUTC:
        break;
    }
    icaltimetype t = wallClock(dt.toUTC(), false);
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

icalproperty *rdateProperty(const icaldatetimeperiodtype &v)
{
    icalproperty *p = icalproperty_new_rdate(v);
    if (v.time.year > LastStoredYear)
        icalproperty_set_value(p, newTimeValue(v.time));
    return p;
}

icalproperty *Writer::withTime(icalproperty *p, const QDateTime &dt, bool allDay)
{
    QString tzid;
    const icaltimetype t = timeValue(dt, allDay, &tzid);
    icalproperty_set_value(p, newTimeValue(t));
    if (!tzid.isEmpty())
        icalproperty_add_parameter(p, icalparameter_new_tzid(tzid.toUtf8().constData()));
    return p;
}

// libical reads a value of white space only as no value and refuses the
// property, so such a text is not written at all: the next reading would
// have lost it anyway, and would have failed on it.
bool blankText(const QString &value)
{
    return value.trimmed().isEmpty();
}

QString escapeNewlines(QString value)
{
    return value.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

void Writer::writeCustom(icalcomponent *c, const CustomProperties &props)
{
    const QMap<QByteArray, QString> all = props.customProperties();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (CustomProperties::isVolatileName(it.key()) || it.key().startsWith("X-CHRONEX-") || blankText(it.value()))
            continue;
        QString line = QString::fromUtf8(it.key()) + props.nonKWordCustomPropertyParameters(it.key())
            + QLatin1Char(':') + escapeNewlines(it.value());
        // Written as text so that parameters and value stay exactly as given.
        mSplices.append({line});
        icalproperty *marker = icalproperty_new_x(QByteArray::number(mSplices.size() - 1).constData());
        icalproperty_set_x_name(marker, SpliceName);
        icalcomponent_add_property(c, marker);
    }
}

void Writer::splice(icalcomponent *c, const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    mSplices.append(lines);
    icalproperty *marker = icalproperty_new_x(QByteArray::number(mSplices.size() - 1).constData());
    icalproperty_set_x_name(marker, SpliceName);
    icalcomponent_add_property(c, marker);
}

icalproperty *textProperty(icalproperty *p, bool rich)
{
    if (rich) {
        icalparameter *par = icalparameter_new_x("TRUE");
        icalparameter_set_xname(par, RichTextParameter);
        icalproperty_add_parameter(p, par);
    }
    return p;
}

icalcomponent *Writer::writeAlarm(const Alarm::Ptr &alarm)
{
    icalcomponent *c = icalcomponent_new(ICAL_VALARM_COMPONENT);
    const icalproperty_action action = mapFrom(actions, alarm->type());
    icalcomponent_add_property(c, icalproperty_new_action(action));
    icaltriggertype trigger;
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    if (alarm->hasTime()) {
        trigger.time = wallClock(alarm->time().toUTC(), false);
        trigger.time.zone = icaltimezone_get_utc_timezone();
        icalproperty *p = icalproperty_new_trigger(trigger);
        if (trigger.time.year > LastStoredYear)
            icalproperty_set_value(p, newTimeValue(trigger.time));
        icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_DATETIME));
        icalcomponent_add_property(c, p);
    } else {
        trigger.duration = fromDuration(alarm->hasEndOffset() ? alarm->endOffset() : alarm->startOffset());
        icalproperty *p = icalproperty_new_trigger(trigger);
        if (alarm->hasEndOffset())
            icalproperty_add_parameter(p, icalparameter_new_related(ICAL_RELATED_END));
        icalcomponent_add_property(c, p);
    }
    if (!alarm->text().isEmpty() || action == ICAL_ACTION_DISPLAY)
        icalcomponent_add_property(c, icalproperty_new_description(alarm->text().toUtf8().constData()));
    if (alarm->repeatCount() > 0) {
        icalcomponent_add_property(c, icalproperty_new_repeat(alarm->repeatCount()));
        icalcomponent_add_property(c, icalproperty_new_duration(fromDuration(alarm->snoozeTime())));
    }
    if (!alarm->enabled()) {
        icalproperty *p = icalproperty_new_x("FALSE");
        icalproperty_set_x_name(p, AlarmEnabledName);
        icalcomponent_add_property(c, p);
    }
    writeCustom(c, *alarm);
    splice(c, alarm->preservedProperties());
    return c;
}

icalcomponent *Writer::writeIncidence(const Incidence::Ptr &incidence)
{
    icalcomponent_kind kind = ICAL_VEVENT_COMPONENT;
    if (incidence->type() == Incidence::TypeTodo)
        kind = ICAL_VTODO_COMPONENT;
    else if (incidence->type() == Incidence::TypeJournal)
        kind = ICAL_VJOURNAL_COMPONENT;
    icalcomponent *c = icalcomponent_new(kind);
    const bool allDay = incidence->allDay();
    auto add = [c](icalproperty *p) { icalcomponent_add_property(c, p); };

    icaltimetype stamp = wallClock(TalClock::now().toUTC(), false);
    stamp.zone = icaltimezone_get_utc_timezone();
    add(icalproperty_new_dtstamp(stamp));
    add(icalproperty_new_uid(incidence->uid().toUtf8().constData()));
    if (incidence->created().isValid())
        add(withTime(icalproperty_new(ICAL_CREATED_PROPERTY), incidence->created().toUTC(), false));
    if (incidence->lastModified().isValid())
        add(withTime(icalproperty_new(ICAL_LASTMODIFIED_PROPERTY), incidence->lastModified().toUTC(), false));
    if (incidence->revision() > 0)
        add(icalproperty_new_sequence(incidence->revision()));
    if (!blankText(incidence->summary()))
        add(textProperty(icalproperty_new_summary(incidence->summary().toUtf8().constData()),
                         incidence->summaryIsRich()));
    if (!blankText(incidence->description()))
        add(textProperty(icalproperty_new_description(incidence->description().toUtf8().constData()),
                         incidence->descriptionIsRich()));
    if (!blankText(incidence->location()))
        add(textProperty(icalproperty_new_location(incidence->location().toUtf8().constData()),
                         incidence->locationIsRich()));
    for (const QString &cat : incidence->categories())
        add(icalproperty_new_categories(cat.toUtf8().constData()));
    if (incidence->priority() > 0)
        add(icalproperty_new_priority(incidence->priority()));
    if (incidence->secrecy() != Incidence::SecrecyPublic)
        add(icalproperty_new_class(incidence->secrecy() == Incidence::SecrecyPrivate ? ICAL_CLASS_PRIVATE
                                                                                       : ICAL_CLASS_CONFIDENTIAL));
    if (incidence->status() != Incidence::StatusNone)
        add(icalproperty_new_status(mapFrom(statuses, incidence->status())));
    if (incidence->dtStart().isValid())
        add(withTime(icalproperty_new(ICAL_DTSTART_PROPERTY), incidence->dtStart(), allDay));

    switch (incidence->type()) {
    case Incidence::TypeEvent: {
        const auto event = incidence.staticCast<Event>();
        if (event->hasDuration() && !allDay) {
            add(icalproperty_new_duration(fromDuration(event->duration())));
        } else if (event->hasEndDate() && event->dtEnd().isValid()) {
            // The file's end date of an all-day event is exclusive.
            const QDateTime end = allDay ? event->dtEnd().addDays(1) : event->dtEnd();
            if (allDay || end != event->dtStart())
                add(withTime(icalproperty_new(ICAL_DTEND_PROPERTY), end, allDay));
        }
        if (event->transparency() == Event::Transparent)
            add(icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        break;
    }
    case Incidence::TypeTodo: {
        const auto todo = incidence.staticCast<Todo>();
        if (todo->hasDueDate())
            add(withTime(icalproperty_new(ICAL_DUE_PROPERTY), todo->dtDue(true), allDay));
        if (todo->hasCompletedDate())
            add(withTime(icalproperty_new(ICAL_COMPLETED_PROPERTY), todo->completed().toUTC(), false));
        if (todo->percentComplete() > 0)
            add(icalproperty_new_percentcomplete(todo->percentComplete()));
        // Where a recurring to-do has got to (its open occurrence).
        const QDateTime first = todo->hasDueDate() ? todo->dtDue(true) : todo->dtStart(true);
        if (todo->recurs() && todo->dtRecurrence().isValid() && todo->dtRecurrence() != first) {
            icalproperty *p = icalproperty_new_x(compactTime(todo->dtRecurrence(), allDay).toUtf8().constData());
            icalproperty_set_x_name(p, RecurrenceDueName);
            add(p);
        }
        break;
    }
    default:
        break;
    }

    if (incidence->hasRecurrenceId()) {
        icalproperty *p = withTime(icalproperty_new(ICAL_RECURRENCEID_PROPERTY), incidence->recurrenceId(), allDay);
        if (incidence->thisAndFuture())
            icalproperty_add_parameter(p, icalparameter_new_range(ICAL_RANGE_THISANDFUTURE));
        add(p);
    }
    if (incidence->recurs() || !incidence->recurrence()->exDates().isEmpty()) {
        const Recurrence *r = incidence->recurrence();
        const QDateTime base = r->startDateTime();
        auto ruleValue = [&](const RecurrenceRule &rule) {
            // UNTIL takes the start's value type: UTC for timed, a date for all-day.
            if (rule.until().isValid() && rule.untilIsDate() != allDay) {
                RecurrenceRule fixed = rule;
                if (allDay)
                    fixed.setUntilDate(convertedLike(rule.until(), base).date());
                else
                    fixed.setUntil(makeLike(base, rule.until().date(), QTime(23, 59, 59)).toUTC());
                return toIcal(fixed);
            }
            return toIcal(rule);
        };
        for (const RecurrenceRule &rule : r->rRules())
            add(icalproperty_new_rrule(ruleValue(rule)));
        for (const RecurrenceRule &rule : r->exRules())
            add(icalproperty_new_exrule(ruleValue(rule)));
        for (const QDateTime &dt : r->rDateTimes()) {
            QString tzid;
            icaldatetimeperiodtype v;
            v.time = timeValue(dt, false, &tzid);
            v.period = icalperiodtype_null_period();
            icalproperty *p = rdateProperty(v);
            if (!tzid.isEmpty())
                icalproperty_add_parameter(p, icalparameter_new_tzid(tzid.toUtf8().constData()));
            add(p);
        }
        for (const QDate &d : r->rDates()) {
            icaldatetimeperiodtype v;
            v.time = wallClock(QDateTime(d, QTime(0, 0)), true);
            v.period = icalperiodtype_null_period();
            icalproperty *p = rdateProperty(v);
            icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_DATE));
            add(p);
        }
        for (const QDateTime &dt : r->exDateTimes())
            add(withTime(icalproperty_new(ICAL_EXDATE_PROPERTY), dt, allDay));
        for (const QDate &d : r->exDates()) {
            icalproperty *p = icalproperty_new(ICAL_EXDATE_PROPERTY);
            icalproperty_set_value(p, newTimeValue(wallClock(QDateTime(d, QTime(0, 0)), true)));
            add(p);
        }
    }

    const Person organizer = incidence->organizer();
    if (!organizer.isEmpty()) {
        icalproperty *p = icalproperty_new_organizer(("mailto:" + organizer.email()).toUtf8().constData());
        if (!organizer.name().isEmpty())
            icalproperty_add_parameter(p, icalparameter_new_cn(organizer.name().toUtf8().constData()));
        add(p);
    }
    for (const Attendee &a : incidence->attendees()) {
        // An attendee known by name only still needs an address value.
        const QString address = QLatin1String("mailto:") + a.email();
        icalproperty *p = icalproperty_new_attendee(address.toUtf8().constData());
        if (!a.name().isEmpty())
            icalproperty_add_parameter(p, icalparameter_new_cn(a.name().toUtf8().constData()));
        if (a.role() != Attendee::ReqParticipant)
            icalproperty_add_parameter(p, icalparameter_new_role(mapFrom(roles, a.role())));
        if (a.status() != Attendee::None)
            icalproperty_add_parameter(p, icalparameter_new_partstat(mapFrom(partStats, a.status())));
        if (a.RSVP())
            icalproperty_add_parameter(p, icalparameter_new_rsvp(ICAL_RSVP_TRUE));
        if (!a.delegate().isEmpty())
            icalproperty_add_parameter(
                p, icalparameter_new_delegatedto(("mailto:" + a.delegate()).toUtf8().constData()));
        if (!a.delegator().isEmpty())
            icalproperty_add_parameter(
                p, icalparameter_new_delegatedfrom(("mailto:" + a.delegator()).toUtf8().constData()));
        if (!a.uid().isEmpty()) {
            icalparameter *uid = icalparameter_new_x(a.uid().toUtf8().constData());
            icalparameter_set_xname(uid, "X-UID");
            icalproperty_add_parameter(p, uid);
        }
        for (const QString &extra : a.extraParameters()) {
            if (icalparameter *par = icalparameter_new_from_string(extra.toUtf8().constData()))
                icalproperty_add_parameter(p, par);
        }
        add(p);
    }
    for (const Attachment &a : incidence->attachments()) {
        icalattach *att = nullptr;
        if (a.isUri()) {
            att = icalattach_new_from_url(a.uri().toUtf8().constData());
        } else {
            const QByteArray data = a.decodedData().toBase64();
            att = icalattach_new_from_data(data.constData(), nullptr, nullptr);
        }
        if (!att)
            continue;
        icalproperty *p = icalproperty_new_attach(att);
        icalattach_unref(att);
        if (!a.isUri()) {
            icalproperty_add_parameter(p, icalparameter_new_encoding(ICAL_ENCODING_BASE64));
            icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_BINARY));
        }
        if (!a.mimeType().isEmpty())
            icalproperty_add_parameter(p, icalparameter_new_fmttype(a.mimeType().toUtf8().constData()));
        if (!a.label().isEmpty()) {
            icalparameter *label = icalparameter_new_x(a.label().toUtf8().constData());
            icalparameter_set_xname(label, "X-LABEL");
            icalproperty_add_parameter(p, label);
        }
        add(p);
    }
    if (!blankText(incidence->relatedTo()))
        add(icalproperty_new_relatedto(incidence->relatedTo().toUtf8().constData()));

    writeCustom(c, *incidence);
    splice(c, incidence->preservedProperties());
    for (const Alarm::Ptr &alarm : incidence->alarms()) {
        if (alarm)
            icalcomponent_add_component(c, writeAlarm(alarm));
    }
    QStringList nested;
    for (const QString &component : incidence->preservedComponents())
        nested += component.split(QLatin1String("\r\n"));
    splice(c, nested);
    return c;
}

IcalSupport::ComponentPtr Writer::calendar(const Calendar *source, const Incidence::List &incidences)
{
    ensureInitialized();
    IcalSupport::ComponentPtr root(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(root.get(), icalproperty_new_prodid("-//Orvane//Chronex 1.0//EN"));
    icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
    if (source) {
        writeCustom(root.get(), *source);
        splice(root.get(), source->preservedProperties());
    }
    QList<icalcomponent *> written;
    for (const Incidence::Ptr &i : incidences) {
        if (i)
            written.append(writeIncidence(i));
    }
    // The zones the incidences use, from libical's zone data.
    QStringList zones(mZones.cbegin(), mZones.cend());
    zones.sort();
    for (const QString &id : std::as_const(zones)) {
        icaltimezone *builtin = icaltimezone_get_builtin_timezone(id.toUtf8().constData());
        icalcomponent *tzc = builtin ? icaltimezone_get_component(builtin) : nullptr;
        if (!tzc)
            continue;
        icalcomponent *copy = icalcomponent_new_clone(tzc);
        if (icalproperty *tzidProp = icalcomponent_get_first_property(copy, ICAL_TZID_PROPERTY))
            icalproperty_set_tzid(tzidProp, id.toUtf8().constData());
        icalcomponent_add_component(root.get(), copy);
    }
    for (icalcomponent *c : std::as_const(written))
        icalcomponent_add_component(root.get(), c);
    if (source) {
        QStringList nested;
        for (const QString &component : source->preservedComponents())
            nested += component.split(QLatin1String("\r\n"));
        splice(root.get(), nested);
    }
    return root;
}

QString Writer::finish(icalcomponent *root)
{
    OwnedString text(icalcomponent_as_ical_string_r(root));
    const QByteArray raw(text.get());
    // Put back the texts that were written through markers.
    QByteArray out;
    out.reserve(raw.size());
    const QByteArray marker = QByteArray(SpliceName) + ':';
    int pos = 0;
    while (pos < raw.size()) {
        int eol = raw.indexOf("\r\n", pos);
        if (eol < 0)
            eol = raw.size();
        const QByteArray line = raw.mid(pos, eol - pos);
        if (line.startsWith(marker)) {
            bool ok = false;
            const int index = line.mid(marker.size()).trimmed().toInt(&ok);
            if (ok && index >= 0 && index < mSplices.size()) {
                for (const QString &l : mSplices[index])
                    out += fold(l);
            }
        } else {
            out += line + "\r\n";
        }
        pos = eol + 2;
    }
    return QString::fromUtf8(out);
}

} // namespace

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
    Reader reader(s, &mWarnings);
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
    Reader reader(s, &mWarnings);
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
    Writer writer;
    IcalSupport::ComponentPtr root = writer.calendar(calendar, all);
    return writer.finish(root.get());
}

QString ICalFormat::toString(const Incidence::List &incidences)
{
    clearError();
    Writer writer;
    IcalSupport::ComponentPtr root = writer.calendar(nullptr, incidences);
    return writer.finish(root.get());
}

QString ICalFormat::toICalString(const Incidence::Ptr &incidence)
{
    return toString(Incidence::List{incidence});
}

} // namespace Chronex
