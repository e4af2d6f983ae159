/*
 * Tests a to-do tree view against a small fixed model: the order in which Tab reaches cells, the
 * header's column menu, expansion by press and hold, and clicks on empty space. Tab targets come
 * from a data table whose cells are written as row name and column, such as "A/2". Other tests
 * send events to the view's header, its viewport or an open editor and then read the view's state
 * back. Tests that use mouse positions show the view first, because row rectangles depend on its
 * layout.
 */
#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "taldatepickerpopup.h"
#include "testmain.h"
#include "todotestmodel.h"
#include "todoviewview.h"

namespace {

// moveCursor() and state() are protected in QAbstractItemView, so this subclass opens them to the
// tests. tab() and down() only hand back the target index; making it current is left to the
// caller.
class TestableView : public TodoViewView
{
public:
    QModelIndex tab(bool backwards) { return moveCursor(backwards ? MovePrevious : MoveNext, Qt::NoModifier); }
    QModelIndex down() { return moveCursor(MoveDown, Qt::NoModifier); }
    bool isIdle() const { return state() == NoState; }
};

// A   (A1 (A1a), A2)
// B
// R   read-only
// C   (C1)
struct Tree {
    TodoTestModel model;
    // Plain indexes, which do not follow later insertions or removals. A test that changes rows
    // has to look them up again with byName().
    QModelIndex a, a1, a1a, a2, b, r, c, c1;
    Tree()
    {
        a = model.addRow(QStringLiteral("A"));
        a1 = model.addRow(QStringLiteral("A1"), a);
        a1a = model.addRow(QStringLiteral("A1a"), a1);
        a2 = model.addRow(QStringLiteral("A2"), a);
        b = model.addRow(QStringLiteral("B"));
        // The empty third argument sets this row apart: the Tab cases expect it to be passed over
        // both ways, B/7 to C/0 and C/0 back to B/7.
        r = model.addRow(QStringLiteral("R"), {}, {});
        c = model.addRow(QStringLiteral("C"));
        c1 = model.addRow(QStringLiteral("C1"), c);
    }
    // Searches all levels of the model, expanded in a view or not, and stops at the first hit.
    // value(0) turns an empty result into an invalid index.
    QModelIndex byName(const QString &name) const
    {
        const QModelIndexList found =
            model.match(model.index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
};

// Returns false when the window is not exposed in time, so callers wrap it in QVERIFY. The fixed
// size leaves empty space below the four collapsed top-level rows.
bool showWith(QTreeView &view, QAbstractItemModel *model)
{
    view.setModel(model);
    view.resize(600, 400);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

// The name is read from column 0 of the same row, so column 7 of A2 gives "A2/7". An invalid index
// becomes "none", which lets the end of the Tab order be compared as a string too.
QString describe(const QModelIndex &cell)
{
    if (!cell.isValid())
        return QStringLiteral("none");
    return cell.siblingAtColumn(0).data().toString() + QLatin1Char('/') + QString::number(cell.column());
}

} // namespace

// Qt Test runs each private slot as a test of its own. Where a Tree is used it is declared before
// the view, so the view is destroyed before its model.
class TestTodoViewView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with tabOrder() by the _data suffix, and the column names and types must
    // match the QFETCH lines there.
    void tabOrder_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QStringList>("expanded");
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<QString>("expected");

        const QStringList none;
        const QList<int> shown;
        QTest::newRow("next along the row, past the read-only column") << "A" << 0 << false << none << shown << "A/2";
        QTest::newRow("next, collapsed row, to the next sibling") << "A" << 7 << false << none << shown << "B/0";
        QTest::newRow("next, expanded row, into the first child")
            << "A" << 7 << false << QStringList{"A"} << shown << "A1/0";
        QTest::newRow("next skips a hidden last column") << "A" << 6 << false << none << QList<int>{7} << "B/0";
        // A2 has no next sibling, so the move climbs to A and takes its sibling B. From A1a, in
        // the next case, it climbs only to A1, whose sibling is A2.
        QTest::newRow("next from the last child to the parent's sibling")
            << "A2" << 7 << false << QStringList{"A"} << shown << "B/0";
        QTest::newRow("next from a deep last child")
            << "A1a" << 7 << false << QStringList{"A", "A1"} << shown << "A2/0";
        QTest::newRow("next passes over a row without editable cells") << "B" << 7 << false << none << shown << "C/0";
        // C is collapsed, so C1 does not count, and the move does not wrap round to A.
        QTest::newRow("next from the last cell shown") << "C" << 7 << false << none << shown << "none";
        QTest::newRow("next from the read-only row") << "R" << 0 << false << none << shown << "C/0";

        QTest::newRow("previous along the row") << "A" << 2 << true << none << shown << "A/0";
        QTest::newRow("previous to the collapsed row above") << "B" << 0 << true << none << shown << "A/7";
        QTest::newRow("previous to the last row shown above")
            << "B" << 0 << true << QStringList{"A"} << shown << "A2/7";
        // A1a is shown here, but above A2, so A2 is still the row directly before B.
        QTest::newRow("previous into a deep expanded row")
            << "B" << 0 << true << QStringList{"A", "A1"} << shown << "A2/7";
        QTest::newRow("previous skips a hidden column") << "B" << 0 << true << none << QList<int>{7, 6} << "A/5";
        QTest::newRow("previous from a first child to the parent")
            << "A1" << 0 << true << QStringList{"A"} << shown << "A/7";
        QTest::newRow("previous passes over a row without editable cells")
            << "C" << 0 << true << none << shown << "B/7";
        QTest::newRow("previous from the first cell") << "A" << 0 << true << none << shown << "none";
    }

    void tabOrder()
    {
        QFETCH(QString, from);
        QFETCH(int, column);
        QFETCH(bool, backwards);
        QFETCH(QStringList, expanded);
        QFETCH(QList<int>, hidden);
        QFETCH(QString, expected);

        Tree tree;
        TestableView view;
        // The model comes first: expanding needs its indexes, and hiding a column needs the header
        // sections it creates.
        view.setModel(&tree.model);
        for (const QString &name : expanded)
            view.expand(tree.byName(name));
        for (int h : hidden)
            view.hideColumn(h);
        const QModelIndex start = tree.byName(from).siblingAtColumn(column);
        view.setCurrentIndex(start);
        QCOMPARE(describe(view.tab(backwards)), expected);
    }

    void otherMovesAreTheTreeViews()
    {
        Tree tree;
        TestableView view;
        view.setModel(&tree.model);
        view.setCurrentIndex(tree.a.siblingAtColumn(3));
        // A is collapsed, so the next row down is B, and the column is kept.
        QCOMPARE(describe(view.down()), QStringLiteral("B/3"));
    }

    void tabKeyEditsTheNextCell()
    {
        Tree tree;
        TodoViewView view;
        view.setModel(&tree.model);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QModelIndex start = tree.b.siblingAtColumn(7);
        view.setCurrentIndex(start);
        view.edit(start);
        // indexWidget() also returns an open editor. The key goes to that editor, since it has the
        // focus while a cell is edited.
        QWidget *editor = view.indexWidget(start);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(describe(view.currentIndex()), QStringLiteral("C/0"));
        QVERIFY(view.isEditing(tree.c));
    }

    void headerMenu()
    {
        Tree tree;
        TodoViewView view;
        view.setModel(&tree.model);
        view.hideColumn(7);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!view.headerMenu());
        QVERIFY(!view.header()->stretchLastSection());

        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view.header()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(view.header(), &event);
        QVERIFY(event.isAccepted());
        QMenu *menu = view.headerMenu();
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("View Columns"));
        // The list starts at column 1, so position and column differ by one: at(6) is column 7,
        // hidden above, and at(1) is column 2, still shown.
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 9);
        QCOMPARE(actions.first()->data().toInt(), 1);
        QCOMPARE(actions.first()->text(), QStringLiteral("Recurs"));
        QCOMPARE(actions.at(6)->data().toInt(), 7);
        QVERIFY(!actions.at(6)->isChecked());
        QVERIFY(actions.at(1)->isChecked());
        menu->hide();

        // Created after hideColumn(7) and the first popup, so it counts just the two triggers
        // below, one signal each.
        QSignalSpy spy(&view, &TodoViewView::visibleColumnCountChanged);
        actions.at(6)->trigger();
        QVERIFY(!view.isColumnHidden(7));
        actions.at(1)->trigger();
        QVERIFY(view.isColumnHidden(2));
        QCOMPARE(spy.count(), 2);

        // Made once, checked anew at every popup.
        QApplication::sendEvent(view.header(), &event);
        QCOMPARE(view.headerMenu(), menu);
        QVERIFY(!actions.at(1)->isChecked());
        QVERIFY(actions.at(6)->isChecked());
        menu->hide();
    }

    void holdTimer()
    {
        Tree tree;
        TodoViewView view;
        QVERIFY(showWith(view, &tree.model));
        const QPoint onRow = view.visualRect(tree.a).center();
        // Five pixels above the bottom edge; the next line makes sure no row reaches that far.
        const QPoint empty(10, view.viewport()->height() - 5);
        QVERIFY(!view.indexAt(empty).isValid());

        QTest::mousePress(view.viewport(), Qt::RightButton, {}, onRow);
        QVERIFY(!view.isHoldTimerActive());
        QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, onRow);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, empty);
        QVERIFY(!view.isHoldTimerActive());
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, empty);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, onRow);
        QVERIFY(view.isHoldTimerActive());
        // Moving by a single pixel, still on the row, is enough to stop the timer.
        QTest::mouseMove(view.viewport(), onRow + QPoint(0, 1));
        QVERIFY(!view.isHoldTimerActive());
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, onRow);
        QVERIFY(!view.isHoldTimerActive());
    }

    void holdExpandsTheSubtree()
    {
        Tree tree;
        TestableView view;
        // With this trigger a click on an already selected row starts editing, so the end of a
        // hold could be taken for an edit.
        view.setEditTriggers(QAbstractItemView::SelectedClicked);
        QVERIFY(showWith(view, &tree.model));
        const QPoint onRow = view.visualRect(tree.a).center();
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, onRow);
        QCOMPARE(view.currentIndex().siblingAtColumn(0), tree.a);
        QVERIFY(view.isHoldTimerActive());

        // The second has passed.
        QCursor::setPos(view.viewport()->mapToGlobal(onRow));
        // Calls the slot by name in place of waiting for the timer. View and test share a thread,
        // so it has run by the time the call returns.
        QMetaObject::invokeMethod(&view, "expandParent");
        QVERIFY(view.isExpanded(tree.a));
        QVERIFY(view.isExpanded(tree.a1));

        // Taken after the expansion and before the release, so the comparison covers the release
        // alone.
        const QModelIndexList selected = view.selectionModel()->selectedRows();
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, onRow);
        QCOMPARE(view.selectionModel()->selectedRows(), selected);
        QVERIFY(view.isIdle());
        QVERIFY(!view.isHoldTimerActive());
    }

    void holdOverNothingDoesNothing()
    {
        Tree tree;
        TodoViewView view;
        QVERIFY(showWith(view, &tree.model));
        view.setCurrentIndex(tree.a);
        // The current row is A but the cursor is over no row: the slot must go by the cursor, or A
        // would expand.
        QCursor::setPos(view.viewport()->mapToGlobal(QPoint(10, view.viewport()->height() - 5)));
        QMetaObject::invokeMethod(&view, "expandParent");
        QVERIFY(!view.isExpanded(tree.a));
    }

    void clickOnEmptySpaceClearsTheSelection()
    {
        Tree tree;
        TodoViewView view;
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        QVERIFY(showWith(view, &tree.model));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(tree.b).center());
        // selectedRows() lists only rows selected in all columns, so this also shows that the
        // click took the whole row.
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(10, view.viewport()->height() - 5));
        QVERIFY(view.selectionModel()->selectedRows().isEmpty());
    }

    void startDatePopup()
    {
        TodoViewView view;
        QVERIFY(view.startDatePopup());
        // The view as parent means Qt deletes the popup along with it.
        QCOMPARE(view.startDatePopup()->parent(), &view);
    }
};

ORVANE_TEST_MAIN(TestTodoViewView, "Europe/Berlin", "en_US")

#include "test_todoviewview.moc"
