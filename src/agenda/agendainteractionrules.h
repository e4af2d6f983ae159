#pragma once

#include "agenda.h"
#include "agendageometry.h"

#include "collection.h"
#include "incidence.h"
#include "item.h"

#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <Qt>

#include <optional>

// The decisions of the agenda's pointer, wheel and zoom handling that need
// no widget: which action a press starts, which cursor shows it, when the
// grid scrolls by itself, what a wheel turn asks for, which dates a zoom
// step shows and where a dropped incidence goes.
namespace Orvane::AgendaInteractionRules {

// Cells in reading order: the column first, then the row.
bool isBefore(const QPoint &a, const QPoint &b);

// The action a press at pos (grid pixels) starts on an item with these
// cells: a resize when it lies within border pixels of an edge the item
// may be resized at, else a move. Only the first part of a chain has a top
// edge and only the last one a bottom edge; the all-day grid resizes
// sideways. A timed item's zones take at most a third of its height each,
// so its middle third always moves it.
Agenda::MouseAction resizeZone(const AgendaGeometry &geometry, bool allDay, const QPoint &pos, const AgendaCells &item,
                               bool isFirstPart, bool isLastPart, int border);

// The row boundary (0 to rows) an edge being resized stands on with the
// pointer at pointerY, held grabOffset pixels from that edge: the boundary
// nearest to where the edge follows the pointer, so a release on an hour
// line ends the item there.
int resizedEdgeBoundary(double pointerY, double grabOffset, double rowHeight, int rows);

// Whether every part of a chain has the cells it had when a move or resize
// began (and the chain the same parts): then the action writes nothing.
bool chainUnchanged(const AgendaItem *anyPart);

// The cursor of an action; a move shows its cursor only while acting.
Qt::CursorShape actionCursor(Agenda::MouseAction action, bool acting);

enum class AutoScroll { Stop, Up, Down };
// Scrolling near the viewport's edges while the pointer is t pixels below
// the viewport's top. An item action scrolls up also when the pointer is
// a little above the viewport; a selection scrolls up only when the grid
// is scrolled at all.
AutoScroll autoScroll(int t, int viewportHeight, int border, bool itemAction, bool scrolled);

// What a wheel turn with these modifiers asks of the grid.
struct WheelResponse {
    bool zoomHorizontally = false; // first, when both
    bool zoomVertically = false;
    bool consumed = false;
    friend bool operator==(const WheelResponse &, const WheelResponse &) = default;
};
WheelResponse wheelResponse(Qt::KeyboardModifiers modifiers);

// The dates a horizontal zoom step asks the host to show.
struct DateSpan {
    QDate start;
    int count = 0;
    friend bool operator==(const DateSpan &, const DateSpan &) = default;
};
// Most dates an agenda zooms out to; beyond that a month view serves.
constexpr int MaxZoomedDates = 30;
// Two dates fewer around anchor (the first shown date moves on by one
// without it), down to a single day; nothing when no step is left.
std::optional<DateSpan> zoomInHorizontally(const QDate &first, const QDate &last, const QDate &anchor);
// Two dates more around anchor (one more on each side without it);
// nothing beyond MaxZoomedDates.
std::optional<DateSpan> zoomOutHorizontally(const QDate &first, const QDate &last, const QDate &anchor);

// HourSize (the height of one row) after a vertical zoom step: one pixel
// more or less, within 4 to 30; a stored value the grid does not accept
// counts as the 10 it shows. Nothing when the step is not possible.
std::optional<int> zoomedHourSize(int hourSize, bool zoomIn);

// The collection a moved occurrence's new exception goes to: the item's
// parent collection, or its storage collection when the parent takes no
// new items. -1 for an invalid item.
Aurex::Collection::Id exceptionCollectionId(const Aurex::Item &item);

// Puts a dropped incidence at dt, all-day or timed as the target row is.
// An event keeps its length (one without takes defaultDurationSeconds); a
// to-do becomes due at dt and keeps the distance from its start (a start
// stays invalid when it had none); other incidences start at dt.
void moveToDropTime(const Chronex::Incidence::Ptr &incidence, const QDateTime &dt, bool allDay,
                    int defaultDurationSeconds);

} // namespace Orvane::AgendaInteractionRules
