// Painting a week of the agenda again when nothing changed, over painting
// it the first time: a visible 1600x1000 agenda view showing 200 timed
// events. The first paint lays out every item's texts; a second one, with
// nothing changed, only draws what the items kept, so it should cost well
// under half.
//
// Each paint is QWidget::repaint() of the timed grid with its items: the
// synchronous path a window's update takes through its backing store, with
// Qt clipping every item to what is exposed. (A repaint of the whole view
// leaves the contents of its scroll areas to their own updates.) The items
// are made with the view's updates suspended, so the first repaint after
// they are resumed is the items' first paint.

#include "agenda.h"
#include "agendaview.h"
#include "agendaviewinternal_p.h"

#include "benchsupport.h"
#include "calendarfolder.h"

#include "prefs.h"

#include "event.h"

#include <QApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

constexpr int kEvents = 200;
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
// Two weeks with the same kind of events; the view switches between them,
// so each round paints items that were never painted before.
const QDate kWeeks[] = {QDate(2024, 5, 6), QDate(2024, 5, 13)};

// kEvents timed events in each week, in the hours the view shows, 15
// minutes to an hour and a half long, with summaries that wrap and some
// with a location; the same every run.
std::unique_ptr<Chronex::Calendar> makeCalendar()
{
    auto calendar = std::make_unique<Chronex::Calendar>();
    QRandomGenerator random(20240506);
    int n = 0;
    for (const QDate &monday : kWeeks) {
        for (int i = 0; i < kEvents; ++i, ++n) {
            auto e = Chronex::Event::Ptr(new Chronex::Event);
            e->setUid(QStringLiteral("paint-%1@orvane").arg(n));
            e->setSummary(QStringLiteral("Meeting %1 about the plans for the coming quarter").arg(n));
            if (i % 3 == 0) {
                e->setLocation(QStringLiteral("Room %1").arg(i % 17));
            }
            const QDate day = monday.addDays(random.bounded(7));
            const QDateTime start(day, QTime(8, 0).addSecs(int(random.bounded(40)) * 900));
            e->setDtStart(start);
            e->setDtEnd(start.addSecs((1 + int(random.bounded(6))) * 900));
            calendar->addIncidence(e);
        }
    }
    return calendar;
}

class Shown
{
public:
    bool open()
    {
        if (!mFolder.open(*makeCalendar())) {
            return false;
        }
        mView = std::make_unique<Orvane::AgendaView>(kWeeks[0], kWeeks[0].addDays(6), true);
        mView->preferences()->setBrindleEnabled(false);
        mView->preferences()->setEnableAgendaItemLocation(true);
        mView->setModel(mFolder.model());
        mView->addCalendar(mFolder.calendar());
        mView->resize(kWidth, kHeight);
        mView->show();
        settle();
        return true;
    }

    // Shows the week with updates suspended and lets the fill and the
    // deferred placement finish; returns the first paint and the second.
    std::pair<qint64, qint64> paintWeek(const QDate &monday)
    {
        mView->setUpdatesEnabled(false);
        mView->showDates(monday, monday.addDays(6));
        settle();
        mView->setUpdatesEnabled(true);
        Orvane::Agenda *grid = Orvane::AgendaViewInternal::of(mView.get())->agenda();
        const qint64 first = OrvaneBench::bestOf(1, [grid] { grid->repaint(); });
        const qint64 second = OrvaneBench::bestOf(1, [grid] { grid->repaint(); });
        settle();
        return {first, second};
    }

private:
    static void settle() { OrvaneBench::settle(); }

    // The view goes before the calendar it shows.
    OrvaneBench::CalendarFolder mFolder;
    std::unique_ptr<Orvane::AgendaView> mView;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Shown shown;
    if (!shown.open()) {
        std::fprintf(stderr, "could not open the calendar\n");
        return 2;
    }
    // Fonts, glyph caches and the status pictures are made on the first
    // paints of the process; they are not what is measured.
    shown.paintWeek(kWeeks[1]);
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 second = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 8; ++round) {
        const auto [f, s] = shown.paintWeek(kWeeks[round % 2]);
        first = std::min(first, f);
        second = std::min(second, s);
    }
    std::printf("first paint: %.2f ms, second paint: %.2f ms\n", first / 1e6, second / 1e6);
    const bool met =
        OrvaneBench::reportRatio(QStringLiteral("agenda-repaint-vs-first-paint"), double(second) / double(first), 0.5);
    return met ? 0 : 1;
}
