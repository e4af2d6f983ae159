/*
 * Draws one week-row piece of a month item and places it in the scene. The piece keeps its start
 * date and day span; text, colours, icons and row come from the month item whenever they are
 * needed, and cell positions from its scene. Set both date values before calling updateGeometry,
 * which places the piece by its start date and hides it when its row is scrolled out of the cell.
 */
#include "monthgraphicsitem.h"

#include "monthitem.h"
#include "monthpainting.h"
#include "monthscene.h"
#include "monthview.h"
#include "prefs.h"

#include <QPainter>

namespace Orvane {

MonthGraphicsItem::MonthGraphicsItem(MonthItem *manager)
    : mMonthItem(manager)
{
    // A manager without a scene leaves the piece outside any scene; boundingRect, updateGeometry
    // and paint allow for that.
    if (MonthScene *scene = manager ? manager->monthScene() : nullptr) {
        scene->addItem(this);
    }
    // One-pixel lines fall on pixel centres.
    setTransform(QTransform::fromTranslate(0.5, 0.5));
}

MonthGraphicsItem::~MonthGraphicsItem()
{
    // Done here, while virtual calls such as boundingRect still reach this class; in the base
    // destructor they no longer would.
    if (QGraphicsScene *s = scene()) {
        s->removeItem(this);
    }
}

QDate MonthGraphicsItem::startDate() const
{
    return mStartDate;
}

void MonthGraphicsItem::setStartDate(const QDate &date)
{
    // boundingRect does not depend on the date, so the scene needs no notice; the piece moves at
    // the next updateGeometry.
    mStartDate = date;
}

int MonthGraphicsItem::daySpan() const
{
    return mDaySpan;
}

void MonthGraphicsItem::setDaySpan(int span)
{
    // Must come before the span changes: boundingRect depends on it, and the scene has to register
    // the old area first.
    prepareGeometryChange();
    mDaySpan = span;
}

QDate MonthGraphicsItem::endDate() const
{
    return mStartDate.addDays(mDaySpan);
}

bool MonthGraphicsItem::isMoving() const
{
    return mMonthItem->isMoving();
}

bool MonthGraphicsItem::isFirstSegment() const
{
    // Compares dates, so a piece that starts at a week start because the item began earlier gets a
    // cut left end.
    return mStartDate == mMonthItem->startDate();
}

bool MonthGraphicsItem::isLastSegment() const
{
    return endDate() == mMonthItem->endDate();
}

QString MonthGraphicsItem::toolTip() const
{
    return mMonthItem->toolTipText(mStartDate);
}

MonthItem *MonthGraphicsItem::monthItem() const
{
    return mMonthItem;
}

void MonthGraphicsItem::updateGeometry()
{
    MonthScene *scene = mMonthItem->monthScene();
    MonthCell *cell = scene ? scene->cell(mStartDate) : nullptr;
    if (!cell) {
        hide();
        return;
    }
    // Position 5 with a scroll offset of 2 gives row 3, drawn 19 + 20 * 3 = 79 pixels below the
    // cell's top. A negative row is scrolled off above.
    const int row = mMonthItem->position() - scene->rowScrollOffset();
    setPos(scene->cellX(cell) + 1,
           scene->cellY(cell) + MonthGridGeometry::FirstItemRowOffset + MonthGridGeometry::ItemPitch * row);
    if (row >= 0 && row < scene->visibleRowCount()) {
        show();
        update();
    } else {
        hide();
    }
}

QPainterPath MonthGraphicsItem::segmentOutlinePath(bool border) const
{
    const QRectF r = boundingRect();
    return monthSegmentOutline(int(r.width()), int(r.height()), isFirstSegment(), isLastSegment(), border);
}

QRectF MonthGraphicsItem::boundingRect() const
{
    MonthScene *scene = mMonthItem->monthScene();
    const int columnWidth = scene ? scene->columnWidth() : 0;
    // Together with the one-pixel shift in updateGeometry this leaves a pixel free on each side:
    // three days of 100 pixels give a width of 298, from 1 to 299.
    return QRectF(0, 0, (mDaySpan + 1) * columnWidth - 2, MonthGridGeometry::ItemHeight);
}

QPainterPath MonthGraphicsItem::shape() const
{
    // The same outline as the fill in paint, so hit tests follow the rounded ends.
    return segmentOutlinePath(false);
}

void MonthGraphicsItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    MonthScene *scene = mMonthItem->monthScene();
    if (!scene || !scene->initialized() || !scene->monthView()) {
        return;
    }
    const QSharedPointer<Prefs> prefs = scene->monthView()->preferences();
    const bool moving = mMonthItem->isMoving() || mMonthItem->isResizing();
    const MonthPainting::ItemColors colors =
        MonthPainting::itemColors(mMonthItem->bgColor(), mMonthItem->frameColor(), mMonthItem->selected(), moving);

    p->setRenderHint(QPainter::Antialiasing, false);
    p->setBrush(colors.fill);
    p->setPen(Qt::NoPen);
    p->drawPath(segmentOutlinePath(false));

    // The border goes over the fill, with no brush, because its path is open at cut ends and
    // filling it would not give the segment's area.
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(QPen(colors.frame, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    p->drawPath(segmentOutlinePath(true));

    const QString text = mMonthItem->text();
    p->setPen(colors.text);
    p->setFont(prefs->monthViewFont());
    p->setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);

    const QRectF bounds = boundingRect();
    // Seven pixels stay free at each end: a single day in a 100 pixel column is 98 wide and leaves
    // 84 for icons and text.
    const QRect textRect(7, 0, int(bounds.width() - 14), MonthGridGeometry::ItemHeight);
    const Qt::Alignment alignment = MonthPainting::segmentAlignment(isFirstSegment(), isLastSegment());
    const QFontMetrics fm = p->fontMetrics();

    if (prefs->enableMonthItemIcons()) {
        const QList<QPixmap> icons = mMonthItem->icons();
        int iconsWidth = 0;
        for (const QPixmap &icon : icons) {
            iconsWidth += icon.width();
        }
        const int textWidth = fm.horizontalAdvance(text);
        const MonthPainting::ItemTextLayout layout =
            MonthPainting::itemTextLayout(textRect.left(), textRect.width(), iconsWidth, textWidth, alignment);
        // x moves on by each icon's own width, the same widths summed for the layout, so the icons
        // take up exactly the space it was given.
        int x = layout.iconsX;
        const int y = (textRect.height() - 1 - 15) / 2;
        for (const QPixmap &icon : icons) {
            p->drawPixmap(x, y, icon);
            x += icon.width();
        }
        const QString shown = layout.elide ? fm.elidedText(text, Qt::ElideRight, layout.textWidth) : text;
        const QRect rest(QPoint(layout.textX, textRect.top()), QPoint(textRect.right(), textRect.bottom()));
        // The alignment already went into the layout, so the text is simply drawn leftmost from
        // textX.
        p->drawText(rest, Qt::AlignLeft | Qt::AlignVCenter, shown);
    } else {
        // Without icons the alignment applies directly, and the text is shortened to the full
        // inset width.
        p->drawText(textRect, alignment, fm.elidedText(text, Qt::ElideRight, textRect.width()));
    }
}

} // namespace Orvane
