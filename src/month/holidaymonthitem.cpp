/*
 * Supplies the month grid with holiday items made of a date range and a plain name. Dates and text
 * come from the item itself, while the background colour and the icon are fetched through the
 * scene, which may be absent. Moving and resizing are refused, and the methods that would finish
 * them do nothing.
 */
#include "holidaymonthitem.h"

#include "monthscene.h"
#include "monthview.h"
#include "prefs.h"

namespace Orvane {

// A one-day holiday has the same date as start and end, as the end date is included.
HolidayMonthItem::HolidayMonthItem(MonthScene *monthScene, const QDate &date, const QString &name)
    : HolidayMonthItem(monthScene, date, date, name)
{
}

HolidayMonthItem::HolidayMonthItem(MonthScene *monthScene, const QDate &startDate, const QDate &endDate,
                                   const QString &name)
    : MonthItem(monthScene)
    , mStartDate(startDate)
    , mEndDate(endDate)
    , mName(name)
{
}

HolidayMonthItem::~HolidayMonthItem() = default;

// A holiday ranks above any other kind of item. Against another holiday the answer is false both
// ways, so the two count as equal.
bool HolidayMonthItem::greaterThanFallback(const MonthItem *other) const
{
    return !qobject_cast<const HolidayMonthItem *>(other);
}

QDate HolidayMonthItem::realStartDate() const
{
    return mStartDate;
}

QDate HolidayMonthItem::realEndDate() const
{
    return mEndDate;
}

bool HolidayMonthItem::allDay() const
{
    return true;
}

bool HolidayMonthItem::isMoveable() const
{
    return false;
}

bool HolidayMonthItem::isResizable() const
{
    return false;
}

QString HolidayMonthItem::text() const
{
    return mName;
}

QString HolidayMonthItem::toolTipText(const QDate &) const
{
    // Tool tips are rich text: a holiday's name is plain.
    return mName.toHtmlEscaped();
}

QColor HolidayMonthItem::bgColor() const
{
    // Without a scene or a view the result is an invalid colour, which callers have to expect.
    MonthView *view = monthScene() ? monthScene()->monthView() : nullptr;
    return view ? view->preferences()->agendaHolidaysBackgroundColor() : QColor();
}

QColor HolidayMonthItem::frameColor() const
{
    return Qt::black;
}

QList<QPixmap> HolidayMonthItem::icons() const
{
    return monthScene() ? QList<QPixmap>{monthScene()->holidayPixmap()} : QList<QPixmap>();
}

// Has to exist for the base class's interface, but there is no stored entry to write to.
void HolidayMonthItem::finalizeMove(const QDate &)
{
}

void HolidayMonthItem::finalizeResize(const QDate &, const QDate &)
{
}

} // namespace Orvane
