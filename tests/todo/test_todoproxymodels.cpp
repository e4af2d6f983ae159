#include "testmain.h"
#include "todochainfixture.h"

#include "todocompare_p.h"

#include "calfilter.h"
#include "talclock.h"

#include <QBrush>
#include <QSignalSpy>
#include <QTranslator>

using namespace OrvaneTest;
using Aurex::TodoModel;

namespace {

// One to-do of a test table. The constructor is not explicit and has defaults, so a row such as
// {"B", 3} names just the leading fields it needs.
struct TodoRow {
    // Positions matter, with due before start before completed: {"Early", 0, 0, {}, {}, at(2)} is
    // a to-do completed on 2 March. The summary is read as UTF-8 for the accented names.
    TodoRow(const char *summary = "", int priority = 0, int percent = 0, const QDateTime &due = {},
             const QDateTime &start = {}, const QDateTime &completed = {}, const QStringList &tags = {})
        : summary(QString::fromUtf8(summary))
        , priority(priority)
        , percent(percent)
        , due(due)
        , start(start)
        , completed(completed)
        , tags(tags)
    {
    }
    QString summary;
    int priority = 0;
    int percent = 0;
    QDateTime due;
    QDateTime start;
    QDateTime completed;
    QStringList tags;
};

// A local time in March 2026; at(5) is 5 March, 9:00.
QDateTime at(int day, int hour = 9)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
}

// Turns the table into to-dos with the uids uid-0, uid-1 and so on. Counting starts again with
// each call, so two lists made here have the same uids and should not go into one calendar.
Chronex::Incidence::List makeTodos(const QList<TodoRow> &rows)
{
    Chronex::Incidence::List out;
    int n = 0;
    for (const TodoRow &row : rows) {
        auto t = TodoChainFixture::todo(QStringLiteral("uid-%1").arg(n++), row.summary);
        t->setPriority(row.priority);
        // Dates are set only where the row has one, because the sorting tests tell a missing date
        // from a real one.
        if (row.due.isValid())
            t->setDtDue(row.due);
        if (row.start.isValid())
            t->setDtStart(row.start);
        // A completed row ignores its percent field, so no later call can disturb the completed
        // state; {"Open", 0, 50} has no completion date and keeps its 50.
        if (row.completed.isValid())
            t->setCompleted(row.completed);
        else
            t->setPercentComplete(row.percent);
        t->setCategories(row.tags);
        out << t;
    }
    return out;
}

// Messages that translate differently under the menu contexts than under
// the filter's own, as a real translation may.
class ContextTranslator : public QTranslator
{
public:
    // A translator without a loaded file counts as empty, and installTranslator() then returns
    // false and announces no language change. This one answers from code, so it says that it has
    // content.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        Q_UNUSED(n)
        if (qstrcmp(context, "liborvane6") != 0 || !disambiguation)
            return {};
        const QByteArray d(disambiguation);
        // The text before "@action" or its absence decides between two wordings of the same
        // source. In the second message %1 is left in place for the caller to fill, which turns it
        // into "1 (sehr hoch)" or "1 (höchste)".
        if (qstrcmp(sourceText, "unspecified") == 0)
            return d.startsWith("@action") ? QStringLiteral("ohne Angabe") : QStringLiteral("unbestimmt");
        if (qstrcmp(sourceText, "%1 (highest)") == 0)
            return d.startsWith("@action") ? QStringLiteral("%1 (sehr hoch)") : QStringLiteral("%1 (höchste)");
        return {};
    }
};

} // namespace

// Lets QtTest keep a whole table of rows in one data column.
Q_DECLARE_METATYPE(QList<TodoRow>)

class TestTodoProxyModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after a failed check too, so the time fixed by backgrounds() does not reach the next
    // test.
    void cleanup() { TalClock::reset(); }

    void sorting_data()
    {
        QTest::addColumn<QList<TodoRow>>("todos");
        // The model's column number: 0 summary, 2 priority, 3 percent, 4 start, 5 due, 6 tags, 9
        // completion date.
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("completedSeparately");
        QTest::addColumn<QStringList>("expected");

        const int asc = Qt::AscendingOrder;
        const int desc = Qt::DescendingOrder;
        // Sorted by the bare number, so the unspecified 0 comes before 1, the highest priority: A
        // (0), C (1), B (3).
        const QList<TodoRow> priorities{{"B", 3}, {"A", 0}, {"C", 1}};
        QTest::newRow("priority ascending, unspecified first")
            << priorities << 2 << asc << false << QStringList{"A", "C", "B"};
        QTest::newRow("priority descending") << priorities << 2 << desc << false << QStringList{"B", "C", "A"};

        // The due date decides between equal priorities, but backwards: 10 March comes before 5
        // March, and no date at all counts as the latest.
        const QList<TodoRow> samePriority{{"X", 2, 0, at(5)}, {"Y", 2, 0, at(10)}, {"Z", 2}};
        QTest::newRow("equal priorities: later and missing due first")
            << samePriority << 2 << asc << false << QStringList{"Z", "Y", "X"};

        // Open, at 50 percent, comes before both completed ones. Those are equal in percent, so
        // the completion date decides, 9 March before 2 March.
        const QList<TodoRow> done{{"Early", 0, 0, {}, {}, at(2)}, {"Late", 0, 0, {}, {}, at(9)}, {"Open", 0, 50}};
        QTest::newRow("completed: latest first among them")
            << done << 3 << asc << false << QStringList{"Open", "Late", "Early"};

        // A missing start counts as later than any date. Descending is the exact reverse, which
        // brings the undated row to the top.
        const QList<TodoRow> starts{{"NoStart"}, {"S2", 0, 0, {}, at(2)}, {"S1", 0, 0, {}, at(1)}};
        QTest::newRow("start ascending: undated last")
            << starts << 4 << asc << false << QStringList{"S1", "S2", "NoStart"};
        QTest::newRow("start descending: undated first")
            << starts << 4 << desc << false << QStringList{"NoStart", "S2", "S1"};

        // Two and Seven are both due on 4 March, and the larger number, 7, goes first.
        const QList<TodoRow> dues{{"NoDue"}, {"Two", 2, 0, at(4)}, {"Seven", 7, 0, at(4)}, {"First", 5, 0, at(1)}};
        QTest::newRow("due ascending: larger priority first on a tie")
            << dues << 5 << asc << false << QStringList{"First", "Seven", "Two", "NoDue"};

        const QList<TodoRow> completedDates{{"None"}, {"D9", 0, 0, {}, {}, at(9)}, {"D3", 0, 0, {}, {}, at(3)}};
        QTest::newRow("completed date ascending")
            << completedDates << 9 << asc << false << QStringList{"D3", "D9", "None"};

        // Comparing character codes would put "Zebra" before "banana" and "école" at the very end.
        // Here "école" follows "eclair" because o comes after l; the accent plays no part in that.
        const QList<TodoRow> summaries{{"banana"}, {"Zebra"}, {"école"}, {"Apple"}, {"eclair"}};
        QTest::newRow("summaries ignore case and place accents with their letter")
            << summaries << 0 << asc << false << QStringList{"Apple", "banana", "eclair", "école", "Zebra"};
        QTest::newRow("summaries descending")
            << summaries << 0 << desc << false << QStringList{"Zebra", "école", "eclair", "banana", "Apple"};

        const QList<TodoRow> sameTag{
            {"B", 0, 0, {}, {}, {}, {"Work"}}, {"A", 0, 0, {}, {}, {}, {"Work"}}, {"C", 0, 0, {}, {}, {}, {"Home"}}};
        QTest::newRow("equal cells: summary order, ascending")
            << sameTag << 6 << asc << false << QStringList{"C", "A", "B"};
        // Descending turns round the tags but not the ties: "Work" comes before "Home", yet A
        // still precedes B. A plain reversal of the ascending list would give B, A, C.
        QTest::newRow("equal cells: summary order, descending")
            << sameTag << 6 << desc << false << QStringList{"A", "B", "C"};

        const QList<TodoRow> mixed{{"Done", 1, 0, {}, {}, at(3)}, {"Open b", 2}, {"Open a", 9}};
        QTest::newRow("completed last, ascending")
            << mixed << 0 << asc << true << QStringList{"Open a", "Open b", "Done"};
        // With completed to-dos kept apart, the sort direction applies within the open ones only,
        // and "Done" stays at the bottom either way. Without that, "Done" would sort by its
        // letter, as the last row shows.
        QTest::newRow("completed last, descending")
            << mixed << 0 << desc << true << QStringList{"Open b", "Open a", "Done"};
        QTest::newRow("completed last, by priority descending")
            << mixed << 2 << desc << true << QStringList{"Open a", "Open b", "Done"};
        QTest::newRow("completed not apart when off")
            << mixed << 0 << asc << false << QStringList{"Done", "Open a", "Open b"};
    }

    void sorting()
    {
        QFETCH(QList<TodoRow>, todos);
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(bool, completedSeparately);
        QFETCH(QStringList, expected);

        TodoChainFixture chain;
        const Aurex::Collection home = chain.addCalendarFile(QStringLiteral("Home"), makeTodos(todos));
        QVERIFY(home.isValid());
        // Set before the sort so that the comparison already sees the wanted preference.
        chain.prefs->setSortCompletedTodosSeparately(completedSeparately);
        chain.build(false, {home});
        chain.sortModel->sort(column, Qt::SortOrder(order));
        QCOMPARE(chain.topLevel(), expected);
    }

    void equalPercentagesKeepTheirOrder()
    {
        TodoChainFixture chain;
        const Aurex::Collection home =
            chain.addCalendarFile("Home", makeTodos({{"P1", 0, 40}, {"P2", 0, 40}, {"P3", 0, 10}}));
        chain.build(false, {home});
        // The order of P1 and P2 before sorting is read from the model and not assumed. Both
        // directions must keep it, since the two have 40 percent each and only P3, with 10,
        // changes its side.
        QStringList unsorted = chain.topLevel();
        unsorted.removeAll("P3");
        chain.sortModel->sort(3, Qt::AscendingOrder);
        QCOMPARE(chain.topLevel(), QStringList{"P3"} + unsorted);
        chain.sortModel->sort(3, Qt::DescendingOrder);
        QCOMPARE(chain.topLevel(), unsorted + QStringList{"P3"});
    }

    void filtering_data()
    {
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("priorities");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QStringList>("expected");

        // Sorted by summary; a flat list has no indented sub-to-dos.
        const QStringList everything{"Buy milk",      "Fix bug (urgent)", "Plan trip",
                                     "  Book flight", "  Pack bags",      "Write report"};
        // Every case is run as a tree and as a flat list, because the same filter can give
        // different rows: a parent can bring in or hide its children only in the tree.
        for (const bool flat : {false, true}) {
            const char *mode = flat ? "flat: " : "tree: ";
            // Starts a data row and already fills its first column, so the uses below supply the
            // remaining four.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow((QByteArray(mode) + name).constData()) << flat;
            };
            // Converts a tree result for the flat list. Without nesting the indentation goes and
            // children no longer follow their parent, so "Plan trip", "  Book flight" becomes
            // "Book flight", "Plan trip".
            const auto asShown = [flat](QStringList list) {
                if (flat) {
                    for (QString &s : list)
                        s = s.trimmed();
                    list.sort();
                }
                return list;
            };
            row("no filter") << QString() << QStringList() << QStringList() << asShown(everything);
            // In the tree the parent is shown although its own text does not match, since the
            // matching child could not be reached without it.
            row("text inside a word") << "fligh" << QStringList() << QStringList()
                                      << (flat ? QStringList{"Book flight"}
                                               : QStringList{"Plan trip", "  Book flight"});
            row("text in any case") << "PACK" << QStringList() << QStringList()
                                    << (flat ? QStringList{"Pack bags"} : QStringList{"Plan trip", "  Pack bags"});
            // A lone bracket is not a valid expression. It is then looked for literally, and only
            // "Fix bug (urgent)" contains one.
            row("invalid expression searched as written")
                << "(" << QStringList() << QStringList() << QStringList{"Fix bug (urgent)"};
            row("expression") << "^(buy|write)" << QStringList() << QStringList()
                              << QStringList{"Buy milk", "Write report"};
            // A label and a bare number are both accepted: 1 passes "Plan trip", 3 passes "Book
            // flight", and "Pack bags" with 5 is left out.
            row("priorities by label and number") << QString() << QStringList{"1 (highest)", "3"} << QStringList()
                                                  << asShown({"Plan trip", "  Book flight"});
            row("unspecified priority") << QString() << QStringList{"unspecified"} << QStringList()
                                        << QStringList{"Buy milk"};
            // "Book flight" has no tag and no children, so it goes even though its parent passes.
            row("tag; untagged rows only with a passing descendant")
                << QString() << QStringList() << QStringList{"Travel"} << asShown({"Plan trip", "  Pack bags"});
            // "Pack bags" passes both filters, but its parent has priority 1. Here the failing
            // parent takes the child with it in the tree, unlike with the text search, where a
            // parent is kept for the sake of its child.
            row("tag passes, priority fails: the subtree goes")
                << QString() << QStringList{"5 (medium)"} << QStringList{"Travel"}
                << (flat ? QStringList{"Pack bags"} : QStringList());
            row("text and tag") << "milk" << QStringList() << QStringList{"Shopping"} << QStringList{"Buy milk"};
            row("text and another tag") << "bags" << QStringList() << QStringList{"Shopping"} << QStringList();
            // The text "a" matches "Plan trip" and "Pack bags". Priority 1 rules out the first,
            // and in the tree the second goes with it.
            row("text, priority and tag") << "a" << QStringList{"3", "5 (medium)"} << QStringList{"Travel"}
                                          << (flat ? QStringList{"Pack bags"} : QStringList());
        }
    }

    void filtering()
    {
        QFETCH(bool, flat);
        QFETCH(QString, text);
        QFETCH(QStringList, priorities);
        QFETCH(QStringList, tags);
        QFETCH(QStringList, expected);

        TodoChainFixture chain;
        auto plan = TodoChainFixture::todo("plan", "Plan trip");
        plan->setPriority(1);
        plan->setCategories(QStringList{"Travel"});
        auto book = TodoChainFixture::todo("book", "Book flight", "plan");
        book->setPriority(3);
        auto pack = TodoChainFixture::todo("pack", "Pack bags", "plan");
        pack->setPriority(5);
        pack->setCategories(QStringList{"Travel"});
        auto milk = TodoChainFixture::todo("milk", "Buy milk");
        milk->setCategories(QStringList{"Shopping"});
        auto bug = TodoChainFixture::todo("bug", "Fix bug (urgent)");
        bug->setPriority(9);
        const Aurex::Collection home = chain.addCalendarFile("Home", {plan, book, pack, milk, bug});
        auto report = TodoChainFixture::todo("report", "Write report");
        report->setPriority(2);
        const Aurex::Collection work = chain.addCalendarFile("Work", {report});
        chain.build(flat, {home, work});

        if (!text.isEmpty()) {
            // The expected warning has to be registered before the filter is set, since setting it
            // is what logs the message.
            if (text == QLatin1String("("))
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no valid regular expression"));
            chain.sortModel->setFilterRegularExpression(text);
        }
        chain.sortModel->setPriorityFilter(priorities);
        chain.sortModel->setCategoryFilter(tags);
        // The expected lists are in summary order, so the rows are sorted by column 0 before they
        // are read.
        chain.sortModel->sort(0);
        QStringList shown = chain.shown();
        QCOMPARE(shown, expected);
    }

    // A to-do hidden by the calendar filter must stay hidden even when the text search would bring
    // it back as the parent of a match.
    void calendarFilterComesFirst()
    {
        TodoChainFixture chain;
        auto parent = TodoChainFixture::todo("p", "Done parent");
        parent->setCompleted(at(1));
        auto child = TodoChainFixture::todo("c", "Open child", "p");
        auto other = TodoChainFixture::todo("o", "Open other");
        const Aurex::Collection home = chain.addCalendarFile("Home", {parent, child, other});
        chain.build(false, {home});
        Chronex::CalFilter filter;
        filter.setCriteria(Chronex::CalFilter::HideCompletedTodos);
        chain.sortModel->setCalFilter(&filter);
        chain.sortModel->sort(0);
        // The open child disappears together with its completed parent, which leaves one row of
        // three.
        QCOMPARE(chain.shown(), (QStringList{"Open other"}));

        // The child matches the search; its hidden parent still hides it.
        chain.sortModel->setFilterRegularExpression(QStringLiteral("child"));
        QCOMPARE(chain.shown(), QStringList());
        // Taking the filter away brings back parent and child. The search for "child" is still
        // set, so "Open other" does not return. The model is also rid of the pointer before the
        // local filter object is destroyed.
        chain.sortModel->setCalFilter(nullptr);
        QCOMPARE(chain.shown(), (QStringList{"Done parent", "  Open child"}));
    }

    // The search keeps the texts it read; a changed summary must replace
    // the kept one, however often rows change.
    void searchFollowsChangedSummaries()
    {
        TodoChainFixture chain;
        auto milk = TodoChainFixture::todo("milk", "Buy milk");
        auto bread = TodoChainFixture::todo("bread", "Buy bread");
        const Aurex::Collection home = chain.addCalendarFile("Home", {milk, bread});
        chain.build(true, {home});
        chain.sortModel->sort(0);
        chain.sortModel->setFilterRegularExpression(QStringLiteral("milk"));
        QCOMPARE(chain.shown(), (QStringList{"Buy milk"}));

        const Aurex::CollectionCalendar::Ptr calendar = chain.store.calendar(home);
        // Changes a copy and sends it through the changer, as an edit in the program would be
        // sent. Altering the stored object itself would change the text without any row reporting
        // it. settle() has to succeed before the list is read again.
        const auto rename = [&](const QString &uid, const QString &summary) {
            const Chronex::Incidence::Ptr stored = calendar->incidence(uid);
            QVERIFY(stored);
            Aurex::Item item = calendar->item(stored);
            const Chronex::Incidence::Ptr changed = stored->clone();
            changed->setSummary(summary);
            item.setPayload(changed);
            QVERIFY(chain.store.changer()->modifyIncidence(item) >= 0);
            QVERIFY(chain.store.settle());
        };
        // Many renames, each read by the search, then the last one counts.
        for (int i = 0; i < 40; ++i)
            rename(QStringLiteral("bread"), QStringLiteral("Buy bread %1").arg(i));
        QCOMPARE(chain.shown(), (QStringList{"Buy milk"}));
        // The two rows change roles: the one that never matched now contains "milk" and the one
        // that did no longer does. A text kept from before would show the wrong row for the next
        // pattern.
        rename(QStringLiteral("bread"), QStringLiteral("Buy more milk"));
        rename(QStringLiteral("milk"), QStringLiteral("Buy cheese"));
        chain.sortModel->setFilterRegularExpression(QStringLiteral("mil"));
        QCOMPARE(chain.shown(), (QStringList{"Buy more milk"}));
        chain.sortModel->setFilterRegularExpression(QStringLiteral("Buy"));
        QCOMPARE(chain.shown(), (QStringList{"Buy cheese", "Buy more milk"}));
    }

    void filterSettersRefilterOnlyOnChange()
    {
        TodoChainFixture chain;
        const Aurex::Collection home = chain.addCalendarFile("Home", TodoChainFixture::todoTree(10));
        chain.build(true, {home});
        QCOMPARE(chain.sortModel->rowCount(), 10);
        // Removed rows show that the filter ran. The number of signals is noted and not predicted,
        // because neighbouring rows can be removed in one step.
        QSignalSpy removed(chain.sortModel.get(), &QAbstractItemModel::rowsRemoved);
        chain.sortModel->setCategoryFilter({"Tag0"});
        const int afterFirst = int(removed.count());
        QVERIFY(afterFirst > 0);
        QCOMPARE(chain.shown(), QStringList{"T0"});
        // The same tag list again, and a null calendar filter where none was set: neither is a
        // change, so no further rows may be removed.
        chain.sortModel->setCategoryFilter({"Tag0"});
        chain.sortModel->setCalFilter(nullptr);
        QCOMPARE(removed.count(), afterFirst);
    }

    void translatedPriorityLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        // The same priority reaches the filter in two wordings, one from the combo box and one of
        // its own, and both have to lead to the same key.
        QTest::newRow("combo's unspecified") << "ohne Angabe"
                                             << "0";
        QTest::newRow("filter's own unspecified") << "unbestimmt"
                                                  << "0";
        QTest::newRow("combo's highest") << "1 (sehr hoch)"
                                         << "1";
        QTest::newRow("filter's own highest") << "1 (höchste)"
                                              << "1";
        QTest::newRow("plain number") << "4"
                                      << "4";
        // Text that matches neither translation is passed on unchanged. With the translator
        // installed that includes the English word itself.
        QTest::newRow("untranslated text passes") << "unspecified"
                                                  << "unspecified";
    }

    void translatedPriorityLabels()
    {
        QFETCH(QString, label);
        QFETCH(QString, key);
        ContextTranslator translator;
        QCoreApplication::installTranslator(&translator);
        const QString mapped = TodoCompare::priorityFilterKey(label);
        // Taken out before the comparison, because a failing QCOMPARE leaves the function at once.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(mapped, key);
    }

    void calendarModelMembership()
    {
        TodoChainFixture chain;
        const Aurex::Collection home = chain.addCalendarFile("Home", TodoChainFixture::todoTree(4));
        const Aurex::Collection work = chain.addCalendarFile("Work", TodoChainFixture::todoTree(3, "W"));
        // Both calendars exist, but none is enabled, so the models start empty.
        chain.build(false, {});
        QCOMPARE(chain.calendarModel->rowCount(), 0);
        QCOMPARE(chain.sortModel->rowCount(), 0);

        QSignalSpy inserted(chain.calendarModel.get(), &QAbstractItemModel::rowsInserted);
        chain.showCalendar(home);
        // Showing a calendar a second time must have no effect: still one enabled collection and
        // one insertion, not the four rows twice.
        chain.showCalendar(home);
        QCOMPARE(chain.calendarModel->enabledCollections().size(), 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(chain.calendarModel->rowCount(), 4);
        chain.showCalendar(work);
        QCOMPARE(chain.calendarModel->rowCount(), 7);
        QCOMPARE(chain.shown().size(), 7);

        // A newly made calendar object for the same collection, so the removal has to go by the
        // collection and not by the pointer. Three of the seven rows are left, each nested in the
        // one before.
        chain.calendarModel->removeCalendar(Aurex::CollectionCalendar::Ptr::create(chain.store.model(), home));
        QCOMPARE(chain.shown(), (QStringList{"W0", "  W1", "    W2"}));
        // Null is accepted by both calls and changes nothing.
        chain.calendarModel->removeCalendar(nullptr);
        chain.calendarModel->addCalendar(nullptr);
        QCOMPARE(chain.calendarModel->rowCount(), 3);
    }

    void backgrounds_data()
    {
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("expected");
        // Must be the same moment that backgrounds() gives to TalClock, since the due times here
        // are counted from it.
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        QTest::newRow("overdue this morning") << now.addSecs(-3600) << false << false << "overdue";
        QTest::newRow("due later today") << now.addSecs(3600) << false << false << "today";
        // 11:00 has passed at noon, but an all-day to-do lasts until the day is over. With the
        // time left out, only the date is compared.
        QTest::newRow("all-day today") << now.addSecs(-3600) << true << false << "today";
        QTest::newRow("all-day yesterday") << now.addDays(-1) << true << false << "overdue";
        QTest::newRow("completed, due today") << now.addSecs(3600) << false << true << "none";
        QTest::newRow("due tomorrow") << now.addDays(1) << false << false << "none";
    }

    void backgrounds()
    {
        QFETCH(QDateTime, due);
        QFETCH(bool, allDay);
        QFETCH(bool, completed);
        QFETCH(QString, expected);
        TalClock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));

        TodoChainFixture chain;
        auto t = TodoChainFixture::todo("t", "T");
        // An all-day due date is stored without a time of day, which Qt turns into midnight at its
        // start. Comparing that moment with noon would call it overdue, so the model must look at
        // the all-day flag.
        t->setDtDue(allDay ? QDateTime(due.date(), QTime()) : due);
        t->setAllDay(allDay);
        if (completed)
            t->setCompleted(QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
        const Aurex::Collection home = chain.addCalendarFile("Home", {t});
        chain.build(false, {home});
        chain.prefs->setTodoOverdueColor(Qt::red);
        chain.prefs->setTodoDueTodayColor(Qt::yellow);
        const QVariant background = chain.sortModel->index(0, 5).data(Qt::BackgroundRole);
        // A brush in neither colour is reported as "other", so a wrong colour fails and is not
        // mistaken for no background.
        const QString got = !background.isValid()                      ? "none"
            : background.value<QBrush>().color() == QColor(Qt::red)    ? "overdue"
            : background.value<QBrush>().color() == QColor(Qt::yellow) ? "today"
                                                                       : "other";
        QCOMPARE(got, expected);
        QVERIFY(chain.sortModel->index(0, 0).data(Qt::ToolTipRole).toString().contains(QLatin1String("Home")));
    }
};

ORVANE_TEST_MAIN(TestTodoProxyModels, "Europe/Berlin", "en_US")

#include "test_todoproxymodels.moc"
