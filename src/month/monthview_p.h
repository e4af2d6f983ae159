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
#include <QTime>
#include <QTimer>

class QToolButton;

namespace Orvane {

class IncidenceMonthItem;
class MonthGraphicsView;
class MonthScene;
class MonthView;

class MonthItem;

// What the rebuild orders and places an item by, read once while the item
// is new: the later steps read these instead of going back to every item
// (scattered over the heap) once per step.
struct MonthItemKey {
    enum class Kind { Holiday, Incidence, Other };
    MonthItem *item = nullptr;
    int span = 0;
    QDate start;
    QDate end;
    bool allDay = false;
    Kind kind = Kind::Other;
    QTime time;
    QString uid;

    static MonthItemKey of(MonthItem *item);
};

class MonthViewPrivate : public Chronex::Calendar::CalendarObserver
{
public:
    static constexpr int ReloadDelayMs = 50;

    explicit MonthViewPrivate(MonthView *qq);
    ~MonthViewPrivate() override;

    // Occurrences of one calendar in the shown range, their keys appended
    // to keys; the item to select again, or null.
    IncidenceMonthItem *addCalendarOccurrences(const Aurex::CollectionCalendar::Ptr &calendar, const QDateTime &first,
                                               const QDateTime &last, QList<MonthItemKey> *keys);
    void addHolidays(const QDate &first, const QDate &last, QList<MonthItemKey> *keys);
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
