/*
 * Draws a strip of faint arrows over the edge of its parent widget, one for each enabled column.
 * The arrow is rendered once into a pixmap at construction, and painting only places copies of it.
 * The strip is in step with its parent through an event filter rather than a layout. Callers set
 * the column count first, then switch single columns, then repaint.
 */
#include "eventindicator.h"

#include "agendageometry.h"

#include "orvane_debug.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace Orvane {

class EventIndicatorPrivate
{
public:
    EventIndicatorPrivate(EventIndicator *parent, EventIndicator::Location location);

    int mColumns = 1;
    EventIndicator::Location mLocation;
    QPixmap mPixmap;
    QList<bool> mEnabled;
    EventIndicator *const mIndicator;
};

EventIndicatorPrivate::EventIndicatorPrivate(EventIndicator *parent, EventIndicator::Location location)
    : mLocation(location)
    , mEnabled(1, false)
    , mIndicator(parent)
{
    // A dashed arrow at the size of a dialog icon, faint so that it does
    // not compete with the items.
    QFont font = mIndicator->font();
    // A style may report a size of zero, and a font needs a positive one.
    font.setPointSize(std::max(1, QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize)));
    const QChar glyph = mLocation == EventIndicator::Top ? QChar(0x21E1) : QChar(0x21E3);
    const QRect box = QFontMetrics(font).boundingRect(glyph);
    // Leaves a margin of 2 pixels on each side. The box is relative to the baseline, so its y is
    // usually negative: with x 1, y -20 and 12x20, the pixmap is 16x24 and the text starts at (1,
    // 22), which puts the glyph's corner at (2, 2).
    mPixmap = QPixmap(std::max(1, box.width() + 4), std::max(1, box.height() + 4));
    mPixmap.fill(Qt::transparent);
    QPainter p(&mPixmap);
    p.setOpacity(0.33);
    p.setFont(font);
    p.setPen(mIndicator->palette().color(QPalette::Text));
    p.drawText(2 - box.x(), 2 - box.y(), QString(glyph));
}

EventIndicator::EventIndicator(Location location, QWidget *parent)
    : QWidget(parent)
    , d(new EventIndicatorPrivate(this, location))
{
    // The strip lies over its parent's contents, so clicks have to pass through to them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(d->mPixmap.height());
    if (parent) {
        parent->installEventFilter(this);
    }
}

EventIndicator::~EventIndicator() = default;

void EventIndicator::changeColumns(int columns)
{
    d->mColumns = std::max(0, columns);
    // Columns that remain keep their state: on, off, on resized to 5 gives on, off, on, off, off,
    // and resized to 2 gives on, off.
    d->mEnabled.resize(d->mColumns, false);
    show();
    raise();
    update();
}

void EventIndicator::enableColumn(int column, bool enable)
{
    if (column < 0 || column >= d->mEnabled.size()) {
        qCDebug(calendarViewLog) << "EventIndicator::enableColumn: no column" << column << "of" << d->mColumns;
        return;
    }
    d->mEnabled[column] = enable;
}

int EventIndicator::columns() const
{
    return d->mColumns;
}

bool EventIndicator::isColumnEnabled(int column) const
{
    return column >= 0 && column < d->mEnabled.size() && d->mEnabled.at(column);
}

bool EventIndicator::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::Resize && object == parentWidget()) {
        const QWidget *parent = parentWidget();
        // For a parent 300 high and a strip of 40, the bottom strip starts at 260.
        const int y = d->mLocation == Top ? 0 : parent->height() - height();
        setGeometry(0, y, parent->width(), height());
    }
    // The event is only observed; returning true would keep the parent from handling its own
    // resize.
    return false;
}

void EventIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < d->mEnabled.size(); ++i) {
        if (d->mEnabled.at(i)) {
            const int x = AgendaGeometry::indicatorArrowX(i, d->mColumns, width(), d->mPixmap.width(), rightToLeft);
            // A negative position means that the column's arrow is not drawn.
            if (x >= 0) {
                painter.drawPixmap(x, 0, d->mPixmap);
            }
        }
    }
}

} // namespace Orvane
