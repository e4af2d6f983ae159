// Inserting and placing timed items in a week's grid as the view's fill
// does (between beginFill and endFill): the cost at 2,000 items over the
// cost at 1,000. Placement looks only at the items that share cells with
// the one placed; a placement that walked every item of the day (or of the
// grid) for each insert would approach 4. A fill lays each item out once
// at its end instead of re-laying every neighbour on each insert; what
// still grows with the density is the arithmetic per overlapping item
// (finding the neighbours, the conflict lists), and twice the items in the
// same week overlap twice as many.

#include "agenda.h"

#include "benchsupport.h"

#include "eventview.h"
#include "prefs.h"

#include "event.h"

#include <QApplication>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

class BenchView : public Orvane::EventView
{
public:
    Aurex::Item::List selectedIncidences() const override { return {}; }
    Chronex::DateList selectedIncidenceDates() const override { return {}; }
    int currentDateCount() const override { return 0; }
    void showDates(const QDate &, const QDate &, const QDate &) override { }
    void showIncidences(const Aurex::Item::List &, const QDate &) override { }
    void updateView() override { }
};

struct Slot {
    Chronex::Incidence::Ptr incidence;
    QDateTime occurrence;
    int column;
    int top;
    int bottom;
};

// count timed events spread over the seven days and the whole day, 15
// minutes to an hour long, the same for every run. At 2,000 a day holds
// about 285 of them, so each one overlaps a dozen others.
QList<Slot> makeWeek(int count, const QDate &monday)
{
    QRandomGenerator random(20240506);
    QList<Slot> slots;
    slots.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int column = int(random.bounded(7));
        const int top = int(random.bounded(92));
        const int rows = 1 + int(random.bounded(4));
        Chronex::Event::Ptr event(new Chronex::Event);
        event->setUid(QStringLiteral("bench-%1").arg(i));
        event->setSummary(QStringLiteral("Event %1").arg(i));
        const QDateTime start(monday.addDays(column), QTime(0, 0).addSecs(top * 900));
        event->setDtStart(start);
        event->setDtEnd(start.addSecs(rows * 900));
        slots.append({event, start, column, top, top + rows - 1});
    }
    return slots;
}

// A week's grid, filled and cleared again; only the insertions are timed.
class Week
{
public:
    Week(BenchView &view, QList<Slot> slots, const QDate &monday)
        : mAgenda(&view, nullptr, 7, 96, 10, true)
        , mSlots(std::move(slots))
    {
        QList<QDate> dates;
        for (int i = 0; i < 7; ++i) {
            dates.append(monday.addDays(i));
        }
        mAgenda.setDateList(dates);
        mAgenda.resize(1400, 960);
    }

    qint64 fillOnce()
    {
        const qint64 elapsed = OrvaneBench::bestOf(1, [this]() {
            mAgenda.beginFill();
            for (const Slot &slot : std::as_const(mSlots)) {
                mAgenda.insertItem(slot.incidence, slot.occurrence, slot.column, slot.top, slot.bottom, 1, 1, false);
            }
            mAgenda.endFill();
        });
        mAgenda.clear();
        // Let the deleted items' pending events go before the next run.
        QCoreApplication::processEvents();
        return elapsed;
    }

private:
    Orvane::Agenda mAgenda;
    QList<Slot> mSlots;
};

// Each size is timed in a process of its own, a few times in turn: what
// one run leaves in the allocator would otherwise change the next run's
// figure by more than the difference being measured.
qint64 timeInChild(const QString &program, int items)
{
    QProcess child;
    child.start(program, {QStringLiteral("--items"), QString::number(items)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        std::fprintf(stderr, "run with %d items failed\n", items);
        return std::numeric_limits<qint64>::max();
    }
    bool ok = false;
    const qint64 elapsed = child.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? elapsed : std::numeric_limits<qint64>::max();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype itemsAt = arguments.indexOf(QStringLiteral("--items"));
    if (itemsAt > 0 && itemsAt + 1 < arguments.size()) {
        BenchView view;
        view.preferences()->setBrindleEnabled(false);
        const QDate monday(2024, 5, 6);
        Week week(view, makeWeek(arguments.at(itemsAt + 1).toInt(), monday), monday);
        // Warm up caches, fonts and allocators once before measuring.
        week.fillOnce();
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 7; ++run) {
            best = std::min(best, week.fillOnce());
        }
        std::printf("%lld\n", static_cast<long long>(best));
        return 0;
    }

    const QString program = QCoreApplication::applicationFilePath();
    qint64 t1000 = std::numeric_limits<qint64>::max();
    qint64 t2000 = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 5; ++round) {
        t1000 = std::min(t1000, timeInChild(program, 1000));
        t2000 = std::min(t2000, timeInChild(program, 2000));
    }
    std::printf("1000 items: %.2f ms, 2000 items: %.2f ms\n", t1000 / 1e6, t2000 / 1e6);
    const bool met = OrvaneBench::reportRatio(QStringLiteral("agenda-place-2000-vs-1000"), double(t2000) / t1000, 2.2);
    return met ? 0 : 1;
}
