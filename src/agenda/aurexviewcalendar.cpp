/*
 * Answers questions about an incidence from a collection calendar and from the model and
 * preferences of a view. item() is the common lookup: the incidence form of contains(),
 * displayName() and iconForIncidence() all go through it. The view is held by a guarded pointer,
 * so once it is gone the name, colour and icon come back empty.
 */
#include "aurexviewcalendar.h"

#include "calendarcolors.h"
#include "eventview.h"
#include "orvane_debug.h"

#include "calendarutils.h"
#include "collectioncalendar.h"
#include "entitytreemodel.h"
#include "item.h"

#include <QAbstractProxyModel>

namespace Orvane {

AurexViewCalendar::AurexViewCalendar(const QSharedPointer<Aurex::CollectionCalendar> &calendar, EventView *view)
    : mCalendar(calendar)
    , mAgendaView(view)
{
}

AurexViewCalendar::~AurexViewCalendar() = default;

QSharedPointer<Aurex::CollectionCalendar> AurexViewCalendar::collectionCalendar() const
{
    return mCalendar;
}

EventView *AurexViewCalendar::view() const
{
    return mAgendaView;
}

Aurex::Item AurexViewCalendar::item(const Chronex::Incidence::Ptr &incidence) const
{
    if (!mCalendar || !incidence) {
        return Aurex::Item();
    }
    bool ok = false;
    const qint64 id = incidence->customProperty("VOLATILE", "AUREX-ID").toLongLong(&ok);
    // A mark of 42 asks for item 42, and that answer is final: there is no second try by incidence
    // if it turns out invalid. A mark that is no number, or is -1, goes on to the lookup below.
    if (ok && id != -1) {
        return mCalendar->item(id);
    }
    if (mCalendar->item(incidence).id() == -1) {
        qCWarning(calendarViewLog).noquote()
            << QStringLiteral("Item is invalid. uid = ") + incidence->instanceIdentifier();
        return Aurex::Item();
    }
    return mCalendar->item(incidence->instanceIdentifier());
}

bool AurexViewCalendar::contains(const Chronex::Incidence::Ptr &incidence) const
{
    return mCalendar && item(incidence).isValid();
}

bool AurexViewCalendar::contains(const QString &identifier) const
{
    return mCalendar && mCalendar->incidence(identifier, QDateTime());
}

QString AurexViewCalendar::displayName(const Chronex::Incidence::Ptr &incidence) const
{
    QAbstractItemModel *model = mAgendaView ? mAgendaView->model() : nullptr;
    // Unwraps proxy models stacked to any depth until the source is reached. A null model ends the
    // loop too, as qobject_cast gives null for it, and the name is then empty.
    while (const auto *proxy = qobject_cast<QAbstractProxyModel *>(model)) {
        model = proxy->sourceModel();
    }
    if (const auto *etm = qobject_cast<Aurex::EntityTreeModel *>(model)) {
        return Aurex::CalendarUtils::displayName(etm, item(incidence).parentCollection());
    }
    return QString();
}

QColor AurexViewCalendar::resourceColor(const Chronex::Incidence::Ptr &incidence) const
{
    Q_UNUSED(incidence)
    if (!mCalendar || !mAgendaView) {
        return QColor();
    }
    // The colour belongs to the collection, so its incidences all get the same one.
    return Orvane::resourceColor(mCalendar->collection(), mAgendaView->preferences());
}

QString AurexViewCalendar::iconForIncidence(const Chronex::Incidence::Ptr &incidence) const
{
    return mAgendaView ? mAgendaView->iconForItem(item(incidence)) : QString();
}

QSharedPointer<Chronex::Calendar> AurexViewCalendar::calendar() const
{
    return mCalendar;
}

} // namespace Orvane
