/*
 * Tests the base class of the calendar views through a minimal subclass that counts the virtual
 * calls it gets and records the dates it is shown. The tests drive the view by its public methods
 * and then check signals, counters and flags; queued work needs a turn of the event loop first.
 * Those that need collections or items take them from a store fixture, whose changes have to
 * settle before they are read back. Dialog handlers and the global collection selection outlive a
 * single view, so cleanup() resets them after each test.
 */
#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

#include <functional>

#include "calendarutils.h"
#include "collectionselection.h"
#include "entitydisplayattribute.h"
#include "eventview.h"
#include "eventview_p.h"
#include "prefs.h"
#include "storefixture.h"
#include "talcalprefs.h"
#include "talcheckableproxymodel.h"
#include "talconfiggroup.h"
#include "talmodal.h"
#include "talrearrangecolumnsproxymodel.h"
#include "talsharedconfig.h"
#include "testmain.h"

using namespace Orvane;
using OrvaneTest::StoreFixture;

namespace {

// The smallest concrete view: it records what the base class calls.
class TestView : public EventView
{
    Q_OBJECT
public:
    using EventView::EventView;

    Aurex::Item::List selectedIncidences() const override { return {}; }
    Chronex::DateList selectedIncidenceDates() const override { return {}; }
    int currentDateCount() const override { return 0; }
    // Keeps the two dates and ignores the third argument, so dateRange() can see what
    // setDateRange() passes on.
    void showDates(const QDate &start, const QDate &end, const QDate &) override { shownDates = {start, end}; }
    void showIncidences(const Aurex::Item::List &, const QDate &) override { }
    void updateView() override
    {
        // Counts twice: in the view for ordinary tests, and through the pointer for a test that
        // deletes the view and can no longer read its members.
        ++updateViewCalls;
        if (updateViewCounter) {
            ++*updateViewCounter;
        }
    }
    void updateConfig() override { ++updateConfigCalls; }
    // The range is half-open: an end on 12 May at 18:00 becomes 13 May at 0:00, so the last day is
    // covered whole.
    QPair<QDateTime, QDateTime> actualDateRange(const QDateTime &start, const QDateTime &end,
                                                const QDate &) const override
    {
        // Like the month view: whole days.
        return {start.date().startOfDay(), end.date().addDays(1).startOfDay()};
    }

    int updateViewCalls = 0;
    int updateConfigCalls = 0;
    int restoreConfigCalls = 0;
    // Points to a counter owned by the test, which must outlive the view; null when no test needs
    // it.
    int *updateViewCounter = nullptr;
    QPair<QDate, QDate> shownDates;

protected:
    void doRestoreConfig(const TalConfigGroup &) override { ++restoreConfigCalls; }
};

// Records the key presses it receives.
class KeyRecorder : public QWidget
{
public:
    QStringList texts;
    // Runs after the text is recorded, so a key counts as received even when the callback destroys
    // the view that sent it.
    std::function<void()> onKey;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        texts << event->text();
        if (onKey) {
            onKey();
        }
    }
};

// The views and the settings file name the icon kinds through the view class.
static_assert(EventView::CalendarIcon == 0 && EventView::OrganizerIcon == 9);

// Used by at() for the times in this file, so expected and actual values agree in zone as well as
// in clock time.
const QTimeZone berlin("Europe/Berlin");

QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), berlin);
}

// Changes a copy; the caller has to pass the result to the store for it to take effect.
Aurex::Collection withIcon(const Aurex::Collection &collection, const QString &iconName)
{
    Aurex::Collection changed = collection;
    changed.attribute<Aurex::EntityDisplayAttribute>(Aurex::Collection::AddIfMissing)->setIconName(iconName);
    return changed;
}

// A settings group of the host's that asks for (or against) the view's own
// calendar selection.
TalConfigGroup viewGroup(const QString &name, bool useCustomSelection)
{
    // The tests share one settings file, so each uses its own group name to keep its entries apart
    // from the others'.
    TalConfigGroup group(TalSharedConfig::openConfig(QStringLiteral("test_eventviewrc")), name);
    group.writeEntry("UseCustomCollectionSelection", useCustomSelection);
    return group;
}

// Occurs on 6, 7, 8, 9 and 10 May 2024. The rows of showMoveRecurDialog_data() choose their dates
// relative to these.
Chronex::Incidence::Ptr dailyFiveTimes()
{
    auto event = StoreFixture::event(QStringLiteral("Daily"), at(2024, 5, 6, 9), at(2024, 5, 6, 10));
    event->recurrence()->setDaily(1);
    event->recurrence()->setDuration(5);
    return event;
}

// Occurs on 6, 8 and 10 May 2024, which leaves 7 May as a day inside the series without an
// occurrence.
Chronex::Incidence::Ptr everyOtherDay()
{
    auto event = StoreFixture::event(QStringLiteral("Every other day"), at(2024, 5, 6, 9), at(2024, 5, 6, 10));
    event->recurrence()->setDaily(2);
    event->recurrence()->setDuration(3);
    return event;
}

Chronex::Incidence::Ptr single()
{
    return StoreFixture::event(QStringLiteral("Single"), at(2024, 5, 6, 9), at(2024, 5, 6, 10));
}

} // namespace

class TestEventView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function and each data row. The global selection set in
    // restoreWithoutCustomSelection() is a local object there, so a pointer left behind would lead
    // the next view to an object that is gone.
    void cleanup()
    {
        TalModal::resetHandlers();
        EventView::setGlobalCollectionSelection(nullptr);
    }

    void identifier()
    {
        TestView a;
        TestView b;
        // Always the base class's name, whatever the subclass.
        const QRegularExpression form(QStringLiteral("^Orvane__EventView_[\\x21-\\x7e]{8}$"));
        // The class name's "::" appears as two underscores, followed by eight printable characters
        // without spaces. On a mismatch the identifier itself is printed.
        QVERIFY2(form.match(QString::fromLatin1(a.identifier())).hasMatch(), a.identifier().constData());
        // The eight characters differ between views of the same class, so two views do not share
        // an identifier unless one is set by hand.
        QVERIFY(a.identifier() != b.identifier());
        a.setIdentifier("mine");
        QCOMPARE(a.identifier(), QByteArray("mine"));
    }

    // An update is queued when the flags go from zero to something else. A new view starts with
    // DatesChangedFlag set, which is why the test first has to clear the flags to see an update at
    // all.
    void setChangesQueuesOneUpdate()
    {
        TestView view;
        QCOMPARE(view.changes(), EventView::Changes(EventView::DatesChangedFlag));

        // From a non-zero value nothing is queued.
        view.setChanges(EventView::ResourcesChangedFlag);
        // The event loop runs here so that a wrongly queued update would be delivered and counted.
        OrvaneTest::spinEventLoop();
        QCOMPARE(view.updateViewCalls, 0);

        // Clears the flags so that the next call is a step from zero and queues the update. The
        // call after it finds a non-zero value and queues no second one.
        view.setChanges({});
        view.setChanges(EventView::IncidencesAddedFlag);
        view.setChanges(EventView::IncidencesEditedFlag | EventView::ZoomChangedFlag);
        QCOMPARE(view.updateViewCalls, 0);
        // The second call replaced the flags and did not add to them: IncidencesAddedFlag is gone.
        QCOMPARE(view.changes(), EventView::IncidencesEditedFlag | EventView::ZoomChangedFlag);
        OrvaneTest::spinEventLoop();
        QCOMPARE(view.updateViewCalls, 1);
    }

    // An update still in the queue must not reach a view that has been deleted meanwhile.
    void setChangesAfterDestruction()
    {
        int calls = 0;
        auto *view = new TestView;
        view->updateViewCounter = &calls;
        // Without this step the view would still hold its initial flag, the next call would queue
        // no update, and the test would pass without checking anything.
        view->setChanges({});
        view->setChanges(EventView::ConfigChangedFlag);
        delete view;
        OrvaneTest::spinEventLoop();
        QCOMPARE(calls, 0);
    }

    // Both kinds of preferences follow the same rule: giving the object already in use changes
    // nothing, while null or another object makes the view read its configuration once.
    void sharePreferences_data()
    {
        QTest::addColumn<bool>("personal");
        QTest::addColumn<QString>("given");
        QTest::addColumn<int>("updateConfigCalls");

        for (const bool personal : {false, true}) {
            const char *kind = personal ? "personal" : "view";
            QTest::addRow("%s: same object", kind) << personal << QStringLiteral("same") << 0;
            QTest::addRow("%s: null", kind) << personal << QStringLiteral("null") << 1;
            QTest::addRow("%s: new object", kind) << personal << QStringLiteral("new") << 1;
        }
    }

    void sharePreferences()
    {
        QFETCH(bool, personal);
        QFETCH(QString, given);
        QFETCH(int, updateConfigCalls);

        TestView view;
        if (personal) {
            // Holding on to the old object keeps its address in use, so a replacement cannot get
            // the same address and look equal to it.
            const QSharedPointer<Brisco::TalCalPrefs> old = view.talCalPreferences();
            QSharedPointer<Brisco::TalCalPrefs> other = QSharedPointer<Brisco::TalCalPrefs>::create();
            view.setTalCalPreferences(given == QLatin1String("same")      ? old
                                          : given == QLatin1String("new") ? other
                                                                          : nullptr);
            // For null the view takes an object of its own that is neither the old one nor the
            // other, so it has preferences to read in each of the three cases.
            QVERIFY(view.talCalPreferences());
            QCOMPARE(view.talCalPreferences() == old, given == QLatin1String("same"));
            QCOMPARE(view.talCalPreferences() == other, given == QLatin1String("new"));
        } else {
            const QSharedPointer<Prefs> old = view.preferences();
            QSharedPointer<Prefs> other = QSharedPointer<Prefs>::create();
            view.setPreferences(given == QLatin1String("same") ? old : given == QLatin1String("new") ? other : nullptr);
            QVERIFY(view.preferences());
            QCOMPARE(view.preferences() == old, given == QLatin1String("same"));
            QCOMPARE(view.preferences() == other, given == QLatin1String("new"));
        }
        QCOMPARE(view.updateConfigCalls, updateConfigCalls);
    }

    void dateRange()
    {
        TestView view;
        // The third argument, a date in the same month, must not influence either the shown dates
        // or the range.
        view.setDateRange(at(2024, 5, 6, 8), at(2024, 5, 12, 18), QDate(2024, 5, 1));
        QCOMPARE(view.shownDates, qMakePair(QDate(2024, 5, 6), QDate(2024, 5, 12)));
        QCOMPARE(view.startDateTime(), at(2024, 5, 6, 8));
        QCOMPARE(view.endDateTime(), at(2024, 5, 12, 18));
        // The requested times are kept as given, 8:00 and 18:00, while the actual range is what
        // actualDateRange() widens them to: 6 May 0:00 up to 13 May 0:00.
        QCOMPARE(view.actualStartDateTime(), QDate(2024, 5, 6).startOfDay());
        QCOMPARE(view.actualEndDateTime(), QDate(2024, 5, 13).startOfDay());
    }

    // A Return press is not consumed but remembered, and the release that follows asks for a new
    // event. A key with printable text asks at once, on the press. Keys with Ctrl, without text,
    // or used for editing and moving are left to others even when they carry text.
    void processKeyEvent_data()
    {
        QTest::addColumn<bool>("returnPressFirst");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("validStart");
        QTest::addColumn<bool>("consumed");
        // "", "none" (newEventSignal()) or "start" (newEventSignal(start))
        QTest::addColumn<QString>("request");

        const int press = QEvent::KeyPress;
        const int release = QEvent::KeyRelease;
        const int none = Qt::NoModifier;
        const QString ret = QStringLiteral("\r");
        QTest::newRow("Return press") << false << press << int(Qt::Key_Return) << none << ret << true << false
                                      << QString();
        // The press comes from the test function, and the row describes the release.
        QTest::newRow("Return press and release")
            << true << release << int(Qt::Key_Return) << none << ret << true << true << QStringLiteral("start");
        QTest::newRow("Return press and release, no start")
            << true << release << int(Qt::Key_Return) << none << ret << false << true << QStringLiteral("none");
        // A release without its press may belong to a Return pressed in another widget, such as a
        // dialog that has just closed, so it must not start an event.
        QTest::newRow("Return release alone")
            << false << release << int(Qt::Key_Return) << none << ret << true << false << QString();
        QTest::newRow("keypad Enter") << false << press << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << ret << true
                                      << false << QString();
        QTest::newRow("letter") << false << press << int(Qt::Key_A) << none << QStringLiteral("a") << true << true
                                << QStringLiteral("start");
        QTest::newRow("letter, no start") << false << press << int(Qt::Key_A) << none << QStringLiteral("a") << false
                                          << true << QStringLiteral("none");
        QTest::newRow("letter released") << false << release << int(Qt::Key_A) << none << QStringLiteral("a") << true
                                         << false << QString();
        // Ctrl+A carries the control character 0x01 as its text, so the text is not empty and
        // still must not count as typing.
        QTest::newRow("Ctrl+letter") << false << press << int(Qt::Key_A) << int(Qt::ControlModifier)
                                     << QStringLiteral("\x01") << true << false << QString();
        QTest::newRow("Alt+letter") << false << press << int(Qt::Key_A) << int(Qt::AltModifier) << QStringLiteral("a")
                                    << true << true << QStringLiteral("start");
        QTest::newRow("Shift+letter") << false << press << int(Qt::Key_A) << int(Qt::ShiftModifier)
                                      << QStringLiteral("A") << true << true << QStringLiteral("start");
        QTest::newRow("empty text") << false << press << int(Qt::Key_F5) << none << QString() << true << false
                                    << QString();
        QTest::newRow("Delete") << false << press << int(Qt::Key_Delete) << none << QStringLiteral("\x7f") << true
                                << false << QString();
        QTest::newRow("Escape") << false << press << int(Qt::Key_Escape) << none << QStringLiteral("\x1b") << true
                                << false << QString();
        QTest::newRow("Backspace") << false << press << int(Qt::Key_Backspace) << none << QStringLiteral("\b") << true
                                   << false << QString();
        // An arrow key does not normally carry text; the "x" shows that the key code decides here,
        // not the text.
        QTest::newRow("Left with text") << false << press << int(Qt::Key_Left) << none << QStringLiteral("x") << true
                                        << false << QString();
    }

    void processKeyEvent()
    {
        QFETCH(bool, returnPressFirst);
        QFETCH(int, type);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, validStart);
        QFETCH(bool, consumed);
        QFETCH(QString, request);

        TestView view;
        // Without a date range the view has no valid start, and the request comes through the
        // signal that carries no time.
        if (validStart) {
            view.setDateRange(at(2024, 5, 6, 10), at(2024, 5, 6, 11));
        }
        // The signal has two overloads, so each gets its own spy. The counts below check that the
        // right one is sent and that the other stays silent.
        QSignalSpy plain(&view, qOverload<>(&EventView::newEventSignal));
        QSignalSpy withStart(&view, qOverload<const QDateTime &>(&EventView::newEventSignal));

        if (returnPressFirst) {
            QKeyEvent returnPress(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            // The press goes to the same view as the later release, since the view remembers it
            // between the two calls. It is not consumed, so other handlers still see it.
            QVERIFY(!view.processKeyEvent(&returnPress));
        }
        QKeyEvent event(QEvent::Type(type), key, Qt::KeyboardModifiers(modifiers), text);
        QCOMPARE(view.processKeyEvent(&event), consumed);
        QCOMPARE(plain.count(), request == QLatin1String("none") ? 1 : 0);
        QCOMPARE(withStart.count(), request == QLatin1String("start") ? 1 : 0);
        if (!withStart.isEmpty()) {
            // The proposed time is the start of the range set above, 10:00.
            QCOMPARE(withStart.first().first().toDateTime(), at(2024, 5, 6, 10));
        }
    }

    void returnReleaseEndsPress()
    {
        TestView view;
        QSignalSpy plain(&view, qOverload<>(&EventView::newEventSignal));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        view.processKeyEvent(&press);
        // With no date range set, the release asks for the event through the plain signal.
        QVERIFY(view.processKeyEvent(&release));
        // The press was used up: a second release starts nothing.
        QVERIFY(!view.processKeyEvent(&release));
        QCOMPARE(plain.count(), 1);
    }

    // The first key asks for a new event, and the keys that follow are kept until the receiver,
    // for instance the editor's input field, gets the focus. They are then sent to it in order.
    void typeAheadReplay()
    {
        TestView view;
        view.setDateRange(at(2024, 5, 6, 10), at(2024, 5, 6, 11));
        KeyRecorder receiver;
        view.setTypeAheadReceiver(&receiver);
        QSignalSpy withStart(&view, qOverload<const QDateTime &>(&EventView::newEventSignal));

        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent b(QEvent::KeyPress, Qt::Key_B, Qt::ShiftModifier, QStringLiteral("B"));
        QVERIFY(view.processKeyEvent(&a));
        QVERIFY(view.processKeyEvent(&b));
        // The second key was consumed and kept without a second request, so fast typing opens one
        // editor and not one for each letter.
        QCOMPARE(withStart.count(), 1);

        // Another widget getting the focus does not end the type-ahead.
        QWidget other;
        // Calls the handler directly with made-up focus changes, so this test does not depend on
        // the window system.
        view.focusChanged(nullptr, &other);
        QVERIFY(receiver.texts.isEmpty());

        view.focusChanged(&other, &receiver);
        QCOMPARE(receiver.texts, QStringList({QStringLiteral("a"), QStringLiteral("B")}));
        // Getting the focus again must not replay the keys a second time: the size stays at two.
        view.focusChanged(&other, &receiver);
        QCOMPARE(receiver.texts.size(), 2);

        // Idle again: the next key asks for a new event once more.
        QVERIFY(view.processKeyEvent(&a));
        QCOMPARE(withStart.count(), 2);
    }

    // Covers the link that typeAheadReplay() leaves out: here the focus really moves, and the view
    // has to learn of it from the application.
    void typeAheadFollowsApplicationFocus()
    {
        TestView view;
        QWidget window;
        auto *first = new QWidget(&window);
        first->setFocusPolicy(Qt::StrongFocus);
        auto *receiver = new KeyRecorder;
        // The recorder declares no constructor that takes a parent, so the parent is set
        // afterwards.
        receiver->setParent(&window);
        receiver->setFocusPolicy(Qt::StrongFocus);
        window.show();
        QApplication::setActiveWindow(&window);
        // A widget gets the keyboard focus only in an active window, so setFocus() before this
        // point would have no visible effect.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        // The focus starts on another widget, so the later move to the receiver is a real change.
        QTRY_COMPARE(QApplication::focusWidget(), first);
        view.setTypeAheadReceiver(receiver);

        QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QVERIFY(view.processKeyEvent(&x));
        receiver->setFocus();
        // The replay may come a few turns of the event loop after setFocus(), so the comparison is
        // retried.
        QTRY_COMPARE(receiver->texts, QStringList(QStringLiteral("x")));
    }

    // No date range is set, so the requests come through the plain signal, and its count tells how
    // often type-ahead started anew.
    void typeAheadReceiverGone()
    {
        TestView view;
        QSignalSpy plain(&view, qOverload<>(&EventView::newEventSignal));
        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));

        // No receiver yet: the keys wait for one the host may still name.
        QVERIFY(view.processKeyEvent(&a));
        // Kept like the first key. Both reach the receiver that is named only afterwards.
        QVERIFY(view.processKeyEvent(&a));
        auto *late = new KeyRecorder;
        view.setTypeAheadReceiver(late);
        view.focusChanged(nullptr, late);
        QCOMPARE(late->texts.size(), 2);

        // A receiver that dies before it gets the focus ends the type-ahead.
        QVERIFY(view.processKeyEvent(&a));
        // Two requests so far: one for the first pair of keys, and one for this key, since the
        // replay had ended the first type-ahead.
        QCOMPARE(plain.count(), 2);
        delete late;
        // With the receiver gone, this key must start over with a third request. If the view still
        // waited for the dead receiver, typing would have no effect from here on.
        QVERIFY(view.processKeyEvent(&a));
        QCOMPARE(plain.count(), 3);

        auto *next = new KeyRecorder;
        view.setTypeAheadReceiver(next);
        view.focusChanged(nullptr, next);
        // One "a" and not two: the key kept for the deleted receiver was dropped with it.
        QCOMPARE(next->texts, QStringList(QStringLiteral("a")));
        delete next;
    }

    void typeAheadReplayClosesView()
    {
        // The first replayed key closes the view (say, it opened an editor
        // that replaced it); the rest still reach the receiver.
        auto *view = new TestView;
        KeyRecorder receiver;
        // Captures the pointer by reference and clears it, so the callback for the second key
        // deletes null, which does nothing. The test can also tell from it that the view is gone.
        receiver.onKey = [&view] {
            delete view;
            view = nullptr;
        };
        view->setTypeAheadReceiver(&receiver);
        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent b(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        view->processKeyEvent(&a);
        view->processKeyEvent(&b);
        // The view is deleted inside this call, so the replay must not touch its members after
        // sending the first key.
        view->focusChanged(nullptr, &receiver);
        QVERIFY(!view);
        QCOMPARE(receiver.texts, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    }

    // The number in a row's name is the case, and expected is the result: 0 for no change, 1 for
    // the selected occurrence, 4 for this and the future ones, 7 for the whole series. The future
    // button is offered only where it would differ from the other two choices.
    void showMoveRecurDialog_data()
    {
        QTest::addColumn<Chronex::Incidence::Ptr>("incidence");
        QTest::addColumn<QDate>("date");
        // Object names of the buttons the question offers (besides cancel);
        // empty when nothing is asked.
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("expected");

        const QString selected = QStringLiteral("selectedOccurrence");
        const QString future = QStringLiteral("futureOccurrences");
        const QString all = QStringLiteral("allOccurrences");
        const QStringList two{selected, all};
        const QStringList three{selected, future, all};

        // 7 May is not a day of the single event, so there is nothing to change and nothing to
        // ask.
        QTest::newRow("0: no occurrence") << single() << QDate(2024, 5, 7) << QStringList() << QString() << 0;
        QTest::newRow("1: not recurring") << single() << QDate(2024, 5, 6) << QStringList() << QString() << 1;
        QTest::newRow("2: after the last") << dailyFiveTimes() << QDate(2024, 5, 20) << two << all << 7;
        // On the last occurrence, 10 May, "this and future" would mean the same as "this one", so
        // two buttons are enough.
        QTest::newRow("3: the last") << dailyFiveTimes() << QDate(2024, 5, 10) << two << selected << 1;
        QTest::newRow("4: before the first") << dailyFiveTimes() << QDate(2024, 5, 1) << two << selected << 1;
        // On the first occurrence, 6 May, "this and future" would mean the same as the whole
        // series.
        QTest::newRow("5: the first") << dailyFiveTimes() << QDate(2024, 5, 6) << two << all << 7;
        // The series has occurrences on 6 and 8 May, so the date lies within it without being one
        // of its days.
        QTest::newRow("6: between two") << everyOtherDay() << QDate(2024, 5, 7) << two << QStringLiteral("cancel") << 0;
        // 8 May is the third of five occurrences, with others before and after it, so the three
        // choices differ and are offered together.
        QTest::newRow("7: this one") << dailyFiveTimes() << QDate(2024, 5, 8) << three << selected << 1;
        QTest::newRow("7: and future") << dailyFiveTimes() << QDate(2024, 5, 8) << three << future << 4;
        QTest::newRow("7: all") << dailyFiveTimes() << QDate(2024, 5, 8) << three << all << 7;
        QTest::newRow("7: cancelled") << dailyFiveTimes() << QDate(2024, 5, 8) << three << QStringLiteral("cancel")
                                      << 0;
    }

    void showMoveRecurDialog()
    {
        QFETCH(Chronex::Incidence::Ptr, incidence);
        QFETCH(QDate, date);
        QFETCH(QStringList, buttons);
        QFETCH(QString, click);
        QFETCH(int, expected);

        TestView view;
        int asked = 0;
        QStringList offered;
        QWidget *parent = nullptr;
        QString caption;
        // Takes the place of the user: it notes what the dialog offers and clicks the button named
        // in the row. It returns 0 for each row, so the different results have to come from the
        // click.
        TalModal::setDialogHandler([&](QDialog *dialog) {
            ++asked;
            parent = dialog->parentWidget();
            caption = dialog->windowTitle();
            const auto all = dialog->findChildren<QAbstractButton *>();
            for (QAbstractButton *button : all) {
                // Buttons without an object name are no part of the question, and cancel is left
                // out because the buttons column does not list it.
                if (!button->objectName().isEmpty() && button->objectName() != QLatin1String("cancel")) {
                    offered << button->objectName();
                }
                if (button->objectName() == click) {
                    button->click();
                }
            }
            return 0;
        });

        QCOMPARE(view.showMoveRecurDialog(incidence, date), expected);
        // Also checks that no question appears where the answer is already clear, as in cases 0
        // and 1.
        QCOMPARE(asked, buttons.isEmpty() ? 0 : 1);
        if (asked) {
            // The order in which child widgets are found is not part of the check, so both lists
            // are sorted.
            offered.sort();
            buttons.sort();
            QCOMPARE(offered, buttons);
            QCOMPARE(parent, &view);
            QCOMPARE(caption, QStringLiteral("Changing Recurring Item"));
        }
    }

    // An invalid colour gives black, selected or not. A selected item gets a lighter frame, an
    // unselected one a darker frame.
    void itemFrameColor_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QColor>("expected");

        QTest::newRow("invalid") << QColor() << false << QColor(Qt::black);
        QTest::newRow("invalid, selected") << QColor() << true << QColor(Qt::black);
        QTest::newRow("black, selected") << QColor(0, 0, 0) << true << QColor(85, 85, 85);
        // White is the upper end of the formula: 2 * 255 / 3 + 85 = 255, so no channel can
        // overflow.
        QTest::newRow("white, selected") << QColor(255, 255, 255) << true << QColor(255, 255, 255);
        // 2c/3 + 85 truncated: 20 + 85, 40.67 + 85, 61.33 + 85
        QTest::newRow("mixed, selected") << QColor(30, 61, 92) << true << QColor(105, 125, 146);
        // The alpha of 40 is dropped and the frame is opaque.
        QTest::newRow("translucent, selected") << QColor(0, 0, 0, 40) << true << QColor(85, 85, 85, 255);
        // An unselected frame is darker by the factor 1.15: 115 / 1.15 = 100, and 230 / 1.15 = 200
        // in the next row.
        QTest::newRow("grey") << QColor(115, 115, 115) << false << QColor(100, 100, 100);
        QTest::newRow("blue") << QColor(0, 0, 230) << false << QColor(0, 0, 200);
    }

    void itemFrameColor()
    {
        QFETCH(QColor, color);
        QFETCH(bool, selected);
        QFETCH(QColor, expected);
        // Compares the 8-bit channels with alpha, so the way a colour is held inside QColor does
        // not matter.
        QCOMPARE(EventView::itemFrameColor(color, selected).rgba(), expected.rgba());
    }

    // The expected value is true only for an all-day event that is not transparent and in which
    // the user takes part, as organizer or as attendee.
    void makesWholeDayBusy_data()
    {
        QTest::addColumn<Chronex::Incidence::Ptr>("incidence");
        QTest::addColumn<bool>("expected");

        const QString me = QStringLiteral("me@example.org");
        // Builds an all-day event of one day. Attendees get an empty name, so the address alone
        // has to identify them.
        const auto allDay = [](const QString &organizer, const QStringList &attendees) {
            auto event = StoreFixture::allDayEvent(QStringLiteral("Off"), QDate(2024, 5, 6), QDate(2024, 5, 6));
            event->setOrganizer(Chronex::Person(QStringLiteral("Organizer"), organizer));
            for (const QString &address : attendees) {
                event->addAttendee(Chronex::Attendee(QString(), address));
            }
            return event;
        };

        // The column holds incidence pointers, so the event pointers in the rows below are
        // converted explicitly to match its type exactly.
        QTest::newRow("null") << Chronex::Incidence::Ptr() << false;
        QTest::newRow("I organise") << Chronex::Incidence::Ptr(allDay(me, {})) << true;
        QTest::newRow("I organise, written otherwise")
            << Chronex::Incidence::Ptr(allDay(QStringLiteral("Me <ME@Example.org>"), {})) << true;
        // The user is the second attendee, which catches a search that stops at the first.
        QTest::newRow("I attend, second") << Chronex::Incidence::Ptr(
            allDay(QStringLiteral("boss@example.org"), {QStringLiteral("other@example.org"), me}))
                                          << true;
        QTest::newRow("someone else's") << Chronex::Incidence::Ptr(
            allDay(QStringLiteral("boss@example.org"), {QStringLiteral("other@example.org")}))
                                        << false;
        auto transparent = allDay(me, {});
        transparent->setTransparency(Chronex::Event::Transparent);
        QTest::newRow("transparent") << Chronex::Incidence::Ptr(transparent) << false;
        // Lasts from midnight to midnight and so fills the day, but it is not an all-day event and
        // does not count.
        auto timed = StoreFixture::event(QStringLiteral("Timed"), at(2024, 5, 6, 0), at(2024, 5, 7, 0));
        timed->setOrganizer(Chronex::Person(QString(), me));
        QTest::newRow("timed") << Chronex::Incidence::Ptr(timed) << false;
        // Belongs to the user and is all-day, so its type alone makes the difference.
        auto todo = StoreFixture::todo(QStringLiteral("To-do"), at(2024, 5, 6, 12));
        todo->setAllDay(true);
        todo->setOrganizer(Chronex::Person(QString(), me));
        QTest::newRow("all-day to-do") << Chronex::Incidence::Ptr(todo) << false;
    }

    void makesWholeDayBusy()
    {
        QFETCH(Chronex::Incidence::Ptr, incidence);
        QFETCH(bool, expected);

        TestView view;
        auto personal = QSharedPointer<Brisco::TalCalPrefs>::create();
        // The address is set before the view gets the preferences, so the view knows the user from
        // the start.
        personal->setEmail(QStringLiteral("me@example.org"));
        view.setTalCalPreferences(personal);
        QCOMPARE(view.makesWholeDayBusy(incidence), expected);
    }

    // A calendar's own icon wins unless it is missing or a generic one, recognised by how its name
    // begins: view-calendar, office-calendar or view-pim. In that case the icon of the account
    // above it is taken, if the account has a display attribute.
    void iconForItem_data()
    {
        QTest::addColumn<QString>("calendarIcon"); // empty: no display attribute
        QTest::addColumn<bool>("accountAttribute");
        QTest::addColumn<QString>("accountIcon");
        QTest::addColumn<bool>("underAccount");
        QTest::addColumn<QString>("expected");

        const QString account = QStringLiteral("folder-account");
        QTest::newRow("own icon") << QStringLiteral("meeting-organizer") << true << account << true
                                  << QStringLiteral("meeting-organizer");
        // The capital letters keep this name from matching the generic prefix, so it counts as an
        // icon of the calendar's own.
        QTest::newRow("case matters") << QStringLiteral("View-Calendar") << true << account << true
                                      << QStringLiteral("View-Calendar");
        // The name goes on after the prefix, so a comparison with the full name would miss it.
        QTest::newRow("view-calendar") << QStringLiteral("view-calendar-tasks") << true << account << true << account;
        QTest::newRow("office-calendar") << QStringLiteral("office-calendar") << true << account << true << account;
        QTest::newRow("view-pim") << QStringLiteral("view-pim-calendar") << true << account << true << account;
        QTest::newRow("none") << QString() << true << account << true << account;
        // The account's attribute decides even when its icon is empty. The next row has no
        // attribute on the account and keeps the calendar's icon.
        QTest::newRow("account's icon empty")
            << QStringLiteral("view-calendar") << true << QString() << true << QString();
        QTest::newRow("account without attribute")
            << QStringLiteral("view-calendar") << false << QString() << true << QStringLiteral("view-calendar");
        QTest::newRow("nothing anywhere") << QString() << false << QString() << true << QString();
        // The calendar is not placed under the account here, so the account's icon must not be
        // used although it exists.
        QTest::newRow("top level itself")
            << QStringLiteral("view-calendar") << true << account << false << QStringLiteral("view-calendar");
    }

    void iconForItem()
    {
        QFETCH(QString, calendarIcon);
        QFETCH(bool, accountAttribute);
        QFETCH(QString, accountIcon);
        QFETCH(bool, underAccount);
        QFETCH(QString, expected);

        StoreFixture fixture;
        QVERIFY(fixture.isValid());
        Aurex::Collection calendar = fixture.addCollection(QStringLiteral("Calendar"));
        Aurex::Collection account = fixture.addCollection(QStringLiteral("Account"));
        // An empty column means that the attribute is not added at all, which differs from an
        // attribute with an empty icon.
        if (!calendarIcon.isEmpty()) {
            QVERIFY(fixture.store()->modifyCollection(withIcon(calendar, calendarIcon)));
        }
        if (accountAttribute) {
            Aurex::Collection named = withIcon(account, accountIcon);
            // The display name gives the attribute some content even in the row with the empty
            // icon, so the two cases stay distinct in the store.
            named.attribute<Aurex::EntityDisplayAttribute>(Aurex::Collection::AddIfMissing)
                ->setDisplayName(QStringLiteral("My account"));
            QVERIFY(fixture.store()->modifyCollection(named));
        }
        QVERIFY(fixture.settle());
        // The collection from addCollection() does not have the icon; the stored one does.
        calendar = fixture.collection(calendar);
        // Guards the set-up: if the store lost the attribute or added one, the rows about the
        // account would test something else.
        QCOMPARE(fixture.collection(account).hasAttribute<Aurex::EntityDisplayAttribute>(), accountAttribute);

        Aurex::Item item = fixture.addIncidence(calendar, single());
        if (underAccount) {
            // The store keeps its calendars flat; the item shows them as a
            // calendar inside an account.
            Aurex::Collection shown = calendar;
            // The parent carries just its id, so the view has to look up the account to find its
            // icon.
            shown.setParentCollection(Aurex::Collection(account.id()));
            item.setParentCollection(shown);
        }

        TestView view;
        // The view finds the account through this model, so it has to be set before the icon is
        // asked for.
        view.setModel(fixture.model());
        QCOMPARE(view.iconForItem(item), expected);
    }

    void topLevelAncestorStopsOnLoop()
    {
        // 3 -> 2 -> 1 -> 2 -> ... as a broken model would report them.
        const auto known = [](const Aurex::Collection &parent) {
            Aurex::Collection collection(parent.id());
            // Collection 1 gets 2 as its parent and any other gets 1, so from 3 the walk goes to
            // 2, then 1, then 2 again, without reaching the root.
            collection.setParentCollection(Aurex::Collection(parent.id() == 1 ? 2 : 1));
            return collection;
        };
        Aurex::Collection start(3);
        start.setParentCollection(Aurex::Collection(2));
        // Turns the warning into a requirement: the test fails if the loop is not reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("loops")));
        const Aurex::Collection top = EventViewPrivate::topLevelAncestor(start, known);
        // Either member of the loop will do. What counts is that the walk ends and returns a
        // collection it has visited.
        QVERIFY(top.id() == 1 || top.id() == 2);

        // A sound tree ends below the root.
        Aurex::Collection below(5);
        below.setParentCollection(Aurex::Collection::root());
        const auto tree = [&below](const Aurex::Collection &) { return below; };
        Aurex::Collection leaf(6);
        leaf.setParentCollection(Aurex::Collection(5));
        // Collection 5 is the result because its parent is the root; the root itself is not
        // returned.
        QCOMPARE(EventViewPrivate::topLevelAncestor(leaf, tree).id(), 5);
    }

    // A calendar can be found by collection id, by collection, by item and by incidence. The
    // lookup by incidence relies on the custom property VOLATILE / COLLECTION-ID.
    void calendarLookups()
    {
        StoreFixture fixture;
        QVERIFY(fixture.isValid());
        const Aurex::Collection work = fixture.addCollection(QStringLiteral("Work"));
        const Aurex::Collection home = fixture.addCollection(QStringLiteral("Home"));
        const Aurex::Item item = fixture.addIncidence(home, single());

        TestView view;
        const auto workCalendar = fixture.calendar(work);
        const auto homeCalendar = fixture.calendar(home);
        view.addCalendar(workCalendar);
        view.addCalendar(homeCalendar);

        QCOMPARE(view.calendarForCollection(work.id()), workCalendar);
        QCOMPARE(view.calendarForCollection(home), homeCalendar);
        // The sum of both ids plus 1000 is larger than either, so no calendar in the view can have
        // this id.
        QVERIFY(view.calendarForCollection(work.id() + home.id() + 1000).isNull());
        QCOMPARE(view.calendar3(item), homeCalendar);
        QCOMPARE(view.calendar3(item.payload()), homeCalendar);

        auto stray = single();
        // The incidence was not added to a store and names no collection, so the result is null
        // and not some default calendar.
        QVERIFY(view.calendar3(stray).isNull());
        // A value that is not a number must give null as well, and not be read as some collection
        // id.
        stray->setCustomProperty("VOLATILE", "COLLECTION-ID", QStringLiteral("abc"));
        QVERIFY(view.calendar3(stray).isNull());
        stray->setCustomProperty("VOLATILE", "COLLECTION-ID", QString::number(work.id()));
        // The property alone decides: the incidence is not part of the work calendar and is still
        // assigned to it.
        QCOMPARE(view.calendar3(stray), workCalendar);

        view.removeCalendar(workCalendar);
        QVERIFY(view.calendarForCollection(work.id()).isNull());
        // Removing a calendar that is no longer in the view has no effect, and the list below
        // still holds the other one.
        view.removeCalendar(workCalendar);
        QCOMPARE(view.calendars(), QList<Aurex::CollectionCalendar::Ptr>({homeCalendar}));
    }

    // The default action shows an item that cannot be changed and opens the editor for one that
    // can. The invalid item must trigger neither, which the counts of one check.
    void defaultAction()
    {
        StoreFixture fixture;
        QVERIFY(fixture.isValid());
        const Aurex::Collection calendar = fixture.addCollection(QStringLiteral("Calendar"));
        auto locked = single();
        // The calendar grants the same rights for both items, so the read-only mark on the
        // incidence makes the difference.
        locked->setReadOnly(true);
        const Aurex::Item lockedItem = fixture.addIncidence(calendar, locked);
        const Aurex::Item openItem = fixture.addIncidence(calendar, dailyFiveTimes());

        TestView view;
        QSignalSpy shown(&view, &EventView::showIncidenceSignal);
        QSignalSpy edited(&view, &EventView::editIncidenceSignal);
        view.defaultAction(lockedItem);
        view.defaultAction(openItem);
        view.defaultAction(Aurex::Item());
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.first().first().value<Aurex::Item>(), lockedItem);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.first().first().value<Aurex::Item>(), openItem);
    }

    // A change of a collection's rights marks the view's resources as changed and updates it at
    // once. Two fixtures provide two models, so the test can check that the view listens to the
    // current one and not to its predecessor.
    void accessRightsChange()
    {
        StoreFixture first;
        StoreFixture second;
        QVERIFY(first.isValid() && second.isValid());
        const Aurex::Collection calendar = first.addCollection(QStringLiteral("Calendar"));
        const Aurex::Item item = first.addIncidence(calendar, single());
        const Aurex::Collection other = second.addCollection(QStringLiteral("Other"));

        TestView view;
        view.setModel(first.model());
        QCOMPARE(view.entityTreeModel(), first.model());

        first.setRights(calendar, Aurex::Collection::CanChangeItem);
        // DatesChangedFlag is the initial value of a new view, and the change of rights is added
        // to it.
        QCOMPARE(view.changes(), EventView::DatesChangedFlag | EventView::ResourcesChangedFlag);
        QCOMPARE(view.updateViewCalls, 1);

        // Item rows carry no collection.
        view.setChanges(EventView::DatesChangedFlag);
        Aurex::Item changed = item;
        // The payload is a shared pointer, so this changes the incidence itself, and
        // modifyIncidence() then reports it to the store.
        changed.payload()->setSummary(QStringLiteral("Renamed"));
        QVERIFY(first.changer()->modifyIncidence(changed) >= 0);
        // Waits until the model has reported the item, as the two checks below would otherwise
        // pass before the change arrives.
        QVERIFY(first.settle());
        QCOMPARE(view.changes(), EventView::Changes(EventView::DatesChangedFlag));
        QCOMPARE(view.updateViewCalls, 1);

        // The model given before no longer reaches the view.
        view.setModel(second.model());
        // The first model still sends its change, but the count must stay at one.
        first.setRights(calendar, Aurex::Collection::AllRights);
        QCOMPARE(view.updateViewCalls, 1);
        second.setRights(other, Aurex::Collection::ReadOnly);
        QCOMPARE(view.updateViewCalls, 2);

        view.setModel(nullptr);
        QVERIFY(!view.model());
        QVERIFY(!view.entityTreeModel());
        // After the model is set to null, changes in the second store must not reach the view
        // either.
        second.setRights(other, Aurex::Collection::AllRights);
        QCOMPARE(view.updateViewCalls, 2);
    }

    // The model and the changer belong to the host, which may delete them
    // before the view.
    void modelAndChangerGoneFirst()
    {
        // Declared outside the inner block, so it outlives the fixture with its model and changer.
        TestView view;
        {
            StoreFixture fixture;
            QVERIFY(fixture.isValid());
            fixture.addCollection(QStringLiteral("Calendar"));
            view.setModel(fixture.model());
            view.setIncidenceChanger(fixture.changer());
            QCOMPARE(view.changer(), fixture.changer());
        }
        // The getters must give null for the deleted objects, not their old addresses.
        QVERIFY(!view.model());
        QVERIFY(!view.entityTreeModel());
        QVERIFY(!view.changer());
    }

    void restoreWithoutCustomSelection()
    {
        TestView view;
        // Stands in for the selection that a host shares among its views. It has no selection
        // model, since only its address is compared.
        Brisco::CollectionSelection global(nullptr);
        EventView::setGlobalCollectionSelection(&global);
        TalConfigGroup group = viewGroup(QStringLiteral("NoCustom"), false);

        view.restoreConfig(group);
        QCOMPARE(view.restoreConfigCalls, 1);
        QVERIFY(!view.customCollectionSelectionProxyModel());
        QVERIFY(!view.customCollectionSelection());
        // With no selection of its own, the view answers with the global one.
        QCOMPARE(view.collectionSelection(), &global);
    }

    void customSelectionChain_data()
    {
        QTest::addColumn<bool>("modelFirst");
        QTest::newRow("model, then settings") << true;
        QTest::newRow("settings, then model") << false;
    }

    // The chain runs from the checkable proxy through the column proxy and the sort proxy to the
    // entity model. The test walks it backwards, so a missing or swapped link shows up at the step
    // where it happens.
    void customSelectionChain()
    {
        QFETCH(bool, modelFirst);

        StoreFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.addCollection(QStringLiteral("b calendar"));
        // The capital letter matters for the sorting: compared by character code, "A" would differ
        // from the lower-case names in more than the alphabet.
        fixture.addCollection(QStringLiteral("A calendar"));
        fixture.addCollection(QStringLiteral("c calendar"));

        TalConfigGroup group = viewGroup(QStringLiteral("Chain"), true);

        TestView view;
        if (modelFirst) {
            view.setModel(fixture.model());
        }
        view.restoreConfig(group);
        // In this order the chain is built before there is a model, and the model has to be put in
        // at its far end later without replacing the proxies.
        if (!modelFirst) {
            view.setModel(fixture.model());
        }

        TalCheckableProxyModel *proxy = view.customCollectionSelectionProxyModel();
        QVERIFY(proxy);
        QVERIFY(view.customCollectionSelection());
        QCOMPARE(view.collectionSelection(), view.customCollectionSelection());
        // Either order keeps the sorting and the single column.
        auto *columns = qobject_cast<TalRearrangeColumnsProxyModel *>(proxy->sourceModel());
        QVERIFY(columns);
        auto *sort = qobject_cast<QSortFilterProxyModel *>(columns->sourceModel());
        QVERIFY(sort);
        QCOMPARE(sort->sourceModel(), fixture.model());
        // The proxy shows one column and the three calendars, whichever order was used.
        QCOMPARE(proxy->columnCount(), 1);
        QCOMPARE(proxy->rowCount(), 3);
        QCOMPARE(sort->sortCaseSensitivity(), Qt::CaseInsensitive);
    }

    // Switching the custom selection on and off must remove the old proxies each time. Otherwise
    // they would pile up as children of the view and keep following the model.
    void customSelectionOffAndOn()
    {
        StoreFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.addCollection(QStringLiteral("Calendar"));
        const TalConfigGroup on = viewGroup(QStringLiteral("On"), true);
        const TalConfigGroup off = viewGroup(QStringLiteral("Off"), false);

        TestView view;
        view.setModel(fixture.model());
        for (int cycle = 0; cycle < 3; ++cycle) {
            view.restoreConfig(on);
            QVERIFY(view.customCollectionSelection());
            view.restoreConfig(off);
            QVERIFY(!view.customCollectionSelectionProxyModel());
            QVERIFY(!view.customCollectionSelection());
        }
        view.restoreConfig(on);
        // Only the chain of the one live proxy is left.
        QCOMPARE(view.findChildren<QSortFilterProxyModel *>().size(), 1);
        QCOMPARE(view.findChildren<TalRearrangeColumnsProxyModel *>().size(), 1);
        QCOMPARE(view.findChildren<TalCheckableProxyModel *>().size(), 1);
        // Three cycles with two restores each, plus the last one, make seven.
        QCOMPARE(view.restoreConfigCalls, 7);
    }

    // Saves a selection from one view and restores it in another. The data goes through the
    // settings group and a second group that has the same name with "_selectionSetup" appended.
    void customSelectionRoundTrip()
    {
        StoreFixture fixture;
        QVERIFY(fixture.isValid());
        const Aurex::Collection work = fixture.addCollection(QStringLiteral("Work"));
        const Aurex::Collection home = fixture.addCollection(QStringLiteral("Home"));
        const TalConfigGroup group = viewGroup(QStringLiteral("RoundTrip"), true);
        // Starts with the flag off, so the value read after saveConfig() must have been written by
        // it.
        TalConfigGroup saved = viewGroup(QStringLiteral("Saved"), false);

        {
            TestView view;
            view.setModel(fixture.model());
            view.restoreConfig(group);
            TalCheckableProxyModel *proxy = view.customCollectionSelectionProxyModel();
            QVERIFY(proxy);
            // Searches from the first row for one exact match, so the test does not depend on
            // where sorting puts "Home".
            const QModelIndexList matches =
                proxy->match(proxy->index(0, 0), Qt::DisplayRole, QStringLiteral("Home"), 1, Qt::MatchExactly);
            QCOMPARE(matches.size(), 1);
            // Checks the calendar through the proxy, as a click in a calendar list would, and the
            // view's selection follows.
            QVERIFY(proxy->setData(matches.first(), Qt::Checked, Qt::CheckStateRole));
            QCOMPARE(view.customCollectionSelection()->selectedCollectionIds(),
                     QList<Aurex::Collection::Id>{home.id()});

            view.saveConfig(saved);
            // The fallback is the opposite of the expected value, so a missing entry would fail.
            QCOMPARE(saved.readEntry("UseCustomCollectionSelection", false), true);
            QVERIFY(TalConfigGroup(saved.sharedConfig(), QStringLiteral("Saved_selectionSetup")).exists());
        }

        // Settings first, then the model: the restore waits for the rows.
        TestView restored;
        restored.restoreConfig(saved);
        restored.setModel(fixture.model());
        // The rows are not there when the settings are read, so the saved selection is applied
        // once they appear, possibly after a few turns of the event loop.
        QTRY_COMPARE(restored.customCollectionSelection()->selectedCollectionIds(),
                     QList<Aurex::Collection::Id>{home.id()});
        QVERIFY(!restored.customCollectionSelection()->contains(work.id()));

        // Without a custom selection the flag is written false.
        TestView plain;
        // The flag starts as true and the fallback below is true as well, so the result is false
        // only if saveConfig() wrote it.
        TalConfigGroup plainGroup = viewGroup(QStringLiteral("Plain"), true);
        plain.saveConfig(plainGroup);
        QCOMPARE(plainGroup.readEntry("UseCustomCollectionSelection", true), false);
    }

    // Follows the ownership of the proxy: the view owns the one it uses, taking it passes it to
    // the caller, and replacing it deletes it.
    void takeCustomProxy()
    {
        StoreFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.addCollection(QStringLiteral("Calendar"));
        TalConfigGroup group = viewGroup(QStringLiteral("Take"), true);

        // A guarded pointer becomes null when its object is deleted, so the test can see whether
        // the proxy survives the view.
        QPointer<TalCheckableProxyModel> taken;
        {
            TestView view;
            view.setModel(fixture.model());
            view.restoreConfig(group);
            taken = view.takeCustomCollectionSelectionProxyModel();
            QVERIFY(taken);
            QVERIFY(!view.customCollectionSelectionProxyModel());
            QVERIFY(!view.customCollectionSelection());
        }
        // The caller owns it now, with the models behind it.
        QVERIFY(taken);
        // The row is still there after the view is gone, so the models between this proxy and the
        // entity model have survived too.
        QCOMPARE(taken->rowCount(), 1);
        // Ends the caller's ownership; the view is gone and would no longer delete it.
        delete taken.data();

        // A proxy given by the caller and then replaced is deleted; one
        // deleted by its owner leaves no selection behind.
        TestView view;
        view.setModel(fixture.model());
        QItemSelectionModel selection(fixture.model());
        QPointer<TalCheckableProxyModel> given = new TalCheckableProxyModel;
        given->setSourceModel(fixture.model());
        // A proxy from the caller brings its own selection model, from which the view gets its
        // custom selection.
        given->setSelectionModel(&selection);
        view.setCustomCollectionSelectionProxyModel(given);
        QVERIFY(view.customCollectionSelection());
        auto *second = new TalCheckableProxyModel;
        second->setSourceModel(fixture.model());
        second->setSelectionModel(&selection);
        view.setCustomCollectionSelectionProxyModel(second);
        // The view deleted the first proxy when the second took its place, so a caller must not
        // use it after that.
        QVERIFY(!given);
        // The view does not get told by a call to its setter here. It has to notice the deletion
        // itself and give up the selection built on the proxy.
        delete second;
        QVERIFY(!view.customCollectionSelectionProxyModel());
        QVERIFY(!view.customCollectionSelection());
    }
};

// The zone is the one at() uses. dateRange() compares such times with startOfDay(), which works in
// the system's zone.
ORVANE_TEST_MAIN(TestEventView, "Europe/Berlin", "en_US")

#include "test_eventview.moc"
