#include "sampledata.h"

#include <QColor>
#include <QTime>
#include <QTimeZone>

#include "calendar.h"
#include "event.h"
#include "folderstore.h"
#include "journal.h"
#include "todo.h"

namespace OrvaneDemo {

namespace {

// The sample entries get the same uids on every first run, so two runs on
// the same date show and store the same calendars.
int sampleSerial = 0;

QString nextSampleUid()
{
    return QStringLiteral("orvane-demo-sample-%1").arg(++sampleSerial);
}

// Timed entries carry the user's zone, so the files name it.
QDateTime at(const QDate &date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute), QTimeZone::systemTimeZone());
}

Chronex::Event::Ptr timedEvent(const QString &summary, const QDateTime &start, const QDateTime &end)
{
    auto event = Chronex::Event::Ptr::create();
    event->setUid(nextSampleUid());
    event->setSummary(summary);
    event->setDtStart(start);
    event->setDtEnd(end);
    return event;
}

// The end of an all-day event is its last day.
Chronex::Event::Ptr allDayEvent(const QString &summary, const QDate &first, const QDate &last)
{
    auto event = Chronex::Event::Ptr::create();
    event->setUid(nextSampleUid());
    event->setSummary(summary);
    event->setAllDay(true);
    event->setDtStart(QDateTime(first, QTime(0, 0)));
    event->setDtEnd(QDateTime(last, QTime(0, 0)));
    event->setTransparency(Chronex::Event::Transparent);
    return event;
}

Chronex::Todo::Ptr todo(const QString &summary, const QDateTime &due, int percent = 0,
                        const Chronex::Todo::Ptr &parent = {})
{
    auto todo = Chronex::Todo::Ptr::create();
    todo->setUid(nextSampleUid());
    todo->setSummary(summary);
    todo->setDtDue(due);
    todo->setPercentComplete(percent);
    if (parent) {
        todo->setRelatedTo(parent->uid());
    }
    return todo;
}

Chronex::Journal::Ptr journal(const QString &summary, const QString &description, const QDateTime &start)
{
    auto journal = Chronex::Journal::Ptr::create();
    journal->setUid(nextSampleUid());
    journal->setSummary(summary);
    journal->setDescription(description);
    journal->setDtStart(start);
    return journal;
}

// Writes one calendar with its incidences in one transaction, so a refused
// write leaves no half-filled calendar behind.
bool writeCalendar(Aurex::FolderStore *store, const QString &name, const QColor &color,
                   const Chronex::Incidence::List &incidences, QString *errorString)
{
    const Aurex::Collection collection =
        store->createCollection(name, color, Aurex::Collection::AllRights, errorString);
    if (!collection.isValid()) {
        return false;
    }
    store->beginTransaction();
    for (const Chronex::Incidence::Ptr &incidence : incidences) {
        if (store->createItem(incidence, collection.id(), errorString) < 0) {
            store->rollbackTransaction();
            return false;
        }
    }
    return store->commitTransaction(errorString);
}

} // namespace

QString sampleUserEmail()
{
    return QStringLiteral("me@example.org");
}

bool writeSampleDataIfEmpty(Aurex::FolderStore *store, const QDate &around, QString *errorString)
{
    if (!store || !around.isValid()) {
        if (errorString) {
            *errorString = QStringLiteral("no store or no date for the sample data");
        }
        return false;
    }
    if (!store->collections().isEmpty()) {
        return true;
    }
    sampleSerial = 0;

    // Everything lies in the week (Monday to Sunday) of the given day, so a
    // week view of that day shows all of it.
    const QDate monday = around.addDays(1 - around.dayOfWeek());

    // Personal: a daily series with one moved occurrence, a single
    // appointment, a multi-day trip, to-dos with sub-to-dos and a journal.
    auto run = timedEvent(QStringLiteral("Morning run"), at(monday.addDays(-7), 7), at(monday.addDays(-7), 7, 30));
    run->recurrence()->setDaily(1);
    run->setCategories(QStringLiteral("Sport"));
    Chronex::Incidence::Ptr lateRun = Chronex::Calendar::createException(run, at(monday.addDays(2), 7));
    if (lateRun) {
        lateRun->setSummary(QStringLiteral("Morning run (late start)"));
        lateRun->setDtStart(at(monday.addDays(2), 8, 15));
        lateRun.staticCast<Chronex::Event>()->setDtEnd(at(monday.addDays(2), 8, 45));
    }
    auto plan = todo(QStringLiteral("Plan the trip"), at(monday.addDays(3), 18));
    plan->setPriority(2);
    auto dentist = timedEvent(QStringLiteral("Dentist"), at(around, 10), at(around, 10, 45));
    dentist->setLocation(QStringLiteral("Main Street 12"));
    dentist->setCategories(QStringLiteral("Health"));
    Chronex::Incidence::List personal = {
        run,
        dentist,
        allDayEvent(QStringLiteral("Trip to the lakes"), monday.addDays(4), monday.addDays(6)),
        plan,
        todo(QStringLiteral("Book the hotel"), at(monday.addDays(2), 12), 50, plan),
        todo(QStringLiteral("Buy train tickets"), at(monday.addDays(3), 12), 100, plan),
        journal(QStringLiteral("Reading notes"), QStringLiteral("Finished the second part.\nStarted on the appendix."),
                at(around, 21)),
    };
    if (lateRun) {
        personal.append(lateRun);
    }

    // Work: a weekly meeting, a single review, a conference across two days,
    // a to-do with a sub-to-do and a journal entry without a summary.
    auto meeting =
        timedEvent(QStringLiteral("Team meeting"), at(monday.addDays(-14), 9, 30), at(monday.addDays(-14), 10, 30));
    meeting->recurrence()->setWeekly(1);
    meeting->setCategories(QStringLiteral("Meeting"));
    auto report = todo(QStringLiteral("Write the quarterly report"), at(monday.addDays(4), 17), 40);
    report->setDtStart(at(monday, 9));
    // An invitation from a colleague that still awaits the user's answer.
    auto workshop =
        timedEvent(QStringLiteral("Planning workshop"), at(around.addDays(1), 11), at(around.addDays(1), 12, 30));
    workshop->setOrganizer(Chronex::Person(QStringLiteral("Anna Berg"), QStringLiteral("anna@example.org")));
    workshop->addAttendee(Chronex::Attendee(QStringLiteral("Anna Berg"), QStringLiteral("anna@example.org"), false,
                                            Chronex::Attendee::Accepted, Chronex::Attendee::Chair));
    workshop->addAttendee(Chronex::Attendee(QString(), sampleUserEmail(), true, Chronex::Attendee::NeedsAction));
    const Chronex::Incidence::List work = {
        meeting,
        workshop,
        timedEvent(QStringLiteral("Release review"), at(monday.addDays(2), 14), at(monday.addDays(2), 15, 30)),
        timedEvent(QStringLiteral("Conference"), at(monday.addDays(3), 13), at(monday.addDays(4), 12)),
        report,
        todo(QStringLiteral("Collect the figures"), at(monday.addDays(1), 16), 0, report),
        journal(QString(), QStringLiteral("Retrospective\nThe release went out on time."), at(monday.addDays(4), 16)),
    };

    // Family: yearly birthday and anniversary, marked as the address book
    // marks them, so the views show the age.
    auto birthday = allDayEvent(QStringLiteral("Anna's birthday"), monday.addDays(5).addYears(-30),
                                monday.addDays(5).addYears(-30));
    birthday->recurrence()->setYearly(1);
    birthday->setCustomProperty("ZADR", "BIRTHDAY", QStringLiteral("YES"));
    birthday->setReadOnly(true);
    auto anniversary = allDayEvent(QStringLiteral("Wedding anniversary"), monday.addDays(1).addYears(-12),
                                   monday.addDays(1).addYears(-12));
    anniversary->recurrence()->setYearly(1);
    anniversary->setCustomProperty("ZADR", "ANNIVERSARY", QStringLiteral("YES"));
    const Chronex::Incidence::List family = {
        birthday,
        anniversary,
        allDayEvent(QStringLiteral("School holidays"), monday, monday.addDays(4)),
    };

    return writeCalendar(store, QStringLiteral("Personal"), QColor(0x2e, 0x7d, 0xd1), personal, errorString)
        && writeCalendar(store, QStringLiteral("Work"), QColor(0xe0, 0x67, 0x2d), work, errorString)
        && writeCalendar(store, QStringLiteral("Family"), QColor(0x3f, 0x9b, 0x4a), family, errorString);
}

} // namespace OrvaneDemo
