/*
 * Builds a row of time-label columns, one per time zone, and keeps their vertical scrolling in
 * step with an agenda grid. Preferences become a zone list, the list becomes scroll areas, and
 * each area is tied to the grid's scroll bar. Attaching a view replaces the grid and the view's
 * callbacks together and relinks the existing columns. The zones of the last build are remembered,
 * so new preferences rebuild the row only when the zones differ.
 */
#include "timelabelszone.h"

#include "agendaview.h"
#include "agendaviewinternal_p.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include "agenda.h"
#include "timelabels.h"
#include "timescaleconfigdialog.h"

namespace Orvane {

TimeLabelsZone::TimeLabelsZone(QWidget *parent, const Prefs::Ptr &prefs, Agenda *agenda, bool systemZoneOnly)
    : QWidget(parent)
    , mSystemZoneOnly(systemZoneOnly)
    , mAgenda(agenda)
    , mPrefs(prefs ? prefs : Prefs::Ptr::create())
    , mTimeLabelsLayout(new QHBoxLayout(this))
{
    mTimeLabelsLayout->setContentsMargins(0, 0, 0, 0);
    mTimeLabelsLayout->setSpacing(0);
    // Comes last because building a column needs the preferences, the layout and the agenda.
    createColumns();
}

TimeLabelsZone::~TimeLabelsZone() = default;

// The system zone comes first, then the stored extras in their order, without repeats or unknown
// ids. With Europe/Berlin as system zone and Asia/Tokyo, Europe/Berlin, Asia/Tokyo stored, the
// result is Berlin, Tokyo, and Tokyo stands on the left.
QList<QTimeZone> TimeLabelsZone::wantedZones() const
{
    const QTimeZone systemZone = mPrefs->timeZone();
    QList<QTimeZone> zones{systemZone};
    if (mSystemZoneOnly) {
        return zones;
    }
    QStringList seen{QString::fromUtf8(systemZone.id())};
    for (const QString &id : mPrefs->timeScaleTimezones()) {
        if (seen.contains(id)) {
            continue;
        }
        const QTimeZone zone = zoneForId(id.toUtf8());
        if (!zone.isValid()) {
            continue;
        }
        zones.append(zone);
        seen.append(id);
    }
    return zones;
}

void TimeLabelsZone::createColumns()
{
    mColumnZones = wantedZones();
    for (const QTimeZone &zone : std::as_const(mColumnZones)) {
        addColumn(zone);
    }
}

void TimeLabelsZone::addColumn(const QTimeZone &zone)
{
    if (mSystemZoneOnly && zone != mPrefs->timeZone()) {
        return;
    }
    auto *area = new QScrollArea(this);
    auto *labels = new TimeLabels(zone, 24, this);
    if (mSystemZoneOnly) {
        // PreventContextMenu also keeps the request from passing on to the parent widget, which
        // NoContextMenu would allow.
        labels->setContextMenuPolicy(Qt::PreventContextMenu);
    }
    // Prepending here and inserting at layout index 0 below keep the list in screen order, which
    // preferredWidth() and columns() rely on.
    mTimeLabelsList.prepend(area);
    area->setWidgetResizable(true);
    area->setWidget(labels);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setBackgroundRole(QPalette::Window);
    area->setFrameStyle(QFrame::NoFrame);
    area->show();
    // Each later column stands left of the earlier ones: the system zone's
    // column is the rightmost.
    mTimeLabelsLayout->insertWidget(0, area);
    linkColumnToAgenda(area);
}

void TimeLabelsZone::linkColumnToAgenda(QAbstractScrollArea *column)
{
    if (!column) {
        return;
    }
    // One link per column: a column that followed another grid lets go of it.
    for (const QMetaObject::Connection &connection : mScrollLinks.take(column)) {
        disconnect(connection);
    }
    QScrollBar *agendaBar = mAgenda ? mAgenda->verticalScrollBar() : nullptr;
    QScrollBar *columnBar = column->verticalScrollBar();
    if (agendaBar && columnBar) {
        // The two links do not chase each other endlessly: setValue() emits valueChanged only when
        // the value really changes.
        mScrollLinks.insert(column,
                            {
                                connect(agendaBar, &QScrollBar::valueChanged, columnBar, &QScrollBar::setValue),
                                connect(columnBar, &QScrollBar::valueChanged, agendaBar, &QScrollBar::setValue),
                            });
        columnBar->setValue(agendaBar->value());
    }
    auto *area = qobject_cast<QScrollArea *>(column);
    if (auto *labels = area ? qobject_cast<TimeLabels *>(area->widget()) : nullptr) {
        labels->setAgenda(mAgenda);
    }
}

void TimeLabelsZone::rebuild()
{
    for (QScrollArea *area : std::as_const(mTimeLabelsList)) {
        area->hide();
        // Deferred deletion lets a handler of an old column that led here return before the column
        // goes.
        area->deleteLater();
    }
    mTimeLabelsList.clear();
    // This drops the handles without disconnecting; Qt ends the connections when the old scroll
    // bars are destroyed.
    mScrollLinks.clear();

    createColumns();
    updateAllColumns();

    if (mAgendaView) {
        mViewCalls.updateTimeBarWidth();
        mViewCalls.createDayLabels();
    }
}

void TimeLabelsZone::updateAllColumns()
{
    for (QScrollArea *area : std::as_const(mTimeLabelsList)) {
        if (auto *labels = qobject_cast<TimeLabels *>(area->widget())) {
            labels->updateConfig();
        }
    }
}

int TimeLabelsZone::preferredWidth() const
{
    if (mTimeLabelsList.isEmpty()) {
        return 0;
    }
    auto *labels = qobject_cast<TimeLabels *>(mTimeLabelsList.first()->widget());
    return labels ? labels->sizeHint().width() : 0;
}

QList<QScrollArea *> TimeLabelsZone::columns() const
{
    return mTimeLabelsList;
}

void TimeLabelsZone::setAgendaView(AgendaView *view)
{
    AgendaViewInternal *internal = AgendaViewInternal::of(view);
    if (!internal) {
        setAgendaView(nullptr);
        return;
    }
    attachCalls(view, internal, internal->agenda());
}

void TimeLabelsZone::setAgendaView(std::nullptr_t)
{
    attachAgendaView(nullptr, nullptr, {});
}

// The callbacks hold raw pointers to the view and its host, so each use tests mAgendaView first;
// it turns null when the view is destroyed. mAgenda must be set before the loop because
// linkColumnToAgenda() reads it. With a null agenda the loop drops the links and passes null on to
// the labels.
void TimeLabelsZone::attachAgendaView(QWidget *view, Agenda *agenda, ViewCalls calls)
{
    mAgendaView = view;
    mViewCalls = std::move(calls);
    mAgenda = agenda;
    for (QScrollArea *area : std::as_const(mTimeLabelsList)) {
        linkColumnToAgenda(area);
    }
}

QDate TimeLabelsZone::agendaViewStartDate() const
{
    return mAgendaView && mViewCalls.startDate ? mViewCalls.startDate() : QDate();
}

void TimeLabelsZone::setAgendaViewTimeLabelVisibility(bool visible)
{
    if (mAgendaView && mViewCalls.setTimeLabelVisibility) {
        mViewCalls.setTimeLabelVisibility(visible);
    }
}

void TimeLabelsZone::syncScrollPositions()
{
    if (!mAgenda) {
        return;
    }
    for (QScrollArea *area : std::as_const(mTimeLabelsList)) {
        QWidget *labels = area->widget();
        if (labels && labels->y() != mAgenda->y()) {
            // Inside a scroll area a widget's y is the negated scroll offset: an agenda at y -120
            // sets the column's bar to 120.
            area->verticalScrollBar()->setValue(-mAgenda->y());
        }
    }
}

void TimeLabelsZone::setPreferences(const Prefs::Ptr &prefs)
{
    const Prefs::Ptr next = prefs ? prefs : Prefs::Ptr::create();
    // The zone comparison below runs even for the same object, because its zones may have changed
    // in place since the columns were built.
    if (next != mPrefs) {
        mPrefs = next;
    }
    // The columns were made from the preferences of their time (a view's
    // defaults, before the host handed over its own): other zones now
    // mean other columns.
    if (wantedZones() != mColumnZones) {
        rebuild();
    }
}

Prefs::Ptr TimeLabelsZone::preferences() const
{
    return mPrefs;
}

void TimeLabelsZone::setSystemZoneOnly(bool systemZoneOnly)
{
    // Existing columns stay, but the next setPreferences() works out the zones under the new flag
    // and may rebuild by itself.
    mSystemZoneOnly = systemZoneOnly;
}

Agenda *TimeLabelsZone::agenda() const
{
    return mAgenda;
}

bool TimeLabelsZone::hasAgendaView() const
{
    return !mAgendaView.isNull();
}

} // namespace Orvane
