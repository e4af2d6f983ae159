// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

// Not part of the library's interface: what a calendar's text held when it
// was last written for its file, so that the next save writes again only the
// entries that changed.

#include "incidence.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <vector>

namespace Chronex {

// A calendar file is written as: the calendar's own lines, the VTIMEZONEs
// its entries use, the entries in their order, the components kept as
// text. Only the entries and the zones depend on the entries; the image
// keeps the entries' part as one text with the place of each entry in it,
// and which zones each entry brought, so that the writer can put a changed
// entry's new text in its place (see ICalWriter::splicedText()).
class CalendarImage
{
public:
    // Where an entry goes in the file: the order it was read in, then new
    // ones by uid, series before their exceptions.
    struct Key {
        qint64 order = 0;
        QString uid;
        bool hasRecurrenceId = false;
        QDateTime recurrenceId;

        static Key of(const Incidence &incidence);
        bool operator<(const Key &other) const;
        bool operator==(const Key &other) const;
    };

    struct Slot {
        // Not owned: an entry deleted from the calendar is in mRemoved
        // until the next write, and nothing else reads it then.
        Incidence *incidence = nullptr;
        Key key;
        qsizetype offset = 0;
        qsizetype length = 0;
        // The entry's source as it was after the write: another source
        // means the entry changed since.
        QByteArray text;
        QByteArray zones;
        // The TZIDs with a definition that the entry brings into the file.
        QList<QByteArray> zoneIds;
    };

    // Whether the entry's text or order changed since the image was made.
    static bool changedSince(const Slot &slot);

    void incidenceAdded(Incidence *incidence);
    void incidenceRemoved(Incidence *incidence);
    void incidenceChanged(Incidence *incidence);

    // The text written, where its entries begin, and where each entry lies
    // from there.
    QByteArray text;
    qsizetype bodyBegin = 0;
    std::vector<Slot> slots;
    // The VTIMEZONEs as written, and by TZID, with how many entries use each.
    QByteArray zoneBlock;
    QHash<QByteArray, QByteArray> definitions;
    QHash<QByteArray, int> zoneUse;
    // The zones whose definition is what the writer gives for the TZID
    // alone, so that which entry brought it makes no difference.
    QSet<QByteArray> canonical;
    // Until the first save after a read: the entries in the order they
    // were read from text, and their source texts and zones then, whose
    // slots are made (and whose text is checked to be what a whole write
    // gives) only then, so that reading does not pay for it.
    Incidence::List unplaced;
    QList<QByteArray> unplacedTexts;
    QList<QByteArray> unplacedZones;
    // Entries added, removed (with their key then) and changed since the
    // image was made.
    QSet<Incidence *> added;
    QHash<Incidence *, Key> removed;
    QSet<Incidence *> touched;
};

} // namespace Chronex
