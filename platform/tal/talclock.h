#pragma once

#include <functional>
#include <QDate>
#include <QDateTime>

// The one source of "now" and "today" for the library. Tests replace it so
// that overdue to-dos, the current-time line and reply lists do not depend
// on the day they run.
namespace TalClock {

using Source = std::function<QDateTime()>;

// The current local date-time (or the replacement's answer).
QDateTime now();
// now().date()
QDate today();

// Replaces the clock; an empty source restores the system clock.
void setSource(Source source);
// Convenience: a clock frozen at dt.
void setFixed(const QDateTime &dt);
void reset();

} // namespace TalClock
