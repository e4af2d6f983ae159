#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTimeZone>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <utility>

#include "prefs.h"

class QAbstractScrollArea;
class QHBoxLayout;
class QScrollArea;

namespace Orvane {

class Agenda;
class AgendaView;
class TimeLabels;

// The time bar: one TimeLabels column for Prefs::timeZone() and, unless
// it shows the system zone only, one for each valid extra zone of
// Prefs::timeScaleTimezones(), each in a scroll area whose vertical scroll
// bar moves with the grid's. Put it into a layout beside the grid's
// scroll area; its width comes from preferredWidth().
//
// An agenda view hands itself over with setAgendaView(this): the row then
// follows the view's timed grid, and the time bar's menu asks the view to
// re-measure and re-label (updateTimeBarWidth(), createDayLabels(true)) and
// to show or hide the second time bar (setTimeLabelVisibility(bool)).
class TimeLabelsZone : public QWidget
{
    Q_OBJECT
public:
    // A null prefs stands for fresh defaults.
    TimeLabelsZone(QWidget *parent, const Prefs::Ptr &prefs, Agenda *agenda = nullptr, bool systemZoneOnly = false);
    ~TimeLabelsZone() override;

    void createColumns();
    void addColumn(const QTimeZone &zone);
    // Links the column's scroll bar both ways to the agenda's (replacing an
    // earlier link of that column) and points its labels at the agenda.
    void linkColumnToAgenda(QAbstractScrollArea *column);
    // Deletes all columns (deferred) and builds them anew from Prefs.
    void rebuild();
    void updateAllColumns();
    // The width of the leftmost column's labels; 0 without columns.
    int preferredWidth() const;
    // Most recently added (leftmost) first.
    QList<QScrollArea *> columns() const;

    // View is the agenda view (AgendaView or a stand-in with the same
    // members): agenda() gives the timed grid to follow, startDate() the
    // first shown date, and updateTimeBarWidth(), createDayLabels(bool) and
    // setTimeLabelVisibility(bool) are called back as described above.
    template<typename View> void setAgendaView(View *view);
    // An agenda view is reached through its internal interface.
    void setAgendaView(AgendaView *view);
    // Follows no view and no grid.
    void setAgendaView(std::nullptr_t);

    void syncScrollPositions();
    // Nothing is rebuilt; a null prefs stands for fresh defaults.
    void setPreferences(const Prefs::Ptr &prefs);
    Prefs::Ptr preferences() const;
    // Takes effect at the next rebuild.
    void setSystemZoneOnly(bool systemZoneOnly);

    Agenda *agenda() const;
    bool hasAgendaView() const;

private:
    friend class TimeLabels;

    struct ViewCalls {
        std::function<QDate()> startDate;
        std::function<void()> updateTimeBarWidth;
        std::function<void()> createDayLabels;
        std::function<void(bool)> setTimeLabelVisibility;
    };
    void attachAgendaView(QWidget *view, Agenda *agenda, ViewCalls calls);
    // The view's calls, with the re-measuring and re-labelling ones on host.
    template<typename View, typename Host> void attachCalls(View *view, Host *host, Agenda *agenda);
    // The view's first shown date; invalid without a view.
    QDate agendaViewStartDate() const;
    void setAgendaViewTimeLabelVisibility(bool visible);
    // The zones the columns are for under the current preferences, in
    // order of creation.
    QList<QTimeZone> wantedZones() const;

    bool mSystemZoneOnly;
    // The zones of the columns as they were made.
    QList<QTimeZone> mColumnZones;
    QPointer<Agenda> mAgenda;
    Prefs::Ptr mPrefs;
    QPointer<QWidget> mAgendaView;
    ViewCalls mViewCalls;
    QHBoxLayout *mTimeLabelsLayout;
    QList<QScrollArea *> mTimeLabelsList;
    // The scroll-bar links of each column, so relinking replaces them.
    QHash<QAbstractScrollArea *, QList<QMetaObject::Connection>> mScrollLinks;
};

template<typename View> void TimeLabelsZone::setAgendaView(View *view)
{
    if (!view) {
        setAgendaView(nullptr);
        return;
    }
    attachCalls(view, view, view->agenda());
}

template<typename View, typename Host> void TimeLabelsZone::attachCalls(View *view, Host *host, Agenda *agenda)
{
    // Called only while the view lives (attachAgendaView guards it); the
    // host is the view or a part of it.
    ViewCalls calls;
    calls.startDate = [view] { return view->startDate(); };
    calls.updateTimeBarWidth = [host] { host->updateTimeBarWidth(); };
    calls.createDayLabels = [host] { host->createDayLabels(true); };
    calls.setTimeLabelVisibility = [view](bool visible) { view->setTimeLabelVisibility(visible); };
    attachAgendaView(view, agenda, std::move(calls));
}

} // namespace Orvane
