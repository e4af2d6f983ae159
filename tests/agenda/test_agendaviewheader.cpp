/*
 * Tests the day header of an agenda view with Qt Test, from its arithmetic up to its place in a
 * view. The column and margin calculations come first, then the layout, then a header on a bare
 * parent widget, and last the headers inside an AgendaView. Rebuilding is checked by object
 * identity: a QPointer turned null means the labels were made anew, a live one means they were
 * kept. The tests share process-wide state: the fixed clock, the holiday preferences and the
 * plug-in search path. initTestCase() sets the clock and the path, and cleanup() empties the
 * holiday preferences after each test.
 */
#include "agenda.h"
#include "agendaheader.h"
#include "agendaheaderlayout.h"
#include "agendaview.h"
#include "agendaviewinternal_p.h"
#include "alternatelabel.h"
#include "decorationlabel.h"

#include "prefs.h"

#include "briscoholidays.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "talsqueezedtextlabel.h"

#include "testmain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>

using namespace Orvane;

namespace {

// The week under test starts here. The fixed clock stands at 8 May 2024, which is index 2 of this
// week, so checks on "today" look at the third day box.
const QDate kMonday(2024, 5, 6);

// Seven consecutive dates from the given day. Tests that need a shorter range cut it with mid(0,
// n).
QList<QDate> week(const QDate &monday = kMonday)
{
    QList<QDate> dates;
    for (int i = 0; i < 7; ++i) {
        dates.append(monday.addDays(i));
    }
    return dates;
}

// The texts of the decoration labels below a widget, row by row.
QStringList decorationTexts(const QWidget *parent)
{
    // findChildren() searches the whole subtree in child order, so labels nested deeper in a day
    // box are found too. The decoration tests compare this list in order.
    QStringList texts;
    const auto labels = parent->findChildren<DecorationLabel *>();
    for (const DecorationLabel *label : labels) {
        texts.append(label->text());
    }
    return texts;
}

// Only the direct children count as day boxes. A recursive search would also return the day,
// holiday and decoration labels inside them and spoil the size checks.
QList<QWidget *> dayBoxes(const AgendaHeader &header)
{
    return header.dayLabelsFrame()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

// A view has more than one AgendaHeader, and only the top one carries day labels, so that is what
// tells them apart. The labels must be built before the call; otherwise the result is null.
AgendaHeader *topHeader(const AgendaView &view)
{
    for (AgendaHeader *header : view.findChildren<AgendaHeader *>()) {
        if (!header->dayLabels().isEmpty()) {
            return header;
        }
    }
    return nullptr;
}

// What each day box shows: texts, tool tip, today's mark, minimum width
// and holiday names.
QStringList describeDays(const AgendaHeader &header)
{
    QStringList lines;
    const QList<QWidget *> boxes = dayBoxes(header);
    const QList<AlternateLabel *> labels = header.dayLabels();
    // Box i is paired with label i, which relies on the header keeping both lists in date order.
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const AlternateLabel *label = labels.value(i);
        QStringList holidays;
        for (const TalSqueezedTextLabel *holiday : boxes.at(i)->findChildren<TalSqueezedTextLabel *>()) {
            // isHidden() does not depend on whether the parent is shown. Marking hidden labels
            // keeps a holiday name left over in a reused box from comparing equal to a visible
            // one.
            holidays.append(holiday->fullText() + (holiday->isHidden() ? QStringLiteral(" (hidden)") : QString()));
        }
        // The bools print as 1 or 0; later tests search these lines for "bold 1 underline 1". The
        // minimum width is included because the comparisons between reused and new boxes must
        // cover sizes as well as texts.
        lines.append(QStringLiteral("%1 | %2 | bold %3 underline %4 | min %5 | %6")
                         .arg(label->text(), label->toolTip())
                         .arg(label->font().bold())
                         .arg(label->font().underline())
                         .arg(label->minimumWidth())
                         .arg(holidays.join(QLatin1Char(','))));
    }
    return lines;
}

// The counterpart of topHeader(): the bottom header has no day labels of its own. Tests look it up
// once and keep the pointer, since the view moves and hides the same widget instead of replacing
// it.
AgendaHeader *bottomHeader(const AgendaView &view)
{
    for (AgendaHeader *header : view.findChildren<AgendaHeader *>()) {
        if (header->dayLabels().isEmpty()) {
            return header;
        }
    }
    return nullptr;
}

} // namespace

// Makes QMargins known to the meta-type system, through which QTest::addColumn() and QFETCH pass
// their values. The macro has to stand at global scope, ahead of its first use.
Q_DECLARE_METATYPE(QMargins)

class TestAgendaViewHeader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other tests. If a check fails here, Qt Test skips the rest, so a
    // missing plug-in is reported by its path and not as a series of wrong decoration texts.
    void initTestCase()
    {
        const QString plugins = QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
        QVERIFY2(QFileInfo::exists(plugins + QStringLiteral("/pim6/daybrook/orvanetestdecoration.so")),
                 qPrintable(plugins));
        QVERIFY(QFileInfo::exists(plugins + QStringLiteral("/pim6/daybrook/orvaneagendaviewdecoration.so")));
        QCoreApplication::addLibraryPath(plugins);
        // Wednesday of the test week. A test that moves the clock has to put it back itself,
        // because cleanup() does not touch it.
        TalClock::setFixed(QDateTime(QDate(2024, 5, 8), QTime(9, 30)));
    }

    // Qt Test calls this after each test function and each data row, even when a failed check left
    // the test early. The preferences are a singleton, so holidays set in one test would otherwise
    // show up in the next.
    void cleanup()
    {
        Brisco::TalCalPrefs::instance()->setHolidayRegions({});
        Brisco::TalCalPrefs::instance()->setHolidayCategories({});
    }

    // --- the day-column layout -------------------------------------------------

    void columnRects_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("reserved");
        QTest::addColumn<QList<QRect>>("expected");

        QTest::newRow("two even columns") << QRect(0, 0, 200, 20) << QMargins() << 2 << 0
                                          << QList<QRect>{QRect(0, 0, 100, 20), QRect(100, 0, 100, 20)};
        // 100 / 3 = 33.3: edges at 0, 33, 66 and 100.
        QTest::newRow("fractional widths fill the row")
            << QRect(0, 0, 100, 20) << QMargins() << 3 << 0
            << QList<QRect>{QRect(0, 0, 33, 20), QRect(33, 0, 33, 20), QRect(66, 0, 34, 20)};
        // The margins come off first: 110 - 4 - 6 = 100 leaves 50 per column, starting at x 4, and
        // the height is 20 - 2 - 3 = 15.
        QTest::newRow("margins") << QRect(0, 0, 110, 20) << QMargins(4, 2, 6, 3) << 2 << 0
                                 << QList<QRect>{QRect(4, 2, 50, 15), QRect(54, 2, 50, 15)};
        // The reserve is taken off before dividing: (240 - 40) / 2 = 100. The pixels from x 200 on
        // stay free.
        QTest::newRow("reserved right width") << QRect(0, 0, 240, 20) << QMargins() << 2 << 40
                                              << QList<QRect>{QRect(0, 0, 100, 20), QRect(100, 0, 100, 20)};
        // 30 - 40 would be negative, so the width for the columns stops at zero. There is still
        // one rectangle per column, each empty in width but with the full height.
        QTest::newRow("reserve wider than the row")
            << QRect(0, 0, 30, 20) << QMargins() << 2 << 40 << QList<QRect>{QRect(0, 0, 0, 20), QRect(0, 0, 0, 20)};
        // A count of zero gives an empty list and must not lead to a division by zero.
        QTest::newRow("no columns") << QRect(0, 0, 100, 20) << QMargins() << 0 << 0 << QList<QRect>();
    }

    void columnRects()
    {
        QFETCH(QRect, rect);
        QFETCH(QMargins, margins);
        QFETCH(int, count);
        QFETCH(int, reserved);
        QFETCH(QList<QRect>, expected);
        QCOMPARE(AgendaHeaderLayout::columnRects(rect, margins, count, reserved), expected);
    }

    void layoutSizesAndItems()
    {
        QWidget frame;
        // Passing the frame as parent installs the layout on it, and the frame then owns the
        // layout.
        auto *layout = new AgendaHeaderLayout(true, &frame);
        layout->setContentsMargins(3, 1, 5, 2);
        QList<QWidget *> boxes;
        for (int i = 0; i < 3; ++i) {
            auto *box = new QWidget(&frame);
            // The minimum widths are 10, 11 and 12, so that the widest column is the last one and
            // a layout that took the first or the sum would be caught.
            box->setMinimumSize(10 + i, 4);
            layout->addWidget(box);
            boxes.append(box);
        }
        // Three times the widest column plus the margins; the reserve is
        // not part of it.
        layout->setRightWidth(50);
        // This comes to 44 by 7. Columns share one width, so the widest minimum counts three
        // times; the heights do not add up, as the boxes stand in one row.
        QCOMPARE(layout->minimumSize(), QSize(3 + 5 + 3 * 12, 1 + 2 + 4));
        // Qt walks a layout by raising the index until itemAt() returns null, so an index out of
        // range must give null and not fail.
        QCOMPARE(layout->itemAt(3), nullptr);
        QCOMPARE(layout->itemAt(-1), nullptr);
        QCOMPARE(layout->takeAt(7), nullptr);

        layout->setGeometry(QRect(0, 0, 358, 30));
        // (358 - 3 - 5 - 50) / 3 = 100 per column.
        QCOMPARE(boxes.at(0)->geometry(), QRect(3, 1, 100, 27));
        // The third column starts at 3 + 2 * 100 = 203 and ends at 302, which leaves 50 reserved
        // pixels and the margin of 5 to its right.
        QCOMPARE(boxes.at(2)->geometry(), QRect(203, 1, 100, 27));

        layout->setReserveRight(false);
        layout->setGeometry(QRect(0, 0, 358, 30));
        // Without the reserve the columns share 358 - 3 - 5 = 350 pixels, and the last one reaches
        // the right margin. QRect::right() is the last pixel inside, hence the extra 1: 352.
        QCOMPARE(boxes.at(2)->geometry().right(), 358 - 5 - 1);

        // takeAt() hands the item over to the caller, who must delete it. The box itself is a
        // child of the frame and stays alive.
        delete layout->takeAt(0);
        QCOMPARE(layout->count(), 2);
    }

    void headerMargins_data()
    {
        QTest::addColumn<bool>("barVisible");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<bool>("isTop");
        QTest::addColumn<bool>("addRight");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QMargins>("margins");

        // Frame 1, scroll bar 12, right time labels 40.
        QTest::newRow("top, bar shown") << true << false << true << false << false << QMargins(3, 0, 13, 0);
        // With a frame of 1, the near margin is 2, or 3 once the bar is shown. The far margin is 0
        // without the bar and 12 + 1 = 13 with it.
        QTest::newRow("top, bar hidden") << false << false << true << false << false << QMargins(2, 0, 0, 0);
        QTest::newRow("side by side: no bar width") << true << true << true << false << false << QMargins(3, 0, 1, 0);
        QTest::newRow("bottom with right labels") << false << false << false << true << false << QMargins(2, 0, 40, 0);
        QTest::newRow("top ignores the right labels")
            << false << false << true << true << false << QMargins(2, 0, 0, 0);
        // The margins of the first row with left and right swapped, since the scroll bar moves to
        // the left side.
        QTest::newRow("right to left") << true << false << true << false << true << QMargins(13, 0, 3, 0);
        // Only the near margin of 2 is mirrored. The width of the right time labels stays on the
        // right in both directions, so both meet there: 2 + 40 = 42.
        QTest::newRow("right to left, bottom with right labels")
            << false << false << false << true << true << QMargins(0, 0, 42, 0);
    }

    void headerMargins()
    {
        QFETCH(bool, barVisible);
        QFETCH(bool, sideBySide);
        QFETCH(bool, isTop);
        QFETCH(bool, addRight);
        QFETCH(bool, rightToLeft);
        QFETCH(QMargins, margins);
        QCOMPARE(AgendaHeader::headerMargins(1, barVisible, 12, sideBySide, isTop, addRight, 40, rightToLeft), margins);
    }

    // --- day labels, holidays, decorations ---------------------------------------

    void dayLabels()
    {
        QWidget parent;
        AgendaHeader header(false, false, &parent);
        // The return value tells whether a decoration was loaded, not whether labels were built.
        // Without plug-in names it is false, yet the seven days exist.
        QVERIFY(!header.createDayLabels(week(), true, {}, {}));
        const QList<AlternateLabel *> labels = header.dayLabels();
        QCOMPARE(labels.size(), 7);
        QCOMPARE(dayBoxes(header).size(), 7);
        for (int i = 0; i < labels.size(); ++i) {
            // Today (the fixed clock) is Wednesday.
            const bool today = i == 2;
            QCOMPARE(labels.at(i)->font().bold(), today);
            QCOMPARE(labels.at(i)->font().underline(), today);
        }
        QCOMPARE(AgendaHeader::longDayText(kMonday), QStringLiteral("Mon May 6"));
        QCOMPARE(AgendaHeader::extensiveDayText(kMonday), QStringLiteral("Monday, May 6, 2024"));
        // Only tested for being non-empty, so the exact short format is not fixed here.
        QVERIFY(!AgendaHeader::shortDayText(kMonday).isEmpty());

        // Rebuilding replaces the labels.
        const QPointer<AlternateLabel> old = labels.first();
        header.createDayLabels(week().mid(0, 3), true, {}, {});
        // No event loop runs in between, so the old labels must be deleted within the call itself;
        // deleteLater() would leave the pointer set.
        QVERIFY(old.isNull());
        QCOMPARE(header.dayLabels().size(), 3);
    }

    void shownHeaderPlacesNewDaysAtOnce()
    {
        // Rebuilt while shown, the days stand side by side before the event
        // loop runs, and a later rebuild lays them out anew.
        QWidget parent;
        parent.resize(700, 60);
        AgendaHeader header(false, false, &parent);
        header.setGeometry(0, 0, 700, 60);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // Seven days and then three: the first pass fills an empty header, the second has to
        // replace boxes that are already on screen.
        for (const int days : {7, 3}) {
            header.createDayLabels(week().mid(0, days), true, {}, {});
            const QList<QWidget *> boxes = dayBoxes(header);
            QCOMPARE(boxes.size(), days);
            for (int i = 0; i < days; ++i) {
                // A child created under a parent that is already shown stays invisible until it is
                // shown itself, so the header has to do that for new boxes.
                QVERIFY(boxes.at(i)->isVisible());
                // The header is 700 wide; asking for a share of 600 leaves room for margins. That
                // is at least 85 pixels for seven days and 200 for three.
                QVERIFY(boxes.at(i)->width() >= 600 / days);
                if (i > 0) {
                    // Each box starts on the pixel after its neighbour's last one, so there is
                    // neither a gap nor an overlap.
                    QCOMPARE(boxes.at(i)->x(), boxes.at(i - 1)->geometry().right() + 1);
                }
            }
        }
    }

    void sameTextKindForAllDays()
    {
        QWidget parent;
        AgendaHeader header(false, false, &parent);
        header.createDayLabels(week(), true, {}, {});
        parent.resize(560, 100);
        header.resize(560, 100);
        parent.show();
        OrvaneTest::spinEventLoop();
        // Called after the event loop has run, because the choice of text depends on the widths
        // the layout has given to the labels.
        header.updateDayLabelSizes();
        const QList<AlternateLabel *> labels = header.dayLabels();
        // 80 pixels a day hold no "Wednesday, May 8, 2024".
        QVERIFY(labels.first()->widestFittingTextKind() < AlternateLabel::ExtensiveText);
        // Whether the long text fits in 80 pixels depends on the font. The test therefore reads
        // the kind off Monday's label and demands the same of the other six, even where a wider
        // text would fit one of them.
        const QString kindOfFirst = labels.first()->text() == AgendaHeader::longDayText(kMonday)
            ? QStringLiteral("long")
            : QStringLiteral("short");
        for (int i = 0; i < labels.size(); ++i) {
            const QDate date = kMonday.addDays(i);
            const QString text = kindOfFirst == QLatin1String("long") ? AgendaHeader::longDayText(date)
                                                                      : AgendaHeader::shortDayText(date);
            QCOMPARE(labels.at(i)->text(), text);
        }
    }

    void holidayNames()
    {
        Brisco::TalCalPrefs *prefs = Brisco::TalCalPrefs::instance();
        // The unknown third region must not keep the names of the other two from being found.
        prefs->setHolidayRegions({QStringLiteral("de"), QStringLiteral("gb"), QStringLiteral("nowhere")});
        // Both regions keep Christmas: the name comes once.
        QCOMPARE(Brisco::holidayNames(QDate(2024, 12, 25), {}), QStringList{QStringLiteral("Christmas Day")});
        // An empty category list means no filter. Christmas Eve is listed then, but it is not in
        // the "public" category, so the next check gets nothing for the same date.
        QCOMPARE(Brisco::holidayNames(QDate(2024, 12, 24), {}), QStringList{QStringLiteral("Christmas Eve")});
        QVERIFY(Brisco::holidayNames(QDate(2024, 12, 24), {QStringLiteral("public")}).isEmpty());
        QVERIFY(Brisco::holidayNames(QDate(2024, 12, 23), {}).isEmpty());
        // An invalid date has no holidays; the lookup returns an empty list.
        QVERIFY(Brisco::holidayNames(QDate(), {}).isEmpty());

        // The header shows them under the day label, elided.
        prefs->setHolidayCategories({QStringLiteral("public")});
        QWidget parent;
        AgendaHeader header(false, false, &parent);
        header.createDayLabels({QDate(2024, 4, 30), QDate(2024, 5, 1)}, true, {}, {});
        const QList<QWidget *> boxes = dayBoxes(header);
        QCOMPARE(boxes.size(), 2);
        // A day without a holiday gets no holiday label at all, not an empty one that would take
        // up a row.
        QVERIFY(boxes.at(0)->findChildren<TalSqueezedTextLabel *>().isEmpty());
        const auto holidays = boxes.at(1)->findChildren<TalSqueezedTextLabel *>();
        QCOMPARE(holidays.size(), 1);
        QCOMPARE(holidays.first()->fullText(), QStringLiteral("Labour Day"));
        QCOMPARE(holidays.first()->textElideMode(), Qt::ElideRight);
    }

    // Another week of as many days goes into the boxes there are, which
    // then show what boxes made anew for it would.
    void anotherWeekKeepsTheBoxes()
    {
        Brisco::TalCalPrefs *prefs = Brisco::TalCalPrefs::instance();
        prefs->setHolidayRegions({QStringLiteral("de")});
        prefs->setHolidayCategories({QStringLiteral("public")});

        QWidget parent;
        parent.resize(700, 60);
        AgendaHeader header(false, false, &parent);
        header.setGeometry(0, 0, 700, 60);
        // The last argument allows the header to reuse its boxes. There are none yet, so this
        // first call creates them.
        header.createDayLabels(week(), true, {}, {}, true);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        const QList<QWidget *> boxes = dayBoxes(header);
        // The week of Labour Day, then today's week again (today is Wednesday).
        for (const QDate &monday : {QDate(2024, 4, 29), kMonday}) {
            // The first step has to add a holiday and take away today's mark, the second does the
            // reverse. Together they show that nothing of the former week sticks to a reused box.
            header.createDayLabels(week(monday), true, {}, {}, true);
            // Compares pointers, so the boxes must be the same widgets in the same order.
            QCOMPARE(dayBoxes(header), boxes);

            // The reference is a header of equal size built without reuse. The sizes must match,
            // because the width decides which text a label shows.
            QWidget freshParent;
            freshParent.resize(700, 60);
            AgendaHeader fresh(false, false, &freshParent);
            fresh.setGeometry(0, 0, 700, 60);
            fresh.createDayLabels(week(monday), true, {}, {});
            freshParent.show();
            QVERIFY(QTest::qWaitForWindowExposed(&freshParent));
            OrvaneTest::spinEventLoop();
            QCOMPARE(describeDays(header), describeDays(fresh));
        }
        QVERIFY(describeDays(header).at(2).contains(QStringLiteral("bold 1 underline 1")));
        // Fewer days are new boxes.
        header.createDayLabels(week().mid(0, 3), true, {}, {}, true);
        QCOMPARE(dayBoxes(header).size(), 3);
        prefs->setHolidayRegions({});
        prefs->setHolidayCategories({});
    }

    void decorations_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("tuesdayTexts");

        const QString first = QStringLiteral("orvanetestdecoration");
        const QString second = QStringLiteral("orvaneagendaviewdecoration");
        const QString failing = QStringLiteral("orvanefailingdecoration");
        QTest::newRow("one") << QStringList{first} << QStringList{first} << true
                             << QStringList{QStringLiteral("Day 7")};
        // The order of the rows follows the configured names, not the selection, which lists the
        // two the other way round.
        QTest::newRow("in the order of the names") << QStringList{second, first} << QStringList{first, second} << true
                                                   << QStringList{QStringLiteral("second 7"), QStringLiteral("Day 7")};
        QTest::newRow("not selected") << QStringList{first, second} << QStringList{second} << true
                                      << QStringList{QStringLiteral("second 7")};
        // One plug-in that fails to load neither stops the others nor turns the result false.
        QTest::newRow("failing plug-in is skipped") << QStringList{failing, second} << QStringList{failing, second}
                                                    << true << QStringList{QStringLiteral("second 7")};
        QTest::newRow("only a failing plug-in")
            << QStringList{failing} << QStringList{failing} << false << QStringList();
        // The second name leads to a plug-in that does exist below the library path, so it is the
        // slash that rules it out and not a missing file.
        QTest::newRow("a name with a path is refused")
            << QStringList{QStringLiteral("../outsider"), QStringLiteral("pim6/daybrook/") + first}
            << QStringList{QStringLiteral("../outsider"), QStringLiteral("pim6/daybrook/") + first} << false
            << QStringList();
        // The selection is compared exactly: the name in capitals does not select the plug-in.
        QTest::newRow("case matters") << QStringList{first} << QStringList{first.toUpper()} << false << QStringList();
    }

    void decorations()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, selected);
        QFETCH(bool, loaded);
        QFETCH(QStringList, tuesdayTexts);

        QWidget parent;
        AgendaHeader header(false, false, &parent);
        QCOMPARE(header.createDayLabels(week(), true, names, selected), loaded);
        const QList<QWidget *> boxes = dayBoxes(header);
        // The day boxes are there whatever the plug-ins do; a failed load costs only the
        // decorations.
        QCOMPARE(boxes.size(), 7);
        QCOMPARE(decorationTexts(boxes.at(1)), tuesdayTexts);
    }

    // Elements of a plug-in that parents them to its decoration outlive the
    // decoration, which is gone once the labels are built.
    void elementsBelongToTheLabels()
    {
        QWidget parent;
        AgendaHeader header(false, false, &parent);
        const QStringList names{QStringLiteral("orvanetestdecoration")};
        header.createDayLabels(week(QDate(2024, 4, 29)), false, names, names);
        const auto labels = header.findChildren<DecorationLabel *>();
        // No element on 1 May; one for every other day and one for the week.
        QCOMPARE(labels.size(), 6 + 1);
        for (const DecorationLabel *label : labels) {
            QVERIFY(!label->text().isEmpty());
        }
        // The element for the whole week sits in the spacer above the time bar, outside the day
        // boxes. 29 April 2024 begins week 18.
        QCOMPARE(decorationTexts(header.timeBarSpacer()), QStringList{QStringLiteral("W18")});
        // The day without an element has no decoration row at all.
        const QList<QWidget *> boxes = dayBoxes(header);
        // Index 2 of the week from 29 April is 1 May. With false as the second argument the box
        // holds no other child either, so it must be completely empty.
        QVERIFY(boxes.at(2)->findChildren<QWidget *>().isEmpty());
        // Rebuilding deletes the old labels with their elements.
        header.createDayLabels({}, false, names, names);
        QVERIFY(header.findChildren<DecorationLabel *>().isEmpty());
    }

    // --- the header in the view ---------------------------------------------------

    void headersInTheView()
    {
        auto prefs = Prefs::Ptr::create();
        const QString name = QStringLiteral("orvaneagendaviewdecoration");
        prefs->setSelectedPlugins({name});
        // This plug-in is named for the bottom but is not among the selected ones, so nothing is
        // loaded for it.
        prefs->setDecorationsAtAgendaViewBottom({QStringLiteral("orvanetestdecoration")});
        AgendaView view(prefs, kMonday, kMonday.addDays(6), true, false);

        AgendaHeader *top = topHeader(view);
        AgendaHeader *bottom = bottomHeader(view);
        QVERIFY(top && bottom);
        // Without loaded decorations: the top header is in the view's own
        // layout, the bottom one hidden, even though names are set.
        QCOMPARE(AgendaViewInternal::of(&view)->splitter()->indexOf(top), -1);
        QCOMPARE(top->parentWidget(), &view);
        // The view is never shown in this test, so isVisible() would be false for both headers.
        // isHidden() still tells which one is to appear.
        QVERIFY(bottom->isHidden());
        QCOMPARE(AgendaViewInternal::of(&view)->splitter()->indexOf(bottom), -1);

        prefs->setDecorationsAtAgendaViewTop({name});
        prefs->setDecorationsAtAgendaViewBottom({name});
        // Changed preferences take effect only with this call, which then moves the existing
        // headers into the splitter: the top one first, the bottom one last.
        view.updateConfig();
        QCOMPARE(AgendaViewInternal::of(&view)->splitter()->indexOf(top), 0);
        QCOMPARE(AgendaViewInternal::of(&view)->splitter()->indexOf(bottom),
                 AgendaViewInternal::of(&view)->splitter()->count() - 1);
        QVERIFY(!bottom->isHidden());
        QCOMPARE(decorationTexts(dayBoxes(*bottom).at(0)), QStringList{QStringLiteral("second 6")});

        prefs->setDecorationsAtAgendaViewTop({});
        prefs->setDecorationsAtAgendaViewBottom({});
        view.updateConfig();
        QCOMPARE(AgendaViewInternal::of(&view)->splitter()->indexOf(top), -1);
        QCOMPARE(top->parentWidget(), &view);
        QVERIFY(!top->isHidden());
        QVERIFY(bottom->isHidden());
    }

    // Every updateView() labels the days again. Without decorations the
    // boxes there are take the new day, today and holidays, and then show
    // what a view made anew shows; with decorations the plug-ins are loaded
    // anew and the labels made anew.
    void refreshShowsWhatANewViewShows()
    {
        // Both views are built by the same steps at the same size, so a difference in
        // describeDays() comes from refreshing and not from the geometry. The host owns the view.
        const auto shownView = [](QWidget *host, const Prefs::Ptr &prefs) {
            host->resize(900, 300);
            auto *view = new AgendaView(prefs, kMonday, kMonday.addDays(6), true, false, host);
            view->setGeometry(0, 0, 900, 300);
            host->show();
            return view;
        };
        const auto prefs = Prefs::Ptr::create();
        QWidget host;
        AgendaView *view = shownView(&host, prefs);
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        OrvaneTest::spinEventLoop();
        AgendaHeader *top = topHeader(*view);
        // Tracks whether the labels survive: it must stay set after the refresh without
        // decorations and become null after the one with them.
        const QPointer<AlternateLabel> first = top->dayLabels().first();

        // Past midnight into Ascension Day, with the German public holidays.
        TalClock::setFixed(QDateTime(QDate(2024, 5, 9), QTime(0, 5)));
        Brisco::TalCalPrefs::instance()->setHolidayRegions({QStringLiteral("de")});
        Brisco::TalCalPrefs::instance()->setHolidayCategories({QStringLiteral("public")});
        view->updateView();
        QVERIFY(!first.isNull());
        OrvaneTest::spinEventLoop();

        QWidget freshHost;
        AgendaView *fresh = shownView(&freshHost, Prefs::Ptr::create());
        QVERIFY(QTest::qWaitForWindowExposed(&freshHost));
        OrvaneTest::spinEventLoop();
        const QStringList days = describeDays(*top);
        QCOMPARE(days, describeDays(*topHeader(*fresh)));
        // Index 3 is Thursday, 9 May, the new today. Wednesday at index 2 must have lost its mark,
        // as the check below confirms.
        QVERIFY(days.at(3).contains(QStringLiteral("bold 1 underline 1")));
        QVERIFY(days.at(3).contains(QStringLiteral("Ascension Day")));
        QVERIFY(days.at(2).contains(QStringLiteral("bold 0 underline 0")));

        const QString decoration = QStringLiteral("orvanetestdecoration");
        // A decoration has to be both selected and listed for the position before it is loaded.
        prefs->setSelectedPlugins({decoration});
        prefs->setDecorationsAtAgendaViewTop({decoration});
        view->updateView();
        QVERIFY(first.isNull());
        QVERIFY(!decorationTexts(dayBoxes(*top).at(1)).isEmpty());
        // The clock is shared by all tests, and later ones expect Wednesday again.
        TalClock::setFixed(QDateTime(QDate(2024, 5, 8), QTime(9, 30)));
    }

    void rebuildOnlyWhenDatesChange()
    {
        AgendaView view(kMonday, kMonday.addDays(6), true, false);
        AgendaHeader *top = topHeader(view);
        QPointer<AlternateLabel> label = top->dayLabels().first();
        // With false the dates decide, and they have not changed, so the labels stay. True forces
        // new labels for the same dates.
        AgendaViewInternal::of(&view)->createDayLabels(false);
        QVERIFY(!label.isNull());
        AgendaViewInternal::of(&view)->createDayLabels(true);
        QVERIFY(label.isNull());

        label = top->dayLabels().first();
        // A new range of three days, 13 to 15 May, rebuilds the labels without being forced.
        view.showDates(kMonday.addDays(7), kMonday.addDays(9));
        QVERIFY(label.isNull());
        QCOMPARE(top->dayLabels().size(), 3);
    }

    void sideBySide()
    {
        AgendaView view(kMonday, kMonday.addDays(1), true, true);
        AgendaHeader *top = topHeader(view);
        QVERIFY(top->title());
        QCOMPARE(top->title()->alignment(), Qt::AlignCenter);
        // A view placed beside others has a title but no time bar, and so no spacer above one.
        QCOMPARE(top->timeBarSpacer(), nullptr);
        view.setTitle(QStringLiteral("Work"));
        QCOMPARE(top->title()->fullText(), QStringLiteral("Work"));
        // No time bar: no zone headers above it.
        for (const QLabel *label : view.findChildren<QLabel *>()) {
            QVERIFY(!label->text().contains(QLatin1String("Berlin")));
        }

        AgendaView plain(kMonday, kMonday, true, false);
        QCOMPARE(topHeader(plain)->title(), nullptr);
        // There is no title label here to take the text; the call must simply do nothing.
        plain.setTitle(QStringLiteral("ignored"));
    }

    void rightTimeLabels()
    {
        auto prefs = Prefs::Ptr::create();
        prefs->setUseDualLabels(true);
        AgendaView view(prefs, kMonday, kMonday.addDays(6), true, false);
        view.resize(800, 600);
        view.show();
        OrvaneTest::spinEventLoop();
        AgendaHeader *top = topHeader(view);
        // The time labels on the right take width from the agenda columns. The header keeps the
        // same width free so that its days stay above their columns.
        QVERIFY(top->labelsLayout()->reservesRight());
        QVERIFY(top->labelsLayout()->rightWidth() > 0);
        QScrollBar *bar = AgendaViewInternal::of(&view)->agenda()->verticalScrollBar();
        // With labels on the right the scroll bar gives way to them. Once the labels are hidden
        // below, the reserve ends and the bar returns.
        QVERIFY(!bar->isVisible());
        QCOMPARE(AgendaViewInternal::of(&view)->agenda()->scrollArea()->verticalScrollBarPolicy(),
                 Qt::ScrollBarAlwaysOff);

        view.setTimeLabelVisibility(false);
        OrvaneTest::spinEventLoop();
        QVERIFY(!top->labelsLayout()->reservesRight());
        QVERIFY(bar->isVisible());
        QCOMPARE(AgendaViewInternal::of(&view)->agenda()->scrollArea()->verticalScrollBarPolicy(),
                 Qt::ScrollBarAlwaysOn);
        // The header's far margin follows the shown scroll bar.
        QCOMPARE(top->labelsLayout()->contentsMargins().right(),
                 bar->width() + AgendaViewInternal::of(&view)->agenda()->scrollArea()->frameWidth());
    }

    // The zone header wraps after a slash; the bar is as wide as its widest word.
    void timeBarHeaders()
    {
        AgendaView view(kMonday, kMonday, true, false);
        QLabel *header = nullptr;
        for (QLabel *label : view.findChildren<QLabel *>()) {
            if (label->text().contains(QLatin1Char('/'))) {
                header = label;
                break;
            }
        }
        QVERIFY(header);
        // The space after the slash is put in so that word wrap can break the name there.
        QCOMPARE(header->text(), QStringLiteral("Europe/ Berlin"));
        QVERIFY(header->wordWrap());
        QCOMPARE(header->alignment(), Qt::AlignBottom | Qt::AlignRight);
        const QFontMetrics metrics(header->font());
        QVERIFY(topHeader(view)->timeBarSpacer()->width() >= metrics.boundingRect(QStringLiteral("Europe/")).width());
    }

    // A host hands over its preferences after making the view: the extra
    // zones it holds get their columns and headers then.
    void hostPreferencesBringTheirZones()
    {
        AgendaView view(kMonday, kMonday.addDays(6), true, false);
        const auto zoneHeaders = [&view] {
            // Labels removed with deleteLater() remain children until their deletion event is
            // handled. Sending those events first keeps stale headers out of the list.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QStringList texts;
            for (QLabel *label : view.findChildren<QLabel *>()) {
                // isVisibleTo() tells whether the label would show if the view did. The view
                // itself is not on screen, so isVisible() would reject every label.
                if (label->text().contains(QLatin1Char('/')) && label->isVisibleTo(&view)) {
                    texts.append(label->text());
                }
            }
            // Sorted because child order is not what is tested here; the check covers which zones
            // have headers, not the order of their columns.
            texts.sort();
            return texts;
        };
        QCOMPARE(zoneHeaders(), QStringList{QStringLiteral("Europe/ Berlin")});
        auto hostPrefs = QSharedPointer<Prefs>::create();
        hostPrefs->setTimeScaleTimezones({QStringLiteral("America/New_York")});
        view.setPreferences(hostPrefs);
        OrvaneTest::spinEventLoop();
        QCOMPARE(zoneHeaders(), (QStringList{QStringLiteral("America/ New_York"), QStringLiteral("Europe/ Berlin")}));
    }

    // Qt reads any run of letters as a zone rule; such an id, stored long,
    // made the bar millions of pixels wide, and two of them crashed painting.
    void timeBarWithLongZoneNames()
    {
        const QString rule(20000, QLatin1Char('A'));
        auto prefs = QSharedPointer<Prefs>::create();
        // The added digit makes the second id differ from the first, so two long columns are asked
        // for.
        prefs->setTimeScaleTimezones({rule, rule + QStringLiteral("2")});
        AgendaView view(prefs, kMonday, kMonday.addDays(6), true, false);
        view.resize(800, 600);
        view.show();
        OrvaneTest::spinEventLoop();
        // grab() paints the view into a pixmap, so getting past this line is itself the test that
        // painting copes with the long names.
        QVERIFY(view.grab().width() > 0);
        // At even 5 pixels a letter, 20000 letters would need 100000 pixels. The limit shows that
        // the bar does not grow with the length of the name.
        QVERIFY2(topHeader(view)->timeBarSpacer()->width() < 2000,
                 qPrintable(QString::number(topHeader(view)->timeBarSpacer()->width())));
    }

    void splitterSettings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("applied");

        QTest::newRow("two sizes") << QStringLiteral("120,480") << true;
        // A size of zero would collapse one part of the splitter, so the whole entry is ignored.
        // The same goes for a wrong number of sizes or text that is no list of numbers.
        QTest::newRow("a zero") << QStringLiteral("120,0") << false;
        QTest::newRow("one size") << QStringLiteral("300") << false;
        QTest::newRow("not a list") << QStringLiteral("tall") << false;
    }

    void splitterSettings()
    {
        QFETCH(QString, stored);
        QFETCH(bool, applied);

        QTemporaryDir dir;
        // Declared after the temporary directory, so the configuration object is destroyed before
        // the directory is removed.
        TalConfig config(dir.filePath(QStringLiteral("hostrc")), TalConfig::SimpleConfig);
        config.group(QStringLiteral("Views")).writeEntry(QStringLiteral("Separator AgendaView"), stored);

        AgendaView view(kMonday, kMonday.addDays(6), true, false);
        view.resize(700, 700);
        view.show();
        OrvaneTest::spinEventLoop();
        // Read only after the view is shown and the event loop has run, when the splitter has
        // given its parts real sizes.
        const QList<int> before = AgendaViewInternal::of(&view)->splitter()->sizes();
        view.readSettings(&config);
        const QList<int> after = AgendaViewInternal::of(&view)->splitter()->sizes();
        if (applied) {
            // Without decorations both headers are outside the splitter, which leaves two parts to
            // match the two stored sizes.
            QCOMPARE(after.size(), 2);
            // The splitter keeps the proportion within its own height.
            QVERIFY(after.at(0) < after.at(1));
            QVERIFY(after != before);
        } else {
            QCOMPARE(after, before);
        }

        // What is written are the sizes in use, so an entry that was ignored is replaced by a
        // valid list.
        view.writeSettings(&config);
        QCOMPARE(config.group(QStringLiteral("Views")).readEntry(QStringLiteral("Separator AgendaView"), QList<int>()),
                 after);
    }
};

// The zone and locale arguments match what the tests expect: "Europe/ Berlin" over the time bar
// and English day names such as "Mon May 6". The moc file is included below because the Q_OBJECT
// class is defined in a source file, not a header.
ORVANE_TEST_MAIN(TestAgendaViewHeader, "Europe/Berlin", "en_US")

#include "test_agendaviewheader.moc"
