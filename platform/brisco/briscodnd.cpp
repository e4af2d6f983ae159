/*
 * Turns stored items into drag data and dropped data back into incidences. On the way out,
 * createDrag() builds on createMimeData(), which puts item links from itemUrl() beside the
 * iCalendar text. On the way in, calendar bytes pass the size and opening checks of
 * calendarData(), then get either a quick line scan for the yes-or-no questions or a real parse in
 * incidences(). Links take their own path through incidenceItemUrls(); incidences() does not look
 * at them, so a drop may answer canDecode() with true and still yield an empty list there.
 */
#include "briscodnd.h"

#include "vcalendartext.h"

#include "event.h"
#include "icalformat.h"
#include "journal.h"
#include "todo.h"

#include <QDrag>
#include <QIcon>
#include <QLoggingCategory>
#include <QMimeData>
#include <QUrlQuery>

#include <optional>

namespace Brisco {

namespace {

Q_LOGGING_CATEGORY(briscoDndLog, "orvane.brisco.dnd", QtInfoMsg)

const QString kICalendarType = QStringLiteral("text/calendar");
const QString kVCalendarType = QStringLiteral("text/x-vcalendar");
const QString kItemScheme = QStringLiteral("aurex");

// The storage's mime types of the three incidence kinds.
const QStringList &incidenceMimeTypes()
{
    // Built once, on the first call, by asking the storage layer about an empty sample of each
    // kind, so the strings cannot drift from what itemUrl() writes.
    static const QStringList types{
        Aurex::Item::mimeTypeFor(Chronex::Event::Ptr(new Chronex::Event)),
        Aurex::Item::mimeTypeFor(Chronex::Todo::Ptr(new Chronex::Todo)),
        Aurex::Item::mimeTypeFor(Chronex::Journal::Ptr(new Chronex::Journal)),
    };
    return types;
}

// A link counts when its id is a positive number and its type is one of the three: "item=42" with
// a to-do type passes, while "item=0", "item=x" or a missing id fails.
bool isIncidenceItemUrl(const QUrl &url)
{
    if (!url.isValid() || url.scheme() != kItemScheme) {
        return false;
    }
    const QUrlQuery query(url);
    bool ok = false;
    const qint64 id = query.queryItemValue(QStringLiteral("item")).toLongLong(&ok);
    return ok && id > 0 && incidenceMimeTypes().contains(query.queryItemValue(QStringLiteral("type")));
}

bool startsWithCalendar(QByteArrayView data)
{
    if (data.startsWith("\xEF\xBB\xBF")) {
        data = data.sliced(3);
    }
    // Blank lines before the calendar are tolerated. The size test below must come first, because
    // first() requires that many bytes to exist.
    data = data.trimmed();
    static const QByteArray begin("BEGIN:VCALENDAR");
    return data.size() >= begin.size() && data.first(begin.size()).compare(begin, Qt::CaseInsensitive) == 0;
}

// The data under a calendar type when it begins as a calendar object and is
// not too large to read.
std::optional<QByteArray> calendarData(const QMimeData *mimeData, const QString &type)
{
    if (!mimeData || !mimeData->hasFormat(type)) {
        return std::nullopt;
    }
    QByteArray data = mimeData->data(type);
    // Exactly 8388608 bytes still pass; one more is refused before any scan or parse.
    if (data.size() > MaxDropBytes) {
        qCWarning(briscoDndLog) << "Dropped calendar data of" << data.size() << "bytes is too large to read";
        return std::nullopt;
    }
    if (!startsWithCalendar(data)) {
        return std::nullopt;
    }
    // startsWithCalendar() skipped the byte order mark only in its own view, so it is still in
    // these bytes and is cut here for the readers.
    if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
    }
    return data;
}

// Whether a line of the data begins one of the given components.
bool hasComponent(QByteArrayView data, const QList<QByteArray> &components)
{
    static const QByteArray begin("BEGIN:");
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0) {
            end = data.size();
        }
        // Trimming removes the "\r" of CRLF line ends, so "begin:vtodo\r" matches VTODO. The whole
        // name is compared, so "BEGIN:VTODOX" does not.
        QByteArrayView line = data.sliced(start, end - start).trimmed();
        if (line.size() > begin.size() && line.first(begin.size()).compare(begin, Qt::CaseInsensitive) == 0) {
            const QByteArrayView name = line.sliced(begin.size()).trimmed();
            for (const QByteArray &component : components) {
                if (name.compare(component, Qt::CaseInsensitive) == 0) {
                    return true;
                }
            }
        }
        start = end + 1;
    }
    return false;
}

Chronex::Incidence::List readICalendar(const QString &text)
{
    Chronex::ICalFormat format;
    Chronex::Incidence::List read = format.fromStringToIncidences(text);
    // A reported problem is not fatal: whatever could be read is still used.
    if (!format.errorString().isEmpty()) {
        qCWarning(briscoDndLog) << "Dropped calendar data read with problems:" << format.errorString();
    }
    Chronex::Incidence::List out;
    out.reserve(read.size());
    for (const Chronex::Incidence::Ptr &incidence : std::as_const(read)) {
        if (!incidence) {
            continue;
        }
        const Chronex::Incidence::IncidenceType type = incidence->type();
        if (type != Chronex::Incidence::TypeEvent && type != Chronex::Incidence::TypeTodo
            && type != Chronex::Incidence::TypeJournal) {
            continue;
        }
        // Marks of some store, perhaps not ours: never let them name one of our items.
        incidence->removeVolatileProperties();
        out.append(incidence);
    }
    return out;
}

} // namespace

// The scheme and both query keys must stay in step with isIncidenceItemUrl(), which reads them
// back. An invalid item gives an empty URL.
QUrl itemUrl(const Aurex::Item &item)
{
    if (!item.isValid()) {
        return {};
    }
    QUrl url;
    url.setScheme(kItemScheme);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("item"), QString::number(item.id()));
    query.addQueryItem(QStringLiteral("type"), item.mimeType());
    url.setQuery(query);
    return url;
}

QMimeData *createMimeData(const Aurex::Item::List &items)
{
    Chronex::Incidence::List incidences;
    QList<QUrl> urls;
    for (const Aurex::Item &item : items) {
        const Chronex::Incidence::Ptr incidence = item.payload();
        if (!incidence) {
            continue;
        }
        incidences.append(incidence);
        // An item without a valid link still contributes its calendar text, so there may be fewer
        // links than incidences; the two lists cannot be paired by position.
        const QUrl url = itemUrl(item);
        if (url.isValid()) {
            urls.append(url);
        }
    }
    if (incidences.isEmpty()) {
        return nullptr;
    }
    auto *mimeData = new QMimeData;
    if (!urls.isEmpty()) {
        mimeData->setUrls(urls);
    }
    mimeData->setData(kICalendarType, Chronex::ICalFormat().toString(incidences).toUtf8());
    return mimeData;
}

QDrag *createDrag(const Aurex::Item &item, QObject *dragSource)
{
    QMimeData *mimeData = createMimeData({item});
    if (!mimeData) {
        return nullptr;
    }
    auto *drag = new QDrag(dragSource);
    // The drag takes ownership of the mime data. A null result above means no payload, so the
    // payload can be used below without another check.
    drag->setMimeData(mimeData);
    const QIcon icon = QIcon::fromTheme(item.payload()->iconName());
    if (!icon.isNull()) {
        drag->setPixmap(icon.pixmap(16, 16));
    }
    return drag;
}

bool canDecode(const QMimeData *mimeData)
{
    if (!mimeData) {
        return false;
    }
    if (!incidenceItemUrls(mimeData).isEmpty()) {
        return true;
    }
    return calendarData(mimeData, kICalendarType) || calendarData(mimeData, kVCalendarType);
}

// Scans lines instead of parsing, so true does not promise that incidences() can read the data. A
// calendar holding just a VTIMEZONE passes canDecode() but not this.
bool mimeDataHasIncidence(const QMimeData *mimeData)
{
    if (!mimeData) {
        return false;
    }
    if (!incidenceItemUrls(mimeData).isEmpty()) {
        return true;
    }
    if (const std::optional<QByteArray> data = calendarData(mimeData, kICalendarType);
        data && hasComponent(*data, {"VEVENT", "VTODO", "VJOURNAL"})) {
        return true;
    }
    const std::optional<QByteArray> data = calendarData(mimeData, kVCalendarType);
    // vCalendar 1.0 has no journal component, hence the shorter list.
    return data && hasComponent(*data, {"VEVENT", "VTODO"});
}

QList<QUrl> incidenceItemUrls(const QMimeData *mimeData)
{
    QList<QUrl> out;
    if (!mimeData || !mimeData->hasUrls()) {
        return out;
    }
    const QList<QUrl> urls = mimeData->urls();
    for (const QUrl &url : urls) {
        if (isIncidenceItemUrl(url)) {
            out.append(url);
        }
    }
    return out;
}

Chronex::Incidence::List incidences(const QMimeData *mimeData)
{
    if (const std::optional<QByteArray> data = calendarData(mimeData, kICalendarType)) {
        Chronex::Incidence::List read = readICalendar(QString::fromUtf8(*data));
        // An empty result falls through, so a drop whose iCalendar part yields nothing can still
        // be read from its vCalendar part.
        if (!read.isEmpty()) {
            return read;
        }
    }
    if (const std::optional<QByteArray> data = calendarData(mimeData, kVCalendarType)) {
        QStringList warnings;
        // The vCalendar text is converted first, so both formats share the same filtering and
        // stripping in readICalendar().
        const QString text = VCalendarText::toICalendar(*data, &warnings);
        for (const QString &warning : std::as_const(warnings)) {
            qCInfo(briscoDndLog) << "Dropped vCalendar data:" << warning;
        }
        if (!text.isEmpty()) {
            return readICalendar(text);
        }
    }
    return {};
}

} // namespace Brisco
