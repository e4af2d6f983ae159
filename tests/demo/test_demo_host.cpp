// The demo host does what a host of the views should: new events where the
// user asked, typed keys in the new event's summary, edits that keep zones,
// and the recurring-entry questions before a write.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTreeWidget>

#include "agenda.h"
#include "agendaview.h"
#include "event.h"
#include "folderstore.h"
#include "incidencedialog.h"
#include "mainwindow.h"
#include "recurrence.h"
#include "talclock.h"
#include "talmessagebox.h"
#include "talmodal.h"
#include "demotestsupport.h"
#include "testmain.h"

using namespace OrvaneDemo;

namespace {

const QDate monday(2024, 3, 4);
const QDate wednesday(2024, 3, 6);
const QTimeZone berlin("Europe/Berlin");

using OrvaneDemoTest::settle;

// A store in a temporary folder with one writable calendar.
struct Host {
    Host()
    {
        QString error;
        store = Aurex::FolderStore::open(dir.path(), nullptr, &error);
        Q_ASSERT(store);
        collection =
            store->createCollection(QStringLiteral("Home"), QColor(Qt::blue), Aurex::Collection::AllRights, &error);
        Q_ASSERT(collection.isValid());
    }
    ~Host()
    {
        window.reset();
        delete store;
    }
    Aurex::Item::Id add(const Chronex::Incidence::Ptr &incidence)
    {
        QString error;
        const Aurex::Item::Id id = store->createItem(incidence, collection.id(), &error);
        Q_ASSERT(id > 0);
        settle(store);
        return id;
    }
    MainWindow *open()
    {
        window = std::make_unique<MainWindow>(store, wednesday);
        settle(store);
        return window.get();
    }
    // The item as the list view hands it to the host.
    Aurex::Item listed(const QString &summaryPrefix) const
    {
        Orvane::EventView *list = window->view(QStringLiteral("list"));
        auto *tree = list->findChild<QTreeWidget *>();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0).startsWith(summaryPrefix)) {
                tree->clearSelection();
                tree->topLevelItem(i)->setSelected(true);
                return list->selectedIncidences().value(0);
            }
        }
        return {};
    }
    QByteArray file() const
    {
        QFile f(store->collectionFilePath(collection.id()));
        return f.open(QIODevice::ReadOnly) ? f.readAll().replace("\r\n ", "") : QByteArray();
    }

    QTemporaryDir dir;
    Aurex::FolderStore *store = nullptr;
    Aurex::Collection collection;
    std::unique_ptr<MainWindow> window;
};

Chronex::Event::Ptr makeEvent(const QString &summary, const QDateTime &start, const QDateTime &end)
{
    auto e = Chronex::Event::Ptr::create();
    e->setUid(summary.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
    e->setSummary(summary);
    e->setDtStart(start);
    e->setDtEnd(end);
    return e;
}

// Answers the next incidence dialog with what answer does with it, and the
// recurring question with the button of that name.
void answerDialogs(std::function<int(IncidenceDialog *)> answer, const QString &scopeButton = QString(),
                   int *questions = nullptr)
{
    TalModal::setDialogHandler([answer, scopeButton, questions](QDialog *dialog) {
        if (auto *incidenceDialog = qobject_cast<IncidenceDialog *>(dialog)) {
            return answer(incidenceDialog);
        }
        if (questions) {
            ++*questions;
        }
        if (auto *button = dialog->findChild<QAbstractButton *>(scopeButton)) {
            button->click();
        }
        return int(QDialog::Rejected);
    });
}

} // namespace

class TestDemoHost : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { TalClock::setFixed(QDateTime(wednesday, QTime(12, 0), berlin)); }

    void cleanup()
    {
        TalClock::reset();
        TalModal::resetHandlers();
        TalMessageBox::setHandler({});
    }

    // The agenda's selected time span is where New Event starts, from the
    // tool bar and from the grid's "New Event" menu.
    void newEventAtTheSelectedTimeSpan()
    {
        Host host;
        MainWindow *window = host.open();
        QVERIFY(window->showView(QStringLiteral("agenda")));
        auto *agenda = qobject_cast<Orvane::AgendaView *>(window->view(QStringLiteral("agenda")));
        QVERIFY(agenda);
        // Wednesday (the third shown day), rows of 10:00 to 11:30, as the
        // timed grid reports a span the user swept.
        Orvane::Agenda *grid = nullptr;
        for (Orvane::Agenda *candidate : agenda->findChildren<Orvane::Agenda *>()) {
            if (!candidate->isAllDay()) {
                grid = candidate;
            }
        }
        QVERIFY(grid);
        Q_EMIT grid->newTimeSpanSignal(QPoint(2, 40), QPoint(2, 45));

        QList<QPair<QDateTime, QDateTime>> offered;
        answerDialogs([&offered](IncidenceDialog *dialog) {
            offered.append({dialog->startEdit()->dateTime(), dialog->endEdit()->dateTime()});
            return int(QDialog::Rejected);
        });
        QAction *newEvent = nullptr;
        for (QAction *action : window->findChildren<QAction *>()) {
            if (action->text() == QLatin1String("New Event")) {
                newEvent = action;
            }
        }
        QVERIFY(newEvent);
        newEvent->trigger();
        TalModal::setMenuHandler([](QMenu *menu, const QPoint &) {
            for (QAction *action : menu->actions()) {
                if (action->text().startsWith(QLatin1String("New E"))) {
                    return action;
                }
            }
            return static_cast<QAction *>(nullptr);
        });
        window->showNewEventPopup();

        QCOMPARE(offered.size(), 2);
        for (const auto &times : offered) {
            QCOMPARE(times.first, QDateTime(wednesday, QTime(10, 0)));
            QCOMPARE(times.second, QDateTime(wednesday, QTime(11, 30)));
        }
    }

    // Keys typed over a view start a new event and land in its summary,
    // the first one too; after that dialog the next typing starts another.
    void typeAheadTwice()
    {
        Host host;
        MainWindow *window = host.open();
        window->show();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(window->showView(QStringLiteral("agenda")));
        Orvane::EventView *agenda = window->view(QStringLiteral("agenda"));

        QStringList summaries;
        answerDialogs([&summaries](IncidenceDialog *dialog) {
            dialog->show();
            QApplication::setActiveWindow(dialog);
            dialog->summaryEdit()->setFocus();
            for (int i = 0; i < 200 && dialog->summaryEdit()->text().isEmpty(); ++i) {
                QTest::qWait(5);
            }
            summaries.append(dialog->summaryEdit()->text());
            return int(QDialog::Rejected);
        });
        for (const QString &typed : {QStringLiteral("L"), QStringLiteral("G")}) {
            QKeyEvent key(QEvent::KeyPress, typed == QLatin1String("L") ? Qt::Key_L : Qt::Key_G, Qt::ShiftModifier,
                          typed);
            QVERIFY(agenda->processKeyEvent(&key));
        }
        QCOMPARE(summaries, QStringList({QStringLiteral("L"), QStringLiteral("G")}));
    }

    // Changing only the summary keeps the zone of the times in the file;
    // a new event is stored in the user's zone, not floating.
    void editsKeepTheZone()
    {
        Host host;
        const QTimeZone newYork("America/New_York");
        host.add(makeEvent(QStringLiteral("Call with Boston"), QDateTime(wednesday, QTime(9, 0), newYork),
                           QDateTime(wednesday, QTime(10, 0), newYork)));
        MainWindow *window = host.open();
        const Aurex::Item item = host.listed(QStringLiteral("Call with Boston"));
        QVERIFY(item.isValid());

        answerDialogs([](IncidenceDialog *dialog) {
            dialog->summaryEdit()->setText(QStringLiteral("Call with New York"));
            return int(QDialog::Accepted);
        });
        window->editIncidence(item);
        settle(host.store);
        const QByteArray file = host.file();
        QVERIFY2(file.contains("SUMMARY:Call with New York"), file.constData());
        QVERIFY2(file.contains("DTSTART;TZID=America/New_York:20240306T090000"), file.constData());
        QVERIFY2(file.contains("DTEND;TZID=America/New_York:20240306T100000"), file.constData());

        answerDialogs([](IncidenceDialog *dialog) {
            dialog->summaryEdit()->setText(QStringLiteral("Fresh"));
            return int(QDialog::Accepted);
        });
        window->newEvent(QDateTime(wednesday, QTime(15, 0)));
        settle(host.store);
        QVERIFY2(host.file().contains("DTSTART;TZID=Europe/Berlin:20240306T150000"), host.file().constData());
    }

    // An edit or delete of one occurrence of a series asks which
    // occurrences it reaches and writes only that one.
    void recurringEditAndDelete()
    {
        Host host;
        auto standup = makeEvent(QStringLiteral("Standup"), QDateTime(monday, QTime(9, 0), berlin),
                                 QDateTime(monday, QTime(9, 15), berlin));
        standup->recurrence()->setDaily(1);
        const Aurex::Item::Id id = host.add(standup);
        MainWindow *window = host.open();
        Orvane::EventView *agenda = window->view(QStringLiteral("agenda"));
        const Aurex::Item item = host.listed(QStringLiteral("Standup"));
        QVERIFY(item.isValid());

        // Picked on Wednesday: the dialog shows Wednesday's occurrence.
        Q_EMIT agenda->incidenceSelected(item, wednesday);
        QDateTime shownStart;
        int questions = 0;
        answerDialogs(
            [&shownStart](IncidenceDialog *dialog) {
                shownStart = dialog->startEdit()->dateTime();
                dialog->summaryEdit()->setText(QStringLiteral("Standup with guests"));
                return int(QDialog::Accepted);
            },
            QStringLiteral("selectedOccurrence"), &questions);
        window->editIncidence(item);
        settle(host.store);
        QCOMPARE(shownStart, QDateTime(wednesday, QTime(9, 0)));
        QCOMPARE(questions, 1);
        QCOMPARE(host.store->incidence(id)->summary(), QStringLiteral("Standup"));
        QByteArray file = host.file();
        QVERIFY2(file.contains("RECURRENCE-ID;TZID=Europe/Berlin:20240306T090000"), file.constData());
        QVERIFY2(file.contains("SUMMARY:Standup with guests"), file.constData());

        // Deleting Thursday's occurrence only: an exception date, the series stays.
        Q_EMIT agenda->incidenceSelected(item, wednesday.addDays(1));
        questions = 0;
        answerDialogs([](IncidenceDialog *) { return int(QDialog::Rejected); }, QStringLiteral("selectedOccurrence"),
                      &questions);
        window->deleteIncidence(host.store->item(id));
        settle(host.store);
        QCOMPARE(questions, 1);
        QVERIFY(host.store->contains(id));
        QVERIFY(host.store->incidence(id)->recurrence()->exDateTimes().contains(
            QDateTime(wednesday.addDays(1), QTime(9, 0), berlin)));

        // Cancelled: nothing written.
        const QByteArray before = host.file();
        answerDialogs([](IncidenceDialog *) { return int(QDialog::Rejected); }, QStringLiteral("cancel"));
        window->deleteIncidence(host.store->item(id));
        settle(host.store);
        QCOMPARE(host.file(), before);
    }

    // Moving the start takes the end along; a problem shows only after the
    // user changed something.
    void dialogKeepsTheLengthAndWaitsForInput()
    {
        auto fresh =
            makeEvent(QString(), QDateTime(wednesday, QTime(9, 0), berlin), QDateTime(wednesday, QTime(9, 45), berlin));
        IncidenceDialog dialog(IncidenceDialog::Create, fresh);
        dialog.setCalendars({{QStringLiteral("Home"), 1}}, 1);
        dialog.show();
        const auto problemShown = [&dialog] {
            for (QLabel *label : dialog.findChildren<QLabel *>()) {
                if (label->isVisible() && !label->text().isEmpty() && label->text().startsWith(QLatin1String("The "))) {
                    return true;
                }
            }
            return false;
        };
        QVERIFY(!problemShown());

        dialog.startEdit()->setDateTime(QDateTime(wednesday, QTime(11, 0)));
        QCOMPARE(dialog.endEdit()->dateTime(), QDateTime(wednesday, QTime(11, 45)));
        QVERIFY(problemShown()); // the summary is still empty
    }
};

ORVANE_TEST_MAIN(TestDemoHost, "Europe/Berlin", "en_US")
#include "test_demo_host.moc"
