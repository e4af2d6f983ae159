// Not part of the Orvane interface: private to src/todo, not installed.
#pragma once

#include "todo.h"

#include <QDate>
#include <QStringList>

// The to-do view's menu choice per column and the edits behind its menus,
// as plain functions over a to-do.
namespace TodoItemEdits {

enum class Menu {
    Priority,
    Percentage,
    StartDate,
    MoveTo,
    Tags,
    Item,
};
// The menu a right click in the column pops up.
Menu menuForColumn(int column);

// "Move To" a date: the due date moves there (a timed to-do keeps its time
// of day), and a start after it follows. No date clears the due date only.
void moveDue(Chronex::Todo &todo, const QDate &date);
// The start moves to the date (a timed to-do keeps its time of day), and a
// due date before it follows. No date clears the start only.
void moveStart(Chronex::Todo &todo, const QDate &date);
// 100 completes the to-do at now.
void setPercentage(Chronex::Todo &todo, int percent);
// The tag removed when the list has it, else added; the result sorted.
QStringList toggledTag(const QStringList &tags, const QString &name);
// A new to-do like the given one with its due date on date (time of day
// kept): a new uid, no recurrence id, no storage marks. Null without a
// to-do.
Chronex::Todo::Ptr copiedToDate(const Chronex::Todo::Ptr &todo, const QDate &date);

// The widths of the summary and description columns once the fitted
// columns took used pixels of a header width pixels wide: the tags
// column, when shown, takes 100; what is left goes to the summary, or
// half each to summary and description. Too little left (below 100, or
// 200 with the description): fitToContents, and both fit their contents.
struct SummaryWidths {
    bool fitToContents = false;
    int summary = 0;
    int description = 0;
    int tags = 0;
};
SummaryWidths summaryWidths(int headerWidth, int used, bool tagsShown, bool descriptionShown);

} // namespace TodoItemEdits
