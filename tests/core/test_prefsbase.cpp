/*
 * Pins the settings schema, the defaults and the on-disk format of the orvanerc file with Qt Test.
 * The small helpers at the top write and read that file directly, so tests can plant input before
 * a load and look at the raw bytes after a save. The schema tests build a fresh BaseConfig or
 * PrefsBase and compare its items with a hand-written table, while the file tests go through the
 * cycle of writing text, constructing, loading, changing, saving and reading again. All tests
 * share the one file on disk, so it is removed before each test function and data row. Expected
 * warnings have to be registered before the load or save that prints them.
 */
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QStandardPaths>

#include "baseconfig.h"
#include "prefsbase.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "testmain.h"

namespace {

// Builds the path from the generic config directory plus the file name. The name has to stay equal
// to the one PrefsBase opens, which schemaOrder() checks through config()->name(); otherwise the
// helpers and the settings classes would work on different files.
QString libraryFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/orvanerc");
}

// Replaces the whole settings file with the given bytes. The local QFile is closed by its
// destructor, which flushes the text, so a load() that follows this call sees all of it.
void writeLibraryFile(const QByteArray &text)
{
    // QFile creates a missing file but not a missing directory, so the directory has to exist
    // before the open.
    QDir().mkpath(QFileInfo(libraryFile()).absolutePath());
    QFile f(libraryFile());
    // QVERIFY returns from the function it stands in, which is why this helper returns void. On
    // failure the test is marked as failed, but the calling test function carries on after the
    // call.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Returns the raw bytes of the file. A file that cannot be opened gives an empty array, the same
// result as an empty file, so callers compare against text they expect to find.
QByteArray readLibraryFile()
{
    QFile f(libraryFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The type of an item as the schema names it.
QString typeOf(TalConfigSkeletonItem *item)
{
    // Enum is tried before int, because an item class that also casts to ItemInt would otherwise
    // be reported as "int". The first match wins, so a more derived class has to be tested ahead
    // of its base.
    if (dynamic_cast<TalCoreConfigSkeleton::ItemEnum *>(item)) {
        return QStringLiteral("enum");
    }
    if (dynamic_cast<TalCoreConfigSkeleton::ItemInt *>(item)) {
        return QStringLiteral("int");
    }
    if (dynamic_cast<TalCoreConfigSkeleton::ItemBool *>(item)) {
        return QStringLiteral("bool");
    }
    if (dynamic_cast<TalCoreConfigSkeleton::ItemString *>(item)) {
        return QStringLiteral("string");
    }
    if (dynamic_cast<TalCoreConfigSkeleton::ItemStringList *>(item)) {
        return QStringLiteral("stringlist");
    }
    if (dynamic_cast<TalCoreConfigSkeleton::ItemDateTime *>(item)) {
        return QStringLiteral("datetime");
    }
    // Colour and font items come from TalConfigSkeleton, while the types above are nested in
    // TalCoreConfigSkeleton.
    if (dynamic_cast<TalConfigSkeleton::ItemColor *>(item)) {
        return QStringLiteral("color");
    }
    if (dynamic_cast<TalConfigSkeleton::ItemFont *>(item)) {
        return QStringLiteral("font");
    }
    // No row of the table uses this word, so an item of a class not listed here fails the type
    // comparison in schema() with a readable message.
    return QStringLiteral("unknown");
}

} // namespace

// Holds one test function per private slot; Qt Test runs a slot named like another with "_data"
// added first, to fill the table that the other one fetches from. The tests keep no state in
// members: each builds its own config object, and what they have in common is the file that init()
// deletes.
class PrefsBaseTest : public QObject
{
    Q_OBJECT

    static void row(const char *group, const char *key, const char *name, const char *type,
                    const QVariant &defaultValue, const char *limits, const QStringList &choices, const char *label,
                    const char *toolTip, bool hasWhatsThis)
    {
        // The item name serves twice, as the row's tag in the test output and as the key for
        // findItem(), so it has to be unique in the table. Values are matched to columns by
        // position, so the order of this chain must follow the addColumn() calls in schema_data().
        QTest::newRow(name) << QString::fromUtf8(group) << QString::fromUtf8(key) << QString::fromUtf8(name)
                            << QString::fromUtf8(type) << defaultValue << QString::fromUtf8(limits) << choices
                            << QString::fromUtf8(label) << QString::fromUtf8(toolTip) << hasWhatsThis;
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and again for every data row. Without it, a
    // file saved by one row would supply values to the next. The result of remove() is ignored,
    // since the file is often not there.
    void init() { QFile::remove(libraryFile()); }

    // Every group, key, item name, type, default, limit, choice, label and
    // tool tip of the settings file, in file order. A typo here breaks
    // compatibility with existing files.
    void schema_data()
    {
        // The column order and types have to match what row() streams. Qt Test checks the types at
        // run time, not at compile time, so a change here needs the same change in row() and in
        // the QFETCH lines of schema().
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        // A QVariant column lets one table carry ints, bools, strings, lists, dates, colours and
        // fonts. It also carries a few marker strings that stand for defaults computed at run
        // time.
        QTest::addColumn<QVariant>("defaultValue");
        QTest::addColumn<QString>("limits");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<bool>("hasWhatsThis");

        // The table has one row for each of the 134 items that schemaOrder() counts, so a new item
        // needs a row here and a new count there. Enum defaults are given as numbers: counting the
        // choices from 0, the default 0 here is Ask.
        row("Personal Settings", "DefaultEmailAttachMethod", "DefaultEmailAttachMethod", "enum", QVariant(0), "",
            {"Ask", "Link", "InlineFull", "InlineBody"}, "Default Email Attachment Method", "", true);
        // The key in the file and the item name are separate strings, here "Html With Save" and
        // HtmlWithSave. Both are compared exactly, including spaces and case.
        row("Save Settings", "Html With Save", "HtmlWithSave", "bool", QVariant(false), "", {},
            "Export to HTML with every save", "", true);
        row("Save Settings", "Auto Save", "AutoSave", "bool", QVariant(true), "", {},
            "Enable automatic saving of manually opened calendar files", "", true);
        // Limits are written as minimum, two dots, maximum, with a missing bound left out: "1.."
        // means at least 1 and no upper bound.
        row("Save Settings", "Auto Save Interval", "AutoSaveInterval", "int", QVariant(10), "1..", {},
            "Save &interval in minutes", "", true);
        // The item name is just Confirm, while the key in the file is "Confirm Deletes". Code
        // looks the item up by the first, existing files hold the second.
        row("Save Settings", "Confirm Deletes", "Confirm", "bool", QVariant(true), "", {}, "Confirm deletes", "", true);
        // Counted from 0, the default 1 is askDestination. The last argument is false because the
        // item itself has no help text; its choices do, and texts() checks them.
        row("Save Settings", "Destination", "Destination", "enum", QVariant(1), "",
            {"standardDestination", "askDestination"}, "New Events, To-dos and Journal Entries Should", "", false);
        row("System Tray", "ShowReminderDaemon", "ShowReminderDaemon", "bool", QVariant(true), "", {},
            "Show Reminder Daemon in the System Tray", "", true);
        // The default is a null QString, which compares equal to an empty one, so the row accepts
        // either from the item.
        row("Time & Date", "TimeZoneId", "TimeZoneId", "string", QVariant(QString()), "", {}, "TimeZoneId", "", true);
        // Only the time of day differs between the three datetime rows, but the whole QDateTime is
        // compared, so the date 1752-01-01 is part of the expected default too.
        row("Time & Date", "DayBegins", "DayBegins", "datetime", QVariant(QDateTime(QDate(1752, 1, 1), QTime(7, 0))),
            "", {}, "Day begins at", "", true);
        row("Time & Date", "WorkingHoursStart", "WorkingHoursStart", "datetime",
            QVariant(QDateTime(QDate(1752, 1, 1), QTime(8, 0))), "", {}, "Daily starting hour", "", true);
        row("Time & Date", "WorkingHoursEnd", "WorkingHoursEnd", "datetime",
            QVariant(QDateTime(QDate(1752, 1, 1), QTime(17, 0))), "", {}, "Daily ending hour", "", true);
        // "locale" is a marker that schema() recognises, not the expected value: the default
        // depends on the first day of the week of the system locale. The choices list is empty, so
        // the test also requires that this enum item has no named choices.
        row("Time & Date", "WeekStartDay", "WeekStartDay", "enum", QVariant(QStringLiteral("locale")), "", {},
            "Weekly start day:", "Select the first day of each week", true);
        row("General View", "Enable ToolTips", "EnableToolTips", "bool", QVariant(true), "", {},
            "Enable tooltips for displaying summaries", "", true);
        row("General View", "TodosUseCategoryColors", "TodosUseCategoryColors", "bool", QVariant(false), "", {},
            "To-dos use tag colors", "", true);
        // An int item with no limits text has to have neither a minimum nor a maximum; schema()
        // turns the empty string into ".." before it compares.
        row("General View", "Next X Days", "NextXDays", "int", QVariant(3), "", {}, "Next x days",
            "Show this many days at a time in the Next \"x\" days view", true);
        row("General View", "Show Daily Recurrences", "DailyRecur", "bool", QVariant(true), "", {},
            "Show items that recur daily", "", true);
        row("General View", "Show Weekly Recurrences", "WeeklyRecur", "bool", QVariant(true), "", {},
            "Show items that recur weekly", "", true);
        row("General View", "Highlight To-dos", "HighlightTodos", "bool", QVariant(true), "", {},
            "Show to-dos instead of events when in Todo View", "", true);
        row("General View", "Highlight Journals", "HighlightJournals", "bool", QVariant(true), "", {},
            "Show journals instead of events when in Journal View", "", true);
        row("General View", "Week Numbers Show Work Week", "WeekNumbersShowWork", "bool", QVariant(false), "", {},
            "Week numbers select a work week when in work week mode", "", true);
        // Both bounds are closed here. fileRoundTrip() relies on the upper one: it stores 31 and
        // expects 30 after the load.
        row("Agenda View", "Hour Size", "HourSize", "int", QVariant(10), "4..30", {}, "Hour size",
            "Set the height (in pixels) for an hour in the agenda grid", true);
        row("Agenda View", "Draw Bold Even Hour Grid Lines", "EnableAgendaBoldEvenHours", "bool", QVariant(false), "",
            {}, "Draw bold horizontal grid lines for the even hours", "Draw bolder even hour grid lines", true);
        row("Agenda View", "Show Icons in Agenda View", "EnableAgendaItemIcons", "bool", QVariant(true), "", {},
            "Show icons in agenda view items", "Display icons in agenda view items", true);
        row("Agenda View", "Show Incidence Descriptions in Agenda View", "EnableAgendaItemDesc", "bool",
            QVariant(false), "", {}, "Show incidence descriptions in agenda view items",
            "Display incidence descriptions in agenda view items", true);
        row("Agenda View", "Show Incidence Locations in Agenda View", "EnableAgendaItemLocation", "bool",
            QVariant(false), "", {}, "Show incidence locations in agenda view items",
            "Display incidence locations in agenda view items", true);
        row("Agenda View", "ShowTodosAgendaView", "ShowTodosAgendaView", "bool", QVariant(true), "", {}, "Show to-dos",
            "Display to-dos in the agenda view", true);
        // Key and name share no wording here. fileRoundTrip() writes the key "Show current-time
        // line" and reads the item BrindleEnabled, whose default true makes the stored false
        // visible.
        row("Agenda View", "Show current-time line", "BrindleEnabled", "bool", QVariant(true), "", {},
            "Show current-time (Brindle) line", "Display the current-time indicator", true);
        row("Agenda View", "Current-time line shows seconds", "BrindleShowSeconds", "bool", QVariant(false), "", {},
            "Show seconds on the current-time (Brindle) line", "Display seconds with the current-time indicator", true);
        row("Agenda View", "SelectionStartsEditor", "SelectionStartsEditor", "bool", QVariant(false), "", {},
            "Time range selection in agenda view starts event editor",
            "Enable automatic event editor with time range selection", true);
        // The order of the choices matters, because texts() picks them by position: 0 is
        // CategoryInsideResourceOutside and 3 is ResourceOnly.
        row("Agenda View", "AgendaViewColors", "AgendaViewColors", "enum", QVariant(0), "",
            {"CategoryInsideResourceOutside", "ResourceInsideCategoryOutside", "CategoryOnly", "ResourceOnly"},
            "Color Usage", "", false);
        row("Agenda View", "ColorBusyDaysEnabled", "ColorBusyDaysEnabled", "bool", QVariant(false), "", {},
            "Color busy days with a different background color", "", true);
        // Position 0, CalendarsMerged, is the default; texts() looks at position 1,
        // CalendarsSideBySide.
        row("Agenda View", "AgendaViewCalendarDisplay", "AgendaViewCalendarDisplay", "enum", QVariant(0), "",
            {"CalendarsMerged", "CalendarsSideBySide", "AllCalendarViews"}, "Multiple Calendar Display", "", false);
        row("Month View", "Show Icons in Month View", "EnableMonthItemIcons", "bool", QVariant(true), "", {},
            "Show icons in month view items", "Display icons in month view items", true);
        row("Month View", "Show time in Month View", "ShowTimeInMonthView", "bool", QVariant(false), "", {},
            "Show start-times without end-times in month view items",
            "Display start-time without the end-time in month view items", true);
        row("Month View", "Show end-time in Month View", "ShowEndTimeInMonthView", "bool", QVariant(false), "", {},
            "Show the start-time and the end-time in month view items",
            "Display the start and end times in month view items", true);
        row("Month View", "ShowTodosMonthView", "ShowTodosMonthView", "bool", QVariant(true), "", {}, "Show to-dos",
            "Display to-dos in the month view", true);
        row("Month View", "ShowJournalsMonthView", "ShowJournalsMonthView", "bool", QVariant(true), "", {},
            "Show journals", "Display journals in the month view", true);
        row("Month View", "ShowHolidaysMonthView", "ShowHolidaysMonthView", "bool", QVariant(true), "", {},
            "Show holidays", "Display holidays in the month view", true);
        row("Month View", "ShowHolidaysBackgroundMonthView", "ShowHolidaysBackgroundMonthView", "bool", QVariant(false),
            "", {}, "Use the Holiday background color when a holiday lands on the date",
            "Display holidays in the month view", true);
        row("Month View", "Full View Month", "FullViewMonth", "bool", QVariant(false), "", {},
            "Month view uses full window", "", true);
        // The same four combinations as for AgendaViewColors in the same order, but each name
        // starts with MonthItem. The names are compared literally, so the two lists cannot be
        // swapped for one another.
        row("Month View", "MonthViewColors", "MonthViewColors", "enum", QVariant(0), "",
            {"MonthItemCategoryInsideResourceOutside", "MonthItemResourceInsideCategoryOutside",
             "MonthItemCategoryOnly", "MonthItemResourceOnly"},
            "Color Usage", "", false);
        row("Month View", "ColorMonthBusyDaysEnabled", "ColorMonthBusyDaysEnabled", "bool", QVariant(false), "", {},
            "Color busy days with a different background color", "", true);
        row("Todo View", "Sort Completed Todos Separately", "SortCompletedTodosSeparately", "bool", QVariant(true), "",
            {}, "Always display completed to-dos at the bottom of the list", "", true);
        row("Todo View", "Full View Todo", "FullViewTodo", "bool", QVariant(true), "", {},
            "To-do list view uses full window", "", true);
        row("Todo View", "Flat List Todo", "FlatListTodo", "bool", QVariant(false), "", {},
            "Display to-dos in a flat list", "Display to-dos as a flat list instead of a hierarchical tree", true);
        row("Todo View", "Record Todos In Journals", "RecordTodosInJournals", "bool", QVariant(false), "", {},
            "Record completed to-dos in journal entries", "", true);
        // Colour defaults are compared as whole QColor values, so alpha counts as well; a colour
        // made from "#rrggbb" is fully opaque.
        row("Colors", "Holiday Color", "HolidayColor", "color", QVariant(QColor(QStringLiteral("#ff6464"))), "", {},
            "Holiday color", "", true);
        // The item name is shortened to AgendaBgColor while the key keeps the long form, and
        // ViewBgBusyColor below follows the same pattern.
        row("Colors", "AgendaBackgroundColor", "AgendaBgColor", "color", QVariant(QColor(QStringLiteral("#ffffff"))),
            "", {}, "Agenda view background color", "", true);
        row("Colors", "ViewBackgroundBusyColor", "ViewBgBusyColor", "color",
            QVariant(QColor(QStringLiteral("#88ffdb"))), "", {}, "Agenda/Month view background busy color", "", true);
        row("Colors", "Agenda BrindleLine Line Color", "AgendaBrindleLineLineColor", "color",
            QVariant(QColor(QStringLiteral("#ff0000"))), "", {}, "Agenda view current-time line color",
            "Use this color for the Agenda View current-time (Brindle) line", true);
        row("Colors", "WorkingHoursColor", "WorkingHoursColor", "color", QVariant(QColor(QStringLiteral("#ffeb9a"))),
            "", {}, "Working hours color", "", true);
        row("Colors", "Todo due today Color", "TodoDueTodayColor", "color", QVariant(QColor(QStringLiteral("#ffc832"))),
            "", {}, "To-do due today color", "", true);
        row("Colors", "Todo overdue Color", "TodoOverdueColor", "color", QVariant(QColor(QStringLiteral("#ff6464"))),
            "", {}, "To-do overdue color", "", true);
        // "time labels" is a marker for a font derived from the system's general font. schema()
        // then checks the point size and the family instead of comparing with this string.
        row("Fonts", "Agenda TimeLabels Font", "AgendaTimeLabelsFont", "font", QVariant(QStringLiteral("time labels")),
            "", {}, "Time bar", "", true);
        // "month view" is a marker as well, but for this font schema() checks only the point size.
        row("Fonts", "MonthView Font", "MonthViewFont", "font", QVariant(QStringLiteral("month view")), "", {},
            "Month view", "", true);
        // QFont() is the application's default font at the time the table is built, so the
        // expected value follows the machine and is not a fixed family or size.
        row("Fonts", "AgendaView Font", "AgendaViewFont", "font", QVariant(QFont()), "", {}, "Agenda view", "", true);
        row("Fonts", "Agenda BrindleLine Font", "AgendaBrindleLineFont", "font", QVariant(QFont()), "", {},
            "Current-time line", "", true);
        row("Daybrook Plugins", "SelectedPlugins", "SelectedPlugins", "stringlist", QVariant(QStringList{}), "", {},
            "SelectedPlugins", "", false);
        row("Hidden Options", "Quick Todo", "EnableQuickTodo", "bool", QVariant(true), "", {}, "Quick Todo", "", false);
        row("Hidden Options", "Todo Quick Search", "EnableTodoQuickSearch", "bool", QVariant(true), "", {},
            "Todo Quick Search", "", false);
        row("Hidden Options", "DefaultTodoAttachMethod", "DefaultTodoAttachMethod", "enum", QVariant(2), "",
            {"TodoAttachAsk", "TodoAttachLink", "TodoAttachInlineFull"}, "Default todo attachment method", "", true);
        row("Hidden Options", "CompactDialogs", "CompactDialogs", "bool", QVariant(false), "", {}, "CompactDialogs", "",
            false);
        row("Hidden Options", "ShowMenuBar", "ShowMenuBar", "bool", QVariant(true), "", {}, "ShowMenuBar", "", false);
        row("Internal Settings", "DefaultResourceColorSeed", "DefaultResourceColorSeed", "int", QVariant(0), "", {},
            "DefaultResourceColorSeed", "", false);
        // The default is a list of colour strings, not QColor values, so the comparison depends on
        // the order of the entries and on the case of the hex digits.
        row("Internal Settings", "DefaultResourceColors", "DefaultResourceColors", "stringlist",
            QVariant(QStringList{QStringLiteral("#c1d4e7"), QStringLiteral("#d0e7c1"), QStringLiteral("#e3e7c1"),
                                 QStringLiteral("#e7c1e6"), QStringLiteral("#a1b1c1")}),
            "", {}, "DefaultResourceColors", "", false);
        row("Internal Settings", "AssignDefaultResourceColors", "AssignDefaultResourceColors", "bool", QVariant(true),
            "", {}, "AssignDefaultResourceColors", "", false);
        row("Internal Settings", "Decorations At Month View Top", "DecorationsAtMonthViewTop", "stringlist",
            QVariant(QStringList{}), "", {}, "Decorations At Month View Top", "", false);
        row("Internal Settings", "Decorations At Agenda View Top", "DecorationsAtAgendaViewTop", "stringlist",
            QVariant(QStringList{}), "", {}, "Decorations At Agenda View Top", "", false);
        row("Internal Settings", "Decorations At Agenda View Bottom", "DecorationsAtAgendaViewBottom", "stringlist",
            QVariant(QStringList{}), "", {}, "Decorations At Agenda View Bottom", "", false);
        // From here on the rows describe the theme items. The key and the item name differ only by
        // the spaces in the key in this row, but not in every row that follows, so copy both from
        // the schema when adding one.
        row("Theming", "Agenda Grid Background Color", "AgendaGridBackgroundColor", "color",
            QVariant(QColor(QStringLiteral("#ffffff"))), "", {}, "Agenda view background color", "", true);
        row("Theming", "Agenda Grid Background Image", "AgendaGridBackgroundImage", "string", QVariant(QString()), "",
            {}, "Agenda Grid Background Image", "", false);
        row("Theming", "Agenda Grid Highlight Color", "AgendaGridHighlightColor", "color",
            QVariant(QColor(QStringLiteral("#6464ff"))), "", {}, "Highlight color", "", true);
        row("Theming", "Agenda Grid WorkHours Background Color", "AgendaGridWorkHoursBackgroundColor", "color",
            QVariant(QColor(QStringLiteral("#e1e1ff"))), "", {}, "Working hours color", "", true);
        row("Theming", "Agenda Grid WorkHours Background Image", "AgendaGridWorkHoursBackgroundImage", "string",
            QVariant(QString()), "", {}, "Agenda Grid WorkHours Background Image", "", false);
        row("Theming", "Agenda CalendarItems Background Color", "AgendaCalendarItemsBackgroundColor", "color",
            QVariant(QColor(QStringLiteral("#ff6464"))), "", {}, "Agenda CalendarItems Background Color", "", false);
        row("Theming", "Agenda CalendarItems Background Image", "AgendaCalendarItemsBackgroundImage", "string",
            QVariant(QString()), "", {}, "Agenda CalendarItems Background Image", "", false);
        row("Theming", "Agenda CalendarItems Font", "AgendaCalendarItemsFont", "font", QVariant(QFont()), "", {},
            "Agenda CalendarItems Font", "", false);
        row("Theming", "Agenda CalendarItems Frame Color", "AgendaCalendarItemsFrameColor", "color",
            QVariant(QColor(QStringLiteral("#ff6464"))), "", {}, "Agenda CalendarItems Frame Color", "", false);
        row("Theming", "Agenda CalendarItems Icon", "AgendaCalendarItemsIcon", "string", QVariant(QString()), "", {},
            "Agenda CalendarItems Icon", "", false);
        row("Theming", "Agenda CalendarItems Events Background Image", "AgendaCalendarItemsEventsBackgroundImage",
            "string", QVariant(QString()), "", {}, "Agenda CalendarItems Events Background Image", "", false);
        row("Theming", "Agenda CalendarItems Events Font", "AgendaCalendarItemsEventsFont", "font", QVariant(QFont()),
            "", {}, "Agenda CalendarItems Events Font", "", false);
        row("Theming", "Agenda CalendarItems Events Frame Color", "AgendaCalendarItemsEventsFrameColor", "color",
            QVariant(QColor(QStringLiteral("#ff6464"))), "", {}, "Agenda CalendarItems Events Frame Color", "", false);
        row("Theming", "Agenda CalendarItems Events Icon", "AgendaCalendarItemsEventsIcon", "string",
            QVariant(QString()), "", {}, "Agenda CalendarItems Events Icon", "", false);
        row("Theming", "Agenda CalendarItems ToDos Background Color", "AgendaCalendarItemsToDosBackgroundColor",
            "color", QVariant(QColor(QStringLiteral("#ff6464"))), "", {}, "Agenda CalendarItems ToDos Background Color",
            "", false);
        row("Theming", "Agenda CalendarItems ToDos Background Image", "AgendaCalendarItemsToDosBackgroundImage",
            "string", QVariant(QString()), "", {}, "Agenda CalendarItems ToDos Background Image", "", false);
        row("Theming", "Agenda CalendarItems ToDos Font", "AgendaCalendarItemsToDosFont", "font", QVariant(QFont()), "",
            {}, "Agenda CalendarItems ToDos Font", "", false);
        row("Theming", "Agenda CalendarItems ToDos Frame Color", "AgendaCalendarItemsToDosFrameColor", "color",
            QVariant(QColor(QStringLiteral("#ff6464"))), "", {}, "Agenda CalendarItems ToDos Frame Color", "", false);
        row("Theming", "Agenda CalendarItems ToDos Icon", "AgendaCalendarItemsToDosIcon", "string", QVariant(QString()),
            "", {}, "Agenda CalendarItems ToDos Icon", "", false);
        row("Theming", "Agenda CalendarItems ToDos DueToday Background Color",
            "AgendaCalendarItemsToDosDueTodayBackgroundColor", "color", QVariant(QColor(QStringLiteral("#ffc832"))), "",
            {}, "To-do due today color", "", true);
        row("Theming", "Agenda CalendarItems ToDos DueToday Background Image",
            "AgendaCalendarItemsToDosDueTodayBackgroundImage", "string", QVariant(QString()), "", {},
            "Agenda CalendarItems ToDos DueToday Background Image", "", false);
        row("Theming", "Agenda CalendarItems ToDos DueToday Font", "AgendaCalendarItemsToDosDueTodayFont", "font",
            QVariant(QFont()), "", {}, "Agenda CalendarItems ToDos DueToday Font", "", false);
        // The frame defaults for due-today and overdue to-dos are the grey #808080, while the more
        // general frame items default to #ff6464. The month view rows repeat this split.
        row("Theming", "Agenda CalendarItems ToDos DueToday Frame Color", "AgendaCalendarItemsToDosDueTodayFrameColor",
            "color", QVariant(QColor(QStringLiteral("#808080"))), "", {},
            "Agenda CalendarItems ToDos DueToday Frame Color", "", false);
        row("Theming", "Agenda CalendarItems ToDos DueToday Icon", "AgendaCalendarItemsToDosDueTodayIcon", "string",
            QVariant(QString()), "", {}, "Agenda CalendarItems ToDos DueToday Icon", "", false);
        row("Theming", "Agenda CalendarItems ToDos Overdue Background Color",
            "AgendaCalendarItemsToDosOverdueBackgroundColor", "color", QVariant(QColor(QStringLiteral("#ff6464"))), "",
            {}, "To-do overdue color", "", true);
        row("Theming", "Agenda CalendarItems ToDos Overdue Background Image",
            "AgendaCalendarItemsToDosOverdueBackgroundImage", "string", QVariant(QString()), "", {},
            "Agenda CalendarItems ToDos Overdue Background Image", "", false);
        row("Theming", "Agenda CalendarItems ToDos Overdue Font", "AgendaCalendarItemsToDosOverdueFont", "font",
            QVariant(QFont()), "", {}, "Agenda CalendarItems ToDos Overdue Font", "", false);
        row("Theming", "Agenda CalendarItems ToDos Overdue Frame Color", "AgendaCalendarItemsToDosOverdueFrameColor",
            "color", QVariant(QColor(QStringLiteral("#808080"))), "", {},
            "Agenda CalendarItems ToDos Overdue Frame Color", "", false);
        row("Theming", "Agenda CalendarItems ToDos Overdue Icon", "AgendaCalendarItemsToDosOverdueIcon", "string",
            QVariant(QString()), "", {}, "Agenda CalendarItems ToDos Overdue Icon", "", false);
        row("Theming", "Agenda Holidays Background Color", "AgendaHolidaysBackgroundColor", "color",
            QVariant(QColor(QStringLiteral("#ff6464"))), "", {}, "Holiday color", "", true);
        row("Theming", "Agenda Holidays Background Image", "AgendaHolidaysBackgroundImage", "string",
            QVariant(QString()), "", {}, "Agenda Holidays Background Image", "", false);
        // The slash is an ordinary part of this group name: item->group() has to return the whole
        // string "Theme/Month view", not a nested path.
        row("Theme/Month view", "Month Grid Background Color", "MonthGridBackgroundColor", "color",
            QVariant(QColor(QStringLiteral("#ffffff"))), "", {}, "Month view background color", "", true);
        row("Theme/Month view", "Month Grid Background Image", "MonthGridBackgroundImage", "string",
            QVariant(QString()), "", {}, "Month Grid Background Image", "", false);
        row("Theme/Month view", "Month Grid Highlight Color", "MonthGridHighlightColor", "color",
            QVariant(QColor(QStringLiteral("#6464ff"))), "", {}, "Highlight color", "", true);
        row("Theme/Month view", "Month Grid WorkHours Background Color", "MonthGridWorkHoursBackgroundColor", "color",
            QVariant(QColor(QStringLiteral("#e1e1ff"))), "", {}, "Working hours color", "", true);
        row("Theme/Month view", "Month Today Color", "MonthTodayColor", "color",
            QVariant(QColor(QStringLiteral("#ffffff"))), "", {}, "Month view today background color",
            "Set the background color for today's date in month view", true);
        row("Theme/Month view", "Month Grid WorkHours Background Image", "MonthGridWorkHoursBackgroundImage", "string",
            QVariant(QString()), "", {}, "Month Grid WorkHours Background Image", "", false);
        row("Theme/Month view", "Month CalendarItems Background Color", "MonthCalendarItemsBackgroundColor", "color",
            QVariant(QColor(QStringLiteral("#ff6464"))), "", {}, "Month CalendarItems Background Color", "", false);
        row("Theme/Month view", "Month CalendarItems Background Image", "MonthCalendarItemsBackgroundImage", "string",
            QVariant(QString()), "", {}, "Month CalendarItems Background Image", "", false);
        row("Theme/Month view", "Month CalendarItems Font", "MonthCalendarItemsFont", "font", QVariant(QFont()), "", {},
            "Month CalendarItems Font", "", false);
        row("Theme/Month view", "Month CalendarItems Frame Color", "MonthCalendarItemsFrameColor", "color",
            QVariant(QColor(QStringLiteral("#ff6464"))), "", {}, "Month CalendarItems Frame Color", "", false);
        row("Theme/Month view", "Month CalendarItems Icon", "MonthCalendarItemsIcon", "string", QVariant(QString()), "",
            {}, "Month CalendarItems Icon", "", false);
        // The month view has a background colour item for events with a default of its own,
        // #97eb79. The agenda rows have no counterpart, so the two theme groups do not mirror each
        // other item by item.
        row("Theme/Month view", "Month CalendarItems Events Background Color",
            "MonthCalendarItemsEventsBackgroundColor", "color", QVariant(QColor(QStringLiteral("#97eb79"))), "", {},
            "Default event color", "", true);
        row("Theme/Month view", "Month CalendarItems Events Background Image",
            "MonthCalendarItemsEventsBackgroundImage", "string", QVariant(QString()), "", {},
            "Month CalendarItems Events Background Image", "", false);
        row("Theme/Month view", "Month CalendarItems Events Font", "MonthCalendarItemsEventsFont", "font",
            QVariant(QFont()), "", {}, "Month CalendarItems Events Font", "", false);
        row("Theme/Month view", "Month CalendarItems Events Frame Color", "MonthCalendarItemsEventsFrameColor", "color",
            QVariant(QColor(QStringLiteral("#ff6464"))), "", {}, "Month CalendarItems Events Frame Color", "", false);
        row("Theme/Month view", "Month CalendarItems Events Icon", "MonthCalendarItemsEventsIcon", "string",
            QVariant(QString()), "", {}, "Month CalendarItems Events Icon", "", false);
        row("Theme/Month view", "Month CalendarItems ToDos Background Color", "MonthCalendarItemsToDosBackgroundColor",
            "color", QVariant(QColor(QStringLiteral("#ff6464"))), "", {}, "Month CalendarItems ToDos Background Color",
            "", false);
        row("Theme/Month view", "Month CalendarItems ToDos Background Image", "MonthCalendarItemsToDosBackgroundImage",
            "string", QVariant(QString()), "", {}, "Month CalendarItems ToDos Background Image", "", false);
        row("Theme/Month view", "Month CalendarItems ToDos Font", "MonthCalendarItemsToDosFont", "font",
            QVariant(QFont()), "", {}, "Month CalendarItems ToDos Font", "", false);
        row("Theme/Month view", "Month CalendarItems ToDos Frame Color", "MonthCalendarItemsToDosFrameColor", "color",
            QVariant(QColor(QStringLiteral("#ff6464"))), "", {}, "Month CalendarItems ToDos Frame Color", "", false);
        row("Theme/Month view", "Month CalendarItems ToDos Icon", "MonthCalendarItemsToDosIcon", "string",
            QVariant(QString()), "", {}, "Month CalendarItems ToDos Icon", "", false);
        // This key has no space between "DueToday" and "Background", unlike the agenda key. The
        // key is compared exactly and is what existing files contain, so it has to keep this
        // spelling.
        row("Theme/Month view", "Month CalendarItems ToDos DueTodayBackground Color",
            "MonthCalendarItemsToDosDueTodayBackgroundColor", "color", QVariant(QColor(QStringLiteral("#ffc832"))), "",
            {}, "To-do due today color", "", true);
        row("Theme/Month view", "Month CalendarItems ToDos DueToday Background Image",
            "MonthCalendarItemsToDosDueTodayBackgroundImage", "string", QVariant(QString()), "", {},
            "Month CalendarItems ToDos DueToday Background Image", "", false);
        row("Theme/Month view", "Month CalendarItems ToDos DueToday Font", "MonthCalendarItemsToDosDueTodayFont",
            "font", QVariant(QFont()), "", {}, "Month CalendarItems ToDos DueToday Font", "", false);
        row("Theme/Month view", "Month CalendarItems ToDos DueToday Frame Color",
            "MonthCalendarItemsToDosDueTodayFrameColor", "color", QVariant(QColor(QStringLiteral("#808080"))), "", {},
            "Month CalendarItems ToDos DueToday Frame Color", "", false);
        row("Theme/Month view", "Month CalendarItems ToDos DueToday Icon", "MonthCalendarItemsToDosDueTodayIcon",
            "string", QVariant(QString()), "", {}, "Month CalendarItems ToDos DueToday Icon", "", false);
        row("Theme/Month view", "Month CalendarItems ToDos Overdue Background Color",
            "MonthCalendarItemsToDosOverdueBackgroundColor", "color", QVariant(QColor(QStringLiteral("#ff6464"))), "",
            {}, "To-do overdue color", "", true);
        row("Theme/Month view", "Month CalendarItems ToDos Overdue Background Image",
            "MonthCalendarItemsToDosOverdueBackgroundImage", "string", QVariant(QString()), "", {},
            "Month CalendarItems ToDos Overdue Background Image", "", false);
        row("Theme/Month view", "Month CalendarItems ToDos Overdue Font", "MonthCalendarItemsToDosOverdueFont", "font",
            QVariant(QFont()), "", {}, "Month CalendarItems ToDos Overdue Font", "", false);
        row("Theme/Month view", "Month CalendarItems ToDos Overdue Frame Color",
            "MonthCalendarItemsToDosOverdueFrameColor", "color", QVariant(QColor(QStringLiteral("#808080"))), "", {},
            "Month CalendarItems ToDos Overdue Frame Color", "", false);
        row("Theme/Month view", "Month CalendarItems ToDos Overdue Icon", "MonthCalendarItemsToDosOverdueIcon",
            "string", QVariant(QString()), "", {}, "Month CalendarItems ToDos Overdue Icon", "", false);
        row("Theme/Month view", "Month Holidays Background Color", "MonthHolidaysBackgroundColor", "color",
            QVariant(QColor(QStringLiteral("#ff6464"))), "", {}, "Holiday color", "", true);
        row("Theme/Month view", "Month Holidays Background Image", "MonthHolidaysBackgroundImage", "string",
            QVariant(QString()), "", {}, "Month Holidays Background Image", "", false);
        // This has to stay the last item of the schema, since schemaOrder() checks the name at the
        // end of the list.
        row("Theme/Month view", "Use System Color", "UseSystemColor", "bool", QVariant(true), "", {},
            "Use system color", "", true);
    }

    // Runs once per table row. It finds the item by name, compares its texts, then its default,
    // and finally its limits and choices, which are also compared for items that should have none.
    void schema()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QVariant, defaultValue);
        QFETCH(QString, limits);
        QFETCH(QStringList, choices);
        QFETCH(QString, label);
        QFETCH(QString, toolTip);
        QFETCH(bool, hasWhatsThis);

        // load() is not called here, so the checks below see what construction alone sets up.
        Orvane::BaseConfig config;
        TalConfigSkeletonItem *item = config.findItem(name);
        // Stops the row here if the schema has no item of that name, because every line after this
        // dereferences the pointer.
        QVERIFY(item);
        QCOMPARE(item->group(), group);
        QCOMPARE(item->key(), key);
        QCOMPARE(item->name(), name);
        QCOMPARE(typeOf(item), type);
        QCOMPARE(item->label(), label);
        QCOMPARE(item->toolTip(), toolTip);
        // Only the presence of a help text is compared. The exact wording of selected help texts
        // is checked in texts().
        QCOMPARE(!item->whatsThis().isEmpty(), hasWhatsThis);

        // Construction leaves every item at its default.
        QVERIFY(item->isDefault());
        const QVariant value = item->property();
        // The computed font defaults are derived from this font, so the expected sizes are worked
        // out from it again and hold on machines with a different system font size.
        const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        // The marker strings are handled first, as no item has one of them as its real default. Qt
        // numbers the days from Monday = 1 to Sunday = 7 and the item counts from 0, so a week
        // starting on Sunday gives 7 - 1 = 6.
        if (defaultValue == QVariant(QStringLiteral("locale"))) {
            QCOMPARE(value.toInt(), int(QLocale::system().firstDayOfWeek()) - 1);
        } else if (defaultValue == QVariant(QStringLiteral("time labels"))) {
            // This shows that the item uses the static function; the numbers that function returns
            // are pinned in computedFontSizes(). With a general size of 10, the expected value is
            // 16.
            QCOMPARE(value.value<QFont>().pointSize(), Orvane::BaseConfig::timeLabelsPointSize(general.pointSize()));
            QCOMPARE(value.value<QFont>().family(), general.family());
        } else if (defaultValue == QVariant(QStringLiteral("month view"))) {
            QCOMPARE(value.value<QFont>().pointSize(), Orvane::BaseConfig::monthViewPointSize(general.pointSize()));
        } else if (type == QLatin1String("enum") || type == QLatin1String("int")) {
            // Comparing plain ints makes the integer type held inside the two variants irrelevant.
            QCOMPARE(value.toInt(), defaultValue.toInt());
        } else {
            QCOMPARE(value, defaultValue);
        }

        // The type is tested as well as the cast, so an enum item that casts to ItemInt is not
        // measured against limits.
        auto *intItem = dynamic_cast<TalCoreConfigSkeleton::ItemInt *>(item);
        if (intItem && type == QLatin1String("int")) {
            // Rebuilds the notation of the table from the item: HourSize gives "4..30",
            // AutoSaveInterval gives "1.." and an item without bounds gives "..".
            const QString actualLimits = (intItem->hasMinValue() ? QString::number(intItem->minValue()) : QString())
                + QStringLiteral("..") + (intItem->hasMaxValue() ? QString::number(intItem->maxValue()) : QString());
            // An empty limits column means that no bounds are allowed, not that they are skipped,
            // so a bound added to the schema without a change in the table fails here.
            QCOMPARE(actualLimits, limits.isEmpty() ? QStringLiteral("..") : limits);
        }
        // Stays empty for items that are not enums, so the comparison below also proves that such
        // rows list no choices.
        QStringList actualChoices;
        if (auto *enumItem = dynamic_cast<TalCoreConfigSkeleton::ItemEnum *>(item)) {
            for (const auto &choice : enumItem->choices()) {
                actualChoices.append(choice.name);
            }
        }
        QCOMPARE(actualChoices, choices);
    }

    // Covers what the table test cannot see, since that looks items up one at a time: an item that
    // has no row, and a change in the order of items or groups.
    void schemaOrder()
    {
        Orvane::PrefsBase schema;
        const QList<TalConfigSkeletonItem *> items = schema.items();
        QCOMPARE(items.size(), 134);
        QStringList groups;
        for (const TalConfigSkeletonItem *item : items) {
            // Adds a group only when it differs from the one before, so the five items of "Save
            // Settings" give one entry. If the items of a group were split by another group, its
            // name would appear twice and the comparison would fail.
            if (groups.isEmpty() || groups.last() != item->group()) {
                groups.append(item->group());
            }
        }
        QCOMPARE(groups,
                 (QStringList{"Personal Settings", "Save Settings", "System Tray", "Time & Date", "General View",
                              "Agenda View", "Month View", "Todo View", "Colors", "Fonts", "Daybrook Plugins",
                              "Hidden Options", "Internal Settings", "Theming", "Theme/Month view"}));
        QCOMPARE(items.first()->name(), QStringLiteral("DefaultEmailAttachMethod"));
        QCOMPARE(items.last()->name(), QStringLiteral("UseSystemColor"));
        // Ties the schema to the file that the helpers write and read.
        QCOMPARE(schema.config()->name(), QStringLiteral("orvanerc"));
    }

    // Compares the wording of a few help texts, labels and tool tips in full. The adjacent string
    // literals are joined by the compiler, so the spaces at the ends of the pieces are part of the
    // expected text.
    void texts()
    {
        Orvane::PrefsBase schema;
        QCOMPARE(
            schema.findItem(QStringLiteral("ColorBusyDaysEnabled"))->whatsThis(),
            QStringLiteral("Check this box if you want agenda's background to be filled with a different color on days "
                           "which have at least one all day event marked as busy. Also, you can change the background "
                           "color used for this option on the Colors configuration page. Look for the \"Busy days "
                           "background color\" setting."));
        QCOMPARE(schema.findItem(QStringLiteral("UseSystemColor"))->whatsThis(),
                 QStringLiteral("Use system color. If enabled will ignore all other color settings"));
        QCOMPARE(
            schema.findItem(QStringLiteral("TodosUseCategoryColors"))->whatsThis(),
            QStringLiteral("Check this box so that to-dos will use tag colors and not colors specific to their due, "
                           "due today or overdue state"));
        const auto agenda =
            dynamic_cast<TalCoreConfigSkeleton::ItemEnum *>(schema.findItem(QStringLiteral("AgendaViewColors")));
        // Position 0 is CategoryInsideResourceOutside. The names speak of category and resource,
        // but the texts shown to the user say tag and calendar.
        QCOMPARE(agenda->choices().at(0).label, QStringLiteral("Tag inside, calendar outside"));
        QCOMPARE(agenda->choices().at(0).toolTip,
                 QStringLiteral("Draw agenda items in their tag color inside and calendar color for their border"));
        // Position 3 is ResourceOnly, so the tool tip names the calendar colour for both the
        // inside and the border.
        QCOMPARE(agenda->choices().at(3).toolTip,
                 QStringLiteral("Draw agenda items using their calendar color for the inside and border"));
        const auto month =
            dynamic_cast<TalCoreConfigSkeleton::ItemEnum *>(schema.findItem(QStringLiteral("MonthViewColors")));
        // Position 1 is MonthItemResourceInsideCategoryOutside: calendar colour inside, tag colour
        // for the border.
        QCOMPARE(month->choices().at(1).toolTip,
                 QStringLiteral("Draw month items in their calendar color inside and tag color for their border"));
        const auto display = dynamic_cast<TalCoreConfigSkeleton::ItemEnum *>(
            schema.findItem(QStringLiteral("AgendaViewCalendarDisplay")));
        QCOMPARE(display->choices().at(1).toolTip, QStringLiteral("Show two calendars side-by-side"));
        // Every choice of these three items needs a help text. The choice's name is given as the
        // failure message, since the loop would not otherwise show which one was empty.
        for (const auto *item : {agenda, month, display}) {
            for (const auto &choice : item->choices()) {
                QVERIFY2(!choice.whatsThis.isEmpty(), qPrintable(choice.name));
            }
        }
        const auto destination =
            dynamic_cast<TalCoreConfigSkeleton::ItemEnum *>(schema.findItem(QStringLiteral("Destination")));
        // The choices of Destination are the other way round from the ones picked above: they have
        // a help text but no tool tip.
        for (const auto &choice : destination->choices()) {
            QVERIFY(!choice.whatsThis.isEmpty());
            QVERIFY(choice.toolTip.isEmpty());
        }
    }

    // Each row gives a general font size and the two sizes derived from it. The rows fit
    // max(general + 4, 16) for the time labels and max(general - 2, 6) for the month view.
    void computedFontSizes_data()
    {
        QTest::addColumn<int>("general");
        QTest::addColumn<int>("timeLabels");
        QTest::addColumn<int>("monthView");
        // Here 10 + 4 = 14 is raised to the lower bound of 16, and 10 - 2 = 8 is used as it is.
        QTest::newRow("10 points") << 10 << 16 << 8;
        // Both results lie above their lower bounds: 14 + 4 = 18 and 14 - 2 = 12.
        QTest::newRow("14 points") << 14 << 18 << 12;
        // QFont::pointSize() returns -1 for a font whose size was set in pixels. The results then
        // have to be the lower bounds 16 and 6, not a tiny or negative size.
        QTest::newRow("sized in pixels") << -1 << 16 << 6;
    }

    // The functions are static, so the sizes can be tested without a config object and without
    // depending on the system font.
    void computedFontSizes()
    {
        QFETCH(int, general);
        QFETCH(int, timeLabels);
        QFETCH(int, monthView);
        QCOMPARE(Orvane::BaseConfig::timeLabelsPointSize(general), timeLabels);
        QCOMPARE(Orvane::BaseConfig::monthViewPointSize(general), monthView);
    }

    // Lists Qt time format strings and whether the clock should default to 24 hours. Only a
    // lower-case h together with an am/pm marker gives false in these rows.
    void twentyFourHourDefault_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("use24");
        QTest::newRow("am/pm, h") << QStringLiteral("h:mm:ss AP t") << false;
        // Qt accepts the marker as AP, A, ap or a, so a single lower-case a has to be recognised
        // too.
        QTest::newRow("am/pm lower case") << QStringLiteral("h:mm a") << false;
        QTest::newRow("H") << QStringLiteral("HH:mm:ss t") << true;
        // An upper-case H means 0 to 23 in Qt even when a marker is present, so H decides the
        // result.
        QTest::newRow("H with marker") << QStringLiteral("H:mm AP") << true;
        // Without an am/pm marker Qt formats a lower-case h as a 24-hour value as well, so the
        // letter alone does not mean a 12-hour clock.
        QTest::newRow("h without marker") << QStringLiteral("hh:mm:ss") << true;
        // With no format to judge by, the result falls to 24 hours.
        QTest::newRow("empty") << QString() << true;
    }

    void twentyFourHourDefault()
    {
        QFETCH(QString, format);
        QFETCH(bool, use24);
        QCOMPARE(Orvane::BaseConfig::use24HourClockDefault(format), use24);
    }

    // Checks the conversion from Qt's day numbers, Monday = 1 to Sunday = 7, to the stored range 0
    // to 6, first on the function itself and then on the default of a constructed schema.
    void weekStartDay()
    {
        QCOMPARE(Orvane::PrefsBase::weekStartDayFor(Qt::Sunday), 6);
        QCOMPARE(Orvane::PrefsBase::weekStartDayFor(Qt::Monday), 0);
        // en_US weeks start on Sunday.
        Orvane::PrefsBase schema;
        QCOMPARE(schema.item<qint32>(QStringLiteral("WeekStartDay"))->value(), 6);
    }

    // Each row gives the file text, the icon kinds expected in the agenda and month sets after
    // loading, and whether a warning about the array size is expected.
    void iconArrays_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("agenda");
        QTest::addColumn<QList<int>>("month");
        QTest::addColumn<bool>("tooBig");
        // With no stored arrays the defaults apply: kinds 0 to 5 for the agenda, and 0, 1, 2 and 5
        // for the month view.
        QTest::newRow("fresh file") << QByteArray() << QList<int>{0, 1, 2, 3, 4, 5} << QList<int>{0, 1, 2, 5} << false;
        // The doubled backslashes put the escape text \x00 into the file, and the config reader
        // has to decode it. Positions 9 and 10 are set: 9 is kept, 10 lies past the ten known
        // positions and is dropped with a warning. The month set keeps its default, as its key is
        // absent.
        QTest::newRow("eleven bytes") << QByteArray(
            "[Agenda View]\nagendaViewItemIcons=\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x01\\x01\n")
                                      << QList<int>{9} << QList<int>{0, 1, 2, 5} << true;
        // A key that is present but empty means that no icons are wanted. It must not be treated
        // like a missing key, which would bring back the default set.
        QTest::newRow("empty") << QByteArray("[Month View]\nmonthViewItemIcons=\n") << QList<int>{0, 1, 2, 3, 4, 5}
                               << QList<int>{} << false;
        // Bytes 0xff and 0x02 at positions 1 and 3 both count as set, so the test is for non-zero,
        // not for 1. The array has only four bytes, and the positions after it count as off.
        QTest::newRow("any non-zero byte") << QByteArray("[Month View]\nmonthViewItemIcons=\\x00\\xff\\x00\\x02\n")
                                           << QList<int>{0, 1, 2, 3, 4, 5} << QList<int>{1, 3} << false;
    }

    // Loads the file text of the row, compares both sets, then saves and reads the stored bytes
    // through a separate TalConfig.
    void iconArrays()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, agenda);
        QFETCH(QList<int>, month);
        QFETCH(bool, tooBig);
        writeLibraryFile(file);
        Orvane::BaseConfig config;
        // The icon sets are not filled by construction; load() is what gives them their stored or
        // default content.
        QVERIFY(config.mAgendaViewIcons.isEmpty());
        if (tooBig) {
            // Has to be registered before load() prints the warning. Qt Test also fails the row if
            // the message never comes, so this checks that the warning is given and that it names
            // the length, 11.
            QTest::ignoreMessage(QtWarningMsg, "Icon array is too big: 11");
        }
        config.load();
        // Turns the plain numbers of the table into the set type, so the rows can stay lists of
        // ints.
        auto toSet = [](const QList<int> &kinds) {
            Orvane::ItemIconSet set;
            for (int k : kinds) {
                set.insert(Orvane::ItemIcon(k));
            }
            return set;
        };
        QCOMPARE(config.mAgendaViewIcons, toSet(agenda));
        QCOMPARE(config.mMonthViewIcons, toSet(month));

        QVERIFY(config.save());
        // A second config object opened on the path itself shows what reached the disk,
        // independently of the state held by the object that saved it.
        TalConfig onDisk(libraryFile(), TalConfig::SimpleConfig);
        const QByteArray agendaBytes =
            onDisk.group(QStringLiteral("Agenda View")).readEntry(QStringLiteral("agendaViewItemIcons"), QByteArray());
        QCOMPARE(agendaBytes, Orvane::BaseConfig::bytesFromIcons(toSet(agenda)));
        // The stored array always has ten bytes, whatever length was read: the row with eleven
        // bytes comes back as ten after the save.
        QCOMPARE(agendaBytes.size(), 10);
        // The defaults are also compared with literal bytes, because the check above uses
        // bytesFromIcons() on both ends and would not notice a change of the format itself.
        if (file.isEmpty()) {
            // The length has to be passed, since a QByteArray made from a plain C string ends at
            // the first zero byte and would hold only six bytes here.
            QCOMPARE(agendaBytes, QByteArray("\x01\x01\x01\x01\x01\x01\x00\x00\x00\x00", 10));
            // Kinds 0, 1, 2 and 5 set the bytes at those positions and leave 3, 4 and 6 to 9 at
            // zero.
            QCOMPARE(onDisk.group(QStringLiteral("Month View"))
                         .readEntry(QStringLiteral("monthViewItemIcons"), QByteArray()),
                     QByteArray("\x01\x01\x01\x00\x00\x01\x00\x00\x00\x00", 10));
        }
    }

    // Colours of calendars that no longer exist, groups of the host and a
    // corrupt line all survive a load and a save; an invalid colour reads
    // back invalid.
    void fileRoundTrip()
    {
        // The line that is not a setting is the sixth line of this text, and the expected warnings
        // contain ":6:". Adding or removing a line above it means changing those patterns as well.
        const QByteArray original = "[Host Only]\n"
                                    "Window Size=800,600\n"
                                    "\n"
                                    "[Agenda View]\n"
                                    "Hour Size=31\n"
                                    "this is not a setting\n"
                                    "Show current-time line=false\n"
                                    "\n"
                                    "[Resources Colors]\n"
                                    "7=#ff0000\n"
                                    "1234567=#00ff00\n"
                                    "9=\n"
                                    "12=not a colour\n"
                                    "\n"
                                    "[Timescale]\n"
                                    "Timescale Timezones=Asia/Tokyo,America/New_York\n"
                                    "Dual Labels=true\n";
        writeLibraryFile(original);
        Orvane::BaseConfig config;
        // Each registered message is used up by one match, so the same pair is registered again
        // before every later step that reads the file.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(":6: not a key=value line")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"not a colour\".*does not parse")));
        config.load();
        // The file says 31 and the item allows at most 30, so the value in memory is pulled down
        // to the bound.
        QCOMPARE(config.item<qint32>(QStringLiteral("HourSize"))->value(), 30);
        QCOMPARE(config.item<bool>(QStringLiteral("BrindleEnabled"))->value(), false);
        QCOMPARE(config.mResourceColors.value(QStringLiteral("7")), QColor(255, 0, 0));
        QCOMPARE(config.mResourceColors.value(QStringLiteral("1234567")), QColor(0, 255, 0));
        // value() also returns an invalid colour for a missing key, so contains() is needed to
        // show that the empty entry "9=" was kept as an entry.
        QVERIFY(config.mResourceColors.contains(QStringLiteral("9")));
        QVERIFY(!config.mResourceColors.value(QStringLiteral("9")).isValid());
        QVERIFY(!config.mResourceColors.value(QStringLiteral("12")).isValid());
        // The stored value is a single line with a comma between the zones, and it has to come
        // back as a list in the same order.
        QCOMPARE(config.mTimeScaleTimezones,
                 (QStringList{QStringLiteral("Asia/Tokyo"), QStringLiteral("America/New_York")}));
        QVERIFY(config.mUseDualLabels);
        // The file has no entry for the clock, so the default derived from the locale's long time
        // format is expected.
        QCOMPARE(config.mUse24HourClock,
                 Orvane::BaseConfig::use24HourClockDefault(QLocale::system().timeFormat(QLocale::LongFormat)));

        // Adds an entry with an invalid colour to see how it is stored: the check of the written
        // text expects the bare line "3=".
        config.mResourceColors.insert(QStringLiteral("3"), QColor());
        // save() is expected to print the same two warnings as load(), so they are registered once
        // more before it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(":6: not a key=value line")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"not a colour\".*does not parse")));
        QVERIFY(config.save());
        const QByteArray written = readLibraryFile();
        // Entries that were not changed keep their text and place. Hour Size stays at 31 although
        // the item holds 30, so a save does not write the bounded value back, and the line that is
        // not a setting stays between its neighbours.
        QVERIFY2(written.startsWith("[Host Only]\nWindow Size=800,600\n\n[Agenda View]\nHour Size=31\n"
                                    "this is not a setting\nShow current-time line=false\n"),
                 written.constData());
        // The text "not a colour" survives although its colour in memory is invalid, so unchanged
        // entries are not rewritten from the map. The new key 3 goes after the entries already in
        // the group.
        QVERIFY2(written.contains("[Resources Colors]\n7=#ff0000\n1234567=#00ff00\n9=\n12=not a colour\n3=\n"),
                 written.constData());

        // The file object is shared with the first store, so only load() reads it.
        Orvane::BaseConfig again;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(":6: not a key=value line")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"not a colour\".*does not parse")));
        again.load();
        // The five entries are 7, 1234567, 9, 12 and 3. The count also proves that key 3 was
        // stored, which the check for an invalid colour below could not show by itself.
        QCOMPARE(again.mResourceColors.size(), 5);
        QVERIFY(!again.mResourceColors.value(QStringLiteral("3")).isValid());
        QCOMPARE(again.mResourceColors.value(QStringLiteral("7")), QColor(255, 0, 0));
    }

    // Checks that setters leave entries marked [$i] in the file as they are, and that entries
    // without the mark can still be changed.
    void lockedSettersChangeNothing()
    {
        // The mark follows the key, so it applies to that one entry and not to its group. In the
        // font text, the second field is the point size, here 7.
        writeLibraryFile("[Daybrook Plugins]\nSelectedPlugins[$i]=a,b\n\n[Fonts]\nMonthView Font[$i]=DejaVu "
                         "Sans,7,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\n");
        Orvane::BaseConfig config;
        // The marks are in the file, so it has to be loaded before the setters are tried.
        config.load();
        config.setSelectedPlugins({QStringLiteral("c")});
        QCOMPARE(config.selectedPlugins(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // Asks for 20 points; the getter still has to return the 7 from the file.
        config.setMonthViewFont(QFont(QStringLiteral("DejaVu Serif"), 20));
        QCOMPARE(config.monthViewFont().pointSize(), 7);
        // This entry carries no mark, so the setter has to take effect. It guards against a result
        // where the setters simply do nothing at all.
        config.setDecorationsAtAgendaViewTop({QStringLiteral("top")});
        QCOMPARE(config.decorationsAtAgendaViewTop(), QStringList{QStringLiteral("top")});
        // This font is in the same Fonts group as the locked month view font. That it changes to
        // 20 shows the lock does not spread to its neighbours.
        config.setAgendaTimeLabelsFont(QFont(QStringLiteral("DejaVu Serif"), 20));
        QCOMPARE(config.agendaTimeLabelsFont().pointSize(), 20);
    }
};

// weekStartDay() depends on the en_US locale given here: it expects 6, for a week that starts on
// Sunday. With a locale whose week starts on Monday the default would be 0.
ORVANE_TEST_MAIN(PrefsBaseTest, "Europe/Berlin", "en_US")

#include "test_prefsbase.moc"
