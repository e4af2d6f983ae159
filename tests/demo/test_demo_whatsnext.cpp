/*
 * Opens the demo's main window on a store in a temporary directory, filled with sample data, and
 * checks one view's page from its text to a click on an entry. The page is read in two forms: as
 * HTML for the order of the sections, and as the browser's document for the target of a link. The
 * click leads to a modal dialog, which a handler answers in place of a user.
 */
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include "folderstore.h"
#include "incidencedialog.h"
#include "mainwindow.h"
#include "sampledata.h"
#include "storefixture.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "talmodal.h"
#include "testmain.h"
#include "whatsnextview.h"

using namespace OrvaneDemo;

namespace {

const QDate wednesday(2024, 3, 6);

// The link whose text is summary, as the page's browser has it.
QString hrefOf(QTextBrowser *browser, const QString &summary)
{
    // The document gives a link's target only through the character format of a fragment. A
    // fragment is a run of one format, so summary must equal the whole run; the same text outside
    // a link is passed over.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == summary && it.fragment().charFormat().isAnchor()) {
                return it.fragment().charFormat().anchorHref();
            }
        }
    }
    return {};
}

} // namespace

class TestDemoWhatsNext : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { TalClock::setFixed(QDateTime(wednesday, QTime(12, 0))); }

    void cleanup()
    {
        // Qt Test runs this after a failed check too. The dialog handler refers to a local of the
        // test and must not outlive it.
        TalClock::reset();
        TalModal::resetHandlers();
    }

    void whatsNextTab()
    {
        QTemporaryDir dir;
        QString error;
        Aurex::FolderStore *store = Aurex::FolderStore::open(dir.path(), this, &error);
        QVERIFY2(store, qPrintable(error));
        QVERIFY(writeSampleDataIfEmpty(store, wednesday, &error));
        OrvaneTest::waitForStore(store);
        MainWindow window(store, wednesday);
        QVERIFY(window.showView(QStringLiteral("whatsnext")));
        auto *view = static_cast<Orvane::WhatsNextView *>(window.view(QStringLiteral("whatsnext")));
        QCOMPARE(view->currentDateCount(), 6);
        QVERIFY(Brisco::TalCalPrefs::instance()->allEmails().contains(sampleUserEmail()));

        const QString page = view->text();
        const qsizetype events = page.indexOf(QStringLiteral("Events:</h2>"));
        const qsizetype todos = page.indexOf(QStringLiteral("To-dos:</h2>"));
        const qsizetype replies = page.indexOf(QStringLiteral("Events and to-dos that need a reply:</h2>"));
        // A missing heading gives -1, which fails its comparison just as a wrong order does.
        QVERIFY2(events > 0 && todos > events && replies > todos, qPrintable(page));
        QVERIFY(page.indexOf(QStringLiteral(">Dentist</a>")) > events);
        QVERIFY(page.indexOf(QStringLiteral(">Plan the trip</a>")) > todos);
        // The last match is taken, as the same entry may also stand in an earlier section.
        QVERIFY(page.lastIndexOf(QStringLiteral(">Planning workshop</a>")) > replies);

        // A click on an entry: the host shows the incidence.
        QString shown;
        TalModal::setDialogHandler([&shown](QDialog *dialog) {
            if (auto *incidenceDialog = qobject_cast<IncidenceDialog *>(dialog)) {
                shown = incidenceDialog->summaryEdit()->text();
            }
            return int(QDialog::Rejected);
        });
        auto *browser = view->findChild<QTextBrowser *>();
        const QString href = hrefOf(browser, QStringLiteral("Dentist"));
        QVERIFY(href.startsWith(QStringLiteral("event:")));
        // Setting the source stands in for the click. The result is compared right after, so the
        // dialog has to come up within this call.
        browser->setSource(QUrl(href));
        QCOMPARE(shown, QStringLiteral("Dentist"));
    }
};

ORVANE_TEST_MAIN(TestDemoWhatsNext, "Europe/Berlin", "en_US")
#include "test_demo_whatsnext.moc"
