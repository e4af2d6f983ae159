/*
 * Checks the frame that shows one journal entry and the block that holds the entries of a day:
 * text, layout, buttons, signals and what the text browser may load. Entries are put into a store
 * fixture, which hands out the items and calendars the widgets are built from. Pages are read as
 * the text blocks of the browser's document, so the checks follow content and order rather than
 * HTML. The signals of a frame are observed on its block, which also covers their forwarding.
 * Where child widgets are counted, the event loop runs first, because a removed frame may live on
 * until then.
 */
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include "calendarutils.h"
#include "journaldateview.h"
#include "journalfonts.h"
#include "journalframe.h"
#include "journaltesting.h"
#include "safetextbrowser.h"
#include "storefixture.h"
#include "testmain.h"

using namespace Orvane;
using OrvaneTest::StoreFixture;

// Makes the type usable as a column of test data. The macro has to stand outside any namespace and
// before the first use of the type there.
Q_DECLARE_METATYPE(Aurex::Collection::Rights)

namespace {

const QDate day(2024, 3, 6);

// findChild gives null if the frame has no such browser. blockTexts() uses the result unchecked,
// so it needs a frame that has one.
Ferrin::SafeTextBrowser *browserOf(JournalFrame *frame)
{
    return frame->findChild<Ferrin::SafeTextBrowser *>();
}

// One string for each paragraph, empty ones included. The empty QString() in the expected lists is
// the blank line between date and description.
QStringList blockTexts(JournalFrame *frame)
{
    QStringList texts;
    for (QTextBlock block = browserOf(frame)->document()->begin(); block.isValid(); block = block.next()) {
        texts.append(block.text());
    }
    return texts;
}

// The frames of a block as its layout shows them, top to bottom, by summary.
QStringList shownSummaries(const JournalDateView &block)
{
    QStringList summaries;
    for (JournalFrame *frame : block.frames()) {
        summaries.append(Aurex::CalendarUtils::journal(frame->journal())->summary());
    }
    return summaries;
}

} // namespace

class TestJournalFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headingSizes_data()
    {
        QTest::addColumn<QFont>("base");
        QTest::addColumn<int>("extra");
        QTest::addColumn<qreal>("pointSize");
        QTest::addColumn<int>("pixelSize");

        // A QFont is sized either in points or in pixels, and the unit that was not set reads as
        // -1. The heading has to grow in the unit its base font uses.
        QFont points;
        points.setPointSize(10);
        QFont pixels;
        pixels.setPixelSize(12);
        // 10 points and 4 extra give 14. The -1 makes the test skip the pixel check.
        QTest::newRow("points, summary") << points << 4 << 14.0 << -1;
        QTest::newRow("points, date") << points << 1 << 11.0 << -1;
        // 4 points at 96 dpi are 5.33 pixels.
        QTest::newRow("pixels, summary") << pixels << 4 << 0.0 << 17;
        // 1 point is 1.33 pixels, so 12 and 1.33 give 13, just as 12 and 5.33 give 17 in the row
        // above.
        QTest::newRow("pixels, date") << pixels << 1 << 0.0 << 13;
    }

    void headingSizes()
    {
        QFETCH(QFont, base);
        QFETCH(int, extra);
        QFETCH(qreal, pointSize);
        QFETCH(int, pixelSize);

        // The resolution is passed in, so the result does not depend on the screen the test runs
        // on.
        const QTextCharFormat format = JournalFonts::headingFormat(base, extra, 96);
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
        // A format without a point size reports 0, which is what the pixel rows expect here.
        QCOMPARE(format.fontPointSize(), pointSize);
        if (pixelSize > 0) {
            QCOMPARE(format.intProperty(QTextFormat::FontPixelSize), pixelSize);
            // The font made from the format must carry the pixel size too, not just the property.
            QVERIFY(format.font().pixelSize() > 0);
        }
    }

    void rendering()
    {
        StoreFixture store;
        const Aurex::Collection collection = store.addCollection(QStringLiteral("Diary"));
        auto titled = StoreFixture::journal(QStringLiteral("Walk"), QDateTime(day, QTime(9, 30)));
        titled->setDescription(QStringLiteral("Along the river.\nThen home."));
        auto untitled = StoreFixture::journal(QString(), QDateTime(day, QTime(9, 30)));
        untitled->setDescription(QStringLiteral("<b>x</b>"));

        JournalFrame frame(store.addIncidence(collection, titled), store.calendar(collection));
        // The head is summary, date and a blank line. From the fourth block on comes the
        // description, whose line break makes two blocks.
        QCOMPARE(blockTexts(&frame).mid(0, 3),
                 (QStringList{QStringLiteral("Walk"), QStringLiteral("06.03.24 09:30"), QString()}));
        QCOMPARE(blockTexts(&frame).mid(3),
                 (QStringList{QStringLiteral("Along the river."), QStringLiteral("Then home.")}));

        // Without a summary the date line comes first; a plain description
        // is shown as typed, markup and all.
        frame.setJournal(store.addIncidence(collection, untitled));
        QCOMPARE(blockTexts(&frame),
                 (QStringList{QStringLiteral("06.03.24 09:30"), QString(), QStringLiteral("<b>x</b>")}));

        // Something that is no journal changes nothing.
        frame.setJournal(
            store.addIncidence(collection, StoreFixture::todo(QStringLiteral("T"), QDateTime(day, QTime(8, 0)))));
        // Had the to-do been taken over, the first line would be its summary T, or at least the
        // time 08:00.
        QCOMPARE(blockTexts(&frame).first(), QStringLiteral("06.03.24 09:30"));

        // Both print buttons share one object name and differ only in their text, which is why the
        // tests look buttons up by text. The lists follow the order in which findChildren returns
        // the buttons.
        const QStringList names{QStringLiteral("editButton"), QStringLiteral("deleteButton"),
                                QStringLiteral("printButton"), QStringLiteral("printButton")};
        const QStringList texts{QStringLiteral("&Edit"), QStringLiteral("&Delete"), QStringLiteral("&Print"),
                                QStringLiteral("Print preview")};
        const auto buttons = frame.findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(buttons.at(i)->objectName(), names.at(i));
            QCOMPARE(buttons.at(i)->text(), texts.at(i));
        }
    }

    // A page made before its browser is shown is laid out when it is, at
    // the width it is shown with; a page changed later at once.
    void pageIsLaidOutAtTheShownWidth()
    {
        StoreFixture store;
        const Aurex::Collection collection = store.addCollection(QStringLiteral("Diary"));
        auto journal = StoreFixture::journal(QStringLiteral("Walk"), QDateTime(day, QTime(9, 30)));
        journal->setDescription(QStringLiteral("Along the river, past the mill and the old bridge, then home."));

        // Declared after the store, so it goes first at the end of the test. As parent it also
        // deletes the frame, which is made with new.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        const Aurex::Item walk = store.addIncidence(collection, journal);
        auto *frame = new JournalFrame(walk, store.calendar(collection), &window);
        layout->addWidget(frame);
        window.resize(640, 480);
        window.show();
        // The viewport gets its final width only once the window has been shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // A failed check leaves only this lambda; the test goes on but counts as failed.
        const auto laidOut = [](Ferrin::SafeTextBrowser *browser) {
            QTextDocument *document = browser->document();
            QCOMPARE(document->pageSize().width(), qreal(browser->viewport()->width()));
            QVERIFY(document->documentLayout()->documentSize().height() > 0);
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                // A block that has not been laid out has no lines.
                QVERIFY(block.layout()->lineCount() > 0);
                QVERIFY(block.layout()->boundingRect().width() <= browser->viewport()->width());
            }
        };
        Ferrin::SafeTextBrowser *browser = browserOf(frame);
        // Makes sure the browser really took its share of the 640 pixels. Otherwise the widths
        // could agree at some tiny size.
        QVERIFY(browser->viewport()->width() > 300);
        laidOut(browser);

        auto longer = StoreFixture::journal(QStringLiteral("Run"), QDateTime(day, QTime(7, 0)));
        longer->setDescription(QStringLiteral("Twice round the park.\nThen breakfast."));
        // No event loop runs between this call and the check, so the new page has to be laid out
        // within setJournal().
        frame->setJournal(store.addIncidence(collection, longer));
        laidOut(browser);
        QCOMPARE(blockTexts(frame).first(), QStringLiteral("Run"));

        // Drawn without ever being shown, a frame lays its page out too.
        JournalFrame unshown(walk, store.calendar(collection));
        unshown.resize(400, 300);
        // grab() paints the widget without show(), so the painting itself has to bring the layout
        // about.
        QVERIFY(!unshown.grab().isNull());
        laidOut(browserOf(&unshown));
    }

    void rights_data()
    {
        QTest::addColumn<Aurex::Collection::Rights>("rights");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");

        QTest::newRow("all") << Aurex::Collection::Rights(Aurex::Collection::AllRights) << true << true;
        // The two rights are independent: changing governs only Edit, and deleting governs only
        // Delete.
        QTest::newRow("change only") << Aurex::Collection::Rights(Aurex::Collection::CanChangeItem) << true << false;
        QTest::newRow("delete only") << Aurex::Collection::Rights(Aurex::Collection::CanDeleteItem) << false << true;
        QTest::newRow("read-only") << Aurex::Collection::Rights(Aurex::Collection::ReadOnly) << false << false;
    }

    void rights()
    {
        QFETCH(Aurex::Collection::Rights, rights);
        QFETCH(bool, edit);
        QFETCH(bool, remove);

        StoreFixture store;
        const Aurex::Collection collection = store.addCollection(QStringLiteral("Diary"), rights);
        const Aurex::Item item =
            store.addIncidence(collection, StoreFixture::journal(QStringLiteral("J"), QDateTime(day, QTime(8, 0))));
        JournalFrame frame(item, store.calendar(collection));
        // The text must include the mnemonic's &, or journalButton() finds nothing and returns
        // null.
        QCOMPARE(OrvaneTest::journalButton(&frame, QStringLiteral("&Edit"))->isEnabled(), edit);
        QCOMPARE(OrvaneTest::journalButton(&frame, QStringLiteral("&Delete"))->isEnabled(), remove);

        // Without a calendar nothing restricts the entry.
        JournalFrame free(item, {});
        QVERIFY(OrvaneTest::journalButton(&free, QStringLiteral("&Edit"))->isEnabled());
        QVERIFY(OrvaneTest::journalButton(&free, QStringLiteral("&Delete"))->isEnabled());
    }

    void buttonSignals()
    {
        StoreFixture store;
        const Aurex::Collection collection = store.addCollection(QStringLiteral("Diary"));
        const Aurex::Item item =
            store.addIncidence(collection, StoreFixture::journal(QStringLiteral("J"), QDateTime(day, QTime(8, 0))));
        JournalDateView block(store.calendar(collection));
        block.setDate(day);
        block.addJournal(item);
        block.resize(600, 400);
        block.show();
        // The block finds its frames by the item's id.
        JournalFrame *frame = block.frame(item.id());
        QVERIFY(frame);
        // The frame takes its date from the block, which was given one before the entry was added.
        QCOMPARE(frame->date(), day);

        // The spies are attached to the block, not to the frame, and before the first click, since
        // a spy records only what is emitted after its creation.
        QSignalSpy edited(&block, &JournalDateView::editIncidence);
        QSignalSpy deleted(&block, &JournalDateView::deleteIncidence);
        QSignalSpy printed(&block, &JournalDateView::printJournal);
        QSignalSpy selected(&block, &JournalDateView::incidenceSelected);
        QSignalSpy newJournal(&block, &JournalDateView::newJournal);

        QTest::mouseClick(OrvaneTest::journalButton(frame, QStringLiteral("&Edit")), Qt::LeftButton);
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited.at(0).at(0).value<Aurex::Item>().id(), item.id());

        // Delete asks at once, before the button is released.
        QTest::mousePress(OrvaneTest::journalButton(frame, QStringLiteral("&Delete")), Qt::LeftButton);
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(deleted.at(0).at(0).value<Aurex::Item>().id(), item.id());
        // The release completes the click but must not ask a second time, so the count stays at 1.
        QTest::mouseRelease(OrvaneTest::journalButton(frame, QStringLiteral("&Delete")), Qt::LeftButton);
        QCOMPARE(deleted.size(), 1);

        QTest::mouseClick(OrvaneTest::journalButton(frame, QStringLiteral("&Print")), Qt::LeftButton);
        QTest::mouseClick(OrvaneTest::journalButton(frame, QStringLiteral("Print preview")), Qt::LeftButton);
        // Both buttons lead to the same signal; its second argument is false for printing and true
        // for the preview.
        QCOMPARE(printed.size(), 2);
        // This signal carries the journal itself and not the item, so the entries are compared by
        // uid.
        QCOMPARE(printed.at(0).at(0).value<Chronex::Journal::Ptr>()->uid(), Aurex::CalendarUtils::journal(item)->uid());
        QCOMPARE(printed.at(0).at(1).toBool(), false);
        QCOMPARE(printed.at(1).at(1).toBool(), true);

        // On the text: a press selects with the block's date, a double
        // click asks for the editor.
        QWidget *text = browserOf(frame)->viewport();
        // The mouse events go to the viewport, because that is the widget that receives them in a
        // scroll area such as the text browser.
        QTest::mousePress(text, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.at(0).at(0).value<Aurex::Item>().id(), item.id());
        QCOMPARE(selected.at(0).at(1).toDate(), day);
        QTest::mouseDClick(text, Qt::LeftButton, {}, QPoint(5, 5));
        // The first of the two came from the Edit button, so the double click added exactly one.
        // The selections it may cause as well are not counted.
        QCOMPARE(edited.size(), 2);

        block.emitNewJournal();
        QCOMPARE(newJournal.size(), 1);
        QCOMPARE(newJournal.at(0).at(0).toDate(), day);
    }

    void blockEntries()
    {
        StoreFixture store;
        const Aurex::Collection collection = store.addCollection(QStringLiteral("Diary"));
        QList<Aurex::Item> items;
        for (const char *summary : {"a", "b", "c"}) {
            items.append(store.addIncidence(
                collection, StoreFixture::journal(QLatin1String(summary), QDateTime(day, QTime(8, 0)))));
        }
        JournalDateView block(store.calendar(collection));
        block.setDate(day);
        // Added out of id order: the rows keep the order of adding.
        block.addJournal(items.at(2));
        block.addJournal(items.at(0));
        block.addJournal(items.at(1));
        // This entry is already in the block. Adding it again makes no second row, and it keeps
        // its place between c and b.
        block.addJournal(items.at(0));
        QCOMPARE(shownSummaries(block), (QStringList{"c", "a", "b"}));

        block.journalDeleted(items.at(0));
        // The frame leaves the list at once, before the event loop has run.
        QCOMPARE(shownSummaries(block), (QStringList{"c", "b"}));
        OrvaneTest::spinEventLoop();
        QCOMPARE(block.findChildren<JournalFrame *>().size(), 2);
        // The layout must give up the row as well, or an empty place would stay behind.
        QCOMPARE(block.layout()->count(), 2);

        // Cleared and filled again: exactly the current entries, no rows
        // left over from before.
        block.clearEntries();
        block.addJournal(items.at(1));
        QCOMPARE(shownSummaries(block), (QStringList{"b"}));
        // Counted before the event loop runs: clearing has to take the old rows out of the layout
        // at once, even if their widgets are deleted later.
        QCOMPARE(block.layout()->count(), 1);
        OrvaneTest::spinEventLoop();
        QCOMPARE(block.findChildren<JournalFrame *>().size(), 1);

        // A changed journal is shown anew; an id not in the block is ignored.
        Aurex::Item changed = items.at(1);
        // The item holds a shared pointer to its journal, so the change is made on a clone.
        // Changing it in place would alter the entry behind the block's back, and the test could
        // pass without journalEdited() doing anything.
        auto journal = Aurex::CalendarUtils::journal(changed)->clone().staticCast<Chronex::Journal>();
        journal->setSummary(QStringLiteral("b2"));
        // The payload is set as a pointer to the base type; the item keeps its id, by which the
        // block finds the row to renew.
        changed.setPayload(Chronex::Incidence::Ptr(journal));
        block.journalEdited(changed);
        // This entry was in the block before it was cleared. Reporting it as edited must not bring
        // it back.
        block.journalEdited(items.at(2));
        QCOMPARE(shownSummaries(block), (QStringList{"b2"}));
    }

    // A rich description comes from whoever wrote the calendar: the entry
    // shows its markup but reads nothing it names and follows no link.
    void hostileDescription()
    {
        QTemporaryDir dir;
        const QString imagePath = dir.filePath(QStringLiteral("secret.png"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The files really exist and can be read, so a null resource further down means that
        // loading was refused, not that nothing was there.
        QVERIFY(image.save(imagePath));
        const QString cssPath = dir.filePath(QStringLiteral("style.css"));
        QFile css(cssPath);
        QVERIFY(css.open(QIODevice::WriteOnly));
        css.write("p { color: red }");
        css.close();

        StoreFixture store;
        const Aurex::Collection collection = store.addCollection(QStringLiteral("Diary"));
        auto journal = StoreFixture::journal(QStringLiteral("J"), QDateTime(day, QTime(8, 0)));
        // The image is named once as a bare path and once as a file URL, since the two take
        // different forms as a QUrl. The final true marks the description as rich; otherwise the
        // tags would only be shown as text.
        journal->setDescription(
            QStringLiteral("<p>Look <img src=\"%2\"> <img src=\"file://%2\"> <a href=\"file://%2\">here</a></p>"
                           "<link rel=\"stylesheet\" href=\"%1\">")
                .arg(cssPath, imagePath),
            true);
        JournalFrame frame(store.addIncidence(collection, journal), store.calendar(collection));
        frame.resize(500, 300);
        frame.show();
        Ferrin::SafeTextBrowser *browser = browserOf(&frame);
        // The words of the description must still appear: refusing the resources does not mean
        // dropping the text.
        QVERIFY2(browser->toPlainText().contains(QStringLiteral("Look")), qPrintable(browser->toPlainText()));
        QVERIFY(!browser->openLinks());

        // Painted, as the user would see it, it still has read nothing.
        QImage shot(frame.size(), QImage::Format_ARGB32);
        // Images are asked for when the page is laid out and painted, so the check on the
        // resources comes after this call.
        frame.render(&shot);
        QTextDocument *document = browser->document();
        // Both spellings from the description are looked up, because the document keeps resources
        // by their URL.
        QVERIFY(document->resource(QTextDocument::ImageResource, QUrl(imagePath)).isNull());
        QVERIFY(document->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(imagePath)).isNull());
        // The style sheet is asked for directly at the browser, the place through which a document
        // gets its resources.
        QVERIFY(browser->loadResource(QTextDocument::StyleSheetResource, QUrl(cssPath)).isNull());

        // Asked to follow the link, the browser keeps the entry.
        browser->setSource(QUrl::fromLocalFile(imagePath));
        // An empty source and a page that still starts with the summary show that the call was
        // ignored and not answered with a blank page.
        QVERIFY(browser->source().isEmpty());
        QVERIFY(browser->toPlainText().startsWith(QStringLiteral("J")));
    }

    void browserLoadsOnlyAllowed()
    {
        QTemporaryDir dir;
        const QString allowed = dir.filePath(QStringLiteral("icon.png"));
        const QString other = dir.filePath(QStringLiteral("other.png"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(allowed));
        // Both files exist and hold the same picture, so only the list of allowed resources can
        // make the difference.
        QVERIFY(image.save(other));

        Ferrin::SafeTextBrowser browser;
        // The URL in the list is written just like the one asked for, as a bare path without a
        // scheme.
        browser.setAllowedResources({QUrl(allowed)});
        QVERIFY(!browser.loadResource(QTextDocument::ImageResource, QUrl(allowed)).isNull());
        QVERIFY(browser.loadResource(QTextDocument::ImageResource, QUrl(other)).isNull());
        // An empty URL is refused as well, even though the list is not empty.
        QVERIFY(browser.loadResource(QTextDocument::ImageResource, QUrl()).isNull());
    }
};

// The expected date lines, such as 06.03.24 09:30, are the short form of de_DE, so another locale
// here would break them.
ORVANE_TEST_MAIN(TestJournalFrame, "Europe/Berlin", "de_DE")

#include "test_journalframe.moc"
