#pragma once

#include <QDate>
#include <QFont>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>

class QFrame;

namespace Orvane {

class Agenda;
class TimeLabelsZone;

// One column of the time bar: the 24 hours of one time zone beside the
// timed grid, a line that follows the pointer over the grid, a tool tip
// with the hour and zone under the pointer and the time bar's context menu.
// It lives in a scroll area of its TimeLabelsZone, which gives it Prefs.
class TimeLabels : public QWidget
{
    Q_OBJECT
public:
    TimeLabels(const QTimeZone &zone, int rows, TimeLabelsZone *parent, Qt::WindowFlags f = {});
    ~TimeLabels() override;

    // Font, minimum width and (with an agenda) cell height from Prefs.
    void updateConfig();
    // Follows this grid's pointer and row height, replacing the grid
    // followed before; null follows none.
    void setAgenda(Agenda *agenda);
    Agenda *agenda() const;

    // The hour row, in this column's zone, under a y position of the
    // widget; 0 while the agenda shows no dates.
    int hourRowAt(int y) const;
    // The number shown for a row and the suffix after it, in the clock
    // of Prefs::use24HourClock().
    int displayHour(int row) const;
    QString hourSuffix(int row) const;

    // The column header for the agenda view and its rich-text tool tip.
    QString header() const;
    QString headerToolTip() const;

    QTimeZone timeZone() const;
    bool uses12HourClock() const;
    double cellHeight() const;

    void applyMouseLineColor();

    void onMousePosChanged(const QPoint &pos);
    void onEnterAgenda();
    void onLeaveAgenda();
    void onGridSpacingYChanged(double height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // --- the arithmetic behind painting, for both clocks -------------------
    static int displayHour(int row, bool use24HourClock);
    static QString hourSuffix(int row, bool use24HourClock);
    // Whole hours between the offsets of zone and reference at the start
    // (local time) of date, truncated toward zero; 0 for an invalid zone
    // or date.
    static int zoneShift(const QTimeZone &zone, const QTimeZone &reference, const QDate &date);
    // The font at half its size (integer division), for the suffix; a
    // pixel-sized font halves its pixel size.
    static QFont halvedFont(const QFont &font);
    // Lowered one step at a time, to 5 at the least, until its ascent is
    // below height.
    static QFont fittedFont(const QFont &font, double height);

    struct PaintRow {
        int row;
        double y;
        // An hour of the day before or after: painted dimmed.
        bool otherDay;
    };
    // The rows a column paints from its first row on, while they start
    // above the bottom of the visible part; widgetY is the column's
    // position in its scroll area (0 or negative).
    static QList<PaintRow> paintRows(int firstRow, int zoneShift, double cellHeight, int widgetY, int widgetHeight);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The zone shift at the first date the grid shows (or the view starts
    // at); 0 when there is none.
    int currentZoneShift() const;
    int firstRowAt(int y, int zoneShift) const;

    QTimeZone mTimezone;
    int mRows;
    double mCellHeight;
    int mMiniWidth = 0;
    QPointer<Agenda> mAgenda;
    TimeLabelsZone *const mTimeLabelsZone;
    QFrame *mMousePos = nullptr;
    QList<QMetaObject::Connection> mAgendaConnections;
};

} // namespace Orvane
