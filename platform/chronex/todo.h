#pragma once

#include "incidence.h"

namespace Chronex {

// A to-do: an optional start, an optional due date-time, a percentage
// complete and a completion time.
//
// A recurring to-do moves through its occurrences: dtRecurrence() is the
// due date-time of the occurrence currently open. dtDue() and dtStart()
// answer for that occurrence unless first is set, which gives the stored
// values of the first occurrence. Completing a recurring to-do that has a
// later occurrence advances it to that occurrence instead of completing it.
class Todo : public Incidence
{
public:
    using Ptr = QSharedPointer<Todo>;
    using List = QList<Ptr>;

    Todo();
    Todo(const Todo &other);
    ~Todo() override;

    IncidenceType type() const override { return TypeTodo; }
    Incidence::Ptr clone() const override;
    bool accept(Visitor &visitor, const Incidence::Ptr &self) override;
    bool assign(const Incidence &other) override;
    bool equals(const Incidence &other) const override;

    using Incidence::dtStart;
    QDateTime dtStart(bool first) const;
    bool hasStartDate() const;
    void setDtStart(const QDateTime &start) override;

    QDateTime dtDue(bool first = false) const;
    // With first unset on a recurring to-do, moves the current occurrence.
    void setDtDue(const QDateTime &due, bool first = false);
    bool hasDueDate() const;

    QDateTime dtRecurrence() const;
    void setDtRecurrence(const QDateTime &dt);

    // Due before now (before today for an all-day to-do) and not completed.
    bool isOverdue() const;
    bool isCompleted() const;
    // Completes now (TalClock) or reopens (percent 0).
    void setCompleted(bool completed);
    // Completes at the given time (see the class comment for recurring ones).
    void setCompleted(const QDateTime &completed);
    QDateTime completed() const;
    bool hasCompletedDate() const;
    int percentComplete() const;
    void setPercentComplete(int percent);
    bool isInProgress(bool first = false) const;
    bool isNotStarted(bool first = false) const;
    bool isOpenEnded() const { return !hasDueDate() && !isCompleted(); }

    QDateTime dateTime(DateTimeRole role) const override;
    QDateTime endDateForStart(const QDateTime &start) const override;
    QString iconName(const QDateTime &recurrenceId = QDateTime()) const override;

private:
    QDateTime mDtDue;
    QDateTime mDtRecurrence;
    QDateTime mCompleted;
    int mPercent = 0;
};

} // namespace Chronex
