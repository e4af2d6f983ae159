/*
 * Places a line and a time label on an agenda grid and keeps them at the current time. Each run of
 * updateLocationRecalc() reads the clock, moves both widgets and starts the single-shot timer for
 * the next run, which comes in through updateLocation(). Today's column is remembered between runs
 * and looked up again only on request or when the date has changed. A run that hides the line
 * stops the timer, so another call is needed to bring it back.
 */
#include "brindle.h"

#include "agenda.h"
#include "agendageometry.h"

#include "eventview.h"
#include "prefs.h"

#include "talclock.h"

#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTimer>

namespace Orvane {

class BrindlePrivate
{
public:
    QPointer<EventView> mView;
    QPointer<Agenda> mAgenda;
    QTimer *mTimer = nullptr;
    // A child of the grid, not of the line, so it has to be shown, hidden, moved and raised
    // separately.
    QPointer<QLabel> mTimeLabel;
    QDateTime mLastUpdate;
    // Negative while there is no column to draw in.
    int mLastTodayColumn = -1;
};

namespace {

// Shown unless hidden on purpose: a line that was never hidden shows with
// its grid, even while the grid itself is not on screen yet.
bool isShownWithParent(const QWidget *widget)
{
    return !(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

// A colour set for one group alone would change when the window loses focus or the widget is
// disabled.
void setAllGroups(QPalette &palette, QPalette::ColorRole role, const QColor &color)
{
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, role, color);
    }
}

} // namespace

Brindle::Brindle(EventView *view, Agenda *agenda)
    : QFrame(agenda)
    , d(new BrindlePrivate)
{
    d->mView = view;
    d->mAgenda = agenda;
    d->mTimeLabel = new QLabel(agenda);
    d->mTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    d->mTimer = new QTimer(this);
    d->mTimer->setSingleShot(true);
    connect(d->mTimer, &QTimer::timeout, this, &Brindle::updateLocation);
    // The first placement runs from the event loop, after the constructor has returned.
    d->mTimer->start(0);
}

Brindle::~Brindle() = default;

void Brindle::updateLocation()
{
    updateLocationRecalc(false);
}

void Brindle::updateLocationRecalc(bool recalculate)
{
    Agenda *agenda = d->mAgenda;
    if (!agenda) {
        return;
    }
    // The grid reads the same view's preferences, with defaults when it has none.
    const QSharedPointer<Prefs> prefs = agenda->preferences();
    const bool showSeconds = prefs->brindleShowSeconds();
    const QColor color = prefs->agendaBrindleLineLineColor();
    const QDateTime now = TalClock::now();

    // Midnight passed with the view left open: today is another column.
    if (now.date() != d->mLastUpdate.date()) {
        // The first run gets here as well, because the null mLastUpdate has an invalid date. That
        // is how the column and the line's width are set although the timer passes false.
        recalculate = true;
    }
    const AgendaGeometry geometry(agenda->columns(), agenda->rows(), agenda->gridSpacingX(), agenda->gridSpacingY(),
                                  agenda->isRightToLeft());
    const int todayColumn =
        recalculate ? geometry.todayColumn(agenda->selectedDates(), now.date()) : d->mLastTodayColumn;
    d->mLastUpdate = now;
    d->mLastTodayColumn = todayColumn;

    const QPoint pos = geometry.currentTimePosition(todayColumn, now.time());

    const bool enabled = prefs->brindleEnabled();
    const bool shown = isShownWithParent(this);
    if (shown && (!enabled || todayColumn < 0)) {
        hide();
        d->mTimeLabel->hide();
        // A call from outside can arrive while a timeout is still pending; that one must not fire
        // for a hidden line.
        d->mTimer->stop();
        return;
    }
    if (!shown && enabled && todayColumn >= 0) {
        show();
        d->mTimeLabel->show();
    }

    const QFont font = prefs->agendaBrindleLineFont();
    setLineWidth(AgendaGeometry::currentTimeLineWidth(font.weight()));
    setFrameStyle(QFrame::HLine | QFrame::Plain);
    QPalette pal = palette();
    setAllGroups(pal, QPalette::Window, color);
    // A plain frame line is drawn in the WindowText colour.
    setAllGroups(pal, QPalette::WindowText, color);
    setPalette(pal);
    if (recalculate) {
        // The width is set only here, so a change of column spacing needs a call with recalculate
        // true.
        setFixedSize(int(agenda->gridSpacingX()), 1);
    }
    move(pos);
    // Widgets added to the grid since the last run lie on top. The label is raised after the line
    // and so stays above it.
    raise();

    QLabel *label = d->mTimeLabel;
    label->setFont(font);
    QPalette labelPalette = label->palette();
    setAllGroups(labelPalette, QPalette::WindowText, color);
    setAllGroups(labelPalette, QPalette::Window,
                 prefs->useSystemColor() ? palette().color(QPalette::AlternateBase)
                                         : prefs->agendaGridBackgroundColor());
    label->setPalette(labelPalette);
    label->setAutoFillBackground(true);
    label->setText(QLocale::system().toString(now.time(), showSeconds ? QLocale::LongFormat : QLocale::ShortFormat));
    // Must come before the move, which reads label->size(): going from 9:59 to 10:00 can widen the
    // text.
    label->adjustSize();
    label->move(AgendaGeometry::currentTimeLabelPosition(pos, label->size(), agenda->gridSpacingX()));
    label->raise();

    // Starting a running timer replaces its pending timeout, so extra calls do not pile up.
    d->mTimer->start(AgendaGeometry::currentTimeInterval(showSeconds, recalculate, now.time()));
}

} // namespace Orvane
