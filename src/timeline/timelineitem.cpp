#include "timelineitem.h"

#include <QStandardItemModel>

#include "calendarutils.h"
#include "skeinglobal.h"
#include "timelinesubitem.h"

namespace Orvane {

// A row goes with its bars: taken out first, they are deleted as items of
// no model. Deleted in it, each bar would have the model look for its place
// among the cells of all rows.

TimelineItem::TimelineItem(const Aurex::CollectionCalendar::Ptr &calendar, int index, QStandardItemModel *model,
                           QObject *parent)
    : QObject(parent)
    , mCalendar(calendar)
    , mModel(model)
{
    if (!mModel || index < 0) {
        return;
    }
    index = std::min(index, mModel->rowCount());
    if (index < mModel->rowCount()) {
        qDeleteAll(mModel->takeRow(index));
    }
    mHeader = new QStandardItem;
    mHeader->setData(int(Skein::TypeTask), Skein::ItemTypeRole);
    mModel->insertRow(index, mHeader);
}

TimelineItem::~TimelineItem()
{
    takeFromModel();
}

void TimelineItem::takeFromModel()
{
    if (mModel && mHeader) {
        qDeleteAll(mModel->takeRow(row()));
    }
    mHeader = nullptr;
    mBars.clear();
}

int TimelineItem::row() const
{
    if (!mModel || !mHeader) {
        return -1;
    }
    // The header's own row() searches its model's cells, which grow with
    // every bar of every row: the row it was last found at is tried first.
    if (mModel->item(mLastRow, 0) != mHeader) {
        mLastRow = mHeader->row();
    }
    return mLastRow;
}

void TimelineItem::insertIncidence(const Aurex::Item &item, const QDateTime &startIn, const QDateTime &endIn)
{
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
    if (!incidence || !mModel || !mHeader) {
        return;
    }
    QDateTime start = startIn.isValid() ? startIn : incidence->dtStart().toLocalTime();
    QDateTime end = endIn.isValid() ? endIn : incidence->dateTime(Chronex::Incidence::RoleEnd).toLocalTime();
    if (incidence->allDay()) {
        end = end.addDays(1);
    }
    QList<TimelineSubItem *> &bars = mBars[item.id()];
    for (const TimelineSubItem *bar : std::as_const(bars)) {
        if (bar->startTime() == start && bar->endTime() == end) {
            return;
        }
    }
    auto *bar = new TimelineSubItem(item, this);
    bar->setData(start, Skein::StartTimeRole);
    bar->setOriginalStart(start);
    bar->setData(end, Skein::EndTimeRole);
    bar->setOriginalEnd(end);
    bar->setData(mColor, Qt::DecorationRole);
    if (mCalendar && !mCalendar->hasRight(Aurex::Collection::CanChangeItem)) {
        // The store would refuse the move.
        bar->setFlags(Qt::ItemIsSelectable);
    }
    bars.append(bar);
    // Each bar gets a cell of its own at the end of the row; cells of
    // removed bars stay empty.
    // Every new column moves the cells of all rows and makes the model's
    // items look their positions up anew: the columns grow in steps that
    // double, as a list's capacity does, and the chart skips empty cells.
    if (mNextColumn >= mModel->columnCount()) {
        mModel->setColumnCount(std::max(mNextColumn + 1, 2 * mModel->columnCount()));
    }
    mModel->setItem(row(), mNextColumn++, bar);
}

void TimelineItem::removeIncidence(const Aurex::Item &item)
{
    const QList<TimelineSubItem *> bars = mBars.take(item.id());
    if (!mModel) {
        return;
    }
    for (TimelineSubItem *bar : bars) {
        delete mModel->takeItem(bar->row(), bar->column());
    }
}

void TimelineItem::moveItems(const Aurex::Item &item, qint64 delta, qint64 duration)
{
    const QList<TimelineSubItem *> bars = mBars.value(item.id());
    for (TimelineSubItem *bar : bars) {
        const QDateTime start = bar->originalStart().addSecs(delta);
        bar->setData(start, Skein::StartTimeRole);
        bar->setOriginalStart(start);
        bar->setData(start.addSecs(duration), Skein::EndTimeRole);
        bar->setOriginalEnd(start.addSecs(duration));
    }
}

void TimelineItem::replaceIncidence(const Aurex::Item &item)
{
    const QList<TimelineSubItem *> bars = mBars.value(item.id());
    for (TimelineSubItem *bar : bars) {
        bar->setIncidence(item);
    }
}

void TimelineItem::setColor(const QColor &color)
{
    mColor = color;
}

Aurex::CollectionCalendar::Ptr TimelineItem::calendar() const
{
    return mCalendar;
}

QList<TimelineSubItem *> TimelineItem::subItems(const Aurex::Item &item) const
{
    return mBars.value(item.id());
}

} // namespace Orvane
