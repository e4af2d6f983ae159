/*
 * Checks a store that keeps each calendar as an iCalendar file in one folder, together with the
 * changer through which entries are created, modified and deleted. A write the changer accepts is
 * answered with a number of 0 or more and is in the file at once, except inside an atomic
 * operation, while calendars, model and signals hear of it during settle(). A refused write is
 * answered with -1. reopen() reads the folder anew, which shows what was really kept on disk. Many
 * tests therefore take the bytes of a file, do something, settle, and compare the bytes, the
 * counts and the recorded reports.
 */
#include "collectioncolorattribute.h"
#include "collectionmodifyjob.h"
#include "entitydisplayattribute.h"
#include "recordingobserver.h"
#include "storefixture.h"
#include "tagcache.h"
#include "tagfetchjob.h"
#include "testmain.h"

#include "calformat.h"
#include "icalformat.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace Aurex;
using OrvaneTest::RecordingObserver;
using OrvaneTest::StoreFixture;

namespace {

// Takes wall-clock time in a named zone: berlin(2024, 3, 4, 9, 0) is 08:00 UTC wherever the test
// runs.
QDateTime berlin(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Europe/Berlin"));
}

// Writes past the store, as another program would. The file is opened without the text flag, so
// line ends reach the disk as given. A partial write counts as a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty result as an empty file, so a comparison with
// known contents fails in both cases.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Entries of 15 minutes, one a week, count of them. With a start on 4 March the second occurrence
// is on 11 March, which the tests with moved occurrences use.
Chronex::Event::Ptr weeklySeries(const QString &summary, const QDateTime &start, int count)
{
    auto e = StoreFixture::event(summary, start, start.addSecs(15 * 60));
    e->recurrence()->setWeekly(1);
    e->recurrence()->setDuration(count);
    return e;
}

// Works on a copy, so the caller's item keeps its old payload and can still serve as the original.
// The copy has the same id, which is how the store knows which item is meant.
Item withPayload(const Item &item, const Chronex::Incidence::Ptr &incidence)
{
    Item copy = item;
    copy.setPayload(incidence);
    return copy;
}

// Runs a self-starting job to its end: its error text, empty on success,
// "timeout" when it never reported.
QString runJob(TalJob *job)
{
    // The start value is also the condition of the loop below: it runs until the lambda has
    // replaced the word or the two seconds are up.
    QString outcome = QStringLiteral("timeout");
    const auto connection = QObject::connect(job, &TalJob::result, job, [&outcome](TalJob *j) {
        outcome = j->error() == TalJob::NoError ? QString() : j->errorString();
        if (j->error() != TalJob::NoError && outcome.isEmpty())
            outcome = QStringLiteral("error without text");
    });
    QDeadlineTimer deadline(2000);
    while (outcome == QLatin1String("timeout") && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The lambda writes to a local variable by reference. A job that reports after the timeout
    // would write to a variable that is gone, so the connection has to end before the return.
    QObject::disconnect(connection);
    return outcome;
}

// Only the opening of a calendar: what uses it has to add its entries and, unless the file is
// meant to be cut off, the closing END:VCALENDAR line.
const char *const kValidHead = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";

} // namespace

// Keeps no fields; each test that needs a store makes a fixture of its own, so a file broken or
// locked in one test does not reach the next.
class TestFolderStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesReachTheFileAndSurviveReopening()
    {
        StoreFixture f;
        QVERIFY(f.isValid());
        const Collection work = f.addCollection(QStringLiteral("Work"));
        QVERIFY(work.isValid());
        // -1 is the id of an empty Collection and 0 is ruled out as well, so neither can be
        // mistaken for a stored calendar.
        QVERIFY(work.id() != 0 && work.id() != -1);

        auto standup = weeklySeries(QStringLiteral("Standup"), berlin(2024, 3, 4, 9, 0), 5);
        auto report = StoreFixture::todo(QStringLiteral("Report"), berlin(2024, 3, 8, 17, 0));
        auto diary = StoreFixture::journal(QStringLiteral("Diary"), berlin(2024, 3, 4, 20, 0));
        // Event, to-do and journal go through the same call. They are converted one by one because
        // the list needs a single pointer type.
        for (const Chronex::Incidence::Ptr &inc :
             {Chronex::Incidence::Ptr(standup), Chronex::Incidence::Ptr(report), Chronex::Incidence::Ptr(diary)})
            QVERIFY(f.changer()->createIncidence(inc, work) >= 0);
        QVERIFY(f.settle());
        QVERIFY(f.fileContents(work).contains("SUMMARY:Standup"));

        const auto calendar = f.calendar(work);
        const Item stored = calendar->item(standup->instanceIdentifier());
        QVERIFY(stored.isValid());
        QVERIFY(stored.id() != 0);
        // Changed on a clone, because the payload of an item from the calendar is the calendar's
        // own object. The unchanged payload goes along as the second argument, as the state before
        // the change.
        auto changed = stored.payload()->clone();
        changed->setSummary(QStringLiteral("Daily standup"));
        QVERIFY(f.changer()->modifyIncidence(withPayload(stored, changed), stored.payload()) >= 0);
        QVERIFY(f.settle());

        const QByteArray file = f.fileContents(work);
        QVERIFY(file.contains("SUMMARY:Daily standup"));
        QVERIFY(!file.contains("SUMMARY:Standup\r\n"));
        // In memory the incidences carry their ids as VOLATILE custom properties. Custom
        // properties are written as X- lines, so these have to be taken out before the file is
        // written.
        QVERIFY2(!file.contains("X-VOLATILE"), "storage marks reached the file");
        QCOMPARE(calendar->incidence(standup->uid())->summary(), QStringLiteral("Daily standup"));

        // Holds plain values and no pointers, so that the comparison after reopening is with what
        // was noted before and not with an object that may have changed since.
        struct Seen {
            Item::Id id;
            QString summary;
            QDateTime start;
            bool recurs;
        };
        QHash<QString, Seen> before;
        for (const Item &item : f.store()->items(work.id()))
            before.insert(item.payload()->uid(),
                          {item.id(), item.payload()->summary(), item.payload()->dtStart(), item.payload()->recurs()});

        f.reopen();
        const Collection::List collections = f.store()->collections();
        QCOMPARE(collections.size(), 1);
        QCOMPARE(collections.first().name(), QStringLiteral("Work"));
        QCOMPARE(collections.first().id(), work.id());
        const Item::List after = f.store()->items(work.id());
        QCOMPARE(after.size(), 3);
        // Matched by uid, not by position. An item has to come back with the same id, since ids
        // kept elsewhere, in a saved view state for example, would otherwise point to nothing.
        for (const Item &item : after) {
            const Seen seen = before.value(item.payload()->uid());
            QCOMPARE(item.id(), seen.id);
            QCOMPARE(item.payload()->summary(), seen.summary);
            QCOMPARE(item.payload()->dtStart(), seen.start);
            QCOMPARE(item.payload()->recurs(), seen.recurs);
        }
    }

    void calendarNamesNeverLeaveTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("Work");
        QTest::newRow("a path upwards") << QStringLiteral("../../outside");
        QTest::newRow("an absolute path") << QStringLiteral("/etc/passwd");
        QTest::newRow("only punctuation") << QStringLiteral("../");
        QTest::newRow("non-Latin letters") << QStringLiteral("Календарь");
    }

    void calendarNamesNeverLeaveTheFolder()
    {
        QFETCH(QString, name);
        StoreFixture f;
        // The same name twice: both calendars keep it, so the store has to find two different file
        // names for them and give them two ids.
        const Collection first = f.addCollection(name);
        const Collection second = f.addCollection(name);
        QVERIFY(first.isValid() && second.isValid());
        QVERIFY(first.id() != second.id());
        for (const Collection &c : {first, second}) {
            const QFileInfo file(f.filePath(c));
            // The file has to lie directly in the folder. Taken literally, ../../outside would end
            // up two levels above it.
            QCOMPARE(file.absolutePath(), QFileInfo(f.path()).absoluteFilePath());
            QVERIFY(file.fileName().endsWith(QLatin1String(".ics")));
            // The file name may be made from the name, but the name shown stays as it was entered,
            // also after the reopening below.
            QCOMPARE(c.name(), name);
        }
        f.reopen();
        QCOMPARE(f.store()->collections().size(), 2);
        QCOMPARE(f.store()->collection(first.id()).name(), name);
    }

    void brokenFileIsReadOnlyAndNeverWritten_data()
    {
        QTest::addColumn<QByteArray>("contents");
        const QByteArray head(kValidHead);
        QTest::newRow("not iCalendar") << QByteArray("This is a shopping list.\nMilk\n");
        // Ends in the middle of a line, with neither the event nor the calendar closed.
        QTest::newRow("cut off") << head + "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20240304T090000Z\r\nSUMMARY:Cut";
        QTest::newRow("unreadable start")
            << head + "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:tomorrow\r\nSUMMARY:Bad\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        // Two events with one uid and no SEQUENCE in either. In recordsAreTheEntriesRead the
        // copies differ in their SEQUENCE, and such a file is accepted.
        QTest::newRow("repeated uid") << head
                + "BEGIN:VEVENT\r\nUID:same\r\nDTSTART:20240304T090000Z\r\nSUMMARY:One\r\nEND:VEVENT\r\n"
                  "BEGIN:VEVENT\r\nUID:same\r\nDTSTART:20240305T090000Z\r\nSUMMARY:Two\r\nEND:VEVENT\r\nEND:"
                  "VCALENDAR\r\n";
        // The byte E9 is an e with an acute accent in Latin-1. In UTF-8 it opens a sequence of
        // three bytes, and the carriage return after it cannot continue one.
        QTest::newRow("not UTF-8") << head
                + "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20240304T090000Z\r\nSUMMARY:Caf\xe9\r\nEND:VEVENT\r\nEND:"
                  "VCALENDAR\r\n";
    }

    void brokenFileIsReadOnlyAndNeverWritten()
    {
        QFETCH(QByteArray, contents);
        StoreFixture f;
        const QString path = QDir(f.path()).filePath(QStringLiteral("broken.ics"));
        // Put into the folder by hand and picked up by reopening, as a user's own file would be.
        QVERIFY(writeFile(path, contents));
        f.reopen();

        const Collection::List collections = f.store()->collections();
        QCOMPARE(collections.size(), 1);
        const Collection broken = collections.first();
        QVERIFY(
            !(broken.rights() & (Collection::CanChangeItem | Collection::CanCreateItem | Collection::CanDeleteItem)));
        const QString error = f.store()->collectionError(broken.id());
        QVERIFY(!error.isEmpty());
        // The reason is also what the model shows as the tool tip of the calendar's row, word for
        // word.
        QCOMPARE(f.model()->indexForCollection(broken.id()).data(Qt::ToolTipRole).toString(), error);

        auto event = StoreFixture::event(QStringLiteral("New"), berlin(2024, 3, 4, 9, 0), berlin(2024, 3, 4, 10, 0));
        QCOMPARE(f.changer()->createIncidence(event, broken), -1);
        // What could be read of the file may still be shown. The loop covers the entries there
        // are, possibly none, and changing or deleting any of them has to be refused.
        for (const Item &item : f.store()->items(broken.id())) {
            auto changed = item.payload()->clone();
            changed->setSummary(QStringLiteral("Changed"));
            QCOMPARE(f.changer()->modifyIncidence(withPayload(item, changed)), -1);
            QCOMPARE(f.changer()->deleteIncidence(item), -1);
        }

        // Its colour lives in the folder's settings, not in the file.
        Collection coloured = broken;
        coloured.attribute<CollectionColorAttribute>(Collection::AddIfMissing)->setColor(QColor(Qt::red));
        QCOMPARE(runJob(new CollectionModifyJob(coloured)), QString());
        QVERIFY(f.settle());
        QCOMPARE(readFile(path), contents);
        QCOMPARE(f.collection(broken).attribute<CollectionColorAttribute>()->color(), QColor(Qt::red));

        // Loading the file once more must not repair or rewrite it either.
        f.reopen();
        QCOMPARE(readFile(path), contents);
    }

    // The bytes of a file are read as the text they decode to: a byte order
    // mark at the start is no part of it, one further on and characters of
    // every length are; a large file (counted on a thread of its own) the
    // same as a small one.
    void fileIsReadAsTheTextItDecodesTo_data()
    {
        // The entries column decides between the small and the large case: 3 events or 3000.
        QTest::addColumn<bool>("mark");
        QTest::addColumn<int>("entries");
        QTest::newRow("small") << false << 3;
        QTest::newRow("small, byte order mark") << true << 3;
        QTest::newRow("large, byte order mark") << true << 3000;
    }

    void fileIsReadAsTheTextItDecodesTo()
    {
        QFETCH(bool, mark);
        QFETCH(int, entries);
        // Characters of two, three and four bytes in UTF-8, then a byte order mark in the middle
        // of the text and the code point U+FFFF. A reader that drops or replaces one of them gives
        // a different summary.
        const QString odd = QStringLiteral("Caf\u00e9 \u20ac \U0001F600 \uFEFF\uFFFF end");
        QString text = QString::fromLatin1(kValidHead);
        for (int i = 0; i < entries; ++i) {
            // The first arg() fills both places marked %1, the uid and the end of the summary; the
            // second puts the odd text in front. Entry 5 has the uid u5 and a summary ending in 5.
            text += QStringLiteral("BEGIN:VEVENT\r\nUID:u%1\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240304T090000Z\r\n"
                                   "SUMMARY:%2 %1\r\nEND:VEVENT\r\n")
                        .arg(i)
                        .arg(odd);
        }
        text += QStringLiteral("END:VCALENDAR\r\n");
        // The mark is put in front of the bytes only, not into text, which is parsed below as the
        // expected result. The two can agree only if the store leaves the mark out.
        const QByteArray bytes = (mark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
        StoreFixture f;
        QVERIFY(writeFile(QDir(f.path()).filePath(QStringLiteral("odd.ics")), bytes));
        f.reopen();
        const Collection odds = f.store()->collections().value(0);
        QCOMPARE(f.store()->collectionError(odds.id()), QString());
        // The odd characters are no damage: the calendar has no error and can be changed.
        QVERIFY(odds.rights() & Collection::CanChangeItem);

        Chronex::Calendar expected;
        QVERIFY(Chronex::ICalFormat().fromString(&expected, text));
        const Item::List items = f.store()->items(odds.id());
        QCOMPARE(items.size(), entries);
        // Goes by position, so the items have to come in the order of the file. The source text is
        // compared too, not just the parsed fields.
        for (int i = 0; i < entries; ++i) {
            const Chronex::Incidence::Ptr stored = f.store()->incidence(items[i].id());
            QCOMPARE(stored->summary(), QStringLiteral("%1 %2").arg(odd).arg(i));
            QVERIFY(stored->equals(*expected.incidence(stored->uid())));
            QCOMPARE(stored->sourceText(), expected.incidence(stored->uid())->sourceText());
        }
    }

    void refusedWriteChangesNothing_data()
    {
        // One word per case; the test below turns it into a call. The calls share the checks after
        // them, which all say that nothing has changed.
        QTest::addColumn<QString>("operation");
        QTest::newRow("create in a read-only calendar") << QStringLiteral("create-readonly");
        QTest::newRow("modify without the right") << QStringLiteral("modify-readonly");
        QTest::newRow("change in place without the right") << QStringLiteral("modify-in-place-readonly");
        QTest::newRow("delete without the right") << QStringLiteral("delete-readonly");
        QTest::newRow("modify an unknown item") << QStringLiteral("modify-unknown");
        QTest::newRow("delete an unknown item") << QStringLiteral("delete-unknown");
        QTest::newRow("create nothing") << QStringLiteral("create-null");
        QTest::newRow("create into an unknown calendar") << QStringLiteral("create-unknown-collection");
        QTest::newRow("create a second entry with a stored uid") << QStringLiteral("create-duplicate");
        QTest::newRow("modify into another kind") << QStringLiteral("modify-kind");
        QTest::newRow("modify the uid") << QStringLiteral("modify-uid");
        QTest::newRow("modify without payload") << QStringLiteral("modify-no-payload");
        QTest::newRow("create an event without start") << QStringLiteral("create-no-start");
        QTest::newRow("modify an event to lose its start") << QStringLiteral("modify-no-start");
    }

    void refusedWriteChangesNothing()
    {
        QFETCH(QString, operation);
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const Collection holidays =
            f.addCollection(QStringLiteral("Holidays"), Collection::ReadOnly, QColor(Qt::green));
        const Item dentist = f.addIncidence(
            home, StoreFixture::event(QStringLiteral("Dentist"), berlin(2024, 3, 5, 8, 0), berlin(2024, 3, 5, 9, 0)));
        const Item easter = f.addIncidence(
            holidays, StoreFixture::allDayEvent(QStringLiteral("Easter"), QDate(2024, 3, 31), QDate(2024, 3, 31)));
        QVERIFY(dentist.isValid() && easter.isValid());
        const auto homeCalendar = f.calendar(home);
        const auto holidayCalendar = f.calendar(holidays);
        // Taken after the set-up, like the observers and spies below, so that the two entries
        // added above do not count as changes.
        const QByteArray homeBytes = f.fileContents(home);
        const QByteArray holidayBytes = f.fileContents(holidays);
        RecordingObserver homeObserver(homeCalendar.data());
        RecordingObserver holidayObserver(holidayCalendar.data());
        QSignalSpy created(f.changer(), &IncidenceChanger::createFinished);
        QSignalSpy modified(f.changer(), &IncidenceChanger::modifyFinished);
        QSignalSpy deleted(f.changer(), &IncidenceChanger::deleteFinished);

        auto other = StoreFixture::event(QStringLiteral("Other"), berlin(2024, 3, 6, 8, 0), berlin(2024, 3, 6, 9, 0));
        // Starts as something that is no refusal, so a branch that forgot to store its answer
        // would fail the comparison with -1.
        int answer = 0;
        if (operation == QLatin1String("create-readonly")) {
            answer = f.changer()->createIncidence(other, holidays);
        } else if (operation == QLatin1String("modify-readonly")) {
            // A changed clone and the unchanged original, as a well-behaved caller passes them.
            // The calendar's own object stays untouched here, unlike in the next case.
            auto changed = easter.payload()->clone();
            changed->setSummary(QStringLiteral("Easter Sunday"));
            answer = f.changer()->modifyIncidence(withPayload(easter, changed), easter.payload());
        } else if (operation == QLatin1String("modify-in-place-readonly")) {
            // As a view that changes the stored object itself before asking.
            const Chronex::Incidence::Ptr own = holidayCalendar->incidence(easter.payload()->uid());
            own->setSummary(QStringLiteral("Easter Sunday"));
            // The item is looked up by the object that was just changed, so it already carries the
            // new summary. No original is passed, and the store's own copy is what is left to
            // restore from.
            answer = f.changer()->modifyIncidence(holidayCalendar->item(own));
        } else if (operation == QLatin1String("delete-readonly")) {
            answer = f.changer()->deleteIncidence(easter);
        } else if (operation == QLatin1String("modify-unknown")) {
            // A complete payload under an id that no item has: the unknown id alone has to be the
            // reason for the refusal.
            answer = f.changer()->modifyIncidence(withPayload(Item(424242), other));
        } else if (operation == QLatin1String("delete-unknown")) {
            answer = f.changer()->deleteIncidence(Item(424242));
        } else if (operation == QLatin1String("create-null")) {
            answer = f.changer()->createIncidence(Chronex::Incidence::Ptr(), home);
        } else if (operation == QLatin1String("create-unknown-collection")) {
            answer = f.changer()->createIncidence(other, Collection(987654));
        } else if (operation == QLatin1String("create-duplicate")) {
            // The clone keeps the uid of the stored event, and that makes it a duplicate; the
            // other summary does not make it another entry.
            auto twin = dentist.payload()->clone();
            twin->setSummary(QStringLiteral("Twin"));
            answer = f.changer()->createIncidence(twin, home);
        } else if (operation == QLatin1String("modify-kind")) {
            // Has the right id and the right uid, but would turn the event into a to-do.
            auto todo = StoreFixture::todo(QStringLiteral("Dentist"), berlin(2024, 3, 5, 8, 0));
            todo->setUid(dentist.payload()->uid());
            answer = f.changer()->modifyIncidence(withPayload(dentist, todo));
        } else if (operation == QLatin1String("modify-uid")) {
            auto changed = dentist.payload()->clone();
            changed->setUid(QStringLiteral("someone-else"));
            answer = f.changer()->modifyIncidence(withPayload(dentist, changed));
        } else if (operation == QLatin1String("modify-no-payload")) {
            // An item made from an id alone has no payload, so there is nothing to write.
            answer = f.changer()->modifyIncidence(Item(dentist.id()));
        } else if (operation == QLatin1String("create-no-start")) {
            // Written, it would make the whole file unreadable.
            other->setDtStart(QDateTime());
            other->setDtEnd(QDateTime());
            answer = f.changer()->createIncidence(other, home);
        } else if (operation == QLatin1String("modify-no-start")) {
            // The counterpart for an existing event: it still has its end but no start any more.
            auto changed = dentist.payload()->clone();
            changed->setDtStart(QDateTime());
            answer = f.changer()->modifyIncidence(withPayload(dentist, changed));
        } else {
            QFAIL("unknown operation");
        }
        QCOMPARE(answer, -1);
        // Each refusal has to leave a text that can be shown to the user.
        QVERIFY(!f.changer()->lastErrorString().isEmpty());
        // Gives a report that was wrongly queued the time to arrive before the checks below look
        // for it.
        QVERIFY(f.settle());

        QCOMPARE(f.fileContents(home), homeBytes);
        QCOMPARE(f.fileContents(holidays), holidayBytes);
        QCOMPARE(homeCalendar->incidenceCount(), 1);
        QCOMPARE(holidayCalendar->incidenceCount(), 1);
        QCOMPARE(homeCalendar->incidence(dentist.payload()->uid())->summary(), QStringLiteral("Dentist"));
        // A copy changed in place is put back to what is stored.
        QCOMPARE(holidayCalendar->incidence(easter.payload()->uid())->summary(), QStringLiteral("Easter"));
        QCOMPARE(f.store()->itemCount(home.id()) + f.store()->itemCount(holidays.id()), 2);
        QVERIFY(homeObserver.events.isEmpty());
        // Left out for the change in place: the observer watches the very object that was changed
        // and put back, so it may have been told about that.
        if (operation != QLatin1String("modify-in-place-readonly"))
            QVERIFY(holidayObserver.events.isEmpty());
        // A refusal is told by the answer alone. A caller waiting for a finished signal after -1
        // would wait for ever.
        QCOMPARE(created.count() + modified.count() + deleted.count(), 0);
    }

    void reportsArriveAfterTheCallReturns_data()
    {
        QTest::addColumn<QString>("operation");
        // What the observer records: a word for the change, a space and the summary. For create
        // and modify, the text after the first space is also looked for in the file, so "changed
        // Late lunch" leads to "Late lunch".
        QTest::addColumn<QString>("reported");
        QTest::newRow("create") << QStringLiteral("create") << QStringLiteral("added Lunch");
        QTest::newRow("modify") << QStringLiteral("modify") << QStringLiteral("changed Late lunch");
        QTest::newRow("delete") << QStringLiteral("delete") << QStringLiteral("deleted Breakfast");
    }

    void reportsArriveAfterTheCallReturns()
    {
        QFETCH(QString, operation);
        QFETCH(QString, reported);
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const Item breakfast = f.addIncidence(
            home, StoreFixture::event(QStringLiteral("Breakfast"), berlin(2024, 3, 5, 7, 0), berlin(2024, 3, 5, 8, 0)));
        QVERIFY(breakfast.isValid());
        const auto calendar = f.calendar(home);
        RecordingObserver observer(calendar.data());
        const QModelIndex homeRow = f.model()->indexForCollection(home.id());
        const int rowsBefore = f.model()->rowCount(homeRow);
        QList<int> finished;
        // Writes into the observer's own list, so that one list shows the order in which the
        // calendar's report and the finished signal came.
        auto onFinished = [&](int changeId) {
            finished << changeId;
            observer.events << QStringLiteral("finished");
        };
        connect(f.changer(), &IncidenceChanger::createFinished, this, onFinished);
        connect(f.changer(), &IncidenceChanger::modifyFinished, this, onFinished);
        connect(f.changer(), &IncidenceChanger::deleteFinished, this, onFinished);

        int changeId = -1;
        if (operation == QLatin1String("create")) {
            changeId = f.changer()->createIncidence(
                StoreFixture::event(QStringLiteral("Lunch"), berlin(2024, 3, 5, 12, 0), berlin(2024, 3, 5, 13, 0)),
                home);
        } else if (operation == QLatin1String("modify")) {
            auto changed = breakfast.payload()->clone();
            changed->setSummary(QStringLiteral("Late lunch"));
            changeId = f.changer()->modifyIncidence(withPayload(breakfast, changed), breakfast.payload());
        } else {
            changeId = f.changer()->deleteIncidence(breakfast);
        }
        QVERIFY(changeId >= 0);
        // Stored at once...
        if (operation == QLatin1String("delete"))
            QVERIFY(!f.fileContents(home).contains("Breakfast"));
        else
            QVERIFY(f.fileContents(home).contains(reported.section(QLatin1Char(' '), 1).toUtf8()));
        // ... and reported only later.
        QVERIFY(observer.events.isEmpty());
        QVERIFY(finished.isEmpty());
        // File and memory differ for this moment: the file holds the new state, while the row
        // count and the calendar still show the old one until the event loop runs.
        QCOMPARE(f.model()->rowCount(homeRow), rowsBefore);
        QCOMPARE(calendar->incidence(breakfast.payload()->uid())->summary(), QStringLiteral("Breakfast"));

        QVERIFY(f.settle());
        // Calendars are told before the finished signal, so a receiver of that signal finds the
        // calendar already up to date.
        QCOMPARE(observer.events, QStringList({reported, QStringLiteral("finished")}));
        // Exactly one signal, with the number the call returned, by which a caller can tell its
        // own change from others.
        QCOMPARE(finished, QList<int>{changeId});
        if (operation == QLatin1String("delete")) {
            // Asked after the item is gone: the changer has to remember the ids it deleted, though
            // the store no longer knows them.
            QVERIFY(f.changer()->deletedRecently(breakfast.id()));
        }
    }

    void observersFindTheStoredItemOfAnAddition()
    {
        // Views look the stored item up from inside the report.
        struct LookingObserver : Chronex::Calendar::CalendarObserver {
            Aurex::CollectionCalendar *calendar = nullptr;
            QList<bool> found;
            // The answer is noted during the call. The item therefore has to be known to the
            // calendar before its observers are told; registering it afterwards would record false
            // here.
            void calendarIncidenceAdded(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *) override
            {
                found << calendar->item(incidence).isValid();
            }
        };
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const auto calendar = f.calendar(home);
        LookingObserver observer;
        observer.calendar = calendar.data();
        calendar->registerObserver(&observer);
        QVERIFY(f.changer()->createIncidence(
                    StoreFixture::event(QStringLiteral("Lunch"), berlin(2024, 3, 5, 12, 0), berlin(2024, 3, 5, 13, 0)),
                    home)
                >= 0);
        QVERIFY(f.settle());
        // The calendar was given the address of a local object, so it has to let go of it before
        // that object ends.
        calendar->unregisterObserver(&observer);
        // One entry that is true means one report for the one addition, with the item found.
        QCOMPARE(observer.found, QList<bool>{true});
    }

    void atomicOperationStoresItsWritesTogether()
    {
        StoreFixture f;
        const Collection work = f.addCollection(QStringLiteral("Work"));
        const Item series = f.addIncidence(work, weeklySeries(QStringLiteral("Standup"), berlin(2024, 3, 4, 9, 0), 5));
        QVERIFY(series.isValid());
        const auto calendar = f.calendar(work);
        RecordingObserver observer(calendar.data());
        // Compared twice: equal while the operation is open, different once it has ended.
        const QByteArray before = f.fileContents(work);

        f.changer()->startAtomicOperation(QStringLiteral("Move occurrence"));
        const QDateTime second = berlin(2024, 3, 11, 9, 0);
        // Makes a separate incidence for the occurrence of 11 March. It still names the original
        // time as its RECURRENCE-ID after its own start is moved from 9:00 to 10:00 below.
        Chronex::Incidence::Ptr exception = Chronex::Calendar::createException(series.payload(), second);
        QVERIFY(exception);
        exception->setSummary(QStringLiteral("Moved standup"));
        exception->setDtStart(second.addSecs(3600));
        QVERIFY(f.changer()->createIncidence(exception, work) >= 0);
        auto changedSeries = series.payload()->clone();
        changedSeries->setLocation(QStringLiteral("Room 2"));
        // The exception and the series are two writes that belong together: the operation has to
        // bring both to the file or neither.
        QVERIFY(f.changer()->modifyIncidence(withPayload(series, changedSeries), series.payload()) >= 0);
        // Both calls have been accepted with a number, but nothing is written before
        // endAtomicOperation().
        QCOMPARE(f.fileContents(work), before);
        // Both writes reach the file in this call. As with single writes, the observers hear of it
        // only later, in settle().
        f.changer()->endAtomicOperation();

        const QByteArray after = f.fileContents(work);
        QVERIFY(after.contains("RECURRENCE-ID"));
        QVERIFY(after.contains("Moved standup"));
        QVERIFY(after.contains("Room 2"));
        QVERIFY(observer.events.isEmpty());
        QVERIFY(f.settle());
        QCOMPARE(observer.events.size(), 2);
        // The number of reports is fixed at two, but their order is not part of the test.
        QVERIFY(observer.events.contains(QStringLiteral("added Moved standup")));
        QVERIFY(observer.events.contains(QStringLiteral("changed Standup")));
        // The calendar links the moved occurrence to its series: the series has one exception.
        QCOMPARE(calendar->instances(calendar->incidence(series.payload()->uid())).size(), 1);

        f.reopen();
        // Series and exception share a uid and are still two items after reading the file again.
        QCOMPARE(f.store()->itemCount(work.id()), 2);
    }

    void atomicOperationWithARefusalStoresNothing()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const Collection shared = f.addCollection(QStringLiteral("Shared"), Collection::ReadOnly);
        const Item dentist = f.addIncidence(
            home, StoreFixture::event(QStringLiteral("Dentist"), berlin(2024, 3, 5, 8, 0), berlin(2024, 3, 5, 9, 0)));
        QVERIFY(dentist.isValid());
        const auto calendar = f.calendar(home);
        RecordingObserver observer(calendar.data());
        const QByteArray before = f.fileContents(home);
        QSignalSpy created(f.changer(), &IncidenceChanger::createFinished);
        QSignalSpy modified(f.changer(), &IncidenceChanger::modifyFinished);

        f.changer()->startAtomicOperation(QStringLiteral("Copy"));
        const int first = f.changer()->createIncidence(
            StoreFixture::event(QStringLiteral("Gym"), berlin(2024, 3, 6, 18, 0), berlin(2024, 3, 6, 19, 0)), home);
        auto changed = dentist.payload()->clone();
        changed->setSummary(QStringLiteral("Dentist (moved)"));
        const int second = f.changer()->modifyIncidence(withPayload(dentist, changed));
        // The first two are accepted with numbers, since nothing is wrong with them yet. The third
        // aims at the read-only calendar and is refused, and that has to undo the other two as
        // well.
        QVERIFY(first >= 0 && second >= 0);
        QCOMPARE(f.changer()->createIncidence(
                     StoreFixture::event(QStringLiteral("Gym"), berlin(2024, 3, 6, 18, 0), berlin(2024, 3, 6, 19, 0)),
                     shared),
                 -1);
        // Ends the operation although one call was refused. Here the two accepted writes are
        // dropped.
        f.changer()->endAtomicOperation();
        QVERIFY(f.settle());

        QCOMPARE(f.fileContents(home), before);
        QCOMPARE(f.store()->itemCount(home.id()), 1);
        QCOMPARE(calendar->incidenceCount(), 1);
        QCOMPARE(calendar->incidence(dentist.payload()->uid())->summary(), QStringLiteral("Dentist"));
        QVERIFY(observer.events.isEmpty());
        // The refused call gives no signal of its own. The two accepted calls had numbers, so
        // their callers are waiting and get one signal each, with the code for rolled back and,
        // checked on the modification, a text.
        QCOMPARE(created.count(), 1);
        QCOMPARE(created.first().at(0).toInt(), first);
        QCOMPARE(created.first().at(2).value<IncidenceChanger::ResultCode>(), IncidenceChanger::ResultCodeRolledback);
        QCOMPARE(modified.count(), 1);
        QCOMPARE(modified.first().at(2).value<IncidenceChanger::ResultCode>(), IncidenceChanger::ResultCodeRolledback);
        QVERIFY(!modified.first().at(3).toString().isEmpty());
    }

    void itemLookupIgnoresStorageMarks_data()
    {
        QTest::addColumn<QString>("probe");
        // The summary of the item that has to be found; an empty one means that no item may be
        // found.
        QTest::addColumn<QString>("expected");
        QTest::newRow("the stored object") << QStringLiteral("stored") << QStringLiteral("One");
        QTest::newRow("a copy") << QStringLiteral("copy") << QStringLiteral("One");
        QTest::newRow("a copy marked as another item") << QStringLiteral("copy-forged") << QStringLiteral("One");
        QTest::newRow("a stranger marked as a stored item") << QStringLiteral("stranger-forged") << QString();
        QTest::newRow("nothing") << QStringLiteral("null") << QString();
    }

    void itemLookupIgnoresStorageMarks()
    {
        QFETCH(QString, probe);
        QFETCH(QString, expected);
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const Item one = f.addIncidence(
            home, StoreFixture::event(QStringLiteral("One"), berlin(2024, 3, 5, 8, 0), berlin(2024, 3, 5, 9, 0)));
        const Item two = f.addIncidence(
            home, StoreFixture::event(QStringLiteral("Two"), berlin(2024, 3, 5, 10, 0), berlin(2024, 3, 5, 11, 0)));
        QVERIFY(one.isValid() && two.isValid());
        const auto calendar = f.calendar(home);
        const Chronex::Incidence::Ptr stored = calendar->incidence(one.payload()->uid());
        // The stored object does carry the id of its item as a property. Any caller can set such a
        // property, so the lookup must not rely on it, which the forged cases check.
        QCOMPARE(stored->customProperty("VOLATILE", "AUREX-ID"), QString::number(one.id()));

        // Stays null for the probe "null", which has no branch below. The lookup then has to give
        // an invalid item.
        Chronex::Incidence::Ptr incidence;
        if (probe == QLatin1String("stored")) {
            incidence = stored;
        } else if (probe == QLatin1String("copy")) {
            incidence = stored->clone();
        } else if (probe == QLatin1String("copy-forged")) {
            incidence = stored->clone();
            // A copy of One that claims to be Two. Its uid is still that of One, and One has to be
            // found.
            incidence->setCustomProperty("VOLATILE", "AUREX-ID", QString::number(two.id()));
        } else if (probe == QLatin1String("stranger-forged")) {
            // Has a uid of its own that the calendar does not hold. Both marks are set to ids that
            // exist, and still nothing may be found.
            incidence =
                StoreFixture::event(QStringLiteral("Stranger"), berlin(2024, 3, 5, 8, 0), berlin(2024, 3, 5, 9, 0));
            incidence->setCustomProperty("VOLATILE", "AUREX-ID", QString::number(two.id()));
            incidence->setCustomProperty("VOLATILE", "COLLECTION-ID", QString::number(home.id()));
        }
        const Item found = calendar->item(incidence);
        // The two ways of asking have to agree, also when nothing is found: then both give -1.
        QCOMPARE(calendar->itemId(incidence), found.id());
        if (expected.isEmpty()) {
            QVERIFY(!found.isValid());
            QCOMPARE(found.id(), Item::Id(-1));
        } else {
            QVERIFY(found.isValid());
            QCOMPARE(found.payload()->summary(), expected);
            QCOMPARE(found, one);
        }
        QCOMPARE(calendar->item(one.id()).payload()->summary(), QStringLiteral("One"));
        // The other ways in, by item id and by instance identifier, are checked beside the lookup
        // by object. An id never given out leads to an invalid item.
        QCOMPARE(calendar->item(two.payload()->instanceIdentifier()), two);
        QVERIFY(!calendar->item(Item::Id(31337)).isValid());
    }

    // The calendar finds the item of its own incidence objects by pointer:
    // that must follow changes, removals and other calendars.
    void itemLookupFollowsTheStore()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const Collection work = f.addCollection(QStringLiteral("Work"));
        const Item one = f.addIncidence(
            home, StoreFixture::event(QStringLiteral("One"), berlin(2024, 3, 5, 8, 0), berlin(2024, 3, 5, 9, 0)));
        const Item other = f.addIncidence(
            work, StoreFixture::event(QStringLiteral("Other"), berlin(2024, 3, 5, 8, 0), berlin(2024, 3, 5, 9, 0)));
        const auto homeCalendar = f.calendar(home);
        const auto workCalendar = f.calendar(work);
        const Chronex::Incidence::Ptr stored = homeCalendar->incidence(one.payload()->uid());
        // An incidence of the other calendar. The calendar of Home must not know it, though it is
        // stored and has an item in the same store.
        const Chronex::Incidence::Ptr strange = workCalendar->incidence(other.payload()->uid());
        QVERIFY(stored && strange);
        QCOMPARE(homeCalendar->itemId(stored), one.id());
        QCOMPARE(homeCalendar->itemId(strange), Item::Id(-1));
        QVERIFY(!homeCalendar->item(strange).isValid());
        QCOMPARE(workCalendar->item(strange), other);

        Chronex::Incidence::Ptr changed = stored->clone();
        changed->setSummary(QStringLiteral("One, later"));
        // The usual way of a view: look up the item of the object shown, put a changed clone into
        // it and pass the object itself as the original.
        Item toWrite = homeCalendar->item(stored);
        toWrite.setPayload(changed);
        QVERIFY(f.changer()->modifyIncidence(toWrite, stored) >= 0);
        QVERIFY(f.settle());
        const Item current = homeCalendar->item(stored);
        QCOMPARE(current, one);
        // The calendar updates its object in place instead of replacing it. A pointer taken before
        // the change therefore stays the right key for the lookup and shows the new summary.
        QCOMPARE(current.payload().data(), stored.data());
        QCOMPARE(stored->summary(), QStringLiteral("One, later"));

        QVERIFY(f.changer()->deleteIncidence(current) >= 0);
        QVERIFY(f.settle());
        QVERIFY(!homeCalendar->incidence(one.payload()->uid()));
        // The test's own pointer keeps the incidence alive after the deletion. The lookup has to
        // have dropped it all the same, or it would name an item that no longer exists.
        QCOMPARE(homeCalendar->itemId(stored), Item::Id(-1));
        QVERIFY(!homeCalendar->item(one.id()).isValid());
        QCOMPARE(workCalendar->item(strange), other);
    }

    void readOnlyFileGivesNoItemRights()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const Item dentist = f.addIncidence(
            home, StoreFixture::event(QStringLiteral("Dentist"), berlin(2024, 3, 5, 8, 0), berlin(2024, 3, 5, 9, 0)));
        QVERIFY(dentist.isValid());
        const QString path = f.filePath(home);
        const QByteArray before = f.fileContents(home);
        // Takes away write access on disk; the store notices when it is reopened.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        f.reopen();

        const Collection readOnly = f.store()->collection(home.id());
        QVERIFY(readOnly.isValid());
        QVERIFY(
            !(readOnly.rights() & (Collection::CanChangeItem | Collection::CanCreateItem | Collection::CanDeleteItem)));
        QVERIFY(!f.calendar(readOnly)->hasRight(Collection::CanChangeItem));
        // A file that cannot be written is not a damaged one: the rights are missing, but there is
        // no error to show, unlike with the broken files above.
        QVERIFY(f.store()->collectionError(home.id()).isEmpty());
        const Item item = f.store()->item(dentist.id());
        auto changed = item.payload()->clone();
        changed->setSummary(QStringLiteral("Changed"));
        // The item itself was read without trouble, so changing and deleting are refused for want
        // of rights alone.
        QCOMPARE(f.changer()->modifyIncidence(withPayload(item, changed)), -1);
        QCOMPARE(f.changer()->deleteIncidence(item), -1);
        QVERIFY(f.settle());
        QCOMPARE(readFile(path), before);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void fileChangedByAnotherProgramIsNotOverwritten()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const Item dentist = f.addIncidence(
            home, StoreFixture::event(QStringLiteral("Dentist"), berlin(2024, 3, 5, 8, 0), berlin(2024, 3, 5, 9, 0)));
        QVERIFY(dentist.isValid());
        QByteArray theirs = f.fileContents(home);
        // Adds a to-do in front of the closing line, so the file stays valid. What makes the store
        // refuse is that it differs from what the store last knew, not that it is broken.
        theirs.replace("END:VCALENDAR",
                       "BEGIN:VTODO\r\nUID:theirs\r\nSUMMARY:Added elsewhere\r\nEND:VTODO\r\nEND:VCALENDAR");
        QVERIFY(writeFile(f.filePath(home), theirs));

        auto changed = dentist.payload()->clone();
        changed->setSummary(QStringLiteral("Changed here"));
        // No event loop has run since the file was changed, so a notification cannot have arrived.
        // The write itself has to look at the file first.
        QCOMPARE(f.changer()->modifyIncidence(withPayload(dentist, changed)), -1);
        QVERIFY(f.changer()->lastErrorString().contains(QStringLiteral("another program")));
        QVERIFY(f.settle());
        QCOMPARE(f.fileContents(home), theirs);
        // The refused change must not stay in memory either, or the calendar would show something
        // the file does not hold.
        QCOMPARE(f.calendar(home)->incidence(dentist.payload()->uid())->summary(), QStringLiteral("Dentist"));
    }

    void deletingASeriesDeletesItsExceptions()
    {
        StoreFixture f;
        const Collection work = f.addCollection(QStringLiteral("Work"));
        const Item series = f.addIncidence(work, weeklySeries(QStringLiteral("Standup"), berlin(2024, 3, 4, 9, 0), 5));
        QVERIFY(series.isValid());
        Chronex::Incidence::Ptr exception =
            Chronex::Calendar::createException(series.payload(), berlin(2024, 3, 11, 9, 0));
        QVERIFY(exception);
        exception->setSummary(QStringLiteral("Moved standup"));
        // Stored as a second item beside the series. It has the same uid and is told apart by its
        // recurrence id.
        const Item moved = f.addIncidence(work, exception);
        QVERIFY(moved.isValid());
        const auto calendar = f.calendar(work);
        QCOMPARE(calendar->incidenceCount(), 2);
        QSignalSpy deleted(f.changer(), &IncidenceChanger::deleteFinished);

        QVERIFY(f.changer()->deleteIncidence(series) >= 0);
        QVERIFY(f.settle());
        // One deletion, one signal: it names both items, though the call was given the series
        // alone. Compared as sets, because the order of the ids is not fixed.
        QCOMPARE(deleted.count(), 1);
        const auto ids = deleted.first().at(1).value<QList<Item::Id>>();
        QCOMPARE(QSet<Item::Id>(ids.cbegin(), ids.cend()), QSet<Item::Id>({series.id(), moved.id()}));
        QVERIFY(f.changer()->deletedRecently(series.id()));
        // The exception was deleted without being asked for by id, and it has to be remembered
        // like the series.
        QVERIFY(f.changer()->deletedRecently(moved.id()));
        QCOMPARE(calendar->incidenceCount(), 0);
        QVERIFY(!f.fileContents(work).contains("BEGIN:VEVENT"));
    }

    void collectionAttributesLiveInTheSettingsFile()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const QByteArray calendarBytes = f.fileContents(home);
        const QModelIndex row = f.model()->indexForCollection(home.id());
        QSignalSpy changed(f.model(), &QAbstractItemModel::dataChanged);

        // Changes a copy of the collection. Nothing is stored until the job below has run with it.
        Collection styled = f.collection(home);
        styled.attribute<CollectionColorAttribute>(Collection::AddIfMissing)->setColor(QColor(0x11, 0x22, 0x33));
        styled.attribute<EntityDisplayAttribute>(Collection::AddIfMissing)->setIconName(QStringLiteral("go-home"));
        QCOMPARE(runJob(new CollectionModifyJob(styled)), QString());
        QVERIFY(f.settle());
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last().at(0).toModelIndex(), row);
        // Colour and icon have to go to the folder's settings; the calendar file keeps its bytes.
        QCOMPARE(f.fileContents(home), calendarBytes);

        f.reopen();
        const Collection reread = f.store()->collection(home.id());
        QCOMPARE(reread.attribute<CollectionColorAttribute>()->color(), QColor(0x11, 0x22, 0x33));
        QCOMPARE(reread.attribute<EntityDisplayAttribute>()->iconName(), QStringLiteral("go-home"));

        // A job for a collection no store holds fails with a text.
        QVERIFY(!runJob(new CollectionModifyJob(Collection(55555))).isEmpty());
    }

    void damagedSettingsFileIsKeptAside()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"), Collection::AllRights, QColor(Qt::blue));
        const QString settings = QDir(f.path()).filePath(QStringLiteral(".aurex-store.json"));
        QVERIFY(QFile::exists(settings));
        // Valid JSON up to the point where it breaks off, as after an interrupted write.
        const QByteArray damaged("{\"collections\": {\"home.ics\": {\"color\": ");
        QVERIFY(writeFile(settings, damaged));
        // Has to stand before reopen(), where the warning appears. It also demands the warning:
        // the test fails if none with this word comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("damaged")));
        f.reopen();

        const Collection reread = f.store()->collection(home.id());
        // The calendar comes from its own file, so it survives. What the settings held about it,
        // here the colour, is lost.
        QVERIFY(reread.isValid());
        QVERIFY(!reread.hasAttribute<CollectionColorAttribute>());
        // Makes the store write its settings again. After that the damaged bytes have to be found
        // unchanged under the other name, and the new file has to be valid JSON.
        QVERIFY(f.store()->setTagColor(QStringLiteral("Work"), QColor(Qt::red)));
        QCOMPARE(readFile(settings + QStringLiteral(".damaged")), damaged);
        QJsonParseError error;
        QJsonDocument::fromJson(readFile(settings), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
    }

    // Calendars come in the order of their names (then files), the same
    // right after they were made as on every later start.
    // A large file's records are made while it is read; where an entry
    // comes twice they are made again: the store holds one record for each
    // entry shown, in the order of the file, with the copy that counts.
    void recordsAreTheEntriesRead_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("repeated"); // the entry given again at the end, or -1
        QTest::addColumn<int>("sequence"); // of the repeated copy
        QTest::newRow("small") << 20 << -1 << 0;
        QTest::newRow("large") << 3000 << -1 << 0;
        // The entries are written with SEQUENCE 1, so a copy with 2 is newer and counts, while the
        // one with 0 in the next row is older and does not.
        QTest::newRow("large, the later copy counts") << 3000 << 1500 << 2;
        QTest::newRow("large, the earlier copy counts") << 3000 << 10 << 0;
    }

    void recordsAreTheEntriesRead()
    {
        QFETCH(int, entries);
        QFETCH(int, repeated);
        QFETCH(int, sequence);
        // Copies of one entry have the same uid and start and differ in sequence, summary and
        // category, so that summary and tags show which of them was kept.
        const auto event = [](int i, int seq, const char *summary, const char *category) {
            return "BEGIN:VEVENT\r\nUID:u" + QByteArray::number(i) + "\r\nDTSTAMP:20240101T000000Z\r\nSEQUENCE:"
                + QByteArray::number(seq) + "\r\nDTSTART:20240304T090000Z\r\nSUMMARY:" + summary
                + QByteArray::number(i) + "\r\nCATEGORIES:" + category + "\r\nEND:VEVENT\r\n";
        };
        QByteArray text(kValidHead);
        // The entry that will be repeated gets the extra category First. That tag exists later
        // only if this first copy is the one that counts.
        for (int i = 0; i < entries; ++i)
            text += event(i, 1, "Entry ", i == repeated ? "Work,First" : "Work");
        if (repeated >= 0)
            text += event(repeated, sequence, "Copy ", "Copy");
        text += "END:VCALENDAR\r\n";
        StoreFixture f;
        QVERIFY(writeFile(QDir(f.path()).filePath(QStringLiteral("big.ics")), text));
        f.reopen();
        const Collection big = f.store()->collections().value(0);
        QVERIFY(f.store()->collectionError(big.id()).isEmpty());

        const Item::List items = f.store()->items(big.id());
        QCOMPARE(items.size(), entries);
        QSet<Item::Id> ids;
        for (int i = 0; i < entries; ++i) {
            const Chronex::Incidence::Ptr stored = f.store()->incidence(items[i].id());
            QVERIFY(stored);
            // The repeated entry keeps the place of its first copy: item 1500 is u1500 even when
            // its contents come from the copy at the end of the file.
            QCOMPARE(stored->uid(), QStringLiteral("u%1").arg(i));
            const bool copy = i == repeated && sequence > 1;
            QCOMPARE(stored->summary(), QStringLiteral("%1 %2").arg(copy ? u"Copy" : u"Entry").arg(i));
            ids.insert(items[i].id());
        }
        // As many different ids as entries, so no id is given out twice and the repeated entry has
        // just one.
        QCOMPARE(ids.size(), entries);
        // The categories of the copy that counts only.
        QStringList tags = f.store()->tagNames();
        tags.sort();
        // If the later copy counts, First is gone and Copy has come; if the earlier one counts, it
        // is the other way round. Work is there in each case, from the other entries.
        QCOMPARE(tags, repeated < 0          ? QStringList{QStringLiteral("Work")}
                       : sequence > 1        ? QStringList({QStringLiteral("Copy"), QStringLiteral("Work")})
                                             : QStringList({QStringLiteral("First"), QStringLiteral("Work")}));
        f.reopen();
        const Item::List again = f.store()->items(f.store()->collections().value(0).id());
        QCOMPARE(again.size(), entries);
        // The ids have to be the same on every reading of the same file, also for the entry that
        // came twice.
        for (int i = 0; i < entries; ++i)
            QCOMPARE(again[i].id(), items[i].id());
    }

    void calendarsAreOrderedByName()
    {
        StoreFixture f;
        QVERIFY(f.isValid());
        // The names come in no particular order, one in lower case and one twice, so neither the
        // order of adding nor a plain comparison of bytes gives the expected list.
        for (const char *name : {"Work", "Personal", "family", "Personal"})
            QVERIFY(f.addCollection(QString::fromLatin1(name)).isValid());
        const auto names = [&f] {
            QStringList out;
            for (const Collection &c : f.store()->collections())
                out << c.displayName() + QLatin1Char('@') + QFileInfo(f.store()->collectionFilePath(c.id())).fileName();
            return out;
        };
        // Case is ignored, so family comes before Personal. The two calendars named Personal are
        // ordered by file name, where personal-2.ics comes first because the hyphen sorts before
        // the full stop.
        const QStringList expected{"family@family.ics", "Personal@personal-2.ics", "Personal@personal.ics",
                                   "Work@work.ics"};
        QCOMPARE(names(), expected);
        f.reopen();
        QCOMPARE(names(), expected);
    }

    void tagsAreTheCategoriesInUse()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        auto gym = StoreFixture::event(QStringLiteral("Gym"), berlin(2024, 3, 6, 18, 0), berlin(2024, 3, 6, 19, 0));
        // Two tags come from this event. Work, set below, gets a colour but is used by no entry,
        // and still has to be listed.
        gym->setCategories(QStringList{QStringLiteral("sport"), QStringLiteral("Home")});
        f.addIncidence(home, gym);
        QVERIFY(f.store()->setTagColor(QStringLiteral("Work"), QColor(Qt::red)));
        QVERIFY(f.settle());

        QCOMPARE(TagCache::instance()->tagColor(QStringLiteral("Work")), QColor(Qt::red));
        // The tag sport exists without a colour and the name nothing does not exist at all; both
        // give an invalid colour, so the answer does not tell them apart.
        QVERIFY(!TagCache::instance()->tagColor(QStringLiteral("sport")).isValid());
        QVERIFY(!TagCache::instance()->tagColor(QStringLiteral("nothing")).isValid());

        QStringList names;
        auto *job = new TagFetchJob(this);
        // Connected after the job was made, which is early enough as its result comes through the
        // event loop. It is also connected before runJob() adds its own slot, so the names are
        // filled when that returns.
        connect(job, &TalJob::result, this, [&names](TalJob *j) {
            for (const Tag &tag : static_cast<TagFetchJob *>(j)->tags())
                names << tag.name();
        });
        QCOMPARE(runJob(job), QString());
        // Sorted without regard to case: by bytes, sport would come after Work.
        QCOMPARE(names, QStringList({QStringLiteral("Home"), QStringLiteral("sport"), QStringLiteral("Work")}));
    }
};

ORVANE_TEST_MAIN(TestFolderStore, "Europe/Berlin", "en_US")
#include "test_folderstore.moc"
