/*
 * Runs the demo end to end: command line parsing, the sample data, the main window and its list
 * view, and the host's editing and deleting. The store-backed tests each open a store on a fresh
 * temporary folder, fill it, and build a window on it, then compare what the list shows with what
 * the store holds. Store changes are reported through the event loop, so a test has to call
 * settle() after writing and before reading rows. The clock and the dialog and message box
 * handlers are process-wide state, set up and put back around each test.
 */
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "demooptions.h"
#include "folderstore.h"
#include "incidencedialog.h"
#include "listview.h"
#include "mainwindow.h"
#include "sampledata.h"
#include "talclock.h"
#include "talmessagebox.h"
#include "talmodal.h"
#include "demotestsupport.h"
#include "testmain.h"

using namespace OrvaneDemo;

namespace {

// The one day the tests share: fixed clock, parser default, sample data and window all use it, so
// rows that depend on the date come out the same on any day the tests run.
const QDate wednesday(2024, 3, 6);

using OrvaneDemoTest::settle;

// Reads column 0 of the top-level rows only; child rows are not visited. A view without a tree
// gives an empty list, which makes a check for an expected row fail but lets a check for a missing
// row pass.
QStringList summaries(Orvane::EventView *view)
{
    auto *tree = view->findChild<QTreeWidget *>();
    QStringList texts;
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
        texts.append(tree->topLevelItem(i)->text(0));
    }
    return texts;
}

// A prefix is enough because some rows carry text after the summary, such as "Team meeting
// (next:". It also means that "Dentist" matches "Dentist, rescheduled".
bool containsPrefix(const QStringList &texts, const QString &prefix)
{
    return std::any_of(texts.begin(), texts.end(), [&](const QString &text) { return text.startsWith(prefix); });
}

} // namespace

// Qt Test finds the tests as private slots through the meta-object, so a new test has to be
// declared in this section to run.
class TestDemo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row.
    void init() { TalClock::setFixed(QDateTime(wednesday, QTime(12, 0))); }

    void cleanup()
    {
        // Runs after a failed test as well, so a handler whose test returned early from a QVERIFY
        // does not answer dialogs in the next one.
        TalClock::reset();
        TalModal::resetHandlers();
        TalMessageBox::setHandler({});
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("accepted");
        // A piece of text the error message has to contain. It is empty for accepted rows, where
        // it is not looked at.
        QTest::addColumn<QString>("errorPart");

        QTest::newRow("nothing") << QStringList{} << true << QString();
        QTest::newRow("everything") << QStringList{"--store", "/tmp/s", "--screenshot", "a.png",
                                                   "--view",  "list",   "--date",       "2024-03-06"}
                                    << true << QString();
        QTest::newRow("unknown option") << QStringList{"--colour"} << false << QStringLiteral("colour");
        QTest::newRow("unknown view") << QStringList{"--view", "gantt"} << false << QStringLiteral("gantt");
        QTest::newRow("bad date") << QStringList{"--date", "6.3.2024"} << false << QStringLiteral("YYYY-MM-DD");
        // Well formed but not a day: February 2024 ends on the 29th, so checking the pattern alone
        // would let it through.
        QTest::newRow("impossible date") << QStringList{"--date", "2024-02-30"} << false
                                         << QStringLiteral("2024-02-30");
        QTest::newRow("missing value") << QStringList{"--store"} << false << QStringLiteral("store");
        QTest::newRow("not a png") << QStringList{"--screenshot", "shot.jpg"} << false << QStringLiteral("shot.jpg");
        QTest::newRow("stray argument") << QStringList{"extra"} << false << QStringLiteral("extra");
        // Refused even though both values agree.
        QTest::newRow("repeated option") << QStringList{"--view", "list", "--view", "list"} << false
                                         << QStringLiteral("view");
    }

    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, accepted);
        QFETCH(QString, errorPart);

        DemoOptions options;
        QString error;
        QString help;
        // The program name goes first, as in a real argument list. "list" is the only view name
        // passed as known, which is why "gantt" is refused, and wednesday is the date to fall back
        // on.
        const bool ok = parseDemoOptions(QStringList{"orvane-demo"} + arguments, {QStringLiteral("list")}, wednesday,
                                         &options, &error, &help);
        QCOMPARE(ok, accepted);
        // Checked ahead of the branch below, so the help text has to be filled in for refused
        // arguments too.
        QVERIFY(help.contains(QStringLiteral("--screenshot")));
        if (!accepted) {
            QVERIFY2(error.contains(errorPart), qPrintable(error));
            return;
        }
        // One comparison serves both accepted rows: "nothing" gets the fallback date, and
        // "everything" names the same day, 2024-03-06.
        QCOMPARE(options.date, wednesday);
    }

    // Two first runs on the same date store the same entries under the same
    // uids, so what they show is the same.
    void sampleDataIsTheSameOnEveryFirstRun()
    {
        QStringList uidsOfRun[2];
        for (QStringList &uids : uidsOfRun) {
            QTemporaryDir dir;
            QString error;
            Aurex::FolderStore *store = Aurex::FolderStore::open(dir.path(), this, &error);
            QVERIFY2(store, qPrintable(error));
            QVERIFY2(writeSampleDataIfEmpty(store, wednesday, &error), qPrintable(error));
            settle(store);
            for (const Aurex::Collection &collection : store->collections()) {
                for (const Aurex::Item &item : store->items(collection.id())) {
                    const auto incidence = item.payload();
                    // Calendar name, uid and summary together, so an entry that moved to another
                    // calendar or changed its uid shows up as a difference.
                    uids.append(collection.name() + QLatin1Char('/') + incidence->uid() + QLatin1Char('/')
                                + incidence->summary());
                }
            }
            // Sorting leaves the order in which the store lists calendars and items out of the
            // comparison.
            uids.sort();
            // Comes before dir removes its folder at the end of the iteration, so the store never
            // outlives its files.
            delete store;
        }
        // Two empty runs would compare equal and prove nothing.
        QVERIFY(!uidsOfRun[0].isEmpty());
        QCOMPARE(uidsOfRun[1], uidsOfRun[0]);
    }

    void mainWindowShowsTheSampleData()
    {
        QTemporaryDir dir;
        QString error;
        Aurex::FolderStore *store = Aurex::FolderStore::open(dir.path(), this, &error);
        QVERIFY2(store, qPrintable(error));
        QVERIFY2(writeSampleDataIfEmpty(store, wednesday, &error), qPrintable(error));
        settle(store);
        const int calendarCount = store->collections().size();
        QCOMPARE(calendarCount, 3);
        // A second run leaves a filled store alone.
        QVERIFY(writeSampleDataIfEmpty(store, wednesday, &error));
        QCOMPARE(store->collections().size(), calendarCount);

        MainWindow window(store, wednesday);
        QVERIFY(window.showView(QStringLiteral("list")));
        Orvane::EventView *list = window.view(QStringLiteral("list"));
        QVERIFY(list);
        QCOMPARE(window.findChild<QListWidget *>(QStringLiteral("calendarList"))->count(), calendarCount);

        const QStringList rows = summaries(list);
        for (const char *expected : {"Dentist", "Morning run (next:", "Morning run (late start)",
                                     "Team meeting (next:", "Trip to the lakes", "Plan the trip", "Book the hotel",
                                     "Reading notes", "Retrospective", "Conference", "Anna's birthday (30 years)"}) {
            QVERIFY2(
                containsPrefix(rows, QString::fromLatin1(expected)),
                qPrintable(QStringLiteral("%1 missing from %2").arg(QString::fromLatin1(expected), rows.join(" | "))));
        }

        // Unchecking a calendar takes its rows out of the views.
        QListWidgetItem *family = window.findChild<QListWidget *>(QStringLiteral("calendarList"))
                                      ->findItems(QStringLiteral("Family"), Qt::MatchExactly)
                                      .value(0);
        // value(0) yields null when no calendar has that name, so this stops the test before the
        // pointer is used.
        QVERIFY(family);
        // There is no settle() after either change of the check box: the rows have to be gone, or
        // back, by the time setCheckState() returns.
        family->setCheckState(Qt::Unchecked);
        QVERIFY(!containsPrefix(summaries(list), QStringLiteral("Anna's birthday")));
        family->setCheckState(Qt::Checked);
        QVERIFY(containsPrefix(summaries(list), QStringLiteral("Anna's birthday")));
    }

    // A calendar file that does not read is offered read-only, with the
    // reader's complaint as its tool tip; the complaint quotes the file, so
    // it is shown as written, never as markup.
    void brokenCalendarIsMarkedReadOnly()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("broken.ics")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The start date is what cannot be read, while the uid carries markup for the complaint to
        // quote.
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:<b>bold</b>\r\n"
                   "DTSTART:garbage\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        file.close();
        QString error;
        // Both expectations have to be in place before the store opens. Qt Test also fails the
        // test if an expected warning does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Can't parse")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("read-only")));
        Aurex::FolderStore *store = Aurex::FolderStore::open(dir.path(), this, &error);
        QVERIFY2(store, qPrintable(error));
        settle(store);

        MainWindow window(store, wednesday);
        auto *calendars = window.findChild<QListWidget *>(QStringLiteral("calendarList"));
        QCOMPARE(calendars->count(), 1);
        const QString tip = calendars->item(0)->toolTip();
        // The uid <b>bold</b> has to arrive escaped, so that a tool tip drawn as rich text shows
        // the tags as characters.
        QVERIFY2(tip.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;")), qPrintable(tip));
        QVERIFY2(!tip.contains(QStringLiteral("<b>")), qPrintable(tip));
    }

    // What another program stored shows after File > Reload.
    void fileMenuReloadReadsTheStoreAgain()
    {
        QTemporaryDir dir;
        QString error;
        Aurex::FolderStore *store = Aurex::FolderStore::open(dir.path(), this, &error);
        QVERIFY2(store, qPrintable(error));
        QVERIFY2(writeSampleDataIfEmpty(store, wednesday, &error), qPrintable(error));
        settle(store);
        MainWindow window(store, wednesday);
        QVERIFY(window.showView(QStringLiteral("list")));
        Orvane::EventView *list = window.view(QStringLiteral("list"));
        QVERIFY(containsPrefix(summaries(list), QStringLiteral("Dentist")));

        {
            // A second store on the same folder plays the other program. It is gone at the end of
            // this block, before the window reloads.
            std::unique_ptr<Aurex::FolderStore> other(Aurex::FolderStore::open(dir.path()));
            QVERIFY(other);
            bool changed = false;
            for (const Aurex::Collection &collection : other->collections()) {
                for (const Aurex::Item &item : other->items(collection.id())) {
                    if (item.payload()->summary() != QLatin1String("Dentist"))
                        continue;
                    // The change is made on a clone, leaving the payload held by the item as it
                    // was.
                    auto incidence = item.payload()->clone();
                    incidence->setSummary(QStringLiteral("Dentist, moved by another program"));
                    changed = other->modifyItem(item.id(), incidence, &error);
                }
            }
            // Also fails when no entry was called "Dentist", since changed then stays false.
            QVERIFY2(changed, qPrintable(error));
            settle(other.get());
        }

        QAction *reload = nullptr;
        for (QAction *action : window.findChildren<QAction *>()) {
            // The action is found by its text, including the ampersand that marks the shortcut
            // key.
            if (action->text() == QLatin1String("&Reload"))
                reload = action;
        }
        QVERIFY(reload);
        reload->trigger();
        settle(store);
        // The longer text is needed here, as plain "Dentist" already matched before the reload.
        QVERIFY(containsPrefix(summaries(list), QStringLiteral("Dentist, moved by another program")));
    }

    void hostCarriesOutEditAndDelete()
    {
        QTemporaryDir dir;
        QString error;
        Aurex::FolderStore *store = Aurex::FolderStore::open(dir.path(), this, &error);
        QVERIFY2(store, qPrintable(error));
        QVERIFY(writeSampleDataIfEmpty(store, wednesday, &error));
        settle(store);
        MainWindow window(store, wednesday);
        Orvane::EventView *list = window.view(QStringLiteral("list"));

        auto *tree = list->findChild<QTreeWidget *>();
        QTreeWidgetItem *dentist = tree->findItems(QStringLiteral("Dentist"), Qt::MatchExactly).value(0);
        QVERIFY(dentist);
        // The id is kept rather than the row, because it still names the entry after the summary
        // has changed.
        const Aurex::Item::Id id = dentist->data(0, Qt::UserRole).value<Aurex::Item::Id>();

        // Edit: the view asks, the host's dialog changes the summary, the
        // changer stores it and the host reports it back to the view.
        TalModal::setDialogHandler([](QDialog *dialog) {
            auto *incidenceDialog = qobject_cast<IncidenceDialog *>(dialog);
            // Any other dialog is cancelled, so an unexpected one changes nothing and the checks
            // below fail.
            if (!incidenceDialog) {
                return int(QDialog::Rejected);
            }
            incidenceDialog->summaryEdit()->setText(QStringLiteral("Dentist, rescheduled"));
            return int(QDialog::Accepted);
        });
        // The cast is not checked at run time; it relies on the view called "list" being a
        // ListView.
        static_cast<Orvane::ListView *>(list)->defaultItemAction(id);
        settle(store);
        QVERIFY2(summaries(list).contains(QStringLiteral("Dentist, rescheduled")),
                 qPrintable(summaries(list).join(" | ")));
        // Asks the store as well, so new text in the view alone is not enough.
        QCOMPARE(store->incidence(id)->summary(), QStringLiteral("Dentist, rescheduled"));

        // Delete, confirmed.
        TalMessageBox::setHandler([](const TalMessageBox::Request &) { return TalMessageBox::Continue; });
        // Looked up again by its new summary, since the row found earlier may have been replaced
        // by the update. The check on summaries() above has shown that such a row exists.
        tree->findItems(QStringLiteral("Dentist, rescheduled"), Qt::MatchExactly).value(0)->setSelected(true);
        const Aurex::Item::List selected = list->selectedIncidences();
        QCOMPARE(selected.size(), 1);
        window.deleteIncidence(selected.first());
        settle(store);
        // The prefix covers both the old and the new summary, so neither row may be left.
        QVERIFY(!containsPrefix(summaries(list), QStringLiteral("Dentist")));
        QVERIFY(!store->contains(id));
    }
};

ORVANE_TEST_MAIN(TestDemo, "Europe/Berlin", "en_US")
#include "test_demo.moc"
