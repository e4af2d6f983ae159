#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSharedPointer>

namespace Chronex {

class Visitor;

// Busy periods of a person over a span of time. Free/busy data is never an
// incidence of a calendar; it exists so that visitors can tell it apart.
class FreeBusy
{
public:
    using Ptr = QSharedPointer<FreeBusy>;
    using Period = QPair<QDateTime, QDateTime>;

    FreeBusy() = default;
    FreeBusy(const QDateTime &start, const QDateTime &end);

    QDateTime dtStart() const { return mStart; }
    QDateTime dtEnd() const { return mEnd; }
    QList<Period> busyPeriods() const { return mBusy; }
    void addPeriod(const QDateTime &start, const QDateTime &end);

    bool accept(Visitor &visitor, const Ptr &self);

private:
    QDateTime mStart;
    QDateTime mEnd;
    QList<Period> mBusy;
};

} // namespace Chronex
