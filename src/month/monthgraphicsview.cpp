/*
 * Paints the month grid as the background of the view and keeps the scene as large as the
 * viewport. A resize hands the new size to the scene, whose geometry then places each cell by its
 * id; painting reads the same geometry, so the grid and the items over it agree. Painting runs
 * from back to front: cell backgrounds, today, the selection, then day numbers. It also places the
 * cells' scroll arrows and shows or hides them, so a change of the row offset has to repaint the
 * background.
 */
#include "monthgraphicsview.h"

#include "monthcell.h"
#include "monthpainting.h"
#include "monthscene.h"
#include "monthview.h"
#include "scrollindicator.h"

#include "briscoutils.h"
#include "prefs.h"
#include "talclock.h"
#include "talcolorscheme.h"
#include "tali18n.h"

#include <QPainter>
#include <QResizeEvent>

namespace Orvane {

MonthGraphicsView::MonthGraphicsView(MonthView *parent)
    : QGraphicsView(parent)
    , mMonthView(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the scene could not
    // change the cursor when the pointer merely hovers over an item's edge.
    setMouseTracking(true);
}

void MonthGraphicsView::setScene(MonthScene *scene)
{
    // The typed pointer is what resizing and painting use. The base method is not virtual, so a
    // call through a QGraphicsView pointer would leave mScene unset and the background blank.
    mScene = scene;
    QGraphicsView::setScene(scene);
}

void MonthGraphicsView::resizeEvent(QResizeEvent *event)
{
    // The scene fills the viewport: no scroll bars.
    if (mScene) {
        // The rectangle comes first: the scene derives its column width and row height from it,
        // and the items are then laid out with those values.
        mScene->setSceneRect(0, 0, event->size().width(), event->size().height());
        mScene->updateGeometry();
    }
}

void MonthGraphicsView::drawBackground(QPainter *p, const QRectF &rect)
{
    if (!mScene || !mMonthView) {
        return;
    }
    const QSharedPointer<Prefs> prefs = mMonthView->preferences();
    p->setFont(prefs->monthViewFont());
    p->fillRect(rect, palette().color(QPalette::Window));

    const MonthGridGeometry geometry = mScene->geometry();
    const QRectF sceneRect = mScene->sceneRect();
    QFont font = prefs->monthViewFont();
    font.setWeight(QFont::Bold);

    if (mMonthView->hasEnabledMonthYearHeader()) {
        const QDate average = mMonthView->averageDate();
        QFont titleFont = font;
        titleFont.setPointSize(15);
        p->setFont(titleFont);
        const QString title =
            tali18ndc("liborvane6", "monthname year", "%1 %2",
                      QLocale().standaloneMonthName(average.month(), QLocale::LongFormat), average.year());
        p->drawText(QRect(0, 0, int(sceneRect.width()), MonthGridGeometry::TitleHeight), Qt::AlignCenter, title);
    }

    const QDate first = mScene->firstShownDate();
    const QDate last = mScene->lastShownDate();
    if (!first.isValid() || !last.isValid()) {
        return; // before the first build
    }
    const int columnWidth = geometry.columnWidth();
    const int rowHeight = geometry.rowHeight();

    QFont dayFont = font;
    dayFont.setPointSize(10);
    p->setFont(dayFont);
    // The first seven shown dates form the top row. Taking the names from their dates makes the
    // heading follow whatever week day the grid starts on; each name sits directly above its cell.
    for (int i = 0; i < 7; ++i) {
        const MonthCell *cell = mScene->cell(first.addDays(i));
        if (!cell) {
            return;
        }
        p->drawText(QRect(geometry.cellX(cell->id()), geometry.cellY(cell->id()) - MonthGridGeometry::DayNamesHeight,
                          columnWidth, MonthGridGeometry::DayNamesHeight),
                    Qt::AlignCenter, QLocale::system().dayName(cell->date().dayOfWeek(), QLocale::LongFormat));
    }

    const QList<QDate> workDayList = Brisco::workDays(first, last);
    const QSet<QDate> workDays(workDayList.cbegin(), workDayList.cend());
    MonthPainting::CellColors colors;
    colors.useSystemColor = prefs->useSystemColor();
    colors.paletteBase = palette().color(QPalette::Base);
    colors.paletteAlternateBase = palette().color(QPalette::AlternateBase);
    colors.workHoursColor = prefs->monthGridWorkHoursBackgroundColor();
    colors.gridColor = prefs->monthGridBackgroundColor();
    colors.holidayColor = prefs->holidayColor();
    colors.busyColor = prefs->viewBgBusyColor();
    colors.showHolidaysBackground = prefs->showHolidaysBackgroundMonthView();

    const QDate today = TalClock::today();
    const MonthCell *selectedCell = mScene->selectedCell();
    QRect todayRect;
    QRect selectionRect;
    QPen gridPen;
    const QList<MonthCell *> cells = mScene->cells();
    for (const MonthCell *cell : cells) {
        const QRect cellRect(geometry.cellX(cell->id()), geometry.cellY(cell->id()), columnWidth, rowHeight);
        if (cell == selectedCell) {
            selectionRect = cellRect;
        }
        if (cell->date() == today) {
            todayRect = cellRect;
        }
        MonthPainting::CellState state;
        state.workDay = workDays.contains(cell->date());
        state.holiday = mMonthView->isHoliday(cell->date());
        state.busy = mMonthView->isBusyDay(cell->date());
        const MonthPainting::CellBackground background = MonthPainting::cellBackground(state, colors);
        // The pen outlives the loop because today's cell is drawn with it later. The border colour
        // depends on the grid colour alone, so the pen of the last cell fits any other.
        gridPen = QPen(background.border);
        p->setPen(gridPen);
        p->setBrush(background.fill);
        p->drawRect(cellRect);
        if (background.tint.isValid()) {
            p->setBrush(background.tint);
            p->drawRect(cellRect);
        }
    }
    // Today and the selection wait until the loop is done, so that no neighbouring cell paints
    // over them. When both fall on one cell, the selection's translucent fill lies on top of
    // today's colour.
    if (!todayRect.isNull()) {
        p->setPen(gridPen);
        p->setBrush(prefs->monthTodayColor());
        p->drawRect(todayRect);
    }
    if (!selectionRect.isNull()) {
        const QColor selection = TalColorScheme(QPalette::Active, TalColorScheme::Selection).background().color();
        p->setPen(selection);
        p->setBrush(MonthPainting::selectionFill(selection));
        p->drawRect(selectionRect);
    }

    QFont numberFont = prefs->monthViewFont();
    numberFont.setPixelSize(14);
    const QPen otherMonthPen(MonthPainting::otherMonthPen(prefs->monthGridBackgroundColor()));
    const QBrush bandBrush = TalColorScheme(QPalette::Active, TalColorScheme::Header).background();
    const int shownMonth = mMonthView->averageDate().month();
    const QLocale locale = QLocale::system();
    const int visibleRows = geometry.visibleRowCount();
    const int offset = mScene->rowScrollOffset();
    // A second pass keeps the header bands and numbers above the tints, today's colour and the
    // selection. The band stays one pixel inside the cell so that the border remains visible.
    for (MonthCell *cell : cells) {
        const int x = geometry.cellX(cell->id());
        const int y = geometry.cellY(cell->id());
        p->setBrush(bandBrush);
        p->setPen(Qt::NoPen);
        p->drawRect(QRect(x + 1, y + 1, columnWidth - 2, 16));

        numberFont.setWeight(cell->date() == today ? QFont::Bold : QFont::Normal);
        p->setFont(numberFont);
        p->setPen(cell->date().month() == shownMonth ? QPen(palette().color(QPalette::WindowText)) : otherMonthPen);
        p->drawText(QRect(x, y, columnWidth - 2, 18), Qt::AlignRight | Qt::AlignTop,
                    MonthPainting::dayNumberText(cell->date(), locale));

        // Arrow visibility is decided afresh at each background paint from the row offset. The
        // scene's repeat timer relies on this: a held arrow that gets hidden here stops scrolling.
        ScrollIndicator *up = cell->upArrow();
        if (MonthPainting::upArrowShown(offset, cell->hasHiddenItemAbove(offset))) {
            up->setPos(x + columnWidth / 2, y + up->boundingRect().height() / 2 + 2);
            up->show();
        } else {
            up->hide();
        }
        ScrollIndicator *down = cell->downArrow();
        if (MonthPainting::downArrowShown(cell->firstFreeRow(), offset, visibleRows)) {
            down->setPos(x + columnWidth / 2, y + rowHeight - down->boundingRect().height() / 2 - 2);
            down->show();
        } else {
            down->hide();
        }
    }
}

} // namespace Orvane
