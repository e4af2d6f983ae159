/*
 * Fills a list row from an incidence, with one visit() for each kind. Each of the event, to-do and
 * journal visits works out the row's times, lets fillCommon() store the sort keys, icon and tags,
 * and then writes the summary and date texts. Keys and texts are set separately because they can
 * differ: an all-day row shows bare dates, and a recurring to-do sorts by another occurrence than
 * the one it shows.
 */
#include "listitemvisitor_p.h"

#include <QIcon>
#include <QLocale>

#include "listrowtimes.h"
#include "listviewitem.h"

namespace Orvane {

namespace {

// These values are the column indices passed to setText() and setIcon(), so they must match the
// order of the list's columns.
enum Column { SummaryColumn = 0, StartColumn = 1, EndColumn = 2, TagsColumn = 3 };

// Not translated: the same symbol in every language.
QString missingDate()
{
    return QStringLiteral("---");
}

QString dateText(const QDateTime &dt, bool allDay)
{
    if (!dt.isValid()) {
        return missingDate();
    }
    const QLocale locale;
    return allDay ? locale.toString(dt.date(), QLocale::ShortFormat) : locale.toString(dt, QLocale::ShortFormat);
}

// Keeps an invalid time invalid, so that dateText() turns it into the placeholder.
QDateTime localTime(const QDateTime &dt)
{
    return dt.isValid() ? dt.toLocalTime() : QDateTime();
}

void fillCommon(ListViewItem *row, const Chronex::Incidence &incidence, const QString &iconName,
                const ListRowTimes &times)
{
    // Sort keys, not display texts. For all-day events and to-dos they run from 00:00 to
    // 23:59:59.999.
    row->start = times.start;
    row->end = times.end;
    row->setIcon(SummaryColumn, QIcon::fromTheme(iconName));
    row->setText(TagsColumn, incidence.categoriesStr());
}

bool isMarked(const Chronex::Incidence &incidence, const char *key)
{
    // Only the exact value YES counts; a missing property or another spelling is no mark.
    return incidence.customProperty("ZADR", key) == QLatin1String("YES");
}

} // namespace

// The row is borrowed and must outlive the visitor. An invalid viewStart is allowed: recurring
// rows then use the start of their series.
ListViewPrivate::ListItemVisitor::ListItemVisitor(ListViewItem *row, const QDate &viewStart)
    : mRow(row)
    , mViewStart(viewStart)
{
}

bool ListViewPrivate::ListItemVisitor::visit(const Chronex::Event::Ptr &event)
{
    QString iconName;
    // Tested first, so an event with both marks gets the anniversary icon.
    if (isMarked(*event, "ANNIVERSARY")) {
        iconName = QStringLiteral("view-calendar-wedding-anniversary");
    } else if (isMarked(*event, "BIRTHDAY")) {
        iconName = QStringLiteral("view-calendar-birthday");
    } else {
        iconName = event->iconName();
    }
    // Both the keys and the texts follow the occurrence found here. For a weekly event from 1 May,
    // 10:00 to 11:00, and a view starting on 10 May, the row shows 15 May and times.next is 22
    // May. Without recurrence, times.next stays invalid.
    const ListRowTimes times = eventRowTimes(*event, mViewStart);
    fillCommon(mRow, *event, iconName, times);
    mRow->setText(SummaryColumn, cleanSummary(event->summary(), times.next));
    mRow->setText(StartColumn, dateText(times.start, event->allDay()));
    mRow->setText(EndColumn, dateText(times.end, event->allDay()));
    return true;
}

bool ListViewPrivate::ListItemVisitor::visit(const Chronex::Todo::Ptr &todo)
{
    const ListRowTimes times = todoRowTimes(*todo, mViewStart);
    fillCommon(mRow, *todo, todo->iconName(), times);
    mRow->setText(SummaryColumn, cleanSummary(todo->summary(), QDateTime()));
    // A recurring to-do shows its current start and due date; only its sort
    // keys follow the occurrence after the view's start.
    mRow->setText(StartColumn,
                  todo->hasStartDate() ? dateText(localTime(todo->dtStart()), todo->allDay()) : missingDate());
    mRow->setText(EndColumn, todo->hasDueDate() ? dateText(localTime(todo->dtDue()), todo->allDay()) : missingDate());
    return true;
}

bool ListViewPrivate::ListItemVisitor::visit(const Chronex::Journal::Ptr &journal)
{
    fillCommon(mRow, *journal, journal->iconName(), journalRowTimes(*journal));
    QString summary = journal->summary();
    if (summary.isEmpty()) {
        // An entry without a summary borrows the first line of its description: "Sowed
        // beans\nWatered" gives "Sowed beans".
        summary = journal->description().section(QLatin1Char('\n'), 0, 0);
    }
    mRow->setText(SummaryColumn, cleanSummary(summary, QDateTime()));
    mRow->setText(StartColumn, dateText(localTime(journal->dtStart()), journal->allDay()));
    // Journals have no end; the end key set by fillCommon() is invalid as well.
    mRow->setText(EndColumn, missingDate());
    return true;
}

bool ListViewPrivate::ListItemVisitor::visit(const Chronex::FreeBusy::Ptr &)
{
    return true;
}

} // namespace Orvane
