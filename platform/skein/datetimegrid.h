#pragma once

#include <QDateTime>
#include <QObject>
#include <QRectF>

#include "skeinglobal.h"
#include "span.h"

class QPainter;
class QWidget;

namespace Skein {

class AbstractRowController;

// The time axis of a chart: x = 0 is the start date-time and a day is
// dayWidth pixels wide. It maps times to chart positions and back and
// paints the background lines and the header (days over hours for the
// hour scale, months over days for the day scale). Positions here are
// logical; the chart mirrors them in a right-to-left layout.
class DateTimeGrid : public QObject
{
    Q_OBJECT
public:
    explicit DateTimeGrid(QObject *parent = nullptr);
    ~DateTimeGrid() override;

    QDateTime startDateTime() const;
    void setStartDateTime(const QDateTime &start);
    // Where the shown stretch ends: the chart is at least wide enough to
    // scroll to it. Invalid (the default): as far as the items reach.
    QDateTime endDateTime() const;
    void setEndDateTime(const QDateTime &end);
    qreal dayWidth() const;
    // Widths that are not positive are refused.
    void setDayWidth(qreal width);
    Scale scale() const;
    void setScale(Scale scale);
    bool rowSeparators() const;
    void setRowSeparators(bool enable);

    qreal mapToChart(const QDateTime &dateTime) const;
    QDateTime mapFromChart(qreal x) const;
    Span mapToChart(const QDateTime &start, const QDateTime &end) const;
    // What a drag of an item snaps to: a quarter hour on the hour scale,
    // an hour on the day scale.
    qint64 snapSeconds() const;

    // Background: a line at every hour (day scale: day), stronger at days,
    // and the row separators. rect is in visual chart coordinates of a chart
    // chartWidth pixels wide.
    void paintGrid(QPainter *painter, const QRectF &rect, qreal chartWidth, const AbstractRowController *rows,
                   Qt::LayoutDirection direction) const;
    // The header over the visual stretch of the chart from offset, in
    // headerRect of widget (fonts and palette come from it).
    void paintHeader(QPainter *painter, const QRectF &headerRect, qreal offset, qreal chartWidth,
                     const QWidget *widget) const;

Q_SIGNALS:
    // The mapping or the look changed: whoever shows the grid lays out again.
    void gridChanged();

private:
    QDateTime mStart;
    QDateTime mEnd;
    qreal mDayWidth = 100.0;
    Scale mScale = ScaleDay;
    bool mRowSeparators = false;
};

} // namespace Skein
