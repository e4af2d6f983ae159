#include "testmain.h"

class TestViewCalendar : public QObject
{
    Q_OBJECT
};

ORVANE_TEST_MAIN(TestViewCalendar, "Europe/Berlin", "en_US")

#include "test_viewcalendar.moc"
