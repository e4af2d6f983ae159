/*
 * Keeps one replaceable time source for now and today, falling back to the system clock while it
 * is empty.
 */
#include "talclock.h"

namespace {
TalClock::Source &source()
{
    // Constructed on first use, so calls during static initialisation work.
    static TalClock::Source s;
    return s;
}
} // namespace

namespace TalClock {

QDateTime now()
{
    if (source()) {
        return source()();
    }
    return QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setSource(Source s)
{
    source() = std::move(s);
}

void setFixed(const QDateTime &dt)
{
    source() = [dt] { return dt; };
}

void reset()
{
    source() = {};
}

} // namespace TalClock
