/*
 * Checks a combo box whose entries carry check marks and whose line edit lists the checked ones.
 * Marks are set by call or by mouse click, and the tests then compare the entries' check states,
 * the list of checked items, the field's text and the change signal. Entries have a text and
 * separate user data, and checked items can be named through either role.
 */
#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "talcheckcombobox.h"
#include "testmain.h"

using Tamsel::TalCheckComboBox;

namespace {
// Rows 0 to 3, with user data that differs from the text so that a mix-up of the roles shows.
void fill(TalCheckComboBox &combo)
{
    combo.addItem(QStringLiteral("unspecified"), QStringLiteral("u"));
    combo.addItem(QStringLiteral("1 (highest)"), QStringLiteral("one"));
    combo.addItem(QStringLiteral("2"), QStringLiteral("two"));
    combo.addItem(QStringLiteral("5 (medium)"), QStringLiteral("five"));
}
} // namespace

class TestTalCheckComboBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checksAndText()
    {
        TalCheckComboBox combo;
        fill(combo);
        combo.lineEdit()->setPlaceholderText(QStringLiteral("Select Priority"));
        QSignalSpy spy(&combo, &TalCheckComboBox::checkedItemsChanged);
        QVERIFY(combo.checkedItems().isEmpty());
        QVERIFY(combo.lineEdit()->text().isEmpty());
        QCOMPARE(combo.itemCheckState(0), Qt::Unchecked);

        // Row 3 is checked before row 1, yet list and text come out in row order.
        combo.setItemCheckState(3, Qt::Checked);
        combo.setItemCheckState(1, Qt::Checked);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().at(0).toStringList(),
                 QStringList({QStringLiteral("1 (highest)"), QStringLiteral("5 (medium)")}));
        QCOMPARE(combo.checkedItems(Qt::UserRole), QStringList({QStringLiteral("one"), QStringLiteral("five")}));
        QCOMPARE(combo.lineEdit()->text(), QStringLiteral("1 (highest), 5 (medium)"));

        // Choosing an entry as current does not replace the field's text.
        combo.setCurrentIndex(2);
        QCOMPARE(combo.lineEdit()->text(), QStringLiteral("1 (highest), 5 (medium)"));

        combo.uncheckAll();
        // Two entries lose their mark but the signal count rises by one, from 2 to 3.
        QCOMPARE(spy.count(), 3);
        QVERIFY(spy.last().at(0).toStringList().isEmpty());
        QVERIFY(combo.lineEdit()->text().isEmpty());
    }

    void setCheckedItemsReportsOnce()
    {
        TalCheckComboBox combo;
        fill(combo);
        QSignalSpy spy(&combo, &TalCheckComboBox::checkedItemsChanged);
        // The unknown value matches no entry and is left out; the two matches are reported once
        // and in row order.
        combo.setCheckedItems({QStringLiteral("two"), QStringLiteral("u"), QStringLiteral("unknown")}, Qt::UserRole);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(combo.checkedItems(), QStringList({QStringLiteral("unspecified"), QStringLiteral("2")}));
        // The same set named by text changes nothing, so no second signal.
        combo.setCheckedItems({QStringLiteral("unspecified"), QStringLiteral("2")});
        QCOMPARE(spy.count(), 1);
    }

    void clickInTheListToggles()
    {
        TalCheckComboBox combo;
        fill(combo);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        combo.showPopup();
        QAbstractItemView *view = combo.view();
        // Row positions are read only once the list is visible.
        QTRY_VERIFY(view->isVisible());
        QSignalSpy spy(&combo, &TalCheckComboBox::checkedItemsChanged);
        const QRect r = view->visualRect(view->model()->index(1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(combo.itemCheckState(1), Qt::Checked);
        // A click must not close the list, so that several entries can be toggled in one go.
        QVERIFY(view->isVisible());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(combo.itemCheckState(1), Qt::Unchecked);
        QCOMPARE(spy.count(), 2);
        combo.hidePopup();
    }

    void notCheckable()
    {
        TalCheckComboBox combo;
        fill(combo);
        combo.setItemCheckState(1, Qt::Checked);
        // The check state is removed, not set to unchecked, and entries added later get none
        // either.
        combo.setCheckable(false);
        QVERIFY(combo.checkedItems().isEmpty());
        QVERIFY(!combo.itemData(1, Qt::CheckStateRole).isValid());
        combo.setCurrentIndex(3);
        QCOMPARE(combo.lineEdit()->text(), QStringLiteral("5 (medium)"));
        combo.addItem(QStringLiteral("9"));
        QVERIFY(!combo.itemData(4, Qt::CheckStateRole).isValid());
    }
};

ORVANE_TEST_MAIN(TestTalCheckComboBox, "UTC", "en_US")

#include "test_talcheckcombobox.moc"
