// Inserting and placing timed items in a week's grid: the cost at 2,000
// items over the cost at 1,000. Placement looks only at the items that
// share cells with the one placed, so the figure stays near 2 while the
// day's items get denser; a placement that walked every item of the day
// (or of the grid) for each insert would approach 4.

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

namespace {

class BenchView : public Orvane::EventView
{
public:
    Aurex::Item::List selectedIncidences() const override { return {}; }
    Chronex::DateList selectedIncidenceDates() const override { return {}; }
    int currentDateCount() const override { return 0; }
    void showDates(const QDate &, const QDate &, const QDate &) override {}
    void showIncidences(const Aurex::Item::List &, const QDate &) override {}
    void updateView() override {}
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

qint64 timeInsertion(BenchView &view, const QList<Slot> &slots, const QDate &monday)
{
    Orvane::Agenda agenda(&view, nullptr, 7, 96, 10, true);
    QList<QDate> dates;
    for (int i = 0; i < 7; ++i) {
        dates.append(monday.addDays(i));
    }
    agenda.setDateList(dates);
    agenda.resize(1400, 960);
    // Only the insertions are timed; clearing between the runs is not.
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 7; ++run) {
        best = std::min(best, OrvaneBench::bestOf(1, [&]() {
                            for (const Slot &slot : slots) {
                                agenda.insertItem(slot.incidence, slot.occurrence, slot.column, slot.top,
                                                  slot.bottom, 1, 1, false);
                            }
                        }));
        agenda.clear();
        // Let the deleted items' pending events go before the next run.
        QCoreApplication::processEvents();
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchView view;
    view.preferences()->setBrindleEnabled(false);
    const QDate monday(2024, 5, 6);

    const QList<Slot> small = makeWeek(1000, monday);
    const QList<Slot> large = makeWeek(2000, monday);
    // Warm up caches, fonts and allocators once before measuring.
    timeInsertion(view, small, monday);
    const qint64 t1000 = timeInsertion(view, small, monday);
    const qint64 t2000 = timeInsertion(view, large, monday);
    std::printf("1000 items: %.2f ms, 2000 items: %.2f ms\n", t1000 / 1e6, t2000 / 1e6);
    const bool met = OrvaneBench::reportRatio(QStringLiteral("agenda-place-2000-vs-1000"), double(t2000) / t1000, 2.2);
    return met ? 0 : 1;
}
