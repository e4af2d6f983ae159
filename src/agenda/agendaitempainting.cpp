/*
 * Works out how an agenda item looks, from its colours, box outline and layout to its texts and
 * icons, and leaves the drawing itself to the caller. The functions keep no state between calls;
 * results follow from the arguments, the default locale and the local time zone. Time texts are
 * made first and then measured by the caller, whose widths and heights feed the headline and body
 * placement. The icon functions also write to the state they are given, so that the special-event
 * flag reaches the caller.
 */
#include "agendaitempainting.h"

#include "event.h"
#include "saferichtext.h"
#include "systemzone.h"
#include "tali18n.h"
#include "viewhelpers.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvane::AgendaItemPainting {

namespace {

// A mode named neither here nor in fillsWithResource() gets a resource frame around a category
// fill.
bool framesWithCategory(int mode)
{
    return mode == ResourceInsideCategoryOutside || mode == CategoryOnly;
}

bool fillsWithResource(int mode)
{
    return mode == ResourceInsideCategoryOutside || mode == ResourceOnly;
}

// Converts to local time first, so a start stored in another zone shows the hour it has here.
QString shortTime(const QDateTime &dateTime)
{
    return QLocale().toString(dateTime.toLocalTime().time(), QLocale::ShortFormat);
}

// Texts that come from other calendars are shown as plain text: rich text
// loses its markup, plain text stays exactly as written.
QString plainText(const QString &text, bool isRich)
{
    return isRich ? Ferrin::SafeRichText::toPlainText(text) : text;
}

} // namespace

// The first tag wins in every mode. Without one the resource colour stands in, except in
// CategoryOnly, where an untagged item gets the unset colour so that its resource does not show
// through.
QColor categoryColor(int mode, const QColor &firstTagColor, const QColor &resourceColor,
                     const QColor &unsetCategoryColor)
{
    if (firstTagColor.isValid()) {
        return firstTagColor;
    }
    if (mode != CategoryOnly && resourceColor.isValid()) {
        return resourceColor;
    }
    return unsetCategoryColor;
}

QColor frameColor(int mode, const QColor &resourceColor, const QColor &categoryColor)
{
    return framesWithCategory(mode) ? categoryColor : resourceColor;
}

QColor backgroundColor(int mode, const QColor &resourceColor, const QColor &categoryColor, const TodoState &todo)
{
    if (todo.isTodo && !todo.useCategoryColors) {
        // The overdue test comes first, so an overdue to-do never gets the due-today colour.
        // Comparing today with the occurrence leaves later occurrences of a repeating to-do in
        // their normal colours.
        if (todo.today >= todo.occurrence && todo.overdue) {
            return todo.overdueColor;
        }
        if (todo.due == todo.today && todo.today == todo.occurrence && !todo.completed) {
            return todo.dueTodayColor;
        }
    }
    return fillsWithResource(mode) ? resourceColor : categoryColor;
}

// The order matters: the category colour is settled first because it replaces an invalid resource
// colour, and frame and background are then chosen from the settled pair. The text colour is taken
// from the fill, after a selected item has been lightened, so that it contrasts with what is
// really painted.
Colors itemColors(int mode, const QColor &firstTagColor, const QColor &resourceColor, const QColor &unsetCategoryColor,
                  bool selected, const TodoState &todo)
{
    Colors colors;
    colors.category = categoryColor(mode, firstTagColor, resourceColor, unsetCategoryColor);
    colors.resource = resourceColor.isValid() ? resourceColor : colors.category;
    colors.frame = frameColor(mode, colors.resource, colors.category);
    colors.background = backgroundColor(mode, colors.resource, colors.category, todo);
    colors.fill = selected ? colors.background.lighter(110) : colors.background;
    colors.text = textColorForBackground(colors.fill);
    colors.frameText = textColorForBackground(colors.frame);
    return colors;
}

// A 20 by 10 rectangle at the origin gives a box from (2, 2) to (18, 8). Corners have a radius of
// 2; an end that is not rounded keeps square corners.
QPainterPath roundedBoxPath(const QRect &rect, bool roundTop, bool roundBottom)
{
    // Edges at x + width and y + height: the box ends one pixel inside the
    // rectangle's right and bottom pixel rows.
    const QRectF r(rect.left() + 2, rect.top() + 2, rect.width() - 4, rect.height() - 4);
    const qreal left = r.left();
    const qreal top = r.top();
    const qreal right = r.left() + r.width();
    const qreal bottom = r.top() + r.height();
    QPainterPath path;
    if (!roundTop && !roundBottom) {
        path.addRect(r);
    } else if (roundTop && roundBottom) {
        path.addRoundedRect(r, 2, 2, Qt::AbsoluteSize);
    } else if (roundTop) {
        // Drawn from the bottom right corner clockwise; each curve has the square corner as its
        // control point. The branch below is the same outline with the curves at the bottom.
        path.moveTo(right, bottom);
        path.lineTo(left, bottom);
        path.lineTo(left, top + 2);
        path.quadTo(left, top, left + 2, top);
        path.lineTo(right - 2, top);
        path.quadTo(right, top, right, top + 2);
        path.closeSubpath();
    } else {
        path.moveTo(right, top);
        path.lineTo(right, bottom - 2);
        path.quadTo(right, bottom, right - 2, bottom);
        path.lineTo(left + 2, bottom);
        path.quadTo(left, bottom, left, bottom - 2);
        path.lineTo(left, top);
        path.closeSubpath();
    }
    return path;
}

int bandOverlayAlpha(bool selected)
{
    return selected ? 40 : 60;
}

bool isNarrow(int width)
{
    return width <= 15;
}

// With a label height of 16, a height of 43 is still one line (32 > 31) and 44 is not.
bool isOneLine(int height, int labelHeight)
{
    return 2 * labelHeight > height - 12;
}

// Tested from the tightest layout to the roomiest, so a middle chain part that is narrow or one
// line high keeps that layout.
Layout chooseLayout(int width, int height, int labelHeight, int wrappedLabelHeight, int headlineHeight,
                    bool middleChainPart)
{
    if (isNarrow(width)) {
        return Layout::Narrow;
    }
    if (isOneLine(height, labelHeight)) {
        return Layout::OneLine;
    }
    // The headline is given up for the label only in fairly low items. With label and headline
    // heights of 16 and a wrapped label of 90, a height of 92 drops it (90 >= 72, 80 <= 80), while
    // 93 keeps it although the label does not fit.
    if ((wrappedLabelHeight >= height - headlineHeight - 4 && height - 12 <= 5 * labelHeight) || middleChainPart) {
        return Layout::NoHeadline;
    }
    return Layout::Headline;
}

// Halves round away from zero, where integer division would cut them off: 5 gives 3 and -5 gives
// -3.
int halfRounded(int value)
{
    return int(std::lround(value / 2.0));
}

// Negative below a width of 16, so the icon sticks out on both sides: a width of 10 gives -3.
int narrowIconX(int width)
{
    return halfRounded(width - 16);
}

// Returns the incidence's own times unless a valid, different occurrence is asked for and the
// incidence either recurs or is an exception that also covers the occurrences after it.
OccurrenceTimes occurrenceTimes(const Chronex::Incidence &incidence, const QDateTime &occurrence)
{
    OccurrenceTimes t{incidence.dtStart(), incidence.dateTime(Chronex::Incidence::RoleEnd),
                      incidence.dateTime(Chronex::Incidence::RoleDisplayStart),
                      incidence.dateTime(Chronex::Incidence::RoleDisplayEnd)};
    if (!occurrence.isValid() || occurrence == t.displayStart
        || !(incidence.recurs() || (incidence.hasRecurrenceId() && incidence.thisAndFuture()))) {
        return t;
    }
    // A later occurrence of a series has times of its own: its start on
    // its own day (which summer time may have moved against the display's
    // zone), its own length.
    if (incidence.type() == Chronex::Incidence::TypeEvent) {
        t.start = occurrence;
        t.end = incidence.endDateForStart(occurrence);
        t.displayStart = t.start;
        t.displayEnd = t.end;
        return t;
    }
    // Other types move as a block by the distance between display starts. With a start at 09:00, a
    // display start at 10:00 and an occurrence at 10:00 a day later, the shift is 86400 seconds
    // and the start becomes 09:00 on that day.
    const qint64 shift = t.displayStart.secsTo(occurrence);
    t.start = t.start.addSecs(shift);
    t.end = t.end.addSecs(shift);
    t.displayStart = occurrence;
    t.displayEnd = t.displayEnd.addSecs(shift);
    return t;
}

// A later chain part shows only when the event ends and the first part only when it starts; a
// single item shows both if it is an event.
TimeTexts timeTexts(const Chronex::Incidence &incidence, ChainRole role, const QDateTime &occurrence)
{
    const OccurrenceTimes times = occurrenceTimes(incidence, occurrence);
    TimeTexts texts;
    switch (role) {
    case ChainRole::Later:
        texts.shortText = shortTime(times.end);
        texts.timeText = tali18nd("liborvane6", "- %1", texts.shortText);
        break;
    case ChainRole::First:
        texts.shortText = shortTime(times.start);
        texts.timeText = texts.shortText;
        break;
    case ChainRole::Single:
        texts.shortText = shortTime(times.displayStart);
        if (incidence.type() == Chronex::Incidence::TypeEvent) {
            texts.timeText = tali18nd("liborvane6", "%1 - %2", texts.shortText, shortTime(times.end));
        } else {
            texts.timeText = texts.shortText;
        }
        break;
    }
    return texts;
}

// The times come from the caller and the incidence gives only its type. The forms match
// timeTexts(), so the text keeps its shape while the item moves.
TimeTexts movingTimeTexts(const Chronex::Incidence &incidence, ChainRole role, const QTime &start, const QTime &end)
{
    const QLocale locale;
    TimeTexts texts;
    switch (role) {
    case ChainRole::Later:
        texts.shortText = locale.toString(end, QLocale::ShortFormat);
        texts.timeText = tali18nd("liborvane6", "- %1", texts.shortText);
        break;
    case ChainRole::First:
        texts.shortText = locale.toString(start, QLocale::ShortFormat);
        texts.timeText = texts.shortText;
        break;
    case ChainRole::Single:
        // A to-do stands at its due time, the lower edge.
        texts.shortText =
            locale.toString(incidence.type() == Chronex::Incidence::TypeTodo ? end : start, QLocale::ShortFormat);
        texts.timeText = incidence.type() == Chronex::Incidence::TypeEvent
            ? tali18nd("liborvane6", "%1 - %2", texts.shortText, locale.toString(end, QLocale::ShortFormat))
            : texts.shortText;
        break;
    }
    return texts;
}

// Both texts stay empty for anything but an event of several days. Dates have no shorter form
// here, so the short text repeats the long one.
TimeTexts allDayTimeTexts(const Chronex::Incidence &incidence)
{
    TimeTexts texts;
    const auto *event = dynamic_cast<const Chronex::Event *>(&incidence);
    if (event && event->isMultiDay(Chronex::systemZone())) {
        const QLocale locale;
        texts.timeText =
            tali18nd("liborvane6", "%1 - %2", locale.toString(event->dtStart().date(), QLocale::LongFormat),
                     locale.toString(event->dtEnd().date(), QLocale::LongFormat));
        texts.shortText = texts.timeText;
    }
    return texts;
}

QString summaryWithTimes(const QString &label, const Chronex::Incidence &incidence, const QDateTime &occurrence)
{
    // An all-day item has no times of day: "Party: 00:00 - 00:00" would
    // state times the incidence does not have.
    if (incidence.allDay()) {
        return label;
    }
    const OccurrenceTimes times = occurrenceTimes(incidence, occurrence);
    return tali18nd("liborvane6", "%1: %2 - %3", label, shortTime(times.displayStart), shortTime(times.displayEnd));
}

// Centres the full text if it fits: 60 wide in 100 available moves x by 20. Otherwise the short
// text is used, centred only while narrower than limit; a wider one starts at x, so that its
// beginning stays visible.
Headline headline(int x, int availableWidth, int limit, const TimeTexts &times, int timeTextWidth, int shortTextWidth)
{
    Headline result;
    result.x = x;
    if (timeTextWidth <= availableWidth) {
        result.text = times.timeText;
        result.x += (availableWidth - timeTextWidth) / 2;
    } else {
        result.text = times.shortText;
        if (shortTextWidth < limit) {
            result.x += (availableWidth - shortTextWidth) / 2;
        }
    }
    return result;
}

// Centres a body that leaves room to spare. With height 100, headline 16 and body 40, y is 18 + 18
// = 36; a body of 80 or more starts right below the headline at 18.
int bodyTop(int height, int headlineHeight, int wrappedHeight)
{
    int y = headlineHeight + 2;
    if (wrappedHeight < height - headlineHeight - 4) {
        y += (height - wrappedHeight - headlineHeight - 8) / 2;
    }
    return y;
}

int extendedBodyTop(int headlineHeight)
{
    return int(headlineHeight * 1.5);
}

// Builds "label: description (location)" from the parts that are enabled and not blank. The
// extended flag is set only if one was really added.
Body bodyText(const QString &label, const Chronex::Incidence &incidence, bool showDescription, bool showLocation)
{
    Body body;
    body.text = label;
    const QString description = incidence.description();
    if (showDescription && !description.trimmed().isEmpty()) {
        const QString syncNote = tali18nd("liborvane6", "Google Calendar Settings");
        const QString holidayNote = tali18nd("liborvane6", "Public Holiday");
        // A description containing either note, in upper or lower case, is left out as a whole and
        // does not count as an extension.
        if (!description.contains(syncNote, Qt::CaseInsensitive)
            && !description.contains(holidayNote, Qt::CaseInsensitive)) {
            body.text =
                tali18nd("liborvane6", "%1: %2", body.text, plainText(description, incidence.descriptionIsRich()));
            body.extended = true;
        }
    }
    const QString location = incidence.location();
    if (showLocation && !location.trimmed().isEmpty()) {
        body.text = tali18nd("liborvane6", "%1 (%2)", body.text, plainText(location, incidence.locationIsRich()));
        body.extended = true;
    }
    return body;
}

// An anniversary takes precedence over a birthday, which sets the flag but adds no icon. The flag
// is only ever set here, never cleared.
QList<IconEntry> eventIcons(IconState &state)
{
    if (state.anniversary) {
        state.specialEvent = true;
        return {{Icon::Anniversary, QStringLiteral("view-calendar-wedding-anniversary")}};
    }
    if (state.birthday) {
        state.specialEvent = true;
    }
    return {};
}

QList<IconEntry> icons(bool enabled, const ItemIconSet &set, IconState &state)
{
    if (!enabled) {
        return {};
    }
    // Must run before the flag is read below, as it may set it. When icons are disabled the
    // function has already returned and the state is untouched.
    QList<IconEntry> result = eventIcons(state);
    const auto add = [&](Icon kind, const QString &name) { result.append({kind, name}); };
    // The two general calendar icon names are skipped, so only a calendar with an icon of its own
    // shows one, on special events too.
    if (set.contains(CalendarIcon) && !state.calendarIcon.isEmpty()
        && state.calendarIcon != QLatin1String("office-calendar")
        && state.calendarIcon != QLatin1String("view-calendar")) {
        add(Icon::Calendar, state.calendarIcon);
    }
    const bool special = state.specialEvent;
    if (state.isTodo && set.contains(TodoIcon) && !special) {
        add(Icon::Todo, state.todoIcon);
    }
    // The table order is the drawing order. A special event hides the first three; reply and
    // attendance icons stay.
    const struct {
        ItemIcon setKind;
        bool shown;
        Icon kind;
    } statusIcons[] = {
        {RecurringIcon, state.recurring && !special, Icon::Recurring},
        {ReminderIcon, state.alarm && !special, Icon::Reminder},
        {ReadOnlyIcon, state.readOnly && !special, Icon::ReadOnly},
        {ReplyIcon, state.reply, Icon::Reply},
        {AttendingIcon, state.attending, Icon::Attending},
        {TentativeIcon, state.tentative, Icon::Tentative},
        {OrganizerIcon, state.organizer, Icon::Organizer},
    };
    for (const auto &status : statusIcons) {
        if (status.shown && set.contains(status.setKind)) {
            add(status.kind, statusIconName(status.kind));
        }
    }
    return result;
}

// The last three kinds give a null string, because their names are supplied where the entries are
// made. Without a default label, compilers can warn about a kind that is not handled.
QString statusIconName(Icon kind)
{
    switch (kind) {
    case Icon::Reminder:
        return QStringLiteral("task-reminder");
    case Icon::Recurring:
        return QStringLiteral("appointment-recurring");
    case Icon::ReadOnly:
        return QStringLiteral("object-locked");
    case Icon::Reply:
        return QStringLiteral("mail-reply-sender");
    case Icon::Attending:
        return QStringLiteral("meeting-attending");
    case Icon::Tentative:
        return QStringLiteral("meeting-attending-tentative");
    case Icon::Organizer:
        return QStringLiteral("meeting-organizer");
    case Icon::Anniversary:
    case Icon::Calendar:
    case Icon::Todo:
        break;
    }
    return QString();
}

// An upper estimate that counts one character per pixel of width and two lines more than fit:
// width 100, height 50 and spacing 15 give 100 * (3 + 2) = 500. Zero or negative sizes are raised
// to usable ones, and the 64-bit product is capped to the int range.
qsizetype shownTextLength(int width, int height, int lineSpacing)
{
    const qint64 perLine = std::max(1, width);
    const qint64 lines = std::max(0, height) / std::max(1, lineSpacing) + 2;
    return qsizetype(std::min<qint64>(perLine * lines, std::numeric_limits<int>::max()));
}

} // namespace Orvane::AgendaItemPainting
