// Not part of the library's interface: the agenda view's inner state.
#pragma once

#include "agendaview.h"
#include "agendaviewinternal_p.h"
#include "multiviewcalendar.h"

#include "calendar.h"
#include "event.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QScrollBar>
#include <QString>

class QLabel;
class QSpacerItem;
class QSplitter;
class QVBoxLayout;
class QWidget;

namespace Orvane {

class Agenda;
class AgendaHeader;
class AgendaScrollArea;
class EventIndicator;
class TimeLabelsZone;

// The state of an AgendaView. It is also the observer that every calendar
// of the view reports its changes to.
class AgendaViewPrivate : public Chronex::Calendar::CalendarObserver, public AgendaViewInternal
{
public:
    explicit AgendaViewPrivate(AgendaView *parent, bool isInteractive, bool isSideBySide);
    ~AgendaViewPrivate() override;

    // AgendaViewInternal, answered by the view's own members.
    Agenda *agenda() const override { return mTimedAgenda; }
    Agenda *allDayAgenda() const override { return mAllDayAgenda; }
    QSplitter *splitter() const override { return mSplitterAgenda; }
    void fillAgenda(bool force) override { q->fillAgenda(force); }
    bool displayIncidence(const Chronex::Incidence::Ptr &incidence, bool createSelected) override
    {
        return q->displayIncidence(incidence, createSelected);
    }
    void setHolidayMasks() override { q->setHolidayMasks(); }
    bool updateEventDates(AgendaItem *item, bool addIncidence, Aurex::Collection::Id collectionId) override
    {
        return q->updateEventDates(item, addIncidence, collectionId);
    }
    void createDayLabels(bool force) override { q->createDayLabels(force); }
    void createTimeBarHeaders() override { q->createTimeBarHeaders(); }
    void updateTimeBarWidth() override { q->updateTimeBarWidth(); }

    void calendarIncidenceAdded(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *calendar) override;
    void calendarIncidenceChanged(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *calendar) override;
    void calendarIncidenceDeleted(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *calendar) override;

    void incidenceAdded(const Chronex::Incidence::Ptr &incidence);
    // Places one occurrence starting at atTime in the grid it belongs to.
    void insertIncidence(const Chronex::Incidence::Ptr &incidence, const QDateTime &recurrenceId,
                         const QDateTime &atTime, bool createSelected);
    // Could the incidence touch the shown dates (two days' tolerance)?
    bool mightBeVisible(const Chronex::Incidence::Ptr &incidence) const;
    // Takes the incidence's items off the grids and puts them back anew.
    void reevaluateIncidence(const Chronex::Incidence::Ptr &incidence);
    // Both grids are cleared and filled at the next refill, which is queued.
    void scheduleFullRefill();
    // One vertical zoom step, then the grid, the time labels and a refill.
    void zoomVertically(bool zoomIn);
    void zoomChanged();
    // The date a horizontal zoom step centres on: date, else the timed
    // grid's selected item's date.
    QDate zoomAnchor(const QDate &date) const;
    void updateAllDayRightSpacer();
    // Margins of both headers for the current scroll bar and time labels.
    void updateHeaderMargins();

    AgendaView *const q;
    QVBoxLayout *mMainLayout = nullptr;
    AgendaHeader *mTopDayLabelsFrame = nullptr;
    AgendaHeader *mBottomDayLabelsFrame = nullptr;
    QWidget *mAllDayFrame = nullptr;
    QSpacerItem *mAllDayRightSpacer = nullptr;
    QWidget *mTimeBarHeaderFrame = nullptr;
    QWidget *mRightTimeBarFrame = nullptr;
    QSplitter *mSplitterAgenda = nullptr;
    QList<QLabel *> mTimeBarHeaders;
    QList<QLabel *> mRightTimeBarHeaders;
    Agenda *mAllDayAgenda = nullptr;
    Agenda *mTimedAgenda = nullptr;
    AgendaScrollArea *mTimedScrollArea = nullptr;
    // The timed grid's vertical scroll bar, watched for showing and hiding.
    QPointer<QScrollBar> mTimedScrollBar;
    TimeLabelsZone *mRightTimeLabelsZone = nullptr;
    TimeLabelsZone *mTimeLabelsZone = nullptr;
    QList<QDate> mShownDates;
    QList<QDate> mLabelledDates;
    EventIndicator *mEventIndicatorTop = nullptr;
    EventIndicator *mEventIndicatorBottom = nullptr;
    QList<int> mMinY;
    QList<int> mMaxY;
    QList<bool> mHolidayFlags;
    QDateTime mTimeSpanBegin;
    QDateTime mTimeSpanEnd;
    bool mTimeSpanInAllDay = true;
    const bool mIsSideBySide;
    bool mRightLabelsVisible = false;
    QWidget *mDummyAllDayLeft = nullptr;
    bool mUpdateAllDayAgenda = true;
    bool mUpdateTimedAgenda = true;
    const bool mInteractive;
    bool mUpdateEventIndicatorsScheduled = false;
    QMap<QDate, Chronex::Event::List> mBusyDays;
    MultiViewCalendar::Ptr mViewCalendar;
};

} // namespace Orvane
