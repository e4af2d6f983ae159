// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

// Not part of the library's interface: writes incidences as iCalendar text
// through libical.

#include "icalsupport_p.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

namespace Chronex {

class Calendar;
class CalendarImage;
class CustomProperties;

// Writes incidences as iCalendar text: an incidence that has not changed
// since it was read as its source text, one that has from the object model
// merged with its source (see mergeComponent()), a new one from the model.
class ICalWriter
{
public:
    // A VCALENDAR with the calendar's own properties (merged with
    // sourceHeader, the calendar's lines as read, and headerAsRead, what
    // headerText() gave right after the read), the VTIMEZONEs the incidences
    // use, the incidences and the calendar's components kept as text.
    // With image, what a later splicedText() needs is kept there (image is
    // emptied when the text is one a splice could not follow).
    QByteArray calendarText(const Calendar *calendar, const Incidence::List &incidences,
                            const QByteArray &sourceHeader = QByteArray(),
                            const QByteArray &headerAsRead = QByteArray(), CalendarImage *image = nullptr);
    // The same text as calendarText() of the calendar's incidences in their
    // order, made from the image of the last write and the entries that
    // changed since; null, with nothing changed, when the change is one the
    // image cannot follow (a zone comes or goes, say): then the whole text
    // is to be written.
    QByteArray splicedText(const Calendar *calendar, CalendarImage &image, const QByteArray &sourceHeader,
                           const QByteArray &headerAsRead);
    // Whether text, from which calendar read incidences (in this order, with
    // these source texts and zones), is exactly what calendarText() writes
    // of them as they were read; if so, image is made as if that text had
    // just been written (the text is shared, not copied), so that
    // splicedText() can follow it.
    bool imageOfText(const Calendar *calendar, const Incidence::List &incidences, const QList<QByteArray> &texts,
                     const QList<QByteArray> &zones, const QByteArray &text, const QByteArray &sourceHeader,
                     const QByteArray &headerAsRead, CalendarImage *image);
    // A cheap first look for imageOfText(): whether text begins with the
    // calendar's own lines and ends as a whole write writes them.
    bool mayBeWholeText(const Calendar *calendar, const QByteArray &text, const QByteArray &sourceHeader,
                        const QByteArray &headerAsRead);
    // The calendar's own properties as a VCALENDAR without components.
    QByteArray headerText(const Calendar *calendar);
    // The component the object model of an incidence gives, whatever its source.
    QByteArray modelText(const Incidence::Ptr &incidence);

private:
    // What one entry writes. zoneIds gets the TZIDs it brings into the file,
    // defined those its source defined; with mHoldSources the entry's new
    // source is kept in mHeldSources instead of being set.
    QByteArray incidenceText(const Incidence::Ptr &incidence, QList<QByteArray> *zoneIds = nullptr,
                             QList<QByteArray> *defined = nullptr);
    QByteArray head(const Calendar *calendar, const QByteArray &sourceHeader, const QByteArray &headerAsRead);
    QByteArray tail(const Calendar *calendar);
    // The VTIMEZONEs of zones, in that order, as a file holds them.
    QByteArray zoneBlockOf(const QList<QByteArray> &zones);
    // Completes an image of a text whose slots and zone block are in it;
    // false when a splice could not follow that text.
    bool completeImage(CalendarImage &image, const QList<QList<QByteArray>> &zoneIds, const QList<bool> &rewritten,
                       const QList<QByteArray> &zones);
    // The TZIDs of ids whose definition is not empty.
    QList<QByteArray> defined(const QList<QByteArray> &ids);
    void learn(const QByteArray &tzid, const QByteArray &definition);
    // The TZIDs the VTIMEZONEs of zones define, each definition learnt.
    const QList<QByteArray> &learnDefinitions(const QByteArray &zones);
    QByteArray finish(icalcomponent *component);
    // The VTIMEZONE of a TZID: the one it was read with, else libical's;
    // empty when there is none.
    QByteArray zoneText(const QByteArray &tzid);
    icalcomponent *writeIncidence(const Incidence::Ptr &incidence);
    icalcomponent *writeAlarm(const Alarm::Ptr &alarm);
    void writeCustom(icalcomponent *c, const CustomProperties &props);
    void splice(icalcomponent *c, const QStringList &lines);
    icaltimetype timeValue(const QDateTime &dt, bool allDay, QString *tzid);
    icalproperty *withTime(icalproperty *p, const QDateTime &dt, bool allDay);

    QSet<QString> mZones; // TZIDs the model wrote
    QSet<QByteArray> mUsedZones; // TZIDs the texts name
    QHash<QByteArray, QByteArray> mDefinitions; // VTIMEZONEs read, by TZID
    QHash<const char *, QList<QByteArray>> mDefinitionSources;
    QList<QStringList> mSplices;
    // TZIDs the model of the entry being written names.
    QSet<QByteArray> mEntryZones;
    // Two definitions of one TZID were met: which one a file gets then
    // depends on the order of its entries.
    bool mConflict = false;
    bool mHoldSources = false;
    struct HeldSource {
        Incidence::Ptr incidence;
        QByteArray text;
        QByteArray zones;
    };
    QList<HeldSource> mHeldSources;
};

} // namespace Chronex
