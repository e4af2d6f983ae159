#pragma once

#include <QString>
#include <QUrlQuery>

namespace Orvane::WhatsNextLinks {

// The link of an incidence on the page: "event" or "todo", a colon, the
// uid and the query keys itemId and calendarId. The uid and the item id
// are percent-encoded, so no character of theirs can end the attribute,
// start another query key or change the one read back.
QString href(const QString &scheme, const QString &uid, const QString &itemId, qint64 collectionId);

// The query value of key as a 64-bit decimal number; ok tells whether it
// was there and a number.
qint64 queryItemAsId(const QUrlQuery &query, const QString &key, bool *ok);

} // namespace Orvane::WhatsNextLinks
