// Not part of the Orvane interface: private to src/month, not installed.
#pragma once

#include "calendar.h"
#include "collectioncalendar.h"
#include "item.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

class QToolButton;

namespace Orvane {

class IncidenceMonthItem;
class MonthGraphicsView;
class MonthScene;
class MonthView;

class MonthViewPrivate : public Chronex::Calendar::CalendarObserver
{
public:
    static constexpr int ReloadDelayMs = 50;

    explicit MonthViewPrivate(MonthView *qq);
    ~MonthViewPrivate() override;

    // Occurrences of one calendar in the shown range; the item to select
    // again, or null.
    IncidenceMonthItem *addCalendarOccurrences(const Aurex::CollectionCalendar::Ptr &calendar, const QDateTime &first,
                                               const QDateTime &last);
    void addHolidays(const QDate &first, const QDate &last);
    void shiftRange(int weeks, int months);
    // The reload timer anew at 50 ms / only when it is not running.
    void restartReload();
    void startReloadIfIdle();

    void calendarIncidenceAdded(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *calendar) override;
    void calendarIncidenceChanged(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *calendar) override;
    void calendarIncidenceDeleted(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *calendar) override;

    MonthView *const q;
    // A child of the view, so a host (or test) can find it by name.
    QTimer reloadTimer;
    MonthScene *scene = nullptr;
    QDate selectedItemDate;
    Aurex::Item::Id selectedItemId = -1;
    MonthGraphicsView *view = nullptr;
    QToolButton *fullView = nullptr;
    QMap<QDate, QStringList> busyDays;
    // The days a holiday of the user's regions falls on, from the last
    // rebuild: painting asks for them at every repaint of every cell.
    QSet<QDate> holidayDates;
    bool showMonthYearHeader = true;
};

} // namespace Orvane
