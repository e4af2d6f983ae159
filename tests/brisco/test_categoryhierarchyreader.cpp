/*
 * Runs Brisco::CategoryHierarchyReaderQComboBox over category lists and compares the rows it
 * leaves in a combo box with the expected ones. A data row holds the input paths, the shown texts
 * and the values stored under Qt::UserRole, so what the user sees and what is stored are compared
 * separately.
 */
#include <QComboBox>
#include <QTest>

#include "categoryhierarchyreaderqcombobox.h"
#include "testmain.h"

class TestCategoryHierarchyReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("flat, in order") << QStringList{"unspecified", "1 (highest)", "2"}
                                        << QStringList{"unspecified", "1 (highest)", "2"}
                                        << QStringList{"unspecified", "1 (highest)", "2"};
        // "Work" is not in the input, yet it gets a row of its own before its first child, and the
        // second child adds no second one. Children are indented by two spaces in the text, while
        // the value keeps the full path.
        QTest::newRow("nested, parent entered once") << QStringList{"Work:Customers", "Work:Office", "Home"}
                                                     << QStringList{"Work", "  Customers", "  Office", "Home"}
                                                     << QStringList{"Work", "Work:Customers", "Work:Office", "Home"};
        QTest::newRow("duplicates") << QStringList{"a", "a"} << QStringList{"a"} << QStringList{"a"};
    }

    void read()
    {
        QFETCH(QStringList, categories);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, values);
        QComboBox box;
        // No expected list holds "old", so a reader that appended without clearing the box would
        // fail.
        box.addItem(QStringLiteral("old"));
        Brisco::CategoryHierarchyReaderQComboBox(&box).read(categories);
        QStringList shownTexts, shownValues;
        for (int i = 0; i < box.count(); ++i) {
            shownTexts << box.itemText(i);
            shownValues << box.itemData(i, Qt::UserRole).toString();
        }
        QCOMPARE(shownTexts, texts);
        QCOMPARE(shownValues, values);
    }
};

ORVANE_TEST_MAIN(TestCategoryHierarchyReader, "UTC", "en_US")

#include "test_categoryhierarchyreader.moc"
