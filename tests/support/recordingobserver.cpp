/*
 * Turns calendar callbacks into entries a test can compare. Each override passes its own word to
 * record(), which appends to both lists, so entries at the same position belong together. The
 * calendar argument is ignored.
 */
#include "recordingobserver.h"

namespace OrvaneTest {

RecordingObserver::RecordingObserver(Chronex::Calendar *calendar)
    : mCalendar(calendar)
{
    // Without a calendar nothing is registered, and a test can call the overrides directly.
    if (mCalendar)
        mCalendar->registerObserver(this);
}

RecordingObserver::~RecordingObserver() = default;

void RecordingObserver::record(const char *what, const Chronex::Incidence::Ptr &incidence)
{
    // A null incidence is logged as "<null>" and still stored, which keeps both lists the same
    // length.
    events << QLatin1String(what) + QLatin1Char(' ') + (incidence ? incidence->summary() : QStringLiteral("<null>"));
    incidences << incidence;
}

void RecordingObserver::calendarIncidenceAdded(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *)
{
    record("added", incidence);
}

void RecordingObserver::calendarIncidenceChanged(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *)
{
    record("changed", incidence);
}

void RecordingObserver::calendarIncidenceDeleted(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *)
{
    record("deleted", incidence);
}

void RecordingObserver::calendarIncidenceAdditionCanceled(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *)
{
    record("canceled", incidence);
}

} // namespace OrvaneTest
