#pragma once

#include "calendar.h"

#include <QList>
#include <QString>

namespace OrvaneTest {

// A calendar observer that writes down what it is told, in order, as
// "added <summary>", "changed <summary>", "deleted <summary>" and
// "canceled <summary>", registered with the calendar while it lives.
class RecordingObserver : public Chronex::Calendar::CalendarObserver
{
public:
    explicit RecordingObserver(Chronex::Calendar *calendar = nullptr);
    ~RecordingObserver() override;

    void calendarIncidenceAdded(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *calendar) override;
    void calendarIncidenceChanged(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *calendar) override;
    void calendarIncidenceDeleted(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *calendar) override;
    void calendarIncidenceAdditionCanceled(const Chronex::Incidence::Ptr &incidence,
                                           Chronex::Calendar *calendar) override;

    QStringList events;
    Chronex::Incidence::List incidences;

private:
    void record(const char *what, const Chronex::Incidence::Ptr &incidence);
    Chronex::Calendar *mCalendar;
};

} // namespace OrvaneTest
