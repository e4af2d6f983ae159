#include "icalformat.h"

#include "calendar_p.h"
#include "icalreader_p.h"
#include "icalscan_p.h"
#include "icalwriter_p.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcChronexFormat, "orvane.chronex.format")

namespace Chronex {

using namespace ICalText;

namespace {

// The DTSTAMP value of a component's text ("" when it has none); the UTC
// form compares as text.
QByteArray stampOf(const QByteArray &source)
{
    const Scan s = scan(source);
    for (int i = 0; i < s.lines.size(); ++i) {
        if (s.lines[i].name == "DTSTAMP")
            return valueOf(s.bytes(i)).trimmed().toUtf8();
    }
    return QByteArray();
}

} // namespace

void ICalFormat::warnReplacedControls(const ICalText::Scan &scan)
{
    for (int line : scan.replacedControls)
        mWarnings.append(QStringLiteral("line %1: a control character was replaced by U+FFFD").arg(line));
}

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
    warnReplacedControls(s);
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

void ICalFormat::addRead(Calendar *calendar, Incidence::List &incidences, bool intoEmpty)
{
    // Of two copies of one entry (uid and recurrence id) the one of the
    // higher SEQUENCE, then the later DTSTAMP, counts; the other is kept
    // as text, so that a save does not lose it.
    QHash<QString, qsizetype> byInstance;
    byInstance.reserve(incidences.size());
    QStringList setAside = calendar->preservedComponents();
    for (qsizetype n = 0; n < incidences.size(); ++n) {
        const QString id = incidences[n]->instanceIdentifier();
        const auto seen = byInstance.constFind(id);
        if (seen == byInstance.constEnd()) {
            byInstance.insert(id, n);
            continue;
        }
        Incidence::Ptr &kept = incidences[*seen];
        Incidence::Ptr other = incidences[n];
        const QByteArray keptStamp = stampOf(kept->sourceText());
        const QByteArray otherStamp = stampOf(other->sourceText());
        // Where neither tells which copy is current, none is chosen: the
        // second is left out, and the file is not rewritten without it.
        if (other->revision() == kept->revision() && keptStamp == otherStamp)
            continue;
        const bool later =
            other->revision() != kept->revision() ? other->revision() > kept->revision() : otherStamp > keptStamp;
        if (later)
            std::swap(kept, other);
        mWarnings.append(
            QStringLiteral("%1 is in the file twice; the copy of sequence %2 is shown, the other kept as it is")
                .arg(id)
                .arg(kept->revision()));
        const Scan copy = scan(other->sourceText());
        if (!copy.blocks.isEmpty())
            setAside.append(copy.blockText(copy.blocks.first()));
        ++mSuperseded;
        incidences[n].reset();
    }
    if (mSuperseded > 0)
        calendar->setPreservedComponents(setAside);

    calendar->d->reserve(incidences.size());
    if (intoEmpty) {
        mReadTexts.reserve(incidences.size());
        mReadZones.reserve(incidences.size());
    }
    for (const Incidence::Ptr &i : std::as_const(incidences)) {
        if (i && !calendar->addIncidence(i))
            mWarnings.append(QStringLiteral("%1 is already in the calendar; skipped").arg(i->instanceIdentifier()));
        else if (i && mAdded)
            mAdded(i, true);
        // The texts as read, taken while the entry is at hand: a change
        // before the first save may replace them.
        if (intoEmpty) {
            mReadTexts.append(i ? i->sourceText() : QByteArray());
            mReadZones.append(i ? i->sourceZones() : QByteArray());
        }
    }
}

bool ICalFormat::fromString(Calendar *calendar, const QString &text)
{
    return fromUtf8(calendar, text.toUtf8());
}

bool ICalFormat::fromUtf8(Calendar *calendar, const QByteArray &text)
{
    clearError();
    mWarnings.clear();
    mSuperseded = 0;
    mRead.clear();
    mReadTexts.clear();
    mReadZones.clear();
    if (!calendar) {
        setError(QStringLiteral("no calendar to read into"));
        return false;
    }
    const bool intoEmpty = calendar->incidenceCount() == 0 && calendar->preservedComponents().isEmpty()
        && calendar->d->sourceHeader.isEmpty();
    const Scan s = scan(text);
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
    warnReplacedControls(s);
    ICalReader reader(s, &mWarnings);
    Incidence::List incidences;
    QByteArray header;

    // Into an empty calendar nobody watches, the entries are added as they
    // are read, while the other threads read on. Should two be one entry,
    // or the calendar be read again whole, the ones added are taken out
    // and added below as before.
    CalendarPrivate *const d = calendar->d.get();
    const bool wasModified = calendar->isModified();
    bool along = intoEmpty && d->observers->observers.isEmpty() && !d->image;
    Incidence::List added;
    QSet<QString> instances;
    if (along) {
        qsizetype expected = 0;
        for (const Block &b : s.blocks)
            expected += b.children.size();
        d->reserve(expected);
        instances.reserve(expected);
        added.reserve(expected);
        mReadTexts.reserve(expected);
        mReadZones.reserve(expected);
        reader.onRead = [&](const Incidence::Ptr &incidence, const QString &id, const DayIndex::Keys *keys) {
            if (!along)
                return;
            const qsizetype seen = instances.size();
            instances.insert(id);
            if (instances.size() == seen) {
                along = false;
                return;
            }
            d->keysOfNextAdd = keys;
            const bool taken = calendar->addIncidence(incidence);
            d->keysOfNextAdd = nullptr;
            if (!taken) {
                along = false;
                return;
            }
            added.append(incidence);
            mReadTexts.append(incidence->sourceText());
            mReadZones.append(incidence->sourceZones());
            if (mAdded)
                mAdded(incidence, true);
        };
    }
    for (const Block &b : s.blocks) {
        reader.readCalendar(b, &incidences, calendar);
        forOwnLines(b, [&](int i) {
            if (s.lines[i].name != "PRODID" && s.lines[i].name != "VERSION")
                header += s.rawRange(i, i);
        });
    }
    header = withCrlf(header);
    if (!header.isEmpty() && !header.endsWith('\n'))
        header += "\r\n";

    along = along && added == incidences;
    if (!along && !added.isEmpty()) {
        for (auto it = added.crbegin(); it != added.crend(); ++it) {
            calendar->deleteIncidence(*it);
            if (mAdded)
                mAdded(*it, false);
        }
        calendar->setModified(wasModified);
        mReadTexts.clear();
        mReadZones.clear();
    }
    if (!along)
        addRead(calendar, incidences, intoEmpty);
    if (!header.isEmpty()) {
        QByteArray &source = calendar->d->sourceHeader;
        if (source.isEmpty())
            source = "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
        source.insert(source.lastIndexOf("END:VCALENDAR"), header);
    }
    calendar->d->headerAsRead = ICalWriter().headerText(calendar);
    if (!reader.error().isEmpty()) {
        mReadTexts.clear();
        mReadZones.clear();
        setError(reader.error(), reader.errorLine());
        return false;
    }
    if (intoEmpty)
        mRead = std::move(incidences);
    return true;
}

void ICalFormat::keepWrittenText(Incidence &target, const Incidence &written)
{
    // The very texts assign() copied, and an entry that is the copy's equal.
    if (written.changedSinceRead() || target.sourceText().constData() != written.sourceText().constData()
        || target.sourceZones().constData() != written.sourceZones().constData()
        || target.sourceOrder() != written.sourceOrder() || !target.equals(written))
        return;
    target.setSource(written.sourceText(), written.sourceZones(), written.sourceOrder());
}

void ICalFormat::keepWrittenText(Incidence &target, const Incidence &written, const Incidence::Ptr &readBack)
{
    keepWrittenText(target, written);
    if (readBack && !target.changedSinceRead() && target.sourceText().constData() == written.sourceText().constData())
        target.setSourceReadAs(ICalWriter().modelText(readBack));
}

bool ICalFormat::keepReadText(Calendar *calendar, const QByteArray &bytes)
{
    const Incidence::List read = std::exchange(mRead, {});
    const QList<QByteArray> texts = std::exchange(mReadTexts, {});
    const QList<QByteArray> zones = std::exchange(mReadZones, {});
    // Every entry read must be in the calendar (none skipped, none set
    // aside), or a whole write would not write them where they were.
    if (!calendar || read.isEmpty() || calendar->incidenceCount() != read.size() || texts.size() != read.size())
        return false;
    CalendarPrivate *d = calendar->d.get();
    // Whether the entries lie in the text where a whole write puts them is
    // made out at the first save, which then needs it; a text that ends or
    // begins otherwise (LF only, another program's lines) is let go now.
    if (!ICalWriter().mayBeWholeText(calendar, bytes, d->sourceHeader, d->headerAsRead))
        return false;
    auto image = std::make_unique<CalendarImage>();
    image->text = bytes;
    image->unplaced = read;
    image->unplacedTexts = texts;
    image->unplacedZones = zones;
    d->image = std::move(image);
    return true;
}

QString ICalFormat::toString(const Calendar *calendar)
{
    return QString::fromUtf8(toUtf8(calendar));
}

QByteArray ICalFormat::toUtf8(const Calendar *calendar)
{
    clearError();
    if (!calendar)
        return QByteArray();
    ICalWriter writer;
    return writer.calendarText(calendar, inFileOrder(calendar), calendar->d->sourceHeader, calendar->d->headerAsRead);
}

QByteArray ICalFormat::storeText(const Calendar *calendar, bool *spliced)
{
    clearError();
    if (spliced)
        *spliced = false;
    if (!calendar)
        return QByteArray();
    CalendarPrivate *d = calendar->d.get();
    // Held until the save is made: an entry deleted since the read is
    // found in the image by its address, which must not be reused before.
    Incidence::List read;
    if (d->image && !d->image->unplaced.isEmpty()) {
        read = std::exchange(d->image->unplaced, {});
        CalendarImage made;
        if (ICalWriter().imageOfText(calendar, read, d->image->unplacedTexts, d->image->unplacedZones, d->image->text,
                                     d->sourceHeader, d->headerAsRead, &made)) {
            made.added = std::move(d->image->added);
            made.removed = std::move(d->image->removed);
            made.touched = std::move(d->image->touched);
            *d->image = std::move(made);
        } else {
            d->image.reset();
        }
    }
    if (d->image) {
        const QByteArray text = ICalWriter().splicedText(calendar, *d->image, d->sourceHeader, d->headerAsRead);
        if (!text.isNull()) {
            if (spliced)
                *spliced = true;
            return text;
        }
    }
    // Made before the write, so that what the write changes is all there is.
    d->image = std::make_unique<CalendarImage>();
    ICalWriter writer;
    return writer.calendarText(calendar, inFileOrder(calendar), d->sourceHeader, d->headerAsRead, d->image.get());
}

Incidence::List ICalFormat::inFileOrder(const Calendar *calendar)
{
    Incidence::List all = calendar->rawIncidences();
    // The order they were read in, then new ones by uid, series before
    // their exceptions.
    std::sort(all.begin(), all.end(), [](const Incidence::Ptr &a, const Incidence::Ptr &b) {
        if (a->sourceOrder() != b->sourceOrder())
            return a->sourceOrder() < b->sourceOrder();
        if (a->uid() != b->uid())
            return a->uid() < b->uid();
        if (a->hasRecurrenceId() != b->hasRecurrenceId())
            return !a->hasRecurrenceId();
        return a->recurrenceId() < b->recurrenceId();
    });
    return all;
}

QString ICalFormat::toString(const Incidence::List &incidences)
{
    clearError();
    ICalWriter writer;
    return QString::fromUtf8(writer.calendarText(nullptr, incidences));
}

QString ICalFormat::toICalString(const Incidence::Ptr &incidence)
{
    return toString(Incidence::List{incidence});
}

} // namespace Chronex
