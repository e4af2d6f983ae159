/*
 * Drives the journal tab of a whole main window over a store in a temporary folder, then checks
 * the printed page on its own. One entry is edited, previewed and deleted through the buttons of
 * its frame, and store and view are compared along the way. Dialogs and message boxes are answered
 * by handlers, so each handler must be in place before the click that needs it. After a click that
 * writes, the store has to settle before the view is read again.
 */
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include "calendarutils.h"
#include "folderstore.h"
#include "incidencedialog.h"
#include "journaldateview.h"
#include "journalframe.h"
#include "incidenceprinting.h"
#include "journalview.h"
#include "mainwindow.h"
#include "sampledata.h"
#include "storefixture.h"
#include "talclock.h"
#include "talmessagebox.h"
#include "talmodal.h"
#include "testmain.h"

using namespace OrvaneDemo;

namespace {

// Sample data, window and fixed clock all use this day; the expected entries hold only while the
// three agree.
const QDate wednesday(2024, 3, 6);

void settle(Aurex::FolderStore *store)
{
    OrvaneTest::waitForStore(store);
}

// The entries from top to bottom, in the order of the date blocks and of the frames within each.
// The cast is unchecked, so the view must be the journal view.
QStringList entries(Orvane::EventView *view)
{
    QStringList texts;
    for (Orvane::JournalDateView *block : static_cast<Orvane::JournalView *>(view)->dateViews()) {
        for (Orvane::JournalFrame *frame : block->frames()) {
            const auto journal = Aurex::CalendarUtils::journal(frame->journal());
            // An entry without a summary is listed by the first line of its description: "a\nb"
            // gives "a".
            texts.append(journal->summary().isEmpty() ? journal->description().section(QLatin1Char('\n'), 0, 0)
                                                      : journal->summary());
        }
    }
    return texts;
}

// Matches the summary exactly and gives null when no frame has it. Callers look the frame up again
// after a change instead of keeping the pointer.
Orvane::JournalFrame *frameOf(Orvane::EventView *view, const QString &summary)
{
    for (Orvane::JournalDateView *block : static_cast<Orvane::JournalView *>(view)->dateViews()) {
        for (Orvane::JournalFrame *frame : block->frames()) {
            if (Aurex::CalendarUtils::journal(frame->journal())->summary() == summary) {
                return frame;
            }
        }
    }
    return nullptr;
}

// The text includes the mnemonic's ampersand: "&Edit" finds the button, "Edit" gives null.
QPushButton *button(Orvane::JournalFrame *frame, const QString &text)
{
    const auto buttons = frame->findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

} // namespace

class TestDemoJournal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { TalClock::setFixed(QDateTime(wednesday, QTime(12, 0))); }

    // Runs after a failed test too, so no handler is left holding references to that test's
    // locals.
    void cleanup()
    {
        TalClock::reset();
        TalModal::resetHandlers();
        TalMessageBox::setHandler({});
    }

    void journalTab()
    {
        QTemporaryDir dir;
        QString error;
        // Owned by the test object, so it outlives the window below that works on it.
        Aurex::FolderStore *store = Aurex::FolderStore::open(dir.path(), this, &error);
        QVERIFY2(store, qPrintable(error));
        QVERIFY(writeSampleDataIfEmpty(store, wednesday, &error));
        settle(store);
        MainWindow window(store, wednesday);
        QVERIFY(window.showView(QStringLiteral("journal")));
        Orvane::EventView *journal = window.view(QStringLiteral("journal"));
        QCOMPARE(journal->currentDateCount(), 7);
        // Newest first: Friday's retrospective above Wednesday's notes.
        QCOMPARE(entries(journal), (QStringList{QStringLiteral("Retrospective"), QStringLiteral("Reading notes")}));

        // Edit: the host's dialog changes the summary; the stored change is
        // reported back and shown.
        TalModal::setDialogHandler([](QDialog *dialog) {
            auto *incidenceDialog = qobject_cast<IncidenceDialog *>(dialog);
            if (!incidenceDialog) {
                return int(QDialog::Rejected);
            }
            incidenceDialog->summaryEdit()->setText(QStringLiteral("Reading notes, revised"));
            return int(QDialog::Accepted);
        });
        Orvane::JournalFrame *notes = frameOf(journal, QStringLiteral("Reading notes"));
        QVERIFY(notes);
        // Taken before the edit, because the summary used for the lookup is about to change while
        // the id still finds the entry.
        const Aurex::Item::Id id = notes->journal().id();
        QTest::mouseClick(button(notes, QStringLiteral("&Edit")), Qt::LeftButton);
        settle(store);
        QCOMPARE(store->incidence(id)->summary(), QStringLiteral("Reading notes, revised"));
        QCOMPARE(entries(journal),
                 (QStringList{QStringLiteral("Retrospective"), QStringLiteral("Reading notes, revised")}));

        // Print preview: Qt's preview dialog, asked through the modal seam,
        // renders the entry.
        QString previewed;
        // Replaces the edit handler. Rejected ends the preview at once; what a page contains is
        // checked in printedPage.
        TalModal::setDialogHandler([&previewed](QDialog *dialog) {
            if (qobject_cast<QPrintPreviewDialog *>(dialog)) {
                previewed = QStringLiteral("preview");
            }
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(
            button(frameOf(journal, QStringLiteral("Reading notes, revised")), QStringLiteral("Print preview")),
            Qt::LeftButton);
        QCOMPARE(previewed, QStringLiteral("preview"));

        // Delete, confirmed: it fires on press; the store loses the entry and
        // the view drops it.
        TalMessageBox::setHandler([](const TalMessageBox::Request &) { return TalMessageBox::Continue; });
        QPushButton *remove =
            button(frameOf(journal, QStringLiteral("Reading notes, revised")), QStringLiteral("&Delete"));
        // Press without release: the deletion starts on the press, and the button's frame goes
        // away with the entry.
        QTest::mousePress(remove, Qt::LeftButton);
        settle(store);
        QVERIFY(!store->contains(id));
        QCOMPARE(entries(journal), (QStringList{QStringLiteral("Retrospective")}));
    }

    void printedPage()
    {
        auto journal = Chronex::Journal::Ptr::create();
        // Set as plain text, so the tags have to come out as literal characters on the page
        // instead of making it bold.
        journal->setSummary(QStringLiteral("<b>Notes</b>"));
        journal->setDtStart(QDateTime(wednesday, QTime(21, 0)));
        journal->setDescription(QStringLiteral("<p>Seen <img src=\"/etc/hostname\"> today</p>"), true);
        QTextDocument document;
        fillJournalDocument(&document, journal);
        QVERIFY(document.toPlainText().startsWith(QStringLiteral("<b>Notes</b>\n")));
        QVERIFY(document.toPlainText().contains(QStringLiteral("Seen")));
        // Looked for in the HTML because an image's source would not show in the plain text even
        // if the image were kept.
        QVERIFY(!document.toHtml().contains(QStringLiteral("hostname")));

        // Nothing to print, no dialog.
        bool asked = false;
        TalModal::setDialogHandler([&asked](QDialog *) {
            asked = true;
            return int(QDialog::Rejected);
        });
        // With nothing to print the result is -1, and it has to come before a dialog is opened.
        QCOMPARE(printJournal(nullptr, {}, true), -1);
        QVERIFY(!asked);
    }
};

ORVANE_TEST_MAIN(TestDemoJournal, "Europe/Berlin", "en_US")
#include "test_demo_journal.moc"
