/*
 * Names the vCalendar MIME type and leaves the payload test to hasCalendarPayload.
 */
#include "vcaldrag.h"

#include "calendarmimedata.h"

namespace Ferrin::VCalDrag {

QString mimeType()
{
    return QStringLiteral("text/x-vcalendar");
}

bool canDecode(const QMimeData *mimeData)
{
    return hasCalendarPayload(mimeData, mimeType());
}

} // namespace Ferrin::VCalDrag
