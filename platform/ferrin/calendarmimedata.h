#pragma once

#include <QString>

class QMimeData;

namespace Ferrin {

// True when mimeData holds data of the given type that starts as a calendar
// object does ("BEGIN:VCALENDAR", after white space or a byte-order mark).
// An empty or foreign payload under a calendar type does not count.
bool hasCalendarPayload(const QMimeData *mimeData, const QString &mimeType);

} // namespace Ferrin
