/*
 * Answers the tooltip and background roles from the to-do of the row and passes every other role
 * on unchanged. For the background, overdue is tested before due today, and a completed to-do
 * never gets the due-today colour. Only the backgrounds need the preferences.
 */
#include "coloredtodoproxymodel_p.h"

#include "prefs.h"

#include "entitytreemodel.h"
#include "incidenceformatter.h"
#include "talclock.h"
#include "todomodel.h"

#include <QBrush>

ColoredTodoProxyModel::ColoredTodoProxyModel(const QSharedPointer<Orvane::Prefs> &preferences, QObject *parent)
    : QIdentityProxyModel(parent)
    , mPreferences(preferences)
{
}

ColoredTodoProxyModel::~ColoredTodoProxyModel() = default;

QVariant ColoredTodoProxyModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::ToolTipRole && role != Qt::BackgroundRole)
        return QIdentityProxyModel::data(index, role);
    // A row without a to-do gets an empty answer for both roles, whatever the source model has for
    // them.
    const auto todo = QIdentityProxyModel::data(index, Aurex::TodoModel::TodoPointerRole).value<Chronex::Todo::Ptr>();
    if (!todo)
        return {};
    if (role == Qt::ToolTipRole) {
        const auto item = QIdentityProxyModel::data(index, Aurex::TodoModel::StorageItemRole).value<Aurex::Item>();
        QString sourceName;
        if (item.isValid()) {
            const Aurex::Collection collection =
                Aurex::EntityTreeModel::updatedCollection(this, item.storageCollectionId());
            if (collection.isValid())
                sourceName = collection.displayName();
        }
        return Ferrin::IncidenceFormatter::toolTipStr(sourceName, todo, TalClock::today(), true);
    }
    if (!mPreferences)
        return {};
    if (todo->isOverdue())
        return QBrush(mPreferences->todoOverdueColor());
    if (!todo->isCompleted() && todo->hasDueDate()) {
        const QDateTime due = todo->dtDue();
        // An all-day date is taken as it stands, since a conversion could move it to another day.
        // A timed one counts by local day: 23:30 UTC is already the next day at UTC+2.
        const QDate dueDate = todo->allDay() ? due.date() : due.toLocalTime().date();
        if (dueDate == TalClock::today())
            return QBrush(mPreferences->todoDueTodayColor());
    }
    return {};
}
