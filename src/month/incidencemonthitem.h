#pragma once

#include "orvane_views_export.h"

#include "monthitem.h"

#include "collectioncalendar.h"
#include "incidence.h"
#include "item.h"

#include <optional>
#include <QDateTime>

namespace Aurex {
class IncidenceChanger;
}

namespace Orvane {

// One occurrence of a stored incidence in the month grid. A finished move
// or resize is written back through the view's incidence changer; for a
// recurring incidence after asking how far it reaches, as an exception for
// this (and maybe the future) occurrences.
class ORVANE_VIEWS_EXPORT IncidenceMonthItem : public MonthItem
{
    Q_OBJECT
public:
    // recurrenceId: the occurrence's start in the series as the occurrence
    // iterator gave it; without it the series' start moved to the date.
    IncidenceMonthItem(MonthScene *monthScene, const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                       const Chronex::Incidence::Ptr &incidence, const QDate &recurStartDate,
                       const QDateTime &recurrenceId = QDateTime());
    ~IncidenceMonthItem() override;

    bool greaterThanFallback(const MonthItem *other) const override;
    QDate realStartDate() const override;
    QDate realEndDate() const override;
    bool allDay() const override;
    bool isMoveable() const override;
    bool isResizable() const override;
    QString text() const override;
    QString toolTipText(const QDate &date) const override;
    QColor bgColor() const override;
    QColor frameColor() const override;
    QList<QPixmap> icons() const override;
    void finalizeMove(const QDate &newStartDate) override;
    void finalizeResize(const QDate &newStartDate, const QDate &newEndDate) override;

    // What the item shows: the stored incidence, or for birthdays and
    // anniversaries a read-only copy that names the age.
    Chronex::Incidence::Ptr incidence() const;
    // The calendar's own incidence, from which every write starts.
    Chronex::Incidence::Ptr storedIncidence() const;
    Aurex::CollectionCalendar::Ptr calendar() const;
    Aurex::Item aurexItem() const;
    Aurex::Item::Id aurexItemId() const;
    QDateTime recurrenceId() const;
    QColor catColor() const;
    // The start's time of day, by which items of one day and kind are
    // ordered.
    QTime startTime() const;

protected Q_SLOTS:
    void updateSelection(const Aurex::Item &incidence, QDate date);

private:
    // The scene tells its items of each selection (updateSelection).
    friend class MonthScene;

    Aurex::IncidenceChanger *changer() const;
    void applyDayOffsets(int startOffset, int endOffset);
    void shiftIncidenceDates(const Chronex::Incidence::Ptr &incidence, int startOffset, int endOffset) const;
    void writeModified(const Aurex::Item &item, int startOffset, int endOffset);
    QColor resourceColor() const;
    QColor computeBgColor() const;

    Aurex::CollectionCalendar::Ptr mCalendar;
    Chronex::Incidence::Ptr mIncidence;
    Chronex::Incidence::Ptr mStoredIncidence;
    Aurex::Item::Id mAurexItemId;
    int mRecurDayOffset = 0;
    QDateTime mRecurrenceId;
    bool mIsEvent = false;
    bool mIsTodo = false;
    bool mIsJournal = false;
    // Asked at every sort comparison and paint: worked out once per build.
    QDate mRealStart;
    QDate mRealEnd;
    QTime mStartTime;
    mutable std::optional<QString> mText;
    mutable std::optional<QList<QPixmap>> mIcons;
    mutable std::optional<QColor> mBgColor;
    mutable std::optional<QColor> mFrameBase;
};

} // namespace Orvane
