// Filling a week agenda view of 1600 x 1000 pixels from a stored calendar,
// each figure a ratio measured in one run:
//
//   agenda-show-4000-vs-1000: showDates of a week holding 4,000 events over
//     one holding 1,000, in a shown view, through the first full paint.
//     Timed: showDates, the zero-delay work it queues, then a synchronous
//     repaint of the whole window. The items are placed once per fill and
//     each paints only itself, so the cost follows the items.
//   agenda-show-visible-vs-hidden: showDates of the week of 1,000 events
//     in a shown view over the same in a hidden one, the fill alone (the
//     zero-delay work included, the paint not). A shown grid suspends its
//     repaints while it fills and places, so moving and showing items costs
//     what it costs in a hidden one.
//
// Every run starts from an empty week shown before, so each showDates
// clears the grids and fills them anew. The view sits in a window of the
// host's, as embedded views do. The process pins its time zone as the
// tests do: with TZ unset, the C library looks at the zone file's status
// on every local-time conversion, which would be most of what is timed. Each case runs in processes of its
// own, a few times in turn, so that what one leaves in the allocator does
// not change another's figure.

#include "agendaview.h"

#include "benchsupport.h"
#include "calendarfolder.h"

#include "prefs.h"

#include "calendar.h"
#include "event.h"

#include <QApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

const QDate kMonday(2024, 5, 6);
// An empty week to start each run from.
const QDate kEmptyMonday(2024, 4, 22);
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// count events in the week: timed ones from 15 minutes to two hours over
// the whole day, one in twenty all-day, the same every run.
std::unique_ptr<Chronex::Calendar> makeCalendar(int count)
{
    auto calendar = std::make_unique<Chronex::Calendar>();
    QRandomGenerator random(20240506);
    for (int i = 0; i < count; ++i) {
        auto event = Chronex::Event::Ptr(new Chronex::Event);
        event->setUid(QStringLiteral("bench-%1@orvane").arg(i));
        event->setSummary(QStringLiteral("Meeting %1 about the quarterly figures").arg(i));
        const QDate day = kMonday.addDays(random.bounded(7));
        if (i % 20 == 0) {
            event->setAllDay(true);
            event->setDtStart(QDateTime(day, QTime(0, 0)));
            event->setDtEnd(QDateTime(day, QTime(0, 0)));
        } else {
            const QDateTime start(day, QTime(0, 0).addSecs(int(random.bounded(88)) * 900));
            event->setDtStart(start);
            event->setDtEnd(start.addSecs((1 + int(random.bounded(8))) * 900));
        }
        calendar->addIncidence(event);
    }
    return calendar;
}

// A week view over a store holding one calendar file, shown (or shown once
// and hidden again, so that both have the same sizes) on an empty week.
class Shown
{
public:
    bool open(int count, bool visible)
    {
        if (!mFolder.open(*makeCalendar(count))) {
            return false;
        }
        mWindow = std::make_unique<QWidget>();
        mWindow->resize(kWidth, kHeight);
        mView = new Orvane::AgendaView(kEmptyMonday, kEmptyMonday.addDays(6), true, false, mWindow.get());
        mView->preferences()->setBrindleEnabled(false);
        mView->setModel(mFolder.model());
        mView->addCalendar(mFolder.calendar());
        mView->setGeometry(0, 0, kWidth, kHeight);
        mWindow->show();
        settle();
        if (!visible) {
            mWindow->hide();
            settle();
        }
        return true;
    }

    // Fills the week and, when asked, paints the whole window at once.
    void fill(bool paint)
    {
        mView->showDates(kMonday, kMonday.addDays(6));
        // The zero-delay work the fill leaves, but not the paint it asked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (paint) {
            mWindow->repaint();
        }
    }

    // Back to the empty week, with everything the fill left done.
    void reset()
    {
        mView->showDates(kEmptyMonday, kEmptyMonday.addDays(6));
        settle();
    }

private:
    static void settle() { OrvaneBench::settle(); }

    // The window and its view go before the calendar they show.
    OrvaneBench::CalendarFolder mFolder;
    std::unique_ptr<QWidget> mWindow;
    Orvane::AgendaView *mView = nullptr;
};

int child(int count, bool visible, bool paint)
{
    Shown shown;
    if (!shown.open(count, visible)) {
        std::fprintf(stderr, "could not open a calendar of %d events\n", count);
        return 1;
    }
    // Warm up fonts, caches and allocators once before measuring.
    shown.fill(paint);
    shown.reset();
    qint64 best = std::numeric_limits<qint64>::max();
    // A fill alone is short, and a busy machine disturbs short runs most.
    const int runs = paint ? 5 : 15;
    for (int run = 0; run < runs; ++run) {
        best = std::min(best, OrvaneBench::bestOf(1, [&] { shown.fill(paint); }));
        shown.reset();
    }
    std::printf("%lld\n", static_cast<long long>(best));
    return 0;
}

qint64 runChild(const QString &program, int count, const QString &mode)
{
    return OrvaneBench::timeInChild(program,
                                    {QStringLiteral("--size"), QString::number(count), QStringLiteral("--mode"), mode});
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Europe/Berlin");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype sizeAt = arguments.indexOf(QStringLiteral("--size"));
    const qsizetype modeAt = arguments.indexOf(QStringLiteral("--mode"));
    if (sizeAt > 0 && sizeAt + 1 < arguments.size() && modeAt > 0 && modeAt + 1 < arguments.size()) {
        const QString mode = arguments.at(modeAt + 1);
        return child(arguments.at(sizeAt + 1).toInt(), mode != QLatin1String("hidden"),
                     mode == QLatin1String("painted"));
    }

    const QString program = QCoreApplication::applicationFilePath();
    const auto run = [&program](int count, const QString &mode) {
        return [&program, count, mode] { return runChild(program, count, mode); };
    };
    const std::vector<qint64> painted =
        OrvaneBench::bestInTurns({run(1000, QStringLiteral("painted")), run(4000, QStringLiteral("painted"))}, 3, 12);
    const std::vector<qint64> filled =
        OrvaneBench::bestInTurns({run(1000, QStringLiteral("visible")), run(1000, QStringLiteral("hidden"))}, 5, 30);
    const qint64 painted1000 = painted[0];
    const qint64 painted4000 = painted[1];
    const qint64 visible = filled[0];
    const qint64 hidden = filled[1];
    std::printf("shown and painted: 1000 events: %.2f ms, 4000 events: %.2f ms\n", painted1000 / 1e6,
                painted4000 / 1e6);
    std::printf("filled, 1000 events: shown %.2f ms, hidden %.2f ms\n", visible / 1e6, hidden / 1e6);
    const bool show = OrvaneBench::reportRatio(QStringLiteral("agenda-show-4000-vs-1000"),
                                               double(painted4000) / double(painted1000), 4.4);
    const bool fill = OrvaneBench::reportRatio(QStringLiteral("agenda-show-visible-vs-hidden"),
                                               double(visible) / double(hidden), 1.3);
    return show && fill ? 0 : 1;
}
