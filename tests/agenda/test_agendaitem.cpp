/*
 * Exercises the agenda item widget on its own, with a stub view for preferences and storage, a
 * bare widget as the grid and a calendar shared by the items. Qt Test runs init() before and
 * cleanup() after each test function, and for each row when a function with the suffix _data fills
 * a table, so no test sees the items of another. Most tests build items through makeItem() or
 * makeChain(), act on them directly or with events, and read the result back from the item. Tests
 * that store changes go through storeMeeting() and must let the store settle before they look into
 * the calendar. Painting and palette tests compare the item with a freshly made one or with a
 * plain widget instead of with fixed pictures. Settings that outlive a test, such as locale,
 * application palette and message box handler, are put back by the code that changed them.
 */
#include "agendaitem.h"
#include "aurexviewcalendar.h"
#include "multiviewcalendar.h"

#include "eventview.h"
#include "prefs.h"

#include "talcalprefs.h"

#include "event.h"

#include "talmessagebox.h"

#include "storefixture.h"
#include "test_agendaitem_stubview.h"
#include "testmain.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QToolTip>

#include <functional>

using namespace Orvane;

// A change made to an item, or to what it paints from.
using ItemChange = std::function<void(Orvane::AgendaItem *, Orvane::EventView *)>;
// QTest::addColumn() and QFETCH pass table values through QVariant, which needs the function type
// declared as a metatype.
Q_DECLARE_METATYPE(ItemChange)

namespace {

// Each call returns a new object, but with the same UID and the same hour, 10:00 to 11:00 local
// time on 6 May 2024. Tests that need other values change the event before they make an item from
// it, since an item copies what it is given.
Chronex::Event::Ptr makeEvent(const QString &summary = QStringLiteral("Meeting"))
{
    auto event = Chronex::Event::Ptr::create();
    event->setUid(QStringLiteral("meeting"));
    event->setSummary(summary);
    event->setDtStart(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
    event->setDtEnd(QDateTime(QDate(2024, 5, 6), QTime(11, 0)));
    return event;
}

// "A(-,-,B,C)": the first, prev, next and last links by object name; "A()"
// for an item without a chain record.
QString describeLinks(const QList<AgendaItem *> &items)
{
    // A null link prints as a dash, so the position inside the brackets still tells which link is
    // missing.
    const auto name = [](const AgendaItem::QPtr &p) { return p ? p->objectName() : QStringLiteral("-"); };
    QStringList parts;
    for (AgendaItem *item : items) {
        // An item without a record and an item whose record has four null links are different
        // results: the first prints as A(), the second as A(-,-,-,-). The chain tests depend on
        // telling them apart.
        if (!item->isMultiItem()) {
            parts.append(item->objectName() + QStringLiteral("()"));
            continue;
        }
        parts.append(QStringLiteral("%1(%2,%3,%4,%5)")
                         .arg(item->objectName(), name(item->firstMultiItem()), name(item->prevMultiItem()),
                              name(item->nextMultiItem()), name(item->lastMultiItem())));
    }
    return parts.join(QLatin1Char(' '));
}

// Takes the first argument of each recorded signal, in the order of emission, so a comparison
// checks which items were reported, how often and in which order.
QStringList names(const QSignalSpy &spy)
{
    QStringList result;
    for (const QList<QVariant> &args : spy) {
        // A null pointer in the signal shows up as a dash instead of being dropped, so it still
        // makes a comparison of names fail.
        const auto item = args.at(0).value<AgendaItem::QPtr>();
        result.append(item ? item->objectName() : QStringLiteral("-"));
    }
    return result;
}

// Counts its paint events; the item's event filter must let them through.
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// Answers every message box and keeps the texts of the ones shown.
class BoxRecorder
{
public:
    // The handler keeps a pointer to this recorder, so it must not stay installed longer than the
    // recorder lives; the destructor replaces it with an empty one. Declare a recorder before the
    // action that may show a box.
    BoxRecorder()
    {
        TalMessageBox::setHandler([this](const TalMessageBox::Request &request) {
            texts.append(request.text);
            return TalMessageBox::Ok;
        });
    }
    ~BoxRecorder() { TalMessageBox::setHandler({}); }
    QStringList texts;
};

// Drags the data over the item and drops it when the item accepts it.
bool dropOn(AgendaItem *item, const QString &format, const QByteArray &data)
{
    // The data and both events live on the stack. That is enough because sendEvent() returns only
    // after the item has handled the event.
    QMimeData mime;
    mime.setData(format, data);
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(item, &enter);
    // As in a real drag, a drop follows only an enter event that was accepted. The function
    // returns that acceptance, not whether the drop changed anything: plain words are accepted and
    // then alter nothing.
    if (enter.isAccepted()) {
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(item, &drop);
    }
    return enter.isAccepted();
}

// What an item's palette was made as: the widget's own palette with a
// transparent window in every colour group, set on the widget.
void askForTransparentWindow(QWidget *widget)
{
    // Starts from the palette the widget has now, so this must run after the parent's palette or
    // style sheet is set if the two are to be compared with an item made at that point.
    QPalette pal = widget->palette();
    pal.setBrush(QPalette::Window, QBrush(Qt::transparent));
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setBrush(group, QPalette::Window, QBrush(Qt::transparent, Qt::SolidPattern));
    }
    // Setting a brush marks its role as the widget's own in the resolve mask. The unmarked roles
    // go on following the parent, which is what the palette test checks after the grid has
    // changed.
    widget->setPalette(pal);
}

// Every brush of every colour group, and which roles the palette holds as
// its own; empty when they agree.
QString paletteDifference(const QPalette &actual, const QPalette &expected)
{
    // The masks come first because two palettes can hold equal brushes and still behave
    // differently later: the mask decides which roles a change of the parent's palette may
    // overwrite.
    if (actual.resolveMask() != expected.resolveMask()) {
        return QStringLiteral("resolve mask %1, expected %2").arg(actual.resolveMask()).arg(expected.resolveMask());
    }
    // Stops at the first brush that differs and names its group, role and both colours, which
    // makes the text of a failed comparison enough to find the role.
    for (int group = 0; group < int(QPalette::NColorGroups); ++group) {
        for (int role = 0; role < int(QPalette::NColorRoles); ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            if (actual.brush(g, r) != expected.brush(g, r)) {
                return QStringLiteral("group %1 role %2: %3, expected %4")
                    .arg(group)
                    .arg(role)
                    .arg(actual.brush(g, r).color().name(QColor::HexArgb), expected.brush(g, r).color().name(QColor::HexArgb));
            }
        }
    }
    return {};
}

} // namespace

// Items are made as children of the grid and are not deleted one by one, except where a test needs
// an item gone earlier. A new test can therefore make as many as it likes and leave the rest to
// cleanup().
class TestAgendaItem : public QObject
{
    Q_OBJECT
private:
    // Source of the preferences, the model and the changer the items work with; tests configure it
    // and then make or repaint items.
    StubView *mView = nullptr;
    // Parent and owner of the items, and the widget whose palette and visible area they are tested
    // against.
    QWidget *mGrid = nullptr;
    MultiViewCalendar::Ptr mCalendar;

    // The default event is created anew at each call, so two items made without arguments do not
    // share an incidence object. The default occurrence equals the start of that event; a test
    // with another start, such as the birthdays, passes its own.
    AgendaItem *makeItem(const QString &name, const Chronex::Incidence::Ptr &incidence = makeEvent(),
                         const QDateTime &occurrence = QDateTime(QDate(2024, 5, 6), QTime(10, 0)))
    {
        auto *item = new AgendaItem(mView, mCalendar, incidence, 1, 1, occurrence, false, mGrid);
        item->setObjectName(name);
        return item;
    }

    // A chain of n parts named A, B, C..., linked as the grid links them.
    QList<AgendaItem *> makeChain(int n)
    {
        // Part i fills rows 0 to 95 of column i. With n = 3 the columns are 0, 1 and 2, which
        // gives the move tests a distinct place per part to restore.
        QList<AgendaItem *> parts;
        for (int i = 0; i < n; ++i) {
            parts.append(makeItem(QString(QChar(u'A' + i))));
            parts.last()->setCellXY(i, 0, 95);
            parts.last()->setCellXRight(i);
        }
        // A single item gets no chain record at all, so isMultiItem() is false for it and it
        // prints as A().
        if (n < 2) {
            return parts;
        }
        for (int i = 0; i < n; ++i) {
            // The ends of a chain are marked by null links: the first part has no first and no
            // previous, the last part no next and no last. For three parts this passes A (null,
            // null, B, C), B (A, A, C, C) and C (A, B, null, null).
            parts[i]->setMultiItem(i == 0 ? nullptr : parts.first(), i == 0 ? nullptr : parts[i - 1],
                                   i == n - 1 ? nullptr : parts[i + 1], i == n - 1 ? nullptr : parts.last());
        }
        return parts;
    }

    // Callers unpack this with a structured binding, so the order of the two members matters:
    // collection first, then item.
    struct Stored {
        Aurex::Collection collection;
        Aurex::Item item;
    };

    // The meeting stored in a new calendar that the view shows, as the
    // grid would show it.
    Stored storeMeeting(OrvaneTest::StoreFixture &store, Aurex::Collection::Rights rights, bool withChanger)
    {
        Stored stored;
        stored.collection = store.addCollection(QStringLiteral("Work"), rights);
        // The event is put into the store directly and not through the changer, so even a
        // read-only collection can hold a meeting to test with.
        stored.item = store.addIncidence(stored.collection, makeEvent());
        mView->setModel(store.model());
        // Without this call the view has no changer set by the test, which is one of the two cases
        // dropNotStored() runs.
        if (withChanger) {
            mView->setIncidenceChanger(store.changer());
        }
        // Items look at mCalendar, not at the store, so the collection's calendar has to be added
        // to it before an item is made for the stored meeting.
        mCalendar->addCalendar(AurexViewCalendar::Ptr::create(store.calendar(stored.collection), mView));
        return stored;
    }

private Q_SLOTS:
    void init()
    {
        // Runs again for each data row, so a row may change preferences or the grid without
        // undoing it.
        mView = new StubView;
        mGrid = new QWidget;
        mCalendar = MultiViewCalendar::Ptr::create(mView);
    }

    void cleanup()
    {
        // The grid goes first and takes its items along while the view and the calendar they were
        // made with still exist.
        delete mGrid;
        delete mView;
        mCalendar.reset();
    }

    void copiesTheIncidence()
    {
        const Chronex::Event::Ptr event = makeEvent();
        // The item works on a copy: a write through incidence() must not reach the event it was
        // made from. This is what lets the item rewrite a birthday's summary without touching the
        // calendar's object.
        AgendaItem *item = makeItem(QStringLiteral("A"), event);
        QVERIFY(item->isValid());
        QVERIFY(item->incidence() != event);
        item->incidence()->setSummary(QStringLiteral("changed"));
        QCOMPARE(event->summary(), QStringLiteral("Meeting"));
        // The label was taken when the item was made. Writing "changed" into the copy's summary
        // afterwards leaves it at "Meeting".
        QCOMPARE(item->label(), QStringLiteral("Meeting"));

        // A null incidence is allowed and gives an invalid item, which also refuses drops because
        // it has nothing to add them to.
        AgendaItem *invalid = makeItem(QStringLiteral("X"), Chronex::Incidence::Ptr());
        QVERIFY(!invalid->isValid());
        QVERIFY(!invalid->acceptDrops());

        // setIncidence shows the object itself.
        const Chronex::Event::Ptr exception = makeEvent(QStringLiteral("Moved"));
        QVERIFY(item->setIncidence(exception));
        QCOMPARE(item->incidence(), exception);
        QCOMPARE(item->label(), QStringLiteral("Moved"));
        // The return value is the new validity, so passing null both answers false and turns a
        // valid item into an invalid one.
        QVERIFY(!item->setIncidence(nullptr));
        QVERIFY(!item->isValid());
    }

    void richSummaryLabel()
    {
        const Chronex::Event::Ptr event = makeEvent();
        // The second argument marks the summary as rich text. For the label the tags are dropped
        // and the entity is decoded, so "&amp;" becomes "&"; without the mark, the text is taken
        // literally.
        event->setSummary(QStringLiteral("<b>Team</b> &amp; guests"), true);
        QCOMPARE(makeItem(QStringLiteral("A"), event)->label(), QStringLiteral("Team & guests"));
        // Plain text that looks like markup is left alone.
        QCOMPARE(makeItem(QStringLiteral("B"), makeEvent(QStringLiteral("a <b> c")))->label(),
                 QStringLiteral("a <b> c"));
    }

    void overlaps_data()
    {
        // QRect built from two points includes both corners, and its edges return the numbers as
        // written. Rows 4 to 7 come back as top 4 and bottom 7, which fits cells that count their
        // last row as occupied.
        QTest::addColumn<QRect>("a"); // columns as x, rows as y
        QTest::addColumn<QRect>("b");
        QTest::addColumn<bool>("overlap");
        // Both ranges include row 7, so they overlap. With the second one starting at row 8, the
        // next row of the table, they merely touch and do not.
        QTest::newRow("sharing row 7") << QRect(QPoint(0, 4), QPoint(0, 7)) << QRect(QPoint(0, 7), QPoint(0, 9))
                                       << true;
        QTest::newRow("one row apart") << QRect(QPoint(0, 4), QPoint(0, 7)) << QRect(QPoint(0, 8), QPoint(0, 9))
                                       << false;
        QTest::newRow("other column") << QRect(QPoint(0, 4), QPoint(0, 7)) << QRect(QPoint(1, 4), QPoint(1, 7))
                                      << false;
        // The first item covers columns 0 to 3 and the second lies in column 2 alone, so comparing
        // left columns would miss this overlap.
        QTest::newRow("spanning columns")
            << QRect(QPoint(0, 0), QPoint(3, 0)) << QRect(QPoint(2, 0), QPoint(2, 0)) << true;
        QTest::newRow("inside") << QRect(QPoint(1, 1), QPoint(1, 9)) << QRect(QPoint(1, 3), QPoint(1, 4)) << true;
    }

    void overlaps()
    {
        QFETCH(QRect, a);
        QFETCH(QRect, b);
        QFETCH(bool, overlap);
        AgendaItem *itemA = makeItem(QStringLiteral("A"));
        AgendaItem *itemB = makeItem(QStringLiteral("B"));
        // Columns and rows are set separately, each as a first and a last cell.
        itemA->setCellX(a.left(), a.right());
        itemA->setCellY(a.top(), a.bottom());
        itemB->setCellX(b.left(), b.right());
        itemB->setCellY(b.top(), b.bottom());
        QCOMPARE(itemA->overlaps(itemB), overlap);
        // The answer must not depend on which item is asked, so each row is checked in both
        // directions.
        QCOMPARE(itemB->overlaps(itemA), overlap);
        QVERIFY(!itemA->overlaps(nullptr));
    }

    void expand_data()
    {
        QTest::addColumn<QString>("edge");
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("overLimit");
        QTest::addColumn<QRect>("cells"); // from columns 2..3, rows 4..7

        // The top edge would go from row 4 to 4 + 5 = 9, past the bottom at 7, and is held at 7.
        // One row always remains in that case.
        QTest::newRow("top stops at the bottom") << "top" << 5 << false << QRect(QPoint(2, 7), QPoint(3, 7));
        // With the limit lifted the top edge really goes to 9 while the bottom stays at 7. The
        // rectangle is then inverted, and the height checked below is 7 - 9 + 1 = -1.
        QTest::newRow("top over the limit") << "top" << 5 << true << QRect(QPoint(2, 9), QPoint(3, 7));
        QTest::newRow("top up") << "top" << -4 << false << QRect(QPoint(2, 0), QPoint(3, 7));
        // 7 - 6 = 1 lies above the top row, so the bottom edge stops at row 4. The two column rows
        // of the table follow the same rule: 2 + 3 stops at 3, and 3 - 3 stops at 2.
        QTest::newRow("bottom stops at the top") << "bottom" << -6 << false << QRect(QPoint(2, 4), QPoint(3, 4));
        QTest::newRow("bottom down") << "bottom" << 2 << false << QRect(QPoint(2, 4), QPoint(3, 9));
        QTest::newRow("left stops at the right") << "left" << 3 << false << QRect(QPoint(3, 4), QPoint(3, 7));
        QTest::newRow("right stops at the left") << "right" << -3 << false << QRect(QPoint(2, 4), QPoint(2, 7));
        // A move shifts both edges in both directions and keeps the size: columns 2 to 3 become 3
        // to 4, rows 4 to 7 become 5 to 8.
        QTest::newRow("move") << "move" << 1 << false << QRect(QPoint(3, 5), QPoint(4, 8));
    }

    void expand()
    {
        QFETCH(QString, edge);
        QFETCH(int, delta);
        QFETCH(bool, overLimit);
        QFETCH(QRect, cells);
        AgendaItem *item = makeItem(QStringLiteral("A"));
        item->setCellX(2, 3);
        item->setCellY(4, 7);
        if (edge == QLatin1String("top")) {
            item->expandTop(delta, overLimit);
        } else if (edge == QLatin1String("bottom")) {
            item->expandBottom(delta);
        } else if (edge == QLatin1String("left")) {
            item->expandLeft(delta);
        } else if (edge == QLatin1String("right")) {
            item->expandRight(delta);
        } else {
            item->moveRelative(delta, delta);
        }
        QCOMPARE(QRect(QPoint(item->cellXLeft(), item->cellYTop()), QPoint(item->cellXRight(), item->cellYBottom())),
                 cells);
        // First and last cell both count, hence the added one: columns 2 to 3 are a width of 2.
        QCOMPARE(item->cellWidth(), cells.right() - cells.left() + 1);
        QCOMPARE(item->cellHeight(), cells.bottom() - cells.top() + 1);
    }

    void conflicts()
    {
        AgendaItem *a = makeItem(QStringLiteral("A"));
        AgendaItem *b = makeItem(QStringLiteral("B"));
        AgendaItem *c = makeItem(QStringLiteral("C"));
        // Setting the list works both ways: b and c each gain a as a neighbour without being told.
        a->setConflictItems({b, c});
        QCOMPARE(a->conflictItems(), (QList<AgendaItem::QPtr>{b, c}));
        QCOMPARE(b->conflictItems(), (QList<AgendaItem::QPtr>{a}));
        QCOMPARE(c->conflictItems(), (QList<AgendaItem::QPtr>{a}));
        b->addConflictItem(a);
        // Adding a single item works one way. b now lists c, but c still lists just a, as the
        // check after the second placing shows. Adding a again on the line before changes nothing.
        b->addConflictItem(c);
        QCOMPARE(b->conflictItems(), (QList<AgendaItem::QPtr>{a, c}));
        // Placed again, an item is not listed twice by its neighbours; nor
        // is one that a neighbour first listed itself.
        a->setConflictItems({b, c});
        QCOMPARE(b->conflictItems(), (QList<AgendaItem::QPtr>{a, c}));
        QCOMPARE(c->conflictItems(), (QList<AgendaItem::QPtr>{a}));
        AgendaItem *d = makeItem(QStringLiteral("D"));
        AgendaItem *e = makeItem(QStringLiteral("E"));
        // Here the neighbour e lists d before d is placed. Placing d must find that entry and not
        // add a second one; c is new to e and goes to the end, giving d, c.
        e->addConflictItem(d);
        d->setConflictItems({e});
        c->setConflictItems({e});
        QCOMPARE(e->conflictItems(), (QList<AgendaItem::QPtr>{d, c}));
    }

    void chainLinks_data()
    {
        // An operation reads "target verb part", where the part is used by remove alone; an empty
        // string leaves the chain as built. The links column describes the parts in the order of
        // makeChain(), followed by P when one was added.
        QTest::addColumn<int>("parts");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("links"); // of A, B, C (as many as there are) and P
        QTest::addColumn<bool>("result");

        QTest::newRow("two parts as built") << 2 << ""
                                            << "A(-,-,B,B) B(A,A,-,-)" << true;
        QTest::newRow("three parts as built") << 3 << ""
                                              << "A(-,-,B,C) B(A,A,C,C) C(A,B,-,-) " << true;

        // The new part becomes the first of the chain, so the links to the first part have to
        // change in every old part, not just in its neighbour: B, two places away, now names P as
        // first.
        QTest::newRow("prepend to two") << 2 << "A prepend"
                                        << "A(P,P,B,B) B(P,A,-,-) P(-,-,A,B)" << true;
        QTest::newRow("prepend to one") << 1 << "A prepend"
                                        << "A(P,P,-,-) P(-,-,A,A)" << true;
        // Appending is asked of the middle part, yet P goes to the end of the chain: C gets P as
        // its next, and A and B get P as their last.
        QTest::newRow("append to three") << 3 << "B append"
                                         << "A(-,-,B,P) B(A,A,C,P) C(A,B,P,P) P(A,C,-,-)" << true;
        QTest::newRow("append to one") << 1 << "A append"
                                       << "A(-,-,P,P) P(A,A,-,-)" << true;

        // A removed part keeps its own links as they were, here A(-,-,B,C), while those that stay
        // are joined without it. The same holds for the removed part in the rows for the last and
        // the middle.
        QTest::newRow("remove the first of three") << 3 << "B remove A"
                                                   << "A(-,-,B,C) B(-,-,C,C) C(B,B,-,-)" << true;
        QTest::newRow("remove the last of three") << 3 << "A remove C"
                                                  << "A(-,-,B,B) B(A,A,-,-) C(A,B,-,-)" << true;
        QTest::newRow("remove the middle of three") << 3 << "A remove B"
                                                    << "A(-,-,C,C) B(A,A,C,C) C(A,A,-,-)" << true;
        // When one part remains it loses its record altogether and becomes a single item, while
        // the removed B still points back to A.
        QTest::newRow("remove from two ends the chain") << 2 << "A remove B"
                                                        << "A() B(A,A,-,-)" << true;
        QTest::newRow("remove from a single item") << 1 << "A remove A"
                                                   << "A()" << true;

        // Unlike a removal, dissociating clears the record of the part that leaves, so B prints as
        // B(). The neighbours are joined as before.
        QTest::newRow("dissociate the middle") << 3 << "B dissociate"
                                               << "A(-,-,C,C) B() C(A,A,-,-)" << true;
        QTest::newRow("dissociate the first") << 3 << "A dissociate"
                                              << "A() B(-,-,C,C) C(B,B,-,-)" << true;
        QTest::newRow("dissociate the last") << 3 << "C dissociate"
                                             << "A(-,-,B,B) B(A,A,-,-) C()" << true;
        // The part left behind keeps a record with four null links, so it still counts as part of
        // a chain. Removal from a chain of two ends differently, with no record on the remaining
        // part.
        QTest::newRow("dissociate one of two") << 2 << "A dissociate"
                                               << "A() B(-,-,-,-)" << true;
        // The result is false only here in the table, because the item had no chain to leave.
        QTest::newRow("dissociate a single item") << 1 << "A dissociate"
                                                  << "A()" << false;
    }

    void chainLinks()
    {
        QFETCH(int, parts);
        QFETCH(QString, operation);
        QFETCH(QString, links);
        QFETCH(bool, result);

        QList<AgendaItem *> items = makeChain(parts);
        const auto byName = [&items](const QString &name) {
            // The search result is dereferenced directly, so a data row may name only parts that
            // makeChain() has made for it.
            return *std::find_if(items.begin(), items.end(), [&](AgendaItem *i) { return i->objectName() == name; });
        };
        // Skipping empty parts turns an empty operation into an empty list; otherwise it would be
        // one empty word and be looked up as a target.
        const QStringList words = operation.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool answer = true;
        if (!words.isEmpty()) {
            AgendaItem *target = byName(words.at(0));
            const QString op = words.at(1);
            if (op == QLatin1String("prepend") || op == QLatin1String("append")) {
                AgendaItem *p = makeItem(QStringLiteral("P"));
                const AgendaItem::QPtr returned =
                    op == QLatin1String("prepend") ? target->prependMoveItem(p) : target->appendMoveItem(p);
                QCOMPARE(returned.data(), p);
                // Added last, so P is described after the parts of the chain, as the table writes
                // it.
                items.append(p);
            } else if (op == QLatin1String("remove")) {
                AgendaItem *part = byName(words.at(2));
                QCOMPARE(target->removeMoveItem(part).data(), part);
            } else {
                answer = target->dissociateFromMultiItem();
            }
        }
        // Both sides are trimmed because a row may end in a blank.
        QCOMPARE(describeLinks(items).trimmed(), links.trimmed());
        QCOMPARE(answer, result);
        // Null is refused by returning null, whatever the operation of the row has done to the
        // first item before.
        QVERIFY(!items.first()->prependMoveItem(nullptr));
        QVERIFY(!items.first()->appendMoveItem(nullptr));
    }

    void moveGivenUpAfterAppend()
    {
        // Three parts moved so that one more day is covered, then given up.
        QList<AgendaItem *> parts = makeChain(3);
        AgendaItem *b = parts[1];
        // Both spies watch the part on which the move is given up; it reports for the whole chain,
        // not each part for itself.
        QSignalSpy removed(b, &AgendaItem::removeAgendaItem);
        QSignalSpy shown(b, &AgendaItem::showAgendaItem);

        // Starting the move on one part saves a state in all parts of the chain, which the loop
        // confirms before it shifts each of them by one column and three rows.
        b->startMove();
        for (AgendaItem *part : parts) {
            QVERIFY(part->moveInfo());
            part->moveRelative(1, 3);
        }
        AgendaItem *p = makeItem(QStringLiteral("P"));
        p->setCellXY(3, 0, 2);
        b->appendMoveItem(p);
        // A part that joins during a move belongs to it at once. Without move information of its
        // own, giving up could not tell that it has to go again.
        QVERIFY(p->moveInfo());

        b->resetMove();
        // The added part is reported for removal and the three original parts are shown again in
        // chain order, whichever part the call was made on.
        QCOMPARE(names(removed), QStringList{QStringLiteral("P")});
        QCOMPARE(names(shown), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(describeLinks(parts), QStringLiteral("A(-,-,B,C) B(A,A,C,C) C(A,B,-,-)"));
        for (int i = 0; i < 3; ++i) {
            // Column, rows and links must all be back where makeChain() put them, and the saved
            // state must be gone so that the next move starts afresh.
            QCOMPARE(parts[i]->cellXLeft(), i);
            QCOMPARE(parts[i]->cellXRight(), i);
            QCOMPARE(parts[i]->cellYTop(), 0);
            QCOMPARE(parts[i]->cellYBottom(), 95);
            QVERIFY(!parts[i]->moveInfo());
        }
    }

    void moveFinishedAfterTheFirstFellOff()
    {
        QList<AgendaItem *> parts = makeChain(3);
        AgendaItem *b = parts[1];
        QSignalSpy removed(b, &AgendaItem::removeAgendaItem);
        b->startMove();
        // Removes the first part while the move is still under way, as when it leaves the grid.
        b->removeMoveItem(parts[0]);
        b->endMove();
        // Finishing keeps the changed chain: A is reported once, and B, now the first, has null
        // first and previous links. Giving the move up would have brought A back.
        QCOMPARE(names(removed), QStringList{QStringLiteral("A")});
        QVERIFY(!b->moveInfo());
        QVERIFY(!parts[2]->moveInfo());
        QCOMPARE(describeLinks({b, parts[2]}), QStringLiteral("B(-,-,C,C) C(B,B,-,-)"));
    }

    void moveFinishedUnchanged()
    {
        AgendaItem *single = makeItem(QStringLiteral("S"));
        QSignalSpy removed(single, &AgendaItem::removeAgendaItem);
        single->startMove();
        QVERIFY(single->moveInfo());
        single->endMove();
        QVERIFY(!single->moveInfo());
        // A move that took no part out of the chain reports nothing for removal.
        QCOMPARE(removed.count(), 0);
        // Without a saved state, giving up does nothing.
        QSignalSpy shown(single, &AgendaItem::showAgendaItem);
        // endMove() has discarded the saved state, so there is nothing left to go back to and no
        // item is shown again.
        single->resetMove();
        QCOMPARE(shown.count(), 0);
    }

    void singleItemGivenUpAfterAppend()
    {
        AgendaItem *single = makeItem(QStringLiteral("S"));
        single->setCellXY(0, 92, 95);
        QSignalSpy removed(single, &AgendaItem::removeAgendaItem);
        QSignalSpy shown(single, &AgendaItem::showAgendaItem);
        single->startMove();
        single->moveRelative(0, 2);
        AgendaItem *p = makeItem(QStringLiteral("P"));
        // The append turns the single item into a chain of two for the length of the move. Giving
        // up has to undo that too, which the check of isMultiItem() covers along with the row
        // going from 94 back to 92.
        single->appendMoveItem(p);
        single->resetMove();
        QCOMPARE(names(removed), QStringList{QStringLiteral("P")});
        QCOMPARE(names(shown), QStringList{QStringLiteral("S")});
        QVERIFY(!single->isMultiItem());
        QCOMPARE(single->cellYTop(), 92);
    }

    void firstPartRestoredAfterItLeftTheChain()
    {
        // The first of two parts moved past midnight leaves the chain (which
        // then has one part left); giving the move up brings both back.
        QList<AgendaItem *> parts = makeChain(2);
        AgendaItem *a = parts[0];
        QSignalSpy shown(a, &AgendaItem::showAgendaItem);
        a->startMove();
        // The part removes itself and is a single item afterwards. The move can still be given up
        // from it, and both parts are linked and shown again, so the restoring cannot depend on
        // the links it has at that moment.
        a->removeMoveItem(a);
        QVERIFY(!a->isMultiItem());
        a->resetMove();
        QCOMPARE(describeLinks(parts), QStringLiteral("A(-,-,B,B) B(A,A,-,-)"));
        QCOMPARE(names(shown), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    }

    void birthdays_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("readOnly");

        // The age is the year shown minus the year of the start: 2024 - 1990 = 34. With 1991 it is
        // 1 and the singular is used; in the first year it is 0 and the label gets no addition.
        QTest::newRow("34 years") << QByteArray("BIRTHDAY") << "YES" << QDate(1990, 5, 1) << QDate(2024, 5, 1)
                                  << "Anna (34 years)" << true;
        QTest::newRow("1 year") << QByteArray("BIRTHDAY") << "YES" << QDate(1990, 5, 1) << QDate(1991, 5, 1)
                                << "Anna (1 year)" << true;
        QTest::newRow("first year") << QByteArray("BIRTHDAY") << "YES" << QDate(1990, 5, 1) << QDate(1990, 5, 1)
                                    << "Anna" << false;
        // The mark is compared exactly. Neither lower case nor a trailing blank counts, and the
        // item is then an ordinary event that can be edited.
        QTest::newRow("lower case mark") << QByteArray("BIRTHDAY") << "yes" << QDate(1990, 5, 1) << QDate(2024, 5, 1)
                                         << "Anna" << false;
        QTest::newRow("mark with a blank")
            << QByteArray("BIRTHDAY") << "YES " << QDate(1990, 5, 1) << QDate(2024, 5, 1) << "Anna" << false;
        QTest::newRow("anniversary") << QByteArray("ANNIVERSARY") << "YES" << QDate(2014, 6, 1) << QDate(2024, 6, 1)
                                     << "Anna (10 years)" << true;
        // Without a start there is no year to count from.
        QTest::newRow("no start") << QByteArray("BIRTHDAY") << "YES" << QDate() << QDate(2024, 5, 1) << "Anna" << false;
    }

    void birthdays()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, value);
        QFETCH(QDate, start);
        QFETCH(QDate, shown);
        QFETCH(QString, label);
        QFETCH(bool, readOnly);

        auto event = Chronex::Event::Ptr::create();
        event->setSummary(QStringLiteral("Anna"));
        event->setAllDay(true);
        // An invalid date in the table gives an invalid start here, which the item has to cope
        // with when it is made.
        event->setDtStart(QDateTime(start, QTime(0, 0)));
        event->setDtEnd(QDateTime(start, QTime(0, 0)));
        event->recurrence()->setYearly(1);
        event->setCustomProperty("ZADR", key, value);

        // The occurrence, not the event's start, tells the item which year it stands for.
        AgendaItem *item = makeItem(QStringLiteral("A"), event, QDateTime(shown, QTime(0, 0)));
        QCOMPARE(item->label(), label);
        // The label with the age is also written into the item's copy, and the copy is made
        // read-only. Otherwise an edit could store "Anna (34 years)" as the name; the last line
        // checks that the event itself kept the plain one.
        QCOMPARE(item->incidence()->summary(), label);
        QCOMPARE(item->incidence()->isReadOnly(), readOnly);
        QCOMPARE(event->summary(), QStringLiteral("Anna"));
    }

    void invitationFlags_data()
    {
        QTest::addColumn<int>("others"); // attendees besides the user
        QTest::addColumn<QString>("organizer");
        QTest::addColumn<int>("myStatus"); // -1: the user is not invited
        QTest::addColumn<bool>("rsvp");
        QTest::addColumn<QString>("flags"); // reply, attending, tentative, organizer

        using A = Chronex::Attendee;
        // Being the one attendee raises no flag at all, even with a reply asked for. The other
        // rows add at least one more attendee.
        QTest::newRow("one attendee") << 0 << "boss@example.org" << int(A::NeedsAction) << true << "----";
        // The organizer is matched by address, without regard to case or to the name in front of
        // it. The flag stands alone: the user has accepted too, but does not count as attending.
        QTest::newRow("organised by the user") << 1 << "Me <ME@example.org>" << int(A::Accepted) << false << "---O";
        QTest::newRow("reply wanted") << 1 << "boss@example.org" << int(A::NeedsAction) << true << "R---";
        // Attending is what remains when the item is not organised by the user, not tentative and
        // no reply is wanted. It therefore also covers a declined invitation and, two rows further
        // down, an event the user is not invited to.
        QTest::newRow("no reply wanted") << 1 << "boss@example.org" << int(A::NeedsAction) << false << "-A--";
        QTest::newRow("tentative") << 1 << "boss@example.org" << int(A::Tentative) << true << "--T-";
        QTest::newRow("accepted") << 1 << "boss@example.org" << int(A::Accepted) << false << "-A--";
        QTest::newRow("declined") << 1 << "boss@example.org" << int(A::Declined) << false << "-A--";
        QTest::newRow("not invited") << 2 << "boss@example.org" << -1 << false << "-A--";
        QTest::newRow("second address") << 1 << "boss@example.org" << int(A::Tentative) << false << "--T-";
    }

    void invitationFlags()
    {
        QFETCH(int, others);
        QFETCH(QString, organizer);
        QFETCH(int, myStatus);
        QFETCH(bool, rsvp);
        QFETCH(QString, flags);

        auto me = QSharedPointer<Brisco::TalCalPrefs>::create();
        me->setEmail(QStringLiteral("me@example.org"));
        me->setAdditionalEmails({QStringLiteral("me@work.example.org")});
        // Set before the item is made, so the user's addresses are known from the start.
        mView->setTalCalPreferences(me);

        const Chronex::Event::Ptr event = makeEvent();
        event->setOrganizer(organizer);
        // The row is picked out by its tag, so the tag must stay as it is. Under another name the
        // row would use the main address, still give the expected flags and no longer test the
        // additional one. The differing case of the letters is part of the test.
        const QString myAddress = QLatin1String(QTest::currentDataTag()) == QLatin1String("second address")
            ? QStringLiteral("Me@Work.example.org")
            : QStringLiteral("me@example.org");
        // A negative status stands for a user who is missing from the list, so no attendee is
        // added for it.
        if (myStatus >= 0) {
            event->addAttendee(
                Chronex::Attendee(QStringLiteral("Me"), myAddress, rsvp, Chronex::Attendee::PartStat(myStatus)));
        }
        for (int i = 0; i < others; ++i) {
            event->addAttendee(Chronex::Attendee(QString(), QStringLiteral("guest%1@example.org").arg(i)));
        }

        const AgendaItem *item = makeItem(QStringLiteral("A"), event);
        // One letter for each flag that is set, in the order the table gives, so a failure shows
        // the four flags together.
        const QString actual = QString(item->needsReply() ? u'R' : u'-') + QChar(item->isAttending() ? u'A' : u'-')
            + QChar(item->isTentative() ? u'T' : u'-') + QChar(item->isOrganizer() ? u'O' : u'-');
        QCOMPARE(actual, flags);
    }

    void statusFlags()
    {
        const Chronex::Event::Ptr event = makeEvent();
        AgendaItem *plain = makeItem(QStringLiteral("A"), event);
        QVERIFY(!plain->hasAlarm() && !plain->isRecurring() && !plain->isReadOnly());

        event->recurrence()->setDaily(1);
        event->newAlarm()->setEnabled(true);
        event->setReadOnly(true);
        // A second item is needed because the first one keeps the copy it took before the event
        // was changed.
        AgendaItem *flagged = makeItem(QStringLiteral("B"), event);
        QVERIFY(flagged->hasAlarm());
        QVERIFY(flagged->isRecurring());
        QVERIFY(flagged->isReadOnly());

        // An exception counts as recurring.
        const Chronex::Event::Ptr exception = makeEvent();
        // The event has no recurrence rule of its own; the recurrence id alone marks it as one
        // changed occurrence of a series.
        exception->setRecurrenceId(exception->dtStart());
        QVERIFY(makeItem(QStringLiteral("C"), exception)->isRecurring());
    }

    void selection()
    {
        AgendaItem *item = makeItem(QStringLiteral("A"));
        QVERIFY(!item->isSelected());
        item->select();
        QVERIFY(item->isSelected());
        item->select(false);
        QVERIFY(!item->isSelected());
    }

    void drops_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("attachments");
        QTest::addColumn<QStringList>("attendees");

        // A well-formed event, so that the refusal is due to the kind of data and not to its
        // content.
        const QByteArray ical = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
                                "UID:dropped\r\nDTSTART:20240506T100000Z\r\nSUMMARY:Dropped\r\nEND:VEVENT\r\n"
                                "END:VCALENDAR\r\n";
        // The two cards give their names in different ways. The first has a formatted name; the
        // second has just the parts "Smith;John", from which "John Smith" must be put together.
        const QByteArray vcards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jane Doe\r\nEMAIL:jane@example.org\r\nEND:VCARD\r\n"
                                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\n"
                                  "EMAIL;TYPE=PREF:john@example.org\r\nEND:VCARD\r\n";

        QTest::newRow("iCalendar refused") << "text/calendar" << ical << false << QStringList() << QStringList();
        // Plain text that begins with "file:" becomes an attachment with the text as its address.
        // The row with upper-case letters shows that the prefix is case-sensitive: that text is
        // accepted but attaches nothing.
        QTest::newRow("file link") << "text/plain" << QByteArray("file:///home/me/notes.txt") << true
                                   << QStringList{"file:///home/me/notes.txt"} << QStringList();
        QTest::newRow("two contacts") << "text/vcard" << vcards << true << QStringList()
                                      << QStringList{"Jane Doe <jane@example.org>", "John Smith <john@example.org>"};
        // Plain text is accepted when it enters, whatever it says. What it is good for is decided
        // at the drop, and here the event stays as it was.
        QTest::newRow("plain text") << "text/plain" << QByteArray("just words") << true << QStringList()
                                    << QStringList();
        QTest::newRow("upper-case FILE: is text")
            << "text/plain" << QByteArray("FILE:/tmp/x") << true << QStringList() << QStringList();
        QTest::newRow("other data") << "application/octet-stream" << QByteArray("\x01\x02") << false << QStringList()
                                    << QStringList();
    }

    void drops()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, data);
        QFETCH(bool, accepted);
        QFETCH(QStringList, attachments);
        QFETCH(QStringList, attendees);

        OrvaneTest::StoreFixture store;
        const auto [work, stored] = storeMeeting(store, Aurex::Collection::AllRights, true);
        QVERIFY(stored.isValid());

        BoxRecorder boxes;
        AgendaItem *item = makeItem(QStringLiteral("A"), stored.payload());
        QCOMPARE(dropOn(item, format, data), accepted);
        // The change goes through the store, so the calendar is read only after the store has
        // settled.
        QVERIFY(store.settle());

        const Chronex::Incidence::Ptr now = store.calendar(work)->incidence(stored.payload()->uid());
        // The same expectations apply twice: to the incidence now in the calendar and to the
        // item's own copy, which must not lag behind or run ahead of it.
        for (const Chronex::Incidence::Ptr &incidence : {now, item->incidence()}) {
            QStringList uris;
            for (const Chronex::Attachment &a : incidence->attachments()) {
                uris.append(a.uri());
                QVERIFY(a.mimeType().isEmpty());
            }
            QCOMPARE(uris, attachments);
            QStringList people;
            for (const Chronex::Attendee &a : incidence->attendees()) {
                people.append(a.fullName());
                // A dropped contact joins as a required participant with no status and no reply
                // asked for.
                QCOMPARE(a.status(), Chronex::Attendee::None);
                QCOMPARE(a.role(), Chronex::Attendee::ReqParticipant);
                QVERIFY(!a.RSVP());
            }
            QCOMPARE(people, attendees);
        }
        // One box appears for each added attendee. Attachments and ignored text bring up none,
        // which the empty attendee lists of those rows express.
        QCOMPARE(boxes.texts.size(), attendees.size());
        if (!attendees.isEmpty()) {
            QCOMPARE(boxes.texts.first(),
                     QStringLiteral("Attendee \"Jane Doe <jane@example.org>\" added to the calendar item \"Meeting\""));
        }
    }

    void contactWithoutAddress()
    {
        // A contact without an e-mail address joins by its name.
        OrvaneTest::StoreFixture store;
        const auto [work, stored] = storeMeeting(store, Aurex::Collection::AllRights, true);
        QVERIFY(stored.isValid());
        BoxRecorder boxes;
        AgendaItem *item = makeItem(QStringLiteral("A"), stored.payload());
        // The card has a formatted name and no address line; it must still be accepted and yield
        // one attendee.
        QVERIFY(
            dropOn(item, QStringLiteral("text/vcard"), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:John Smith\r\nEND:VCARD\r\n"));
        QVERIFY(store.settle());

        const Chronex::Incidence::Ptr now = store.calendar(work)->incidence(stored.payload()->uid());
        QCOMPARE(now->attendeeCount(), 1);
        QCOMPARE(now->attendees().first().name(), QStringLiteral("John Smith"));
        QCOMPARE(item->incidence()->attendeeCount(), 1);
        QCOMPARE(boxes.texts.size(), 1);
    }

    void dropNotStored_data()
    {
        QTest::addColumn<bool>("withChanger");
        QTest::newRow("no changer") << false;
        QTest::newRow("read-only calendar") << true;
    }

    void dropNotStored()
    {
        // What cannot be stored is not shown as done either.
        QFETCH(bool, withChanger);
        OrvaneTest::StoreFixture store;
        // The collection is read-only in both rows; the first row also leaves the view without a
        // changer, so the attempt ends at an earlier point.
        const auto [locked, stored] = storeMeeting(store, Aurex::Collection::ReadOnly, withChanger);
        QVERIFY(stored.isValid());
        BoxRecorder boxes;
        AgendaItem *item = makeItem(QStringLiteral("A"), stored.payload());
        // An announced message that never arrives makes the test fail, so this also checks that
        // the refusal is logged. The pattern accepts either wording because the two rows may fail
        // in different ways.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not stored|refused")));
        item->addAttendee(QStringLiteral("Jane Doe <jane@example.org>"));
        QVERIFY(store.settle());

        // No box may claim success, and neither the item's copy nor the calendar may have gained
        // the attendee.
        QCOMPARE(boxes.texts.size(), 0);
        QCOMPARE(item->incidence()->attendeeCount(), 0);
        QCOMPARE(store.calendar(locked)->incidence(stored.payload()->uid())->attendeeCount(), 0);
    }

    void dontShowAgain()
    {
        OrvaneTest::StoreFixture store;
        const auto [work, stored] = storeMeeting(store, Aurex::Collection::AllRights, true);
        QVERIFY(stored.isValid());
        BoxRecorder boxes;
        // Records the answer not to show this box again, under the key that the item's message
        // uses. A changed key would let the box appear and fail the count below.
        TalMessageBox::saveDontShowAgain(QStringLiteral("AttendeeDroppedAdded"));

        AgendaItem *item = makeItem(QStringLiteral("A"), stored.payload());
        item->addAttendee(QStringLiteral("jane@example.org"));
        // An empty name must add nobody, so the calendar ends up with one attendee after two
        // calls.
        item->addAttendee(QString());
        QVERIFY(store.settle());
        // The recorded answer outlives this test, so it is taken back before the comparisons,
        // which leave the function when they fail.
        TalMessageBox::enableAllMessages();

        QCOMPARE(boxes.texts.size(), 0);
        QCOMPARE(store.calendar(work)->incidence(stored.payload()->uid())->attendeeCount(), 1);
    }

    void toolTips()
    {
        const Chronex::Event::Ptr event = makeEvent(QStringLiteral("<b>Plan</b> & act"));
        AgendaItem *item = makeItem(QStringLiteral("A"), event);
        item->resize(40, 40);
        item->show();

        // Off: nothing shown, and the event counts as handled.
        mView->preferences()->setEnableToolTips(false);
        QHelpEvent off(QEvent::ToolTip, QPoint(1, 1), item->mapToGlobal(QPoint(1, 1)));
        // The event is sent directly, so no waiting for the hover delay is needed, and the return
        // value tells whether the item took it as handled.
        QVERIFY(QCoreApplication::sendEvent(item, &off));
        QVERIFY(QToolTip::text().isEmpty());

        // The incidence's texts reach the tool tip escaped, so markup in
        // them shows as written.
        mView->preferences()->setEnableToolTips(true);
        QHelpEvent on(QEvent::ToolTip, QPoint(1, 1), item->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(item, &on);
        QVERIFY(QToolTip::text().contains(QStringLiteral("&lt;b&gt;Plan&lt;/b&gt; &amp; act")));
        // The tool tip text is shared by the whole application and would otherwise still be there
        // for the next test.
        QToolTip::hideText();
    }

    void eventFilterKeepsPaintEvents()
    {
        AgendaItem *item = makeItem(QStringLiteral("A"));
        PaintCounter watched;
        watched.resize(20, 20);
        // The item acts as a filter on another widget here. Events it does not handle have to be
        // passed on, or the watched widget would never paint.
        watched.installEventFilter(item);
        QPaintEvent paint(QRect(0, 0, 20, 20));
        QCoreApplication::sendEvent(&watched, &paint);
        // The widget is never shown, so the one event sent by hand is the only one to be counted.
        QCOMPARE(watched.paints, 1);
    }

    // An item keeps its laid-out texts between paints: after any change
    // of what they follow from, it paints what an item made with that
    // change paints.
    void repaintAfterChange_data()
    {
        QTest::addColumn<ItemChange>("change");
        // Captured by value in the lambdas below, because they are run after this function has
        // returned.
        const auto prefs = [](EventView *view) { return view->preferences(); };
        QTest::newRow("label") << ItemChange(
            [](AgendaItem *item, EventView *) { item->setLabelText(QStringLiteral("Review")); });
        // Written straight into the incidence, with no call on the item that could announce it.
        // The item has to notice by itself when it paints.
        QTest::newRow("description of the copy") << ItemChange(
            [](AgendaItem *item, EventView *) { item->incidence()->setDescription(QStringLiteral("Other points")); });
        QTest::newRow("times written into the copy") << ItemChange([](AgendaItem *item, EventView *) {
            // The cast is valid because the items of this test are made from an event.
            item->incidence().staticCast<Chronex::Event>()->setDtEnd(QDateTime(QDate(2024, 5, 6), QTime(12, 30)));
        });
        QTest::newRow("size") << ItemChange([](AgendaItem *item, EventView *) { item->resize(90, 100); });
        QTest::newRow("font") << ItemChange([prefs](AgendaItem *, EventView *view) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(15);
            prefs(view)->setAgendaViewFont(font);
        });
        QTest::newRow("calendar colour") << ItemChange(
            [](AgendaItem *item, EventView *) { item->setResourceColor(QColor(230, 230, 120)); });
        QTest::newRow("selection") << ItemChange([](AgendaItem *item, EventView *) { item->select(true); });
        QTest::newRow("description shown")
            << ItemChange([prefs](AgendaItem *, EventView *view) { prefs(view)->setEnableAgendaItemDesc(false); });
        QTest::newRow("location shown") << ItemChange(
            [prefs](AgendaItem *, EventView *view) { prefs(view)->setEnableAgendaItemLocation(false); });
        QTest::newRow("moved") << ItemChange([](AgendaItem *item, EventView *) {
            item->startMove();
            item->setCellY(48, 55);
        });
        // The first part is a mere link target: it has neither view, calendar nor incidence and is
        // never painted. The tested item becomes the last part of a chain of two.
        QTest::newRow("later part of a chain") << ItemChange([](AgendaItem *item, EventView *) {
            auto *first = new AgendaItem(nullptr, {}, {}, 1, 2, QDateTime(), false, item->parentWidget());
            item->setMultiItem(first, first, nullptr, nullptr);
        });
        // Changes the default of the whole process; the test puts it back after the second
        // rendering.
        QTest::newRow("locale") << ItemChange(
            [](AgendaItem *, EventView *) { QLocale::setDefault(QLocale(QStringLiteral("de_DE"))); });
    }

    void repaintAfterChange()
    {
        QFETCH(ItemChange, change);
        // Everything a row may switch off is on to begin with, and the font is fixed, so that each
        // change has something visible to act on.
        mView->preferences()->setEnableAgendaItemIcons(true);
        mView->preferences()->setEnableAgendaItemDesc(true);
        mView->preferences()->setEnableAgendaItemLocation(true);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        mView->preferences()->setAgendaViewFont(font);
        // Keeps a copy of the default locale as it is before the row's change.
        const QLocale locale;
        const Chronex::Event::Ptr event = makeEvent(QStringLiteral("Planning the coming quarter"));
        event->setDescription(QStringLiteral("Budgets and plans"));
        event->setLocation(QStringLiteral("Room 1"));
        event->recurrence()->setDaily(1);
        // Both items come from the same event with the same colour and size, so that after the
        // same change any difference in the picture is due to what the older one kept.
        const auto make = [&] {
            AgendaItem *item = makeItem(QStringLiteral("A"), event);
            item->setResourceColor(QColor(0, 100, 0));
            item->resize(130, 90);
            return item;
        };
        const auto rendered = [](AgendaItem *item) {
            QImage image(item->size(), QImage::Format_ARGB32);
            // A new image has undefined content and an item does not paint all of its area, so it
            // needs a known background to be comparable.
            image.fill(Qt::white);
            item->render(&image);
            return image;
        };

        AgendaItem *kept = make();
        const QImage before = rendered(kept);
        // The second rendering may use the kept texts and must look exactly like the first.
        QCOMPARE(rendered(kept), before);
        change(kept, mView);
        const QImage after = rendered(kept);
        AgendaItem *fresh = make();
        // Each change is applied twice, once per item. For settings of the view or the locale the
        // second time repeats a value that is already set, so a change must not be one that
        // toggles.
        change(fresh, mView);
        const QImage expected = rendered(fresh);
        // Restored before the comparisons, since a failing one returns at once.
        QLocale::setDefault(locale);

        // Guards the test itself: if the change made no visible difference, the comparison after
        // it would pass even with outdated texts.
        QVERIFY(expected != before);
        QCOMPARE(after, expected);
    }

    // An all-day item wider than what is in view places its texts in the
    // part in view, also after it was scrolled.
    void allDayTextsStayInView()
    {
        // Without icons, the bright pixels found below belong to the texts.
        mView->preferences()->setEnableAgendaItemIcons(false);
        const Chronex::Event::Ptr event = makeEvent();
        event->setAllDay(true);
        event->setDtStart(QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
        event->setDtEnd(QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
        mGrid->resize(100, 60);
        mGrid->show();
        AgendaItem *item = makeItem(QStringLiteral("A"), event, event->dtStart());
        item->setResourceColor(QColor(0, 100, 0));
        // The item reaches from -100 to 99 in a grid 100 wide, so its right half is in view and
        // its left edge is far outside.
        item->setGeometry(-100, 0, 200, 60);
        item->show();

        // The columns of the white text inside the box, as the grid shows it.
        const auto textColumns = [this]() {
            const QImage image = mGrid->grab().toImage();
            // Start values outside the picture: when no bright pixel is found, right stays at -1,
            // which the check for text in view recognises.
            int left = image.width();
            int right = -1;
            for (int y = 3; y < image.height() - 3; ++y) {
                for (int x = 0; x < image.width() - 4; ++x) {
                    // White has a gray value of 255, while the item's colour (0, 100, 0) comes to
                    // 100 * 16 / 32 = 50, so 200 separates text from fill clearly.
                    if (qGray(image.pixel(x, y)) > 200) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            return QPair<int, int>(left, right);
        };
        const QPair<int, int> first = textColumns();
        QVERIFY2(first.second >= 0, "no text in view");
        // The text keeps a margin from the edge of the visible part. Text cut off by that edge
        // would reach further to the left.
        QVERIFY(first.first >= 6);
        // Scrolled: the texts move with what is in view, not with the item.
        item->move(-50, 0);
        // The item now covers -50 to 149, so its columns 50 to 149 are in view instead of 100 to
        // 199. Equal columns in the grid mean that the texts were laid out again for the new part.
        QCOMPARE(textColumns(), first);
    }

    // Placed while hidden and then shown in a shown grid, an item stands
    // and paints where it was placed, as often as it is moved while hidden.
    void shownWhereItWasPlaced()
    {
        mView->preferences()->setEnableAgendaItemIcons(false);
        mGrid->resize(300, 300);
        mGrid->show();
        QVERIFY(QTest::qWaitForWindowExposed(mGrid));
        const Chronex::Event::Ptr event = makeEvent(QStringLiteral("Planning the coming quarter"));
        const auto rendered = [](AgendaItem *item) {
            QImage image(item->size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            item->render(&image);
            return image;
        };
        AgendaItem *item = makeItem(QStringLiteral("A"), event);
        item->setResourceColor(QColor(0, 100, 0));
        // The second place differs in position and in shape, narrow and high after wide and low,
        // and is set on an item that was already painted, so nothing of the first layout may
        // survive.
        for (const QRect &place : {QRect(10, 20, 120, 90), QRect(150, 40, 60, 200)}) {
            item->hide();
            item->setGeometry(place);
            item->show();
            QCOMPARE(item->geometry(), place);
            QVERIFY(item->isVisible());
            // Made at the final size and never moved, this item shows how the other one should
            // look.
            AgendaItem *fresh = makeItem(QStringLiteral("B"), event);
            fresh->setResourceColor(QColor(0, 100, 0));
            fresh->resize(place.size());
            QCOMPARE(rendered(item), rendered(fresh));
            // Removed at once so that the grid holds just the tested item in the next round.
            delete fresh;
        }
    }

    // An item offers assistive technology what Qt offers for a plain
    // widget; other widgets keep their own kinds.
    void accessibleAsAPlainWidget()
    {
        AgendaItem *item = makeItem(QStringLiteral("A"));
        item->setGeometry(5, 5, 50, 40);
        // Has the same parent and geometry as the item, so role, rectangle and child count can be
        // compared without naming the values Qt gives them.
        auto *plain = new QWidget(mGrid);
        plain->setGeometry(5, 5, 50, 40);
        auto *label = new QLabel(QStringLiteral("10:00"), mGrid);
        mGrid->resize(100, 100);
        mGrid->show();
        QVERIFY(QTest::qWaitForWindowExposed(mGrid));

        QAccessibleInterface *itemInterface = QAccessible::queryAccessibleInterface(item);
        QAccessibleInterface *plainInterface = QAccessible::queryAccessibleInterface(plain);
        QVERIFY(itemInterface && plainInterface);
        QVERIFY(dynamic_cast<QAccessibleWidget *>(itemInterface));
        QCOMPARE(itemInterface->object(), item);
        QCOMPARE(itemInterface->role(), plainInterface->role());
        QCOMPARE(itemInterface->rect(), plainInterface->rect());
        QCOMPARE(itemInterface->childCount(), plainInterface->childCount());
        QCOMPARE(itemInterface->parent()->object(), mGrid);
        // Checks that the special treatment of items does not reach other widgets: a label must
        // still be reported as text.
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->role(), QAccessible::StaticText);
        // The id is taken while the item lives, because the interface pointer must not be used
        // after the deletion. Looking the id up afterwards shows whether the interface went away
        // with its widget.
        const QAccessible::Id id = QAccessible::uniqueId(itemInterface);
        delete item;
        QVERIFY(!QAccessible::accessibleInterface(id));
    }

    // The grid shows through an item wherever it paints nothing, in every
    // colour group, and an item follows later palette changes of the grid
    // and of the application as a widget that asked for that itself does.
    void paletteShowsTheGridThrough_data()
    {
        QTest::addColumn<QString>("gridSetting");
        // An empty setting leaves the grid as it is, so the item inherits from the application
        // alone.
        QTest::newRow("application palette") << QString();
        QTest::newRow("grid palette") << QStringLiteral("palette");
        QTest::newRow("grid style sheet") << QStringLiteral("style sheet");
    }

    void paletteShowsTheGridThrough()
    {
        QFETCH(QString, gridSetting);
        if (gridSetting == QLatin1String("palette")) {
            QPalette grid = mGrid->palette();
            grid.setColor(QPalette::Window, QColor(10, 20, 30));
            // Different colours per group make sure that a brush taken from the wrong group is
            // found.
            grid.setColor(QPalette::Inactive, QPalette::Base, QColor(40, 50, 60));
            grid.setColor(QPalette::Disabled, QPalette::Text, QColor(70, 80, 90));
            grid.setColor(QPalette::Highlight, QColor(100, 110, 120));
            mGrid->setPalette(grid);
        } else if (gridSetting == QLatin1String("style sheet")) {
            mGrid->setStyleSheet(QStringLiteral("* { color: #123456; background: #654321; }"));
        }
        // The reference is set up after the grid, so it starts from the same inherited palette as
        // the item.
        auto *reference = new QWidget(mGrid);
        askForTransparentWindow(reference);
        AgendaItem *item = makeItem(QStringLiteral("A"));
        AgendaItem *invalid = makeItem(QStringLiteral("X"), Chronex::Incidence::Ptr());
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QCOMPARE(item->palette().brush(group, QPalette::Window), QBrush(Qt::transparent, Qt::SolidPattern));
        }
        QCOMPARE(paletteDifference(item->palette(), reference->palette()), QString());
        // The attribute says that the widget has a palette of its own. The invalid item must not
        // have it.
        QVERIFY(item->testAttribute(Qt::WA_SetPalette));
        // An invalid item leaves its palette alone.
        QVERIFY(!invalid->testAttribute(Qt::WA_SetPalette));

        QPalette changed = mGrid->palette();
        changed.setColor(QPalette::Window, QColor(200, 0, 0));
        changed.setColor(QPalette::Base, QColor(0, 200, 0));
        changed.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0, 0, 200));
        mGrid->setPalette(changed);
        // Base is not one of the roles the item set, so it follows the grid. The comparison after
        // it also covers Window, which must stay transparent although the grid turned it red.
        QCOMPARE(item->palette().color(QPalette::Base), QColor(0, 200, 0));
        QCOMPARE(paletteDifference(item->palette(), reference->palette()), QString());

        const QPalette application = QApplication::palette();
        QPalette newApplication = application;
        newApplication.setColor(QPalette::Button, QColor(1, 2, 3));
        // Changes a role the item holds as its own as well as one it inherits, to see that the
        // first is kept and the second followed.
        newApplication.setColor(QPalette::Inactive, QPalette::Window, QColor(4, 5, 6));
        QApplication::setPalette(newApplication);
        // The difference is kept as text so that the application palette can be restored before a
        // failing comparison leaves the function.
        const QString afterApplicationChange = paletteDifference(item->palette(), reference->palette());
        QApplication::setPalette(application);
        QCOMPARE(afterApplicationChange, QString());

        // An item made after the change asks for the same.
        AgendaItem *later = makeItem(QStringLiteral("B"));
        auto *laterReference = new QWidget(mGrid);
        askForTransparentWindow(laterReference);
        QCOMPARE(paletteDifference(later->palette(), laterReference->palette()), QString());
    }

    void smokeRender()
    {
        mView->preferences()->setAgendaViewColors(3);
        mView->preferences()->setEnableAgendaItemIcons(true);
        mView->preferences()->setEnableAgendaItemDesc(true);
        const Chronex::Event::Ptr event = makeEvent(QStringLiteral("Planning with a rather long title"));
        event->setDescription(QStringLiteral("Agenda: budgets, plans"));
        event->setLocation(QStringLiteral("Room 1"));
        event->recurrence()->setDaily(1);

        // Besides two ordinary sizes there is one just 24 pixels high and one just 12 wide, where
        // title, icons and details cannot all fit. Painting must still get through and fill the
        // box.
        for (const QSize size : {QSize(120, 80), QSize(120, 24), QSize(12, 80), QSize(60, 40)}) {
            AgendaItem *item = makeItem(QStringLiteral("A"), event);
            item->setResourceColor(QColor(0, 100, 0));
            item->resize(size);
            QImage image(size, QImage::Format_ARGB32);
            image.fill(Qt::white);
            item->render(&image);
            // The box's fill, left of where any text or icon starts.
            QCOMPARE(image.pixelColor(3, size.height() / 2), QColor(0, 100, 0));
        }
    }
};

// The expected labels, such as "34 years", are English and the events use local times, so the
// tests name a fixed zone and locale.
ORVANE_TEST_MAIN(TestAgendaItem, "Europe/Berlin", "en_US")

#include "test_agendaitem.moc"
