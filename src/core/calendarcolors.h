#pragma once

#include <QColor>
#include <QSharedPointer>

#include "collection.h"

namespace Orvane {

class Prefs;

// The colour a calendar is drawn in: the collection's own colour attribute,
// else the colour cached in prefs, else (when the preferences say so) a
// default assigned once; otherwise an invalid colour.
QColor resourceColor(const Aurex::Collection &collection, const QSharedPointer<Prefs> &prefs);

// Stores the colour in the collection's colour attribute (asynchronously;
// a failure is logged) and caches it in prefs at once, so the views show it
// whatever the store answers.
void setResourceColor(const Aurex::Collection &collection, const QColor &color, const QSharedPointer<Prefs> &prefs);

} // namespace Orvane
