// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

// Not part of the library's interface: reads the components of a scanned
// iCalendar text into incidences through libical.

#include "icalscan_p.h"
#include "dayindex_p.h"
#include "helperthreads_p.h"
#include "icalsupport_p.h"
#include "zonedtimes_p.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace Chronex {

class Calendar;
class CustomProperties;

class ICalReader
{
public:
    ICalReader(const ICalText::Scan &scan, QStringList *warnings)
        : mScan(scan)
        , mWarnings(warnings)
    {
    }
    ICalReader(const ICalReader &) = delete;
    ICalReader &operator=(const ICalReader &) = delete;
    ~ICalReader()
    {
        for (icaltimezone *zone : std::as_const(mIcalZones))
            icaltimezone_free(zone, 1);
    }

    // Reads one VCALENDAR block; the incidences go to out.
    bool readCalendar(const ICalText::Block &block, Incidence::List *out, Calendar *calendar);
    // Told, on the reading thread, of each incidence as it goes to out in
    // the order of the file, with its instanceIdentifier(), while the
    // reading goes on; where the calendar must be read again whole, out is
    // cut back and what was told goes again.
    // Where the calendar's day index keeps it comes along where a worker
    // worked it out (else null).
    std::function<void(const Incidence::Ptr &, const QString &, const DayIndex::Keys *)> onRead;

    // Text properties read from the text itself where every line of the
    // name in an entry is plain, as a mask.
    enum PlainKind {
        PlainSummary = 1,
        PlainDescription = 2,
        PlainLocation = 4,
        PlainCategories = 8,
        PlainUid = 16,
        PlainStart = 32,
        PlainEnd = 64,
    };
    // What libical makes of the value of a text line whose name is
    // nameSize long and that has no parameters, into out (if given); false where it
    // may make anything else of it (or where a category holds a comma, at
    // which libical splits categories, or a backslash).
    static bool plainValue(QByteArrayView line, qsizetype nameSize, bool category, QByteArray *out);

    QString error() const { return mError; }
    int errorLine() const { return mErrorLine; }

private:
    // False, having read nothing, where the components cannot be read one by
    // one as libical would read them in the calendar.
    bool readComponentsApart(const ICalText::Block &block, Incidence::List *out);
    bool readComponentsTogether(const ICalText::Block &block, Incidence::List *out);
    IcalSupport::ComponentPtr parse(const ICalText::Block &block);
    // The kind libical gives the component a BEGIN line opens; none where
    // the line is not a plain "BEGIN:NAME".
    std::optional<icalcomponent_kind> kindRead(int beginLine) const;
    void problem(const QString &message, int line);
    // A problem that leaves the text readable: logged and listed only.
    void problemWarning(const QString &message, int line);
    // False, with a warning, when the index-th rule line of that name has
    // an UNTIL that cannot be read or is of a calendar scale other than the
    // Gregorian.
    bool readableUntil(const QList<int> &ruleLines, QByteArrayView name, int index, const ICalText::Block &block,
                       const Incidence *incidence);
    void learnZones(const QList<icalcomponent *> &vtimezones);
    // tzid is the UTF-8 text of a TZID.
    QTimeZone zoneFor(const QByteArray &tzid);
    QTimeZone zoneFor(const char *tzid);
    // The text of a value that repeats across a calendar (a category), one
    // shared copy for all its uses.
    QString sharedText(const char *utf8);
    QString sharedText(QByteArrayView utf8);
    // The plain kinds of an entry's block (none for other blocks).
    int plainKinds(const ICalText::Block &block) const;
    // The local midnights of dates, made once for all workers of a read.
    struct Midnights {
        std::mutex mutex;
        QHash<qint64, QDateTime> days;
        QHash<qint64, QDateTime> daysBefore;
    };
    Midnights *mMidnights = nullptr;
    QDateTime localMidnight(const QDate &date);
    // The midnight of date, moved a day back (an all-day end as kept).
    QDateTime dayBefore(const QDate &date);
    QDateTime readTime(icalproperty *p, const icaltimetype &t, bool *isDate = nullptr);
    // The same for a time of a property with a TZID (or none).
    QDateTime readTime(bool hasTzid, const char *tzid, const icaltimetype &t, bool *isDate);
    // A start or end line read here: the time libical would give, and its TZID.
    struct PlainTime {
        icaltimetype time = icaltime_null_time();
        QByteArray tzid; // null where there is none
    };
    // Whether the line (a start or end of name nameSize long) is a time in
    // UTC, a floating one, one of a single TZID that gives its times
    // without a word, or a date, in the plain form libical reads so.
    bool plainTime(QByteArrayView line, qsizetype nameSize, PlainTime *out) const;
    Incidence::Ptr readIncidence(icalcomponent *c, const ICalText::Block &block);
    void readCommon(icalcomponent *c, const ICalText::Block &block, Incidence *incidence, bool *broken);
    Alarm::Ptr readAlarm(icalcomponent *c, const ICalText::Block &block);
    void readCustom(icalproperty *p, CustomProperties *target);
    int lineOf(const ICalText::Block &block, const QString &propertyName) const;
    static constexpr qsizetype kParseThreads = HelperThreads::MaxThreads;
    static constexpr qsizetype kBlocksPerThread = 256;
    static constexpr qsizetype kTakeOnlyThreads = 4;

    // A TZID as the workers read it: looked up on the reading thread before
    // they convert, and only read while they do.
    struct ZoneEntry {
        QTimeZone zone;
        // Only libical's own rules give its times: read on the reading thread.
        bool icalRules = false;
        // What libical's EXDATE reading makes of a floating and of a UTC time
        // with this TZID: 0 not UTC, 1 UTC, -1 anything else (the entry is
        // read on the reading thread).
        qint8 exdateUtc[2] = {0, 0};
    };
    using ZoneTable = QHash<QByteArray, ZoneEntry>;
    // A warning or error a worker met, given out in file order.
    struct Message {
        enum Kind { Listed, Warning, Problem };
        Kind kind;
        QString text;
        int line;
    };
    struct Slot {
        // Kept only where the entry is read again on the reading thread.
        IcalSupport::ComponentPtr component;
        Incidence::Ptr incidence;
        QString identifier; // the incidence's, made while it is at hand
        DayIndex::Keys keys; // where the calendar's day index keeps it
        bool hasKeys = false;
        QList<Message> messages;
        bool readable = true; // libical made of it the kind the scan named
    };
    void report(Message::Kind kind, const QString &text, int line);
    void apply(const Message &message);
    // Parses the blocks and, where there are many, reads them on several
    // threads; take gets each block's slot in order on this thread, and
    // false from it stops the reading (false is returned).
    bool readBlocks(std::span<const ICalText::Block *const> blocks, const std::function<bool(qsizetype, Slot &)> &take);
    // On a worker, with a reader of its own.
    void convert(std::span<const ICalText::Block *const> blocks, std::span<Slot> slots);
    void resolveZones(const QList<QByteArray> &tzids);
    icaltimetype exdateOf(icalproperty *p);

    const ICalText::Scan &mScan;
    QStringList *mWarnings;
    // Set in a worker's reader: zones come from this table only, and what
    // needs more sends the entry back to the reading thread.
    const ZoneTable *mTable = nullptr;
    QList<Message> *mMessages = nullptr;
    bool mBackToReadingThread = false;
    ZoneTable mResolved;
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
    // The VTIMEZONE blocks of the calendar being read, as they stood, by
    // TZID; the TZIDs the incidence being read names; the texts of the
    // zones sets incidences used, shared between them.
    QHash<QByteArray, QByteArray> mZoneTexts;
    QList<QByteArray> mTzidsUsed;
    QHash<QByteArray, QByteArray> mZoneSets;
    // The set the last entry named, and what it was made of.
    bool mHasLastZoneSet = false;
    QList<QByteArray> mLastTzidsUsed;
    QByteArray mLastZoneSet;
};

} // namespace Chronex
