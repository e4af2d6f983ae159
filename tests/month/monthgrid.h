#pragma once

#include "incidencemonthitem.h"
#include "monthscene.h"
#include "monthview.h"

#include "prefs.h"
#include "storefixture.h"

#include <QTest>
#include <QTimer>

namespace MonthTest {

inline QDateTime at(const QDate &date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute));
}

// April 2024 (Monday 1 April to Sunday 12 May) in a month view over one
// calendar of a real store; 100-pixel columns and 78-pixel rows, so a cell
// shows three item rows.
struct MonthGrid {
    static constexpr int Column = 100;
    static constexpr int Row = 78;
    static constexpr int Header = 45;

    explicit MonthGrid(Aurex::Collection::Rights rights = Aurex::Collection::AllRights, bool shown = false)
    {
        collection = store.addCollection(QStringLiteral("Cal"), rights, QColor(Qt::darkBlue));
        calendar = store.calendar(collection);
        view.setModel(store.model());
        view.setIncidenceChanger(store.changer());
        view.preferences()->setFirstDayOfWeek(0);
        view.addCalendar(calendar);
        view.setDateRange(at(QDate(2024, 4, 10), 0), at(QDate(2024, 4, 16), 0));
        view.resize(701, Header + 6 * Row + 1);
        if (shown) {
            view.show();
            (void)QTest::qWaitForWindowExposed(&view);
        } else {
            view.scene()->setSceneRect(0, 0, 701, Header + 6 * Row + 1);
        }
    }

    Aurex::Item add(const Chronex::Incidence::Ptr &incidence) { return store.addIncidence(collection, incidence); }

    // Settles the store, then rebuilds as the reload timer would. What
    // settling reported is in this rebuild; a later shot of the timer would
    // only rebuild (and select) again.
    void rebuild()
    {
        store.settle();
        reloadTimer()->stop();
        view.reloadIncidences();
    }

    QList<Orvane::IncidenceMonthItem *> items(const QString &summary) const
    {
        QList<Orvane::IncidenceMonthItem *> found;
        for (Orvane::MonthItem *item : view.scene()->items()) {
            auto *i = qobject_cast<Orvane::IncidenceMonthItem *>(item);
            if (i && i->incidence() && i->incidence()->summary() == summary) {
                found.append(i);
            }
        }
        return found;
    }

    Orvane::IncidenceMonthItem *item(const QString &summary, const QDate &start = QDate()) const
    {
        for (Orvane::IncidenceMonthItem *i : items(summary)) {
            if (!start.isValid() || i->realStartDate() == start) {
                return i;
            }
        }
        return nullptr;
    }

    Chronex::Incidence::Ptr stored(const QString &uid) const { return calendar->incidence(uid); }

    QTimer *reloadTimer() const { return view.findChild<QTimer *>(QStringLiteral("monthReloadTimer")); }

    OrvaneTest::StoreFixture store;
    Aurex::Collection collection;
    Aurex::CollectionCalendar::Ptr calendar;
    Orvane::MonthView view{Orvane::MonthView::NavButtonsHidden};
};

} // namespace MonthTest
