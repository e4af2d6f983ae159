/*
 * Exercises the quick-add line and the quick-search bar as bare widgets, with no calendar store
 * behind them. Key presses, resizes and combo changes go straight to the widgets, and the outcome
 * is read from their properties, from signal spies or, for the search text, from a proxy model
 * wired to the bar. Each test builds its own widgets on the stack, so the tests can run in any
 * order. The one thing that outlives a widget is the application-wide tooltip, which the test that
 * raises it hides again.
 */
#include <QLineEdit>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QToolTip>

#include "tagselectioncombobox.h"
#include "talcheckcombobox.h"
#include "testmain.h"
#include "todotestmodel.h"
#include "todoviewquickaddline.h"
#include "todoviewquicksearch.h"

#include <QHBoxLayout>

// The spy in confirmKeys() hands back the signal argument as a QVariant; unpacking it needs this
// type known to the meta-type system.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class TestTodoQuickWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each line is a key press in order; the modifiers emitted with it.
    void confirmKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("modifiers");
        QTest::addColumn<QList<int>>("emitted");
        // Kept as plain ints so that they fit the QList<int> columns; confirmKeys() casts them
        // back to modifiers.
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        const int keypad = Qt::KeypadModifier;
        QTest::newRow("return") << QList<int>{Qt::Key_Return} << QList<int>{0} << QList<int>{0};
        QTest::newRow("ctrl+return") << QList<int>{Qt::Key_Return} << QList<int>{ctrl} << QList<int>{ctrl};
        QTest::newRow("shift+return") << QList<int>{Qt::Key_Return} << QList<int>{shift} << QList<int>{shift};
        // The keypad flag only tells where the key sits, so it is dropped: keypad goes in and 0
        // comes out, while Ctrl plus keypad in a later row leaves Ctrl.
        QTest::newRow("keypad enter") << QList<int>{Qt::Key_Enter} << QList<int>{keypad} << QList<int>{0};
        QTest::newRow("ctrl+keypad enter")
            << QList<int>{Qt::Key_Enter} << QList<int>{ctrl | keypad} << QList<int>{ctrl};
        // Two presses on one widget show that nothing sticks from the first: Ctrl, then keypad
        // alone, must emit Ctrl, then 0.
        QTest::newRow("enter after ctrl+return has its own modifiers")
            << QList<int>{Qt::Key_Return, Qt::Key_Enter} << QList<int>{ctrl, keypad} << QList<int>{ctrl, 0};
        QTest::newRow("return after ctrl+enter")
            << QList<int>{Qt::Key_Enter, Qt::Key_Return} << QList<int>{ctrl | keypad, 0} << QList<int>{ctrl, 0};
    }

    void confirmKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, modifiers);
        QFETCH(QList<int>, emitted);
        TodoViewQuickAddLine line;
        line.setText(QStringLiteral("Buy milk"));
        QSignalSpy spy(&line, &TodoViewQuickAddLine::returnPressedSignal);
        for (qsizetype i = 0; i < keys.size(); ++i)
            QTest::keyClick(&line, Qt::Key(keys.at(i)), Qt::KeyboardModifiers(modifiers.at(i)));
        // Compared before the loop, since a failed QCOMPARE leaves the function and so keeps
        // spy.at(i) within range.
        QCOMPARE(spy.count(), emitted.size());
        for (qsizetype i = 0; i < emitted.size(); ++i)
            QCOMPARE(spy.at(i).at(0).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(emitted.at(i)));
        // Emitting the signal leaves the text alone; emptying the line is up to whoever receives
        // the signal.
        QCOMPARE(line.text(), QStringLiteral("Buy milk"));
    }

    void placeholderElides()
    {
        QWidget window;
        auto *line = new TodoViewQuickAddLine(&window);
        line->setClearButtonEnabled(true);
        const QString message = QStringLiteral("Enter a summary to create a new to-do");
        // The tooltip holds the full sentence, so it stays readable once the placeholder is cut.
        QCOMPARE(line->toolTip(), message);
        window.show();
        line->resize(1000, 30);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(line->placeholderText(), message);

        // Too narrow for the sentence, so the resize itself has to recompute the placeholder.
        line->resize(120, 30);
        const QString shortened = line->placeholderText();
        QVERIFY(shortened != message);
        QVERIFY(shortened.endsWith(QChar(0x2026)));
        // Without its last character, the ellipsis, the short text must be an unchanged beginning
        // of the message.
        QVERIFY(message.startsWith(shortened.chopped(1)));
        // The clear button takes its share of the 120 pixels, so the text has to fit into what is
        // left.
        QVERIFY(line->fontMetrics().horizontalAdvance(shortened) <= 120 - line->clearButtonUsedSize());
        // A width of 0 would turn the check above into a comparison with the whole line.
        QVERIFY(line->clearButtonUsedSize() > 0);
    }

    void notCreatedKeepsTheText()
    {
        TodoViewQuickAddLine line;
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        line.setText(QStringLiteral("Buy milk"));
        line.showNotCreated(QStringLiteral("No calendar to write the to-do to"));
        QCOMPARE(line.text(), QStringLiteral("Buy milk"));
        QCOMPARE(line.notCreatedReason(), QStringLiteral("No calendar to write the to-do to"));
        QCOMPARE(QToolTip::text(), QStringLiteral("No calendar to write the to-do to"));
        // Typing a character withdraws the reason, as the user has moved on from the failed
        // attempt.
        QTest::keyClick(&line, Qt::Key_S);
        QVERIFY(line.notCreatedReason().isEmpty());
        // The tooltip belongs to the application, not to the line, and would otherwise stay up
        // into the next test.
        QToolTip::hideText();
    }

    void searchLayout()
    {
        TodoViewQuickSearch search;
        auto *layout = qobject_cast<QHBoxLayout *>(search.layout());
        QVERIFY(layout);
        QCOMPARE(layout->contentsMargins(), QMargins());
        QCOMPARE(layout->itemAt(0)->widget(), search.searchLine());
        QCOMPARE(layout->itemAt(1)->widget(), search.tagCombo());
        QCOMPARE(layout->itemAt(2)->widget(), search.priorityCombo());
        // Spare width is shared 3:1:1, so the search line gets the largest part.
        QCOMPARE(layout->stretch(0), 3);
        QCOMPARE(layout->stretch(1), 1);
        QCOMPARE(layout->stretch(2), 1);
        QCOMPARE(search.searchLine()->placeholderText(), QStringLiteral("Search Summaries…"));
        QVERIFY(search.searchLine()->isClearButtonEnabled());
        QCOMPARE(search.tagCombo()->lineEdit()->placeholderText(), QStringLiteral("Select Tags"));
        QVERIFY(search.tagCombo()->isCheckable());
        QCOMPARE(search.priorityCombo()->lineEdit()->placeholderText(), QStringLiteral("Select Priority"));
        QCOMPARE(search.priorityCombo()->toolTip(), QStringLiteral("Filter on these priorities"));
    }

    void priorityEntries()
    {
        TodoViewQuickSearch search;
        Tamsel::TalCheckComboBox *combo = search.priorityCombo();
        // The position is the priority: entry 0 is "unspecified" and entries 1 to 9 are the values
        // themselves.
        const QStringList expected = {"unspecified", "1 (highest)", "2", "3", "4",
                                      "5 (medium)",  "6",           "7", "8", "9 (lowest)"};
        QCOMPARE(combo->count(), 10);
        for (int i = 0; i < combo->count(); ++i) {
            QCOMPARE(combo->itemText(i), expected.at(i));
            // The user data repeats the visible text, the same strings that filterPriorityChanged
            // carries in filtersReachTheModel().
            QCOMPARE(combo->itemData(i, Qt::UserRole).toString(), expected.at(i));
        }
    }

    void filtersReachTheModel()
    {
        TodoTestModel model;
        model.addRow(QStringLiteral("Buy milk"));
        model.addRow(QStringLiteral("Call Bob"));
        QSortFilterProxyModel sortModel;
        sortModel.setFilterCaseSensitivity(Qt::CaseInsensitive);
        sortModel.setSourceModel(&model);

        TodoViewQuickSearch search;
        // The slot also has an overload taking a QRegularExpression, so the string one must be
        // named.
        connect(&search, &TodoViewQuickSearch::searchTextChanged, &sortModel,
                qOverload<const QString &>(&QSortFilterProxyModel::setFilterRegularExpression));
        QSignalSpy priorities(&search, &TodoViewQuickSearch::filterPriorityChanged);
        QSignalSpy tags(&search, &TodoViewQuickSearch::filterCategoryChanged);

        search.searchLine()->setText(QStringLiteral("MILK"));
        QCOMPARE(sortModel.rowCount(), 1);
        QCOMPARE(sortModel.index(0, 0).data().toString(), QStringLiteral("Buy milk"));

        Tamsel::TalCheckComboBox *combo = search.priorityCombo();
        combo->setItemCheckState(1, Qt::Checked);
        combo->setItemCheckState(5, Qt::Checked);
        // The last emission is read because the two checks are separate changes; it has to list
        // both entries, not just the newest.
        QCOMPARE(priorities.last().at(0).toStringList(), QStringList({"1 (highest)", "5 (medium)"}));
        combo->setItemCheckState(1, Qt::Unchecked);
        combo->setItemCheckState(5, Qt::Unchecked);
        QVERIFY(priorities.last().at(0).toStringList().isEmpty());

        search.tagCombo()->setSelection(QStringList{QStringLiteral("work"), QStringLiteral("home")});
        QCOMPARE(tags.last().at(0).toStringList(), QStringList({"work", "home"}));

        // Gives reset() a priority to clear, next to the "MILK" text and the two tags still set
        // from above.
        combo->setItemCheckState(2, Qt::Checked);
        search.reset();
        // Both rows return because the emptied search text reaches the proxy through the same
        // connection.
        QCOMPARE(sortModel.rowCount(), 2);
        QVERIFY(search.searchLine()->text().isEmpty());
        QVERIFY(tags.last().at(0).toStringList().isEmpty());
        QVERIFY(priorities.last().at(0).toStringList().isEmpty());
    }
};

ORVANE_TEST_MAIN(TestTodoQuickWidgets, "Europe/Berlin", "en_US")

#include "test_todoquickwidgets.moc"
