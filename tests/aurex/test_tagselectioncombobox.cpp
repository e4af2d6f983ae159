/*
 * Runs the tag combo box against a store that holds one to-do tagged work and Home, both with
 * check marks and as a single choice. initTestCase fills the store once for the whole run, and
 * each test builds its own combo, so no selection carries over. The tags arrive after
 * construction, so the tests spy on tagsLoaded at once and wait for it before they look at the
 * entries.
 */
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "storefixture.h"
#include "tagselectioncombobox.h"
#include "testmain.h"

using Aurex::TagSelectionComboBox;

class TestTagSelectionComboBox : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<OrvaneTest::StoreFixture> mStore;

    // Reads Qt::UserRole, the role findData searches by default, so the names compared here are
    // the keys the tests select by.
    static QStringList entries(const TagSelectionComboBox &combo)
    {
        QStringList names;
        for (int i = 0; i < combo.count(); ++i)
            names << combo.itemData(i, Qt::UserRole).toString();
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        mStore = std::make_unique<OrvaneTest::StoreFixture>();
        QVERIFY(mStore->isValid());
        const Aurex::Collection calendar = mStore->addCollection(QStringLiteral("Tasks"));
        auto todo = OrvaneTest::StoreFixture::todo(QStringLiteral("Call"), QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
        todo->setCategories({QStringLiteral("work"), QStringLiteral("Home")});
        mStore->addIncidence(calendar, todo);
        QVERIFY(mStore->settle());
    }
    void cleanupTestCase() { mStore.reset(); }

    void listsTheStoresTags()
    {
        TagSelectionComboBox combo;
        QSignalSpy loaded(&combo, &TagSelectionComboBox::tagsLoaded);
        // The wait fails if the signal came before the spy existed, so this also requires that
        // loading does not finish inside the constructor.
        QVERIFY(loaded.wait(2000));
        // The to-do was given work before Home, so the order expected here is the combo's own.
        QCOMPARE(entries(combo), QStringList({QStringLiteral("Home"), QStringLiteral("work")}));
        QVERIFY(combo.selectionNames().isEmpty());
    }

    // A selection given before the tags arrive, with a tag no store lists,
    // survives the fetch whole, in either mode.
    void selectionSurvivesTheFetch_data()
    {
        QTest::addColumn<bool>("checkable");
        QTest::newRow("checkable") << true;
        QTest::newRow("not checkable") << false;
    }

    void selectionSurvivesTheFetch()
    {
        QFETCH(bool, checkable);
        TagSelectionComboBox combo;
        combo.setCheckable(checkable);
        QSignalSpy loaded(&combo, &TagSelectionComboBox::tagsLoaded);
        const QStringList given = {QStringLiteral("private"), QStringLiteral("work")};
        combo.setSelection(given);
        QCOMPARE(combo.selectionNames(), given);
        QVERIFY(loaded.wait(2000));
        QCOMPARE(combo.selectionNames(), given);
        // No store tag is called private; the selection alone has to bring it in as an entry
        // beside the fetched ones.
        QVERIFY(entries(combo).contains(QStringLiteral("private")));
        QVERIFY(entries(combo).contains(QStringLiteral("Home")));
    }

    void checkableSelection()
    {
        TagSelectionComboBox combo;
        QSignalSpy loaded(&combo, &TagSelectionComboBox::tagsLoaded);
        QVERIFY(loaded.wait(2000));
        // Attached after loading, so that only the changes made below are counted.
        QSignalSpy changed(&combo, &TagSelectionComboBox::selectionChanged);
        combo.setSelection(QStringList{QStringLiteral("work")});
        QCOMPARE(changed.count(), 1);
        combo.setItemCheckState(combo.findData(QStringLiteral("Home")), Qt::Checked);
        QCOMPARE(changed.count(), 2);
        // A tag checked later goes to the end of the selection, although Home is listed before
        // work.
        QCOMPARE(combo.selectionNames(), QStringList({QStringLiteral("work"), QStringLiteral("Home")}));
        combo.uncheckAll();
        QVERIFY(combo.selectionNames().isEmpty());
        // Two tags were cleared, yet the change is reported once.
        QCOMPARE(changed.count(), 3);
    }

    // Not checkable, the combo shows one tag; choosing another replaces that
    // one and keeps the rest. An empty selection shows no entry and reads
    // back empty, never as the first tag listed.
    void singleChoice_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("unchanged") << QStringList{"work", "private"} << QString() << QStringList{"work", "private"};
        QTest::newRow("replaced") << QStringList{"work", "private"} << "Home" << QStringList{"Home", "private"};
        // The shown tag is work. Choosing Home replaces it, which would give Home twice; the
        // expected result holds it once.
        QTest::newRow("chose another of its own") << QStringList{"work", "Home"} << "Home" << QStringList{"Home"};
        QTest::newRow("empty, unchanged") << QStringList{} << QString() << QStringList{};
        QTest::newRow("empty, chosen") << QStringList{} << "work" << QStringList{"work"};
    }

    void singleChoice()
    {
        QFETCH(QStringList, given);
        QFETCH(QString, chosen);
        QFETCH(QStringList, expected);
        TagSelectionComboBox combo;
        combo.setCheckable(false);
        QSignalSpy loaded(&combo, &TagSelectionComboBox::tagsLoaded);
        QVERIFY(loaded.wait(2000));
        combo.setSelection(given);
        // A combo box selects its first entry by itself when entries are added to an empty one, so
        // index -1 has to be kept on purpose.
        if (given.isEmpty())
            QCOMPARE(combo.currentIndex(), -1);
        if (!chosen.isEmpty())
            combo.setCurrentIndex(combo.findData(chosen));
        QCOMPARE(combo.selectionNames(), expected);
    }
};

ORVANE_TEST_MAIN(TestTagSelectionComboBox, "Europe/Berlin", "en_US")

#include "test_tagselectioncombobox.moc"
