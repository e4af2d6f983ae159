#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

#include "collectioncalendar.h"
#include "item.h"

class QStandardItem;
class QStandardItemModel;

namespace Orvane {

class TimelineSubItem;

// The row of one calendar in the timeline's chart model: a header cell and
// one bar per shown occurrence of the calendar's events.
class TimelineItem : public QObject
{
    Q_OBJECT
public:
    // Replaces the model row at index (if any) by this calendar's row.
    TimelineItem(const Aurex::CollectionCalendar::Ptr &calendar, int index, QStandardItemModel *model,
                 QObject *parent = nullptr);
    // Takes the row out of the model, with its bars.
    ~TimelineItem() override;

    // A bar for the item from start to end (invalid: the incidence's own,
    // in local time); an all-day bar reaches to the start of the day after
    // its last. An item has at most one bar with the same start and end.
    void insertIncidence(const Aurex::Item &item, const QDateTime &start = QDateTime(),
                         const QDateTime &end = QDateTime());
    // Deletes the item's bars.
    void removeIncidence(const Aurex::Item &item);
    // Shifts every bar of the item by delta seconds from where it was
    // placed and makes it duration seconds long.
    void moveItems(const Aurex::Item &item, qint64 delta, qint64 duration);
    // The item's bars now carry this version of it.
    void replaceIncidence(const Aurex::Item &item);

    void setColor(const QColor &color);
    Aurex::CollectionCalendar::Ptr calendar() const;
    QList<TimelineSubItem *> subItems(const Aurex::Item &item) const;
    // The model row, or -1 once the row left the model.
    int row() const;
    // Takes the row out of the model now; the object may be deleted later.
    void takeFromModel();

private:
    Aurex::CollectionCalendar::Ptr mCalendar;
    QMap<Aurex::Item::Id, QList<TimelineSubItem *>> mBars;
    QPointer<QStandardItemModel> mModel;
    QColor mColor;
    QStandardItem *mHeader = nullptr;
    int mNextColumn = 1;
    mutable int mLastRow = 0;
};

} // namespace Orvane
