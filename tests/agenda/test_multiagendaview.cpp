/*
 * Puts a MultiAgendaView on a fixture store and checks it from outside, through its widget tree,
 * its signals and the configuration it writes. The helpers find the columns by the object name of
 * their strip and reduce them to titles and collection ids, so that tests can compare plain lists.
 * The tests cover columns made per calendar, custom columns taken from configuration or from a
 * dialog, and what the columns share: selection, zoom, scrolling and forwarded signals. A rebuild
 * replaces the columns and leaves the old ones to the event loop, so tests fetch the list anew
 * after it and often spin the loop before they end.
 */
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <limits>

#include "agenda.h"
#include "agendaitem.h"
#include "agendaview.h"
#include "agendaviewinternal_p.h"
#include "configdialoginterface.h"
#include "entitytreemodel.h"
#include "multiagendarules.h"
#include "multiagendaview.h"
#include "prefs.h"
#include "storefixture.h"
#include "talcheckableproxymodel.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "talsqueezedtextlabel.h"
#include "testmain.h"
#include "timelabelszone.h"

using namespace Orvane;

using ColumnEmitter = std::function<void(AgendaView *)>;
// Test data columns store their values by meta-type, so the callables in the forwardedSignals()
// table need this.
Q_DECLARE_METATYPE(ColumnEmitter)

namespace {

// Seven days counting both ends, which is the date count that oneColumnPerCalendar() expects.
const QDate monday(2024, 3, 4);
const QDate sunday(2024, 3, 10);

// The columns as the view shows them, left to right.
QList<AgendaView *> columnsOf(const MultiAgendaView &view)
{
    QList<AgendaView *> columns;
    auto *strip = view.findChild<QWidget *>(QStringLiteral("multiAgendaColumns"));
    // Without the strip the list stays empty, so a test fails on the size it compares instead of
    // crashing here.
    if (!strip || !strip->layout()) {
        return columns;
    }
    // The layout gives the order on screen. It also leaves out a replaced column that is still
    // waiting for its deletion, which the test of a host rebuilding during a signal depends on.
    for (int i = 0; i < strip->layout()->count(); ++i) {
        QWidget *box = strip->layout()->itemAt(i)->widget();
        // Each column is the direct child of a box in the strip. Layout items without a widget and
        // boxes without an agenda are passed over.
        if (auto *column = box ? box->findChild<AgendaView *>(QString(), Qt::FindDirectChildrenOnly) : nullptr) {
            columns.append(column);
        }
    }
    return columns;
}

// The title above a column's day labels.
QString titleOf(const AgendaView *column)
{
    // The label may shorten what it displays to fit its width; fullText() gives the title whatever
    // the size of the column.
    const auto labels = column->findChildren<TalSqueezedTextLabel *>();
    return labels.isEmpty() ? QString() : labels.first()->fullText();
}

QList<Aurex::Collection::Id> collectionsOf(const AgendaView *column)
{
    // Keeps the order of calendars(), so comparisons with these lists check the order as well.
    QList<Aurex::Collection::Id> ids;
    for (const auto &calendar : column->calendars()) {
        ids.append(calendar->collection().id());
    }
    return ids;
}

QString key(const Aurex::Collection &collection)
{
    // The form in which the "Selection" entries name a collection: id 12 becomes "c12".
    return QStringLiteral("c%1").arg(collection.id());
}

// The row of a collection in a custom column's checkable model.
QModelIndex rowOf(const TalCheckableProxyModel *model, const Aurex::Collection &collection)
{
    // Looks at top-level rows only. A collection that has none there gives an invalid index.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(Aurex::EntityTreeModel::CollectionRole).value<Aurex::Collection>().id() == collection.id()) {
            return index;
        }
    }
    return {};
}

// A host model whose rows appear only when it is opened: a storage model
// that has not fetched its collections yet.
class GateModel : public QSortFilterProxyModel
{
public:
    void open()
    {
        // The flag has to change first, because invalidateFilter() makes the proxy ask
        // filterAcceptsRow() again.
        mOpen = true;
        invalidateFilter();
    }

protected:
    // The answer is the same for all rows, so they appear together once the gate is open.
    bool filterAcceptsRow(int, const QModelIndex &) const override { return mOpen; }

private:
    bool mOpen = false;
};

// The host's column dialog with models over the store.
class ColumnDialog : public ConfigDialogInterface
{
public:
    int numberOfColumns() const override { return int(titles.size()); }
    bool useCustomColumns() const override { return useCustom; }
    // Past the end of the list, value() gives an empty title here and a null model below, so
    // titles and models may differ in length.
    QString columnTitle(int column) const override { return titles.value(column); }
    // The pointer is handed over for good: dialogReplacesColumns() checks that the view becomes
    // the model's parent.
    TalCheckableProxyModel *takeSelectionModel(int column) override { return models.value(column); }

    bool useCustom = true;
    QStringList titles;
    QList<TalCheckableProxyModel *> models;
};

// Counts the column boxes a rebuild adds to the strip.
class ChildCounter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Children that are no widgets, such as a layout, announce themselves by the same event.
        // Only widgets are counted, and isWidgetType() already gives the right answer while the
        // child is still being constructed.
        if (event->type() == QEvent::ChildAdded) {
            auto *child = static_cast<QChildEvent *>(event)->child();
            if (child && child->isWidgetType()) {
                ++added;
            }
        }
        // The event is only watched, so the strip still receives it.
        return QObject::eventFilter(watched, event);
    }
    int added = 0;
};

// A store with the calendars "Work" and "Home", and a view on its model.
struct TwoCalendars {
    // The order of the members matters. The initialisers below use fx, so it has to come first,
    // and the view comes last so that it is destroyed while the store and the calendars still
    // exist.
    OrvaneTest::StoreFixture fx;
    Aurex::Collection work = fx.addCollection(QStringLiteral("Work"));
    Aurex::Collection home = fx.addCollection(QStringLiteral("Home"));
    Aurex::CollectionCalendar::Ptr workCalendar = fx.calendar(work);
    Aurex::CollectionCalendar::Ptr homeCalendar = fx.calendar(home);
    MultiAgendaView view;

    // The model alone makes no columns; they appear when a test adds calendars or turns custom
    // columns on.
    TwoCalendars() { view.setModel(fx.model()); }
    void addBoth()
    {
        view.addCalendar(workCalendar);
        view.addCalendar(homeCalendar);
    }
    void show(int width, int height)
    {
        // The size is set before showing, and the loop is spun so that the layouts have settled
        // when a test looks at them.
        view.resize(width, height);
        view.show();
        OrvaneTest::spinEventLoop();
    }
};

} // namespace

class TestMultiAgendaView : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir mDir;

    std::unique_ptr<TalConfig> freshConfig()
    {
        // A new number for each call gives each configuration its own file, so a test that saves
        // into a second one cannot read back what it wrote into the first.
        static int n = 0;
        return std::make_unique<TalConfig>(mDir.filePath(QStringLiteral("multi%1rc").arg(++n)),
                                           TalConfig::SimpleConfig);
    }

private Q_SLOTS:
    void columnCountIsBounded_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("expected");
        QTest::newRow("negative") << -3 << 0;
        // The lowest int has no positive counterpart, so a bound worked out by negating the number
        // would overflow here.
        QTest::newRow("most negative") << std::numeric_limits<int>::min() << 0;
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("some") << 5 << 5;
        QTest::newRow("the most") << MultiAgendaRules::MaxCustomColumns << MultiAgendaRules::MaxCustomColumns;
        QTest::newRow("huge") << 1000000 << MultiAgendaRules::MaxCustomColumns;
    }
    void columnCountIsBounded()
    {
        QFETCH(int, requested);
        QFETCH(int, expected);
        QCOMPARE(MultiAgendaRules::boundedColumnCount(requested), expected);
    }

    void oneColumnPerCalendar()
    {
        TwoCalendars t;
        QVERIFY(columnsOf(t.view).isEmpty());

        // The dates are set before there are any columns, so the columns made by addBoth() have to
        // take them over from the view.
        t.view.showDates(monday, sunday);
        t.addBoth();
        auto columns = columnsOf(t.view);
        QCOMPARE(columns.size(), 2);
        QCOMPARE(titleOf(columns.at(0)), QStringLiteral("Work"));
        QCOMPARE(titleOf(columns.at(1)), QStringLiteral("Home"));
        QCOMPARE(collectionsOf(columns.at(0)), QList<Aurex::Collection::Id>{t.work.id()});
        QCOMPARE(collectionsOf(columns.at(1)), QList<Aurex::Collection::Id>{t.home.id()});
        // Columns built after showDates show the view's dates.
        QCOMPARE(t.view.currentDateCount(), 7);
        QCOMPARE(columns.at(1)->startDate(), monday);

        t.view.removeCalendar(t.workCalendar);
        // Removing a calendar rebuilds the columns, so the list fetched before must not be used
        // any more.
        columns = columnsOf(t.view);
        QCOMPARE(columns.size(), 1);
        QCOMPARE(titleOf(columns.at(0)), QStringLiteral("Home"));
        // Lets the replaced columns be deleted while the view and the store are still there.
        OrvaneTest::spinEventLoop();
    }

    // The shared time bar names the zone of each of its columns above it,
    // left to right as the columns stand.
    void zoneNamesAboveTheTimeColumns()
    {
        TwoCalendars t;
        auto prefs = QSharedPointer<Prefs>::create();
        // One zone is added to the local one, which the test main sets to Europe/Berlin, so two
        // names are expected.
        prefs->setTimeScaleTimezones({QStringLiteral("America/New_York")});
        t.view.setPreferences(prefs);
        t.view.showDates(monday, sunday);
        t.addBoth();
        t.show(1200, 800);
        OrvaneTest::spinEventLoop();
        auto *box = t.view.findChild<QWidget *>(QStringLiteral("multiAgendaZoneHeaders"));
        QVERIFY(box);
        QStringList names;
        QList<QLabel *> labels = box->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        // findChildren() follows the order of the child list, not the places on screen, so the
        // labels are sorted by their x position.
        std::sort(labels.begin(), labels.end(), [](const QLabel *a, const QLabel *b) { return a->x() < b->x(); });
        for (const QLabel *label : std::as_const(labels)) {
            // isVisibleTo() asks whether the label would show along with the view, so the result
            // does not hang on the window's own state.
            if (label->isVisibleTo(&t.view)) {
                names << label->text();
            }
        }
        // The added zone stands left of the local one, and each name appears with a space after
        // its slash.
        QCOMPARE(names, (QStringList{QStringLiteral("America/ New_York"), QStringLiteral("Europe/ Berlin")}));
    }

    void customColumnsRestoreAndSave()
    {
        TwoCalendars t;
        auto config = freshConfig();
        TalConfigGroup group = config->group(QStringLiteral("MultiAgenda"));
        group.writeEntry("UseCustomColumnSetup", true);
        group.writeEntry("CustomNumberOfColumns", 3);
        // Three columns but only two titles: the third gets a default made from its position
        // counted from 1, "Agenda 3".
        group.writeEntry("ColumnTitles", QStringList{QStringLiteral("Team"), QStringLiteral("Private")});
        // The groups count from 0, so "subView_0" belongs to the first column. "subView_2" is left
        // out on purpose, and the third column has to come up with nothing checked.
        config->group(QStringLiteral("MultiAgenda_subView_0"))
            .writeEntry("Selection", QStringList{key(t.work), key(t.home)});
        config->group(QStringLiteral("MultiAgenda_subView_1")).writeEntry("Selection", QStringList{key(t.home)});

        t.view.restoreConfig(group);
        OrvaneTest::spinEventLoop();
        QVERIFY(t.view.customColumnSetupUsed());
        QCOMPARE(t.view.customNumberOfColumns(), 3);
        QCOMPARE(t.view.customColumnTitles(),
                 (QStringList{QStringLiteral("Team"), QStringLiteral("Private"), QStringLiteral("Agenda 3")}));
        auto columns = columnsOf(t.view);
        QCOMPARE(columns.size(), 3);
        QCOMPARE(titleOf(columns.at(2)), QStringLiteral("Agenda 3"));
        QCOMPARE(collectionsOf(columns.at(0)), (QList<Aurex::Collection::Id>{t.work.id(), t.home.id()}));
        QCOMPARE(collectionsOf(columns.at(1)), QList<Aurex::Collection::Id>{t.home.id()});
        QVERIFY(collectionsOf(columns.at(2)).isEmpty());

        // A check change reaches that column alone.
        TalCheckableProxyModel *team = t.view.collectionSelectionModels().at(0);
        // Sets the check state through the model, as a click on a check box would. The columns
        // fetched earlier are read again afterwards, so the change has to reach the existing
        // column and not just a rebuilt one.
        QVERIFY(team->setData(rowOf(team, t.work), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(collectionsOf(columns.at(0)), QList<Aurex::Collection::Id>{t.home.id()});
        TalCheckableProxyModel *third = t.view.collectionSelectionModels().at(2);
        QVERIFY(third->setData(rowOf(third, t.work), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(collectionsOf(columns.at(2)), QList<Aurex::Collection::Id>{t.work.id()});

        // A second, empty configuration makes sure that what is read below was written by
        // saveConfig() and is not left over from the setup.
        auto saved = freshConfig();
        TalConfigGroup out = saved->group(QStringLiteral("MultiAgenda"));
        t.view.saveConfig(out);
        // The defaults passed here, false and 0, differ from the expected values, so an entry that
        // was not written fails the test.
        QCOMPARE(out.readEntry("UseCustomColumnSetup", false), true);
        QCOMPARE(out.readEntry("CustomNumberOfColumns", 0), 3);
        // The saved selection is the changed one: Work was unchecked in the first column and
        // checked in the third.
        QCOMPARE(saved->group(QStringLiteral("MultiAgenda_subView_0")).readEntry("Selection", QStringList()),
                 QStringList{key(t.home)});
        QCOMPARE(saved->group(QStringLiteral("MultiAgenda_subView_2")).readEntry("Selection", QStringList()),
                 QStringList{key(t.work)});

        // What was saved comes back in a new view.
        MultiAgendaView again;
        // The model is given first here, so the stored keys can be matched to collections at once.
        // The opposite order is the subject of restoreBeforeModelIsPopulated().
        again.setModel(t.fx.model());
        again.restoreConfig(out);
        OrvaneTest::spinEventLoop();
        columns = columnsOf(again);
        QCOMPARE(columns.size(), 3);
        QCOMPARE(collectionsOf(columns.at(0)), QList<Aurex::Collection::Id>{t.home.id()});
        QCOMPARE(collectionsOf(columns.at(2)), QList<Aurex::Collection::Id>{t.work.id()});
    }

    void storedColumnCountIsBounded_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("columns");
        QTest::newRow("negative") << -4 << 0;
        // One million stored columns would mean as many widgets and models, so the stored number
        // has to be bounded before anything is built from it.
        QTest::newRow("huge") << 1000000 << MultiAgendaRules::MaxCustomColumns;
    }
    void storedColumnCountIsBounded()
    {
        QFETCH(int, stored);
        QFETCH(int, columns);
        TwoCalendars t;
        auto config = freshConfig();
        TalConfigGroup group = config->group(QStringLiteral("MultiAgenda"));
        group.writeEntry("UseCustomColumnSetup", true);
        group.writeEntry("CustomNumberOfColumns", stored);

        // Has to stand before the call that warns. Qt Test fails the test if the announced message
        // never comes, so this also checks that a bounded number is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("CustomNumberOfColumns")));
        t.view.restoreConfig(group);
        QCOMPARE(t.view.customNumberOfColumns(), columns);
        // The columns, models and titles must agree in number with the count, since they belong
        // together by index.
        QCOMPARE(columnsOf(t.view).size(), columns);
        QCOMPARE(t.view.collectionSelectionModels().size(), columns);
        QCOMPARE(t.view.customColumnTitles().size(), columns);
        OrvaneTest::spinEventLoop();
    }

    void restoreBeforeModelIsPopulated_data()
    {
        // Either the view has a model that is still empty when it restores, or it has no model at
        // all. In both cases the stored keys match nothing yet and have to be kept.
        QTest::addColumn<bool>("modelGivenLater");
        QTest::newRow("rows arrive later") << false;
        QTest::newRow("model given later") << true;
    }
    void restoreBeforeModelIsPopulated()
    {
        QFETCH(bool, modelGivenLater);
        // TwoCalendars would give its view a filled model at once, so the store is set up by hand.
        OrvaneTest::StoreFixture fx;
        const auto work = fx.addCollection(QStringLiteral("Work"));
        auto config = freshConfig();
        TalConfigGroup group = config->group(QStringLiteral("MultiAgenda"));
        group.writeEntry("UseCustomColumnSetup", true);
        group.writeEntry("CustomNumberOfColumns", 1);
        TalConfigGroup column0 = config->group(QStringLiteral("MultiAgenda_subView_0"));
        column0.writeEntry("Selection", QStringList{key(work)});

        GateModel gate;
        gate.setSourceModel(fx.model());
        MultiAgendaView view;
        if (!modelGivenLater) {
            view.setModel(&gate);
        }
        view.restoreConfig(group);
        OrvaneTest::spinEventLoop();
        QCOMPARE(columnsOf(view).size(), 1);
        // The column itself is already there; only its calendars are still to come.
        QVERIFY(collectionsOf(columnsOf(view).first()).isEmpty());

        // Saving now must not store the column as empty.
        view.saveConfig(group);
        // The view saved into the group it was restored from, so writing the currently empty
        // selection would have wiped the stored key.
        QCOMPARE(column0.readEntry("Selection", QStringList()), QStringList{key(work)});

        if (modelGivenLater) {
            view.setModel(&gate);
        }
        // The rows arrive only now, in both cases after the view got the model, and the remembered
        // key has to be applied to them.
        gate.open();
        OrvaneTest::spinEventLoop();
        const auto columns = columnsOf(view);
        QCOMPARE(columns.size(), 1);
        QCOMPARE(collectionsOf(columns.first()), QList<Aurex::Collection::Id>{work.id()});
        // From here on the selection saved is that of a filled model, and it must still give the
        // same key.
        view.saveConfig(group);
        QCOMPARE(column0.readEntry("Selection", QStringList()), QStringList{key(work)});
    }

    void dialogReplacesColumns()
    {
        TwoCalendars t;
        t.view.addCalendar(t.workCalendar);
        QCOMPARE(titleOf(columnsOf(t.view).first()), QStringLiteral("Work"));

        // Custom columns are not in use: a dialog that does not turn them on
        // changes nothing.
        ColumnDialog off;
        off.useCustom = false;
        // A title that must not turn up, so that the check below would notice if the dialog's
        // columns were used in spite of useCustom being false.
        off.titles = {QStringLiteral("Ignored")};
        t.view.customCollectionsChanged(&off);
        QVERIFY(!t.view.customColumnSetupUsed());
        QCOMPARE(titleOf(columnsOf(t.view).first()), QStringLiteral("Work"));

        ColumnDialog dialog;
        dialog.titles = {QStringLiteral("Mine")};
        // Created without a parent and not deleted here, because the view takes the model over, as
        // the parent check below confirms.
        auto *model = new TalCheckableProxyModel;
        // The selection is over the store's model, not over the checkable proxy, and it is the
        // proxy's child so that both go together.
        auto *selection = new QItemSelectionModel(t.fx.model(), model);
        model->setSourceModel(t.fx.model());
        model->setSelectionModel(selection);
        // Home is chosen although the view was given only Work, so a column with Home can only
        // come from the dialog's model.
        selection->select(t.fx.model()->indexForCollection(t.home.id()),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog.models = {model};
        t.view.customCollectionsChanged(&dialog);
        // A dialog that asks for custom columns turns them on, although they were not in use
        // before.
        QVERIFY(t.view.customColumnSetupUsed());
        QCOMPARE(model->parent(), &t.view);
        const auto columns = columnsOf(t.view);
        QCOMPARE(columns.size(), 1);
        QCOMPARE(titleOf(columns.first()), QStringLiteral("Mine"));
        QCOMPARE(collectionsOf(columns.first()), QList<Aurex::Collection::Id>{t.home.id()});
        OrvaneTest::spinEventLoop();
    }

    void selectionInOneColumnClearsTheOthers()
    {
        TwoCalendars t;
        // Both events last from 10:00 to 11:00 on the same day, so the calendar is what sets the
        // two columns apart.
        const QDateTime ten(monday, QTime(10, 0));
        t.fx.addIncidence(t.work, t.fx.event(QStringLiteral("Meeting"), ten, ten.addSecs(3600)));
        t.fx.addIncidence(t.home, t.fx.event(QStringLiteral("Dentist"), ten, ten.addSecs(3600)));
        t.addBoth();
        t.view.showDates(monday, sunday);
        t.show(900, 600);
        const auto columns = columnsOf(t.view);
        QCOMPARE(columns.size(), 2);

        // An event can be drawn as more than one item, so the agenda returns a list for its uid;
        // the tests need only the first.
        const auto meeting =
            AgendaViewInternal::of(columns.at(0))->agenda()->agendaItems(t.workCalendar->incidences().first()->uid());
        const auto dentist =
            AgendaViewInternal::of(columns.at(1))->agenda()->agendaItems(t.homeCalendar->incidences().first()->uid());
        QVERIFY(!meeting.isEmpty());
        QVERIFY(!dentist.isEmpty());
        AgendaViewInternal::of(columns.at(0))->agenda()->selectItem(meeting.first());
        // Makes sure that something is selected here, so that the empty selection checked after
        // the second selectItem() really means that it was cleared.
        QCOMPARE(columns.at(0)->selectedIncidences().size(), 1);
        AgendaViewInternal::of(columns.at(1))->agenda()->selectItem(dentist.first());
        QVERIFY(columns.at(0)->selectedIncidences().isEmpty());
        // The view gathers the selection of its columns, so a selection left behind in the first
        // would give two entries.
        QCOMPARE(t.view.selectedIncidences().size(), 1);
        QCOMPARE(t.view.selectedIncidences().first().storageCollectionId(), t.home.id());

        // A time span started in one column drops the others' and names
        // the column's calendar as the active one.
        QSignalSpy active(&t.view, &MultiAgendaView::activeCalendarChanged);
        // The signals are emitted directly, so no mouse has to be moved. The start already names
        // the active calendar and the span after it adds nothing: one entry after both, and a
        // second one after the start in the other column.
        Q_EMIT AgendaViewInternal::of(columns.at(0))->agenda()->newStartSelectSignal();
        Q_EMIT AgendaViewInternal::of(columns.at(0))->agenda()->newTimeSpanSignal(QPoint(0, 40), QPoint(0, 43));
        QVERIFY(columns.at(0)->selectionStart().isValid());
        QCOMPARE(active.size(), 1);
        QCOMPARE(active.first().at(0).value<Aurex::CollectionCalendar::Ptr>(), t.workCalendar);
        Q_EMIT AgendaViewInternal::of(columns.at(1))->agenda()->newStartSelectSignal();
        QVERIFY(!columns.at(0)->selectionStart().isValid());
        QCOMPARE(active.size(), 2);
        QCOMPARE(active.last().at(0).value<Aurex::CollectionCalendar::Ptr>(), t.homeCalendar);
    }

    // A positive delta zooms out and anything else zooms in, one step at a time: 5 with 120
    // becomes 4, and 10 with -120 becomes 11. At 4 and at 30 the size stays where it is, and a
    // delta of 0 counts as zooming in, so 4 becomes 5.
    void verticalZoom_data()
    {
        QTest::addColumn<int>("hourSize");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");
        QTest::newRow("out at the smallest") << 4 << 120 << 4;
        QTest::newRow("out") << 5 << 120 << 4;
        QTest::newRow("in") << 10 << -120 << 11;
        QTest::newRow("in without delta") << 4 << 0 << 5;
        QTest::newRow("in at the largest") << 30 << -120 << 30;
    }
    void verticalZoom()
    {
        QFETCH(int, hourSize);
        QFETCH(int, delta);
        QFETCH(int, expected);
        TwoCalendars t;
        auto prefs = Prefs::Ptr::create();
        // The size is set before the view gets the preferences and before any column exists, so
        // each column starts from it.
        prefs->setHourSize(hourSize);
        t.view.setPreferences(prefs);
        t.addBoth();
        const auto columns = columnsOf(t.view);

        // Any column's wheel zooms all of them.
        Q_EMIT AgendaViewInternal::of(columns.at(1))->agenda()->zoomView(delta, QPoint(0, 40), Qt::Vertical);
        QCOMPARE(prefs->hourSize(), expected);
        for (AgendaView *column : columns) {
            // The spacing is compared in every column, since the wheel signal came from the second
            // one only and the preference alone does not show that the grids were updated.
            QCOMPARE(AgendaViewInternal::of(column)->agenda()->gridSpacingY(), double(expected));
        }

        // Horizontal zoom changes no setting.
        Q_EMIT AgendaViewInternal::of(columns.at(0))->agenda()->zoomView(delta, QPoint(0, 40), Qt::Horizontal);
        QCOMPARE(prefs->hourSize(), expected);
        OrvaneTest::spinEventLoop();
    }

    void forwardedSignals_data()
    {
        // Each row pairs a callable that emits one signal with the signature to watch on the view.
        // The signature is given as text, so that one table can hold signals of different types
        // and keep the overloads of newEventSignal() apart.
        QTest::addColumn<ColumnEmitter>("emitter");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<bool>("forwarded");
        // The callables run later, in forwardedSignals(), when these locals are gone, so start and
        // item are captured by value. The constant monday lives as long as the program and needs
        // no capture.
        const QDateTime start(monday, QTime(9, 0));
        const Aurex::Item item(7);
        QTest::newRow("new event") << ColumnEmitter([](AgendaView *c) { Q_EMIT c->newEventSignal(); })
                                   << QByteArray(SIGNAL(newEventSignal())) << true;
        QTest::newRow("new event on a date") << ColumnEmitter([](AgendaView *c) { Q_EMIT c->newEventSignal(monday); })
                                             << QByteArray(SIGNAL(newEventSignal(QDate))) << true;
        QTest::newRow("new event at a time")
            << ColumnEmitter([start](AgendaView *c) { Q_EMIT c->newEventSignal(start); })
            << QByteArray(SIGNAL(newEventSignal(QDateTime))) << true;
        QTest::newRow("new event from start to end")
            << ColumnEmitter([start](AgendaView *c) { Q_EMIT c->newEventSignal(start, start.addSecs(3600)); })
            << QByteArray(SIGNAL(newEventSignal(QDateTime, QDateTime))) << true;
        QTest::newRow("edit") << ColumnEmitter([item](AgendaView *c) { Q_EMIT c->editIncidenceSignal(item); })
                              << QByteArray(SIGNAL(editIncidenceSignal(Aurex::Item))) << true;
        QTest::newRow("show") << ColumnEmitter([item](AgendaView *c) { Q_EMIT c->showIncidenceSignal(item); })
                              << QByteArray(SIGNAL(showIncidenceSignal(Aurex::Item))) << true;
        QTest::newRow("delete") << ColumnEmitter([item](AgendaView *c) { Q_EMIT c->deleteIncidenceSignal(item); })
                                << QByteArray(SIGNAL(deleteIncidenceSignal(Aurex::Item))) << true;
        QTest::newRow("selected") << ColumnEmitter([item](AgendaView *c) { Q_EMIT c->incidenceSelected(item, monday); })
                                  << QByteArray(SIGNAL(incidenceSelected(Aurex::Item, QDate))) << true;
        QTest::newRow("cut") << ColumnEmitter([item](AgendaView *c) { Q_EMIT c->cutIncidenceSignal(item); })
                             << QByteArray(SIGNAL(cutIncidenceSignal(Aurex::Item))) << true;
        QTest::newRow("copy") << ColumnEmitter([item](AgendaView *c) { Q_EMIT c->copyIncidenceSignal(item); })
                              << QByteArray(SIGNAL(copyIncidenceSignal(Aurex::Item))) << true;
        QTest::newRow("paste") << ColumnEmitter([](AgendaView *c) { Q_EMIT c->pasteIncidenceSignal(); })
                               << QByteArray(SIGNAL(pasteIncidenceSignal())) << true;
        QTest::newRow("alarm") << ColumnEmitter([item](AgendaView *c) { Q_EMIT c->toggleAlarmSignal(item); })
                               << QByteArray(SIGNAL(toggleAlarmSignal(Aurex::Item))) << true;
        QTest::newRow("dissociate") << ColumnEmitter(
            [item](AgendaView *c) { Q_EMIT c->dissociateOccurrencesSignal(item, monday); })
                                    << QByteArray(SIGNAL(dissociateOccurrencesSignal(Aurex::Item, QDate))) << true;
        QTest::newRow("new to-do") << ColumnEmitter([](AgendaView *c) { Q_EMIT c->newTodoSignal(monday); })
                                   << QByteArray(SIGNAL(newTodoSignal(QDate))) << true;
        QTest::newRow("new event popup") << ColumnEmitter([](AgendaView *c) { Q_EMIT c->showNewEventPopupSignal(); })
                                         << QByteArray(SIGNAL(showNewEventPopupSignal())) << true;
        QTest::newRow("incidence popup") << ColumnEmitter([item](AgendaView *c) {
            Q_EMIT c->showIncidencePopupSignal({}, item, monday);
        }) << QByteArray(SIGNAL(showIncidencePopupSignal(Aurex::CollectionCalendar::Ptr, Aurex::Item, QDate)))
                                         << true;
        // The last three rows expect silence: the column emits the signal, but the view must not
        // pass it on.
        QTest::newRow("dates selected stay in the column")
            << ColumnEmitter([](AgendaView *c) { Q_EMIT c->datesSelected({monday}); })
            << QByteArray(SIGNAL(datesSelected(Chronex::DateList))) << false;
        QTest::newRow("new journal stays in the column")
            << ColumnEmitter([](AgendaView *c) { Q_EMIT c->newJournalSignal(monday); })
            << QByteArray(SIGNAL(newJournalSignal(QDate))) << false;
        QTest::newRow("to-do completion stays in the column")
            << ColumnEmitter([item](AgendaView *c) { Q_EMIT c->toggleTodoCompletedSignal(item); })
            << QByteArray(SIGNAL(toggleTodoCompletedSignal(Aurex::Item))) << false;
    }
    void forwardedSignals()
    {
        QFETCH(ColumnEmitter, emitter);
        QFETCH(QByteArray, signal);
        QFETCH(bool, forwarded);
        TwoCalendars t;
        t.addBoth();

        QSignalSpy spy(&t.view, signal.constData());
        // A misspelt signature would give a spy that never records anything, and the rows that
        // expect no signal would then pass for the wrong reason.
        QVERIFY(spy.isValid());
        // The second column is used, so connecting only the first would not be enough.
        emitter(columnsOf(t.view).at(1));
        // Exactly one is expected, so a column connected twice fails as well.
        QCOMPARE(spy.size(), forwarded ? 1 : 0);
        OrvaneTest::spinEventLoop();
    }

    void newEventCarriesItsTimes()
    {
        TwoCalendars t;
        t.addBoth();
        // newEventSignal() is overloaded, so the version with start and end has to be picked by
        // its parameter types.
        QSignalSpy spy(&t.view, qOverload<const QDateTime &, const QDateTime &>(&EventView::newEventSignal));
        const QDateTime start(monday, QTime(9, 0));
        // 5400 seconds are an hour and a half: the event runs from 9:00 to 10:30, and both times
        // have to arrive unchanged and in this order.
        Q_EMIT columnsOf(t.view).first()->newEventSignal(start, start.addSecs(5400));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().at(0).toDateTime(), start);
        QCOMPARE(spy.first().at(1).toDateTime(), start.addSecs(5400));
    }

    void hostRebuildingDuringASignalKeepsTheColumnAlive()
    {
        TwoCalendars t;
        t.view.addCalendar(t.workCalendar);
        // Becomes null when the column is deleted, so its life can be followed without touching a
        // dangling pointer.
        QPointer<AgendaView> emitting = columnsOf(t.view).first();

        // The host adds a calendar in reaction and runs a modal loop.
        bool aliveInHost = false;
        connect(&t.view, qOverload<const QDateTime &, const QDateTime &>(&EventView::newEventSignal), this, [&] {
            t.view.addCalendar(t.homeCalendar);
            QEventLoop modal;
            // The timer fires on the loop's first pass, so the modal loop ends by itself after
            // handling pending events.
            QTimer::singleShot(0, &modal, &QEventLoop::quit);
            // This loop runs inside the column's own signal. If the column were deleted here,
            // control would afterwards return into a destroyed object.
            modal.exec();
            aliveInHost = !emitting.isNull();
        });
        const QDateTime start(monday, QTime(9, 0));
        Q_EMIT emitting->newEventSignal(start, start.addSecs(3600));
        QVERIFY(aliveInHost);
        QVERIFY(emitting);
        // The replaced column is out of sight and out of the layout, but it still exists while its
        // signal is being handled.
        QVERIFY(emitting->isHidden());
        QCOMPARE(columnsOf(t.view).size(), 2);
        QVERIFY(!columnsOf(t.view).contains(emitting.data()));

        OrvaneTest::spinEventLoop();
        // Once the emission is over, the event loop may delete the old column, and it has to:
        // keeping it would leave one more hidden column behind for each such rebuild.
        QVERIFY(!emitting);
        QCOMPARE(columnsOf(t.view).size(), 2);
    }

    void collectionTreeFetchedRebuildsOnce()
    {
        TwoCalendars t;
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(t.fx.model());
        // Switches to a proxy over the same model and back again. If the view kept its connection
        // from the first setModel() call, it would hear the store's model twice.
        t.view.setModel(&proxy);
        t.view.setModel(t.fx.model());
        t.view.addCalendar(t.workCalendar);
        // Finishes the rebuilds caused by the setup, so that they are not counted below.
        OrvaneTest::spinEventLoop();

        ChildCounter counter;
        t.view.findChild<QWidget *>(QStringLiteral("multiAgendaColumns"))->installEventFilter(&counter);
        Q_EMIT t.fx.model()->collectionTreeFetched(t.fx.model()->collections());
        OrvaneTest::spinEventLoop();
        // There is one calendar, so a rebuild adds one box. Two boxes would mean that the signal
        // caused two rebuilds.
        QCOMPARE(counter.added, 1);
        QCOMPARE(columnsOf(t.view).size(), 1);
    }

    void sharedScrollBarMovesEveryColumn()
    {
        TwoCalendars t;
        t.addBoth();
        t.view.showDates(monday, monday);
        // The height is kept small so that a whole day does not fit and the shared bar has a range
        // to move in.
        t.show(800, 400);
        // Two rebuilds in a row replace the columns twice. The bars of the last ones have to be
        // connected to the shared bar just like the first.
        t.view.forceRecreateViews();
        t.view.forceRecreateViews();
        OrvaneTest::spinEventLoop();

        // The columns' own bars and the time bar's are hidden: the visible
        // vertical bar is the shared one.
        QScrollBar *shared = nullptr;
        for (QScrollBar *bar : t.view.findChildren<QScrollBar *>()) {
            if (bar->orientation() == Qt::Vertical && bar->isVisible()) {
                shared = bar;
            }
        }
        QVERIFY(shared);
        // A scroll bar limits its value to its maximum, so with a shorter range setValue(100)
        // would stop early and the comparisons below would mean nothing.
        QVERIFY(shared->maximum() > 100);
        shared->setValue(100);
        const auto columns = columnsOf(t.view);
        for (AgendaView *column : columns) {
            QCOMPARE(AgendaViewInternal::of(column)->agenda()->verticalScrollBar()->value(), 100);
        }

        // Scrolling a column moves the shared bar, also after the time bar
        // built its zone columns anew (as its menu does).
        t.view.findChild<TimeLabelsZone *>()->rebuild();
        OrvaneTest::spinEventLoop();
        // The first column is moved and the last one is compared too, so the value has to travel
        // from a column to the shared bar and on to the other columns.
        AgendaViewInternal::of(columns.first())->agenda()->verticalScrollBar()->setValue(200);
        QCOMPARE(shared->value(), 200);
        QCOMPARE(AgendaViewInternal::of(columns.last())->agenda()->verticalScrollBar()->value(), 200);
    }
};

ORVANE_TEST_MAIN(TestMultiAgendaView, "Europe/Berlin", "en_US")

#include "test_multiagendaview.moc"
