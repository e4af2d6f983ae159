/*
 * Makes incidence ids from random UUIDs and keeps the last error, whose text and line are replaced
 * together.
 */
#include "calformat.h"

#include <QUuid>

namespace Chronex {

CalFormat::~CalFormat() = default;

QString CalFormat::createUniqueId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void CalFormat::clearError()
{
    mError.clear();
    mErrorLine = 0;
}

void CalFormat::setError(const QString &message, int line)
{
    mError = message;
    mErrorLine = line;
}

} // namespace Chronex
