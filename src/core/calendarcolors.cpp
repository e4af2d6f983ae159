/*
 * Keeps a calendar's colour in two places, the collection's colour attribute and a prefs entry
 * under the collection id written as decimal text; reading prefers the attribute, and writing goes
 * to both.
 */
#include "calendarcolors.h"

#include "collectioncolorattribute.h"
#include "collectionmodifyjob.h"
#include "orvane_debug.h"
#include "prefs.h"

namespace Orvane {

QColor resourceColor(const Aurex::Collection &collection, const QSharedPointer<Prefs> &prefs)
{
    if (!collection.isValid()) {
        return {};
    }
    // An attribute may exist without a valid colour; it then counts as missing and prefs decides.
    if (const auto *attribute = collection.attribute<Aurex::CollectionColorAttribute>()) {
        if (attribute->color().isValid()) {
            return attribute->color();
        }
    }
    if (!prefs) {
        return {};
    }
    // Prefs answers from its cache first and assigns a default only when
    // the preferences ask for one.
    return prefs->resourceColor(QString::number(collection.id()));
}

void setResourceColor(const Aurex::Collection &collection, const QColor &color, const QSharedPointer<Prefs> &prefs)
{
    if (!collection.isValid() || !color.isValid()) {
        return;
    }
    // The caller's collection is const, so the attribute is set, and added if need be, on a copy
    // that the job then stores.
    Aurex::Collection copy = collection;
    if (auto *attribute = copy.attribute<Aurex::CollectionColorAttribute>(Aurex::Collection::AddIfMissing)) {
        attribute->setColor(color);
        auto *job = new Aurex::CollectionModifyJob(copy);
        QObject::connect(job, &TalJob::result, job, [](TalJob *finished) {
            if (finished->error()) {
                qCWarning(calendarViewLog).noquote()
                    << "Failed to set CollectionColorAttribute:" << finished->errorString();
            }
        });
    } else {
        qCWarning(calendarViewLog) << "Collection" << collection.id() << "holds a colour attribute of another kind";
    }
    // Runs whatever became of the attribute, but not for an invalid collection or colour.
    if (prefs) {
        prefs->setResourceColor(QString::number(collection.id()), color);
    }
}

} // namespace Orvane
