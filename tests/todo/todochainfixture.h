#pragma once

#include "storefixture.h"

#include "calendarfiltermodel_p.h"
#include "coloredtodoproxymodel_p.h"
#include "prefs.h"
#include "todoviewsortfilterproxymodel_p.h"

#include "entitymimetypefiltermodel.h"
#include "incidencetreemodel.h"
#include "todomodel.h"

#include <QAbstractItemModelTester>

#include <memory>

namespace OrvaneTest {

// The to-do model chain of one view over a real store: calendar model,
// tree (or flat) model, to-do model, coloured model and the view's sort
// and filter model.
class TodoChainFixture
{
public:
    TodoChainFixture();
    ~TodoChainFixture();

    // A calendar file holding the incidences, written before the store
    // opens it (much faster than storing hundreds one by one). Reopens the
    // store: call before build().
    Aurex::Collection addCalendarFile(const QString &name, const Chronex::Incidence::List &incidences,
                                      Aurex::Collection::Rights rights = Aurex::Collection::AllRights);
    // count to-dos "T0", "T1", ...: every fifth one top-level, the others
    // sub-to-dos of the one before (chains of five).
    static Chronex::Incidence::List todoTree(int count, const QString &prefix = QStringLiteral("T"));
    static Chronex::Todo::Ptr todo(const QString &uid, const QString &summary, const QString &parentUid = QString());

    // Builds the chain over the given calendars.
    void build(bool flat, const Aurex::Collection::List &calendars);
    void showCalendar(const Aurex::Collection &collection);

    // The row of a summary in the sort model (any depth); invalid when not shown.
    QModelIndex find(const QString &summary) const;
    // The summaries shown, depth first, children indented by "  " per level.
    QStringList shown() const;
    // The top-level summaries in the sort model's order.
    QStringList topLevel() const;

    StoreFixture store;
    QSharedPointer<Orvane::Prefs> prefs;
    std::unique_ptr<Orvane::CalendarFilterModel> calendarModel;
    std::unique_ptr<Aurex::IncidenceTreeModel> treeModel;
    std::unique_ptr<Aurex::EntityMimeTypeFilterModel> flatModel;
    std::unique_ptr<Aurex::TodoModel> todoModel;
    std::unique_ptr<ColoredTodoProxyModel> coloredModel;
    std::unique_ptr<TodoViewSortFilterProxyModel> sortModel;
    // Checks every model of the chain for consistency as it changes.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

} // namespace OrvaneTest
