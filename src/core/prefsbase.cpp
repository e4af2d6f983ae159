/*
 * Builds the library's settings skeleton from one static table, so adding a setting normally means
 * adding a row and not writing registration code. The constructor walks the table from top to
 * bottom: a group row sets the current group, and an item row becomes an item bound to a fresh
 * slot in Private's storage, with its default and translated texts. The accessors then reach those
 * items by item name, not by a member of their own, so the names in the table and the names in the
 * accessors have to agree. Setters go through setUnlessImmutable, which leaves locked settings
 * alone.
 */
#include "prefsbase.h"

#include <QDateTime>
#include <QLocale>

#include <climits>
#include <deque>
#include <span>

#include "tali18n.h"

// Marks a schema text for extraction; it is looked up when the schema is built.
#define N_(text) QT_TRANSLATE_NOOP("liborvane6", text)

namespace {

// The translation domain that translated() searches at run time. It has to equal the literal
// inside N_ above, because the texts are marked under that one and looked up under this one; if
// they differ, the lookup goes to a different catalogue than the one the texts were marked for.
constexpr char kDomain[] = "liborvane6";
// Marks a bound as absent in Row::minimum and Row::maximum. INT_MIN was taken out of the usable
// range for this, so a row cannot ask for it as a real limit, while 0 and negative bounds remain
// possible.
constexpr int kNoLimit = INT_MIN;

// Selects, in the constructor's switch, the item class, the storage deque and the way the default
// text is parsed. Group is the exception: it creates no item and just changes the group for the
// rows after it. A new value needs a case in that switch, or the item pointer stays null when it
// is used after the switch.
enum class Kind { Group, Bool, Int, Enum, String, StringList, Color, Font, DateTime };
// Names a default that is worked out at run time because it cannot be written as fixed text in the
// table. WeekStartDay takes it from the system locale; None means that the row's defaultValue
// counts.
enum class Computed { None, WeekStartDay };

// One option of an Enum row. Its number is not stored here: it is the position in the array,
// counted from 0, and the row's default refers to that position. Reordering or inserting options
// therefore changes what the existing numbers mean; a new option belongs at the end.
struct Choice {
    // The untranslated identifier of the option. It is not marked with N_ and is passed on as
    // Latin-1, so it stays the same in every language.
    const char *name;
    // Marked with N_ in the tables and translated when the item is built, as are the two texts
    // below.
    const char *label;
    // Null becomes an empty string through translated(). An option that has a whatsThis text but
    // no tooltip must still write nullptr here, since the fields are filled by position.
    const char *toolTip = nullptr;
    const char *whatsThis = nullptr;
};

// One row of the schema: a group (it becomes the current group) or an item
// of the current group. The default is in the settings text form of the
// item's type (a time of day "hh:mm" for date-times, comma-separated lists);
// null gives the type's empty value (fonts: the application font). A null
// name is the key without its blanks.
struct Row {
    // The rows are filled by position, so the order of these fields is part of the table's format.
    // A new field belongs at the end with a default value; placed in the middle, it would shift
    // the later values of the existing rows.
    Kind kind;
    // For a group row this is the group's name, for an item row its entry in the settings file,
    // blanks included. Changing the text of an existing item makes the program look for a
    // different entry, so a value saved under the old one is no longer found.
    const char *key;
    // Needed where the accessors' name cannot be had by dropping blanks. "Show current-time line"
    // would turn into "Showcurrent-timeline", so its row gives BrindleEnabled instead. "Hour Size"
    // turns into HourSize and needs nothing here.
    const char *name = nullptr;
    // How this text is read depends on the kind, and nothing checks it at compile time. A mistyped
    // number ends up as 0 and a mistyped bool as false, without any message.
    const char *defaultValue = nullptr;
    const char *label = nullptr;
    const char *toolTip = nullptr;
    const char *whatsThis = nullptr;
    // Read for Enum rows alone. It may be empty even there: WeekStartDay has no options listed,
    // and its value is simply the day number.
    std::span<const Choice> choices = {};
    // Both bounds are read for Int rows alone, and either may be given without the other. "Auto
    // Save Interval" has a minimum of 1 and no maximum, while "Hour Size" is held between 4 and
    // 30.
    int minimum = kNoLimit;
    int maximum = kNoLimit;
    // Last in the struct because a single row sets it. That row, WeekStartDay, has to spell out
    // the empty choices and both kNoLimit values to get this far.
    Computed computed = Computed::None;
};

// The row's default "0" picks the first entry, Ask. Keep the order, since the position is the
// number the setting holds.
constexpr Choice kDefaultEmailAttachMethodChoices[] = {
    {"Ask", N_("Always ask")},
    {"Link", N_("Only attach link to message")},
    {"InlineFull", N_("Attach complete message")},
    {"InlineBody", N_("Attach message without attachments")},
};

// The row's default is "1", so a new installation starts with askDestination, the second entry,
// and not with the first. The tooltips are written as nullptr to reach the longer text after them.
constexpr Choice kDestinationChoices[] = {
    {"standardDestination", N_("Be added to the standard calendar"), nullptr,
     N_("New events, to-dos and journal entries are added to the standard calendar without asking.")},
    {"askDestination", N_("Be asked which calendar to use"), nullptr,
     N_("For each new event, to-do or journal entry you are asked which calendar it is added to.")},
};

// The order is fixed by the numbers that Prefs::agendaViewColors documents: 0 tag inside and
// calendar outside, 1 the reverse, 2 tag only, 3 calendar only. Callers compare against those
// numbers, so an entry must not be moved.
constexpr Choice kAgendaViewColorsChoices[] = {
    {"CategoryInsideResourceOutside", N_("Tag inside, calendar outside"),
     N_("Draw agenda items in their tag color inside and calendar color for their border"),
     N_("Agenda view items are filled with the color of their first tag and framed in the color of their calendar.")},
    {"ResourceInsideCategoryOutside", N_("Calendar inside, tag outside"),
     N_("Draw agenda items in their calendar color inside and tag color for their border"),
     N_("Agenda view items are filled with the color of their calendar and framed in the color of their first tag.")},
    {"CategoryOnly", N_("Only tag"), N_("Draw agenda items using their tag color for the inside and border"),
     N_("Agenda view items are filled and framed in the color of their first tag.")},
    {"ResourceOnly", N_("Only calendar"), N_("Draw agenda items using their calendar color for the inside and border"),
     N_("Agenda view items are filled and framed in the color of their calendar.")},
};

// The default "0" is CalendarsMerged; 1 puts the calendars side by side and 2 puts them behind
// tabs.
constexpr Choice kAgendaViewCalendarDisplayChoices[] = {
    {"CalendarsMerged", N_("Merge all calendars into one view"), N_("Show all calendars merged together"),
     N_("The items of all calendars are shown together in one agenda view.")},
    {"CalendarsSideBySide", N_("Show calendars side by side"), N_("Show two calendars side-by-side"),
     N_("Each calendar is shown in an agenda view of its own, side by side with the others.")},
    {"AllCalendarViews", N_("Switch between views with tabs"), N_("Tab through calendars"),
     N_("Each calendar is shown in an agenda view of its own; tabs switch between them.")},
};

// Runs parallel to the agenda colour options, entry by entry, because Prefs documents
// monthViewColors as having the same meaning. A change of order in one array has to be made in the
// other. The names carry a MonthItem prefix, which keeps them distinct from the agenda ones.
constexpr Choice kMonthViewColorsChoices[] = {
    {"MonthItemCategoryInsideResourceOutside", N_("Tag inside, calendar outside"),
     N_("Draw month items in their tag color inside and calendar color for their border"),
     N_("Month view items are filled with the color of their first tag and framed in the color of their calendar.")},
    {"MonthItemResourceInsideCategoryOutside", N_("Calendar inside, tag outside"),
     N_("Draw month items in their calendar color inside and tag color for their border"),
     N_("Month view items are filled with the color of their calendar and framed in the color of their first tag.")},
    {"MonthItemCategoryOnly", N_("Only tag"), N_("Draw month items using their tag color for the inside and border"),
     N_("Month view items are filled and framed in the color of their first tag.")},
    {"MonthItemResourceOnly", N_("Only calendar"),
     N_("Draw month items using their calendar color for the inside and border"),
     N_("Month view items are filled and framed in the color of their calendar.")},
};

constexpr Choice kDefaultTodoAttachMethodChoices[] = {
    {"TodoAttachAsk", N_("Always ask")},
    {"TodoAttachLink", N_("Only attach link to message")},
    {"TodoAttachInlineFull", N_("Attach complete message")},
};

// The schema, group by group, in file order.
const Row kSchema[] = {
    {Kind::Group, "Personal Settings"},
    {Kind::Enum, "DefaultEmailAttachMethod", nullptr, "0", N_("Default Email Attachment Method"), nullptr,
     N_("Choose what is attached when an e-mail is dropped onto the calendar: ask each time, only a link to the "
        "message, the complete message, or the message without its attachments."),
     kDefaultEmailAttachMethodChoices},

    {Kind::Group, "Save Settings"},
    {Kind::Bool, "Html With Save", nullptr, "false", N_("Export to HTML with every save"), nullptr,
     N_("Check this box to export the calendar to an HTML file every time it is saved.")},
    {Kind::Bool, "Auto Save", nullptr, "true", N_("Enable automatic saving of manually opened calendar files"), nullptr,
     N_("Check this box to save calendar files that were opened by hand automatically, at the interval set below, so "
        "that no change is lost.")},
    {Kind::Int,
     "Auto Save Interval",
     nullptr,
     "10",
     N_("Save &interval in minutes"),
     nullptr,
     N_("Set the number of minutes between automatic saves of calendar files that were opened by hand."),
     {},
     1},
    {Kind::Bool, "Confirm Deletes", "Confirm", "true", N_("Confirm deletes"), nullptr,
     N_("Check this box to be asked for confirmation before an event, to-do or journal entry is deleted.")},
    {Kind::Enum, "Destination", nullptr, "1", N_("New Events, To-dos and Journal Entries Should"), nullptr, nullptr,
     kDestinationChoices},

    {Kind::Group, "System Tray"},
    {Kind::Bool, "ShowReminderDaemon", nullptr, "true", N_("Show Reminder Daemon in the System Tray"), nullptr,
     N_("Check this box to show the reminder daemon in the system tray.")},

    {Kind::Group, "Time & Date"},
    {Kind::String, "TimeZoneId", nullptr, nullptr, N_("TimeZoneId"), nullptr,
     N_("Select the time zone in which dates and times of events and to-dos are shown.")},
    {Kind::DateTime, "DayBegins", nullptr, "07:00", N_("Day begins at"), nullptr,
     N_("Enter the start time for events here. It should be the earliest time that you use for events, as it is "
        "displayed at the top.")},
    {Kind::DateTime, "WorkingHoursStart", nullptr, "08:00", N_("Daily starting hour"), nullptr,
     N_("Enter the start time for the hours of the working day here. The working hours are marked in color in the "
        "agenda view.")},
    {Kind::DateTime, "WorkingHoursEnd", nullptr, "17:00", N_("Daily ending hour"), nullptr,
     N_("Enter the ending time for the hours of the working day here. The working hours are marked in color in the "
        "agenda view.")},
    {Kind::Enum,
     "WeekStartDay",
     nullptr,
     nullptr,
     N_("Weekly start day:"),
     N_("Select the first day of each week"),
     N_("Select the first day of each week. Normally you do not have to change this."),
     {},
     kNoLimit,
     kNoLimit,
     Computed::WeekStartDay},

    {Kind::Group, "General View"},
    {Kind::Bool, "Enable ToolTips", nullptr, "true", N_("Enable tooltips for displaying summaries"), nullptr,
     N_("Check this box to show the summary of an event, to-do or journal entry in a tooltip when the mouse rests over "
        "it.")},
    {Kind::Bool, "TodosUseCategoryColors", nullptr, "false", N_("To-dos use tag colors"), nullptr,
     N_("Check this box so that to-dos will use tag colors and not colors specific to their due, due today or overdue "
        "state")},
    {Kind::Int, "Next X Days", nullptr, "3", N_("Next x days"),
     N_("Show this many days at a time in the Next \"x\" days view"),
     N_("Select the number of days shown at a time in the Next \"x\" days view.")},
    {Kind::Bool, "Show Daily Recurrences", "DailyRecur", "true", N_("Show items that recur daily"), nullptr,
     N_("Check this box to show items that recur daily in the date navigator; uncheck it to keep the navigator free of "
        "them.")},
    {Kind::Bool, "Show Weekly Recurrences", "WeeklyRecur", "true", N_("Show items that recur weekly"), nullptr,
     N_("Check this box to show items that recur weekly in the date navigator; uncheck it to keep the navigator free "
        "of them.")},
    {Kind::Bool, "Highlight To-dos", "HighlightTodos", "true", N_("Show to-dos instead of events when in Todo View"),
     nullptr,
     N_("Check this box so that the date navigator shows the days with to-dos, instead of the days with events, while "
        "the to-do view is shown.")},
    {Kind::Bool, "Highlight Journals", nullptr, "true", N_("Show journals instead of events when in Journal View"),
     nullptr,
     N_("Check this box so that the date navigator shows the days with journal entries, instead of the days with "
        "events, while the journal view is shown.")},
    {Kind::Bool, "Week Numbers Show Work Week", "WeekNumbersShowWork", "false",
     N_("Week numbers select a work week when in work week mode"), nullptr,
     N_("Check this box so that clicking a week number while work week mode is on selects the work week only, not the "
        "whole week.")},

    {Kind::Group, "Agenda View"},
    {Kind::Int,
     "Hour Size",
     nullptr,
     "10",
     N_("Hour size"),
     N_("Set the height (in pixels) for an hour in the agenda grid"),
     N_("Set the height in pixels of one row of the agenda grid. A bigger value makes the agenda taller and gives each "
        "item more room for its text."),
     {},
     4,
     30},
    {Kind::Bool, "Draw Bold Even Hour Grid Lines", "EnableAgendaBoldEvenHours", "false",
     N_("Draw bold horizontal grid lines for the even hours"), N_("Draw bolder even hour grid lines"),
     N_("Check this box to draw the horizontal grid lines of the even hours bolder than the others in the agenda "
        "view.")},
    {Kind::Bool, "Show Icons in Agenda View", "EnableAgendaItemIcons", "true", N_("Show icons in agenda view items"),
     N_("Display icons in agenda view items"),
     N_("Check this box to show icons (alarm, recurrence and so on) in agenda view items.")},
    {Kind::Bool, "Show Incidence Descriptions in Agenda View", "EnableAgendaItemDesc", "false",
     N_("Show incidence descriptions in agenda view items"), N_("Display incidence descriptions in agenda view items"),
     N_("Check this box to show the description of an event or to-do in its agenda view item, below the summary.")},
    {Kind::Bool, "Show Incidence Locations in Agenda View", "EnableAgendaItemLocation", "false",
     N_("Show incidence locations in agenda view items"), N_("Display incidence locations in agenda view items"),
     N_("Check this box to show the location of an event or to-do in its agenda view item.")},
    {Kind::Bool, "ShowTodosAgendaView", nullptr, "true", N_("Show to-dos"), N_("Display to-dos in the agenda view"),
     N_("Check this box to show the to-dos on their due dates in the agenda view.")},
    {Kind::Bool, "Show current-time line", "BrindleEnabled", "true", N_("Show current-time (Brindle) line"),
     N_("Display the current-time indicator"),
     N_("Check this box to show a line across the agenda view at the current time (the Brindle line).")},
    {Kind::Bool, "Current-time line shows seconds", "BrindleShowSeconds", "false",
     N_("Show seconds on the current-time (Brindle) line"), N_("Display seconds with the current-time indicator"),
     N_("Check this box to show the seconds in the time label of the current-time line.")},
    {Kind::Bool, "SelectionStartsEditor", nullptr, "false",
     N_("Time range selection in agenda view starts event editor"),
     N_("Enable automatic event editor with time range selection"),
     N_("Check this box to start the event editor as soon as a time range is selected in the agenda view.")},
    {Kind::Enum, "AgendaViewColors", nullptr, "0", N_("Color Usage"), nullptr, nullptr, kAgendaViewColorsChoices},
    {Kind::Bool, "ColorBusyDaysEnabled", nullptr, "false", N_("Color busy days with a different background color"),
     nullptr,
     N_("Check this box if you want agenda's background to be filled with a different color on days which have at "
        "least one all day event marked as busy. Also, you can change the background color used for this option on the "
        "Colors configuration page. Look for the \"Busy days background color\" setting.")},
    {Kind::Enum, "AgendaViewCalendarDisplay", nullptr, "0", N_("Multiple Calendar Display"), nullptr, nullptr,
     kAgendaViewCalendarDisplayChoices},

    {Kind::Group, "Month View"},
    {Kind::Bool, "Show Icons in Month View", "EnableMonthItemIcons", "true", N_("Show icons in month view items"),
     N_("Display icons in month view items"),
     N_("Check this box to show icons (alarm, recurrence and so on) in month view items.")},
    {Kind::Bool, "Show time in Month View", "ShowTimeInMonthView", "false",
     N_("Show start-times without end-times in month view items"),
     N_("Display start-time without the end-time in month view items"),
     N_("Check this box to show the start time, without the end time, of an event in its month view item.")},
    {Kind::Bool, "Show end-time in Month View", "ShowEndTimeInMonthView", "false",
     N_("Show the start-time and the end-time in month view items"),
     N_("Display the start and end times in month view items"),
     N_("Check this box to show the start time and the end time of an event in its month view item.")},
    {Kind::Bool, "ShowTodosMonthView", nullptr, "true", N_("Show to-dos"), N_("Display to-dos in the month view"),
     N_("Check this box to show the to-dos on their due dates in the month view.")},
    {Kind::Bool, "ShowJournalsMonthView", nullptr, "true", N_("Show journals"),
     N_("Display journals in the month view"), N_("Check this box to show the journal entries in the month view.")},
    {Kind::Bool, "ShowHolidaysMonthView", nullptr, "true", N_("Show holidays"),
     N_("Display holidays in the month view"), N_("Check this box to show the holidays in the month view.")},
    {Kind::Bool, "ShowHolidaysBackgroundMonthView", nullptr, "false",
     N_("Use the Holiday background color when a holiday lands on the date"), N_("Display holidays in the month view"),
     N_("Check this box to fill the background of a date that is a holiday with the holiday color in the month view.")},
    {Kind::Bool, "Full View Month", nullptr, "false", N_("Month view uses full window"), nullptr,
     N_("Check this box so that the month view uses the full window when it is shown.")},
    {Kind::Enum, "MonthViewColors", nullptr, "0", N_("Color Usage"), nullptr, nullptr, kMonthViewColorsChoices},
    {Kind::Bool, "ColorMonthBusyDaysEnabled", nullptr, "false", N_("Color busy days with a different background color"),
     nullptr,
     N_("Check this box if you want the month view's background to be filled with a different color on days which have "
        "at least one all day event marked as busy. The color is set on the Colors configuration page as the \"Busy "
        "days background color\".")},

    {Kind::Group, "Todo View"},
    {Kind::Bool, "Sort Completed Todos Separately", nullptr, "true",
     N_("Always display completed to-dos at the bottom of the list"), nullptr,
     N_("Check this box so that completed to-dos are always listed at the bottom of the to-do list, whatever the sort "
        "order.")},
    {Kind::Bool, "Full View Todo", nullptr, "true", N_("To-do list view uses full window"), nullptr,
     N_("Check this box so that the to-do view uses the full window when it is shown.")},
    {Kind::Bool, "Flat List Todo", nullptr, "false", N_("Display to-dos in a flat list"),
     N_("Display to-dos as a flat list instead of a hierarchical tree"),
     N_("Check this box to show the to-dos as a flat list instead of a tree of to-dos and their sub-to-dos.")},
    {Kind::Bool, "Record Todos In Journals", nullptr, "false", N_("Record completed to-dos in journal entries"),
     nullptr, N_("Check this box to add an entry to the journal of the day whenever a to-do is completed.")},

    {Kind::Group, "Colors"},
    {Kind::Color, "Holiday Color", nullptr, "#ff6464", N_("Holiday color"), nullptr,
     N_("Select the color used for holidays in the agenda and month views.")},
    {Kind::Color, "AgendaBackgroundColor", "AgendaBgColor", "#ffffff", N_("Agenda view background color"), nullptr,
     N_("Select the background color of the agenda view.")},
    {Kind::Color, "ViewBackgroundBusyColor", "ViewBgBusyColor", "#88ffdb",
     N_("Agenda/Month view background busy color"), nullptr,
     N_("Select the background color of busy days in the agenda and month views.")},
    {Kind::Color, "Agenda BrindleLine Line Color", nullptr, "#ff0000", N_("Agenda view current-time line color"),
     N_("Use this color for the Agenda View current-time (Brindle) line"),
     N_("Select the color of the current-time line (the Brindle line) of the agenda view.")},
    {Kind::Color, "WorkingHoursColor", nullptr, "#ffeb9a", N_("Working hours color"), nullptr,
     N_("Select the color that marks the working hours in the agenda view.")},
    {Kind::Color, "Todo due today Color", "TodoDueTodayColor", "#ffc832", N_("To-do due today color"), nullptr,
     N_("Select the color of to-dos that are due today.")},
    {Kind::Color, "Todo overdue Color", "TodoOverdueColor", "#ff6464", N_("To-do overdue color"), nullptr,
     N_("Select the color of to-dos that are overdue.")},

    {Kind::Group, "Fonts"},
    {Kind::Font, "Agenda TimeLabels Font", nullptr, nullptr, N_("Time bar"), nullptr,
     N_("Select the font of the time labels beside the agenda view.")},
    {Kind::Font, "MonthView Font", nullptr, nullptr, N_("Month view"), nullptr,
     N_("Select the font of the items in the month view.")},
    {Kind::Font, "AgendaView Font", nullptr, nullptr, N_("Agenda view"), nullptr,
     N_("Select the font of the items in the agenda view.")},
    {Kind::Font, "Agenda BrindleLine Font", nullptr, nullptr, N_("Current-time line"), nullptr,
     N_("Select the font of the time label of the current-time line.")},

    {Kind::Group, "Daybrook Plugins"},
    {Kind::StringList, "SelectedPlugins", nullptr, nullptr, N_("SelectedPlugins")},

    {Kind::Group, "Hidden Options"},
    {Kind::Bool, "Quick Todo", "EnableQuickTodo", "true", N_("Quick Todo")},
    {Kind::Bool, "Todo Quick Search", "EnableTodoQuickSearch", "true", N_("Todo Quick Search")},
    {Kind::Enum, "DefaultTodoAttachMethod", nullptr, "2", N_("Default todo attachment method"), nullptr,
     N_("Choose what is attached when an e-mail is dropped onto the to-do list: ask each time, only a link to the "
        "message, or the complete message."),
     kDefaultTodoAttachMethodChoices},
    {Kind::Bool, "CompactDialogs", nullptr, "false", N_("CompactDialogs")},
    {Kind::Bool, "ShowMenuBar", nullptr, "true", N_("ShowMenuBar")},

    {Kind::Group, "Internal Settings"},
    {Kind::Int, "DefaultResourceColorSeed", nullptr, "0", N_("DefaultResourceColorSeed")},
    {Kind::StringList, "DefaultResourceColors", nullptr, "#c1d4e7,#d0e7c1,#e3e7c1,#e7c1e6,#a1b1c1",
     N_("DefaultResourceColors")},
    {Kind::Bool, "AssignDefaultResourceColors", nullptr, "true", N_("AssignDefaultResourceColors")},
    {Kind::StringList, "Decorations At Month View Top", nullptr, nullptr, N_("Decorations At Month View Top")},
    {Kind::StringList, "Decorations At Agenda View Top", nullptr, nullptr, N_("Decorations At Agenda View Top")},
    {Kind::StringList, "Decorations At Agenda View Bottom", nullptr, nullptr, N_("Decorations At Agenda View Bottom")},

    {Kind::Group, "Theming"},
    {Kind::Color, "Agenda Grid Background Color", nullptr, "#ffffff", N_("Agenda view background color"), nullptr,
     N_("Select the background color of the agenda grid.")},
    {Kind::String, "Agenda Grid Background Image", nullptr, nullptr, N_("Agenda Grid Background Image")},
    {Kind::Color, "Agenda Grid Highlight Color", nullptr, "#6464ff", N_("Highlight color"), nullptr,
     N_("Select the color of the selected time range in the agenda grid.")},
    {Kind::Color, "Agenda Grid WorkHours Background Color", nullptr, "#e1e1ff", N_("Working hours color"), nullptr,
     N_("Select the background color of the working hours in the agenda grid.")},
    {Kind::String, "Agenda Grid WorkHours Background Image", nullptr, nullptr,
     N_("Agenda Grid WorkHours Background Image")},
    {Kind::Color, "Agenda CalendarItems Background Color", nullptr, "#ff6464",
     N_("Agenda CalendarItems Background Color")},
    {Kind::String, "Agenda CalendarItems Background Image", nullptr, nullptr,
     N_("Agenda CalendarItems Background Image")},
    {Kind::Font, "Agenda CalendarItems Font", nullptr, nullptr, N_("Agenda CalendarItems Font")},
    {Kind::Color, "Agenda CalendarItems Frame Color", nullptr, "#ff6464", N_("Agenda CalendarItems Frame Color")},
    {Kind::String, "Agenda CalendarItems Icon", nullptr, nullptr, N_("Agenda CalendarItems Icon")},
    {Kind::String, "Agenda CalendarItems Events Background Image", nullptr, nullptr,
     N_("Agenda CalendarItems Events Background Image")},
    {Kind::Font, "Agenda CalendarItems Events Font", nullptr, nullptr, N_("Agenda CalendarItems Events Font")},
    {Kind::Color, "Agenda CalendarItems Events Frame Color", nullptr, "#ff6464",
     N_("Agenda CalendarItems Events Frame Color")},
    {Kind::String, "Agenda CalendarItems Events Icon", nullptr, nullptr, N_("Agenda CalendarItems Events Icon")},
    {Kind::Color, "Agenda CalendarItems ToDos Background Color", nullptr, "#ff6464",
     N_("Agenda CalendarItems ToDos Background Color")},
    {Kind::String, "Agenda CalendarItems ToDos Background Image", nullptr, nullptr,
     N_("Agenda CalendarItems ToDos Background Image")},
    {Kind::Font, "Agenda CalendarItems ToDos Font", nullptr, nullptr, N_("Agenda CalendarItems ToDos Font")},
    {Kind::Color, "Agenda CalendarItems ToDos Frame Color", nullptr, "#ff6464",
     N_("Agenda CalendarItems ToDos Frame Color")},
    {Kind::String, "Agenda CalendarItems ToDos Icon", nullptr, nullptr, N_("Agenda CalendarItems ToDos Icon")},
    {Kind::Color, "Agenda CalendarItems ToDos DueToday Background Color", nullptr, "#ffc832",
     N_("To-do due today color"), nullptr,
     N_("Select the background color of agenda items of to-dos that are due today.")},
    {Kind::String, "Agenda CalendarItems ToDos DueToday Background Image", nullptr, nullptr,
     N_("Agenda CalendarItems ToDos DueToday Background Image")},
    {Kind::Font, "Agenda CalendarItems ToDos DueToday Font", nullptr, nullptr,
     N_("Agenda CalendarItems ToDos DueToday Font")},
    {Kind::Color, "Agenda CalendarItems ToDos DueToday Frame Color", nullptr, "#808080",
     N_("Agenda CalendarItems ToDos DueToday Frame Color")},
    {Kind::String, "Agenda CalendarItems ToDos DueToday Icon", nullptr, nullptr,
     N_("Agenda CalendarItems ToDos DueToday Icon")},
    {Kind::Color, "Agenda CalendarItems ToDos Overdue Background Color", nullptr, "#ff6464", N_("To-do overdue color"),
     nullptr, N_("Select the background color of agenda items of to-dos that are overdue.")},
    {Kind::String, "Agenda CalendarItems ToDos Overdue Background Image", nullptr, nullptr,
     N_("Agenda CalendarItems ToDos Overdue Background Image")},
    {Kind::Font, "Agenda CalendarItems ToDos Overdue Font", nullptr, nullptr,
     N_("Agenda CalendarItems ToDos Overdue Font")},
    {Kind::Color, "Agenda CalendarItems ToDos Overdue Frame Color", nullptr, "#808080",
     N_("Agenda CalendarItems ToDos Overdue Frame Color")},
    {Kind::String, "Agenda CalendarItems ToDos Overdue Icon", nullptr, nullptr,
     N_("Agenda CalendarItems ToDos Overdue Icon")},
    {Kind::Color, "Agenda Holidays Background Color", nullptr, "#ff6464", N_("Holiday color"), nullptr,
     N_("Select the background color of holidays in the agenda grid.")},
    {Kind::String, "Agenda Holidays Background Image", nullptr, nullptr, N_("Agenda Holidays Background Image")},

    {Kind::Group, "Theme/Month view"},
    {Kind::Color, "Month Grid Background Color", nullptr, "#ffffff", N_("Month view background color"), nullptr,
     N_("Select the background color of the month grid.")},
    {Kind::String, "Month Grid Background Image", nullptr, nullptr, N_("Month Grid Background Image")},
    {Kind::Color, "Month Grid Highlight Color", nullptr, "#6464ff", N_("Highlight color"), nullptr,
     N_("Select the color of the selected days in the month grid.")},
    {Kind::Color, "Month Grid WorkHours Background Color", nullptr, "#e1e1ff", N_("Working hours color"), nullptr,
     N_("Select the background color of the working days in the month grid.")},
    {Kind::Color, "Month Today Color", nullptr, "#ffffff", N_("Month view today background color"),
     N_("Set the background color for today's date in month view"),
     N_("Select the background color of today's date in the month view.")},
    {Kind::String, "Month Grid WorkHours Background Image", nullptr, nullptr,
     N_("Month Grid WorkHours Background Image")},
    {Kind::Color, "Month CalendarItems Background Color", nullptr, "#ff6464",
     N_("Month CalendarItems Background Color")},
    {Kind::String, "Month CalendarItems Background Image", nullptr, nullptr,
     N_("Month CalendarItems Background Image")},
    {Kind::Font, "Month CalendarItems Font", nullptr, nullptr, N_("Month CalendarItems Font")},
    {Kind::Color, "Month CalendarItems Frame Color", nullptr, "#ff6464", N_("Month CalendarItems Frame Color")},
    {Kind::String, "Month CalendarItems Icon", nullptr, nullptr, N_("Month CalendarItems Icon")},
    {Kind::Color, "Month CalendarItems Events Background Color", nullptr, "#97eb79", N_("Default event color"), nullptr,
     N_("Select the color of events in the month view that have no calendar or tag color of their own.")},
    {Kind::String, "Month CalendarItems Events Background Image", nullptr, nullptr,
     N_("Month CalendarItems Events Background Image")},
    {Kind::Font, "Month CalendarItems Events Font", nullptr, nullptr, N_("Month CalendarItems Events Font")},
    {Kind::Color, "Month CalendarItems Events Frame Color", nullptr, "#ff6464",
     N_("Month CalendarItems Events Frame Color")},
    {Kind::String, "Month CalendarItems Events Icon", nullptr, nullptr, N_("Month CalendarItems Events Icon")},
    {Kind::Color, "Month CalendarItems ToDos Background Color", nullptr, "#ff6464",
     N_("Month CalendarItems ToDos Background Color")},
    {Kind::String, "Month CalendarItems ToDos Background Image", nullptr, nullptr,
     N_("Month CalendarItems ToDos Background Image")},
    {Kind::Font, "Month CalendarItems ToDos Font", nullptr, nullptr, N_("Month CalendarItems ToDos Font")},
    {Kind::Color, "Month CalendarItems ToDos Frame Color", nullptr, "#ff6464",
     N_("Month CalendarItems ToDos Frame Color")},
    {Kind::String, "Month CalendarItems ToDos Icon", nullptr, nullptr, N_("Month CalendarItems ToDos Icon")},
    {Kind::Color, "Month CalendarItems ToDos DueTodayBackground Color", nullptr, "#ffc832", N_("To-do due today color"),
     nullptr, N_("Select the background color of month items of to-dos that are due today.")},
    {Kind::String, "Month CalendarItems ToDos DueToday Background Image", nullptr, nullptr,
     N_("Month CalendarItems ToDos DueToday Background Image")},
    {Kind::Font, "Month CalendarItems ToDos DueToday Font", nullptr, nullptr,
     N_("Month CalendarItems ToDos DueToday Font")},
    {Kind::Color, "Month CalendarItems ToDos DueToday Frame Color", nullptr, "#808080",
     N_("Month CalendarItems ToDos DueToday Frame Color")},
    {Kind::String, "Month CalendarItems ToDos DueToday Icon", nullptr, nullptr,
     N_("Month CalendarItems ToDos DueToday Icon")},
    {Kind::Color, "Month CalendarItems ToDos Overdue Background Color", nullptr, "#ff6464", N_("To-do overdue color"),
     nullptr, N_("Select the background color of month items of to-dos that are overdue.")},
    {Kind::String, "Month CalendarItems ToDos Overdue Background Image", nullptr, nullptr,
     N_("Month CalendarItems ToDos Overdue Background Image")},
    {Kind::Font, "Month CalendarItems ToDos Overdue Font", nullptr, nullptr,
     N_("Month CalendarItems ToDos Overdue Font")},
    {Kind::Color, "Month CalendarItems ToDos Overdue Frame Color", nullptr, "#808080",
     N_("Month CalendarItems ToDos Overdue Frame Color")},
    {Kind::String, "Month CalendarItems ToDos Overdue Icon", nullptr, nullptr,
     N_("Month CalendarItems ToDos Overdue Icon")},
    {Kind::Color, "Month Holidays Background Color", nullptr, "#ff6464", N_("Holiday color"), nullptr,
     N_("Select the background color of holidays in the month grid.")},
    {Kind::String, "Month Holidays Background Image", nullptr, nullptr, N_("Month Holidays Background Image")},
    {Kind::Bool, "Use System Color", nullptr, "true", N_("Use system color"), nullptr,
     N_("Use system color. If enabled will ignore all other color settings")},
};

// Turns a text marked with N_ into the user's language. It runs while the skeleton is being
// constructed, so the language in force at that moment decides the labels; the items hold finished
// strings and do not follow a later change of language.
QString translated(const char *text)
{
    // The null test comes first because optional texts are null in the table; they give an empty
    // string and skip the lookup.
    return text ? tali18nd(kDomain, text) : QString();
}

// Turns a default such as "07:00" into a full date-time, here 1 January 1752 at 07:00 local time.
// Because all such defaults share one date, comparing two of them compares their times of day:
// 08:00 sorts before 17:00. The text needs two digits for the hour and for the minute, as in
// "07:00".
QDateTime timeOfDay(const char *text)
{
    // The views use the time of day only; the date is the schema's fixed one.
    return QDateTime(QDate(1752, 1, 1), QTime::fromString(QString::fromLatin1(text), QStringLiteral("hh:mm")));
}

// Splits a default at its commas. "#c1d4e7,#d0e7c1" gives two entries, and "a,,b" would also give
// two, since empty parts are dropped. Blanks around a comma are kept as part of the entry, and an
// entry cannot contain a comma itself.
QStringList listValue(const char *text)
{
    // Null gives an empty list, which is the default of the list rows other than
    // DefaultResourceColors.
    return text ? QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList();
}

} // namespace

namespace Orvane {

// The values the items are bound to. Deques keep their elements in place
// as they grow, so the items' references stay valid.
struct PrefsBase::Private {
    // A deque of bool holds real bool objects. A vector of bool would pack them into bits and hand
    // out proxies, which cannot be bound to the reference that the item takes.
    std::deque<bool> bools;
    // Shared by Int and Enum rows, as an enum setting is held as the number of its option. The
    // slots are in table order across both kinds, so an index here says nothing about which
    // setting it is; go through the item instead.
    std::deque<qint32> ints;
    std::deque<QString> strings;
    // One whole list per setting, not one entry per element. DefaultResourceColors takes a single
    // slot for its five colours.
    std::deque<QStringList> lists;
    std::deque<QColor> colors;
    std::deque<QFont> fonts;
    // Holds the start of the day and the two ends of the working hours. The date part carries no
    // meaning.
    std::deque<QDateTime> dateTimes;
};

// Creates the items in table order and gives them their defaults; reading the stored values is a
// separate step. Labels, application font and locale are all sampled here, so translations and the
// application font should be in place before an object of this class is created.
PrefsBase::PrefsBase()
    : TalConfigSkeleton(QStringLiteral("orvanerc"))
    , d(new Private)
{
    // The order of the rows matters, because an item belongs to the last group row above it.
    // Moving an item row below another group row moves its entry in the settings file to that
    // group.
    for (const Row &row : kSchema) {
        if (row.kind == Kind::Group) {
            // The base class remembers this group until the next group row replaces it. The item
            // rows that follow read it back through currentGroup().
            setCurrentGroup(QString::fromUtf8(row.key));
            continue;
        }
        // Keeps the blanks, since this is the entry's name in the file. The item name without
        // blanks is derived from a copy at the end of the loop.
        const QString key = QString::fromUtf8(row.key);
        const QString group = currentGroup();
        // Stays null unless a case below assigns it, and the code after the switch uses it without
        // a test. Each kind other than Group therefore has to create an item.
        TalConfigSkeletonItem *item = nullptr;
        switch (row.kind) {
        // Not reached, because group rows have already left through continue. With this case the
        // switch names all kinds and needs no default branch, so a compiler can warn when a newly
        // added kind has no case.
        case Kind::Group:
            break;
        case Kind::Bool:
            // The comparison is exact: "true" gives true, and anything else, including "True", "1"
            // or null, gives false. The call to emplace_back adds a new slot and returns a
            // reference to it, which ties this item to its own storage; the other cases do the
            // same with their deques.
            item = new ItemBool(group, key, d->bools.emplace_back(), qstrcmp(row.defaultValue, "true") == 0);
            break;
        case Kind::Int: {
            // Kept as an ItemInt pointer at first because the limits are set through that type; it
            // is handed to the general pointer once they are in place. A null or non-numeric
            // default converts to 0, so "10" gives 10 and a slip such as "1O" gives 0.
            auto *intItem = new ItemInt(group, key, d->ints.emplace_back(), QByteArray(row.defaultValue).toInt());
            // Tested separately from the maximum so that a row can have one bound alone. Without
            // the test, the marker INT_MIN would be passed on as if it were a real limit.
            if (row.minimum != kNoLimit) {
                intItem->setMinValue(row.minimum);
            }
            // Here the test matters more than for the minimum: INT_MIN taken as a maximum would
            // leave no usable value above it.
            if (row.maximum != kNoLimit) {
                intItem->setMaxValue(row.maximum);
            }
            item = intItem;
            break;
        }
        // The braces around this case are required, since it declares variables with initialisers
        // and later case labels must not jump past them into their scope. The same holds for the
        // Int case.
        case Kind::Enum: {
            QList<ItemEnum::Choice> choices;
            // Appending in array order is what makes an option's position in the table equal to
            // its number in the item. For WeekStartDay the loop does not run and the list stays
            // empty.
            for (const Choice &c : row.choices) {
                choices.append(
                    {QString::fromLatin1(c.name), translated(c.label), translated(c.toolTip), translated(c.whatsThis)});
            }
            // WeekStartDay has no default text, so without this branch it would come out as 0,
            // Monday, everywhere. With it, a system locale whose week starts on Sunday gives 6 and
            // one that starts on Monday gives 0. This is just the default; a value stored in the
            // settings file is a separate matter.
            const int defaultValue = row.computed == Computed::WeekStartDay
                ? weekStartDayFor(QLocale::system().firstDayOfWeek())
                : QByteArray(row.defaultValue).toInt();
            item = new ItemEnum(group, key, d->ints.emplace_back(), choices, defaultValue);
            break;
        }
        case Kind::String:
            // The String rows in the table have a null default, which converts to a null QString,
            // so these settings start out empty.
            item = new ItemString(group, key, d->strings.emplace_back(), QString::fromUtf8(row.defaultValue));
            break;
        case Kind::StringList:
            item = new ItemStringList(group, key, d->lists.emplace_back(), listValue(row.defaultValue));
            break;
        case Kind::Color:
            // Reads the "#rrggbb" form: "#ff6464" is red 255, green 100, blue 100. A text that
            // cannot be parsed yields an invalid QColor and no error, so a new row's colour is
            // worth checking by eye.
            item = new ItemColor(group, key, d->colors.emplace_back(),
                                 QColor::fromString(QLatin1StringView(row.defaultValue)));
            break;
        case Kind::Font:
            // The row's default text is not looked at for fonts. A default-constructed QFont takes
            // the application's font as it is now, and all font settings start from that same
            // font.
            item = new ItemFont(group, key, d->fonts.emplace_back(), QFont());
            break;
        case Kind::DateTime:
            // The default text must be present for this kind. The three rows that use it give
            // 07:00, 08:00 and 17:00.
            item = new ItemDateTime(group, key, d->dateTimes.emplace_back(), timeOfDay(row.defaultValue));
            break;
        }
        // Done while the item is still local to this loop, so that it is already at its default
        // when it is added to the skeleton and has a sensible value even if no settings file is
        // ever read.
        item->setDefault();
        // The group and key given to the item above stay untranslated; the texts set here are for
        // display and may differ between languages, so nothing should look an item up by its
        // label.
        item->setLabel(translated(row.label));
        item->setToolTip(translated(row.toolTip));
        item->setWhatsThis(translated(row.whatsThis));
        // Registers the item under the name that item<T>() and isImmutable() are given later.
        // "Agenda TimeLabels Font" becomes AgendaTimeLabelsFont, the name agendaTimeLabelsFont()
        // asks for. Where a row has no name of its own, editing the key also changes this name and
        // breaks such a lookup. The key is copied first because remove() alters the string it is
        // called on. Two rows must not end up with the same name, even in different groups.
        addItem(item, row.name ? QString::fromLatin1(row.name) : QString(key).remove(QLatin1Char(' ')));
    }
}

// Defaulted here and not in the class, because Private is a complete type from this file's
// definition onwards, and code that deletes it needs the complete type.
PrefsBase::~PrefsBase() = default;

// Looks the item up by name on each call. The template argument has to fit the row's kind, here
// StringList, and the result is dereferenced straight away, so renaming the row means changing
// this name as well. The getters below follow the same pattern.
QStringList PrefsBase::selectedPlugins() const
{
    return item<QStringList>(QStringLiteral("SelectedPlugins"))->value();
}

// Changes the value held in memory; writing the settings file is a separate step. The type of the
// argument picks the list version of setUnlessImmutable.
void PrefsBase::setSelectedPlugins(const QStringList &plugins)
{
    setUnlessImmutable("SelectedPlugins", plugins);
}

// The item name comes from the key "Decorations At Agenda View Top" with its blanks removed. With
// the table's default the list is empty.
QStringList PrefsBase::decorationsAtAgendaViewTop() const
{
    return item<QStringList>(QStringLiteral("DecorationsAtAgendaViewTop"))->value();
}

// Replaces the whole list. To add one decoration, read the current list, append to it and pass the
// result back.
void PrefsBase::setDecorationsAtAgendaViewTop(const QStringList &decorations)
{
    setUnlessImmutable("DecorationsAtAgendaViewTop", decorations);
}

// Independent of the list for the top: the two have separate rows and separate slots, so a
// decoration may be in both, in one or in neither.
QStringList PrefsBase::decorationsAtAgendaViewBottom() const
{
    return item<QStringList>(QStringLiteral("DecorationsAtAgendaViewBottom"))->value();
}

void PrefsBase::setDecorationsAtAgendaViewBottom(const QStringList &decorations)
{
    setUnlessImmutable("DecorationsAtAgendaViewBottom", decorations);
}

// Gives the application font taken at construction until another value is read or set. The row
// stands in the "Fonts" group, but the lookup needs the item name alone.
QFont PrefsBase::agendaTimeLabelsFont() const
{
    return item<QFont>(QStringLiteral("AgendaTimeLabelsFont"))->value();
}

// The type of the argument picks the font version of setUnlessImmutable, which asks for the item
// as a QFont.
void PrefsBase::setAgendaTimeLabelsFont(const QFont &font)
{
    setUnlessImmutable("AgendaTimeLabelsFont", font);
}

// Uses the "MonthView Font" row of the "Fonts" group, not the similarly named "Month CalendarItems
// Font" of the month theme.
QFont PrefsBase::monthViewFont() const
{
    return item<QFont>(QStringLiteral("MonthViewFont"))->value();
}

void PrefsBase::setMonthViewFont(const QFont &font)
{
    setUnlessImmutable("MonthViewFont", font);
}

// Converts Qt's day numbers, Monday 1 to Sunday 7, to the setting's 0 to 6: Monday gives 0,
// Saturday 5, Sunday 6. There is no range check, so the argument has to be a real day of the week.
// Code that passes the setting back to Qt has to add the 1 again.
int PrefsBase::weekStartDayFor(Qt::DayOfWeek firstDay)
{
    return int(firstDay) - 1;
}

// Stores a list unless the setting is locked. A locked setting is skipped without a message or
// return value, so a caller that needs to know whether the change took effect has to read the
// value back. The name is the item name, without blanks, not the key in the settings file.
void PrefsBase::setUnlessImmutable(const char *name, const QStringList &value)
{
    const QString itemName = QString::fromLatin1(name);
    // The lock is tested here, ahead of the write, so that the setters sharing this helper do not
    // have to repeat the test.
    if (!isImmutable(itemName)) {
        item<QStringList>(itemName)->setValue(value);
    }
}

// The same rule for fonts. It is a separate overload because the item has to be fetched with the
// type of its value; a setter for another type, such as a colour, would need an overload of its
// own.
void PrefsBase::setUnlessImmutable(const char *name, const QFont &value)
{
    const QString itemName = QString::fromLatin1(name);
    if (!isImmutable(itemName)) {
        // The type named here must be that of the row: the callers pass AgendaTimeLabelsFont and
        // MonthViewFont, both Font rows.
        item<QFont>(itemName)->setValue(value);
    }
}

} // namespace Orvane
