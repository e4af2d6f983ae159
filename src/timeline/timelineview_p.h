// Not part of the Orvane interface: private to src/timeline, not installed.
#pragma once

#include <QDate>
#include <QMap>
#include <QObject>

#include "collectioncalendar.h"
#include "item.h"

class QModelIndex;
class QPoint;
class QStandardItem;
class QStandardItemModel;
class QTreeWidget;

namespace Skein {
class DateTimeGrid;
class GraphicsView;
} // namespace Skein

namespace Orvane {

class RowController;
class TimelineItem;
class TimelineSubItem;
class TimelineView;

class TimelineViewPrivate : public QObject
{
    Q_OBJECT
public:
    explicit TimelineViewPrivate(TimelineView *view);
    ~TimelineViewPrivate() override;

    // The row of the item's calendar (of its parent collection); else the
    // row under a negative id, when there is one; else none.
    TimelineItem *rowForIncidence(const Aurex::Item &item) const;
    // The bars of an event for one shown day: a single event on its start
    // day (or on the first day, when it began before); a series with all
    // its occurrences in the shown dates.
    void insertIncidence(const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item, const QDate &day);
    // Every occurrence of a series (with its exceptions) in the shown dates;
    // the series' own bars carry seriesItem when it is given (a version
    // the calendar does not hold yet).
    void insertOccurrences(const Aurex::CollectionCalendar::Ptr &calendar, TimelineItem *row,
                           const Chronex::Incidence::Ptr &series, const Aurex::Item &seriesItem = Aurex::Item());
    // The bars of an item the host reported as created or modified.
    void insertChangedIncidence(const Aurex::Item &item);
    // Takes every row out of the model; the row objects go on a later turn.
    void clearRows();
    // Puts a bar back where it was placed.
    void restoreBar(TimelineSubItem *bar);

    Aurex::Item::List selectedItems;
    Skein::GraphicsView *chart = nullptr;
    QTreeWidget *calendarColumn = nullptr;
    RowController *rowController = nullptr;
    QMap<Aurex::Collection::Id, TimelineItem *> rows;
    QDate startDate;
    QDate endDate;
    TimelineView *const view;
    QStandardItemModel *model = nullptr;
    Skein::DateTimeGrid *grid = nullptr;
    // Set while the view itself changes bars: those changes are no moves.
    bool changingBars = false;

public Q_SLOTS:
    void itemSelected(const QModelIndex &index);
    void itemActivated(const QModelIndex &index);
    void itemChanged(QStandardItem *item);
    void contextMenuRequested(const QPoint &point);
};

} // namespace Orvane
