#pragma once

#include <QString>

class QMimeData;

// Recognises iCalendar data (RFC 5545) in drags and clipboard contents.
namespace Ferrin::ICalDrag {

// "text/calendar"
QString mimeType();
// True when the data carries iCalendar text.
bool canDecode(const QMimeData *mimeData);

} // namespace Ferrin::ICalDrag
