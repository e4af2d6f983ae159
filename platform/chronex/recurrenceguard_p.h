// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

#include "recurrencerule.h"

#include <QDateTime>

namespace Chronex {

// Keeps rules away from libical that it cannot iterate. For such a rule
// (an ordinal weekday no month holds, a set position no month offers, the
// 30th of February)
// libical searches for seconds before it gives up, and does so again at
// every expansion; an ordinal weekday in a rule that is neither monthly
// nor yearly it walks to days the rule does not name. The walk treats such
// a rule as not recurring beyond its start.
class RecurrenceGuard
{
public:
    // Whether a walk of rule from startWall (the start's wall clock) may
    // go to libical. The first refusal of a rule and start is logged.
    static bool admits(const RecurrenceRule &rule, const QDateTime &startWall);
    // Records that libical could not iterate rule from startWall, so that
    // later walks skip it at once; logs it the first time.
    static void refused(const RecurrenceRule &rule, const QDateTime &startWall);
    // Whether any period of rule can hold an occurrence, as far as its month
    // days, BYDAY positions and BYSETPOS tell.
    static bool satisfiable(const RecurrenceRule &rule);
};

} // namespace Chronex
