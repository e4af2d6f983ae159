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
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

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

    // With fills > 1, the sum of that many fills timed one after the other,
    // the cleared grid's items deleted between them outside the timing.
    qint64 fillOnce(int fills = 1)
    {
        qint64 sum = 0;
        for (int i = 0; i < fills; ++i) {
            sum += fill();
        }
        return sum;
    }

private:
    qint64 fill()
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

    Orvane::Agenda mAgenda;
    QList<Slot> mSlots;
};

// Each size is timed in a process of its own, in turns: what one run
// leaves in the allocator would otherwise change the next run's figure by
// more than the difference being measured.
std::function<qint64()> childOf(const QString &program, int items, int fills = 1)
{
    return [program, items, fills] {
        return OrvaneBench::timeInChild(
            program,
            {QStringLiteral("--items"), QString::number(items), QStringLiteral("--fills"), QString::number(fills)},
            120000);
    };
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
        const qsizetype fillsAt = arguments.indexOf(QStringLiteral("--fills"));
        const int fills =
            fillsAt > 0 && fillsAt + 1 < arguments.size() ? std::max(1, arguments.at(fillsAt + 1).toInt()) : 1;
        // Warm up caches, fonts and allocators once before measuring; the
        // median of the fills after.
        week.fillOnce();
        std::vector<qint64> figures;
        for (int run = 0; run < 15; ++run) {
            figures.push_back(week.fillOnce(fills));
        }
        std::printf("%lld\n", static_cast<long long>(OrvaneBench::median(std::move(figures))));
        return 0;
    }

    const QString program = QCoreApplication::applicationFilePath();
    // Beside the two sizes, two fills of 1,000 timed back to back: work that
    // grows exactly with the items, measured the same way. Over one fill it
    // is what this machine makes of a placement that costs twice as much
    // for twice the items.
    // Medians, not bests: the 2,000-item fill lasts twice as long (see
    // OrvaneBench::mediansInTurns).
    const std::vector<qint64> typical =
        OrvaneBench::mediansInTurns({childOf(program, 1000), childOf(program, 2000), childOf(program, 1000, 2)}, 12);
    const qint64 t1000 = typical[0];
    const qint64 t2000 = typical[1];
    std::printf("1000 items: %.2f ms, 2000 items: %.2f ms; two fills of 1000 back to back: %.2f ms (%.3f times one)\n",
                t1000 / 1e6, t2000 / 1e6, typical[2] / 1e6, double(typical[2]) / t1000);
    const bool met = OrvaneBench::reportRatio(QStringLiteral("agenda-place-2000-vs-1000"), double(t2000) / t1000, 2.2);
    return met ? 0 : 1;
}
