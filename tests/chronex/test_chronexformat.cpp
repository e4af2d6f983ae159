/*
 * Checks the iCalendar format by parsing texts into Calendar objects, writing them out again and
 * comparing fields, instants or bytes. The tests of storing read the same text into two calendars
 * and make the same change in both. One goes through storeText(), which may reuse text it wrote or
 * was given before, the other through toUtf8(), whose whole write is the expected result. That
 * comparison needs both sides to see the same time, so init() fixes the clock and a test moves it
 * on only for both calendars together. Functions ending in _data supply the rows for the test of
 * the same name, and helpers at the top build the events, a sample file and the edits.
 */
#include "calendar.h"
#include "event.h"
#include "icalformat.h"
#include "occurrenceiterator.h"
#include "talclock.h"
#include "testmain.h"

#include <QFile>

#include <algorithm>

using namespace Chronex;

namespace {
// A file that cannot be opened gives a null string instead of a failure here. The tests still
// notice: an empty text is refused by fromString(), and the table of first saves turns it into an
// empty array that its test rejects.
QString readFixture(const QString &name)
{
    // QFINDTESTDATA gives an empty path when it finds nothing, so open() fails and the null string
    // is returned.
    QFile f(QFINDTESTDATA(name));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Wall-clock time in Berlin with the zone named, so the result does not depend on the local zone
// of the process. The same hour is another instant after 31 March 2024: berlin(2024, 3, 25, 9) is
// 08:00 UTC, berlin(2024, 4, 8, 9) is 07:00 UTC.
QDateTime berlin(int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Europe/Berlin"));
}

// One edit of the calendar made from storedFile(), carried out by apply(). A new value needs a
// case there and a row in storingAgainWritesWhatAWholeWriteWould_data(); without the row it is
// never run.
enum class Change {
    ModifyFirst,
    ModifyMiddle,
    ModifyLast,
    ModifyException,
    Add,
    AddInTheFilesOwnZone,
    Delete,
    DeleteTheLastUserOfAZone,
    MoveToAnotherZone,
    DeleteAndAddAgain,
    Several,
    RenameTheCalendar,
    ChangeWhileGrouped,
};

// Builds a one-hour event whose summary is derived from its uid. The uid need not be new to the
// calendar: storedFile() uses "series" twice and tells the two apart by a recurrence id.
Event::Ptr timedEvent(const QString &uid, const QDateTime &start)
{
    Event::Ptr e(new Event);
    e->setUid(uid);
    e->setSummary(QStringLiteral("Event ") + uid);
    e->setDtStart(start);
    e->setDtEnd(start.addSecs(3600));
    return e;
}

// A file written here (its Europe/Berlin as libical defines it) to which
// another program added an entry in a zone of its own definition.
QByteArray storedFile(bool lfOnly)
{
    // The result is deliberately not what a whole write would give, because the second zone
    // definition stands behind the entries. The table of first saves relies on this for its row "a
    // zone after the entries".
    Calendar cal(QTimeZone("Europe/Berlin"));
    cal.setNonKWordCustomProperty("X-WR-CALNAME", QStringLiteral("Mine"));
    // Gives e0 to e5 on 4 to 9 March at 09:00, so e3 is the event of 7 March. apply() and the
    // later edits look these uids up without a null check; a changed name or count here must be
    // followed there.
    for (int i = 0; i < 6; ++i)
        cal.addIncidence(timedEvent(QStringLiteral("e%1").arg(i), berlin(2024, 3, 4 + i, 9)));
    // Starts on Monday 4 March, so a weekly step reaches 11 March, the occurrence that the
    // exception below replaces.
    Event::Ptr series = timedEvent(QStringLiteral("series"), berlin(2024, 3, 4, 14));
    series->recurrence()->setWeekly(1);
    series->recurrence()->setDuration(5);
    cal.addIncidence(series);
    // The exception shares the uid of its series. Its recurrence id is the start the occurrence
    // had at first, 14:00, while its own start is 16:00; later lookups must use 14:00.
    Event::Ptr moved = timedEvent(QStringLiteral("series"), berlin(2024, 3, 11, 16));
    moved->setRecurrenceId(berlin(2024, 3, 11, 14));
    cal.addIncidence(moved);
    QByteArray text = ICalFormat().toUtf8(&cal);
    // Paris has the same offsets as Berlin, so only the zone's name and definition tell the two
    // apart, not the instants. X-THEIRS marks the definition as one that was not written here.
    const QByteArray theirs = "BEGIN:VTIMEZONE\r\nTZID:Europe/Paris\r\nX-THEIRS:1\r\nBEGIN:STANDARD\r\n"
                              "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                              "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\n"
                              "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                              "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
                              "BEGIN:VEVENT\r\nUID:paris\r\nDTSTAMP:20200101T000000Z\r\n"
                              "DTSTART;TZID=Europe/Paris:20240305T100000\r\nSUMMARY:Their entry\r\nEND:VEVENT\r\n";
    // The last END:VCALENDAR closes the file, so the added zone and entry land inside the calendar
    // and behind its other entries.
    text.insert(text.lastIndexOf("END:VCALENDAR"), theirs);
    // Done last, so the inserted part gets the same line ends as the rest.
    if (lfOnly)
        text.replace("\r\n", "\n");
    return text;
}

// Runs once on each of two calendars read from the same text and must have the same effect on
// both. It therefore finds entries by uid, not by position, and takes nothing from outside that
// could differ between the two calls.
void apply(Calendar &cal, Change change)
{
    const auto rename = [&](const QString &uid) { cal.event(uid)->setSummary(QStringLiteral("Renamed ") + uid); };
    switch (change) {
    case Change::ModifyFirst:
        rename(QStringLiteral("e0"));
        break;
    case Change::ModifyMiddle:
        // Moves the start from 09:00 to 10:00 on the same day and in the same zone, so the set of
        // zones in the file stays as it was.
        cal.event(QStringLiteral("e3"))->setDtStart(berlin(2024, 3, 7, 10));
        break;
    case Change::ModifyLast:
        // The entry stands last in the text and uses the zone defined by the other program. A new
        // summary leaves that zone in use, so its definition has to stay.
        rename(QStringLiteral("paris"));
        break;
    case Change::ModifyException:
        // The second argument is the recurrence id, 14:00, not the 16:00 at which the exception
        // starts. With the uid alone the lookup would not name the exception.
        cal.event(QStringLiteral("series"), berlin(2024, 3, 11, 14))->setLocation(QStringLiteral("Elsewhere"));
        break;
    case Change::Add:
        cal.addIncidence(timedEvent(QStringLiteral("new"), berlin(2024, 3, 20, 9)));
        break;
    case Change::AddInTheFilesOwnZone:
        // The file already defines Europe/Paris, but in the other program's words. A second user
        // of the zone makes it matter which entry brought the definition, so this change expects a
        // whole write.
        cal.addIncidence(
            timedEvent(QStringLiteral("new"), QDateTime(QDate(2024, 3, 20), QTime(9, 0), QTimeZone("Europe/Paris"))));
        break;
    case Change::Delete:
        cal.deleteIncidence(cal.event(QStringLiteral("e4")));
        break;
    case Change::DeleteTheLastUserOfAZone:
        // No other entry uses Europe/Paris, so its definition has to leave the file together with
        // the event.
        cal.deleteIncidence(cal.event(QStringLiteral("paris")));
        break;
    case Change::MoveToAnotherZone:
        // The clock still shows 09:00 on 6 March, but the instant moves from 08:00 UTC to 14:00
        // UTC, and the file needs a definition for New York that it did not have.
        cal.event(QStringLiteral("e2"))
            ->setDtStart(QDateTime(QDate(2024, 3, 6), QTime(9, 0), QTimeZone("America/New_York")));
        break;
    case Change::DeleteAndAddAgain: {
        // Holding the pointer keeps the event alive between its removal and its return. The same
        // object comes back, not a copy.
        const Event::Ptr e = cal.event(QStringLiteral("e3"));
        cal.deleteIncidence(e);
        cal.addIncidence(e);
        break;
    }
    case Change::Several:
        // Mixes changes, a removal and additions in one save. The new uids begin with "a" and "z",
        // so they fall on both sides of the existing ones wherever uids are sorted.
        rename(QStringLiteral("e0"));
        cal.deleteIncidence(cal.event(QStringLiteral("e5")));
        cal.addIncidence(timedEvent(QStringLiteral("a-new"), berlin(2024, 3, 21, 9)));
        cal.addIncidence(timedEvent(QStringLiteral("z-new"), berlin(2024, 3, 22, 9)));
        rename(QStringLiteral("e1"));
        break;
    case Change::RenameTheCalendar:
        cal.setNonKWordCustomProperty("X-WR-CALNAME", QStringLiteral("Renamed"));
        break;
    case Change::ChangeWhileGrouped:
        // Its observers hear of it only when the group ends, after the save.
        cal.event(QStringLiteral("e2"))->startUpdates();
        // The group opened on the line above is not closed, so the save runs while it is still
        // open. storeText() has to find this change without waiting for a notification.
        rename(QStringLiteral("e2"));
        break;
    }
}
} // namespace

// Lets QTest keep a Change in a data column and QFETCH take it out again. The macro has to stand
// outside any namespace, after the enum is complete.
Q_DECLARE_METATYPE(Change)

class TestChronexFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before each test function and before each row of its data, so every row
    // starts at noon UTC on 15 January 2024, however far an earlier one moved the clock.
    void init() { TalClock::setFixed(QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC)); }
    // Also runs after a test that failed, so a clock that was moved on does not reach the next
    // one.
    void cleanup() { TalClock::reset(); }

    // Compares the model with the values of a fixture that holds events, to-dos, a journal entry
    // and exceptions to a series. Pointers are checked or compared before use where a missing
    // entry would otherwise be dereferenced much later.
    void readsEveryKind()
    {
        Calendar cal(QTimeZone("Europe/Berlin"));
        ICalFormat format;
        QVERIFY2(format.fromString(&cal, readFixture(QStringLiteral("everything.ics"))),
                 qPrintable(format.errorString()));
        // Exceptions count as incidences of their own. The seven are the weekly meeting, its two
        // exceptions, the holiday, two to-dos and one journal entry, all of them looked up below.
        QCOMPARE(cal.incidenceCount(), 7);
        QCOMPARE(cal.nonKWordCustomProperty("X-WR-CALNAME"), QStringLiteral("Team"));

        const Event::Ptr meeting = cal.event(QStringLiteral("weekly-meeting"));
        QVERIFY(meeting);
        QCOMPARE(meeting->summary(), QStringLiteral("Team meeting, weekly"));
        QCOMPARE(meeting->description(), QStringLiteral("Line one\nLine two"));
        QCOMPARE(meeting->categories(), (QStringList{QStringLiteral("Work"), QStringLiteral("Meetings")}));
        // A TZID behind a vendor path is the Qt zone of that name.
        QCOMPARE(meeting->dtStart(), berlin(2024, 3, 4, 9));
        // Comparing two QDateTime values compares instants, so an equal start in another zone
        // would pass the line above. The zone's id needs its own check.
        QCOMPARE(meeting->dtStart().timeZone().id(), QByteArray("Europe/Berlin"));
        QCOMPARE(meeting->dtEnd(), berlin(2024, 3, 4, 10));
        QCOMPARE(meeting->revision(), 3);
        QCOMPARE(meeting->organizer().email(), QStringLiteral("ann@example.org"));
        QCOMPARE(meeting->attendeeCount(), 2);
        const Attendee bob = meeting->attendeeByMail(QStringLiteral("BOB@example.org"));
        QCOMPARE(bob.status(), Attendee::NeedsAction);
        QVERIFY(bob.RSVP());
        QCOMPARE(meeting->attendeeByMails({QStringLiteral("carla@example.org")}).status(), Attendee::Tentative);
        // value(0) gives a default attachment when the list is empty, so a lost attachment shows
        // as a failed comparison and not as an access past the end.
        QCOMPARE(meeting->attachments().value(0).mimeType(), QStringLiteral("application/pdf"));
        // Has to come before the at() calls: QCOMPARE leaves the test on a mismatch, while at() on
        // a shorter list would abort the program.
        QCOMPARE(meeting->alarms().size(), 2);
        QVERIFY(meeting->alarms().at(0)->enabled());
        QVERIFY(!meeting->alarms().at(1)->enabled());
        QVERIFY(meeting->alarms().at(1)->hasEndOffset());
        QVERIFY(meeting->hasEnabledAlarms());
        QCOMPARE(meeting->customProperty("ORVANE", "TEST"), QStringLiteral("custom value"));
        // Storage marks never come from a file.
        QVERIFY(meeting->customProperty("VOLATILE", "AUREX-ID").isEmpty());

        // Found by the start the occurrence had in the series, 09:00, although the exception
        // itself begins at 11:30.
        const Incidence::Ptr moved = cal.incidence(QStringLiteral("weekly-meeting"), berlin(2024, 3, 11, 9));
        QVERIFY(moved);
        QCOMPARE(moved->dtStart(), berlin(2024, 3, 11, 11, 30));
        // This exception recurs itself and stands for the series from 6 May on;
        // occurrencesOfTheFile() checks the starts that follow from it.
        const Incidence::Ptr later = cal.incidence(QStringLiteral("weekly-meeting"), berlin(2024, 5, 6, 9));
        QVERIFY(later && later->thisAndFuture() && later->recurs());

        const Event::Ptr holiday = cal.event(QStringLiteral("holiday-trip"));
        QVERIFY(holiday->allDay());
        QCOMPARE(holiday->dtEnd().date(), QDate(2024, 6, 14)); // the file's end is exclusive
        QCOMPARE(holiday->transparency(), Event::Transparent);
        QCOMPARE(holiday->secrecy(), Incidence::SecrecyPrivate);

        const Todo::Ptr report = cal.todo(QStringLiteral("report"));
        // Passing true asks for the due date of the first occurrence. Without it a recurring to-do
        // answers for the occurrence it has got to, as roundTripKeepsEverything() shows after
        // completing this one.
        QCOMPARE(report->dtDue(true).date(), QDate(2024, 3, 8));
        QCOMPARE(report->percentComplete(), 40);
        QCOMPARE(report->relatedTo(), QStringLiteral("project-x"));
        QCOMPARE(report->recurrence()->duration(), 6);
        const Todo::Ptr done = cal.todo(QStringLiteral("done-todo"));
        QVERIFY(done->isCompleted() && done->hasCompletedDate());
        QCOMPARE(cal.journal(QStringLiteral("diary-1"))->dtStart().date(), QDate(2024, 3, 12));
    }

    // Expands the weekly meeting together with its exceptions over March, April and May. The whole
    // list is compared, so a missing, doubled or misplaced occurrence fails as well as a wrong
    // time.
    void occurrencesOfTheFile()
    {
        Calendar cal(QTimeZone("Europe/Berlin"));
        ICalFormat format;
        QVERIFY(format.fromString(&cal, readFixture(QStringLiteral("everything.ics"))));
        const Incidence::Ptr series = cal.incidence(QStringLiteral("weekly-meeting"));
        // The iterator gets the calendar besides the series because the exceptions are separate
        // incidences that it has to find there.
        OccurrenceIterator it(cal, series, berlin(2024, 3, 1, 0), berlin(2024, 6, 1, 0));
        QList<QDateTime> starts;
        while (it.hasNext()) {
            it.next();
            // For a replaced occurrence this is the start of the exception: the list has 11 March
            // at 11:30, not at 09:00.
            starts.append(it.occurrenceStartDate());
        }
        // RDATE on the 6th, the 11th moved, 1 April excluded, from 6 May on
        // the "this and future" exception an hour later.
        const QList<QDateTime> expected = {
            berlin(2024, 3, 4, 9),   berlin(2024, 3, 6, 14), berlin(2024, 3, 11, 11, 30), berlin(2024, 3, 18, 9),
            berlin(2024, 3, 25, 9),  berlin(2024, 4, 8, 9),  berlin(2024, 4, 15, 9),      berlin(2024, 4, 22, 9),
            berlin(2024, 4, 29, 9),  berlin(2024, 5, 6, 10), berlin(2024, 5, 13, 10),     berlin(2024, 5, 20, 10),
            berlin(2024, 5, 27, 10),
        };
        // The order counts too: the additional date of 6 March has to come between the weekly
        // starts of the 4th and the 11th. The hour stays 09:00 across the clock change of 31
        // March, although the UTC time moves from 08:00 to 07:00.
        QCOMPARE(starts, expected);
    }

    // Reads the fixture, touches two entries, writes, reads the result into a second calendar and
    // compares both the text and the model. The text checks cover what the model comparison cannot
    // see.
    void roundTripKeepsEverything()
    {
        Calendar first(QTimeZone("Europe/Berlin"));
        ICalFormat format;
        QVERIFY(format.fromString(&first, readFixture(QStringLiteral("everything.ics"))));
        // A storage mark set in memory is never written.
        first.event(QStringLiteral("holiday-trip"))->setCustomProperty("VOLATILE", "AUREX-ID", QStringLiteral("7"));
        // Where a recurring to-do has got to is kept as well.
        const Todo::Ptr report = first.todo(QStringLiteral("report"));
        // Completing a recurring to-do moves it on to the next occurrence instead of closing it:
        // due on 8 March, it is now due on 8 April. The comparison with the second calendar then
        // shows whether that state was written.
        report->setCompleted(true);
        QCOMPARE(report->dtDue().date(), QDate(2024, 4, 8));
        const QString written = format.toString(&first);

        QVERIFY(!written.contains(QLatin1String("VOLATILE")));
        // This and the next checks look for an unknown property, a parameter, a component of
        // another kind and a header line. They are searched for in the text itself, since
        // incidenceCount() and equals() would not show the loss of a component that is no
        // incidence.
        QVERIFY(written.contains(QLatin1String("FOO;BAR=baz:an unknown property")));
        QVERIFY(written.contains(QLatin1String("GEO:52.5200;13.4050")));
        QVERIFY(written.contains(QLatin1String("LANGUAGE=it")));
        QVERIFY(written.contains(QLatin1String("BEGIN:X-NOTE\r\nX-TEXT:kept as it is\r\nEND:X-NOTE")));
        QVERIFY(written.contains(QLatin1String("BEGIN:VFREEBUSY")));
        QVERIFY(written.contains(QLatin1String("CALSCALE:GREGORIAN")));
        QVERIFY(written.contains(QLatin1String("X-ORVANE-TEST;X-P=1:custom value")));
        // Entries that did not change are written as they were read, with
        // the file's own zone definitions.
        QVERIFY(
            written.contains(QLatin1String("BEGIN:VTIMEZONE\r\nTZID:/freeassociation.sourceforge.net/Europe/Berlin")));
        QVERIFY(written.contains(
            QLatin1String("DTSTART;TZID=/freeassociation.sourceforge.net/Europe/Berlin:20240304T090000")));
        // The end in the text is exclusive: 15 June here is the same end that readsEveryKind()
        // finds as 14 June in the model.
        QVERIFY(written.contains(QLatin1String("DTEND;VALUE=DATE:20240615")));

        Calendar second(QTimeZone("Europe/Berlin"));
        QVERIFY2(format.fromString(&second, written), qPrintable(format.errorString()));
        // Compared first, because the loop below goes only through the entries of the first
        // calendar and would not notice one too many in the second.
        QCOMPARE(second.incidenceCount(), first.incidenceCount());
        for (const Incidence::Ptr &a : first.rawIncidences()) {
            // A uid is not enough to pair the entries, as the meeting and its exceptions share
            // one. The instance identifier tells them apart.
            const Incidence::Ptr b = second.instance(a->instanceIdentifier());
            QVERIFY2(b, qPrintable(a->instanceIdentifier()));
            if (a->uid() == QLatin1String("holiday-trip"))
                a->removeCustomProperty("VOLATILE", "AUREX-ID");
            // The mark set above exists only in memory and was rightly missing from the text, so
            // it is taken off the first copy before this comparison; otherwise the two could not
            // be equal.
            QVERIFY2(a->equals(*b), qPrintable(a->instanceIdentifier()));
        }
        // Writing what was read gives the same text again.
        QCOMPARE(format.toString(&second), format.toString(&first));
    }

    // An entry that did not change goes back byte for byte (its DTSTAMP,
    // order, zone form and folding); one that did keeps what the model
    // does not hold.
    void unchangedEntriesAreWrittenAsRead()
    {
        // Built so that a newly written entry would hardly match by chance: the summary stands
        // before the uid, a parameter is quoted without need, DTSTAMP is old, and the description
        // is folded in the middle of a word.
        const QByteArray kept = "BEGIN:VEVENT\r\nSUMMARY:kept\r\nUID:kept\r\nX-ODD;X-P=\"q\":1\r\n"
                                "DTSTART;TZID=Europe/Berlin:20240101T100000\r\nDESCRIPTION:a long text fol\r\n ded by "
                                "another program\r\nDTSTAMP:20200101T000000Z\r\nEND:VEVENT\r\n";
        // In the second event DTSTAMP is the last line before the end. The check further down uses
        // that place to recognise the old stamp of this event.
        const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\n" + kept
            + "BEGIN:VEVENT\r\nUID:moved\r\nDTSTART:20240102T100000Z\r\nSUMMARY;LANGUAGE=de:Termin\r\n"
              "DTSTAMP:20200101T000000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        Calendar cal(QTimeZone("Europe/Berlin"));
        ICalFormat format;
        QVERIFY2(format.fromString(&cal, QString::fromUtf8(text)), qPrintable(format.errorString()));
        QVERIFY(!cal.event(QStringLiteral("kept"))->changedSinceRead());
        // The source text runs from the BEGIN line to the line end after END, with the folding as
        // it was. That is what can be copied into the next file.
        QCOMPARE(cal.event(QStringLiteral("kept"))->sourceText(), kept);
        // A storage mark is no change.
        cal.event(QStringLiteral("kept"))->setCustomProperty("VOLATILE", "AUREX-ID", QStringLiteral("3"));
        QVERIFY(!cal.event(QStringLiteral("kept"))->changedSinceRead());

        const Event::Ptr moved = cal.event(QStringLiteral("moved"));
        // One hour later, so 20240102T100000Z has to become 20240102T110000Z in the text.
        moved->setDtStart(moved->dtStart().addSecs(3600));
        QVERIFY(moved->changedSinceRead());
        const QByteArray written = format.toString(&cal).toUtf8();
        QVERIFY2(written.contains(kept), written.constData());
        QVERIFY2(written.contains("DTSTART:20240102T110000Z\r\n"), written.constData());
        // The model has no place for the language of a summary. The parameter survives although
        // the entry was written anew.
        QVERIFY2(written.contains("SUMMARY;LANGUAGE=de:Termin\r\n"), written.constData());
        // The untouched event carries the same old stamp, so searching for the stamp alone would
        // find that one. With the lines after it, the text can only be the end of the changed
        // event.
        QVERIFY2(!written.contains("DTSTAMP:20200101T000000Z\r\nEND:VEVENT\r\nEND:VCALENDAR"), written.constData());
        // A changed entry stays behind the unchanged one and is not moved to the front.
        QVERIFY(written.indexOf("UID:kept") < written.indexOf("UID:moved"));
        // Written, the change is the entry's text: the next save writes it as it is.
        QVERIFY(!moved->changedSinceRead());
        QVERIFY(written.contains(moved->sourceText()));
        // A minute later, an entry that was stamped anew would differ. Equal bytes show that the
        // earlier change is not written a second time with a new time.
        TalClock::setFixed(TalClock::now().addSecs(60));
        QCOMPARE(format.toString(&cal).toUtf8(), written);
    }

    // Each row gives an edit, the line ends of the file read and whether storeText() should report
    // that it reused its earlier text. The bytes have to match a whole write in either case; the
    // last column only tells which path was taken.
    void storingAgainWritesWhatAWholeWriteWould_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("lfOnly");
        // Whether only the change is written anew; where the file's zones
        // change, or depend on which entry brought them, all is.
        QTest::addColumn<bool>("spliced");
        QTest::newRow("modify the first entry") << Change::ModifyFirst << false << true;
        QTest::newRow("modify one in the middle") << Change::ModifyMiddle << false << true;
        QTest::newRow("modify the last, in a zone of its file's own") << Change::ModifyLast << false << true;
        QTest::newRow("modify an exception") << Change::ModifyException << false << true;
        QTest::newRow("add") << Change::Add << false << true;
        // False although the file defines this zone already: the definition depends on which entry
        // brought it, and now two use it.
        QTest::newRow("add in the file's own zone") << Change::AddInTheFilesOwnZone << false << false;
        QTest::newRow("delete") << Change::Delete << false << true;
        QTest::newRow("delete the last user of a zone") << Change::DeleteTheLastUserOfAZone << false << false;
        QTest::newRow("move to a zone the file lacks") << Change::MoveToAnotherZone << false << false;
        QTest::newRow("delete and add again") << Change::DeleteAndAddAgain << false << true;
        QTest::newRow("several") << Change::Several << false << true;
        // The name is in the header, not in an entry, so the entries can still be copied. Before
        // the very first save the same edit expects a whole write, as the other table shows.
        QTest::newRow("rename the calendar") << Change::RenameTheCalendar << false << true;
        QTest::newRow("change while changes are grouped") << Change::ChangeWhileGrouped << false << true;
        // Repeats one single change and the mixed one with LF input. The first store writes its
        // text whole, so the second one has a text of its own to start from, whatever line ends
        // were read.
        QTest::newRow("modify, LF only") << Change::ModifyMiddle << true << true;
        QTest::newRow("several, LF only") << Change::Several << true << true;
    }

    // A save after a change copies the entries that did not change from
    // the text written before; it must give the very bytes a whole write
    // of the same calendar gives, then and at the next change.
    void storingAgainWritesWhatAWholeWriteWould()
    {
        QFETCH(Change, change);
        QFETCH(bool, lfOnly);
        QFETCH(bool, spliced);
        const QString text = QString::fromUtf8(storedFile(lfOnly));
        // Only this calendar goes through storeText(). The other one is always written whole, so
        // nothing kept from an earlier store can reach the expected bytes.
        Calendar stored(QTimeZone("Europe/Berlin"));
        Calendar whole(QTimeZone("Europe/Berlin"));
        ICalFormat format;
        QVERIFY2(format.fromString(&stored, text), qPrintable(format.errorString()));
        QVERIFY2(format.fromString(&whole, text), qPrintable(format.errorString()));
        // Starts as true so that the check below proves the call has set it. Nothing was stored
        // before, hence the first store must report false.
        bool wasSpliced = true;
        // Besides being checked, this call leaves behind the text that the store after the change
        // starts from. Without it the "spliced" column could not be tested.
        QCOMPARE(format.storeText(&stored, &wasSpliced), format.toUtf8(&whole));
        QVERIFY(!wasSpliced);

        // Both edits happen at the same fixed time, so time stamps cannot make the two outputs
        // differ.
        apply(stored, change);
        apply(whole, change);
        const QByteArray expected = format.toUtf8(&whole);
        QCOMPARE(format.storeText(&stored, &wasSpliced), expected);
        // Checked apart from the bytes: a store that always wrote everything would give the right
        // text and still fail here.
        QCOMPARE(wasSpliced, spliced);
        // Makes sure the row does what its name says. Two outputs that both lacked the new zone
        // would compare equal.
        if (change == Change::MoveToAnotherZone)
            QVERIFY(expected.contains("TZID:America/New_York"));
        if (change == Change::DeleteTheLastUserOfAZone)
            QVERIFY(!expected.contains("TZID:Europe/Paris"));

        // The second round happens at a later time. Entries changed in the first round must keep
        // what was written for them then, in both calendars.
        TalClock::setFixed(TalClock::now().addSecs(90));
        // e0 and e1 still exist after every edit in apply(), so this second change fits all rows.
        // It needs no new zone, which is why a splice is expected below even where the first
        // change did not allow one.
        for (Calendar *cal : {&stored, &whole}) {
            cal->event(QStringLiteral("e1"))->setDescription(QStringLiteral("Next change"));
            cal->deleteIncidence(cal->event(QStringLiteral("e0")));
        }
        QCOMPARE(format.storeText(&stored, &wasSpliced), format.toUtf8(&whole));
        QVERIFY(wasSpliced);
        // Nothing has changed since the last store, and the result has to be the same and still
        // count as spliced.
        QCOMPARE(format.storeText(&stored, &wasSpliced), format.toUtf8(&whole));
        QVERIFY(wasSpliced);
    }

    // A large calendar's text, laid out in pieces and put together once:
    // what a store of a change in its middle and at its end gives is what a
    // whole write gives.
    void largeCalendarStoredAgainAsAWholeWriteWould()
    {
        Calendar made(QTimeZone("Europe/Berlin"));
        // The sentence has 25 characters, so 400 of them make 10,000. With 120 events that is at
        // least 1.2 million characters, above the 1,048,576 asked for below.
        const QString notes = QStringLiteral("Notes of a long meeting. ").repeated(400);
        for (int i = 0; i < 120; ++i) {
            auto e = Event::Ptr(new Event);
            e->setUid(QStringLiteral("big-%1").arg(i));
            e->setSummary(QStringLiteral("Meeting %1").arg(i));
            e->setDescription(notes + QString::number(i));
            // The days run from 1 February to 30 May 2024, so the events lie on both sides of the
            // start of summer time.
            e->setDtStart(QDateTime(QDate(2024, 2, 1).addDays(i), QTime(9, 0), QTimeZone("Europe/Berlin")));
            e->setDtEnd(QDateTime(QDate(2024, 2, 1).addDays(i), QTime(10, 0), QTimeZone("Europe/Berlin")));
            made.addIncidence(e);
        }
        ICalFormat format;
        const QString text = QString::fromUtf8(format.toUtf8(&made));
        // Guards the purpose of the test: if shorter notes or fewer events made the text small, it
        // would fail here and not pass without testing anything.
        QVERIFY(text.size() > 1024 * 1024);
        Calendar stored(QTimeZone("Europe/Berlin"));
        Calendar whole(QTimeZone("Europe/Berlin"));
        QVERIFY2(format.fromString(&stored, text), qPrintable(format.errorString()));
        QVERIFY2(format.fromString(&whole, text), qPrintable(format.errorString()));
        // The first store has nothing to copy from and lays out the whole text. It is the base for
        // the two changes below.
        QCOMPARE(format.storeText(&stored), format.toUtf8(&whole));
        // The second round starts from a text that was itself put together from pieces, so a wrong
        // position left by the first splice would show there.
        for (const QString &uid : {QStringLiteral("big-60"), QStringLiteral("big-119")}) {
            for (Calendar *cal : {&stored, &whole})
                cal->incidence(uid)->setSummary(QStringLiteral("Changed ") + uid);
            // Set to false on each round, so a call that does not report a splice cannot pass with
            // the value of the round before.
            bool spliced = false;
            QCOMPARE(format.storeText(&stored, &spliced), format.toUtf8(&whole));
            QVERIFY(spliced);
        }
    }

    // Most files here are a whole write with one thing altered, so a row that expects false names
    // the single difference that rules out reusing the file's bytes.
    void firstStoreAfterReadingWritesWhatAWholeWriteWould_data()
    {
        QTest::addColumn<QByteArray>("file");
        // What happens to the calendar, besides a change of its entries,
        // before its first save.
        QTest::addColumn<QString>("before");
        // Whether the file is what a whole write gives, so that already the
        // first save writes only the change.
        QTest::addColumn<bool>("spliced");
        const QByteArray ours = storedFile(false);
        const QByteArray otherProgram = readFixture(QStringLiteral("interop/a3_custom_vtimezone.ics")).toUtf8();
        // Reads a text and writes it whole, which gives the form a first save can build on. An
        // empty array stands for a text that could not be read, and the test refuses it before
        // doing anything else.
        const auto writtenWhole = [](const QByteArray &text) {
            Calendar cal(QTimeZone("Europe/Berlin"));
            ICalFormat format;
            return format.fromString(&cal, QString::fromUtf8(text)) ? format.toUtf8(&cal) : QByteArray();
        };
        QByteArray lfOnly = writtenWhole(ours);
        lfOnly.replace("\r\n", "\n");
        QByteArray otherHeader = writtenWhole(ours);
        // If the writer's header changes, this finds nothing to replace. The file then stays a
        // plain whole write and the row fails, because it expects no splice; the text here has to
        // follow the writer.
        otherHeader.replace("PRODID:-//Orvane//Chronex 1.0//EN", "PRODID:-//Elsewhere//EN");
        QByteArray otherVersion = writtenWhole(ours);
        otherVersion.replace("Chronex 1.0", "Chronex 2.0");
        QByteArray blankLineAfter = writtenWhole(ours);
        blankLineAfter += "\r\n";
        // Each zone's definition as a whole write gives it, but Paris first.
        QByteArray zonesSwapped = writtenWhole(ours);
        // From here to the end of the function this name is a position in the text and hides the
        // helper that makes Berlin times.
        const qsizetype berlin = zonesSwapped.indexOf("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin");
        const qsizetype paris = zonesSwapped.indexOf("BEGIN:VTIMEZONE\r\nTZID:Europe/Paris");
        // The 15 is the length of the searched text, 13 characters and the line end, so the cut
        // takes the whole block and the next line starts cleanly.
        const qsizetype parisEnd = zonesSwapped.indexOf("END:VTIMEZONE\r\n", paris) + 15;
        // Paris must come after Berlin: its block is removed first, and only because it lies
        // behind does the Berlin position still hold for the insertion.
        QVERIFY(berlin > 0 && paris > berlin);
        const QByteArray parisZone = zonesSwapped.mid(paris, parisEnd - paris);
        zonesSwapped.remove(paris, parisEnd - paris);
        zonesSwapped.insert(berlin, parisZone);
        QByteArray twoCalendars = writtenWhole(ours);
        // Ends the calendar before its last event and opens another one, so the same entries are
        // spread over two calendars in one file.
        twoCalendars.insert(twoCalendars.lastIndexOf("BEGIN:VEVENT"), "END:VCALENDAR\r\nBEGIN:VCALENDAR\r\n");

        QTest::newRow("written whole and read again") << writtenWhole(ours) << QString() << true;
        // The first write brings even another program's zones and entries into the expected form,
        // so reading that result allows a splice at once, unlike the raw file further down.
        QTest::newRow("written whole, with zones of its own") << writtenWhole(otherProgram) << QString() << true;
        QTest::newRow("LF only") << lfOnly << QString() << false;
        QTest::newRow("another program's header") << otherHeader << QString() << false;
        QTest::newRow("another version's header") << otherVersion << QString() << false;
        QTest::newRow("a blank line after the end") << blankLineAfter << QString() << false;
        QTest::newRow("its zones in another order") << zonesSwapped << QString() << false;
        QTest::newRow("a zone after the entries") << ours << QString() << false;
        QTest::newRow("written by another program") << otherProgram << QString() << false;
        QTest::newRow("two calendars in one file") << twoCalendars << QString() << false;
        // The header kept from the file no longer fits the calendar's name, so this first save has
        // to write everything.
        QTest::newRow("renamed before the first save") << writtenWhole(ours) << QStringLiteral("rename") << false;
        // The changed entry's source is then no longer the text in the file.
        QTest::newRow("written out before the first save") << writtenWhole(ours) << QStringLiteral("write out") << true;
    }

    // The first save after reading a file starts from the file's bytes only
    // where they are what a whole write of what was read gives; either way
    // it gives the bytes of a whole write.
    void firstStoreAfterReadingWritesWhatAWholeWriteWould()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, before);
        QFETCH(bool, spliced);
        // Catches a fixture that was not found and a text that writtenWhole() could not read.
        // Without it such a row would fail later with a misleading message.
        QVERIFY(!file.isEmpty());
        const QString text = QString::fromUtf8(file);
        Calendar stored(QTimeZone("Europe/Berlin"));
        Calendar whole(QTimeZone("Europe/Berlin"));
        ICalFormat format;
        QVERIFY2(format.fromString(&stored, text), qPrintable(format.errorString()));
        // Offers the bytes just read as the base of the first save; the result tells whether they
        // were accepted.
        const bool kept = format.keepReadText(&stored, file);
        // Checked in one direction only. A kept text does not promise a splice: in the "rename"
        // row the calendar changes after the bytes were offered, and the save is still a whole
        // one.
        if (spliced)
            QVERIFY(kept);
        QVERIFY2(format.fromString(&whole, text), qPrintable(format.errorString()));
        // Read into a calendar that held entries, a file is not its text.
        Calendar added(QTimeZone("Europe/Berlin"));
        // This calendar ends up with one entry more than the file, so its text cannot be the
        // file's and keepReadText() has to decline.
        added.addIncidence(timedEvent(QStringLiteral("before"), berlin(2024, 3, 1, 9)));
        QVERIFY2(format.fromString(&added, text), qPrintable(format.errorString()));
        QVERIFY(!format.keepReadText(&added, file));

        TalClock::setFixed(TalClock::now().addSecs(60));
        const auto change = [&before](Calendar &cal) {
            if (before == QLatin1String("rename"))
                cal.setNonKWordCustomProperty("X-WR-CALNAME", QStringLiteral("Renamed"));
            Incidence::List all = cal.rawIncidences();
            // Sorted by identifier so that both calendars change and delete the same entries,
            // whatever order rawIncidences() gives them in.
            std::sort(all.begin(), all.end(), [](const Incidence::Ptr &a, const Incidence::Ptr &b) {
                return a->instanceIdentifier() < b->instanceIdentifier();
            });
            all.first()->setSummary(QStringLiteral("Renamed"));
            // With a single entry, first and last are the same. Deleting it would remove the
            // renamed summary that is looked for below.
            if (all.size() > 1)
                cal.deleteIncidence(all.last());
        };
        change(stored);
        change(whole);
        // The returned text is dropped; the call matters for what it does to the calendar. Writing
        // makes the new text the changed entry's source, and the store after it must still see
        // that the file holds the old one.
        if (before == QLatin1String("write out"))
            format.toUtf8(&stored);
        // Starts as the opposite of what is expected, so a call that never sets it cannot pass.
        bool wasSpliced = !spliced;
        const QByteArray expected = format.toUtf8(&whole);
        QCOMPARE(format.storeText(&stored, &wasSpliced), expected);
        QCOMPARE(wasSpliced, spliced);
        // Shows that the change reached the output, as two texts that both missed it would be
        // equal.
        QVERIFY(expected.contains("SUMMARY:Renamed"));

        TalClock::setFixed(TalClock::now().addSecs(60));
        for (Calendar *cal : {&stored, &whole})
            cal->addIncidence(timedEvent(QStringLiteral("later"), berlin(2024, 3, 25, 9)));
        // A second save after an addition. Only the bytes are compared here, as the rows differ in
        // how they got to this point.
        QCOMPARE(format.storeText(&stored, &wasSpliced), format.toUtf8(&whole));
    }

    // The columns are the text, the line the error is reported at counted from 1, a part of the
    // message, and the number of entries that are in the calendar despite the failure.
    void malformedFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<int>("readable");

        const QString head = QStringLiteral("BEGIN:VCALENDAR\nVERSION:2.0\n");
        const QString good = QStringLiteral("BEGIN:VEVENT\nUID:good\nDTSTART:20240101T100000Z\nEND:VEVENT\n");
        QTest::newRow("not iCalendar") << QStringLiteral("Hello,\nthis is a letter.\n") << 1
                                       << QStringLiteral("not an iCalendar line") << 0;
        QTest::newRow("empty") << QString() << 1 << QStringLiteral("no iCalendar data") << 0;
        QTest::newRow("never closed") << head + good + QStringLiteral("BEGIN:VEVENT\nUID:x\n") << 7
                                      << QStringLiteral("VEVENT is never closed") << 0;
        // Here the error is at the END that does not fit, the fifth line, and not at the BEGIN of
        // the to-do on the third.
        QTest::newRow("wrong end") << head + QStringLiteral("BEGIN:VTODO\nUID:x\nEND:VEVENT\nEND:VCALENDAR\n") << 5
                                   << QStringLiteral("END:VEVENT where END:VTODO was expected") << 0;
        QTest::newRow("stray end") << QStringLiteral("END:VCALENDAR\n") << 1
                                   << QStringLiteral("without a matching BEGIN") << 0;
        QTest::newRow("line without colon")
            << head + QStringLiteral("BEGIN:VEVENT\nUID:x\nSUMMARY no colon\nEND:VEVENT\nEND:VCALENDAR\n") << 5
            << QStringLiteral("not an iCalendar line") << 0;
        QTest::newRow("nested too deeply")
            << head + QStringLiteral("BEGIN:X\n").repeated(40) << 18 << QStringLiteral("nested too deeply") << 0;
        QTest::newRow("outside calendar")
            << QStringLiteral("SUMMARY:loose\n") << 1 << QStringLiteral("outside of any component") << 0;
        // A broken event: the call fails with its line, the good one is read.
        QTest::newRow("bad start") << head + good
                + QStringLiteral("BEGIN:VEVENT\nUID:bad\nDTSTART:2024-13-45\nEND:VEVENT\nEND:VCALENDAR\n")
                                   << 9 << QStringLiteral("VEVENT \"bad\"") << 1;
        // A component whose name libical reads as an event must not push
        // the events out of step (one of them would be lost at the next save).
        QTest::newRow("look-alike component") << head + good
                + QStringLiteral("BEGIN:VEVENTS\nUID:odd\nDTSTART:20240102T100000Z\nEND:VEVENTS\n"
                                 "BEGIN:VEVENT\nUID:after\nDTSTART:20240103T100000Z\nEND:VEVENT\nEND:VCALENDAR\n")
                                              << 7 << QStringLiteral("cannot be read apart") << 0;
        QTest::newRow("event without start")
            << head + good + QStringLiteral("BEGIN:VEVENT\nUID:nostart\nSUMMARY:x\nEND:VEVENT\nEND:VCALENDAR\n") << 7
            << QStringLiteral("has no start") << 1;
    }

    void malformedFiles()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, fragment);
        QFETCH(int, readable);
        Calendar cal;
        ICalFormat format;
        // False does not mean an untouched calendar: where the nesting is sound, readable entries
        // are added all the same, which the last check counts.
        QVERIFY(!format.fromString(&cal, text));
        QVERIFY2(format.errorString().contains(fragment), qPrintable(format.errorString()));
        QCOMPARE(format.errorLine(), line);
        // The message itself has to begin with the line, since it may be shown without
        // errorLine().
        QVERIFY(format.errorString().startsWith(QStringLiteral("line %1:").arg(line)));
        QCOMPARE(cal.incidenceCount(), readable);
    }

    // Every row places an event at 09:00 on 1 July 2024 in some zone and gives the instant
    // expected for it. An empty last column means that Qt has no zone of that name and the file's
    // own definition has to serve.
    void zonesOfTzids_data()
    {
        QTest::addColumn<QString>("zoneDefinition");
        QTest::addColumn<QString>("tzid");
        QTest::addColumn<QDateTime>("expectedUtc");
        QTest::addColumn<QByteArray>("expectedZone");

        // Berlin has summer time in July, two hours ahead of UTC, so 09:00 is 07:00 UTC.
        const QDateTime nineBerlinUtc(QDate(2024, 7, 1), QTime(7, 0), Qt::UTC);
        QTest::newRow("iana") << QString() << QStringLiteral("Europe/Berlin") << nineBerlinUtc
                              << QByteArray("Europe/Berlin");
        QTest::newRow("vendor path") << QString() << QStringLiteral("/example.com/20240101_1/Europe/Berlin")
                                     << nineBerlinUtc << QByteArray("Europe/Berlin");
        QTest::newRow("windows name") << QString() << QStringLiteral("W. Europe Standard Time") << nineBerlinUtc
                                      << QByteArray("Europe/Berlin");
        // The definition knows only standard time, five hours behind, which would give 14:00 UTC.
        // The expected 13:00 is New York's summer time, so the named location must win over the
        // rules.
        QTest::newRow("lic location") << QStringLiteral(
            "BEGIN:VTIMEZONE\nTZID:Eastern\nX-LIC-LOCATION:America/New_York\n"
            "BEGIN:STANDARD\nDTSTART:19701101T020000\nTZOFFSETFROM:-0400\nTZOFFSETTO:-0500\n"
            "END:STANDARD\nEND:VTIMEZONE\n")
                                      << QStringLiteral("Eastern")
                                      << QDateTime(QDate(2024, 7, 1), QTime(13, 0), Qt::UTC)
                                      << QByteArray("America/New_York");
        // The database's links are zones, not floating times.
        QTest::newRow("link US/Eastern") << QString() << QStringLiteral("US/Eastern")
                                         << QDateTime(QDate(2024, 7, 1), QTime(13, 0), Qt::UTC)
                                         << QByteArray("US/Eastern");
        // The offset is five and a half hours, so 09:00 becomes 03:30 UTC. The id stays the name
        // that was read and is not turned into the one the link points to.
        QTest::newRow("link Asia/Calcutta")
            << QString() << QStringLiteral("Asia/Calcutta") << QDateTime(QDate(2024, 7, 1), QTime(3, 30), Qt::UTC)
            << QByteArray("Asia/Calcutta");
        QTest::newRow("link Europe/Kiev")
            << QString() << QStringLiteral("Europe/Kiev") << QDateTime(QDate(2024, 7, 1), QTime(6, 0), Qt::UTC)
            << QByteArray("Europe/Kiev");
        // Known from its definition only, with summer time in July.
        QTest::newRow("own summer rules")
            << QStringLiteral("BEGIN:VTIMEZONE\nTZID:Office Time\nBEGIN:STANDARD\nDTSTART:19701025T030000\n"
                              "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0100\n"
                              "END:STANDARD\nBEGIN:DAYLIGHT\nDTSTART:19700329T020000\n"
                              "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0200\n"
                              "END:DAYLIGHT\nEND:VTIMEZONE\n")
            << QStringLiteral("Office Time") << QDateTime(QDate(2024, 7, 1), QTime(7, 0), Qt::UTC) << QByteArray();
        // A Sunday among the days 8 to 14 is the second Sunday of March, so summer time applies in
        // July and 09:00 at four hours behind is 13:00 UTC. The rule has to be understood with
        // both of its day parts.
        QTest::newRow("own rules, second sunday")
            << QStringLiteral("BEGIN:VTIMEZONE\nTZID:Eastish\nBEGIN:STANDARD\nDTSTART:19701101T020000\n"
                              "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\nTZOFFSETFROM:-0400\nTZOFFSETTO:-0500\n"
                              "END:STANDARD\nBEGIN:DAYLIGHT\nDTSTART:19700308T020000\n"
                              "RRULE:FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=8,9,10,11,12,13,14;BYDAY=SU\nTZOFFSETFROM:-0500\n"
                              "TZOFFSETTO:-0400\nEND:DAYLIGHT\nEND:VTIMEZONE\n")
            << QStringLiteral("Eastish") << QDateTime(QDate(2024, 7, 1), QTime(13, 0), Qt::UTC) << QByteArray();
        // A zone nobody knows: its own rules still give the right instant.
        QTest::newRow("own rules") << QStringLiteral(
            "BEGIN:VTIMEZONE\nTZID:Somewhere\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
            "TZOFFSETFROM:+0530\nTZOFFSETTO:+0530\nEND:STANDARD\nEND:VTIMEZONE\n")
                                   << QStringLiteral("Somewhere") << QDateTime(QDate(2024, 7, 1), QTime(3, 30), Qt::UTC)
                                   << QByteArray();
    }

    void zonesOfTzids()
    {
        QFETCH(QString, zoneDefinition);
        QFETCH(QString, tzid);
        QFETCH(QDateTime, expectedUtc);
        QFETCH(QByteArray, expectedZone);
        // The name is put in quotes in the event because some rows have spaces, dots or slashes in
        // it. The definitions carry the same name without quotes.
        const QString text = QStringLiteral("BEGIN:VCALENDAR\nVERSION:2.0\n") + zoneDefinition
            + QStringLiteral("BEGIN:VEVENT\nUID:z\nDTSTART;TZID=\"%1\":20240701T090000\nEND:VEVENT\nEND:VCALENDAR\n")
                  .arg(tzid);
        ICalFormat format;
        const Incidence::Ptr i = format.readIncidence(text);
        QVERIFY2(i, qPrintable(format.errorString()));
        QCOMPARE(i->dtStart().toUTC(), expectedUtc);
        // Zones known to Qt end here. What follows is about zones that exist only through their
        // definition in the file.
        if (!expectedZone.isEmpty()) {
            QCOMPARE(i->dtStart().timeZone().id(), expectedZone);
            return;
        }
        // A zone of the file's own definition keeps its TZID and goes back
        // with that definition, also for an entry made in memory.
        Event::Ptr fresh(new Event);
        fresh->setUid(QStringLiteral("fresh"));
        // Seven days later keeps 09:00 on the clock. Both days are in July with the same offset,
        // so the UTC time moves by exactly seven days as well, as the last check expects.
        fresh->setDtStart(i->dtStart().addDays(7));
        const QString written = format.toICalString(fresh);
        // Looks for the definition itself, since the name is followed by a line end there. The
        // next check looks for its use in the start, which must not have been turned into UTC.
        QVERIFY2(written.contains(QStringLiteral("TZID:%1\r\n").arg(tzid)), qPrintable(written));
        QVERIFY2(written.contains(QStringLiteral("DTSTART;TZID=")), qPrintable(written));
        const Incidence::Ptr back = format.readIncidence(written);
        QVERIFY2(back, qPrintable(format.errorString()));
        QCOMPARE(back->dtStart().toUTC(), expectedUtc.addDays(7));
    }

    // 02:30 on the day summer time begins does not exist on the clock; it
    // is read with the offset before the change, not dropped as no start.
    void timesInTheSpringGap_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QDateTime>("expectedUtc");
        // 02:30 with the winter offset of one hour is 01:30 UTC, which the clock shows as 03:30
        // once summer time has begun.
        const QDateTime halfPastOneUtc(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC);
        QTest::newRow("in a zone") << QStringLiteral("DTSTART;TZID=Europe/Berlin:20240331T023000") << halfPastOneUtc;
        // A time without a zone is taken in local time, so this row needs the process to run in
        // Berlin's zone.
        QTest::newRow("floating") << QStringLiteral("DTSTART:20240331T023000") << halfPastOneUtc;
        // The last minute before the gap is an ordinary winter time: 01:59 is 00:59 UTC.
        QTest::newRow("just before the gap") << QStringLiteral("DTSTART;TZID=Europe/Berlin:20240331T015900")
                                             << QDateTime(QDate(2024, 3, 31), QTime(0, 59), Qt::UTC);
    }

    void timesInTheSpringGap()
    {
        QFETCH(QString, start);
        QFETCH(QDateTime, expectedUtc);
        const QString text = QStringLiteral("BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:gap\n") + start
            + QStringLiteral("\nDURATION:PT1H\nEND:VEVENT\nEND:VCALENDAR\n");
        ICalFormat format;
        const Incidence::Ptr i = format.readIncidence(text);
        QVERIFY2(i, qPrintable(format.errorString()));
        QCOMPARE(i->dtStart().toUTC(), expectedUtc);
    }

    // A bare event without a calendar around it is accepted by this call. The mark of another
    // application stays, which shows that only the storage marks are removed and not custom
    // properties as a whole.
    void decodedIncidencesLoseStorageMarks()
    {
        const QString text =
            QStringLiteral("BEGIN:VEVENT\nUID:dropped\nDTSTART:20240101T100000Z\nX-VOLATILE-AUREX-ID:17\n"
                           "X-VOLATILE-COLLECTION-ID:3\nX-ZADR-BIRTHDAY:YES\nEND:VEVENT\n");
        ICalFormat format;
        const Incidence::List list = format.fromStringToIncidences(text);
        QCOMPARE(list.size(), 1);
        QVERIFY(list.first()->customProperty("VOLATILE", "AUREX-ID").isEmpty());
        QVERIFY(list.first()->customProperty("VOLATILE", "COLLECTION-ID").isEmpty());
        QCOMPARE(list.first()->customProperty("ZADR", "BIRTHDAY"), QStringLiteral("YES"));
    }

    // Times after the year 3000 read fine; writing them must not turn them
    // into 00000000, which the next reading refuses.
    void farFutureTimesSurviveWriting()
    {
        // Puts a late year into many places that hold a time: starts, ends, additional and
        // excluded dates, an alarm, a due date and a completion, with a zone, in UTC and as plain
        // dates.
        const QString text = QStringLiteral(
            "BEGIN:VCALENDAR\nVERSION:2.0\n"
            "BEGIN:VEVENT\nUID:far\nDTSTART;TZID=Europe/Berlin:50000110T090000\nDTEND;TZID=Europe/"
            "Berlin:50000110T100000\n"
            "RDATE:60000110T100000Z\nEXDATE;TZID=Europe/Berlin:50010110T090000\nRRULE:FREQ=YEARLY;COUNT=3\n"
            "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER;VALUE=DATE-TIME:49991231T000000Z\nEND:VALARM\nEND:"
            "VEVENT\n"
            "BEGIN:VTODO\nUID:far-todo\nDTSTART;VALUE=DATE:40000101\nDUE;VALUE=DATE:40000102\n"
            "COMPLETED:40000103T000000Z\nRDATE;VALUE=DATE:40010101\nEXDATE;VALUE=DATE:40020101\n"
            "RRULE:FREQ=YEARLY;COUNT=4\nEND:VTODO\nEND:VCALENDAR\n");
        Calendar first(QTimeZone("Europe/Berlin"));
        ICalFormat format;
        QVERIFY2(format.fromString(&first, text), qPrintable(format.errorString()));
        QCOMPARE(first.incidenceCount(), 2);
        const QString written = format.toString(&first);
        // Checked on the text before it is read again, so a failure shows the line that was
        // written wrongly.
        QVERIFY2(!written.contains(QLatin1String("00000000")), qPrintable(written));
        Calendar second(QTimeZone("Europe/Berlin"));
        QVERIFY2(format.fromString(&second, written), qPrintable(format.errorString()));
        for (const Incidence::Ptr &a : first.rawIncidences()) {
            const Incidence::Ptr b = second.instance(a->instanceIdentifier());
            QVERIFY2(b, qPrintable(a->instanceIdentifier()));
            QVERIFY2(a->equals(*b), qPrintable(a->instanceIdentifier()));
        }
        // The comparison in the loop only shows that both calendars agree. This one ties the
        // result to the year 5000.
        QCOMPARE(second.event(QStringLiteral("far"))->dtStart(), berlin(5000, 1, 10, 9));
    }

    // An occurrence of a timed series made all-day keeps the recurrence id
    // of that occurrence (a time of day), and the id of an all-day series'
    // exception stays a date: a save must not move either.
    void recurrenceIdsKeepTheirTimeOfDay()
    {
        // Two weekly series with one exception each: a timed one whose exception is all-day, and
        // an all-day one whose exception moves from 11 to 12 March. Id and start therefore differ
        // in kind or in day.
        const QString text = QStringLiteral(
            "BEGIN:VCALENDAR\nVERSION:2.0\n"
            "BEGIN:VEVENT\nUID:series\nDTSTART;TZID=Europe/Berlin:20240304T090000\n"
            "DTEND;TZID=Europe/Berlin:20240304T100000\nRRULE:FREQ=WEEKLY;COUNT=4\nEND:VEVENT\n"
            "BEGIN:VEVENT\nUID:series\nRECURRENCE-ID;TZID=Europe/Berlin:20240311T090000\n"
            "DTSTART;VALUE=DATE:20240311\nDTEND;VALUE=DATE:20240312\nSUMMARY:all day now\nEND:VEVENT\n"
            "BEGIN:VEVENT\nUID:days\nDTSTART;VALUE=DATE:20240304\nRRULE:FREQ=WEEKLY;COUNT=4\nEND:VEVENT\n"
            "BEGIN:VEVENT\nUID:days\nRECURRENCE-ID;VALUE=DATE:20240311\nDTSTART;VALUE=DATE:20240312\n"
            "SUMMARY:a day later\nEND:VEVENT\nEND:VCALENDAR\n");
        Calendar first(QTimeZone("Europe/Berlin"));
        ICalFormat format;
        QVERIFY2(format.fromString(&first, text), qPrintable(format.errorString()));
        const QString written = format.toString(&first);
        Calendar second(QTimeZone("Europe/Berlin"));
        QVERIFY2(format.fromString(&second, written), qPrintable(format.errorString()));
        // The lookup uses the time of day although the entry found is all-day. An id cut down to
        // its date would not be found here.
        const Incidence::Ptr moved = second.incidence(QStringLiteral("series"), berlin(2024, 3, 11, 9));
        QVERIFY2(moved, qPrintable(written));
        QVERIFY(moved->allDay());
        QCOMPARE(moved->recurrenceId(), berlin(2024, 3, 11, 9));
        QVERIFY2(written.contains(QLatin1String("RECURRENCE-ID;TZID=Europe/Berlin:20240311T090000")),
                 qPrintable(written));
        // The id of an all-day occurrence is asked for as midnight in local time.
        const Incidence::Ptr later =
            second.incidence(QStringLiteral("days"), QDateTime(QDate(2024, 3, 11), QTime(0, 0)));
        QVERIFY2(later, qPrintable(written));
        QVERIFY2(written.contains(QLatin1String("RECURRENCE-ID;VALUE=DATE:20240311")), qPrintable(written));
    }

    // A text of white space only (typed by a user, or left by an escape
    // libical does not know) must not make the written file unreadable.
    void blankTextsKeepTheFileReadable_data()
    {
        QTest::addColumn<QString>("text");
        const QString event = QStringLiteral("BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\n%1\n"
                                             "DTSTART:20240101T100000Z\nEND:VEVENT\nEND:VCALENDAR\n");
        QTest::newRow("summary") << event.arg(QStringLiteral("UID:b\nSUMMARY:\\x"));
        QTest::newRow("description") << event.arg(QStringLiteral("UID:b\nDESCRIPTION:\\q"));
        QTest::newRow("location") << event.arg(QStringLiteral("UID:b\nLOCATION:\\x"));
        QTest::newRow("related-to") << event.arg(QStringLiteral("UID:b\nRELATED-TO:\\x"));
        QTest::newRow("custom") << event.arg(QStringLiteral("UID:b\nX-ORVANE-NOTE:\\x"));
        QTest::newRow("uid") << event.arg(QStringLiteral("UID:\\x"));
        QTest::newRow("uid ends with blank") << event.arg(QStringLiteral("UID:b\\x"));
    }

    void blankTextsKeepTheFileReadable()
    {
        QFETCH(QString, text);
        Calendar first;
        ICalFormat format;
        QVERIFY2(format.fromString(&first, text), qPrintable(format.errorString()));
        QCOMPARE(first.incidenceCount(), 1);
        Calendar second;
        QVERIFY2(format.fromString(&second, format.toString(&first)), qPrintable(format.errorString()));
        QCOMPARE(second.incidenceCount(), 1);
        // Compared with what the first reading made of it and not with a given value: whatever uid
        // was settled on then has to be found again after a save.
        QCOMPARE(second.rawIncidences().first()->uid(), first.rawIncidences().first()->uid());
    }

    // One NUL or other control character in a value: replaced in that
    // value, the same way in every text, and the rest read; a uid stays the
    // same through a save, so its links hold.
    void controlCharactersAreReplaced_data()
    {
        QTest::addColumn<QByteArray>("uid");
        QTest::addColumn<QByteArray>("summary");
        QTest::addColumn<QString>("expectedUid");
        QTest::addColumn<QString>("expectedSummary");
        const QString r(QChar(0xFFFD));
        // The length is given because QByteArray would otherwise stop at the NUL and hold only
        // "a".
        QTest::newRow("nul in summary") << QByteArray("n") << QByteArray("a\0b", 3) << QStringLiteral("n")
                                        << QStringLiteral("a") + r + QStringLiteral("b");
        // The hexadecimal escape ends at "v" because that is no hexadecimal digit. A letter from a
        // to f in its place would be taken as part of the escape.
        QTest::newRow("backspace in uid") << QByteArray("u\x08v") << QByteArray("s")
                                          << QStringLiteral("u") + r + QStringLiteral("v") << QStringLiteral("s");
        QTest::newRow("form feed in uid") << QByteArray("u\x0Cv") << QByteArray("s\x0C")
                                          << QStringLiteral("u") + r + QStringLiteral("v") << QStringLiteral("s") + r;
        // A tab is a control character that is allowed in a text, so it must pass unchanged; for
        // this row the test asks for no warning.
        QTest::newRow("tab stays") << QByteArray("t") << QByteArray("a\tb") << QStringLiteral("t")
                                   << QStringLiteral("a\tb");
    }

    void controlCharactersAreReplaced()
    {
        QFETCH(QByteArray, uid);
        QFETCH(QByteArray, summary);
        QFETCH(QString, expectedUid);
        QFETCH(QString, expectedSummary);
        // The uid appears twice, in the entry itself and in the child's link. If the two were
        // replaced differently, the link would point to nothing.
        const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:" + uid + "\r\nSUMMARY:" + summary
            + "\r\nEND:VTODO\r\nBEGIN:VTODO\r\nUID:child\r\nRELATED-TO:" + uid + "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
        Calendar first;
        ICalFormat format;
        QVERIFY2(format.fromString(&first, QString::fromUtf8(text)), qPrintable(format.errorString()));
        QCOMPARE(first.incidenceCount(), 2);
        const Incidence::Ptr read = first.incidence(expectedUid);
        QVERIFY(read);
        QCOMPARE(read->summary(), expectedSummary);
        QCOMPARE(first.todo(QStringLiteral("child"))->relatedTo(), expectedUid);
        // True only where a replacement was expected, so the user is told of each change to the
        // data but the tab row is left out.
        if (expectedUid != QString::fromUtf8(uid) || expectedSummary != QString::fromUtf8(summary))
            QVERIFY(format.warnings().join(QLatin1Char(' ')).contains(QLatin1String("control character")));

        // Unchanged and changed, the uid and the link survive a save.
        first.todo(QStringLiteral("child"))->setSummary(QStringLiteral("changed"));
        Calendar second;
        QVERIFY2(format.fromString(&second, format.toString(&first)), qPrintable(format.errorString()));
        QVERIFY(second.incidence(expectedUid));
        QCOMPARE(second.incidence(expectedUid)->summary(), expectedSummary);
        QCOMPARE(second.todo(QStringLiteral("child"))->relatedTo(), expectedUid);
    }

    // The recurrence of a to-do or journal entry without a start is its own
    // even if it yields nothing: written again, changed or not.
    void recurrenceWithoutStartIsWritten_data()
    {
        QTest::addColumn<QString>("component");
        QTest::newRow("to-do") << QStringLiteral("VTODO");
        QTest::newRow("journal") << QStringLiteral("VJOURNAL");
    }

    void recurrenceWithoutStartIsWritten()
    {
        QFETCH(QString, component);
        // The component's name is needed at its beginning and its end; one arg() call fills both
        // places.
        const QString text = QStringLiteral("BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:%1\nUID:r\nSUMMARY:s\n"
                                            "RRULE:FREQ=WEEKLY;COUNT=3\nEXRULE:FREQ=MONTHLY\nRDATE:20240105T100000Z\n"
                                            "END:%1\nEND:VCALENDAR\n")
                                 .arg(component);
        Calendar first;
        ICalFormat format;
        QVERIFY2(format.fromString(&first, text), qPrintable(format.errorString()));
        // Changing the summary makes the writer produce the entry from the model, so the rules in
        // the text are not simply copied from the source.
        first.incidence(QStringLiteral("r"))->setSummary(QStringLiteral("changed"));
        const QString written = format.toString(&first);
        QVERIFY2(written.contains(QLatin1String("RRULE:FREQ=WEEKLY;COUNT=3")), qPrintable(written));
        QVERIFY2(written.contains(QLatin1String("EXRULE:FREQ=MONTHLY")), qPrintable(written));
        QVERIFY2(written.contains(QLatin1String("RDATE:20240105T100000Z")), qPrintable(written));

        // Made in memory, too.
        const Incidence::Ptr fresh = first.incidence(QStringLiteral("r"))->clone();
        fresh->setUid(QStringLiteral("fresh"));
        const QString alone = format.toICalString(fresh);
        QVERIFY2(alone.contains(QLatin1String("RRULE:FREQ=WEEKLY;COUNT=3")), qPrintable(alone));
    }

    // An UNTIL that cannot be read never makes a rule endless: the entry
    // does not recur by it, a warning says why, and the rule is written
    // back as it was read.
    void unreadableUntilIsNotEndless()
    {
        // Read as year, month and day the value has month 00 and day 54, so it is no date.
        const QString text = QStringLiteral("BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:u\n"
                                            "DTSTART:20240101T100000Z\nSUMMARY:s\nRRULE:FREQ=DAILY;UNTIL=10120054\n"
                                            "END:VEVENT\nEND:VCALENDAR\n");
        Calendar first;
        ICalFormat format;
        QVERIFY2(format.fromString(&first, text), qPrintable(format.errorString()));
        QVERIFY(format.warnings().join(QLatin1Char(' ')).contains(QLatin1String("UNTIL")));
        const Event::Ptr e = first.event(QStringLiteral("u"));
        QVERIFY(!e->recurs());
        // The event starts on 1 January. If the daily rule had lost its end, every day of June
        // would hold an occurrence.
        QCOMPARE(first.rawEvents(QDate(2024, 6, 1), QDate(2024, 6, 30)).size(), 0);
        // Needed for the last check: the rule has to survive the writing of a changed entry, not
        // just the copying of an unchanged one.
        e->setSummary(QStringLiteral("changed"));
        const QString written = format.toString(&first);
        QVERIFY2(written.contains(QLatin1String("RRULE:FREQ=DAILY;UNTIL=10120054")), qPrintable(written));
    }

    // An escaped comma is part of a category; an address that is not a
    // mailto: one is written as it was given.
    void valuesKeepTheirMeaning()
    {
        // In the file the first comma is escaped and the second separates, so the line gives two
        // categories. The next CATEGORIES line adds a third and does not replace them.
        const QString text =
            QStringLiteral("BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:v\nDTSTART:20240101T100000Z\n"
                           "CATEGORIES:Meeting\\, John,Work\nCATEGORIES:Other\n"
                           "ORGANIZER;CN=Org:urn:uuid:0b3a\nATTENDEE:mailto:a@b.org\n"
                           "ATTENDEE;CN=Room:urn:room:1\nEND:VEVENT\nEND:VCALENDAR\n");
        Calendar cal;
        ICalFormat format;
        QVERIFY2(format.fromString(&cal, text), qPrintable(format.errorString()));
        const Event::Ptr e = cal.event(QStringLiteral("v"));
        QCOMPARE(e->categories(),
                 (QStringList{QStringLiteral("Meeting, John"), QStringLiteral("Work"), QStringLiteral("Other")}));
        // For an address that is no mailto: one, the whole of it is kept as the e-mail, scheme
        // included. The writer needs it in full to give it back.
        QCOMPARE(e->organizer().email(), QStringLiteral("urn:uuid:0b3a"));
        Event::Ptr fresh(new Event);
        fresh->assign(*e);
        // The copy differs from what was read by its uid, so its addresses have to pass through
        // the writer.
        fresh->setUid(QStringLiteral("fresh"));
        const QString written = format.toICalString(fresh);
        // Both halves are needed: the address must stand directly behind the colon, and no mailto:
        // may have been put in front of another scheme.
        QVERIFY2(written.contains(QLatin1String(":urn:uuid:0b3a\r\n"))
                     && !written.contains(QLatin1String("mailto:urn")),
                 qPrintable(written));
        QVERIFY2(written.contains(QLatin1String(":urn:room:1\r\n")), qPrintable(written));
        QVERIFY2(written.contains(QLatin1String("mailto:a@b.org")), qPrintable(written));
        const Incidence::Ptr back = format.readIncidence(written);
        QVERIFY(back);
        // If the comma were written without its escape, the first category would come back as two.
        QCOMPARE(back->categories(), e->categories());
    }

    // Starts from an event made in memory, so there is no source text to fall back on and each
    // value has to go through escaping and back.
    void textsSurviveEscaping()
    {
        Event::Ptr e(new Event);
        e->setUid(QStringLiteral("esc"));
        e->setDtStart(QDateTime(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC));
        // Comma, semicolon and backslash each have a meaning in iCalendar texts. The line breaks
        // in the next two values have to be escaped as well, or they would end the property.
        e->setSummary(QStringLiteral("a, b; c\\d"));
        e->setDescription(QStringLiteral("<b>bold</b>\nnext"), true);
        e->setCustomProperty("ORVANE", "NOTE", QStringLiteral("two\nlines"));
        e->setCategories(QStringList{QStringLiteral("Ünïcode"), QStringLiteral("x")});
        ICalFormat format;
        const Incidence::Ptr back = format.readIncidence(format.toICalString(e));
        QVERIFY(back);
        QVERIFY(e->equals(*back));
    }
};

// Tests that read a time without a zone or look up a midnight in local time expect Berlin, so
// another zone here would make them fail.
ORVANE_TEST_MAIN(TestChronexFormat, "Europe/Berlin", "en_US")
#include "test_chronexformat.moc"
