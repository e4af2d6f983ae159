#pragma once

#include "event.h"
#include "journal.h"
#include "todo.h"

#include <QString>
#include <QStringList>

namespace Chronex {

// Rules that hide incidences from calendar queries (and from views that ask).
class CalFilter
{
public:
    enum Criteria {
        HideRecurring = 1,
        HideCompletedTodos = 2,
        ShowCategories = 4, // categoryList() lists what to show, else what to hide
        HideInactiveTodos = 8, // to-dos whose start lies in the future
        HideNoMatchingAttendeeTodos = 16,
    };

    CalFilter() = default;
    explicit CalFilter(const QString &name);

    QString name() const { return mName; }
    void setName(const QString &name) { mName = name; }
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled) { mEnabled = enabled; }
    int criteria() const { return mCriteria; }
    void setCriteria(int criteria) { mCriteria = criteria; }
    QStringList categoryList() const { return mCategories; }
    void setCategoryList(const QStringList &categories) { mCategories = categories; }
    // The user's addresses, for HideNoMatchingAttendeeTodos.
    QStringList emailList() const { return mEmails; }
    void setEmailList(const QStringList &emails) { mEmails = emails; }
    // With HideCompletedTodos: days a completed to-do stays visible (0: none).
    int completedTimeSpan() const { return mCompletedTimeSpan; }
    void setCompletedTimeSpan(int days) { mCompletedTimeSpan = days; }

    // False hides the incidence. A disabled filter hides nothing.
    bool filterIncidence(const Incidence::Ptr &incidence) const;
    void apply(Event::List *events) const;
    void apply(Todo::List *todos) const;
    void apply(Journal::List *journals) const;

    bool operator==(const CalFilter &other) const;

private:
    QString mName;
    QStringList mCategories;
    QStringList mEmails;
    int mCriteria = 0;
    int mCompletedTimeSpan = 0;
    bool mEnabled = true;
};

} // namespace Chronex
