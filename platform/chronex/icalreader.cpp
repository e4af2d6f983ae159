#include "icalreader_p.h"

#include "calendar.h"
#include "calendar_p.h"
#include "calformat.h"
#include "customzones_p.h"
#include "event.h"
#include "helperthreads_p.h"
#include "journal.h"
#include "parallelpieces_p.h"
#include "todo.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

namespace Chronex {

using namespace IcalSupport;
using namespace ICalText;

namespace {

// The properties read into an incidence's or an alarm's own fields, in
// sorted order; every other line keeps its text.
constexpr QByteArrayView interpretedNames[] = {
    "ATTACH",      "ATTENDEE", "CATEGORIES",    "CLASS",      "COMPLETED", "CREATED",
    "DESCRIPTION", "DTEND",    "DTSTAMP",       "DTSTART",    "DUE",       "DURATION",
    "EXDATE",      "EXRULE",   "LAST-MODIFIED", "LOCATION",   "ORGANIZER", "PERCENT-COMPLETE",
    "PRIORITY",    "RDATE",    "RECURRENCE-ID", "RELATED-TO", "RRULE",     "SEQUENCE",
    "STATUS",      "SUMMARY",  "TRANSP",        "UID",
};

constexpr QByteArrayView interpretedAlarmNames[] = {"ACTION", "DESCRIPTION", "DURATION", "REPEAT", "TRIGGER"};

template<std::size_t N> bool listed(const QByteArrayView (&names)[N], QByteArrayView name)
{
    // The standard comparison orders bytes alike and is inlined: every line
    // of every entry is looked up here.
    return std::binary_search(std::begin(names), std::end(names), name, [](QByteArrayView a, QByteArrayView b) {
        return std::string_view(a.data(), size_t(a.size())) < std::string_view(b.data(), size_t(b.size()));
    });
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

// The order entries were read in, over all readings of the process: a save
// writes them back in it.
qint64 nextSourceOrder()
{
    static std::atomic<qint64> order{0};
    return order++;
}

// Whether text holds needle. Every entry's text is searched so; the
// standard library's search is several times faster on such short texts
// than QByteArrayView::contains().
bool holds(QByteArrayView text, std::string_view needle)
{
    return std::string_view(text.data(), size_t(text.size())).find(needle) != std::string_view::npos;
}

// Whether every line break of the text is a CRLF.
bool crlfOnly(QByteArrayView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 == text.size() || text[i + 1] != '\n')
                return false;
            ++i;
        } else if (text[i] == '\n') {
            return false;
        }
    }
    return true;
}

QString unescapeNewlines(QString value)
{
    return value.replace(QLatin1String("\\n"), QLatin1String("\n")).replace(QLatin1String("\\N"), QLatin1String("\n"));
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

} // namespace

void ICalReader::problemWarning(const QString &message, int line)
{
    report(Message::Warning, message, line);
}

void ICalReader::problem(const QString &message, int line)
{
    report(Message::Problem, message, line);
}

void ICalReader::report(Message::Kind kind, const QString &text, int line)
{
    if (mMessages)
        mMessages->append({kind, text, line});
    else
        apply({kind, text, line});
}

void ICalReader::apply(const Message &message)
{
    if (message.kind == Message::Listed) {
        mWarnings->append(message.text);
        return;
    }
    const QString text =
        message.line > 0 ? QStringLiteral("line %1: %2").arg(message.line).arg(message.text) : message.text;
    mWarnings->append(text);
    qCWarning(lcChronexFormat) << text;
    if (message.kind == Message::Problem && mError.isEmpty()) {
        mError = text;
        mErrorLine = message.line;
    }
}

namespace {

// RELATED-TO's VALUE=UID (a later extension of iCalendar) is refused by
// libical, which then drops the link; the value is a uid either way.
bool uidValueOfRelation(const Scan &scan, int line, qsizetype *at, qsizetype *length)
{
    if (scan.lines[line].name != "RELATED-TO")
        return false;
    const QByteArrayView text = scan.bytes(line);
    const qsizetype valueAt = valueIndex(text);
    for (const char *form : {";VALUE=UID", ";value=uid", ";Value=Uid", ";VALUE=uid"}) {
        const qsizetype i = text.indexOf(form);
        if (i >= 0 && i < valueAt) {
            *at = i;
            *length = qstrlen(form);
            return true;
        }
    }
    return false;
}

} // namespace

bool ICalReader::plainValue(QByteArrayView line, qsizetype nameSize, bool category, QByteArray *out)
{
    if (line.size() <= nameSize + 1 || line[nameSize] != ':')
        return false;
    const QByteArrayView value = line.sliced(nameSize + 1);
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // libical takes the blanks off either end before it undoes escapes,
    // and splits categories at commas.
    if (blank(value.front()) || blank(value.back()) || value.back() == '\\')
        return false;
    if (category && (value.contains(',') || value.contains('\\')))
        return false;
    // Without out, only whether it is plain.
    if (out)
        out->resize(value.size());
    char *const to = out ? out->data() : nullptr;
    qsizetype n = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '\\') {
            const char e = value[++i];
            switch (e) {
            case 'n':
            case 'N':
                c = '\n';
                break;
            case 't':
            case 'T':
                c = '\t';
                break;
            case 'r':
            case 'R':
                c = '\r';
                break;
            case 'b':
            case 'B':
                c = '\b';
                break;
            case 'f':
            case 'F':
                c = '\f';
                break;
            case ',':
            case ';':
            case '"':
            case '\\':
                c = e;
                break;
            default:
                // An escape libical does not know is a blank; one before
                // a byte of a longer character is left to libical.
                if (uchar(e) >= 0x80)
                    return false;
                c = ' ';
                break;
            }
        }
        if (to)
            to[n] = c;
        ++n;
    }
    if (out)
        out->truncate(n);
    return true;
}

namespace {

// The text properties read from the text itself where every line of the
// name in the entry is plain (see plainValue()).
constexpr std::pair<QByteArrayView, ICalReader::PlainKind> plainNames[] = {
    {"SUMMARY", ICalReader::PlainSummary},
    {"DESCRIPTION", ICalReader::PlainDescription},
    {"LOCATION", ICalReader::PlainLocation},
    {"CATEGORIES", ICalReader::PlainCategories},
};

// A stamp libical reads without complaint, which is not read here (the
// text keeps it): nothing for libical to do.
bool plainStamp(QByteArrayView line)
{
    constexpr QByteArrayView name = "DTSTAMP:";
    if (line.size() != name.size() + 16 || qstrnicmp(line.data(), name.data(), name.size()) != 0)
        return false;
    const QByteArrayView v = line.sliced(name.size());
    for (qsizetype i = 0; i < 15; ++i) {
        if (i != 8 && (v[i] < '0' || v[i] > '9'))
            return false;
    }
    return v[8] == 'T' && v[15] == 'Z' && !v.startsWith("0000");
}

// The digits of value [from, from + count), or -1 where one is none.
int digitsAt(QByteArrayView value, qsizetype from, qsizetype count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (value[i] < '0' || value[i] > '9')
            return -1;
        n = n * 10 + (value[i] - '0');
    }
    return n;
}

} // namespace

bool ICalReader::plainTime(QByteArrayView line, qsizetype nameSize, PlainTime *out) const
{
    QByteArrayView rest = line.sliced(nameSize);
    *out = PlainTime();
    bool date = false;
    if (rest.startsWith(";VALUE=DATE:")) {
        date = true;
        rest = rest.sliced(11);
    } else if (rest.startsWith(";TZID=")) {
        const qsizetype colon = rest.indexOf(':');
        if (colon < 0)
            return false;
        const QByteArrayView tzid = rest.sliced(6, colon - 6);
        if (tzid.isEmpty() || tzid.contains('"') || tzid.contains(';') || tzid.contains(','))
            return false;
        out->tzid = tzid.toByteArray();
        // Only a zone that gives its times without a word: what else a
        // TZID may bring (libical's rules, a warning) stays in its place.
        if (mTable) {
            const auto known = mTable->constFind(out->tzid);
            if (known == mTable->constEnd() || known->icalRules || !known->zone.isValid())
                return false;
        } else {
            const auto known = mZones.constFind(out->tzid);
            if (known == mZones.constEnd() || !known->isValid())
                return false;
        }
        rest = rest.sliced(colon);
    }
    if (!rest.startsWith(':'))
        return false;
    const QByteArrayView value = rest.sliced(1);
    const bool utc = !date && out->tzid.isNull() && value.size() == 16 && value[15] == 'Z';
    if (value.size() != (date ? 8 : utc ? 16 : 15) || (!date && value[8] != 'T'))
        return false;
    icaltimetype &t = out->time;
    t = icaltime_null_time();
    t.year = digitsAt(value, 0, 4);
    t.month = digitsAt(value, 4, 2);
    t.day = digitsAt(value, 6, 2);
    if (!date) {
        t.hour = digitsAt(value, 9, 2);
        t.minute = digitsAt(value, 11, 2);
        t.second = digitsAt(value, 13, 2);
    }
    t.is_date = date ? 1 : 0;
    if (utc)
        t.zone = icaltimezone_get_utc_timezone();
    return t.year > 0 && t.month >= 0 && t.day >= 0 && t.hour >= 0 && t.minute >= 0 && t.second >= 0;
}

int ICalReader::plainKinds(const Block &block) const
{
    if (!readHere(kindNamed(block.name)) || kindNamed(block.name) == ICAL_VTIMEZONE_COMPONENT)
        return 0;
    int seen = 0;
    int refused = 0;
    int uidLines = 0;
    int uidLine = -1;
    int starts = 0;
    int ends = 0;
    bool due = false;
    PlainTime time;
    forOwnLines(block, [&](int i) {
        const QByteArrayView name = mScan.lines[i].name;
        if (name == "UID") {
            ++uidLines;
            uidLine = i;
            return;
        }
        if (name == "DTSTART" || name == "DTEND") {
            int &count = name == "DTSTART" ? starts : ends;
            // Counted twice where it cannot be read here.
            count += plainTime(mScan.bytes(i), name.size(), &time) ? 1 : 2;
            return;
        }
        // A due time read before the start would make the entry all-day.
        if (name == "DUE")
            due = true;
        for (const auto &[plain, kind] : plainNames) {
            if (name != plain)
                continue;
            seen |= kind;
            if (!plainValue(mScan.bytes(i), name.size(), kind == PlainCategories, nullptr))
                refused |= kind;
        }
    });
    const int kinds = (seen & ~refused) | (starts == 1 && !due ? PlainStart : 0) | (ends == 1 ? PlainEnd : 0);
    // The uid names the entry in what reading the lines after it reports:
    // read here, it is read before all others, so only where libical is
    // given no line before it.
    if (uidLines != 1 || !plainValue(mScan.bytes(uidLine), 3, false, nullptr))
        return kinds;
    for (int i = block.begin + 1; i < uidLine; ++i) {
        const QByteArrayView name = mScan.lines[i].name;
        if (name == "DTSTAMP" && plainStamp(mScan.bytes(i)))
            continue;
        if (!std::any_of(std::begin(plainNames), std::end(plainNames),
                         [&](const auto &p) { return (kinds & p.second) && name == p.first; }))
            return kinds;
    }
    return kinds | PlainUid;
}

IcalSupport::ComponentPtr ICalReader::parse(const Block &block)
{
    mText.truncate(0);
    const QByteArrayView range = mScan.range(block.begin, block.end);
    const int plain = plainKinds(block);
    const bool relations = holds(range, "RELATED-TO;") || holds(range, "related-to;");
    if (!relations && !plain && !holds(range, "DTSTAMP:")) {
        mText.append(range);
    } else {
        // Lines libical would read as they are read here, or not read at
        // all, are left out of what it parses.
        const bool incidence = readHere(kindNamed(block.name)) && kindNamed(block.name) != ICAL_VTIMEZONE_COMPONENT;
        auto child = block.children.cbegin();
        for (int i = block.begin; i <= block.end; ++i) {
            while (child != block.children.cend() && child->end < i)
                ++child;
            const bool own = child == block.children.cend() || i < child->begin;
            const QByteArrayView line = mScan.bytes(i);
            if (own && incidence && i != block.begin && i != block.end) {
                const QByteArrayView name = mScan.lines[i].name;
                if ((name == "DTSTAMP" && plainStamp(line)) || ((plain & PlainUid) && name == "UID")
                    || ((plain & PlainStart) && name == "DTSTART") || ((plain & PlainEnd) && name == "DTEND")
                    || std::any_of(std::begin(plainNames), std::end(plainNames),
                                   [&](const auto &p) { return (plain & p.second) && name == p.first; }))
                    continue;
            }
            qsizetype at = 0;
            qsizetype length = 0;
            if (relations && uidValueOfRelation(mScan, i, &at, &length)) {
                mText.append(line.first(at));
                mText.append(line.sliced(at + length));
            } else {
                mText.append(line);
            }
            if (i < block.end)
                mText.append("\r\n");
        }
    }
    return IcalSupport::ComponentPtr(icalparser_parse_string(mText.constData()));
}

std::optional<icalcomponent_kind> ICalReader::kindRead(int beginLine) const
{
    const QByteArrayView line = mScan.bytes(beginLine);
    constexpr qsizetype valueAt = 6; // after "BEGIN:"
    if (line.size() <= valueAt || line[valueAt - 1] != ':')
        return std::nullopt;
    const QByteArrayView value = line.sliced(valueAt);
    if (!validName(value))
        return std::nullopt;
    // Asked of every component of a file in a row: no copy on the heap.
    char name[32];
    if (value.size() >= qsizetype(sizeof name))
        return icalcomponent_string_to_kind(value.toByteArray().constData());
    std::memcpy(name, value.data(), size_t(value.size()));
    name[value.size()] = '\0';
    return icalcomponent_string_to_kind(name);
}

int ICalReader::lineOf(const Block &block, const QString &propertyName) const
{
    const QByteArray name = propertyName.toUtf8();
    int number = 0;
    forOwnLines(block, [&](int i) {
        if (number == 0 && mScan.lines[i].name == name)
            number = mScan.lines[i].number;
    });
    return number > 0 ? number : mScan.lines[block.begin].number;
}

QString ICalReader::sharedText(const char *utf8)
{
    if (!utf8)
        return QString();
    return sharedText(QByteArrayView(utf8, qstrlen(utf8)));
}

QString ICalReader::sharedText(QByteArrayView key)
{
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

QTimeZone ICalReader::zoneFor(const char *tzid)
{
    const char *id = tzid ? tzid : "";
    if (mHasLastZone && qstrcmp(mLastTzid.constData(), id) == 0)
        return mLastZone;
    mLastTzid = QByteArray(id);
    mLastZone = zoneFor(mLastTzid);
    mHasLastZone = true;
    return mLastZone;
}

namespace {

// The zone database's links (US/Eastern, Asia/Calcutta, Europe/Kiev) are
// zones that Qt does not list as available but reads from the database.
bool isDatabaseLink(const QString &id)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z][A-Za-z0-9_+-]*(/[A-Za-z0-9_+-]+)*$"));
    if (!form.match(id).hasMatch())
        return false;
    static const QStringList folders = [] {
        QStringList list;
        const QString own = qEnvironmentVariable("TZDIR");
        if (!own.isEmpty())
            list.append(own);
        list << QStringLiteral("/usr/share/zoneinfo") << QStringLiteral("/usr/lib/zoneinfo")
             << QStringLiteral("/usr/share/lib/zoneinfo");
        return list;
    }();
    for (const QString &folder : folders) {
        if (QFileInfo(folder + QLatin1Char('/') + id).isFile())
            return true;
    }
    return false;
}

} // namespace

QTimeZone ICalReader::zoneFor(const QByteArray &utf8)
{
    if (mTable) {
        const auto known = mTable->constFind(utf8);
        if (known == mTable->constEnd()) {
            mBackToReadingThread = true;
            return QTimeZone();
        }
        return known->zone;
    }
    const auto cached = mZones.constFind(utf8);
    if (cached != mZones.constEnd())
        return *cached;
    const QString tzid = QString::fromUtf8(utf8);
    QTimeZone zone;
    auto tryId = [&](const QString &id) {
        // Qt reads unknown names as POSIX zone rules (any word is a zone of
        // offset 0 to it); only real ids count.
        if (zone.isValid() || id.isEmpty())
            return;
        const QByteArray utf8 = id.toUtf8();
        if (QTimeZone::isTimeZoneIdAvailable(utf8) || isDatabaseLink(id))
            zone = QTimeZone(utf8);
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
    if (!zone.isValid()
        && (tzid.compare(QLatin1String("UTC"), Qt::CaseInsensitive) == 0
            || tzid.compare(QLatin1String("GMT"), Qt::CaseInsensitive) == 0))
        zone = QTimeZone::utc();
    mZones.insert(utf8, zone);
    return zone;
}

void ICalReader::learnZones(const QList<icalcomponent *> &vtimezones)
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
            // A zone known only from this definition: a zone of its own rules.
            zone = CustomZones::fromDefinition(tz, tzid, mZoneTexts.value(tzid));
            if (zone.isValid()) {
                mZones.insert(tzid, zone);
                mHasLastZone = false;
            }
        }
        if (!zone.isValid()) {
            // Rules no zone can follow: they still give exact UTC times.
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

QDateTime ICalReader::localMidnight(const QDate &date)
{
    if (!mMidnights)
        return QDateTime(date, QTime(0, 0), Qt::LocalTime);
    // Made outside the lock: Qt makes local times under a lock of its own,
    // which the threads would otherwise queue for once per date and entry.
    {
        const std::lock_guard<std::mutex> lock(mMidnights->mutex);
        const auto known = mMidnights->days.constFind(date.toJulianDay());
        if (known != mMidnights->days.cend())
            return *known;
    }
    const QDateTime made(date, QTime(0, 0), Qt::LocalTime);
    const std::lock_guard<std::mutex> lock(mMidnights->mutex);
    mMidnights->days.insert(date.toJulianDay(), made);
    return made;
}

QDateTime ICalReader::dayBefore(const QDate &date)
{
    // What the midnight of date, moved a day back, is: Qt keeps its
    // daylight flag there, so it is not simply the midnight before.
    if (!mMidnights)
        return localMidnight(date).addDays(-1);
    {
        const std::lock_guard<std::mutex> lock(mMidnights->mutex);
        const auto known = mMidnights->daysBefore.constFind(date.toJulianDay());
        if (known != mMidnights->daysBefore.cend())
            return *known;
    }
    const QDateTime made = localMidnight(date).addDays(-1);
    const std::lock_guard<std::mutex> lock(mMidnights->mutex);
    mMidnights->daysBefore.insert(date.toJulianDay(), made);
    return made;
}

QDateTime ICalReader::readTime(icalproperty *p, const icaltimetype &t, bool *isDate)
{
    icalparameter *tzParam = p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
    return readTime(tzParam, tzParam ? icalparameter_get_tzid(tzParam) : nullptr, t, isDate);
}

QDateTime ICalReader::readTime(bool hasTzid, const char *tzid, const icaltimetype &t, bool *isDate)
{
    if (icaltime_is_null_time(t))
        return QDateTime();
    const QDate date = toDate(t);
    if (!date.isValid())
        return QDateTime();
    if (isDate)
        *isDate = t.is_date;
    if (t.is_date)
        return localMidnight(date);
    const QTime time = toTime(t);
    if (icaltime_is_utc(t))
        return QDateTime(date, time, Qt::UTC);
    if (!hasTzid)
        return localTime(date, time);
    if (tzid && !mTzidsUsed.contains(QByteArrayView(tzid)))
        mTzidsUsed.append(mHasLastZone && mLastTzid == tzid ? mLastTzid : QByteArray(tzid));
    const QTimeZone zone = zoneFor(tzid);
    if (zone.isValid())
        return mZonedTimes.make(date, time, zone);
    if (mTable) {
        // libical's conversions fill caches of its own: not on a worker.
        const auto known = mTable->constFind(QByteArray(tzid ? tzid : ""));
        if (known == mTable->constEnd() || known->icalRules) {
            mBackToReadingThread = true;
            return QDateTime();
        }
    } else if (icaltimezone *itz = mIcalZones.value(QByteArray(tzid))) {
        icaltimetype u = t;
        u.zone = nullptr;
        icaltimezone_convert_time(&u, itz, icaltimezone_get_utc_timezone());
        report(Message::Listed,
               QStringLiteral("time zone \"%1\" is unknown here; its times are read as UTC").arg(fromUtf8(tzid)), 0);
        return QDateTime(toDate(u), toTime(u), Qt::UTC);
    }
    report(Message::Listed,
           QStringLiteral("time zone \"%1\" is not defined; its times are read as floating").arg(fromUtf8(tzid)), 0);
    return QDateTime(date, time, Qt::LocalTime);
}

void ICalReader::readCustom(icalproperty *p, CustomProperties *target)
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

Alarm::Ptr ICalReader::readAlarm(icalcomponent *c, const Block &block)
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

bool ICalReader::readableUntil(const QList<int> &ruleLines, QByteArrayView name, int index, const Block &block,
                               const Incidence *incidence)
{
    int line = -1;
    for (int i : ruleLines) {
        if (mScan.lines[i].name == name && index-- == 0) {
            line = i;
            break;
        }
    }
    if (line < 0)
        return true;
    const QString value = valueOf(mScan.bytes(line)).toUpper();
    // A rule of another calendar scale (RSCALE=CHINESE) would be expanded
    // as a Gregorian one, on wrong dates: it is kept, not expanded.
    static thread_local const QRegularExpression scalePart(QStringLiteral("(?:^|;)RSCALE=([^;]*)"));
    const QRegularExpressionMatch scale = scalePart.match(value);
    if (scale.hasMatch() && scale.captured(1) != QLatin1String("GREGORIAN")) {
        problemWarning(QStringLiteral("%1 \"%2\": the %3 is of the calendar scale %4, which is not expanded here; the "
                                      "rule is kept as it is")
                           .arg(nameText(block.name), incidence->uid(), QString::fromUtf8(name), scale.captured(1)),
                       mScan.lines[line].number);
        return false;
    }
    static thread_local const QRegularExpression untilPart(QStringLiteral("(?:^|;)UNTIL=([^;]*)"));
    const QRegularExpressionMatch m = untilPart.match(value);
    if (!m.hasMatch())
        return true;
    // libical drops an UNTIL it cannot read and the rule would go on for
    // ever: such a rule does not count (its text stays with the entry).
    const QString until = m.captured(1);
    static thread_local const QRegularExpression form(QStringLiteral("^(\\d{8})(?:T(\\d{6})Z?)?$"));
    const QRegularExpressionMatch f = form.match(until);
    const bool ok = f.hasMatch() && QDate::fromString(f.captured(1), QStringLiteral("yyyyMMdd")).isValid()
        && (f.captured(2).isEmpty() || QTime::fromString(f.captured(2), QStringLiteral("HHmmss")).isValid());
    if (!ok)
        problemWarning(QStringLiteral("%1 \"%2\": the %3 has an UNTIL that cannot be read (%4); the entry is read as "
                                      "not recurring by it and the rule kept as it is")
                           .arg(nameText(block.name), incidence->uid(), QString::fromUtf8(name), until),
                       mScan.lines[line].number);
    return ok;
}

void ICalReader::readCommon(icalcomponent *c, const Block &block, Incidence *incidence, bool *broken)
{
    const int blockLine = mScan.lines[block.begin].number;
    QStringList categories;
    QStringList preserved;
    bool allDay = false;
    QDateTime start;
    QDateTime end;
    QDateTime due;
    bool hasEnd = false;
    // An end date, as read: the end made of it is its local midnight.
    bool endIsDate = false;
    QDate endDate;
    Duration duration;
    bool hasDuration = false;
    QString recurrenceDue;
    QList<icalrecurrencetype> rrules;
    QList<icalrecurrencetype> exrules;
    DateTimeList rdates;
    QList<std::pair<QDateTime, QDateTime>> rdatePeriods;
    DateList rdateDates;
    DateTimeList exdates;
    DateList exdateDates;
    Attendee::List attendees;
    QStringList literalErrors;
    QList<int> ruleLines;
    int rruleCount = 0;
    int exruleCount = 0;
    // Plain text lines are read here, in the order of the file, the same
    // as libical would read them (and it was not given them to read).
    const int plain = plainKinds(block);
    QByteArray plainText;
    if (plain & PlainUid) {
        forOwnLines(block, [&](int i) {
            if (mScan.lines[i].name == "UID" && plainValue(mScan.bytes(i), 3, false, &plainText))
                incidence->setUid(QString::fromUtf8(plainText).trimmed());
        });
    }
    // A start and an end of the plain forms give no word of their own:
    // read before the others, they read as where they stand.
    if (plain & (PlainStart | PlainEnd)) {
        PlainTime time;
        forOwnLines(block, [&](int i) {
            const QByteArrayView name = mScan.lines[i].name;
            const bool isStart = (plain & PlainStart) && name == "DTSTART";
            if ((!isStart && !((plain & PlainEnd) && name == "DTEND")) || !plainTime(mScan.bytes(i), name.size(), &time))
                return;
            const char *const tzid = time.tzid.isNull() ? nullptr : time.tzid.constData();
            if (isStart) {
                start = readTime(tzid != nullptr, tzid, time.time, &allDay);
            } else {
                end = readTime(tzid != nullptr, tzid, time.time, &endIsDate);
                endDate = toDate(time.time);
                hasEnd = end.isValid();
            }
        });
    }
    forOwnLines(block, [&](int i) {
        const QByteArrayView name = mScan.lines[i].name;
        if (name == "X-LIC-ERROR")
            literalErrors.append(valueOf(mScan.bytes(i)));
        else if (name == "RRULE" || name == "EXRULE")
            ruleLines.append(i);
        if (!plain)
            return;
        for (const auto &[text, kind] : plainNames) {
            if (!(plain & kind) || name != text
                || !plainValue(mScan.bytes(i), name.size(), kind == PlainCategories, &plainText))
                continue;
            switch (kind) {
            case PlainSummary:
                incidence->setSummary(QString::fromUtf8(plainText));
                break;
            case PlainDescription:
                incidence->setDescription(QString::fromUtf8(plainText));
                break;
            case PlainLocation:
                incidence->setLocation(QString::fromUtf8(plainText));
                break;
            case PlainCategories:
                if (!plainText.isEmpty())
                    categories.append(sharedText(QByteArrayView(plainText)));
                break;
            case PlainUid: // read above, before all others
            case PlainStart:
            case PlainEnd:
                break;
            }
        }
    });

    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(p)) {
        case ICAL_UID_PROPERTY:
            // An escape libical does not know becomes a blank, which a
            // written file cannot keep at either end; a blank uid is none.
            if (!(plain & PlainUid))
                incidence->setUid(fromUtf8(icalproperty_get_uid(p)).trimmed());
            break;
        case ICAL_SUMMARY_PROPERTY:
            if (!(plain & PlainSummary))
                incidence->setSummary(fromUtf8(icalproperty_get_summary(p)), isRich(p));
            break;
        case ICAL_DESCRIPTION_PROPERTY:
            if (!(plain & PlainDescription))
                incidence->setDescription(fromUtf8(icalproperty_get_description(p)), isRich(p));
            break;
        case ICAL_LOCATION_PROPERTY:
            if (!(plain & PlainLocation))
                incidence->setLocation(fromUtf8(icalproperty_get_location(p)), isRich(p));
            break;
        case ICAL_CATEGORIES_PROPERTY: {
            if (plain & PlainCategories)
                break;
            // libical gives one value per property, its escapes undone: a
            // comma left in it is part of the category.
            const QString value = sharedText(icalproperty_get_categories(p));
            if (!value.isEmpty())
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
            if (!(plain & PlainStart))
                start = readTime(p, icalproperty_get_dtstart(p), &allDay);
            break;
        case ICAL_DTEND_PROPERTY:
            if (!(plain & PlainEnd)) {
                const icaltimetype t = icalproperty_get_dtend(p);
                end = readTime(p, t, &endIsDate);
                endDate = toDate(t);
                hasEnd = end.isValid();
            }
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
            if (readableUntil(ruleLines, "RRULE", rruleCount++, block, incidence))
                rrules.append(icalproperty_get_rrule(p));
            break;
        case ICAL_EXRULE_PROPERTY:
            if (readableUntil(ruleLines, "EXRULE", exruleCount++, block, incidence))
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
            if (dt.isValid() && !isDate && icaltime_is_null_time(v.time)) {
                // A period: its own end, or its start and length.
                const QDateTime end = !icaltime_is_null_time(v.period.end) ? readTime(p, v.period.end)
                                                                           : toDuration(v.period.duration).end(dt);
                if (end.isValid() && end >= dt)
                    rdatePeriods.append({dt, end});
            }
            break;
        }
        case ICAL_EXDATE_PROPERTY: {
            bool isDate = false;
            const QDateTime dt = readTime(p, exdateOf(p), &isDate);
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
            // An X-LIC-ERROR line another program left in the file is no
            // error of this reading; it is kept as it stands.
            if (literalErrors.removeOne(message))
                break;
            // libical drops properties it does not know, and ones with an
            // empty value (valid for text); their text is kept with the
            // source, so that is no error.
            if (message.startsWith(QLatin1String("Parse error in property name"))
                || message.startsWith(QLatin1String("No value for ")))
                break;
            static thread_local const QRegularExpression propertyIn(QStringLiteral("in ([A-Z-]+) property"));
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
                end = endIsDate ? dayBefore(endDate) : end.addDays(-1);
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

    // An override without RANGE is one occurrence, whatever rules it
    // carries (they stay in its text).
    const bool single = incidence->hasRecurrenceId() && !incidence->thisAndFuture();
    if (!single
        && (!rrules.isEmpty() || !exrules.isEmpty() || !rdates.isEmpty() || !rdateDates.isEmpty() || !exdates.isEmpty()
            || !exdateDates.isEmpty())) {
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
        r->setRDateTimePeriods(rdatePeriods);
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

Incidence::Ptr ICalReader::readIncidence(icalcomponent *c, const Block &block)
{
    mTzidsUsed.clear();
    Incidence::Ptr incidence;
    switch (icalcomponent_isa(c)) {
    // One allocation for the incidence and its count of owners: a calendar
    // of many is freed with fewer.
    case ICAL_VEVENT_COMPONENT:
        incidence = Event::Ptr::create();
        break;
    case ICAL_VTODO_COMPONENT:
        incidence = Todo::Ptr::create();
        break;
    case ICAL_VJOURNAL_COMPONENT:
        incidence = Journal::Ptr::create();
        break;
    default:
        return Incidence::Ptr();
    }
    bool broken = false;
    readCommon(c, block, incidence.data(), &broken);
    const int line = mScan.lines[block.begin].number;
    const bool uidGiven = incidence->uid().isEmpty();
    if (uidGiven) {
        if (mTable) {
            mBackToReadingThread = true;
            return Incidence::Ptr();
        }
        incidence->setUid(CalFormat::createUniqueId());
        report(Message::Listed,
               QStringLiteral("line %1: %2 without UID; a new one was given").arg(line).arg(nameText(block.name)), 0);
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

    // Its text as it stood, with the definitions of the zones it names.
    std::sort(mTzidsUsed.begin(), mTzidsUsed.end());
    // Entries in a row mostly name the same zones.
    if (mTzidsUsed != mLastTzidsUsed || !mHasLastZoneSet) {
        QByteArray key;
        for (const QByteArray &tzid : std::as_const(mTzidsUsed)) {
            if (mZoneTexts.contains(tzid))
                key += tzid + '\n';
        }
        QByteArray &set = mZoneSets[key];
        if (set.isEmpty()) {
            for (const QByteArray &tzid : std::as_const(mTzidsUsed))
                set += mZoneTexts.value(tzid);
        }
        mLastTzidsUsed = mTzidsUsed;
        mLastZoneSet = set;
        mHasLastZoneSet = true;
    }
    const QByteArray &zones = mLastZoneSet;
    QByteArray text = mScan.rawRange(block.begin, block.end).toByteArray();
    if (holds(text, "X-VOLATILE-") || holds(text, "x-volatile-")) {
        // Storage marks never come from a file, nor go back to one.
        text.clear();
        for (int i = block.begin; i <= block.end; ++i) {
            if (!CustomProperties::isVolatileName(mScan.lines[i].name.toByteArray()))
                text += mScan.rawRange(i, i);
        }
    }
    if (!text.endsWith('\n') && !text.endsWith('\r'))
        text += "\r\n";
    if (!crlfOnly(text))
        text = withCrlf(text);
    // A worker's entry gets its place when it is taken in file order.
    incidence->setSource(text, zones, mTable ? 0 : nextSourceOrder());
    // A uid given here is not in the text: written as read, the entry
    // would get another one at every reading.
    if (uidGiven)
        incidence->updated();
    return incidence;
}

namespace {

// The TZIDs named by the parameters in text[begin, end), in order, each
// once, as libical reads them (quotes taken off; a quoted one may end past
// end). stopped tells that a quote was never closed: nothing after it is
// read then.
struct TzidsFound {
    QList<QByteArray> tzids;
    bool stopped = false;
};

TzidsFound tzidsBetween(QByteArrayView text, qsizetype begin, qsizetype end)
{
    constexpr QByteArrayView marker = ";TZID=";
    const QByteArrayView part = text.sliced(begin, end - begin);
    TzidsFound found;
    QByteArrayView last;
    for (qsizetype at = part.indexOf(marker); at >= 0; at = part.indexOf(marker, at + marker.size())) {
        qsizetype from = begin + at + marker.size();
        qsizetype to = from;
        if (from < text.size() && text[from] == '"') {
            to = text.indexOf('"', ++from);
            if (to < 0) {
                found.stopped = true;
                break;
            }
        } else {
            while (to < text.size() && text[to] != ';' && text[to] != ':' && text[to] != '\r' && text[to] != '\n')
                ++to;
        }
        const QByteArrayView tzid = text.sliced(from, to - from);
        if (tzid == last)
            continue;
        last = tzid;
        if (!found.tzids.contains(tzid))
            found.tzids.append(tzid.toByteArray());
    }
    return found;
}

// The TZIDs the parameters of a text name, as libical reads them (quotes
// taken off). A form this misses only leaves its entry to the reading
// thread. A large text is searched in pieces, on several threads: a name
// never holds a line feed, so none is cut by a piece ending after one.
QList<QByteArray> tzidsIn(QByteArrayView text)
{
    constexpr qsizetype bytesPerPiece = 64 * 1024;
    const qsizetype wanted = std::clamp<qsizetype>(text.size() / bytesPerPiece, 1, 64);
    QList<qsizetype> at{0};
    for (qsizetype k = 1; k < wanted; ++k) {
        const qsizetype feed = text.indexOf('\n', std::max(at.last(), text.size() * k / wanted));
        if (feed < 0)
            break;
        if (feed + 1 > at.last() && feed + 1 < text.size())
            at.append(feed + 1);
    }
    at.append(text.size());
    std::vector<TzidsFound> parts(size_t(at.size() - 1));
    forPieces(qsizetype(parts.size()), 2, [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            parts[size_t(k)] = tzidsBetween(text, at[k], at[k + 1]);
    });
    QList<QByteArray> out;
    for (const TzidsFound &part : parts) {
        for (const QByteArray &tzid : part.tzids) {
            if (!out.contains(tzid))
                out.append(tzid);
        }
        if (part.stopped)
            break;
    }
    return out;
}

// What libical's EXDATE reading makes of a time with this TZID: 1 a UTC
// time, 0 another, -1 a time moved.
qint8 exdateReading(const QByteArray &tzid, bool utc)
{
    const icaltimetype in = icaltime_from_string(utc ? "20200102T030405Z" : "20200102T030405");
    PropertyPtr p(icalproperty_new_exdate(in));
    icalproperty_add_parameter(p.get(), icalparameter_new_tzid(tzid.constData()));
    const icaltimetype out = icalproperty_get_exdate(p.get());
    if (out.year != in.year || out.month != in.month || out.day != in.day || out.hour != in.hour
        || out.minute != in.minute || out.second != in.second || out.is_date != in.is_date)
        return -1;
    return icaltime_is_utc(out) ? 1 : 0;
}

} // namespace

// A calendar of thousands of events is, for libical, a tree of hundreds of
// thousands of nodes; building it whole, reading it and freeing it costs
// about as much again as the parse itself, in memory traffic. So the
// calendar's components are parsed apart (on several threads where there
// are many), each read and freed right after.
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
bool ICalReader::readComponentsApart(const Block &block, Incidence::List *out)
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

    mResolved.clear();
    if (incidenceBlocks.size() >= 2 * kBlocksPerThread)
        resolveZones(tzidsIn(mScan.range(block.begin, block.end)));
    const qsizetype outSize = out->size();
    const qsizetype warningCount = mWarnings->size();
    const QString error = mError;
    const int errorLine = mErrorLine;
    // Read on worker threads where there are many, and taken in file order
    // on this thread, so the result is the same.
    const auto take = [&](qsizetype n, Slot &slot) {
        if (!slot.readable)
            return false;
        Incidence::Ptr incidence;
        if (slot.component) {
            incidence = readIncidence(slot.component.get(), *incidenceBlocks[n]);
            slot.component.reset();
            if (incidence)
                slot.identifier = incidence->instanceIdentifier();
        } else {
            for (const Message &m : std::as_const(slot.messages))
                apply(m);
            incidence = std::move(slot.incidence);
            // Its texts are shared with the other entries the worker read:
            // only the order is set, not the texts again.
            if (incidence)
                incidence->setSourceOrder(nextSourceOrder());
        }
        if (incidence) {
            out->append(incidence);
            if (onRead)
                onRead(incidence, slot.identifier, slot.hasKeys ? &slot.keys : nullptr);
        }
        return true;
    };
    if (!readBlocks(incidenceBlocks, take)) {
        // Not what libical was expected to make of it: start again with
        // the whole calendar.
        out->resize(outSize);
        mWarnings->resize(warningCount);
        mError = error;
        mErrorLine = errorLine;
        return false;
    }
    return true;
}

void ICalReader::resolveZones(const QList<QByteArray> &tzids)
{
    for (const QByteArray &tzid : tzids) {
        if (mResolved.contains(tzid))
            continue;
        ZoneEntry entry;
        entry.zone = zoneFor(tzid);
        entry.icalRules = !entry.zone.isValid() && mIcalZones.contains(tzid);
        entry.exdateUtc[0] = exdateReading(tzid, false);
        entry.exdateUtc[1] = exdateReading(tzid, true);
        mResolved.insert(tzid, entry);
    }
}

icaltimetype ICalReader::exdateOf(icalproperty *p)
{
    icalparameter *tzParam = mTable ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
    if (!tzParam)
        return icalproperty_get_exdate(p);
    // libical looks the TZID up among its built-in zones, which it loads and
    // adds to as it goes; the reading thread has asked it for this TZID.
    icalvalue *value = icalproperty_get_value(p);
    const char *tzid = icalparameter_get_tzid(tzParam);
    const auto known = mTable->constFind(QByteArray(tzid ? tzid : ""));
    if (value && icalvalue_isa(value) == ICAL_DATETIME_VALUE && known != mTable->constEnd()) {
        icaltimetype t = icalvalue_get_datetime(value);
        const qint8 utc = known->exdateUtc[icaltime_is_utc(t) ? 1 : 0];
        if (utc >= 0) {
            t.zone = utc ? icaltimezone_get_utc_timezone() : nullptr;
            return t;
        }
    }
    mBackToReadingThread = true;
    return icaltime_null_time();
}

void ICalReader::convert(std::span<const Block *const> blocks, std::span<Slot> slots)
{
    for (size_t i = 0; i < blocks.size(); ++i) {
        Slot &slot = slots[i];
        const Block &block = *blocks[i];
        // A zone defined inside the entry would be looked up there.
        if (!slot.readable || std::any_of(block.children.begin(), block.children.end(), [](const Block &child) {
                return child.name == "VTIMEZONE";
            }))
            continue;
        mMessages = &slot.messages;
        mBackToReadingThread = false;
        Incidence::Ptr incidence = readIncidence(slot.component.get(), block);
        mMessages = nullptr;
        if (mBackToReadingThread) {
            slot.messages.clear();
            continue;
        }
        if (incidence) {
            slot.identifier = incidence->instanceIdentifier();
            slot.keys = CalendarPrivate::indexKeys(*incidence);
            slot.hasKeys = true;
        }
        slot.incidence = std::move(incidence);
        slot.component.reset();
    }
}

bool ICalReader::readBlocks(std::span<const Block *const> blocks, const std::function<bool(qsizetype, Slot &)> &take)
{
    const qsizetype n = qsizetype(blocks.size());
    const auto parseOne = [&](ICalReader &reader, qsizetype i, Slot *slot) {
        slot->component = reader.parse(*blocks[i]);
        slot->readable = slot->component && icalcomponent_isa(slot->component.get()) == kindNamed(blocks[i]->name);
    };
    // Asking for the number of cores reads a system file: not for a text
    // too short to share out, as that of one entry being stored.
    const qsizetype threads =
        n / kBlocksPerThread < 2 ? 1 : std::min<qsizetype>({HelperThreads::cores(), kParseThreads, n / kBlocksPerThread});
    if (threads < 2) {
        for (qsizetype i = 0; i < n; ++i) {
            Slot slot;
            parseOne(*this, i, &slot);
            if (!take(i, slot))
                return false;
        }
        return true;
    }
    // Each worker parses and reads blocks with a reader of its own, over the
    // scan, which nothing changes meanwhile. libical's parser keeps its
    // scratch buffers and error state per thread, and of its zones touches
    // only the UTC one, made here first. The TZIDs were looked up on this
    // thread before (Qt's and libical's zone look-ups stay on it); workers
    // read times from that table only, and an entry that needs more
    // (libical's own rules, a TZID the text did not show, no uid to make
    // up) is left to this thread, which reads it once the workers are done.
    //
    // Blocks are taken a few at a time, so that a worker the machine holds
    // back delays the others little, and each is parsed, read and freed by
    // one thread. This thread takes the ones read in file order as they
    // come; beside only a few workers it reads blocks too, taking the ones
    // read so far between its own.
    icaltimezone_get_utc_timezone();
    constexpr qsizetype step = 32;
    std::vector<Slot> slots(static_cast<size_t>(n));
    std::vector<std::atomic<bool>> ready(size_t((n + step - 1) / step));
    std::atomic<qsizetype> next{0};
    std::atomic<bool> stop{false};
    qsizetype taken = 0;
    bool ok = true;
    enum Wait { Available, Read, All };
    // Takes the slots in order: those ready, those the workers read (waiting
    // for them), or all once the workers are done.
    const auto takeReady = [&](Wait wait) {
        for (; ok && taken < n; ++taken) {
            std::atomic<bool> &flag = ready[size_t(taken / step)];
            if (wait == Available && !flag.load(std::memory_order_acquire))
                return;
            flag.wait(false, std::memory_order_acquire);
            Slot &slot = slots[size_t(taken)];
            if (slot.component && wait != All)
                return;
            if (!take(taken, slot)) {
                ok = false;
                stop.store(true);
            }
        }
    };
    // Each worker reads its times in zones of its own, and keeps zone
    // texts of its own: the count of owners of a zone every time holds is
    // changed at every time made and freed, and one count the threads all
    // change goes from core to core at every change.
    std::vector<ZoneTable> tables(size_t(threads) + 1, mResolved);
    for (size_t k = 1; k < tables.size(); ++k) {
        for (ZoneEntry &entry : tables[k]) {
            if (!entry.zone.isValid())
                continue;
            const QTimeZone own(entry.zone.id());
            if (own.isValid() && own == entry.zone)
                entry.zone = own;
        }
    }
    // The local midnights of the dates read, shared: all-day entries of a
    // calendar mostly begin and end on days others do too.
    Midnights midnights;
    const auto work = [&](ICalReader &own, qsizetype k, bool takeAlong) {
        own.mTable = &tables[size_t(k)];
        own.mMidnights = &midnights;
        own.mZoneTexts = mZoneTexts;
        for (QByteArray &text : own.mZoneTexts)
            text = QByteArray(text.constData(), text.size());
        for (qsizetype from; !stop.load(std::memory_order_relaxed) && (from = next.fetch_add(step)) < n;) {
            const size_t size = size_t(std::min(step, n - from));
            for (qsizetype i = from; i < from + qsizetype(size); ++i)
                parseOne(own, i, &slots[size_t(i)]);
            own.convert(blocks.subspan(size_t(from), size), std::span(slots).subspan(size_t(from), size));
            std::atomic<bool> &flag = ready[size_t(from / step)];
            flag.store(true, std::memory_order_release);
            flag.notify_one();
            if (takeAlong)
                takeReady(Available);
        }
    };
    // With many workers, taking their entries in order (which may add each
    // to a calendar and more as it comes) keeps this thread busy enough: it
    // reads blocks itself only beside a few workers, or none.
    const bool takeOnly = threads >= kTakeOnlyThreads;
    // Where fewer threads can be had, the others do their share.
    HelperThreads workers(takeOnly ? threads : threads - 1, [&](qsizetype k) {
        ICalReader own(mScan, nullptr);
        work(own, k, false);
    });
    if (!takeOnly || workers.started() < 2) {
        ICalReader own(mScan, nullptr);
        work(own, 0, true);
    }
    takeReady(Read);
    workers.wait();
    takeReady(All);
    return ok;
}

bool ICalReader::readComponentsTogether(const Block &block, Incidence::List *out)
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
        problem(
            QStringLiteral("the component %1 cannot be read apart from the others").arg(QString::fromUtf8(child.name)),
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

bool ICalReader::readCalendar(const Block &block, Incidence::List *out, Calendar *calendar)
{
    mZoneTexts.clear();
    mZoneSets.clear();
    mHasLastZoneSet = false;
    for (const Block &child : block.children) {
        if (child.name != "VTIMEZONE")
            continue;
        forOwnLines(child, [&](int i) {
            if (mScan.lines[i].name == "TZID") {
                QByteArray text = withCrlf(mScan.rawRange(child.begin, child.end));
                if (!text.endsWith('\n'))
                    text += "\r\n";
                mZoneTexts.insert(valueOf(mScan.bytes(i)).toUtf8(), text);
            }
        });
    }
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

} // namespace Chronex
