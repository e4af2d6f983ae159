#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace Merrow {

// One holiday as a region observes it: a name, the days it is kept and the
// category that lets users choose which kinds of holidays they see.
class Holiday
{
public:
    using List = QList<Holiday>;

    // Whether the holiday itself makes its days non-working days.
    enum DayType {
        Workday,
        NonWorkday,
    };

    Holiday() = default;
    Holiday(const QString &name, const QDate &observedStart, const QDate &observedEnd, const QString &category,
            DayType dayType);

    QString name() const;
    // The first and last day the holiday is kept; for a holiday moved off a
    // weekend these are the days it moved to.
    QDate observedStartDate() const;
    QDate observedEndDate() const;
    // One of the category names that isHolidayCategoryValid() accepts.
    QString category() const;
    DayType dayType() const;

    bool operator==(const Holiday &other) const = default;

private:
    QString mName;
    QDate mObservedStart;
    QDate mObservedEnd;
    QString mCategory;
    DayType mDayType = Workday;
};

} // namespace Merrow
