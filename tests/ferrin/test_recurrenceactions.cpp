/*
 * Checks how a selected date or moment is placed against a series, and how the question "which
 * occurrences?" turns a button into an answer. The first part is a table of an incidence, a
 * selection and the expected flags, joined with | where several apply. The second part lets the
 * question functions build their message boxes, while a replaced dialog handler inspects each box
 * and clicks a button by its object name. Each table row builds its own incidence, so no row can
 * disturb another.
 */
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimeZone>

#include "event.h"
#include "recurrenceactions.h"
#include "talmodal.h"
#include "testmain.h"
#include "todo.h"

using namespace Ferrin;
using Scope = RecurrenceActions::Scope;

namespace {

const QTimeZone berlin("Europe/Berlin");

// Five Mondays at 09:00 Berlin time from 2024-03-18; the change to summer
// time on 2024-03-31 lies between the second and third.
Chronex::Incidence::Ptr weeklyMeeting()
{
    auto event = Chronex::Event::Ptr::create();
    event->setSummary(QStringLiteral("Weekly"));
    event->setDtStart(QDateTime(QDate(2024, 3, 18), QTime(9, 0), berlin));
    event->setDtEnd(QDateTime(QDate(2024, 3, 18), QTime(10, 0), berlin));
    event->recurrence()->setWeekly(1);
    // The duration counts occurrences, the first included: 18 and 25 March, then 1, 8 and 15
    // April.
    event->recurrence()->setDuration(5);
    return event;
}

// The end date belongs to the series, so it has three occurrences: 1, 2 and 3 June.
Chronex::Incidence::Ptr dailyAllDayTodo()
{
    auto todo = Chronex::Todo::Ptr::create();
    todo->setAllDay(true);
    todo->setDtStart(QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    todo->setDtDue(QDateTime(QDate(2024, 6, 1), QTime(0, 0)), true);
    todo->recurrence()->setDaily(1);
    todo->recurrence()->setEndDate(QDate(2024, 6, 3));
    return todo;
}

Chronex::Incidence::Ptr single()
{
    auto event = Chronex::Event::Ptr::create();
    event->setDtStart(QDateTime(QDate(2024, 3, 20), QTime(14, 0), berlin));
    event->setDtEnd(QDateTime(QDate(2024, 3, 20), QTime(15, 0), berlin));
    return event;
}

// The way the views ask: a date as local midnight.
QDateTime day(int y, int m, int d)
{
    // Without a zone the time is local, so with Berlin as the test's zone 18 March stands for 17
    // March 23:00 UTC, ten hours before the meeting starts. The code under test must therefore
    // match such a value by day, not by moment.
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

} // namespace

class TestRecurrenceActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { TalModal::resetHandlers(); }

    void availableOccurrences_data()
    {
        QTest::addColumn<Chronex::Incidence::Ptr>("incidence");
        QTest::addColumn<QDateTime>("selected");
        QTest::addColumn<int>("expected");

        QTest::newRow("null incidence") << Chronex::Incidence::Ptr() << day(2024, 3, 18) << 0;
        QTest::newRow("non-recurring, its day") << single() << day(2024, 3, 20) << 1;
        QTest::newRow("non-recurring, its moment")
            << single() << QDateTime(QDate(2024, 3, 20), QTime(14, 0), berlin) << 1;
        QTest::newRow("non-recurring, another day") << single() << day(2024, 3, 21) << 0;
        // A default QDateTime is invalid. It yields no flags at all, although the series has
        // occurrences.
        QTest::newRow("invalid selection") << weeklyMeeting() << QDateTime() << 0;

        // The column holds int, and Qt Test refuses a value of another type. That is why single
        // flags are wrapped in int() below.
        const int selectedFuture = RecurrenceActions::SelectedOccurrence | RecurrenceActions::FutureOccurrences;
        const int selectedPast = RecurrenceActions::SelectedOccurrence | RecurrenceActions::PastOccurrences;
        // Nothing lies before the first occurrence, so the past flag is missing; the row for the
        // last one mirrors this.
        QTest::newRow("first") << weeklyMeeting() << day(2024, 3, 18) << selectedFuture;
        // On 1 April Berlin is two hours ahead of UTC, so the meeting is at 07:00 UTC, not 08:00
        // as in March. A series stepped in UTC would drift by an hour here.
        QTest::newRow("middle, after the change to summer time")
            << weeklyMeeting() << day(2024, 4, 1) << int(RecurrenceActions::AllOccurrences);
        QTest::newRow("middle, exact moment") << weeklyMeeting() << QDateTime(QDate(2024, 3, 25), QTime(9, 0), berlin)
                                              << int(RecurrenceActions::AllOccurrences);
        // 25 March is still winter time, so 08:00 UTC is 09:00 in Berlin. The moment counts, not
        // the zone it is written in.
        QTest::newRow("middle, same moment in UTC")
            << weeklyMeeting() << QDateTime(QDate(2024, 3, 25), QTime(8, 0), QTimeZone::utc())
            << int(RecurrenceActions::AllOccurrences);
        QTest::newRow("last") << weeklyMeeting() << day(2024, 4, 15) << selectedPast;
        // 20 March is a Wednesday between the occurrences of 18 and 25 March: there is something
        // on both sides, but nothing selected.
        QTest::newRow("between occurrences")
            << weeklyMeeting() << day(2024, 3, 20)
            << (RecurrenceActions::PastOccurrences | RecurrenceActions::FutureOccurrences);
        QTest::newRow("before the series")
            << weeklyMeeting() << day(2024, 3, 11) << int(RecurrenceActions::FutureOccurrences);
        // 22 April is a Monday too and would be the sixth occurrence; only the count of five keeps
        // it out.
        QTest::newRow("after the series")
            << weeklyMeeting() << day(2024, 4, 22) << int(RecurrenceActions::PastOccurrences);
        QTest::newRow("all-day to-do, first") << dailyAllDayTodo() << day(2024, 6, 1) << selectedFuture;
        QTest::newRow("all-day to-do, middle")
            << dailyAllDayTodo() << day(2024, 6, 2) << int(RecurrenceActions::AllOccurrences);
        QTest::newRow("all-day to-do, last") << dailyAllDayTodo() << day(2024, 6, 3) << selectedPast;
    }

    void availableOccurrences()
    {
        QFETCH(Chronex::Incidence::Ptr, incidence);
        QFETCH(QDateTime, selected);
        QFETCH(int, expected);
        QCOMPARE(RecurrenceActions::availableOccurrences(incidence, selected), expected);
    }

    void questionsAreAnsweredThroughTheSeam_data()
    {
        QTest::addColumn<bool>("withFuture");
        QTest::addColumn<QString>("button"); // empty: closed without a click
        QTest::addColumn<int>("expected");

        // Qt Test turns these character literals into the QString that the column holds.
        QTest::newRow("two: this") << false << "selectedOccurrence" << int(RecurrenceActions::SelectedOccurrence);
        QTest::newRow("two: all") << false << "allOccurrences" << int(RecurrenceActions::AllOccurrences);
        QTest::newRow("two: cancel") << false << "cancel" << int(RecurrenceActions::NoOccurrence);
        // Closing the box without a click has to give the same answer as Cancel.
        QTest::newRow("two: closed") << false << "" << int(RecurrenceActions::NoOccurrence);
        QTest::newRow("three: this") << true << "selectedOccurrence" << int(RecurrenceActions::SelectedOccurrence);
        QTest::newRow("three: future") << true << "futureOccurrences" << int(RecurrenceActions::FutureOccurrences);
        QTest::newRow("three: all") << true << "allOccurrences" << int(RecurrenceActions::AllOccurrences);
        QTest::newRow("three: cancel") << true << "cancel" << int(RecurrenceActions::NoOccurrence);
        QTest::newRow("three: closed") << true << "" << int(RecurrenceActions::NoOccurrence);
    }

    void questionsAreAnsweredThroughTheSeam()
    {
        QFETCH(bool, withFuture);
        QFETCH(QString, button);
        QFETCH(int, expected);

        QWidget parent;
        int asked = 0;
        QStringList buttonTexts;
        // The handler runs inside the question function, so the locals it captures by reference
        // are still alive; cleanup() removes it afterwards.
        TalModal::setDialogHandler([&](QDialog *dialog) {
            // Counted before the cast, so a dialog of another kind would also show up in the
            // count.
            ++asked;
            auto *box = qobject_cast<QMessageBox *>(dialog);
            if (!box) {
                return int(QDialog::Rejected);
            }
            // QCOMPARE leaves its function with a plain return, which does not fit a lambda that
            // returns int. In this inner lambda a failed check is recorded, and the handler still
            // goes on to answer the box.
            [&] {
                QCOMPARE(box->parentWidget(), &parent);
                QCOMPARE(box->windowTitle(), QStringLiteral("Changing Recurring Item"));
                QCOMPARE(box->text(), QStringLiteral("Apply <to> which?"));
                // As rich text, the <to> in the message would be taken for a tag and disappear.
                QCOMPARE(box->textFormat(), Qt::PlainText);
            }();
            for (QAbstractButton *b : box->buttons()) {
                // Cancel is left out of the comparison because the caller passes no text for it.
                if (b->objectName() != QLatin1String("cancel")) {
                    buttonTexts.append(b->text());
                }
            }
            if (!button.isEmpty()) {
                auto *target = box->findChild<QAbstractButton *>(button);
                if (target) {
                    target->click();
                }
            }
            // Rejected is returned whichever button was clicked. The row "two: this" still expects
            // SelectedOccurrence, so the answer must come from the clicked button and not from the
            // dialog's result.
            return int(QDialog::Rejected);
        });

        const QString message = QStringLiteral("Apply <to> which?");
        const QString caption = QStringLiteral("Changing Recurring Item");
        const int answer = withFuture
            ? RecurrenceActions::questionSelectedFutureAllCancel(message, caption, QStringLiteral("Only &This Item"),
                                                                 QStringLiteral("Also &Future Items"),
                                                                 QStringLiteral("&All Occurrences"), &parent)
            : RecurrenceActions::questionSelectedAllCancel(message, caption, QStringLiteral("Only &This Item"),
                                                           QStringLiteral("&All Occurrences"), &parent);
        QCOMPARE(asked, 1);
        QCOMPARE(answer, expected);
        // Both lists are sorted, so the order of the buttons in the box plays no part.
        buttonTexts.sort();
        QStringList wanted{QStringLiteral("Only &This Item"), QStringLiteral("&All Occurrences")};
        if (withFuture) {
            wanted.append(QStringLiteral("Also &Future Items"));
        }
        wanted.sort();
        QCOMPARE(buttonTexts, wanted);
    }
};

ORVANE_TEST_MAIN(TestRecurrenceActions, "Europe/Berlin", "en_US")

#include "test_recurrenceactions.moc"
