#pragma once

#include "orvane_views_export.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <memory>

#include "itemicon.h"
#include "talconfigskeleton.h"

class TalConfig;
class TalCoreConfigSkeleton;

namespace Orvane {

// The settings shared by the host and all views. Most settings are read and
// written through the host's own settings skeleton when it has an item of
// the same item name and type; otherwise the library's own settings file
// ("orvanerc") holds them. Nothing is read from disk until readConfig().
class ORVANE_VIEWS_EXPORT Prefs
{
public:
    using Ptr = QSharedPointer<Prefs>;

    Prefs();
    // appConfig: the host's skeleton, not owned; may be null.
    explicit Prefs(TalCoreConfigSkeleton *appConfig);
    ~Prefs();

    // The library's settings, then the host's skeleton.
    void readConfig();
    void writeConfig();

    // The host skeleton's settings file when there is one, else the library's.
    TalConfig *config() const;

    // Always the system time zone.
    QTimeZone timeZone() const;

    // The font item of that item name: the host's when the host has an item
    // of that name (null when it is not a font item), else the library's.
    TalConfigSkeleton::ItemFont *fontItem(const QString &name) const;

    // Host first, for reading and writing.
    bool useSystemColor() const;
    void setUseSystemColor(bool useSystemColor);
    bool brindleShowSeconds() const;
    void setBrindleShowSeconds(bool showSeconds);
    QColor agendaBrindleLineLineColor() const;
    void setAgendaBrindleLineLineColor(const QColor &color);
    bool brindleEnabled() const;
    void setBrindleEnabled(bool enabled);
    QFont agendaBrindleLineFont() const;
    void setAgendaBrindleLineFont(const QFont &font);
    int hourSize() const;
    void setHourSize(int hourSize);
    QDateTime dayBegins() const;
    void setDayBegins(const QDateTime &dayBegins);
    // 0 Monday ... 6 Sunday.
    int firstDayOfWeek() const;
    void setFirstDayOfWeek(int firstDayOfWeek);
    QDateTime workingHoursStart() const;
    void setWorkingHoursStart(const QDateTime &start);
    QDateTime workingHoursEnd() const;
    void setWorkingHoursEnd(const QDateTime &end);
    bool selectionStartsEditor() const;
    void setSelectionStartsEditor(bool startsEditor);
    QColor agendaGridWorkHoursBackgroundColor() const;
    void setAgendaGridWorkHoursBackgroundColor(const QColor &color);
    QColor agendaGridHighlightColor() const;
    void setAgendaGridHighlightColor(const QColor &color);
    QColor agendaGridBackgroundColor() const;
    void setAgendaGridBackgroundColor(const QColor &color);
    bool enableAgendaBoldEvenHours() const;
    void setEnableAgendaBoldEvenHours(bool enable);
    bool enableAgendaItemIcons() const;
    void setEnableAgendaItemIcons(bool enable);
    bool enableAgendaItemDesc() const;
    void setEnableAgendaItemDesc(bool enable);
    bool enableAgendaItemLocation() const;
    void setEnableAgendaItemLocation(bool enable);
    bool todosUseCategoryColors() const;
    void setTodosUseCategoryColors(bool useCategoryColors);
    QColor agendaHolidaysBackgroundColor() const;
    void setAgendaHolidaysBackgroundColor(const QColor &color) const;
    // 0 tag inside and calendar outside, 1 calendar inside and tag outside,
    // 2 tag only, 3 calendar only.
    int agendaViewColors() const;
    void setAgendaViewColors(int colors);
    QFont agendaViewFont() const;
    void setAgendaViewFont(const QFont &font);
    QFont monthViewFont() const;
    void setMonthViewFont(const QFont &font);
    QColor monthGridBackgroundColor() const;
    void setMonthGridBackgroundColor(const QColor &color);
    QColor monthGridWorkHoursBackgroundColor() const;
    void monthGridWorkHoursBackgroundColor(const QColor &color);
    // As agendaViewColors.
    int monthViewColors() const;
    void setMonthViewColors(int colors) const;
    bool enableMonthItemIcons() const;
    void setEnableMonthItemIcons(bool enable);
    bool showTimeInMonthView() const;
    void setShowTimeInMonthView(bool show);
    bool showEndTimeInMonthView() const;
    void setShowEndTimeInMonthView(bool show);
    bool showTodosMonthView() const;
    void setShowTodosMonthView(bool show);
    bool showJournalsMonthView() const;
    void setShowJournalsMonthView(bool show);
    bool showHolidaysMonthView() const;
    void setShowHolidaysMonthView(bool show);
    bool showHolidaysBackgroundMonthView() const;
    void setShowHolidaysBackgroundMonthView(bool show);
    bool fullViewMonth() const;
    void setFullViewMonth(bool fullView);
    bool sortCompletedTodosSeparately() const;
    void setSortCompletedTodosSeparately(bool sort);
    bool enableToolTips() const;
    void setEnableToolTips(bool enable);
    bool showTodosAgendaView() const;
    void setShowTodosAgendaView(bool show);
    QFont agendaTimeLabelsFont() const;
    void setAgendaTimeLabelsFont(const QFont &font);

    // Host first for reading; the setters write the library's value only,
    // so with a host item of that name the getter does not see it.
    bool colorAgendaBusyDays() const;
    void setColorAgendaBusyDays(bool enable);
    bool colorMonthBusyDays() const;
    void setColorMonthBusyDays(bool enable);
    QColor viewBgBusyColor() const;
    void setViewBgBusyColor(const QColor &color);
    QColor holidayColor() const;
    void setHolidayColor(const QColor &color);
    QColor agendaViewBackgroundColor() const;
    void setAgendaViewBackgroundColor(const QColor &color);
    QColor workingHoursColor() const;
    void setWorkingHoursColor(const QColor &color);
    QColor todoDueTodayColor() const;
    void setTodoDueTodayColor(const QColor &color);
    QColor todoOverdueColor() const;
    void setTodoOverdueColor(const QColor &color);
    QColor monthTodayColor() const;
    void setMonthTodayColor(const QColor &color);

    // The library's values only.
    bool flatListTodo() const;
    void setFlatListTodo(bool flatList);
    bool fullViewTodo() const;
    void setFullViewTodo(bool fullView);
    bool enableTodoQuickSearch() const;
    void setEnableTodoQuickSearch(bool enable);
    bool enableQuickTodo() const;
    void setEnableQuickTodo(bool enable);
    bool highlightTodos() const;
    void setHighlightTodos(bool highlight);
    // These three change nothing when the setting is locked.
    QStringList selectedPlugins() const;
    void setSelectedPlugins(const QStringList &plugins);
    QStringList decorationsAtAgendaViewTop() const;
    void setDecorationsAtAgendaViewTop(const QStringList &decorations);
    QStringList decorationsAtAgendaViewBottom() const;
    void setDecorationsAtAgendaViewBottom(const QStringList &decorations);

    // Kept outside the schema (groups "Timescale", "Agenda View", "Month View").
    QStringList timeScaleTimezones() const;
    void setTimeScaleTimezones(const QStringList &zoneIds);
    bool use24HourClock() const;
    void setUse24HourClock(bool use);
    bool useDualLabels() const;
    void setUseDualLabels(bool use);
    const ItemIconSet &agendaViewIcons() const;
    void setAgendaViewIcons(const ItemIconSet &icons);
    const ItemIconSet &monthViewIcons() const;
    void setMonthViewIcons(const ItemIconSet &icons);

    // Calendar colours by calendar key (a collection id in decimal).
    // resourceColor assigns a default colour once when
    // "AssignDefaultResourceColors" is set and none is cached.
    QColor resourceColor(const QString &resource);
    void setResourceColor(const QString &resource, const QColor &color);
    // The cached colour only; never assigns.
    QColor resourceColorKnown(const QString &resource) const;

    class Private;

private:
    std::unique_ptr<Private> const d;
    Q_DISABLE_COPY(Prefs)
};

} // namespace Orvane
