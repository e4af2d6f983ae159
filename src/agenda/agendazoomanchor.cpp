/*
 * Keeps one date in force through a burst of zoom steps. anchorFor() takes a new date only when
 * the single-shot timer has run out, and restarts that timer on every call, so the pause is
 * measured from the latest step. All methods share one static state, and timer() makes the timer
 * again if the application has deleted it.
 */
#include "agendazoomanchor.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace Orvane {

namespace {

struct AnchorState {
    QPointer<QTimer> timer;
    QDate date;
    int interval = AgendaZoomAnchor::DefaultInterval;
};

AnchorState &state()
{
    static AnchorState s;
    return s;
}

} // namespace

QTimer *AgendaZoomAnchor::timer()
{
    AnchorState &s = state();
    if (!s.timer) {
        s.timer = new QTimer(QCoreApplication::instance());
        s.timer->setSingleShot(true);
        s.timer->setInterval(s.interval);
    }
    return s.timer;
}

QDate AgendaZoomAnchor::anchorFor(const QDate &underPointer)
{
    AnchorState &s = state();
    QTimer *t = timer();
    // Must be asked before start() below. At 1000 ms, steps at 0, 800 and 1600 ms share the first
    // date.
    if (!t->isActive()) {
        s.date = underPointer;
    }
    t->start(s.interval);
    return s.date;
}

bool AgendaZoomAnchor::isKept()
{
    return state().timer && state().timer->isActive();
}

QDate AgendaZoomAnchor::date()
{
    return state().date;
}

void AgendaZoomAnchor::setInterval(int milliseconds)
{
    AnchorState &s = state();
    s.interval = std::max(0, milliseconds);
    if (s.timer) {
        s.timer->setInterval(s.interval);
    }
}

int AgendaZoomAnchor::interval()
{
    return state().interval;
}

void AgendaZoomAnchor::reset()
{
    AnchorState &s = state();
    if (s.timer) {
        s.timer->stop();
    }
    s.date = QDate();
}

} // namespace Orvane
