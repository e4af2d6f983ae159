#pragma once

#include <QDateTime>
#include <QString>

#include "incidence.h"

class QWidget;

// Which occurrences of a recurring incidence a change may reach, and the
// questions that let the user choose.
namespace Ferrin::RecurrenceActions {

// Scope bits; answers of the questions use the same values.
enum Scope {
    NoOccurrence = 0,
    SelectedOccurrence = 1,
    PastOccurrences = 2,
    FutureOccurrences = 4,
    AllOccurrences = SelectedOccurrence | PastOccurrences | FutureOccurrences,
};

// The scopes a change of the occurrence at selectedOccurrence may take:
// SelectedOccurrence when an occurrence starts there (at that moment, or,
// failing that, on that date in the date-time's zone, so a date given as
// midnight finds the day's occurrence), PastOccurrences when one starts
// before it, FutureOccurrences when one starts after it. A non-recurring
// incidence gives SelectedOccurrence or NoOccurrence; a null one
// NoOccurrence.
int availableOccurrences(const Chronex::Incidence::Ptr &incidence, const QDateTime &selectedOccurrence);

// The questions are message boxes run through TalModal::execDialog. Their
// buttons have the object names "selectedOccurrence", "futureOccurrences",
// "allOccurrences" and "cancel"; the answer is the scope of the clicked
// button (SelectedOccurrence, FutureOccurrences meaning this and future,
// AllOccurrences), or NoOccurrence when the box was cancelled or closed.
int questionSelectedAllCancel(const QString &message, const QString &caption, const QString &actionSelected,
                              const QString &actionAll, QWidget *parent = nullptr);
int questionSelectedFutureAllCancel(const QString &message, const QString &caption, const QString &actionSelected,
                                    const QString &actionFuture, const QString &actionAll, QWidget *parent = nullptr);

} // namespace Ferrin::RecurrenceActions
