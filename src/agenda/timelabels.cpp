/*
 * Draws the hour labels of one time zone level with the rows of an agenda grid. Row numbers are
 * hours in the column's own zone: zoneShift() gives the distance to the preferred zone,
 * firstRowAt() adds the cells scrolled off, paintRows() turns rows into positions, and
 * displayHour() and hourSuffix() turn them into text. Vertical positions depend on mCellHeight,
 * which starts from the preferences and then follows the grid. Nothing is painted before
 * setAgenda() has attached a grid, and setAgenda() leaves the cell height alone, so updateConfig()
 * must follow it to take over the grid's current height.
 */
#include "timelabels.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHelpEvent>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QToolTip>

#include <cmath>

#include "agenda.h"
#include "stringify.h"
#include "talclock.h"
#include "tali18n.h"
#include "talmodal.h"
#include "timelabelszone.h"
#include "timescaleconfigdialog.h"

namespace Orvane {

namespace {

constexpr int smallestFontSize = 5;
// More than the rows of three days: enough for any scroll position, and a
// stop should a strange cell height slip through.
constexpr int maxPaintRows = 24 * 3;

// The height serves as a divisor and as a loop step, so zero, negative, infinite and NaN values
// are all refused.
bool usableHeight(double height)
{
    return std::isfinite(height) && height > 0;
}

// HourSize is one quarter hour; the grid counts values outside 4..30 as 10.
double hourCellHeight(int hourSize)
{
    // Four quarters make one hour cell: 10 gives 40 pixels, 30 gives 120, and 31 falls back to 40.
    return (hourSize < 4 || hourSize > 30 ? 10 : hourSize) * 4.0;
}

// Whole cells above y; bounded so that no cast can overflow.
int cellsAbove(double y, double cellHeight)
{
    if (!usableHeight(cellHeight)) {
        return 0;
    }
    // With 40-pixel cells, y 130 gives 3.25 and so 3 whole cells; the cast rounds toward zero, so
    // y -30 gives 0.
    const double cells = y / cellHeight;
    return int(std::clamp(cells, -1.0e6, 1.0e6));
}

int normalizedHour(int row)
{
    // In C++ the remainder takes the sign of the row, so -1 stays -1 and needs the extra 24 to
    // become 23; row 25 gives 1.
    const int hour = row % 24;
    return hour < 0 ? hour + 24 : hour;
}

QString zoneIdText(const QTimeZone &zone)
{
    return translatedZoneId(zone.id());
}

// The size a font is set by: points, or pixels for a pixel-sized font.
int fontSize(const QFont &font, bool *pixels)
{
    *pixels = font.pointSize() <= 0 && font.pixelSize() > 0;
    return *pixels ? font.pixelSize() : font.pointSize();
}

void setFontSize(QFont &font, int size, bool pixels)
{
    // QFont holds either a point size or a pixel size, and setting one drops the other, so the
    // size must go back in the unit it was read in.
    if (pixels) {
        font.setPixelSize(size);
    } else {
        font.setPointSize(size);
    }
}

} // namespace

// The parent must not be null, as its preferences are read in the initialiser list already. The
// mouse line has to exist before applyMouseLineColor() uses it. With no agenda attached yet,
// updateConfig() sets only the font and the width here.
TimeLabels::TimeLabels(const QTimeZone &zone, int rows, TimeLabelsZone *parent, Qt::WindowFlags f)
    : QWidget(parent, f)
    , mTimezone(zone)
    , mRows(rows)
    , mCellHeight(hourCellHeight(parent->preferences()->hourSize()))
    , mTimeLabelsZone(parent)
{
    setBackgroundRole(QPalette::Window);

    mMousePos = new QFrame(this);
    mMousePos->setLineWidth(1);
    mMousePos->setFrameStyle(QFrame::HLine | QFrame::Plain);
    mMousePos->setFixedSize(width(), 1);
    applyMouseLineColor();

    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    updateConfig();
}

TimeLabels::~TimeLabels() = default;

int TimeLabels::displayHour(int row, bool use24HourClock)
{
    const int hour = normalizedHour(row);
    if (use24HourClock) {
        return hour;
    }
    // Midnight and noon both read 12 and only the suffix tells them apart: row 0 is 12 am, row 12
    // is 12 pm and row 13 is 1 pm.
    if (hour == 0) {
        return 12;
    }
    return hour > 12 ? hour - 12 : hour;
}

QString TimeLabels::hourSuffix(int row, bool use24HourClock)
{
    if (use24HourClock) {
        return QStringLiteral("00");
    }
    return normalizedHour(row) < 12 ? QStringLiteral("am") : QStringLiteral("pm");
}

int TimeLabels::zoneShift(const QTimeZone &zone, const QTimeZone &reference, const QDate &date)
{
    if (!zone.isValid() || !date.isValid()) {
        return 0;
    }
    // Both offsets are taken at this one instant, so daylight saving in force on that date counts
    // for each zone.
    const QDateTime at = QDateTime(date, QTime(0, 0), Qt::LocalTime).toUTC();
    if (!at.isValid()) {
        return 0;
    }
    // An invalid reference counts as UTC. A zone at +5:30 against a reference at +1:00 gives 16200
    // / 3600, which is 4.
    const int referenceOffset = reference.isValid() ? reference.offsetFromUtc(at) : 0;
    // Integer division truncates toward zero: +5:30 is 5 hours, -2:30 is -2.
    return (zone.offsetFromUtc(at) - referenceOffset) / 3600;
}

QFont TimeLabels::halvedFont(const QFont &font)
{
    QFont half = font;
    bool pixels = false;
    const int size = fontSize(font, &pixels);
    if (size > 0) {
        // Size 11 becomes 5. Size 1 would become 0, which QFont does not accept, so the result
        // stops at 1.
        setFontSize(half, std::max(1, size / 2), pixels);
    }
    return half;
}

QFont TimeLabels::fittedFont(const QFont &font, double height)
{
    bool pixels = false;
    const int size = fontSize(font, &pixels);
    // Without this return, a font already below the floor would skip the loop and be enlarged to
    // 5.
    if (size < smallestFontSize) {
        return font;
    }
    QFont fitted = font;
    for (int s = size; s >= smallestFontSize; --s) {
        setFontSize(fitted, s, pixels);
        if (QFontMetrics(fitted).ascent() < height) {
            return fitted;
        }
    }
    // Reached when even the smallest size is too tall, so the returned font can still exceed the
    // height.
    setFontSize(fitted, smallestFontSize, pixels);
    return fitted;
}

QList<TimeLabels::PaintRow> TimeLabels::paintRows(int firstRow, int zoneShift, double cellHeight, int widgetY,
                                                  int widgetHeight)
{
    QList<PaintRow> rows;
    if (!usableHeight(cellHeight)) {
        return rows;
    }
    // The shift changes the row numbers, not the positions. With shift 5, 40-pixel cells and 100
    // pixels scrolled off, the first row is 7 and its y is (7 - 5) * 40 + 2 = 82, just where row 2
    // would be without a shift.
    double y = (firstRow - zoneShift) * cellHeight + 2;
    // widgetY is negative once scrolled, so subtracting it moves the limit down: a height of 960
    // at -100 with 40-pixel cells gives 1100.
    const double bottom = cellHeight + widgetHeight - widgetY;
    for (int row = firstRow; y < bottom && rows.size() < maxPaintRows; ++row, y += cellHeight) {
        rows.append({row, y, row < 0 || row > 23});
    }
    return rows;
}

void TimeLabels::updateConfig()
{
    const Prefs::Ptr prefs = mTimeLabelsZone->preferences();
    setFont(prefs->agendaTimeLabelsFont());

    const bool use24 = prefs->use24HourClock();
    const QString sampleHour = use24 ? QStringLiteral("20") : QStringLiteral("12");
    const QString sampleSuffix = use24 ? QStringLiteral("00") : QStringLiteral("pm");
    // Measured from sample text, the hour in the full font and the suffix in the halved one, as
    // paintEvent() draws them. This is the only place that sets the width, so a changed font or
    // clock affects it on the next call.
    mMiniWidth = QFontMetrics(font()).boundingRect(sampleHour).width()
        + QFontMetrics(halvedFont(font())).boundingRect(sampleSuffix).width() + 4;

    if (mAgenda) {
        mCellHeight = hourCellHeight(prefs->hourSize());
        // gridSpacingY() is taken as a quarter hour, and the larger height wins. Against a
        // preferred 40 pixels, a spacing of 12.5 raises the cell to 50, while a spacing of 8 gives
        // 32 and leaves it at 40.
        const double gridHourHeight = mAgenda->gridSpacingY() * 4;
        if (usableHeight(gridHourHeight) && gridHourHeight > mCellHeight) {
            mCellHeight = gridHourHeight;
        }
        updateGeometry();
        repaint();
    } else {
        updateGeometry();
    }
}

void TimeLabels::setAgenda(Agenda *agenda)
{
    // A repeated call with the same agenda keeps its connections, so no signal is handled twice.
    if (agenda == mAgenda && (agenda == nullptr || !mAgendaConnections.isEmpty())) {
        return;
    }
    // Without this, the former grid would go on moving this column's line and changing its cell
    // height.
    for (const QMetaObject::Connection &connection : std::as_const(mAgendaConnections)) {
        disconnect(connection);
    }
    mAgendaConnections.clear();
    mAgenda = agenda;
    if (!agenda) {
        return;
    }
    mAgendaConnections = {
        connect(agenda, &Agenda::mousePosSignal, this, &TimeLabels::onMousePosChanged),
        connect(agenda, &Agenda::enterAgenda, this, &TimeLabels::onEnterAgenda),
        connect(agenda, &Agenda::leaveAgenda, this, &TimeLabels::onLeaveAgenda),
        connect(agenda, &Agenda::gridSpacingYChanged, this, &TimeLabels::onGridSpacingYChanged),
    };
}

Agenda *TimeLabels::agenda() const
{
    return mAgenda;
}

int TimeLabels::hourRowAt(int y) const
{
    if (!mAgenda) {
        return 0;
    }
    const QList<QDate> dates = mAgenda->selectedDates();
    if (dates.isEmpty()) {
        return 0;
    }
    const int shift = zoneShift(mTimezone, mTimeLabelsZone->preferences()->timeZone(), dates.first());
    return firstRowAt(y, shift);
}

int TimeLabels::firstRowAt(int y, int zoneShift) const
{
    // With shift 5 and 40-pixel cells, y 130 is row 8. The row is not wrapped to 0..23, because
    // paintRows() needs the raw number to spot hours of another day.
    return zoneShift + cellsAbove(y, mCellHeight);
}

int TimeLabels::currentZoneShift() const
{
    QDate first;
    if (mAgenda) {
        const QList<QDate> dates = mAgenda->selectedDates();
        if (!dates.isEmpty()) {
            first = dates.first();
        }
    }
    // hourRowAt() has no such fallback: without shown dates it returns 0, while painting still
    // uses the view's start date.
    if (!first.isValid()) {
        first = mTimeLabelsZone->agendaViewStartDate();
    }
    return zoneShift(mTimezone, mTimeLabelsZone->preferences()->timeZone(), first);
}

int TimeLabels::displayHour(int row) const
{
    return displayHour(row, !uses12HourClock());
}

QString TimeLabels::hourSuffix(int row) const
{
    return hourSuffix(row, !uses12HourClock());
}

QString TimeLabels::header() const
{
    return zoneIdText(mTimezone);
}

QString TimeLabels::headerToolTip() const
{
    const QDateTime now = TalClock::now();
    QString toolTip = QStringLiteral("<qt>");
    // The tool tip is rich text, so the zone's names are escaped to keep characters such as & and
    // < from being read as markup.
    toolTip += tali18ndc("liborvane6", "title for timezone info, the timezone id and utc offset", "<b>%1 (%2)</b>",
                         zoneIdText(mTimezone).toHtmlEscaped(), Ferrin::Stringify::tzUTCOffsetStr(mTimezone));
    toolTip += QStringLiteral("<hr>");
    toolTip += tali18ndc("liborvane6", "heading for timezone display name", "<i>Name:</i> %1",
                         mTimezone.displayName(now, QTimeZone::LongName, QLocale()).toHtmlEscaped());
    toolTip += QStringLiteral("<br/>");

    if (mTimezone.territory() != QLocale::AnyTerritory) {
        toolTip += tali18ndc("liborvane6", "heading for timezone country", "<i>Country:</i> %1",
                             QLocale::territoryToString(mTimezone.territory()).toHtmlEscaped());
        toolTip += QStringLiteral("<br/>");
    }

    QString abbreviations;
    if (mTimezone.isValid()) {
        // Abbreviations come from the offset changes of the coming year, so a zone with none in
        // that time gets no abbreviation line.
        const QTimeZone::OffsetDataList transitions = mTimezone.transitions(now, now.addYears(1));
        for (const QTimeZone::OffsetData &transition : transitions) {
            abbreviations += abbreviations.isEmpty() ? QStringLiteral("&nbsp;") : QStringLiteral(",&nbsp;");
            abbreviations += transition.abbreviation.toHtmlEscaped();
        }
    }
    if (!abbreviations.isEmpty()) {
        toolTip += tali18ndc("liborvane6", "heading for comma-separated list of timezone abbreviations",
                             "<i>Abbreviations:</i>");
        toolTip += abbreviations;
        toolTip += QStringLiteral("<br/>");
    }

    const QString comment = mTimezone.comment();
    if (!comment.isEmpty()) {
        toolTip +=
            tali18ndc("liborvane6", "heading for the timezone comment", "<i>Comment:</i> %1", comment.toHtmlEscaped());
    }
    toolTip += QStringLiteral("</qt>");
    return toolTip;
}

QTimeZone TimeLabels::timeZone() const
{
    return mTimezone;
}

bool TimeLabels::uses12HourClock() const
{
    return !mTimeLabelsZone->preferences()->use24HourClock();
}

double TimeLabels::cellHeight() const
{
    return mCellHeight;
}

void TimeLabels::applyMouseLineColor()
{
    QPalette palette = mMousePos->palette();
    const QBrush brush(mTimeLabelsZone->preferences()->agendaBrindleLineLineColor(), Qt::SolidPattern);
    // All three colour groups are set so that the line keeps its colour when the window is
    // inactive or disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::Window, brush);
        palette.setBrush(group, QPalette::WindowText, brush);
    }
    mMousePos->setPalette(palette);
}

void TimeLabels::onMousePosChanged(const QPoint &pos)
{
    // Reading the colour again on each move picks up a changed preference without a separate
    // notification.
    applyMouseLineColor();
    mMousePos->move(0, pos.y());
    update();
}

void TimeLabels::onEnterAgenda()
{
    mMousePos->show();
}

void TimeLabels::onLeaveAgenda()
{
    mMousePos->hide();
}

void TimeLabels::onGridSpacingYChanged(double height)
{
    // A grid not laid out yet may report nothing usable; keep what we have.
    if (!usableHeight(height) || height == mCellHeight) {
        return;
    }
    // The value is used as the height of a whole hour, unlike gridSpacingY(), which updateConfig()
    // multiplies by 4. It can also take the cell below the preferred height, which updateConfig()
    // does not do.
    mCellHeight = height;
    updateGeometry();
}

QSize TimeLabels::sizeHint() const
{
    const double height = mRows * mCellHeight;
    // 24 rows of 40 pixels give 960. Clamping comes before the cast because a double outside the
    // range of int must not be converted.
    return {mMiniWidth, int(std::clamp(height, 0.0, 1.0e7))};
}

QSize TimeLabels::minimumSizeHint() const
{
    return {mMiniWidth, sizeHint().height()};
}

bool TimeLabels::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    auto *helpEvent = static_cast<QHelpEvent *>(event);
    // The event position counts from the top of the whole column, so no scroll offset is needed
    // here.
    const int row = hourRowAt(helpEvent->pos().y());
    QString hour = QString::number(displayHour(row));
    // Padding applies to the 24-hour clock only: hour 9 reads 0900 there and 9am on the 12-hour
    // clock.
    if (!uses12HourClock() && displayHour(row) < 10) {
        hour.prepend(QLatin1Char('0'));
    }
    const QString text = QStringLiteral("<qt>")
        + tali18ndc("liborvane6", "[hour of the day][am/pm/00] [timezone id (timezone-offset)]", "%1%2<br/>%3 (%4)",
                    hour, hourSuffix(row), zoneIdText(mTimezone).toHtmlEscaped(),
                    Ferrin::Stringify::tzUTCOffsetStr(mTimezone))
        + QStringLiteral("</qt>");
    QToolTip::showText(helpEvent->globalPos(), text, this);
    return true;
}

void TimeLabels::paintEvent(QPaintEvent *)
{
    if (!mAgenda || !usableHeight(mCellHeight)) {
        return;
    }
    const int shift = currentZoneShift();
    // Negating y() gives the pixels scrolled off the top, so painting starts with the first row in
    // view.
    const QList<PaintRow> rows = paintRows(firstRowAt(-y(), shift), shift, mCellHeight, y(), height());

    // A label font too tall for a cell is lowered until it fits.
    QFont hourFont = mTimeLabelsZone->preferences()->agendaTimeLabelsFont();
    QFont measureFont = font();
    if (QFontMetrics(font()).ascent() > mCellHeight) {
        hourFont = fittedFont(hourFont, mCellHeight);
        // The measuring font must be lowered too, or the hours would be placed by the widths and
        // ascent of the larger font.
        measureFont = hourFont;
    }
    const QFontMetrics hourMetrics(measureFont);
    const int ascent = hourMetrics.ascent();
    const QFont suffixFont = halvedFont(hourFont);
    const QString sampleSuffix = uses12HourClock() ? QStringLiteral("am") : QStringLiteral("00");
    const int suffixWidth = QFontMetrics(suffixFont).boundingRect(sampleSuffix).width();
    const int w = width();

    QPainter painter(this);
    const QColor windowText = palette().color(palette().currentColorGroup(), QPalette::WindowText);
    for (const PaintRow &row : rows) {
        QColor textColor = windowText;
        if (row.otherDay) {
            textColor.setAlphaF(0.5);
        }
        QColor lineColor = textColor;
        // With an opaque text colour, the line is drawn at 0.2 opacity, or at 0.1 for an hour of
        // another day.
        lineColor.setAlphaF(textColor.alphaF() / 5);
        painter.setPen(lineColor);
        painter.drawLine(0, int(row.y), w + 2, int(row.y));

        painter.setPen(textColor);
        const QString hour = QString::number(displayHour(row.row));
        const int hourWidth = hourMetrics.boundingRect(hour).width();
        painter.setFont(hourFont);
        // The hour is right-aligned against the suffix: in a width of 50, with a suffix of 12 and
        // an hour of 16, it runs from 19 to 35 and the suffix starts at 36.
        painter.drawText(w - 3 - suffixWidth - hourWidth, int(row.y + ascent), hour);
        painter.setFont(suffixFont);
        // The suffix is raised toward the top of the hour: an ascent of 15 lifts its baseline by
        // 14 / 2 - 1 = 6 pixels.
        painter.drawText(w - 2 - suffixWidth, int(row.y + ascent - ((ascent - 1) / 2 - 1)), hourSuffix(row.row));
    }
}

void TimeLabels::contextMenuEvent(QContextMenuEvent *event)
{
    const Prefs::Ptr prefs = mTimeLabelsZone->preferences();
    QMenu popup(this);

    QAction *editTimeZones = popup.addAction(QIcon::fromTheme(QStringLiteral("document-properties")),
                                             tali18nd("liborvane6", "&Add Timezones…"));
    editTimeZones->setToolTip(
        tali18ndc("liborvane6", "@info:tooltip", "Add a timelabel display column for a new timezone"));
    editTimeZones->setWhatsThis(tali18ndc(
        "liborvane6", "@info:whatsthis",
        "This menu will show a timezone selection dialog allowing you to select a timezone for showing hour labels "
        "alongside your system timezone hour labels. This feature is very useful when showing calendar events for "
        "people in timezones other than your own."));

    QAction *removeTimeZone = popup.addAction(QIcon::fromTheme(QStringLiteral("edit-delete")),
                                              tali18nd("liborvane6", "&Remove Timezone %1", zoneIdText(mTimezone)));
    // The preferred zone cannot be removed, as the shifts of the columns are reckoned from it.
    removeTimeZone->setEnabled(mTimezone.isValid() && !prefs->timeScaleTimezones().isEmpty()
                               && mTimezone != prefs->timeZone());
    removeTimeZone->setToolTip(tali18ndc("liborvane6", "@info:tooltip",
                                         "Remove the hour label column for the currently selected timezone, for "
                                         "non-system timezones only."));
    removeTimeZone->setWhatsThis(tali18ndc("liborvane6", "@info:whatsthis",
                                           "For non-system timezones, this menu selection removes the time hour labels "
                                           "display column for the currently selected timezone."));

    // Read once before the menu opens, so the action's text and the value stored after the choice
    // belong together.
    const bool use24 = prefs->use24HourClock();
    QAction *toggleClock = popup.addAction(QIcon::fromTheme(QStringLiteral("clock")),
                                           use24 ? tali18ndc("liborvane6", "@action:inmenu", "12 Hour Clock")
                                                 : tali18ndc("liborvane6", "@action:inmenu", "24 Hour Clock"));
    toggleClock->setToolTip(tali18ndc("liborvane6", "@info:tooltip",
                                      "Display the time label hours in 24-hour \"military\" format or according to "
                                      "your locale"));
    toggleClock->setWhatsThis(tali18ndc("liborvane6", "@info:whatsthis",
                                        "This menu selection shows the time hour labels according to 24-hour "
                                        "\"military\" time or your system locale."));

    const bool dual = prefs->useDualLabels();
    QString bothSidesText;
    // The second set of labels stands at the trailing side, which is the left one in a
    // right-to-left layout.
    if (QApplication::layoutDirection() == Qt::RightToLeft) {
        bothSidesText = dual ? tali18ndc("liborvane6", "@action:inmenu", "Hide Left-side Time Labels")
                             : tali18ndc("liborvane6", "@action:inmenu", "Show Left-side Time Labels");
    } else {
        bothSidesText = dual ? tali18ndc("liborvane6", "@action:inmenu", "Hide Right-side Time Labels")
                             : tali18ndc("liborvane6", "@action:inmenu", "Show Right-side Time Labels");
    }
    QAction *toggleBothSides = popup.addAction(bothSidesText);
    toggleBothSides->setToolTip(
        tali18ndc("liborvane6", "@info::tooltip", "Show or hide time labels on both sides of the agenda view"));
    toggleBothSides->setWhatsThis(tali18ndc(
        "liborvane6", "@info::whatsthis",
        "This menu selection shows or hides the time labels on both sides of the agenda view. Only the system "
        "timezone (and no extra added timezones) is shown on the second side to save screen space. Similarly, the "
        "vertical scrollbar is removed when the time labels are shown on both sides."));

    QAction *chosen = TalModal::execMenu(&popup, event->globalPos());
    if (!chosen) {
        return;
    }
    if (chosen == editTimeZones) {
        // The QPointer turns null if the dialog is destroyed while it is open, and deleting null
        // does nothing.
        QPointer<TimeScaleConfigDialog> dialog = new TimeScaleConfigDialog(prefs, this);
        if (TalModal::execDialog(dialog) == QDialog::Accepted) {
            mTimeLabelsZone->rebuild();
        }
        delete dialog;
    } else if (chosen == removeTimeZone) {
        QStringList zones = prefs->timeScaleTimezones();
        zones.removeAll(QString::fromUtf8(mTimezone.id()));
        // The shorter list is stored before rebuild() is called, so that the preferences no longer
        // name this zone by then.
        prefs->setTimeScaleTimezones(zones);
        prefs->writeConfig();
        mTimeLabelsZone->rebuild();
        hide();
        // Deletion is deferred because this object's own event handler is still running.
        deleteLater();
    } else if (chosen == toggleClock) {
        prefs->setUse24HourClock(!use24);
        prefs->writeConfig();
    } else if (chosen == toggleBothSides) {
        prefs->setUseDualLabels(!dual);
        prefs->writeConfig();
        mTimeLabelsZone->setAgendaViewTimeLabelVisibility(!dual);
    }
}

} // namespace Orvane
