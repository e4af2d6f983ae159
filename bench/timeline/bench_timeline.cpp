// Timeline figures, each a ratio measured in one run:
//   timeline-fill-4000-vs-2000: showing a week of ten calendars with 4,000
//     bars over the same with 2,000, filled, laid out and painted. Bars are
//     appended to their row's cells and the chart lays out once per fill,
//     so the cost follows the bars; a row rebuilt for every bar would
//     approach 4.
//   timeline-100k-cal-vs-1k-cal: the same 500 bars of one week, from ten
//     calendars holding 100,000 incidences in all over ten holding 1,000.
//     The dates are asked of the calendars' date index, so what lies
//     outside the week costs (nearly) nothing.

#include "benchsupport.h"

#include "collectioncalendar.h"
#include "entitytreemodel.h"
#include "folderstore.h"
#include "graphicsview.h"
#include "timelineview.h"

#include "calendar.h"
#include "event.h"
#include "icalformat.h"
#include "recurrence.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

namespace {

const QDate monday(2024, 5, 6);
constexpr int calendarCount = 10;

// inWeek timed events of the shown week and filler incidences around it
// (single events over ten years, one in fifty a weekly series of ten that
// ended or begins far from the week), spread over the calendars.
bool writeCalendars(const QString &folder, int inWeek, int filler)
{
    QRandomGenerator random(20240506);
    std::vector<std::unique_ptr<Chronex::Calendar>> calendars;
    for (int c = 0; c < calendarCount; ++c) {
        calendars.push_back(std::make_unique<Chronex::Calendar>());
        calendars.back()->setNonKWordCustomProperty("X-WR-CALNAME", QStringLiteral("Calendar %1").arg(c));
    }
    auto add = [&](int i, const QDateTime &start, int minutes, bool weekly) {
        auto event = Chronex::Event::Ptr(new Chronex::Event);
        event->setUid(QStringLiteral("bench-%1@orvane").arg(i));
        event->setSummary(QStringLiteral("Event %1").arg(i));
        event->setDtStart(start);
        event->setDtEnd(start.addSecs(minutes * 60));
        if (weekly) {
            event->recurrence()->setWeekly(1);
            event->recurrence()->setDuration(10);
        }
        calendars[i % calendarCount]->addIncidence(event);
    };
    int i = 0;
    for (; i < inWeek; ++i) {
        const QDateTime start(monday.addDays(random.bounded(7)), QTime(int(random.bounded(22)), 0));
        add(i, start, 15 + int(random.bounded(120)), false);
    }
    for (int k = 0; k < filler; ++k, ++i) {
        // Five years on either side, never within a month of the week.
        int day = 30 + int(random.bounded(5 * 365));
        if (random.bounded(2)) {
            day = -day - 90;
        }
        const QDateTime start(monday.addDays(day), QTime(int(random.bounded(22)), 0));
        add(i, start, 30 + int(random.bounded(60)), k % 50 == 0);
    }
    Chronex::ICalFormat format;
    for (int c = 0; c < calendarCount; ++c) {
        QFile file(QDir(folder).filePath(QStringLiteral("calendar-%1.ics").arg(c)));
        if (!file.open(QIODevice::WriteOnly) || file.write(format.toString(calendars[c].get()).toUtf8()) < 0) {
            return false;
        }
    }
    return true;
}

// A store over a folder of calendars and a timeline showing them.
class Setup
{
public:
    Setup(int inWeek, int filler)
    {
        if (!dir.isValid() || !writeCalendars(dir.path(), inWeek, filler)) {
            return;
        }
        store.reset(Aurex::FolderStore::open(dir.path()));
        if (!store) {
            return;
        }
        model = std::make_unique<Aurex::EntityTreeModel>(store.get());
        view = std::make_unique<Orvane::TimelineView>();
        view->setModel(model.get());
        for (const Aurex::Collection &collection : model->collections()) {
            view->addCalendar(Aurex::CollectionCalendar::Ptr::create(model.get(), collection));
        }
        view->resize(1400, 600);
        view->show();
        // Whatever the store still has to report must not fall into a
        // measured run.
        for (int i = 0; i < 1000 && store->hasPendingNotifications(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        QCoreApplication::processEvents();
    }

    bool isValid() const { return view && view->calendars().size() == calendarCount; }

    qint64 showWeek()
    {
        return OrvaneBench::bestOf(1, [this] {
            view->showDates(monday, monday.addDays(6));
            auto *chart = view->findChild<Skein::GraphicsView *>();
            chart->updateLayout();
            const QPixmap picture = view->grab();
            Q_UNUSED(picture)
        });
    }

    int barCount() const
    {
        auto *chart = view->findChild<Skein::GraphicsView *>();
        chart->updateLayout();
        return chart->scene()->items().size();
    }

    QTemporaryDir dir;
    std::unique_ptr<Aurex::FolderStore> store;
    std::unique_ptr<Aurex::EntityTreeModel> model;
    std::unique_ptr<Orvane::TimelineView> view;
};

// The best of several runs of each, in turn, so that a change of the
// machine's load falls on both alike.
std::pair<qint64, qint64> alternately(Setup &small, Setup &large)
{
    small.showWeek();
    large.showWeek();
    qint64 a = std::numeric_limits<qint64>::max();
    qint64 b = a;
    for (int run = 0; run < 7; ++run) {
        a = std::min(a, small.showWeek());
        b = std::min(b, large.showWeek());
    }
    return {a, b};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // "fill" or "calendars" runs that figure alone (for profiling).
    const QStringList arguments = QCoreApplication::arguments();
    const QString only = arguments.value(1);
    bool ok = true;

    if (only.isEmpty() || only == QLatin1String("fill")) {
        Setup small(2000, 0);
        Setup large(4000, 0);
        if (!small.isValid() || !large.isValid()) {
            std::fprintf(stderr, "could not set up the calendars\n");
            return 1;
        }
        const auto [a, b] = alternately(small, large);
        std::printf("fill: 2000 bars %.1f ms (%d items), 4000 bars %.1f ms (%d items)\n", a / 1e6, small.barCount(),
                    b / 1e6, large.barCount());
        ok &= OrvaneBench::reportRatio(QStringLiteral("timeline-fill-4000-vs-2000"), double(b) / double(a), 2.2);
    }
    if (only.isEmpty() || only == QLatin1String("calendars")) {
        Setup small(500, 500);
        Setup large(500, 99500);
        if (!small.isValid() || !large.isValid()) {
            std::fprintf(stderr, "could not set up the calendars\n");
            return 1;
        }
        const auto [a, b] = alternately(small, large);
        std::printf("500 shown bars: calendars of 1,000 %.1f ms (%d items), of 100,000 %.1f ms (%d items)\n", a / 1e6,
                    small.barCount(), b / 1e6, large.barCount());
        ok &= OrvaneBench::reportRatio(QStringLiteral("timeline-100k-cal-vs-1k-cal"), double(b) / double(a), 1.5);
    }
    return ok ? 0 : 1;
}
