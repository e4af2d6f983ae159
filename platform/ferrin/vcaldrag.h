#pragma once

#include <QString>

class QMimeData;

// Recognises vCalendar 1.0 data in drags and clipboard contents.
namespace Ferrin::VCalDrag {

// "text/x-vcalendar"
QString mimeType();
// True when the data carries vCalendar text.
bool canDecode(const QMimeData *mimeData);

} // namespace Ferrin::VCalDrag
