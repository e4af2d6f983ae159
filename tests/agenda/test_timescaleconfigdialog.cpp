/*
 * Drives the time scale dialog through its own widgets and checks which zones it lists, offers,
 * reorders and writes back to the preferences. Form finds those widgets, so the tests press the
 * same buttons as a user, and its listIds() turns the list back into zone ids for comparison. The
 * tests share one path: prefsWith() seeds a Prefs object, a dialog is built on it, Form acts on
 * the dialog, and the widgets or the Prefs object are compared with the expected zones. The
 * expectations hold only while Europe/Berlin is the system zone, because the dialog lists that
 * zone even when it is not stored.
 */
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimeZone>

#include "prefs.h"
#include "testmain.h"
#include "timescaleconfigdialog.h"

using Orvane::Prefs;
using Orvane::TimeScaleConfigDialog;

namespace {

// Borrows pointers to the dialog's child widgets and owns none of them, so the dialog must outlive
// it.
struct Form {
    // Widgets are found by object name; a renamed one gives a null pointer that shows only on
    // first use. The button box is found by type alone and is dereferenced here, so the dialog
    // must already contain one.
    explicit Form(TimeScaleConfigDialog &dialog)
        : combo(dialog.findChild<QComboBox *>(QStringLiteral("zoneCombo")))
        , list(dialog.findChild<QListWidget *>(QStringLiteral("listWidget")))
        , add(dialog.findChild<QPushButton *>(QStringLiteral("addButton")))
        , remove(dialog.findChild<QPushButton *>(QStringLiteral("removeButton")))
        , up(dialog.findChild<QPushButton *>(QStringLiteral("upButton")))
        , down(dialog.findChild<QPushButton *>(QStringLiteral("downButton")))
        , ok(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok))
        , cancel(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel))
    {
    }

    // Reads the id from the user role rather than the visible text, which also carries the UTC
    // offset.
    QStringList listIds() const
    {
        QStringList ids;
        for (int row = 0; row < list->count(); ++row) {
            ids.append(list->item(row)->data(Qt::UserRole).toString());
        }
        return ids;
    }

    // Looks for an id in the entries' data, not in their text.
    bool comboHas(const QString &id) const
    {
        for (int i = 0; i < combo->count(); ++i) {
            const QVariant data = combo->itemData(i);
            // The dialog stores ids as QByteArray, but a test may insert one as QString, so both
            // are brought to text before comparing.
            const QString text =
                data.typeId() == QMetaType::QByteArray ? QString::fromUtf8(data.toByteArray()) : data.toString();
            if (text == id) {
                return true;
            }
        }
        return false;
    }

    // Makes the zone current, as Add acts on the current entry. The id is passed as QByteArray,
    // the type the dialog stores. A failed check returns from this helper only, not from the
    // calling test.
    void selectInCombo(const QByteArray &id)
    {
        const int index = combo->findData(id);
        QVERIFY2(index >= 0, id.constData());
        combo->setCurrentIndex(index);
    }

    QComboBox *combo;
    QListWidget *list;
    QPushButton *add;
    QPushButton *remove;
    QPushButton *up;
    QPushButton *down;
    QPushButton *ok;
    QPushButton *cancel;
};

// Sets the zones on the object without calling writeConfig(); a test that needs them in the
// configuration beforehand writes them itself.
Prefs::Ptr prefsWith(const QStringList &zones)
{
    auto prefs = Prefs::Ptr::create();
    prefs->setTimeScaleTimezones(zones);
    return prefs;
}

// berlin must be the system zone of the test run; the other three are ordinary zones.
const QString berlin = QStringLiteral("Europe/Berlin");
const QString tokyo = QStringLiteral("Asia/Tokyo");
const QString newYork = QStringLiteral("America/New_York");
const QString kolkata = QStringLiteral("Asia/Kolkata");

} // namespace

class TestTimeScaleConfigDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row. A failure here skips the test body, so a wrong
    // system zone is reported as such and not as a puzzling list mismatch.
    void init() { QCOMPARE(QTimeZone::systemTimeZone().id(), berlin.toUtf8()); }

    void offersEveryOtherZoneSorted()
    {
        // Only Tokyo is stored, yet Berlin is listed too, and ahead of it.
        TimeScaleConfigDialog dialog(prefsWith({tokyo}), nullptr);
        Form form(dialog);
        QCOMPARE(form.listIds(), (QStringList{berlin, tokyo}));

        const QList<QByteArray> available = QTimeZone::availableTimeZoneIds();
        // Each zone is either listed or offered. A listed zone left in the combo box would make
        // the sum one too high.
        QCOMPARE(form.combo->count() + form.list->count(), int(available.size()));
        QVERIFY(!form.comboHas(berlin));
        QVERIFY(!form.comboHas(tokyo));
        QCOMPARE(form.combo->currentIndex(), 0);

        for (int i = 0; i < form.combo->count(); ++i) {
            const QVariant data = form.combo->itemData(i);
            QCOMPARE(data.typeId(), int(QMetaType::QByteArray));
            QCOMPARE(form.combo->itemText(i), TimeScaleConfigDialog::zoneDisplayText(data.toByteArray()));
            // Entries are ordered by text, with the id bytes deciding between equal texts. Both
            // comparisons are strict, so an entry that appears twice fails as well.
            if (i > 0) {
                const QString previous = form.combo->itemText(i - 1);
                const QString current = form.combo->itemText(i);
                QVERIFY2(previous < current
                             || (previous == current && form.combo->itemData(i - 1).toByteArray() < data.toByteArray()),
                         qPrintable(previous + QStringLiteral(" / ") + current));
            }
        }
        // Kolkata has a half-hour offset and no daylight saving time, so this checks the minutes
        // and gives the same text on any date.
        QCOMPARE(TimeScaleConfigDialog::zoneDisplayText("Asia/Kolkata"), QStringLiteral("Asia/Kolkata (+05:30)"));
    }

    void keepsStoredOrder_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("listed");

        // With nothing stored, the system zone alone is listed.
        QTest::newRow("none") << QStringList() << QStringList{berlin};
        // New York precedes Tokyo among the platform's ids.
        QTest::newRow("against id order") << QStringList{tokyo, newYork} << QStringList{berlin, tokyo, newYork};
        // A system zone that is already stored stays in its place and is not moved to the front.
        QTest::newRow("system zone placed by the user") << QStringList{tokyo, berlin} << QStringList{tokyo, berlin};
        // Of seven entries three survive: the unknown and the null id are dropped, and the later
        // Tokyo and New York give way to their first occurrence. Berlin keeps its place after New
        // York.
        QTest::newRow("duplicates and invalid ids")
            << QStringList{tokyo, QStringLiteral("Not/AZone"), tokyo, QString(), newYork, berlin, newYork}
            << QStringList{tokyo, newYork, berlin};
    }

    void keepsStoredOrder()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, listed);
        auto prefs = prefsWith(stored);
        TimeScaleConfigDialog dialog(prefs, nullptr);
        Form form(dialog);
        QCOMPARE(form.listIds(), listed);
        QCOMPARE(dialog.zones(), listed);

        // OK writes what the list shows, not what was stored, so an added system zone is saved and
        // duplicates disappear.
        form.ok->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(prefs->timeScaleTimezones(), listed);

        // A second Prefs object sees only what reached the configuration, which proves that OK
        // saved the zones and did not merely set them on the shared object.
        Prefs reread;
        reread.readConfig();
        QCOMPARE(reread.timeScaleTimezones(), listed);
    }

    void addAndRemove()
    {
        auto prefs = prefsWith({tokyo});
        TimeScaleConfigDialog dialog(prefs, nullptr);
        Form form(dialog);
        const int offered = form.combo->count();

        form.selectInCombo(kolkata.toUtf8());
        // The text is taken before the click, because adding removes the entry from the combo box.
        const QString text = form.combo->currentText();
        form.add->click();
        QCOMPARE(form.listIds(), (QStringList{berlin, tokyo, kolkata}));
        QCOMPARE(form.list->item(2)->text(), text);
        QVERIFY(!form.comboHas(kolkata));
        QCOMPARE(form.combo->count(), offered - 1);

        // Removing puts the zone back on top of the combo box, with its id.
        form.list->setCurrentRow(2);
        form.remove->click();
        QCOMPARE(form.listIds(), (QStringList{berlin, tokyo}));
        QCOMPARE(form.combo->itemText(0), text);
        QCOMPARE(form.combo->itemData(0).toString(), kolkata);
        QCOMPARE(form.combo->count(), offered);

        // Adding the returned entry once more shows that it came back in a form Add can use.
        form.combo->setCurrentIndex(0);
        form.add->click();
        QCOMPARE(form.listIds(), (QStringList{berlin, tokyo, kolkata}));
        QCOMPARE(form.list->item(2)->text(), text);

        // The system zone can go like any other.
        form.list->setCurrentRow(0);
        form.remove->click();
        form.ok->click();
        QCOMPARE(prefs->timeScaleTimezones(), (QStringList{tokyo, kolkata}));
    }

    void addingAListedZoneChangesNothing()
    {
        TimeScaleConfigDialog dialog(prefsWith({tokyo}), nullptr);
        Form form(dialog);
        // The entry has a foreign text and a QString id, so the dialog has to recognise Tokyo by
        // its id alone.
        form.combo->insertItem(0, QStringLiteral("again"), tokyo);
        // Inserting above the current entry does not make the new one current, so it is selected
        // explicitly.
        form.combo->setCurrentIndex(0);
        const int offered = form.combo->count();
        form.add->click();
        QCOMPARE(form.listIds(), (QStringList{berlin, tokyo}));
        QCOMPARE(form.combo->count(), offered);
        QCOMPARE(form.combo->itemText(0), QStringLiteral("again"));

        // Nothing left to offer: Add does nothing.
        form.combo->clear();
        form.add->click();
        QCOMPARE(form.listIds(), (QStringList{berlin, tokyo}));
    }

    void buttonStates_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("remove");

        // Two stored zones make three rows, since Berlin is put in front: row 0 is Berlin, 1
        // Tokyo, 2 New York.
        const QStringList three{tokyo, newYork};
        QTest::newRow("one entry") << QStringList() << 0 << false << false << true;
        QTest::newRow("first of three") << three << 0 << false << true << true;
        QTest::newRow("middle of three") << three << 1 << true << true << true;
        QTest::newRow("last of three") << three << 2 << true << false << true;
        // Row -1 clears the selection, and then even Remove has nothing to act on.
        QTest::newRow("no current entry") << three << -1 << false << false << false;
    }

    void buttonStates()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, current);
        TimeScaleConfigDialog dialog(prefsWith(stored), nullptr);
        Form form(dialog);
        form.list->setCurrentRow(current);
        QTEST(form.up->isEnabled(), "up");
        QTEST(form.down->isEnabled(), "down");
        QTEST(form.remove->isEnabled(), "remove");
    }

    void buttonStatesFollowEdits()
    {
        TimeScaleConfigDialog dialog(prefsWith({}), nullptr);
        Form form(dialog);
        // No row is current when the dialog opens, so Remove is disabled although Berlin is
        // listed.
        QVERIFY(!form.remove->isEnabled());
        form.list->setCurrentRow(0);
        QVERIFY(form.remove->isEnabled());
        form.remove->click();
        QCOMPARE(form.list->count(), 0);
        QVERIFY(!form.remove->isEnabled());
        QVERIFY(!form.up->isEnabled());
        QVERIFY(!form.down->isEnabled());
    }

    void moveUpAndDown()
    {
        auto prefs = prefsWith({tokyo, newYork});
        TimeScaleConfigDialog dialog(prefs, nullptr);
        Form form(dialog);

        form.list->setCurrentRow(0);
        // The selection travels with the moved entry: Berlin goes from row 0 to 1, and the next
        // click takes it to 2 without selecting it again.
        form.down->click();
        QCOMPARE(form.listIds(), (QStringList{tokyo, berlin, newYork}));
        QCOMPARE(form.list->currentRow(), 1);
        form.down->click();
        QCOMPARE(form.listIds(), (QStringList{tokyo, newYork, berlin}));
        QCOMPARE(form.list->currentRow(), 2);
        QVERIFY(!form.down->isEnabled());
        QVERIFY(form.up->isEnabled());

        // Row 1 now holds New York, which moves above Tokyo.
        form.list->setCurrentRow(1);
        form.up->click();
        QCOMPARE(form.listIds(), (QStringList{newYork, tokyo, berlin}));
        QCOMPARE(form.list->currentRow(), 0);
        QVERIFY(!form.up->isEnabled());

        form.ok->click();
        QCOMPARE(prefs->timeScaleTimezones(), (QStringList{newYork, tokyo, berlin}));
    }

    void cancelWritesNothing()
    {
        auto prefs = prefsWith({tokyo});
        // Puts a known value into the configuration, so the final reread does not depend on what
        // an earlier test saved.
        prefs->writeConfig();
        TimeScaleConfigDialog dialog(prefs, nullptr);
        Form form(dialog);
        form.selectInCombo(kolkata.toUtf8());
        form.add->click();
        // Row 0 is Berlin, so both an addition and a removal are pending when Cancel is pressed.
        form.list->setCurrentRow(0);
        form.remove->click();
        form.cancel->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(prefs->timeScaleTimezones(), QStringList{tokyo});
        Prefs reread;
        reread.readConfig();
        QCOMPARE(reread.timeScaleTimezones(), QStringList{tokyo});
    }

    void emptyListIsStored()
    {
        auto prefs = prefsWith({tokyo});
        TimeScaleConfigDialog dialog(prefs, nullptr);
        Form form(dialog);
        // Remove needs a current row, so row 0 is selected in every round; here there are two, for
        // Berlin and Tokyo.
        while (form.list->count()) {
            form.list->setCurrentRow(0);
            form.remove->click();
        }
        form.ok->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The system zone is not slipped back in on OK; an emptied list is stored as empty.
        QVERIFY(prefs->timeScaleTimezones().isEmpty());
    }
};

ORVANE_TEST_MAIN(TestTimeScaleConfigDialog, "Europe/Berlin", "en_US")

#include "test_timescaleconfigdialog.moc"
