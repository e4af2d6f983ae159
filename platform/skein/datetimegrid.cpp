/*
 * Maps between times and horizontal chart positions, and paints the grid lines and the two-row
 * header on that mapping. Start and day width fix the mapping, the scale picks days or hours as
 * cells, and each setter emits gridChanged() only when its value changes. Both painters turn the
 * visible stretch into logical positions, fetch the cells for it, and mirror the results back for
 * right-to-left layouts.
 */
#include "datetimegrid.h"

#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include "abstractrowcontroller.h"
#include "skeingeometry.h"

namespace Skein {

DateTimeGrid::DateTimeGrid(QObject *parent)
    : QObject(parent)
    , mStart(QDateTime(QDate::currentDate(), QTime(0, 0)))
{
}

DateTimeGrid::~DateTimeGrid() = default;

QDateTime DateTimeGrid::startDateTime() const
{
    return mStart;
}

void DateTimeGrid::setStartDateTime(const QDateTime &start)
{
    if (start == mStart) {
        return;
    }
    mStart = start;
    Q_EMIT gridChanged();
}

QDateTime DateTimeGrid::endDateTime() const
{
    return mEnd;
}

void DateTimeGrid::setEndDateTime(const QDateTime &end)
{
    if (end == mEnd) {
        return;
    }
    mEnd = end;
    Q_EMIT gridChanged();
}

qreal DateTimeGrid::dayWidth() const
{
    return mDayWidth;
}

void DateTimeGrid::setDayWidth(qreal width)
{
    // Written as a negation so that NaN is refused along with zero and negative widths.
    if (!(width > 0) || width == mDayWidth) {
        return;
    }
    mDayWidth = width;
    Q_EMIT gridChanged();
}

Scale DateTimeGrid::scale() const
{
    return mScale;
}

void DateTimeGrid::setScale(Scale scale)
{
    if (scale == mScale) {
        return;
    }
    mScale = scale;
    Q_EMIT gridChanged();
}

bool DateTimeGrid::rowSeparators() const
{
    return mRowSeparators;
}

void DateTimeGrid::setRowSeparators(bool enable)
{
    if (enable == mRowSeparators) {
        return;
    }
    mRowSeparators = enable;
    Q_EMIT gridChanged();
}

qreal DateTimeGrid::mapToChart(const QDateTime &dateTime) const
{
    return Geometry::xForDateTime(mStart, mDayWidth, dateTime);
}

QDateTime DateTimeGrid::mapFromChart(qreal x) const
{
    return Geometry::dateTimeForX(mStart, mDayWidth, x);
}

Span DateTimeGrid::mapToChart(const QDateTime &start, const QDateTime &end) const
{
    if (!start.isValid() || !end.isValid()) {
        return Span();
    }
    const qreal left = mapToChart(start);
    // An end before the start gives an empty span at the start: positions 100 and 60 yield
    // Span(100, 0), not a negative length.
    return Span(left, std::max<qreal>(0, mapToChart(end) - left));
}

qint64 DateTimeGrid::snapSeconds() const
{
    // A quarter of an hour (900 seconds) in the hour scale, a full hour in every other scale.
    return mScale == ScaleHour ? 15 * 60 : 3600;
}

void DateTimeGrid::paintGrid(QPainter *painter, const QRectF &rect, qreal chartWidth, const AbstractRowController *rows,
                             Qt::LayoutDirection direction) const
{
    painter->save();
    const QColor line = QColor(0, 0, 0, 30);
    const QColor dayLine = QColor(0, 0, 0, 80);
    // The exposed stretch in logical positions.
    const qreal a = Geometry::mirroredX(rect.left(), chartWidth, direction);
    // In a mirrored layout the left edge has the larger logical position, which is why the cells
    // are requested from the minimum to the maximum.
    const qreal b = Geometry::mirroredX(rect.right(), chartWidth, direction);
    const Scale unit = mScale == ScaleHour ? ScaleHour : ScaleDay;
    // A step of 1 asks for every hour, even where paintHeader() uses a wider step for its hour
    // labels.
    const QList<Geometry::HeaderCell> cells =
        Geometry::headerCells(mStart, mDayWidth, unit, std::min(a, b), std::max(a, b), 1);
    for (const Geometry::HeaderCell &cell : cells) {
        // Midnight gets the darker pen, so days stand out among the hour lines.
        const bool dayStart = cell.start.time() == QTime(0, 0);
        painter->setPen(dayStart ? dayLine : line);
        const qreal x = Geometry::mirroredX(cell.x, chartWidth, direction);
        painter->drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
    }
    if (mRowSeparators && rows) {
        painter->setPen(line);
        const int total = rows->totalHeight();
        // Walks the rows from the top of the chart, not from rect, and relies on indexBelow()
        // going downwards: the first row past the total height or without a height ends the walk.
        for (QModelIndex index = rows->indexAt(0); index.isValid(); index = rows->indexBelow(index)) {
            const Span row = rows->rowGeometry(index);
            if (row.end() > total || row.length() <= 0) {
                break;
            }
            // A row's separator is its bottom edge, drawn only if it lies in the exposed stretch,
            // both limits included.
            if (row.end() >= rect.top() && row.end() <= rect.bottom()) {
                painter->drawLine(QPointF(rect.left(), row.end()), QPointF(rect.right(), row.end()));
            }
        }
    }
    painter->restore();
}

void DateTimeGrid::paintHeader(QPainter *painter, const QRectF &headerRect, qreal offset, qreal chartWidth,
                               const QWidget *widget) const
{
    painter->save();
    const QPalette palette = widget ? widget->palette() : QPalette();
    const Qt::LayoutDirection direction = widget ? widget->layoutDirection() : Qt::LeftToRight;
    painter->fillRect(headerRect, palette.window());
    painter->setPen(palette.color(QPalette::WindowText));
    const QLocale locale;
    const qreal half = headerRect.height() / 2;
    const qreal visualFrom = offset;
    const qreal visualTo = offset + headerRect.width();
    const qreal a = Geometry::mirroredX(visualFrom, chartWidth, direction);
    const qreal b = Geometry::mirroredX(visualTo, chartWidth, direction);
    const qreal from = std::min(a, b);
    const qreal to = std::max(a, b);

    // Chart positions become header positions by taking off the scroll offset: with headerRect at
    // 0 and an offset of 450, a cell at 500 starts at 50 when not mirrored. Mirroring swaps the
    // two edges, so the rectangle takes the smaller one and the absolute width.
    auto cellRect = [&](const Geometry::HeaderCell &cell, qreal top, qreal height) {
        const qreal x1 = Geometry::mirroredX(cell.x, chartWidth, direction) - offset + headerRect.left();
        const qreal x2 = Geometry::mirroredX(cell.x + cell.width, chartWidth, direction) - offset + headerRect.left();
        return QRectF(std::min(x1, x2), top, std::abs(x2 - x1), height);
    };

    // Upper row: days (hour scale) or months (day scale, one cell per day
    // but labelled on the first of a month and at the left edge).
    const QList<Geometry::HeaderCell> days = Geometry::headerCells(mStart, mDayWidth, ScaleDay, from, to);
    const QFontMetrics metrics = painter->fontMetrics();
    if (mScale == ScaleHour) {
        for (const Geometry::HeaderCell &cell : days) {
            const QRectF r = cellRect(cell, headerRect.top(), half);
            painter->drawRect(r);
            const QString text = locale.toString(cell.start.date(), QLocale::LongFormat);
            painter->drawText(r, Qt::AlignCenter, metrics.elidedText(text, Qt::ElideRight, int(r.width()) - 4));
        }
        // The step is derived from the day width and the room that two digits plus 6 pixels need,
        // so that labels still fit when days are narrow.
        const int step = Geometry::hourStep(mDayWidth, metrics.horizontalAdvance(QStringLiteral("00")) + 6);
        const QList<Geometry::HeaderCell> hours = Geometry::headerCells(mStart, mDayWidth, ScaleHour, from, to, step);
        for (const Geometry::HeaderCell &cell : hours) {
            const QRectF r = cellRect(cell, headerRect.top() + half, headerRect.height() - half);
            painter->drawRect(r);
            painter->drawText(r, Qt::AlignCenter, QString::number(cell.start.time().hour()));
        }
    } else {
        bool first = true;
        for (const Geometry::HeaderCell &cell : days) {
            // The first visible cell is labelled too, or a view that starts within a month would
            // not name it. From 28 May on, labels stand at 28 May and 1 June.
            if (first || cell.start.date().day() == 1) {
                const QRectF r = cellRect(cell, headerRect.top(), half);
                const QString text = locale.toString(cell.start.date(), QStringLiteral("MMMM yyyy"));
                // The month text is usually wider than a day cell, so its rectangle reaches 200
                // pixels over the following ones.
                painter->drawText(r.adjusted(2, 0, 200, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
                first = false;
            }
            const QRectF r = cellRect(cell, headerRect.top() + half, headerRect.height() - half);
            painter->drawRect(r);
            painter->drawText(r, Qt::AlignCenter, QString::number(cell.start.date().day()));
        }
    }
    painter->restore();
}

} // namespace Skein
