// Rebuilding the month grid from a stored calendar.
//
//   month-rebuild-5k-vs-1k: a rebuild showing 5,000 occurrences over one
//     showing 1,000, from calendars of the same size (5,000 incidences; in
//     the smaller case 4,000 of them lie a year later). Sorting the items
//     is the only step allowed to grow faster than their number.
//   month-rebuild-100k-cal-vs-1k-cal: the same 1,000 shown occurrences from
//     a calendar of 100,000 incidences over one of 1,000: the rebuild asks
//     the calendar for the shown range only.
//
// Each case runs in a process of its own, a few times in turn, so that
// what one leaves in the allocator does not change the next one's figure.

#include "monthscene.h"
#include "monthview.h"

#include "benchsupport.h"

#include "collectioncalendar.h"
#include "entitytreemodel.h"
#include "event.h"
#include "folderstore.h"
#include "icalformat.h"
#include "prefs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>
#include <memory>

namespace {

// The grid of May 2024: 29 April to 9 June.
const QDate kGridStart(2024, 4, 29);
constexpr int kGridDays = 42;

// shown events in the six weeks of the grid and hidden ones a year later;
// a tenth all-day, a tenth lasting two or three days, the same every run.
std::unique_ptr<Chronex::Calendar> makeCalendar(int shown, int hidden)
{
    auto calendar = std::make_unique<Chronex::Calendar>();
    QRandomGenerator random(20240501);
    for (int i = 0; i < shown + hidden; ++i) {
        auto e = Chronex::Event::Ptr(new Chronex::Event);
        e->setUid(QStringLiteral("bench-%1@orvane").arg(i));
        e->setSummary(QStringLiteral("Meeting %1").arg(i));
        const QDate first = i < shown ? kGridStart : kGridStart.addYears(1);
        const QDate day = first.addDays(random.bounded(kGridDays - 3));
        const QDateTime start(day, QTime(7, 0).addSecs(int(random.bounded(48)) * 900));
        if (i % 10 == 0) {
            e->setAllDay(true);
            e->setDtStart(QDateTime(day, QTime(0, 0)));
            e->setDtEnd(QDateTime(day, QTime(0, 0)));
        } else if (i % 10 == 1) {
            e->setDtStart(start);
            e->setDtEnd(start.addDays(1 + random.bounded(2)));
        } else {
            e->setDtStart(start);
            e->setDtEnd(start.addSecs(45 * 60));
        }
        calendar->addIncidence(e);
    }
    return calendar;
}

qint64 timeRebuild(int shown, int hidden)
{
    QTemporaryDir dir;
    const auto calendar = makeCalendar(shown, hidden);
    {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("bench.ics")));
        if (!f.open(QIODevice::WriteOnly) || f.write(Chronex::ICalFormat().toString(calendar.get()).toUtf8()) < 0) {
            return -1;
        }
    }
    std::unique_ptr<Aurex::FolderStore> store(Aurex::FolderStore::open(dir.path()));
    if (!store || store->collections().isEmpty()) {
        return -1;
    }
    Aurex::EntityTreeModel model(store.get());
    const auto collectionCalendar = Aurex::CollectionCalendar::Ptr::create(&model, store->collections().first());

    Orvane::MonthView view(Orvane::MonthView::NavButtonsHidden);
    view.preferences()->setShowHolidaysMonthView(false);
    view.setModel(&model);
    view.addCalendar(collectionCalendar);
    view.resize(1400, 900);
    view.scene()->setSceneRect(0, 0, 1400, 900);
    view.setDateRange(QDateTime(QDate(2024, 5, 10), QTime(0, 0)), QDateTime(QDate(2024, 5, 16), QTime(0, 0)));
    view.reloadIncidences(); // warm-up
    QCoreApplication::processEvents();
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 5; ++run) {
        best = std::min(best, OrvaneBench::bestOf(1, [&view] { view.reloadIncidences(); }));
        QCoreApplication::processEvents();
    }
    return best;
}

qint64 timeInChild(const QString &program, int shown, int hidden)
{
    QProcess child;
    child.start(program, {QStringLiteral("--shown"), QString::number(shown), QStringLiteral("--hidden"),
                          QString::number(hidden)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "run with %d shown and %d hidden failed\n", shown, hidden);
        return std::numeric_limits<qint64>::max();
    }
    bool ok = false;
    const qint64 elapsed = child.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok && elapsed > 0 ? elapsed : std::numeric_limits<qint64>::max();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype shownAt = arguments.indexOf(QStringLiteral("--shown"));
    const qsizetype hiddenAt = arguments.indexOf(QStringLiteral("--hidden"));
    if (shownAt > 0 && hiddenAt > 0 && hiddenAt + 1 < arguments.size()) {
        const qint64 elapsed = timeRebuild(arguments.at(shownAt + 1).toInt(), arguments.at(hiddenAt + 1).toInt());
        std::printf("%lld\n", static_cast<long long>(elapsed));
        return elapsed > 0 ? 0 : 1;
    }

    const QString program = QCoreApplication::applicationFilePath();
    qint64 shown1k = std::numeric_limits<qint64>::max();
    qint64 shown5k = std::numeric_limits<qint64>::max();
    qint64 cal1k = std::numeric_limits<qint64>::max();
    qint64 cal100k = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 3; ++round) {
        shown1k = std::min(shown1k, timeInChild(program, 1000, 4000));
        shown5k = std::min(shown5k, timeInChild(program, 5000, 0));
        cal1k = std::min(cal1k, timeInChild(program, 1000, 0));
    }
    // The large calendar takes long to generate and load; its rebuilds are
    // still timed five times in the run.
    cal100k = timeInChild(program, 1000, 99000);
    std::printf("1,000 shown: %.2f ms, 5,000 shown: %.2f ms; 1,000 of 1,000: %.2f ms, 1,000 of 100,000: %.2f ms\n",
                shown1k / 1e6, shown5k / 1e6, cal1k / 1e6, cal100k / 1e6);
    bool met = OrvaneBench::reportRatio(QStringLiteral("month-rebuild-5k-vs-1k"), double(shown5k) / shown1k, 6.2);
    met = OrvaneBench::reportRatio(QStringLiteral("month-rebuild-100k-cal-vs-1k-cal"), double(cal100k) / cal1k, 1.5)
        && met;
    return met ? 0 : 1;
}
