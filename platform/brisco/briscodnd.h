#pragma once

#include "incidence.h"
#include "item.h"

#include <QList>
#include <QUrl>

class QDrag;
class QMimeData;
class QObject;

// Drag objects for stored incidences and the decoding of what is dropped
// on a calendar view.
//
// A drag carries the item's link ("text/uri-list") and its incidence as
// iCalendar text ("text/calendar"). Drops may come from any program, so the
// decoding trusts nothing: it reads only calendar data that begins as a
// calendar object, at most MaxDropBytes of it, accepts iCalendar and
// vCalendar 1.0, keeps only events, to-dos and journal entries, and strips
// the storage marks ("VOLATILE" properties) from every decoded incidence.
namespace Brisco {

// Larger calendar data is not decoded (a warning is logged).
constexpr qsizetype MaxDropBytes = 8 * 1024 * 1024;

// "aurex:?item=<id>&type=<mime type>": the link of a stored item.
QUrl itemUrl(const Aurex::Item &item);

// Mime data for the items that carry an incidence; null when none does.
QMimeData *createMimeData(const Aurex::Item::List &items);
// A drag of the item from dragSource (which becomes the drag's parent);
// null when the item has no incidence. The caller executes it.
QDrag *createDrag(const Aurex::Item &item, QObject *dragSource);

// The data carries item links or calendar data this layer reads.
bool canDecode(const QMimeData *mimeData);
// It carries at least one incidence: an item link of an event, to-do or
// journal, or calendar data with such a component.
bool mimeDataHasIncidence(const QMimeData *mimeData);
// The item links of incidences in the data, in order.
QList<QUrl> incidenceItemUrls(const QMimeData *mimeData);
// The incidences of the calendar data (iCalendar preferred over
// vCalendar), without storage marks; empty when there is none or it cannot
// be read. Problems are logged.
Chronex::Incidence::List incidences(const QMimeData *mimeData);

} // namespace Brisco
