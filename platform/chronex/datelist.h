#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>

namespace Chronex {

// Plain lists of dates and date-times; the views pass selections as these.
using DateList = QList<QDate>;
using DateTimeList = QList<QDateTime>;

} // namespace Chronex
