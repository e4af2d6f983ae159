/*
 * Drives the date popup, the date combo box and the line edit through menu actions, signals and
 * key presses, with TalClock held at a known moment. init() sets that moment before each test and
 * each data row, and the expected dates are worked out from it. Popup tests find an action with
 * actionNamed(), trigger it without opening the menu and inspect what dateChanged carried. Combo
 * tests enter dates by code, by typing and through the popup, and tell dateChanged from
 * dateEntered.
 */
#include <QAction>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "talclock.h"
#include "taldatecombobox.h"
#include "taldatepickerpopup.h"
#include "tallineedit.h"
#include "testmain.h"

namespace {
// Matches the whole text and returns the first hit. Null means that the menu does not offer the
// entry, which popupModes() relies on.
QAction *actionNamed(QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}
} // namespace

class TestTalDateWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The last day of a 31-day month, shortly before midnight: "Tomorrow" crosses into April, and
    // "Next Month" meets a month without a 31st.
    void init() { TalClock::setFixed(QDateTime(QDate(2026, 3, 31), QTime(23, 30))); }
    // Also runs after a failed test, so the held time does not leak into the next one.
    void cleanup() { TalClock::reset(); }

    void popupWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("today") << "Today" << QDate(2026, 3, 31);
        QTest::newRow("tomorrow") << "Tomorrow" << QDate(2026, 4, 1);
        QTest::newRow("yesterday") << "Yesterday" << QDate(2026, 3, 30);
        QTest::newRow("next week") << "Next Week" << QDate(2026, 4, 7);
        // 31 April does not exist, so the day is cut back to the 30th and does not spill over into
        // 1 May.
        QTest::newRow("next month, shorter") << "Next Month" << QDate(2026, 4, 30);
        QTest::newRow("last year") << "Last Year" << QDate(2025, 3, 31);
    }

    void popupWords()
    {
        QFETCH(QString, word);
        QFETCH(QDate, expected);
        TalDatePickerPopup popup(TalDatePickerPopup::Words | TalDatePickerPopup::NoDate);
        QSignalSpy spy(&popup, &TalDatePickerPopup::dateChanged);
        QAction *action = actionNamed(&popup, word);
        // Stops here if the word is not offered, before the null pointer would be used.
        QVERIFY(action);
        action->trigger();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDate(), expected);
        QCOMPARE(popup.date(), expected);
    }

    void popupWordsFollowTheClock()
    {
        TalDatePickerPopup popup(TalDatePickerPopup::Words);
        QSignalSpy spy(&popup, &TalDatePickerPopup::dateChanged);
        // The menu was made yesterday; "Today" is the day it is chosen.
        TalClock::setFixed(QDateTime(QDate(2026, 4, 1), QTime(0, 5)));
        // A date stored when the menu was built would give 31 March. Getting 1 April shows that
        // the word is worked out when triggered.
        actionNamed(&popup, QStringLiteral("Today"))->trigger();
        QCOMPARE(spy.at(0).at(0).toDate(), QDate(2026, 4, 1));
    }

    void popupModes()
    {
        TalDatePickerPopup all(TalDatePickerPopup::DatePicker | TalDatePickerPopup::Words | TalDatePickerPopup::NoDate,
                               QDate(2026, 5, 2));
        QVERIFY(all.datePicker());
        QCOMPARE(all.datePicker()->selectedDate(), QDate(2026, 5, 2));
        QVERIFY(actionNamed(&all, QStringLiteral("No Date")));

        TalDatePickerPopup pickerOnly(TalDatePickerPopup::DatePicker);
        // With no date given, the popup starts at the clock's today.
        QCOMPARE(pickerOnly.date(), QDate(2026, 3, 31));
        QVERIFY(!actionNamed(&pickerOnly, QStringLiteral("No Date")));
        QVERIFY(!actionNamed(&pickerOnly, QStringLiteral("Today")));

        QSignalSpy spy(&all, &TalDatePickerPopup::dateChanged);
        // Emitting the calendar's own signal stands in for a mouse click, so the popup need not be
        // shown.
        Q_EMIT all.datePicker()->clicked(QDate(2026, 6, 1));
        QCOMPARE(spy.at(0).at(0).toDate(), QDate(2026, 6, 1));
    }

    void popupNoDateKeepsTheDate()
    {
        TalDatePickerPopup popup(TalDatePickerPopup::NoDate | TalDatePickerPopup::DatePicker, QDate(2026, 5, 2));
        QSignalSpy spy(&popup, &TalDatePickerPopup::dateChanged);
        actionNamed(&popup, QStringLiteral("No Date"))->trigger();
        QCOMPARE(spy.count(), 1);
        // The signal carries an invalid date while date() keeps the old one, so a receiver has to
        // use the signal's argument to notice "No Date".
        QVERIFY(!spy.at(0).at(0).toDate().isValid());
        QCOMPARE(popup.date(), QDate(2026, 5, 2));
    }

    void parseDate_data()
    {
        QTest::addColumn<QString>("text");
        // An invalid date can mean an empty field or text that does not parse. Only this flag
        // separates the two.
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("empty is no date") << "" << true << QDate();
        QTest::newRow("blank is no date") << "   " << true << QDate();
        QTest::newRow("short, whole year") << "12/19/2026" << true << QDate(2026, 12, 19);
        QTest::newRow("iso") << "2026-12-19" << true << QDate(2026, 12, 19);
        QTest::newRow("long") << "Saturday, December 19, 2026" << true << QDate(2026, 12, 19);
        QTest::newRow("no such day") << "2/30/2026" << false << QDate();
        QTest::newRow("words") << "next tuesday" << false << QDate();
    }

    void parseDate()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QDate, expected);
        // Starts as the opposite of the expected flag, so a parseDate() that never sets it fails.
        bool parsed = !ok;
        QCOMPARE(TalDateComboBox::parseDate(text, QLocale(QLocale::English, QLocale::UnitedStates), &parsed), expected);
        QCOMPARE(parsed, ok);
    }

    void comboHoldsNoDate()
    {
        TalDateComboBox combo;
        QVERIFY(!combo.hasDate());
        QVERIFY(!combo.date().isValid());
        QVERIFY(combo.lineEdit()->text().isEmpty());

        QSignalSpy changed(&combo, &TalDateComboBox::dateChanged);
        QSignalSpy entered(&combo, &TalDateComboBox::dateEntered);
        combo.setDate(QDate(2026, 12, 19));
        QCOMPARE(combo.lineEdit()->text(), QStringLiteral("12/19/2026"));
        QCOMPARE(changed.count(), 1);
        // Setting a date from code is reported as a change but not as an entry; dateEntered is
        // left for the user's own choices.
        QCOMPARE(entered.count(), 0);

        // The popup's "No Date" clears it: no date, not today's.
        actionNamed(combo.datePickerPopup(), QStringLiteral("No Date"))->trigger();
        QVERIFY(!combo.date().isValid());
        QVERIFY(combo.lineEdit()->text().isEmpty());
        QCOMPARE(entered.count(), 1);
        QVERIFY(!entered.at(0).at(0).toDate().isValid());

        actionNamed(combo.datePickerPopup(), QStringLiteral("Tomorrow"))->trigger();
        // Counted from the clock, 31 March plus one day, not from the date the combo held before
        // it was cleared.
        QCOMPARE(combo.date(), QDate(2026, 4, 1));
    }

    void comboTyping()
    {
        TalDateComboBox combo;
        combo.setDate(QDate(2026, 12, 19));
        QSignalSpy entered(&combo, &TalDateComboBox::dateEntered);

        combo.lineEdit()->setText(QStringLiteral("1/2/2027"));
        QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
        QCOMPARE(combo.date(), QDate(2027, 1, 2));
        QCOMPARE(entered.count(), 1);

        // A slip keeps the date it had, with a warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Not a date")));
        combo.lineEdit()->setText(QStringLiteral("1/2/20x7"));
        QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
        QCOMPARE(combo.date(), QDate(2027, 1, 2));
        // The rejected text is replaced by the date still held, and dateEntered stays silent about
        // the attempt.
        QCOMPARE(combo.lineEdit()->text(), QStringLiteral("1/2/2027"));
        QCOMPARE(entered.count(), 1);

        // Emptying the field is a valid entry meaning no date, so it is reported and the count
        // rises to 2.
        combo.lineEdit()->clear();
        QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
        QVERIFY(!combo.hasDate());
        QCOMPARE(entered.count(), 2);
    }

    void clearButtonSize()
    {
        TalLineEdit edit;
        edit.resize(300, 30);
        edit.show();
        QCOMPARE(edit.clearButtonUsedSize(), 0);
        edit.setClearButtonEnabled(true);
        edit.setText(QStringLiteral("something"));
        // Measured only once the window is on screen, with text in the field to be cleared.
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        const int used = edit.clearButtonUsedSize();
        QVERIFY(used > 0);
        // A loose upper bound against the width of 300, as the real size varies with style and
        // font.
        QVERIFY(used < 100);
    }
};

// The en_US locale is what the month-first texts such as 12/19/2026 depend on.
ORVANE_TEST_MAIN(TestTalDateWidgets, "Europe/Berlin", "en_US")

#include "test_taldatewidgets.moc"
