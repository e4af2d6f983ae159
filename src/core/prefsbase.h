#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

#include <memory>

#include "talconfigskeleton.h"

namespace Orvane {

// The library's settings schema: 134 typed items in 15 groups of the
// settings file "orvanerc", each registered under its item name, with its
// default, limits, choices and texts. Values are reached through the items
// (findItem / item<T>); the settings whose setters respect locks have
// setters of their own.
class PrefsBase : public TalConfigSkeleton
{
    Q_OBJECT
public:
    // The choices of the enumeration items, by index.
    enum DefaultEmailAttachMethodChoice { Ask, Link, InlineFull, InlineBody };
    enum DestinationChoice { standardDestination, askDestination };
    enum AgendaViewColorsChoice {
        CategoryInsideResourceOutside,
        ResourceInsideCategoryOutside,
        CategoryOnly,
        ResourceOnly,
    };
    enum AgendaViewCalendarDisplayChoice { CalendarsMerged, CalendarsSideBySide, AllCalendarViews };
    enum MonthViewColorsChoice {
        MonthItemCategoryInsideResourceOutside,
        MonthItemResourceInsideCategoryOutside,
        MonthItemCategoryOnly,
        MonthItemResourceOnly,
    };
    enum DefaultTodoAttachMethodChoice { TodoAttachAsk, TodoAttachLink, TodoAttachInlineFull };

    PrefsBase();
    ~PrefsBase() override;

    // The item of that name when it holds values of type T (int covers
    // enumerations), else null.
    template<typename T> TalConfigSkeletonGenericItem<T> *item(const QString &name) const
    {
        return dynamic_cast<TalConfigSkeletonGenericItem<T> *>(findItem(name));
    }

    // Setters that change nothing while the setting is locked.
    QStringList selectedPlugins() const;
    void setSelectedPlugins(const QStringList &plugins);
    QStringList decorationsAtAgendaViewTop() const;
    void setDecorationsAtAgendaViewTop(const QStringList &decorations);
    QStringList decorationsAtAgendaViewBottom() const;
    void setDecorationsAtAgendaViewBottom(const QStringList &decorations);
    QFont agendaTimeLabelsFont() const;
    void setAgendaTimeLabelsFont(const QFont &font);
    QFont monthViewFont() const;
    void setMonthViewFont(const QFont &font);

    // The first day of the week as the schema counts it (0 Monday ... 6
    // Sunday) for a locale's first day.
    static int weekStartDayFor(Qt::DayOfWeek firstDay);

private:
    void setUnlessImmutable(const char *name, const QStringList &value);
    void setUnlessImmutable(const char *name, const QFont &value);

    struct Private;
    std::unique_ptr<Private> const d;
};

} // namespace Orvane
