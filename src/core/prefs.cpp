/*
 * Serves the view settings from two stores: the library's own BaseConfig and, when given, the host
 * application's skeleton. Macros generate getters and setters that pass an item name to Private,
 * which tries the host's item first and falls back to the library's, or uses the library's alone.
 * Plugin lists, icon sets and clock options go straight to BaseConfig. readConfig and writeConfig
 * cover both stores, while resourceColor may assign a calendar a colour and store it at once.
 */
#include "prefs.h"

#include <QPointer>
#include <QRandomGenerator>

#include <climits>
#include <type_traits>

#include "baseconfig.h"
#include "orvane_debug.h"
#include "systemzone.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "talcoreconfigskeleton.h"

namespace {

// The end of the critical message for a host item of another type.
template<typename T> constexpr const char *typeText()
{
    // The branch is picked at compile time, so each instantiation holds just its own text.
    if constexpr (std::is_same_v<T, bool>) {
        return "is not of type Bool";
    } else if constexpr (std::is_same_v<T, qint32>) {
        return "is not of type Int";
    } else if constexpr (std::is_same_v<T, QString>) {
        return "is not of type String";
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return "is not of type DateTime";
    } else if constexpr (std::is_same_v<T, QStringList>) {
        return "is not of type StringList";
    } else if constexpr (std::is_same_v<T, QColor>) {
        return "is not of type Color";
    } else {
        // QFont is the last accepted type: using this with another one, such as double, stops the
        // build here until it gets a branch of its own.
        static_assert(std::is_same_v<T, QFont>);
        return "is not of type Font";
    }
}

// Setter arguments: bool and int go by value, classes such as QColor by const reference. The
// setters' declarations in the header must match this.
template<typename T> using Param = std::conditional_t<std::is_arithmetic_v<T>, T, const T &>;

} // namespace

namespace Orvane {

// Decides per call which store answers for a name. Nothing is remembered between calls, so a host
// that is deleted meanwhile simply drops out of the lookup.
class Prefs::Private
{
public:
    explicit Private(TalCoreConfigSkeleton *appConfig)
        : mAppConfig(appConfig)
    {
    }

    // The host's item of that name, or null.
    TalConfigSkeletonItem *appItem(const QString &name) const
    {
        return mAppConfig ? mAppConfig->findItem(name) : nullptr;
    }

    // The name must exist in the library's schema with exactly type T: callers use the result
    // without testing it, and the assertion checks only in builds that have assertions on.
    template<typename T> TalConfigSkeletonGenericItem<T> *libraryItem(const QString &name) const
    {
        TalConfigSkeletonGenericItem<T> *item = mBaseConfig.item<T>(name);
        Q_ASSERT_X(item, "Prefs", "schema item missing or of another type");
        return item;
    }

    // The host's item of that name and type T; wrongType is set when the
    // host has the name with another type.
    template<typename T> TalConfigSkeletonGenericItem<T> *hostItem(const QString &name, bool *wrongType) const
    {
        *wrongType = false;
        TalConfigSkeletonItem *host = appItem(name);
        if (!host) {
            return nullptr;
        }
        // The cast succeeds only for an item of exactly this value type; a host Int item asked for
        // as bool gives null.
        auto *typed = dynamic_cast<TalConfigSkeletonGenericItem<T> *>(host);
        if (!typed) {
            qCCritical(calendarViewLog) << "Application config item" << host->name() << typeText<T>();
            *wrongType = true;
        }
        // A null result with wrongType set means a mistyped item, without it an absent one.
        // Reading treats the two alike, writing does not.
        return typed;
    }

    // A value comes back in either case: a missing host item and a mistyped one both lead to the
    // library's value, the latter after a critical message.
    template<typename T> T get(const QString &name) const
    {
        bool wrongType = false;
        if (TalConfigSkeletonGenericItem<T> *host = hostItem<T>(name, &wrongType)) {
            return host->value();
        }
        return libraryItem<T>(name)->value();
    }

    // Writes to one store at most. With a host item of the right type the library's value stays as
    // it was; with a mistyped one the new value is dropped and neither store changes.
    template<typename T> void set(const QString &name, const T &value)
    {
        bool wrongType = false;
        if (TalConfigSkeletonGenericItem<T> *host = hostItem<T>(name, &wrongType)) {
            host->setValue(value);
        } else if (!wrongType) {
            libraryItem<T>(name)->setValue(value);
        }
    }

    // A colour given to a calendar by default goes to the file at once,
    // with the seed that gave it: the calendar keeps it on the next start
    // even when the host never saves the preferences. Nothing else pending
    // is written.
    void storeAssignedColor(const QString &resource, const QColor &color)
    {
        // The colour belongs to the library's file even when a host is present; only the seed may
        // live in the host's.
        TalConfig *file = mBaseConfig.config();
        TalConfigGroup(file, QStringLiteral("Resources Colors")).writeEntry(resource, color);
        const QString seedName = QStringLiteral("DefaultResourceColorSeed");
        // The seed is written from the store that set prefers, the host's if it has the item, so
        // that the advanced value is the one that gets stored.
        if (TalConfigSkeletonItem *host = appItem(seedName)) {
            host->writeConfig(mAppConfig->config());
            // A host with a file of its own needs its own sync. When both share one file, the sync
            // below covers the colour and the seed together.
            if (mAppConfig->config() != file) {
                mAppConfig->config()->sync();
            }
        } else if (TalConfigSkeletonItem *own = mBaseConfig.findItem(seedName)) {
            own->writeConfig(file);
        }
        // A failure is only logged: resourceColor has already put the colour in its map, so it
        // holds for this session.
        if (!file->sync()) {
            qCWarning(calendarViewLog) << "The colour of calendar" << resource << "could not be stored";
        }
    }

    // Skips the host even when it has an item of the same name.
    template<typename T> T libraryValue(const QString &name) const { return libraryItem<T>(name)->value(); }

    // Where the getter is host first, a value written here does not show through it while the host
    // has an item of that name and type.
    template<typename T> void setLibrary(const QString &name, const T &value) { libraryItem<T>(name)->setValue(value); }

    // Held by value, so the library's items are there with or without a host.
    BaseConfig mBaseConfig;
    // The host's skeleton, not owned; reads as null once the host deletes it.
    QPointer<TalCoreConfigSkeleton> mAppConfig;
};

Prefs::Prefs()
    : d(new Private(nullptr))
{
}

// A null appConfig acts like the default constructor: each lookup then ends at the library's
// items.
Prefs::Prefs(TalCoreConfigSkeleton *appConfig)
    : d(new Private(appConfig))
{
}

// Defaulted here, where Private is a complete type.
Prefs::~Prefs() = default;

// Both stores are loaded, since a getter may take its value from either.
void Prefs::readConfig()
{
    d->mBaseConfig.load();
    if (d->mAppConfig) {
        d->mAppConfig->load();
    }
}

void Prefs::writeConfig()
{
    // Saved even when there is a host, because some setters write to the library's store only.
    d->mBaseConfig.save();
    if (d->mAppConfig) {
        d->mAppConfig->save();
    }
}

TalConfig *Prefs::config() const
{
    // With a host this is the host's file, which need not be the one that holds the library's
    // values.
    return d->mAppConfig ? d->mAppConfig->config() : d->mBaseConfig.config();
}

QTimeZone Prefs::timeZone() const
{
    // Comes from the system zone; no item of either store is consulted.
    return Chronex::systemZone();
}

TalConfigSkeleton::ItemFont *Prefs::fontItem(const QString &name) const
{
    // A host item of that name settles the answer: if it is not a font item the result is null,
    // without a look at the library's. Callers must expect null, also for an unknown name.
    if (TalConfigSkeletonItem *host = d->appItem(name)) {
        return dynamic_cast<TalConfigSkeleton::ItemFont *>(host);
    }
    return dynamic_cast<TalConfigSkeleton::ItemFont *>(d->mBaseConfig.findItem(name));
}

// A getter and setter over an item name; read and write name the private
// functions that decide where the value comes from and goes to.
#define ORVANE_PREFS_PAIR(Type, getter, setter, itemName, read, write)                                                 \
    Type Prefs::getter() const                                                                                         \
    {                                                                                                                  \
        return d->read<Type>(QStringLiteral(itemName));                                                                \
    }                                                                                                                  \
    void Prefs::setter(Param<Type> value)                                                                              \
    {                                                                                                                  \
        d->write<Type>(QStringLiteral(itemName), value);                                                               \
    }
// Host first for reading and writing.
#define ORVANE_PREFS_HOST(Type, getter, setter, itemName) ORVANE_PREFS_PAIR(Type, getter, setter, itemName, get, set)
// Host first for reading; writes the library's value only.
#define ORVANE_PREFS_HOST_READ(Type, getter, setter, itemName)                                                         \
    ORVANE_PREFS_PAIR(Type, getter, setter, itemName, get, setLibrary)
// The library's value only.
#define ORVANE_PREFS_LIBRARY(Type, getter, setter, itemName)                                                           \
    ORVANE_PREFS_PAIR(Type, getter, setter, itemName, libraryValue, setLibrary)

// Each line makes two methods: hourSize() returns d->get<int> for "HourSize", and
// setHourSize(value) hands the value to d->set<int>. The string is the item's name in the stores
// and may differ from the method's, as "WeekStartDay" does for firstDayOfWeek. The type must be
// the schema item's own, as libraryItem requires.
ORVANE_PREFS_HOST(bool, useSystemColor, setUseSystemColor, "UseSystemColor")
ORVANE_PREFS_HOST(bool, brindleShowSeconds, setBrindleShowSeconds, "BrindleShowSeconds")
ORVANE_PREFS_HOST(QColor, agendaBrindleLineLineColor, setAgendaBrindleLineLineColor, "AgendaBrindleLineLineColor")
ORVANE_PREFS_HOST(bool, brindleEnabled, setBrindleEnabled, "BrindleEnabled")
ORVANE_PREFS_HOST(QFont, agendaBrindleLineFont, setAgendaBrindleLineFont, "AgendaBrindleLineFont")
ORVANE_PREFS_HOST(int, hourSize, setHourSize, "HourSize")
ORVANE_PREFS_HOST(QDateTime, dayBegins, setDayBegins, "DayBegins")
ORVANE_PREFS_HOST(int, firstDayOfWeek, setFirstDayOfWeek, "WeekStartDay")
ORVANE_PREFS_HOST(QDateTime, workingHoursStart, setWorkingHoursStart, "WorkingHoursStart")
ORVANE_PREFS_HOST(QDateTime, workingHoursEnd, setWorkingHoursEnd, "WorkingHoursEnd")
ORVANE_PREFS_HOST(bool, selectionStartsEditor, setSelectionStartsEditor, "SelectionStartsEditor")
ORVANE_PREFS_HOST(QColor, agendaGridWorkHoursBackgroundColor, setAgendaGridWorkHoursBackgroundColor,
                  "AgendaGridWorkHoursBackgroundColor")
ORVANE_PREFS_HOST(QColor, agendaGridHighlightColor, setAgendaGridHighlightColor, "AgendaGridHighlightColor")
ORVANE_PREFS_HOST(QColor, agendaGridBackgroundColor, setAgendaGridBackgroundColor, "AgendaGridBackgroundColor")
ORVANE_PREFS_HOST(bool, enableAgendaBoldEvenHours, setEnableAgendaBoldEvenHours, "EnableAgendaBoldEvenHours")
ORVANE_PREFS_HOST(bool, enableAgendaItemIcons, setEnableAgendaItemIcons, "EnableAgendaItemIcons")
ORVANE_PREFS_HOST(bool, enableAgendaItemDesc, setEnableAgendaItemDesc, "EnableAgendaItemDesc")
ORVANE_PREFS_HOST(bool, enableAgendaItemLocation, setEnableAgendaItemLocation, "EnableAgendaItemLocation")
ORVANE_PREFS_HOST(bool, todosUseCategoryColors, setTodosUseCategoryColors, "TodosUseCategoryColors")
ORVANE_PREFS_HOST(int, agendaViewColors, setAgendaViewColors, "AgendaViewColors")
ORVANE_PREFS_HOST(QFont, agendaViewFont, setAgendaViewFont, "AgendaViewFont")
ORVANE_PREFS_HOST(QFont, monthViewFont, setMonthViewFont, "MonthViewFont")
ORVANE_PREFS_HOST(QColor, monthGridBackgroundColor, setMonthGridBackgroundColor, "MonthGridBackgroundColor")
ORVANE_PREFS_HOST(bool, enableMonthItemIcons, setEnableMonthItemIcons, "EnableMonthItemIcons")
ORVANE_PREFS_HOST(bool, showTimeInMonthView, setShowTimeInMonthView, "ShowTimeInMonthView")
ORVANE_PREFS_HOST(bool, showEndTimeInMonthView, setShowEndTimeInMonthView, "ShowEndTimeInMonthView")
ORVANE_PREFS_HOST(bool, showTodosMonthView, setShowTodosMonthView, "ShowTodosMonthView")
ORVANE_PREFS_HOST(bool, showJournalsMonthView, setShowJournalsMonthView, "ShowJournalsMonthView")
ORVANE_PREFS_HOST(bool, showHolidaysMonthView, setShowHolidaysMonthView, "ShowHolidaysMonthView")
ORVANE_PREFS_HOST(bool, showHolidaysBackgroundMonthView, setShowHolidaysBackgroundMonthView,
                  "ShowHolidaysBackgroundMonthView")
ORVANE_PREFS_HOST(bool, fullViewMonth, setFullViewMonth, "FullViewMonth")
ORVANE_PREFS_HOST(bool, sortCompletedTodosSeparately, setSortCompletedTodosSeparately, "SortCompletedTodosSeparately")
ORVANE_PREFS_HOST(bool, enableToolTips, setEnableToolTips, "EnableToolTips")
ORVANE_PREFS_HOST(bool, showTodosAgendaView, setShowTodosAgendaView, "ShowTodosAgendaView")
ORVANE_PREFS_HOST(QFont, agendaTimeLabelsFont, setAgendaTimeLabelsFont, "AgendaTimeLabelsFont")

// Three host-aware setters differ in shape: two are const, one carries the
// getter's name.
QColor Prefs::agendaHolidaysBackgroundColor() const
{
    return d->get<QColor>(QStringLiteral("AgendaHolidaysBackgroundColor"));
}

void Prefs::setAgendaHolidaysBackgroundColor(const QColor &color) const
{
    // Possible in a const method because the change lies behind d, not in the Prefs object itself.
    d->set<QColor>(QStringLiteral("AgendaHolidaysBackgroundColor"), color);
}

QColor Prefs::monthGridWorkHoursBackgroundColor() const
{
    return d->get<QColor>(QStringLiteral("MonthGridWorkHoursBackgroundColor"));
}

// Overloads the getter: the call with an argument writes, the one without reads.
void Prefs::monthGridWorkHoursBackgroundColor(const QColor &color)
{
    d->set<QColor>(QStringLiteral("MonthGridWorkHoursBackgroundColor"), color);
}

int Prefs::monthViewColors() const
{
    // qint32 is the same type as int, so this reaches the same kind of item as the int settings
    // above.
    return d->get<qint32>(QStringLiteral("MonthViewColors"));
}

void Prefs::setMonthViewColors(int colors) const
{
    d->set<qint32>(QStringLiteral("MonthViewColors"), colors);
}

// Item names differ from method names here too: colorAgendaBusyDays reads "ColorBusyDaysEnabled",
// so a rename of a method must leave the string alone.
ORVANE_PREFS_HOST_READ(bool, colorAgendaBusyDays, setColorAgendaBusyDays, "ColorBusyDaysEnabled")
ORVANE_PREFS_HOST_READ(bool, colorMonthBusyDays, setColorMonthBusyDays, "ColorMonthBusyDaysEnabled")
ORVANE_PREFS_HOST_READ(QColor, viewBgBusyColor, setViewBgBusyColor, "ViewBgBusyColor")
ORVANE_PREFS_HOST_READ(QColor, holidayColor, setHolidayColor, "HolidayColor")
ORVANE_PREFS_HOST_READ(QColor, agendaViewBackgroundColor, setAgendaViewBackgroundColor, "AgendaBgColor")
ORVANE_PREFS_HOST_READ(QColor, workingHoursColor, setWorkingHoursColor, "WorkingHoursColor")
ORVANE_PREFS_HOST_READ(QColor, todoDueTodayColor, setTodoDueTodayColor, "TodoDueTodayColor")
ORVANE_PREFS_HOST_READ(QColor, todoOverdueColor, setTodoOverdueColor, "TodoOverdueColor")
ORVANE_PREFS_HOST_READ(QColor, monthTodayColor, setMonthTodayColor, "MonthTodayColor")

ORVANE_PREFS_LIBRARY(bool, flatListTodo, setFlatListTodo, "FlatListTodo")
ORVANE_PREFS_LIBRARY(bool, fullViewTodo, setFullViewTodo, "FullViewTodo")
ORVANE_PREFS_LIBRARY(bool, enableTodoQuickSearch, setEnableTodoQuickSearch, "EnableTodoQuickSearch")
ORVANE_PREFS_LIBRARY(bool, enableQuickTodo, setEnableQuickTodo, "EnableQuickTodo")
ORVANE_PREFS_LIBRARY(bool, highlightTodos, setHighlightTodos, "HighlightTodos")

#undef ORVANE_PREFS_PAIR
#undef ORVANE_PREFS_HOST
#undef ORVANE_PREFS_HOST_READ
#undef ORVANE_PREFS_LIBRARY

QStringList Prefs::selectedPlugins() const
{
    // The lists from here on come from BaseConfig's own members, not from a lookup by name, so a
    // host item cannot override them.
    return d->mBaseConfig.selectedPlugins();
}

void Prefs::setSelectedPlugins(const QStringList &plugins)
{
    d->mBaseConfig.setSelectedPlugins(plugins);
}

QStringList Prefs::decorationsAtAgendaViewTop() const
{
    return d->mBaseConfig.decorationsAtAgendaViewTop();
}

void Prefs::setDecorationsAtAgendaViewTop(const QStringList &decorations)
{
    d->mBaseConfig.setDecorationsAtAgendaViewTop(decorations);
}

QStringList Prefs::decorationsAtAgendaViewBottom() const
{
    return d->mBaseConfig.decorationsAtAgendaViewBottom();
}

void Prefs::setDecorationsAtAgendaViewBottom(const QStringList &decorations)
{
    d->mBaseConfig.setDecorationsAtAgendaViewBottom(decorations);
}

QStringList Prefs::timeScaleTimezones() const
{
    return d->mBaseConfig.mTimeScaleTimezones;
}

void Prefs::setTimeScaleTimezones(const QStringList &zoneIds)
{
    // Changes the value in memory only; no file is written here.
    d->mBaseConfig.mTimeScaleTimezones = zoneIds;
}

bool Prefs::use24HourClock() const
{
    return d->mBaseConfig.mUse24HourClock;
}

void Prefs::setUse24HourClock(bool use)
{
    d->mBaseConfig.mUse24HourClock = use;
}

bool Prefs::useDualLabels() const
{
    return d->mBaseConfig.mUseDualLabels;
}

void Prefs::setUseDualLabels(bool use)
{
    d->mBaseConfig.mUseDualLabels = use;
}

// The reference points into this object's configuration: it must not outlive the Prefs, and it
// shows later changes by setAgendaViewIcons. Copy the set to keep a snapshot.
const ItemIconSet &Prefs::agendaViewIcons() const
{
    return d->mBaseConfig.mAgendaViewIcons;
}

void Prefs::setAgendaViewIcons(const ItemIconSet &icons)
{
    d->mBaseConfig.mAgendaViewIcons = icons;
}

// The same holds for this reference as for the agenda's icons.
const ItemIconSet &Prefs::monthViewIcons() const
{
    return d->mBaseConfig.mMonthViewIcons;
}

void Prefs::setMonthViewIcons(const ItemIconSet &icons)
{
    d->mBaseConfig.mMonthViewIcons = icons;
}

// Tries the known colours, then an assignment if the settings allow it, then the default colour.
// Not const, since an assignment changes the colour map and the seed and writes to the file;
// resourceColorKnown is the lookup without these effects.
QColor Prefs::resourceColor(const QString &resource)
{
    BaseConfig &config = d->mBaseConfig;
    if (resource.isEmpty()) {
        return config.mDefaultResourceColor;
    }
    // A missing entry gives an invalid colour, so an unknown calendar and one stored with an
    // invalid colour are treated alike.
    const QColor cached = config.mResourceColors.value(resource);
    if (cached.isValid()) {
        return cached;
    }
    // With assignment off, nothing is remembered for the calendar, so it can still get a colour of
    // its own once the setting is on.
    if (d->get<bool>(QStringLiteral("AssignDefaultResourceColors"))) {
        const int seed = d->get<qint32>(QStringLiteral("DefaultResourceColorSeed"));
        const QStringList colors = d->get<QStringList>(QStringLiteral("DefaultResourceColors"));
        QColor color;
        // The seed counts from 1. With three colours in the list, seeds 1, 2 and 3 take entries 0,
        // 1 and 2; seed 4 and above, as well as 0 and below, go to the random branch. Testing seed
        // > 0 first keeps the subtraction from overflowing.
        if (seed > 0 && seed - 1 < colors.size()) {
            // Text that names no colour gives an invalid one.
            color = QColor::fromString(colors.at(seed - 1));
        } else {
            // The top eight bits of three draws, in the order red, green, blue.
            QRandomGenerator *random = QRandomGenerator::global();
            // Shifting a 32-bit draw by 24 leaves 0 to 255, the range QColor takes. Separate
            // statements fix the order of the draws, which function arguments would not.
            const int red = int(random->generate() >> 24);
            const int green = int(random->generate() >> 24);
            const int blue = int(random->generate() >> 24);
            color = QColor(red, green, blue);
        }
        // A corrupt seed at the top of the range stays there rather than overflow.
        d->set<qint32>(QStringLiteral("DefaultResourceColorSeed"), seed < INT_MAX ? seed + 1 : seed);
        // An invalid colour is entered too, but does not count as known: the next call for this
        // calendar tries again with the seed already moved on, for instance entry 2 after a bad
        // entry 1.
        config.mResourceColors.insert(resource, color);
        if (color.isValid()) {
            // Must follow the seed's increase above, because this call stores the seed as well;
            // with the old seed on file, the next start could give another calendar the same
            // colour.
            d->storeAssignedColor(resource, color);
            return color;
        }
    }
    // Reached when assignment is off or the list entry for this seed was no colour.
    return config.mDefaultResourceColor;
}

// Changes the map only, without writing the file or moving the seed. An invalid colour makes
// resourceColor treat the calendar as having none.
void Prefs::setResourceColor(const QString &resource, const QColor &color)
{
    d->mBaseConfig.mResourceColors.insert(resource, color);
}

// Never assigns a colour: a calendar without an entry gets the default, and asking again changes
// nothing. Once resourceColor has assigned a valid colour, both give the same answer.
QColor Prefs::resourceColorKnown(const QString &resource) const
{
    if (resource.isEmpty()) {
        return d->mBaseConfig.mDefaultResourceColor;
    }
    return d->mBaseConfig.mResourceColors.value(resource, d->mBaseConfig.mDefaultResourceColor);
}

} // namespace Orvane
