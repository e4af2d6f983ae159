#pragma once

// What the tests of the agenda's pointer handling and drops share: a week
// view on a real store, cells of the items, and a pointer that sends mouse
// events as the window system does.

#include "agenda.h"
#include "agendaitem.h"
#include "agendaview.h"
#include "agendaviewinternal_p.h"
#include "viewcalendar.h"

#include "prefs.h"

#include "calendar.h"
#include "incidencechanger.h"

#include "hostcalendar.h"
#include "storefixture.h"
#include "testmain.h"

#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

namespace AgendaTest {

using namespace Orvane;
using OrvaneTest::StoreFixture;

inline const QDate kMonday(2024, 5, 6);

inline QDateTime at(const QDate &date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute));
}

struct Cells {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    friend bool operator==(const Cells &, const Cells &) = default;
};

inline Cells cellsOf(const AgendaItem *item)
{
    return Cells{item->cellXLeft(), item->cellXRight(), item->cellYTop(), item->cellYBottom()};
}

inline char *toString(const Cells &c)
{
    return QTest::toString(
        QStringLiteral("columns %1..%2 rows %3..%4").arg(c.left).arg(c.right).arg(c.top).arg(c.bottom));
}

// The visible items of an incidence, left to right.
inline QList<AgendaItem *> shownItems(const Agenda *grid, const QString &uid)
{
    QList<AgendaItem *> items;
    for (const AgendaItem::QPtr &item : grid->agendaItems(uid)) {
        if (item && item->isVisible()) {
            items.append(item);
        }
    }
    std::sort(items.begin(), items.end(),
              [](const AgendaItem *a, const AgendaItem *b) { return a->cellXLeft() < b->cellXLeft(); });
    return items;
}

// Mouse events as the window system delivers them: to the widget under
// the pointer at the press, and to that widget (it holds the grab) until
// the release. Positions are given in grid pixels.
class Pointer
{
public:
    explicit Pointer(Agenda *grid)
        : mGrid(grid)
    {
    }

    void press(const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
    {
        mPressed = target(pos);
        mButton = button;
        send(mPressed, QEvent::MouseButtonPress, pos, button, button);
    }
    void moveTo(const QPoint &pos) { send(grabber(), QEvent::MouseMove, pos, Qt::NoButton, mButton); }
    void release(const QPoint &pos)
    {
        send(grabber(), QEvent::MouseButtonRelease, pos, mButton, Qt::NoButton);
        mPressed = nullptr;
    }
    void click(const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
    {
        press(pos, button);
        release(pos);
    }
    void doubleClick(const QPoint &pos)
    {
        click(pos);
        mPressed = target(pos);
        send(mPressed, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
        release(pos);
    }
    // Press, rows moved one at a time, release.
    void drag(const QPoint &from, int rows)
    {
        press(from);
        dragRows(from, rows);
        release(from + QPoint(0, rows * int(mGrid->gridSpacingY())));
    }
    // Moves one row at a time, as a steady hand does.
    void dragRows(const QPoint &from, int rows)
    {
        const int step = rows < 0 ? -1 : 1;
        const int height = int(mGrid->gridSpacingY());
        for (int i = 1; i <= std::abs(rows); ++i) {
            moveTo(from + QPoint(0, step * i * height));
        }
    }

private:
    QWidget *target(const QPoint &pos) const
    {
        for (QWidget *w = mGrid->childAt(pos); w && w != mGrid; w = w->parentWidget()) {
            if (qobject_cast<AgendaItem *>(w)) {
                return w;
            }
        }
        return mGrid;
    }
    QWidget *grabber() const { return mPressed ? mPressed.data() : mGrid; }
    void send(QWidget *widget, QEvent::Type type, const QPoint &gridPos, Qt::MouseButton button,
              Qt::MouseButtons buttons)
    {
        const QPoint local = widget == mGrid ? gridPos : widget->mapFrom(mGrid, gridPos);
        QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    Agenda *mGrid;
    QPointer<QWidget> mPressed;
    Qt::MouseButton mButton = Qt::LeftButton;
};

// An hour at 10:00 every day from Monday to Friday.
inline Chronex::Event::Ptr dailySeries()
{
    auto event = StoreFixture::event(QStringLiteral("Daily"), at(kMonday, 10), at(kMonday, 11));
    event->recurrence()->setDaily(1);
    event->recurrence()->setDuration(5);
    return event;
}

// A week on a storage collection, shown and laid out; rows 20 pixels high
// unless asked otherwise. New entries without a calendar go to this one.
struct Setup {
    StoreFixture store;
    Aurex::Collection collection;
    Aurex::CollectionCalendar::Ptr calendar;
    QSharedPointer<Prefs> prefs = QSharedPointer<Prefs>::create();
    std::unique_ptr<AgendaView> view;

    explicit Setup(bool withChanger = true, int hourSize = 20,
                   Aurex::Collection::Rights rights = Aurex::Collection::AllRights)
    {
        collection = store.addCollection(QStringLiteral("Work"), rights);
        calendar = store.calendar(collection);
        store.changer()->setDefaultCollection(collection);
        prefs->setHourSize(hourSize);
        view = std::make_unique<AgendaView>(prefs, kMonday, kMonday.addDays(6), true, false);
        view->setModel(store.model());
        if (withChanger) {
            view->setIncidenceChanger(store.changer());
        }
        view->addCalendar(calendar);
        view->resize(1000, 700);
        view->show();
        OrvaneTest::spinEventLoop();
    }
    Agenda *grid() const { return AgendaViewInternal::of(view.get())->agenda(); }
    Chronex::Incidence::Ptr add(const Chronex::Incidence::Ptr &incidence)
    {
        store.addIncidence(collection, incidence);
        settle();
        return calendar->incidence(incidence->uid());
    }
    void settle()
    {
        store.settle();
        OrvaneTest::spinEventLoop();
    }
    // The middle of a cell, in grid pixels.
    QPoint cell(int column, int row, int dy = -1) const
    {
        const QPoint origin = grid()->gridToContents(QPoint(column, row));
        return origin + QPoint(int(grid()->gridSpacingX() / 2), dy < 0 ? int(grid()->gridSpacingY() / 2) : dy);
    }
    void scrollToRow(int row)
    {
        grid()->verticalScrollBar()->setValue(int(row * grid()->gridSpacingY()));
        OrvaneTest::spinEventLoop();
    }
    AgendaItem *item(const QString &uid, int index = 0) const { return shownItems(grid(), uid).value(index); }
    // The stored version, as a new store reads it from disk.
    Chronex::Incidence::Ptr reopened(const QString &uid)
    {
        store.reopen();
        return store.calendar(collection)->incidence(uid);
    }
};

} // namespace AgendaTest

Q_DECLARE_METATYPE(AgendaTest::Cells)
