#pragma once

#include "incidence.h"
#include "itemicon.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPainterPath>
#include <QRect>
#include <QString>

// The decisions behind an agenda item's picture, kept apart from the widget
// so that they can be checked by tables: colours, which layout fits, where
// texts go and which icons are drawn. AgendaItem::paintEvent draws with them.
namespace Orvane::AgendaItemPainting {

// The colour-mode setting "AgendaViewColors" (values are stored).
enum ColorMode {
    CategoryInsideResourceOutside = 0,
    ResourceInsideCategoryOutside = 1,
    CategoryOnly = 2,
    ResourceOnly = 3,
};

// The colour of the item's tag: the first tag's colour when it has one,
// else the calendar colour (unless the mode shows tags only), else the
// colour for items without a tag colour.
QColor categoryColor(int mode, const QColor &firstTagColor, const QColor &resourceColor,
                     const QColor &unsetCategoryColor);

// Modes 1 and 2 frame with the tag colour, 0 and 3 with the calendar colour.
QColor frameColor(int mode, const QColor &resourceColor, const QColor &categoryColor);

// What decides a to-do's own colours; isTodo false leaves the mode rule.
struct TodoState {
    bool isTodo = false;
    bool useCategoryColors = false;
    bool overdue = false;
    bool completed = false;
    QDate due; // local date of the due date-time
    QDate occurrence; // local date of the shown occurrence
    QDate today;
    QColor overdueColor;
    QColor dueTodayColor;
};

// Overdue and due-today to-dos take the to-do colours (unless to-dos use
// tag colours); otherwise modes 1 and 3 fill with the calendar colour,
// modes 0 and 2 with the tag colour.
QColor backgroundColor(int mode, const QColor &resourceColor, const QColor &categoryColor, const TodoState &todo);

struct Colors {
    QColor category;
    QColor resource;
    QColor frame;
    QColor background;
    QColor fill; // background, lighter when selected
    QColor text; // on the fill
    QColor frameText; // on the frame colour (the headline band)
};

// All colours of one item. resourceColor may be invalid (no calendar
// colour): the tag colour then stands in for it.
Colors itemColors(int mode, const QColor &firstTagColor, const QColor &resourceColor, const QColor &unsetCategoryColor,
                  bool selected, const TodoState &todo);

// The item's box: rect shrunk by 2 pixels on every side, with rounded
// corners on the top and/or bottom.
QPainterPath roundedBoxPath(const QRect &rect, bool roundTop, bool roundBottom);
// The overlay alpha of the headline band.
int bandOverlayAlpha(bool selected);

enum class Layout {
    Narrow, // only the box (and an anniversary icon)
    OneLine, // summary and times on one fading line
    NoHeadline, // one wrapped block with summary and times
    Headline, // a band with the times above the wrapped body
};

// An item this narrow shows only its box (and an anniversary icon).
bool isNarrow(int width);

// An item this low shows its label and times on one fading line.
bool isOneLine(int height, int labelHeight);

// width, height: the item's size; labelHeight: one line of the label;
// wrappedLabelHeight: the label wrapped into width - 12; headlineHeight:
// the band's content height; middleChainPart: a chain part with both a
// first and a next part.
Layout chooseLayout(int width, int height, int labelHeight, int wrappedLabelHeight, int headlineHeight,
                    bool middleChainPart);

// Where a narrow item's icon goes: (width - 16) / 2 rounded half away from
// zero.
int narrowIconX(int width);
// (value) / 2 rounded half away from zero (the icon row of one-line items).
int halfRounded(int value);

// The item's place in a chain of day parts.
enum class ChainRole {
    Single, // not a chain part
    First, // the first part of a chain
    Later, // any part after the first
};

struct TimeTexts {
    QString shortText; // what fits when the whole time text does not
    QString timeText;
};

// The headline times, in local time and the locale's short time format.
// The times an occurrence of an incidence shows: for a later occurrence of
// a series (occurrence, its start as placed) its own, else the incidence's.
struct OccurrenceTimes {
    QDateTime start;
    QDateTime end;
    QDateTime displayStart;
    QDateTime displayEnd;
};
OccurrenceTimes occurrenceTimes(const Chronex::Incidence &incidence, const QDateTime &occurrence);

TimeTexts timeTexts(const Chronex::Incidence &incidence, ChainRole role, const QDateTime &occurrence = QDateTime());
// The headline times of an item being moved or resized: those of its
// edges as they stand (start and end on the local clock), so the user
// sees where the item will go before letting go.
TimeTexts movingTimeTexts(const Chronex::Incidence &incidence, ChainRole role, const QTime &start, const QTime &end);
// The headline of an all-day item: its first and last dates (long format)
// when it spans several days, else nothing.
TimeTexts allDayTimeTexts(const Chronex::Incidence &incidence);
// "label: start - end" of the one-line and no-headline layouts; the label
// alone for all-day items.
QString summaryWithTimes(const QString &label, const Chronex::Incidence &incidence,
                         const QDateTime &occurrence = QDateTime());

// Where the headline text starts and which text it is.
struct Headline {
    QString text;
    int x = 0;
};
Headline headline(int x, int availableWidth, int limit, const TimeTexts &times, int timeTextWidth, int shortTextWidth);

// The top of the body text below a band of headlineHeight: centred in the
// space left when the wrapped label (wrappedHeight) leaves room.
int bodyTop(int height, int headlineHeight, int wrappedHeight);
// The body's top once a description or location was added.
int extendedBodyTop(int headlineHeight);

struct Body {
    QString text;
    bool extended = false; // a description or location was added
};

// The body text: the label, then the description and the location when
// enabled and not blank. Rich text is turned into its plain text; plain
// text is taken as written. Descriptions that only carry the notes some
// sources attach to holidays and synced calendars are left out.
Body bodyText(const QString &label, const Chronex::Incidence &incidence, bool showDescription, bool showLocation);

// Icons in drawing order.
enum class Icon {
    Anniversary,
    Calendar,
    Todo,
    Recurring,
    Reminder,
    ReadOnly,
    Reply,
    Attending,
    Tentative,
    Organizer,
};

struct IconEntry {
    Icon kind;
    QString name; // theme icon name
    bool operator==(const IconEntry &other) const { return kind == other.kind && name == other.name; }
};

// What the icon row looks at.
struct IconState {
    bool anniversary = false; // "ANNIVERSARY" mark set
    bool birthday = false; // "BIRTHDAY" mark set
    bool specialEvent = false; // set by an earlier paint
    QString calendarIcon; // the view calendar's icon for the incidence
    bool isTodo = false;
    QString todoIcon; // the to-do's own icon for the occurrence
    bool recurring = false;
    bool alarm = false;
    bool readOnly = false;
    bool reply = false;
    bool attending = false;
    bool tentative = false;
    bool organizer = false;
};

// The special-event step alone (narrow items draw only it): the anniversary
// icon, or nothing. Sets specialEvent for birthdays and anniversaries.
QList<IconEntry> eventIcons(IconState &state);
// The whole icon row for the icon set; empty when icons are off. Updates
// state.specialEvent as eventIcons does.
QList<IconEntry> icons(bool enabled, const ItemIconSet &set, IconState &state);

// The theme names of the status pictures.
QString statusIconName(Icon kind);

// The most characters of a text that a box of that size can show when each
// takes at least a pixel of its line, with two lines to spare so that a text
// cut there still overflows the box as the whole one does; laying out more
// (a summary of a megabyte) only costs time at every paint.
qsizetype shownTextLength(int width, int height, int lineSpacing);

} // namespace Orvane::AgendaItemPainting
