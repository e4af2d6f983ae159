/*
 * Takes calendar files written by other programs through reading, one changed summary and saving,
 * and checks that the rest of each file survives. The comparison doesn't rely on the format class
 * under test: a small parser here unfolds and splits the text into components and properties, and
 * compareKept() sets the original against what was saved. One data function lists the fixture
 * files with the uid to change, and the other round-trip tests reuse it. Further tests hold an
 * incremental save against a whole one, go through the folder store, and compare the occurrences
 * the files expand to. The clock is pinned before each test because written entries carry a time
 * stamp.
 */
#include "calendar.h"
#include "folderstore.h"
#include "icalformat.h"
#include "occurrenceiterator.h"
#include "storefixture.h"
#include "talclock.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Chronex;

// Calendars written by other programs (one case per file in interop/, its
// README says what each holds) through a read, one change, two saves and a
// re-read.

namespace {

// Gives an empty string when the file isn't found or can't be opened, so a caller has to check for
// that or let the parse fail.
QString readFixture(const QString &name)
{
    QFile f(QFINDTESTDATA(QStringLiteral("interop/") + name));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// One content line split into its parts, the parameters as written.
struct Property {
    QString name;
    QStringList parameters;
    QString value;

    // Puts the line together again without folding. The name was upper-cased by split(), so its
    // case is no difference in a comparison; the case of parameters and value is.
    QString text() const
    {
        return name + (parameters.isEmpty() ? QString() : QLatin1Char(';') + parameters.join(QLatin1Char(';')))
            + QLatin1Char(':') + value;
    }
};

// Cuts at semicolons up to the first colon outside quotes; the rest is the value, further colons
// included. ATTENDEE;CN="Doe: J";ROLE=CHAIR:mailto:x gives the name ATTENDEE, the parameters
// CN="Doe: J" and ROLE=CHAIR, and the value mailto:x.
Property split(const QString &line)
{
    Property p;
    QStringList parts;
    QString current;
    bool quoted = false;
    int i = 0;
    for (; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // Only toggles the state; the quote itself is still appended below, so parameters stay as
        // written.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && (c == QLatin1Char(';') || c == QLatin1Char(':'))) {
            parts.append(current);
            current.clear();
            if (c == QLatin1Char(':'))
                break;
            continue;
        }
        current += c;
    }
    // A line without any separator leaves the list empty, and value(0) then gives an empty name
    // where at(0) would assert.
    p.name = parts.value(0).toUpper();
    p.parameters = parts.mid(1);
    p.value = line.mid(i + 1);
    return p;
}

// Every component of a text by a key made of its path, uid and recurrence
// id, with its own properties; the VCALENDARs of a text count as one.
using Components = QMap<QString, QList<Property>>;

// Works in two passes: folded lines are joined first, since a fold may fall anywhere in a line,
// even inside a name; then BEGIN and END drive a stack, and each component is filed when its END
// comes, inner ones before the one around them.
Components components(const QString &text)
{
    QStringList lines;
    // CRLF is tried first so that it counts as one break.
    for (const QString &physical : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        // A leading space or tab marks a continuation, and just that one character is taken off:
        // "SUMM" followed by " ARY:x" becomes "SUMMARY:x". Further blanks belong to the content.
        if (!lines.isEmpty() && (physical.startsWith(QLatin1Char(' ')) || physical.startsWith(QLatin1Char('\t'))))
            lines.last() += physical.mid(1);
        else if (!physical.isEmpty())
            lines.append(physical);
    }
    // A component whose END hasn't come yet; properties go to the innermost one.
    struct Open {
        QString name;
        QList<Property> properties;
    };
    QList<Open> stack;
    Components out;
    for (const QString &line : std::as_const(lines)) {
        const Property p = split(line);
        if (p.name == QLatin1String("BEGIN")) {
            stack.append({p.value.toUpper(), {}});
        } else if (p.name == QLatin1String("END") && !stack.isEmpty()) {
            const Open done = stack.takeLast();
            QString key;
            // The path holds the names of the enclosing components but not their uids: an alarm's
            // key is VCALENDAR/VEVENT/VALARM whichever event it belongs to.
            for (const Open &o : std::as_const(stack))
                key += o.name + QLatin1Char('/');
            key += done.name;
            // TZID tells time zones apart, and SEQUENCE two revisions of the same entry. The
            // values are added in the order they stand in the text, so an event with UID a and
            // then SEQUENCE 2 gets the key "VCALENDAR/VEVENT a 2".
            for (const Property &q : done.properties) {
                if (q.name == QLatin1String("UID") || q.name == QLatin1String("RECURRENCE-ID")
                    || q.name == QLatin1String("TZID") || q.name == QLatin1String("SEQUENCE"))
                    key += QLatin1Char(' ') + q.value;
            }
            // Merged under one key, so a file holding several calendars can be compared with a
            // save that writes one.
            if (done.name == QLatin1String("VCALENDAR")) {
                out[done.name] += done.properties;
                continue;
            }
            // Equal keys get #2, #3 and so on in the order of the text. Components that share a
            // key, such as alarms, are therefore paired by position when two texts are compared.
            QString unique = key;
            for (int n = 2; out.contains(unique); ++n)
                unique = key + QLatin1Char('#') + QString::number(n);
            out.insert(unique, done.properties);
        } else if (!stack.isEmpty()) {
            stack.last().properties.append(p);
        }
    }
    return out;
}

// Sorted, so the order of properties within a component doesn't count, while repeated ones stay in
// the list and their number does. The names to leave out must be in upper case, as split() makes
// them.
QStringList texts(const QList<Property> &properties, const QStringList &leaveOut)
{
    QStringList list;
    for (const Property &p : properties) {
        if (!leaveOut.contains(p.name))
            list.append(p.text());
    }
    list.sort();
    return list;
}

int incidenceComponents(const Components &all)
{
    int n = 0;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        // The space at the end matters: it follows the component name only when an identifying
        // value was added, and it keeps out alarms, whose path goes on with a slash instead.
        static const QRegularExpression top(QStringLiteral("^VCALENDAR/(VEVENT|VTODO|VJOURNAL) "));
        if (top.match(it.key()).hasMatch())
            ++n;
    }
    return n;
}

// The date part has a fixed width: in "09-01 12:00" the time begins at index 6, which
// occurrences() uses to cut the date off an end time.
QString utc(const QDateTime &dt)
{
    return dt.toUTC().toString(QStringLiteral("MM-dd HH:mm"));
}

// Lists what starts or runs in the window as text, in the order the iterator gives it, so the
// comparisons below check that order too.
QStringList occurrences(const Calendar &cal, const QDate &first, const QDate &last)
{
    OccurrenceIterator it(cal, QDateTime(first, QTime(0, 0), Qt::UTC), QDateTime(last, QTime(23, 59), Qt::UTC));
    QStringList seen;
    while (it.hasNext()) {
        it.next();
        const Incidence::Ptr i = it.incidence();
        const QDateTime start = it.occurrenceStartDate();
        // An all-day start is a date and not an instant. Converted to UTC it could slip a day:
        // midnight of 1 July in Berlin is 22:00 on 30 June.
        if (i->allDay())
            seen.append(start.date().toString(QStringLiteral("MM-dd")));
        else
            seen.append(utc(start) + QLatin1Char('-') + utc(i->endDateForStart(start)).mid(6));
    }
    return seen;
}

} // namespace

class TestChronexInterop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row as well, so a row that moves the clock on doesn't affect the next
    // one.
    void init() { TalClock::setFixed(QDateTime(QDate(2025, 2, 3), QTime(4, 5, 6), Qt::UTC)); }
    void cleanup() { TalClock::reset(); }

    void saveKeepsEverything_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("uid"); // the entry whose summary changes
        const QStringList files = QDir(QFINDTESTDATA(QStringLiteral("interop"))).entryList({QStringLiteral("*.ics")});
        // Without this, a directory that wasn't found or lost files would just give fewer rows,
        // and the test would pass having checked little.
        QVERIFY(files.size() >= 31);
        for (const QString &file : files) {
            const QString text = readFixture(file);
            // The first UID line of the file names the entry to change. With (?m) the anchors
            // match at every line, and trimmed() drops a carriage return that may be left at the
            // end.
            static const QRegularExpression uid(QStringLiteral("(?m)^UID:(.*)$"));
            QTest::newRow(qPrintable(file)) << file << uid.match(text).captured(1).trimmed();
        }
    }

    void saveKeepsEverything()
    {
        QFETCH(QString, file);
        QFETCH(QString, uid);
        const QString original = readFixture(file);
        QVERIFY(!original.isEmpty());

        // Opens writable: read without error and without leaving anything out.
        Calendar cal(QTimeZone("Europe/Berlin"));
        ICalFormat format;
        QVERIFY2(format.fromString(&cal, original), qPrintable(format.errorString()));
        for (const QString &w : format.warnings())
            QVERIFY2(!w.contains(QLatin1String("X-LIC")) && !w.contains(QLatin1String("property")), qPrintable(w));
        const Components before = components(original);
        // Each entry in the text must be accounted for, either held or counted as superseded. Two
        // copies of one uid with different sequences give one of each, which makes two.
        QCOMPARE(cal.incidenceCount() + format.supersededCount(), incidenceComponents(before));

        const Incidence::Ptr changed = cal.incidence(uid);
        QVERIFY(changed);
        // The comma is deliberate: iCalendar text escapes it, and compareKept() looks for the
        // escaped form.
        changed->setSummary(QStringLiteral("changed, once"));
        const QString firstSave = format.toString(&cal);
        // Writing must not alter what the next write gives, so a second save with no change in
        // between has to be identical.
        QCOMPARE(format.toString(&cal), firstSave);

        // The saved text is read into a fresh calendar and saved once more. A loss that appears
        // only when the format reads its own output shows in this second save, which is the one
        // compared.
        Calendar again(QTimeZone("Europe/Berlin"));
        QVERIFY2(format.fromString(&again, firstSave), qPrintable(format.errorString()));
        const QString secondSave = format.toString(&again);
        Calendar last(QTimeZone("Europe/Berlin"));
        QVERIFY2(format.fromString(&last, secondSave), qPrintable(format.errorString()));
        // Here the format reads the summary back; compareKept() then checks the same text through
        // the parser above.
        QCOMPARE(last.incidence(uid)->summary(), QStringLiteral("changed, once"));

        // Everything else as it was, property by property with parameters.
        compareKept(original, secondSave, uid, changed->revision());
    }

    // A save that writes only what changed since the last one (as the
    // folder store saves) gives the bytes a whole write gives, for every
    // file: after a change, and after the changed entry is deleted.
    void storedAgainAsAWholeWriteWould_data() { saveKeepsEverything_data(); }

    // Two calendars start from the same text and get the same changes, so any difference in the
    // bytes comes from the way of writing.
    void storedAgainAsAWholeWriteWould()
    {
        QFETCH(QString, file);
        QFETCH(QString, uid);
        const QString original = readFixture(file);
        Calendar stored(QTimeZone("Europe/Berlin"));
        Calendar whole(QTimeZone("Europe/Berlin"));
        ICalFormat format;
        QVERIFY2(format.fromString(&stored, original), qPrintable(format.errorString()));
        QVERIFY2(format.fromString(&whole, original), qPrintable(format.errorString()));
        // Compared once before any change; this save is also the one that the later storeText()
        // calls build on.
        QCOMPARE(format.storeText(&stored), format.toUtf8(&whole));
        for (Calendar *cal : {&stored, &whole})
            cal->incidence(uid)->setSummary(QStringLiteral("changed, once"));
        QCOMPARE(format.storeText(&stored), format.toUtf8(&whole));
        // Both calendars have just been saved with the change, so the deletion is the only thing
        // new to the next save.
        for (Calendar *cal : {&stored, &whole})
            QVERIFY(cal->deleteIncidence(cal->incidence(uid)));
        QCOMPARE(format.storeText(&stored), format.toUtf8(&whole));
    }

    // The folder store writes a changed copy of an entry and reads it back
    // (to see that it can), gives the stored entry its contents and keeps
    // the text the copy was written as, and what that text read back as:
    // the next save, and the next change merged into that text, write what
    // merging with the text as read again would, for every file.
    void writtenCopyKeptAsMergingAgainWould_data() { saveKeepsEverything_data(); }

    // Both calendars go through the same steps, and only one of them is given the written text to
    // keep. Equal saves then show that keeping it is a shortcut without effect on the result.
    void writtenCopyKeptAsMergingAgainWould()
    {
        QFETCH(QString, file);
        QFETCH(QString, uid);
        const QString original = readFixture(file);
        Calendar kept(QTimeZone("Europe/Berlin"));
        Calendar merged(QTimeZone("Europe/Berlin"));
        ICalFormat format;
        for (Calendar *cal : {&kept, &merged})
            QVERIFY2(format.fromString(cal, original), qPrintable(format.errorString()));
        // Two rounds are needed: the second change is merged into the text kept in the first, a
        // case that one round wouldn't reach.
        const QStringList summaries{QStringLiteral("changed, once"), QStringLiteral("changed, twice")};
        for (const QString &summary : summaries) {
            for (Calendar *cal : {&kept, &merged}) {
                const Incidence::Ptr entry = cal->incidence(uid);
                // The change goes into a clone, and the entry takes it over only after the clone
                // was written and read back. An entry that couldn't be read again would thus leave
                // the calendar's own untouched.
                const Incidence::Ptr copy = entry->clone();
                copy->setSummary(summary);
                const QString text = format.toICalString(copy);
                QVERIFY(!text.isEmpty());
                ICalFormat reader;
                const Incidence::Ptr back = reader.readIncidence(text);
                QVERIFY(back);
                QVERIFY(entry->assign(*copy));
                QVERIFY(cal->updateIncidence(entry));
                if (cal == &kept) {
                    // From here the entry's text already holds the change, so it has to count as
                    // unchanged, or the next save would write it anew.
                    ICalFormat::keepWrittenText(*entry, *copy, back);
                    QVERIFY(!entry->changedSinceRead());
                }
            }
            // Later, as the save follows: a text written anew would say so.
            TalClock::setFixed(TalClock::now().addSecs(60));
            QCOMPARE(format.storeText(&kept), format.storeText(&merged));
        }
    }

    // The same through the folder store: the file opens writable, and a
    // change stored through it keeps the rest of the file.
    void storeKeepsEverything_data() { saveKeepsEverything_data(); }

    void storeKeepsEverything()
    {
        QFETCH(QString, file);
        QFETCH(QString, uid);
        const QString original = readFixture(file);
        OrvaneTest::StoreFixture f;
        QVERIFY(f.isValid());
        {
            // The braces around this close the file, and so flush it, before the store is reopened
            // and reads it.
            QFile out(QDir(f.path()).filePath(QStringLiteral("case.ics")));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(original.toUtf8());
        }
        f.reopen();
        const Aurex::Collection::List collections = f.store()->collections();
        QCOMPARE(collections.size(), 1);
        // An empty error and the right to change items together show that the file was taken in
        // full and not opened for reading only.
        QVERIFY2(f.store()->collectionError(collections.first().id()).isEmpty(),
                 qPrintable(f.store()->collectionError(collections.first().id())));
        QVERIFY(collections.first().rights() & Aurex::Collection::CanChangeItem);
        Aurex::Item target;
        // Exceptions share the uid of their series, so entries with a recurrence id are passed
        // over to reach the series itself.
        for (const Aurex::Item &item : f.store()->items(collections.first().id())) {
            const Chronex::Incidence::Ptr i = f.store()->incidence(item.id());
            if (i && i->uid() == uid && !i->hasRecurrenceId())
                target = item;
        }
        QVERIFY(target.isValid());
        // Changes a clone and hands that to modifyItem(), so the store can still compare it with
        // the entry it holds.
        const Chronex::Incidence::Ptr changed = f.store()->incidence(target.id())->clone();
        changed->setSummary(QStringLiteral("changed, once"));
        QString error;
        QVERIFY2(f.store()->modifyItem(target.id(), changed, &error), qPrintable(error));
        // Must succeed before the file is read, since the result is judged by what is on disk.
        QVERIFY(f.settle());
        QFile saved(QDir(f.path()).filePath(QStringLiteral("case.ics")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        compareKept(original, QString::fromUtf8(saved.readAll()), uid, changed->revision());
    }

private:
    // Everything of original is in saved, property by property with
    // parameters, but the changed entry's summary (with its parameters
    // kept) and stamp.
    void compareKept(const QString &original, const QString &saved, const QString &uid, int revision)
    {
        // A failing check in here returns from this helper alone and not from the test, so callers
        // use it as their last step.
        const Components before = components(original);
        const QString secondSave = saved;
        const Components after = components(secondSave);
        // Finds the changed entry's key in the original: a direct child of the calendar, hence one
        // slash, with the uid and without a recurrence id. Where a file holds copies with SEQUENCE
        // 1 and 2, the revision picks the one that was read. Revision 0 asks for no SEQUENCE line,
        // since an entry without one has that revision.
        const QString changedKey = [&] {
            for (auto it = before.cbegin(); it != before.cend(); ++it) {
                if (it.key().count(QLatin1Char('/')) != 1)
                    continue;
                const QStringList own = texts(it.value(), {});
                bool exception = false;
                for (const QString &line : own)
                    exception = exception || line.startsWith(QLatin1String("RECURRENCE-ID"));
                if (own.contains(QStringLiteral("UID:") + uid) && !exception
                    && (revision == 0 || own.contains(QStringLiteral("SEQUENCE:%1").arg(revision))))
                    return it.key();
            }
            return QString();
        }();
        // Without a key no component would be granted a new summary, and the failure would show up
        // further down as a puzzling difference.
        QVERIFY2(!changedKey.isEmpty(), "the changed entry is in the original");
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QVERIFY2(after.contains(it.key()), qPrintable(QStringLiteral("%1 lost:\n%2").arg(it.key(), secondSave)));
            // Just two components may differ, and only in the properties named here: the calendar,
            // whose header the writer supplies, and the changed entry. All others are compared
            // whole.
            QStringList leaveOut;
            if (it.key() == QLatin1String("VCALENDAR"))
                leaveOut = QStringList{QStringLiteral("PRODID"), QStringLiteral("VERSION")};
            if (it.key() == changedKey)
                leaveOut = QStringList{QStringLiteral("DTSTAMP"), QStringLiteral("SUMMARY")};
            QCOMPARE(texts(after.value(it.key()), leaveOut), texts(it.value(), leaveOut));
        }
        // The other direction: nothing may be added but time zone definitions.
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            QVERIFY2(before.contains(it.key()) || it.key().startsWith(QLatin1String("VCALENDAR/VTIMEZONE")),
                     qPrintable(QStringLiteral("%1 added").arg(it.key())));

        // The changed summary keeps the parameters it had.
        Property summaryBefore;
        // If the entry had no summary, this stays empty, and the new one is then expected to have
        // no parameters either.
        for (const Property &p : before.value(changedKey)) {
            if (p.name == QLatin1String("SUMMARY"))
                summaryBefore = p;
        }
        Property summaryAfter;
        for (const Property &p : after.value(changedKey)) {
            if (p.name == QLatin1String("SUMMARY"))
                summaryAfter = p;
        }
        // The comma comes back escaped because these are the raw values of the text, not what the
        // format class makes of them.
        QCOMPARE(summaryAfter.value, QStringLiteral("changed\\, once"));
        QCOMPARE(summaryAfter.parameters, summaryBefore.parameters);
    }

private Q_SLOTS:

    // The occurrences of each case in a window, in UTC ("MM-dd HH:mm-HH:mm",
    // all-day ones by their dates), every entry of the file together.
    void occurrencesInAWindow_data()
    {
        // Equal start and end times in a row mean an occurrence without duration.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("expected");
        // The override's shift applies to every later occurrence.
        QTest::newRow("this and future") << QStringLiteral("a1_thisandfuture.ics") << QDate(2024, 9, 1)
                                         << QDate(2024, 9, 30) << QStringList{QStringLiteral("09-01 12:00-13:00"),
                                                                              QStringLiteral("09-02 12:00-13:00"),
                                                                              QStringLiteral("09-03 15:00-16:00"),
                                                                              QStringLiteral("09-04 15:00-16:00"),
                                                                              QStringLiteral("09-05 15:00-16:00"),
                                                                              QStringLiteral("09-06 15:00-16:00")};
        // An override without RANGE is one occurrence, rules or not.
        QTest::newRow("override with rule")
            << QStringLiteral("a2_override_with_rrule.ics") << QDate(2024, 6, 1) << QDate(2024, 9, 30)
            << QStringList{QStringLiteral("07-01"), QStringLiteral("07-09"), QStringLiteral("07-15"),
                           QStringLiteral("07-22")};
        // Weekly at 09:00 by the file's own summer-time rules.
        QTest::newRow("own zone") << QStringLiteral("a3_custom_vtimezone.ics") << QDate(2024, 3, 1)
                                  << QDate(2024, 4, 30)
                                  << QStringList{QStringLiteral("03-18 08:00-09:00"),
                                                 QStringLiteral("03-25 08:00-09:00"),
                                                 QStringLiteral("04-01 07:00-08:00")};
        // The lengths of one, two and three hours show that a period brings its own duration
        // rather than taking the event's.
        QTest::newRow("periods") << QStringLiteral("a4_rdate_period.ics") << QDate(2024, 9, 1) << QDate(2024, 9, 30)
                                 << QStringList{QStringLiteral("09-12 12:00-13:00"),
                                                QStringLiteral("09-13 12:00-14:00"),
                                                QStringLiteral("09-14 12:00-15:00")};
        // The added date lasts five hours against one for the first, so its length is taken from
        // the period's own end.
        QTest::newRow("period with end") << QStringLiteral("p15_rdate_period.ics") << QDate(2024, 1, 1)
                                         << QDate(2024, 1, 31)
                                         << QStringList{QStringLiteral("01-01 10:00-11:00"),
                                                        QStringLiteral("01-05 10:00-15:00")};
        QTest::newRow("empty text") << QStringLiteral("a5_empty_text.ics") << QDate(2024, 9, 1) << QDate(2024, 9, 30)
                                    << QStringList{QStringLiteral("09-12 12:00-13:00"),
                                                   QStringLiteral("09-13 12:00-13:00")};
        // The copy of the higher sequence counts.
        QTest::newRow("higher sequence") << QStringLiteral("p19_dup_seq.ics") << QDate(2024, 1, 1) << QDate(2024, 1, 2)
                                         << QStringList{QStringLiteral("01-01 12:00-12:00")};
        // Another calendar scale is kept, not expanded: as a Gregorian rule
        // it would give 2025-02-10, which is no Chinese new year.
        QTest::newRow("calendar scales") << QStringLiteral("p12_rrule_ext.ics") << QDate(2025, 1, 1)
                                         << QDate(2025, 2, 28) << QStringList{QStringLiteral("01-31")};
        // Two occurrences at the same instant are both expected; the list isn't thinned out.
        QTest::newRow("zone links") << QStringLiteral("p23_links.ics") << QDate(2024, 1, 1) << QDate(2024, 1, 2)
                                    << QStringList{
                                           QStringLiteral("01-01 04:30-04:30"), QStringLiteral("01-01 08:00-08:00"),
                                           QStringLiteral("01-01 15:00-15:00"), QStringLiteral("01-01 15:00-15:00")};
    }

    void occurrencesInAWindow()
    {
        QFETCH(QString, file);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, expected);
        Calendar cal(QTimeZone("Europe/Berlin"));
        ICalFormat format;
        QVERIFY2(format.fromString(&cal, readFixture(file)), qPrintable(format.errorString()));
        QCOMPARE(occurrences(cal, first, last), expected);

        // Read again after a save, the same.
        Calendar again(QTimeZone("Europe/Berlin"));
        // Gives the save something to write anew, so it isn't only the text as read that comes
        // back. The summary isn't part of the listed occurrences, so the expected list stays the
        // same.
        cal.rawIncidences().first()->setSummary(QStringLiteral("changed"));
        QVERIFY2(format.fromString(&again, format.toString(&cal)), qPrintable(format.errorString()));
        QCOMPARE(occurrences(again, first, last), expected);
    }
};

ORVANE_TEST_MAIN(TestChronexInterop, "Europe/Berlin", "en_US")
#include "test_chronexinterop.moc"
