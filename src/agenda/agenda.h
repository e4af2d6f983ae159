#pragma once

#include "agendaitem.h"
#include "multiviewcalendar.h"

#include "incidence.h"
#include "item.h"

#include <QDate>
#include <QList>
#include <QPoint>
#include <QTime>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QDropEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QScrollArea;
class QScrollBar;
class QWheelEvent;

namespace Aurex {
class IncidenceChanger;
}

namespace Orvane {

class AgendaPrivate;
class EventView;
class Prefs;

// The time grid of an agenda view: one column per date, 96 rows of 15
// minutes in the timed grid, a single row in the all-day grid. The view
// tells it the dates and inserts one item per visible part of an
// occurrence; the grid places overlapping items side by side, keeps the
// item selection, converts between pixels, cells and times, announces the
// visible rows and paints its background.
class Agenda : public QWidget
{
    Q_OBJECT
public:
    enum MouseAction {
        NoAction = 0,
        Move = 1,
        Select = 2,
        ResizeTop = 3,
        ResizeBottom = 4,
        ResizeLeft = 5,
        ResizeRight = 6
    };

    // The timed grid. rowSize is the starting row height (HourSize).
    Agenda(EventView *view, QScrollArea *scrollArea, int columns, int rows, int rowSize, bool interactive);
    // The all-day grid.
    Agenda(EventView *view, QScrollArea *scrollArea, int columns, bool interactive);
    ~Agenda() override;

    bool eventFilter(QObject *object, QEvent *event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // --- what the view tells -------------------------------------------------
    void setDateList(const QList<QDate> &dates);
    QList<QDate> selectedDates() const;
    void setCalendar(const MultiViewCalendar::Ptr &calendar);
    void setIncidenceChanger(Aurex::IncidenceChanger *changer);
    // The view's list: one entry per date plus one, last, for the day
    // before the first date; true means not a working day. Not owned.
    void setHolidayMask(const QList<bool> *mask);
    // Where painting reads which dates are busy (one entry per date).
    void setBusyDayMaskSource(const std::function<QList<bool>()> &source);
    // 0 is refused; otherwise the grid is cleared and laid out anew.
    void changeColumns(int columns);

    int columns() const;
    int rows() const;
    bool isAllDay() const;
    bool isInteractive() const;
    double gridSpacingX() const;
    double gridSpacingY() const;
    // Whether the grid scrolls by itself (the pointer held near its top or
    // bottom edge during an action).
    bool isAutoScrolling() const;
    // All-day grid: the height its items need, a line each where they
    // stand side by side; 0 for the timed grid.
    int allDayLinesHeight() const;
    int columnWidth(int column) const;

    QPoint contentsToGrid(const QPoint &pos) const;
    QPoint gridToContents(const QPoint &cell) const;
    int timeToRow(const QTime &time) const;
    QTime rowToTime(int row) const;

    // --- items ------------------------------------------------------------------
    // Timed grid only: one item in one column; rows past the end are
    // shifted up with their height kept.
    AgendaItem::QPtr insertItem(const Chronex::Incidence::Ptr &incidence, const QDateTime &occurrence, int column,
                                int top, int bottom, int itemPos, int itemCount, bool isSelected);
    // All-day grid only.
    AgendaItem::QPtr insertAllDayItem(const Chronex::Incidence::Ptr &incidence, const QDateTime &occurrence,
                                      int firstColumn, int lastColumn, bool isSelected);
    // Timed grid only: one chained part per shown day, labelled "(i/n): ".
    void insertMultiItem(const Chronex::Incidence::Ptr &incidence, const QDateTime &occurrence, int firstColumn,
                         int lastColumn, int top, int bottom, bool isSelected);
    // A fill: items inserted from beginFill() to the matching endFill()
    // wait, and are placed together at endFill(), each once, where placing
    // each on its insert would have put it. Re-placing a group on every
    // insert costs the square of its size. Anything else that places
    // (removal, a shown item, a resize) first places the waiting items.
    // Calls nest; the outermost endFill() places.
    void beginFill();
    void endFill();
    // Removes the items of that occurrence (same instance identifier).
    void removeIncidence(const Chronex::Incidence::Ptr &incidence);
    AgendaItem::List agendaItems(const QString &uid) const;
    // Removes and deletes every item at once.
    void clear();

    Chronex::Incidence::Ptr selectedIncidence() const;
    QDate selectedIncidenceDate() const;
    QString lastSelectedItemUid() const;

    // Per shown date, the smallest top row and the largest bottom row of
    // the items that start in its column.
    QList<int> minContentsY() const;
    QList<int> maxContentsY() const;

    int firstVisibleRow() const;
    int lastVisibleRow() const;
    void checkScrollBoundaries();

    void setStartTime(const QTime &startHour);
    void updateConfig();
    void updateCurrentTimeLine();

    // The view's preferences; defaults when the grid has no view.
    QSharedPointer<Prefs> preferences() const;

    QScrollBar *verticalScrollBar() const;
    QScrollArea *scrollArea() const;
    int contentsHeight() const;

public Q_SLOTS:
    void scrollUp();
    void scrollDown();
    void checkScrollBoundaries(int scrollValue);
    void deselectItem();
    void clearSelection();
    void selectItem(const Orvane::AgendaItem::QPtr &item);
    void selectIncidenceByUid(const QString &uid);
    void selectItem(const Aurex::Item &item);
    bool removeAgendaItem(const Orvane::AgendaItem::QPtr &item);
    void showAgendaItem(const Orvane::AgendaItem::QPtr &item);

Q_SIGNALS:
    void newEventSignal();
    void newTimeSpanSignal(const QPoint &start, const QPoint &end);
    void newStartSelectSignal();
    void showIncidenceSignal(const Chronex::Incidence::Ptr &incidence);
    void editIncidenceSignal(const Chronex::Incidence::Ptr &incidence);
    void deleteIncidenceSignal(const Chronex::Incidence::Ptr &incidence);
    void showIncidencePopupSignal(const Chronex::Incidence::Ptr &incidence, const QDate &date);
    void showNewEventPopupSignal();
    void incidenceSelected(const Chronex::Incidence::Ptr &incidence, const QDate &date);
    void lowerYChanged(int row);
    void upperYChanged(int row);
    void startDragSignal(const Chronex::Incidence::Ptr &incidence);
    void droppedIncidencesSignal(const Chronex::Incidence::List &incidences, const QPoint &cell, bool allDay);
    void droppedUrlsSignal(const QList<QUrl> &urls, const QPoint &cell, bool allDay);
    void enableAgendaUpdate(bool enable);
    void zoomView(int delta, const QPoint &cell, Qt::Orientation orientation);
    void mousePosSignal(const QPoint &pos);
    void enterAgenda();
    void leaveAgenda();
    void gridSpacingYChanged(double hourHeight);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;

    // Pointer, wheel, key and drop handling of the grid and of its items;
    // each returns whether the event was consumed (agendainteraction.cpp).
    virtual bool filterMouseEvent(QObject *object, QMouseEvent *event);
    virtual bool filterWheelEvent(QObject *object, QWheelEvent *event);
    virtual bool filterKeyEvent(QObject *object, QKeyEvent *event);
    virtual bool filterDragEvent(QObject *object, QDropEvent *event);
    // Kept for subclasses; the grid itself does nothing here.
    virtual void reserved();

    // Paints the background of the area cx, cy, cw by ch (grid coordinates).
    void drawContents(QPainter *painter, int cx, int cy, int cw, int ch);

protected Q_SLOTS:
    void deleteItemsToDelete();
    void resizeAllContents();

private:
    void init();

    friend class AgendaPrivate;
    std::unique_ptr<AgendaPrivate> const d;
};

} // namespace Orvane
