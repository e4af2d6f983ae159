// Building the what's-next page for one week: from a calendar of 100,000
// incidences over one of 1,000, the page showing the same entries (events
// of the week, open to-dos, invitations awaiting a reply). The rest of the
// bigger calendar is what years of use leave: past events and completed
// to-dos. Date-range queries go through the calendar's index, so the page
// should cost about the same; what is left to grow is one pass over the
// to-dos, whose completed ones are dropped before anything is sorted.

#include "whatsnextview.h"

#include "benchsupport.h"

#include "attendee.h"
#include "collectioncalendar.h"
#include "entitytreemodel.h"
#include "event.h"
#include "folderstore.h"
#include "icalformat.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "todo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

const QDate monday(2024, 3, 4);
const QString me = QStringLiteral("me@example.org");

Chronex::Event::Ptr event(int serial, const QString &summary, const QDateTime &start, int minutes)
{
    auto e = Chronex::Event::Ptr::create();
    e->setUid(QStringLiteral("bench-%1@orvane").arg(serial));
    e->setSummary(summary);
    e->setDtStart(start);
    e->setDtEnd(start.addSecs(minutes * 60));
    return e;
}

Chronex::Todo::Ptr todo(int serial, const QString &summary, const QDateTime &due)
{
    auto t = Chronex::Todo::Ptr::create();
    t->setUid(QStringLiteral("bench-%1@orvane").arg(serial));
    t->setSummary(summary);
    t->setDtDue(due);
    return t;
}

// The shown entries, then filler up to count incidences.
void fill(Chronex::Calendar &calendar, int count)
{
    int serial = 0;
    for (int i = 0; i < 28; ++i) {
        calendar.addIncidence(event(serial++, QStringLiteral("Appointment %1").arg(i),
                                    QDateTime(monday.addDays(i % 7), QTime(8 + i % 9, 0)), 45));
    }
    for (int i = 0; i < 2; ++i) {
        auto series =
            event(serial++, QStringLiteral("Weekly %1").arg(i), QDateTime(monday.addDays(-30 + i), QTime(9, 0)), 60);
        series->recurrence()->setWeekly(1);
        calendar.addIncidence(series);
    }
    for (int i = 0; i < 15; ++i) {
        auto t = todo(serial++, QStringLiteral("Task %1").arg(i), QDateTime(monday.addDays(i % 7), QTime(17, 0)));
        t->setPriority(1 + i % 3);
        calendar.addIncidence(t);
    }
    for (int i = 0; i < 5; ++i) {
        auto invitation = event(serial++, QStringLiteral("Invitation %1").arg(i),
                                QDateTime(monday.addDays(14 + i), QTime(11, 0)), 60);
        invitation->addAttendee(Chronex::Attendee(QStringLiteral("Me"), me, true, Chronex::Attendee::NeedsAction));
        calendar.addIncidence(invitation);
    }
    // Ten years before the week: past events, and every twentieth a
    // completed to-do.
    const QDateTime past(monday.addYears(-10), QTime(8, 0));
    const int filler = count - serial;
    for (int i = 0; i < filler; ++i) {
        const QDateTime when = past.addSecs(qint64(i) * (10LL * 365 * 86400 / std::max(filler, 1)));
        if (i % 20 == 19) {
            auto t = todo(serial++, QStringLiteral("Old task %1").arg(i), when);
            t->setCompleted(when);
            calendar.addIncidence(t);
        } else {
            calendar.addIncidence(event(serial++, QStringLiteral("Old meeting %1").arg(i), when, 60));
        }
    }
}

int runChild(int count)
{
    TalClock::setFixed(QDateTime(monday.addDays(2), QTime(12, 0)));
    Brisco::TalCalPrefs::instance()->setEmail(me);

    QTemporaryDir dir;
    {
        Chronex::Calendar calendar;
        fill(calendar, count);
        Chronex::ICalFormat format;
        QFile file(QDir(dir.path()).filePath(QStringLiteral("big.ics")));
        if (!file.open(QIODevice::WriteOnly) || file.write(format.toString(&calendar).toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write the calendar\n");
            return 1;
        }
    }
    std::unique_ptr<Aurex::FolderStore> store(Aurex::FolderStore::open(dir.path()));
    if (!store || store->collections().isEmpty()) {
        std::fprintf(stderr, "cannot open the store\n");
        return 1;
    }
    Aurex::EntityTreeModel model(store.get());
    while (store->hasPendingNotifications()) {
        QCoreApplication::processEvents();
    }
    const auto calendar =
        Aurex::CollectionCalendar::Ptr::create(&model, model.collection(store->collections().first().id()));
    if (calendar->incidences().size() != count) {
        std::fprintf(stderr, "%lld incidences instead of %d\n", static_cast<long long>(calendar->incidences().size()),
                     count);
        return 1;
    }

    Orvane::WhatsNextView view;
    view.resize(1000, 800);
    view.addCalendar(calendar);
    view.showDates(monday, monday.addDays(6));
    const qsizetype links = view.text().count(QStringLiteral("<a href="));
    std::fprintf(stderr, "%d incidences: %lld entries\n", count, static_cast<long long>(links));
    const qint64 best = OrvaneBench::bestOf(7, [&] { view.updateView(); });
    std::printf("%lld\n", static_cast<long long>(best));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return OrvaneBench::compareSizes(QStringLiteral("whatsnext-100k-cal-vs-1k-cal"), QStringLiteral("incidences"), 1000,
                                     100000, 1.5, 2, runChild);
}
