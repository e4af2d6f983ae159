#pragma once

#include "orvane_views_export.h"

#include "eventview.h"
#include "holiday.h"

#include <memory>

class QKeyEvent;
class QWheelEvent;

namespace Orvane {

class MonthScene;
class MonthViewPrivate;

// Six whole weeks around a month: every occurrence of the calendars'
// incidences and every holiday of the shown days, moved and resized by
// mouse with the changes written through the incidence changer. The grid is
// rebuilt 50 ms after what it shows changed, so bursts of changes cost one
// rebuild.
class ORVANE_VIEWS_EXPORT MonthView : public EventView
{
    Q_OBJECT
public:
    enum NavButtonsVisibility {
        NavButtonsVisible = 0,
        NavButtonsHidden = 1,
    };

    explicit MonthView(NavButtonsVisibility visibility = NavButtonsVisible, QWidget *parent = nullptr);
    ~MonthView() override;

    int currentDateCount() const override;
    Aurex::Item::List selectedIncidences() const override;
    Chronex::DateList selectedIncidenceDates() const override;
    QDateTime selectionStart() const override;
    QDateTime selectionEnd() const override;
    bool eventDurationHint(QDateTime &startDt, QDateTime &endDt, bool &allDay) const override;

    void addCalendar(const Aurex::CollectionCalendar::Ptr &calendar) override;
    void removeCalendar(const Aurex::CollectionCalendar::Ptr &calendar) override;
    void setDateRange(const QDateTime &start, const QDateTime &end, const QDate &preferredMonth = QDate()) override;
    void showDates(const QDate &start, const QDate &end, const QDate &preferredMonth = QDate()) override;
    QPair<QDateTime, QDateTime> actualDateRange(const QDateTime &start, const QDateTime &end,
                                                const QDate &preferredMonth = QDate()) const override;

    // The 21st shown date: the month it lies in is the month shown.
    QDate averageDate() const;
    int currentMonth() const;
    bool isBusyDay(const QDate &date) const;
    // Whether a holiday of the user's regions falls on the date (as of the
    // last rebuild).
    bool isHoliday(const QDate &date) const;
    // The holidays of the user's regions from start to end, each name once
    // per day it is kept.
    Merrow::Holiday::List holidays(const QDate &startDate, const QDate &endDate, const QStringList &categories) const;

    bool usesFullWindow();
    void showFullWindowButton(bool show);
    void enableMonthYearHeader(bool enable);
    bool hasEnabledMonthYearHeader() const;

    MonthScene *scene() const;
    QWidget *graphicsView() const;

public Q_SLOTS:
    void updateConfig() override;
    void updateView() override;
    // Also forgets the selection kept for the next rebuild.
    void clearSelection() override;
    void showIncidences(const Aurex::Item::List &incidenceList, const QDate &date) override;
    void changeIncidenceDisplay(const Aurex::Item &item, int changeType);
    void changeFullView();
    void moveBackMonth();
    void moveBackWeek();
    void moveFwdWeek();
    void moveFwdMonth();
    // Rebuilds the whole grid from the calendars.
    void reloadIncidences();

Q_SIGNALS:
    void showIncidencePopupSignal(const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                                  const QDate &date);
    void showNewEventPopupSignal();
    void fullViewChanged(bool fullView);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

protected Q_SLOTS:
    void calendarReset() override;

private:
    friend class MonthViewPrivate;
    std::unique_ptr<MonthViewPrivate> const d;
};

} // namespace Orvane
