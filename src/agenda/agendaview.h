#pragma once

#include "orvane_views_export.h"

#include "eventview.h"
#include "viewcalendar.h"

#include "calendar.h"
#include "collection.h"
#include "incidence.h"
#include "item.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QSharedPointer>
#include <QUrl>

#include <memory>

class QSplitter;
class TalConfig;

namespace Orvane {

class Agenda;
class AgendaItem;
class AgendaViewInternal;
class AgendaViewPrivate;
class Prefs;

// The day and week view: a header with one label per date above a vertical
// splitter that holds the all-day row and, below it, the timed grid between
// the time-label columns. It shows 1 to 42 consecutive dates, reads their
// incidences from its calendars, writes moved items back through the
// incidence changer and follows the store's changes through its calendar
// observer. In side-by-side mode it is one column of a multi-agenda view,
// without time labels and with a title above its header.
class ORVANE_VIEWS_EXPORT AgendaView : public EventView
{
    Q_OBJECT
public:
    AgendaView(QDate start, QDate end, bool isInteractive, bool isSideBySide = false, QWidget *parent = nullptr);
    AgendaView(const QSharedPointer<Prefs> &preferences, QDate start, QDate end, bool isInteractive,
               bool isSideBySide = false, QWidget *parent = nullptr);
    ~AgendaView() override;

    bool eventFilter(QObject *object, QEvent *event) override;

    void addCalendar(const Aurex::CollectionCalendar::Ptr &calendar) override;
    void removeCalendar(const Aurex::CollectionCalendar::Ptr &calendar) override;

    Aurex::Item::List selectedIncidences() const override;
    Chronex::DateList selectedIncidenceDates() const override;
    QDateTime selectionStart() const override;
    QDateTime selectionEnd() const override;
    bool eventDurationHint(QDateTime &start, QDateTime &end, bool &allDay) const override;
    int currentDateCount() const override;
    void setChanges(Changes changes) override;
    void showDates(const QDate &start, const QDate &end, const QDate &preferredMonth = QDate()) override;

    // Adds any view calendar, also one of the host's own.
    virtual void addCalendar(const ViewCalendar::Ptr &calendar);
    // The calendar data object of the first member that holds the incidence
    // (or the identifier); null when none does.
    virtual QSharedPointer<Chronex::Calendar> calendar2(const Chronex::Incidence::Ptr &incidence) const;
    virtual QSharedPointer<Chronex::Calendar> calendar2(const QString &incidenceIdentifier) const;

    // Side-by-side mode only: the text above the header.
    void setTitle(const QString &title);

    QDate startDate() const;
    QDate endDate() const;

    // Removes the items of an incidence and, for a series, of its exceptions.
    void removeIncidence(const Chronex::Incidence::Ptr &incidence);
    // Per shown date, then one more for the day before the first: the date
    // is not a working day. The grids paint from it.
    const QList<bool> &holidayMask() const;
    // Per shown date: some event makes it busy.
    QList<bool> busyDayMask() const;

    void setTimeLabelVisibility(bool visible);

    void readSettings();
    void readSettings(const TalConfig *config);
    void writeSettings(TalConfig *config);

    // Time-span selection.
    bool selectedIsAllDay() const;
    bool selectedIsSingleCell() const;
    void clearTimeSpanSelection();
    void deleteSelectedDateTime();

    // Always true; kept for hosts.
    bool filterByCollectionSelection(const Chronex::Incidence::Ptr &incidence);

    // Zoom: rows one pixel higher or lower ("Hour Size" 4 to 30); two dates
    // fewer or more around date (the selected item's date when invalid),
    // which the view asks the host for through zoomViewHorizontally.
    void zoomInVertically();
    void zoomOutVertically();
    void zoomInHorizontally(const QDate &date = QDate());
    void zoomOutHorizontally(const QDate &date = QDate());

    // Drags the stored item out of the view.
    void startDrag(const Aurex::Item &item);

public Q_SLOTS:
    void showIncidences(const Aurex::Item::List &incidenceList, const QDate &date) override;
    void updateView() override;
    void setIncidenceChanger(Aurex::IncidenceChanger *changer) override;
    void updateConfig() override;
    void clearSelection() override;

    void slotIncidencesDropped(const Chronex::Incidence::List &incidences, const QPoint &cell, bool allDay);
    void slotUrlsDropped(const QList<QUrl> &urls, const QPoint &cell, bool allDay);
    void startDrag(const Chronex::Incidence::Ptr &incidence);
    void zoomView(int delta, const QPoint &cell, Qt::Orientation orientation);

Q_SIGNALS:
    void showNewEventPopupSignal();
    void showIncidencePopupSignal(const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                                  const QDate &date);
    void zoomViewHorizontally(const QDate &date, int count);
    void timeSpanSelectionChanged();

protected:
    void showEvent(QShowEvent *event) override;

protected Q_SLOTS:
    void updateEventIndicatorTop(int newY);
    void updateEventIndicatorBottom(int newY);
    void newTimeSpanSelected(const QPoint &start, const QPoint &end);
    void newTimeSpanSelectedAllDay(const QPoint &start, const QPoint &end);
    void updateEventIndicators();
    void scheduleUpdateEventIndicators();
    void alignAgendas();

    void slotShowIncidencePopup(const Chronex::Incidence::Ptr &incidence, const QDate &date);
    void slotEditIncidence(const Chronex::Incidence::Ptr &incidence);
    void slotShowIncidence(const Chronex::Incidence::Ptr &incidence);
    void slotDeleteIncidence(const Chronex::Incidence::Ptr &incidence);
    void slotIncidenceSelected(const Chronex::Incidence::Ptr &incidence, const QDate &date);

private:
    void init(QDate start, QDate end);
    void connectAgenda(Agenda *agenda, Agenda *otherAgenda);

    // Reached by the library's own parts through AgendaViewInternal.
    Agenda *agenda() const;
    Agenda *allDayAgenda() const;
    QSplitter *splitter() const;
    void fillAgenda(bool force);
    bool displayIncidence(const Chronex::Incidence::Ptr &incidence, bool createSelected);
    void setHolidayMasks();
    bool updateEventDates(AgendaItem *item, bool addIncidence, Aurex::Collection::Id collectionId);
    void createDayLabels(bool force);
    // The day labels as createDayLabels(force) builds them; with inPlace
    // the headers may give the boxes they have new texts instead.
    void labelDays(bool force, bool inPlace);
    void createTimeBarHeaders();
    void updateTimeBarWidth();

    friend class AgendaViewPrivate;
    friend class AgendaViewInternal;
    std::unique_ptr<AgendaViewPrivate> const d;
};

} // namespace Orvane
