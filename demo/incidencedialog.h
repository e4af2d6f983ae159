#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

#include "collection.h"
#include "incidence.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace OrvaneDemo {

// The demo host's small incidence dialog: summary, start, end (a to-do's
// due date) and all-day. It shows an incidence, edits a copy of one, or
// fills a new one and lets the user choose its calendar.
class IncidenceDialog : public QDialog
{
    Q_OBJECT
public:
    enum Mode { Show, Edit, Create };

    // incidence: the object the fields are read from and apply() writes to.
    IncidenceDialog(Mode mode, const Chronex::Incidence::Ptr &incidence, QWidget *parent = nullptr);

    // Create mode: the calendars to choose from (name, id) and the preselected one.
    void setCalendars(const QList<QPair<QString, Aurex::Collection::Id>> &calendars, Aurex::Collection::Id current);
    Aurex::Collection::Id collectionId() const;

    // Writes the fields the user changed into the incidence. Times keep the
    // zone the incidence had (a new one gets the user's zone).
    void apply();

    QLineEdit *summaryEdit() const { return mSummary; }
    QDateTimeEdit *startEdit() const { return mStart; }
    QDateTimeEdit *endEdit() const { return mEnd; }
    QCheckBox *allDayBox() const { return mAllDay; }

private:
    void updateFormats();
    void validate();
    bool hasStart() const;
    bool hasEnd() const;
    void startMoved(const QDateTime &start);

    const Mode mMode;
    const Chronex::Incidence::Ptr mIncidence;
    QLineEdit *mSummary = nullptr;
    QDateTimeEdit *mStart = nullptr;
    QDateTimeEdit *mEnd = nullptr;
    QCheckBox *mAllDay = nullptr;
    QComboBox *mCalendar = nullptr;
    QLabel *mProblem = nullptr;
    QDialogButtonBox *mButtons = nullptr;
    // The times as first shown: what apply() compares with, and the start
    // the end follows when the start is moved.
    QDateTime mShownStart;
    QDateTime mShownEnd;
    QDateTime mLastStart;
    // A problem is shown once the user changed something; until then only
    // the OK button tells.
    bool mTouched = false;
};

} // namespace OrvaneDemo
