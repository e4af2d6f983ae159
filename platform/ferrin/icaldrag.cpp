/*
 * Ties the iCalendar MIME type to the shared payload check, which looks at both format and
 * content.
 */
#include "icaldrag.h"

#include "calendarmimedata.h"

namespace Ferrin::ICalDrag {

QString mimeType()
{
    return QStringLiteral("text/calendar");
}

bool canDecode(const QMimeData *mimeData)
{
    return hasCalendarPayload(mimeData, mimeType());
}

} // namespace Ferrin::ICalDrag
