/*
 * Writes to-dos to calendar files in a test store and stacks the proxy models of a to-do view on
 * top of it. Calendars are added first, then build() connects each model to the one below, ending
 * in sortModel, which find(), shown() and topLevel() read. The models refer to one another by raw
 * pointer, so the order of creation and destruction matters.
 */
#include "todochainfixture.h"

#include "icalformat.h"

#include <QFile>

#include <functional>

namespace OrvaneTest {

TodoChainFixture::TodoChainFixture()
    : prefs(QSharedPointer<Orvane::Prefs>::create())
{
}

// Takes the chain down from the top: first the testers watching the models, then each model before
// its source. The store, a member, outlives them all.
TodoChainFixture::~TodoChainFixture()
{
    testers.clear();
    sortModel.reset();
    coloredModel.reset();
    todoModel.reset();
    treeModel.reset();
    flatModel.reset();
    calendarModel.reset();
}

// Returns a default-constructed Collection when the file cannot be opened or no collection has the
// given name after the reopen.
Aurex::Collection TodoChainFixture::addCalendarFile(const QString &name, const Chronex::Incidence::List &incidences,
                                                    Aurex::Collection::Rights rights)
{
    Chronex::ICalFormat format;
    QFile file(store.path() + QLatin1Char('/') + name + QStringLiteral(".ics"));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(format.toString(incidences).toUtf8());
    file.close();
    store.reopen();
    for (const Aurex::Collection &c : store.model()->collections()) {
        if (c.displayName() == name) {
            if (rights != Aurex::Collection::AllRights) {
                store.setRights(c, rights);
                // Fetched again because c was read before the rights changed.
                return store.collection(c);
            }
            return c;
        }
    }
    return {};
}

Chronex::Todo::Ptr TodoChainFixture::todo(const QString &uid, const QString &summary, const QString &parentUid)
{
    auto t = Chronex::Todo::Ptr::create();
    t->setUid(uid);
    t->setSummary(summary);
    if (!parentUid.isEmpty())
        t->setRelatedTo(parentUid);
    return t;
}

// The values follow from the index alone, so equal arguments give equal trees. T0 and T5 are
// top-level, and T6 hangs below T5. Percentages stay within 0 to 100: 15 gives 105 % 101 = 4. Due
// dates start over after 97 days. The UID equals the summary, so calendars used together need
// different prefixes.
Chronex::Incidence::List TodoChainFixture::todoTree(int count, const QString &prefix)
{
    Chronex::Incidence::List out;
    for (int i = 0; i < count; ++i) {
        const QString parent = i % 5 == 0 ? QString() : prefix + QString::number(i - 1);
        auto t = todo(prefix + QString::number(i), prefix + QString::number(i), parent);
        t->setPriority(i % 10);
        t->setPercentComplete((i * 7) % 101);
        t->setDtDue(QDateTime(QDate(2026, 1, 1).addDays(i % 97), QTime(9, 0)));
        if (i % 3 == 0)
            t->setCategories(QStringList{QStringLiteral("Tag%1").arg(i % 4)});
        out << t;
    }
    return out;
}

void TodoChainFixture::build(bool flat, const Aurex::Collection::List &calendars)
{
    calendarModel = std::make_unique<Orvane::CalendarFilterModel>();
    calendarModel->setSourceModel(store.model());
    for (const Aurex::Collection &c : calendars)
        showCalendar(c);
    todoModel = std::make_unique<Aurex::TodoModel>();
    todoModel->setIncidenceChanger(store.changer());
    const QString mime = QStringLiteral("application/x-vnd.aurex.calendar.todo");
    // Only one of flatModel and treeModel is created; the other stays null.
    if (flat) {
        flatModel = std::make_unique<Aurex::EntityMimeTypeFilterModel>();
        flatModel->addMimeTypeInclusionFilter(mime);
        flatModel->setSourceModel(calendarModel.get());
        todoModel->setSourceModel(flatModel.get());
    } else {
        treeModel = std::make_unique<Aurex::IncidenceTreeModel>(QStringList{mime});
        treeModel->setSourceModel(calendarModel.get());
        todoModel->setSourceModel(treeModel.get());
    }
    coloredModel = std::make_unique<ColoredTodoProxyModel>(prefs);
    coloredModel->setSourceModel(todoModel.get());
    sortModel = std::make_unique<TodoViewSortFilterProxyModel>(prefs);
    sortModel->setSourceModel(coloredModel.get());
    sortModel->setFilterKeyColumn(0);
    sortModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    sortModel->setSortRole(Qt::EditRole);
    // These four exist in both modes. The testers come last, so their first check sees the
    // connected chain, and inconsistencies are reported as test failures.
    for (QAbstractItemModel *model : std::initializer_list<QAbstractItemModel *>{calendarModel.get(), todoModel.get(),
                                                                                 coloredModel.get(), sortModel.get()})
        testers.push_back(
            std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::QtTest));
}

// Needs calendarModel, so it works only once build() has created it; later calls add further
// calendars to the finished chain.
void TodoChainFixture::showCalendar(const Aurex::Collection &collection)
{
    calendarModel->addCalendar(Aurex::CollectionCalendar::Ptr::create(store.model(), collection));
}

// With duplicate summaries the first match wins.
QModelIndex TodoChainFixture::find(const QString &summary) const
{
    const QModelIndexList found =
        sortModel->match(sortModel->index(0, 0), Qt::DisplayRole, summary, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

QStringList TodoChainFixture::shown() const
{
    QStringList out;
    // A std::function, because the lambda has to call itself by name. A row two levels down gets
    // four spaces.
    std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
        for (int r = 0; r < sortModel->rowCount(parent); ++r) {
            const QModelIndex idx = sortModel->index(r, 0, parent);
            out << QString(depth * 2, QLatin1Char(' ')) + idx.data().toString();
            walk(idx, depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    return out;
}

QStringList TodoChainFixture::topLevel() const
{
    QStringList out;
    for (int r = 0; r < sortModel->rowCount(); ++r)
        out << sortModel->index(r, 0).data().toString();
    return out;
}

} // namespace OrvaneTest
