// The month grid's costs, each a ratio measured in one run:
//
//   month-rebuild-5k-vs-1k: a rebuild showing 5,000 occurrences over one
//     showing 1,000, from calendars of the same size (5,000 incidences; in
//     the smaller case 4,000 of them lie a year later). Sorting the items
//     is the only step allowed to grow faster than their number.
//   month-rebuild-100k-cal-vs-1k-cal: the same 1,000 shown occurrences from
//     a calendar of 100,000 incidences over one of 1,000: the rebuild asks
//     the calendar for the shown range only.
//   month-drag-step-crowded-vs-empty: one pointer move of a drag into the
//     next cell in a grid showing 2,000 items over one showing 20: a step
//     re-places the dragged item's segments, not the grid.
//   month-paint-2000-vs-200: one full paint of the grid with 2,000 items
//     over 200: what crowded cells hide costs nothing to paint.
//
// Each case runs in a process of its own, a few times in turn, so that
// what one leaves in the allocator does not change the next one's figure.

#include "monthitem.h"
#include "monthscene.h"
#include "monthview.h"

#include "benchsupport.h"
#include "calendarfolder.h"

#include "event.h"
#include "prefs.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>
#include <limits>
#include <memory>

namespace {

// The grid of May 2024: 29 April to 9 June.
const QDate kGridStart(2024, 4, 29);
constexpr int kGridDays = 42;
constexpr int kWidth = 1400;
constexpr int kHeight = 900;

// shown events in the six weeks of the grid and hidden ones a year later;
// a tenth all-day, a tenth lasting two or three days, the same every run.
std::unique_ptr<Chronex::Calendar> makeCalendar(int shown, int hidden)
{
    auto calendar = std::make_unique<Chronex::Calendar>();
    QRandomGenerator random(20240501);
    for (int i = 0; i < shown + hidden; ++i) {
        auto e = Chronex::Event::Ptr(new Chronex::Event);
        e->setUid(QStringLiteral("bench-%1@orvane").arg(i));
        e->setSummary(QStringLiteral("Meeting %1 with a longer summary than fits").arg(i));
        e->setCategories({QStringLiteral("Work")});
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

// A month view over a store holding one calendar file, built.
class Shown
{
public:
    bool open(int shown, int hidden)
    {
        if (!mFolder.open(*makeCalendar(shown, hidden))) {
            return false;
        }
        mView = std::make_unique<Orvane::MonthView>(Orvane::MonthView::NavButtonsHidden);
        mView->preferences()->setShowHolidaysMonthView(false);
        mView->setModel(mFolder.model());
        mView->addCalendar(mFolder.calendar());
        mView->resize(kWidth, kHeight);
        mView->scene()->setSceneRect(0, 0, kWidth, kHeight);
        mView->setDateRange(QDateTime(QDate(2024, 5, 10), QTime(0, 0)), QDateTime(QDate(2024, 5, 16), QTime(0, 0)));
        mView->reloadIncidences();
        QCoreApplication::processEvents();
        return true;
    }

    Orvane::MonthView *view() const { return mView.get(); }

private:
    // The view goes before the calendar it shows.
    OrvaneBench::CalendarFolder mFolder;
    std::unique_ptr<Orvane::MonthView> mView;
};

template<typename Fn> qint64 bestOfRuns(int runs, Fn fn)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < runs; ++run) {
        best = std::min(best, OrvaneBench::bestOf(1, fn));
        QCoreApplication::processEvents();
    }
    return best;
}

qint64 timeRebuild(Shown &shown)
{
    return bestOfRuns(5, [&shown] { shown.view()->reloadIncidences(); });
}

void sendMouse(QGraphicsScene *scene, QEvent::Type type, const QPointF &pos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    QCoreApplication::sendEvent(scene, &event);
}

// A drag of an item back and forth between two cells; one step timed, the
// whole drag repeated (and released where it began, so nothing is written).
qint64 timeDragStep(Shown &shown)
{
    Orvane::MonthScene *scene = shown.view()->scene();
    Orvane::MonthItem *dragged = nullptr;
    for (Orvane::MonthItem *item : scene->items()) {
        if (item->isMoveable() && item->position() < scene->visibleRowCount() && item->daySpan() == 0
            && item->startDate().dayOfWeek() < 7) {
            dragged = item;
            break;
        }
    }
    if (!dragged) {
        return -1;
    }
    Orvane::MonthCell *cell = scene->cell(dragged->startDate());
    const QPointF start(scene->cellX(cell) + scene->columnWidth() / 2,
                        scene->cellY(cell) + 19 + 20 * dragged->position() + 9);
    const QPointF right = start + QPointF(scene->columnWidth(), 0);
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 20; ++run) {
        sendMouse(scene, QEvent::GraphicsSceneMousePress, start);
        sendMouse(scene, QEvent::GraphicsSceneMouseMove, right);
        for (int step = 0; step < 10; ++step) {
            const QPointF to = step % 2 ? right : start;
            best =
                std::min(best, OrvaneBench::bestOf(1, [&] { sendMouse(scene, QEvent::GraphicsSceneMouseMove, to); }));
        }
        sendMouse(scene, QEvent::GraphicsSceneMouseMove, start);
        sendMouse(scene, QEvent::GraphicsSceneMouseRelease, start);
        QCoreApplication::processEvents();
    }
    return best;
}

qint64 timePaint(Shown &shown)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QWidget *graphicsView = shown.view()->graphicsView();
    graphicsView->resize(kWidth, kHeight);
    const auto paint = [&] {
        QPainter painter(&image);
        graphicsView->render(&painter);
    };
    paint(); // the first paint works out the items' colours and texts
    return bestOfRuns(7, paint);
}

qint64 runCase(const QString &what, int shown, int hidden)
{
    Shown grid;
    if (!grid.open(shown, hidden)) {
        return -1;
    }
    if (what == QLatin1String("drag")) {
        return timeDragStep(grid);
    }
    if (what == QLatin1String("paint")) {
        return timePaint(grid);
    }
    return timeRebuild(grid);
}

qint64 timeInChild(const QString &program, const QString &what, int shown, int hidden)
{
    QProcess child;
    child.start(program, {QStringLiteral("--case"), what, QString::number(shown), QString::number(hidden)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s with %d shown and %d hidden failed\n", qPrintable(what), shown, hidden);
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
    const qsizetype caseAt = arguments.indexOf(QStringLiteral("--case"));
    if (caseAt > 0 && caseAt + 3 < arguments.size()) {
        const qint64 elapsed =
            runCase(arguments.at(caseAt + 1), arguments.at(caseAt + 2).toInt(), arguments.at(caseAt + 3).toInt());
        std::printf("%lld\n", static_cast<long long>(elapsed));
        return elapsed > 0 ? 0 : 1;
    }

    const QString program = QCoreApplication::applicationFilePath();
    const QString rebuild = QStringLiteral("rebuild");
    const auto run = [&program](const QString &what, int shown, int hidden) {
        return [&program, what, shown, hidden] { return timeInChild(program, what, shown, hidden); };
    };
    const QString drag = QStringLiteral("drag");
    const QString paint = QStringLiteral("paint");
    const std::vector<qint64> best =
        OrvaneBench::bestInTurns({run(rebuild, 1000, 4000), run(rebuild, 5000, 0), run(drag, 20, 0),
                                  run(drag, 2000, 0), run(paint, 200, 0), run(paint, 2000, 0)},
                                 3, 12);
    const qint64 shown1k = best[0];
    const qint64 shown5k = best[1];
    const qint64 drag20 = best[2];
    const qint64 drag2000 = best[3];
    const qint64 paint200 = best[4];
    const qint64 paint2000 = best[5];
    // The large calendar takes long to generate and load: a few processes,
    // each timing its rebuild five times, in turns with the small calendar
    // so that both are timed as often and under the same load.
    const std::vector<qint64> calendars =
        OrvaneBench::bestInTurns({run(rebuild, 1000, 0), run(rebuild, 1000, 99000)}, 3, 8);
    const qint64 cal1k = calendars[0];
    const qint64 cal100k = calendars[1];
    std::printf("rebuild: 1,000 shown %.2f ms, 5,000 shown %.2f ms; 1,000 of 1,000 %.2f ms, 1,000 of 100,000 %.2f ms\n",
                shown1k / 1e6, shown5k / 1e6, cal1k / 1e6, cal100k / 1e6);
    std::printf("drag step: 20 items %.1f us, 2,000 items %.1f us; paint: 200 items %.2f ms, 2,000 items %.2f ms\n",
                drag20 / 1e3, drag2000 / 1e3, paint200 / 1e6, paint2000 / 1e6);
    bool met = OrvaneBench::reportRatio(QStringLiteral("month-rebuild-5k-vs-1k"), double(shown5k) / shown1k, 6.2);
    met = OrvaneBench::reportRatio(QStringLiteral("month-rebuild-100k-cal-vs-1k-cal"), double(cal100k) / cal1k, 1.5)
        && met;
    met = OrvaneBench::reportRatio(QStringLiteral("month-drag-step-crowded-vs-empty"), double(drag2000) / drag20, 2)
        && met;
    met = OrvaneBench::reportRatio(QStringLiteral("month-paint-2000-vs-200"), double(paint2000) / paint200, 3) && met;
    return met ? 0 : 1;
}
