#include "whatsnextlinks.h"

#include <QUrl>

namespace Orvane::WhatsNextLinks {

QString href(const QString &scheme, const QString &uid, const QString &itemId, qint64 collectionId)
{
    // One pass over the pattern: with chained arg() calls a "%3" inside an
    // encoded uid would be taken for the next placeholder.
    return QStringLiteral("%1:%2?itemId=%3&calendarId=%4")
        .arg(scheme, QString::fromLatin1(QUrl::toPercentEncoding(uid)),
             QString::fromLatin1(QUrl::toPercentEncoding(itemId)), QString::number(collectionId));
}

qint64 queryItemAsId(const QUrlQuery &query, const QString &key, bool *ok)
{
    bool parsed = false;
    qint64 value = 0;
    if (query.hasQueryItem(key)) {
        value = query.queryItemValue(key, QUrl::FullyDecoded).toLongLong(&parsed);
    }
    if (ok) {
        *ok = parsed;
    }
    return parsed ? value : 0;
}

} // namespace Orvane::WhatsNextLinks
