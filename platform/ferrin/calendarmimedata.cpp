/*
 * Judges a payload by its format and its first characters alone; the rest of the calendar is not
 * parsed.
 */
#include "calendarmimedata.h"

#include <QByteArray>
#include <QMimeData>

namespace Ferrin {

bool hasCalendarPayload(const QMimeData *mimeData, const QString &mimeType)
{
    if (!mimeData || !mimeData->hasFormat(mimeType)) {
        return false;
    }
    QByteArray data = mimeData->data(mimeType);
    // The mark has to go before trimmed(), which does not count its bytes as white space.
    if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
    }
    static const QByteArray begin("BEGIN:VCALENDAR");
    const QByteArray head = data.trimmed().left(begin.size());
    return head.compare(begin, Qt::CaseInsensitive) == 0;
}

} // namespace Ferrin
