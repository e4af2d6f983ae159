/*
 * Shows an event, to-do or journal entry in a form, for viewing, editing or creating. The
 * constructor copies the incidence's values into the widgets and remembers what they then show;
 * after that, signals keep the end in step with the start and rerun validate(), which controls the
 * message and the OK button. The incidence itself is changed in apply(), which compares the
 * widgets with the remembered values and writes back just the differences. Times are edited on the
 * local clock and converted back to their original kind when written.
 */
#include "incidencedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include "event.h"
#include "journal.h"
#include "todo.h"

namespace OrvaneDemo {

namespace {

QString kindName(const Chronex::Incidence &incidence)
{
    switch (incidence.type()) {
    case Chronex::Incidence::TypeTodo:
        return QStringLiteral("To-do");
    case Chronex::Incidence::TypeJournal:
        return QStringLiteral("Journal Entry");
    default:
        return QStringLiteral("Event");
    }
}

// The trailing space joins the prefix to kindName(): "Edit To-do", "New Event", or plain "Event"
// when only showing.
QString modeName(IncidenceDialog::Mode mode)
{
    switch (mode) {
    case IncidenceDialog::Show:
        return QString();
    case IncidenceDialog::Edit:
        return QStringLiteral("Edit ");
    case IncidenceDialog::Create:
        return QStringLiteral("New ");
    }
    return QString();
}

QDateTime localTime(const QDateTime &dt)
{
    return dt.isValid() ? dt.toLocalTime() : QDateTime();
}

// A time the user entered on the local clock, in the kind of time the
// incidence had: its own zone, UTC, or floating. A new incidence gets the
// user's zone rather than a floating time.
QDateTime inKindOf(const QDateTime &entered, const QDateTime &original)
{
    // For zoned, UTC and fixed-offset originals the instant is kept and the clock time converted:
    // 15:00 entered in Berlin in winter, for an incidence in New York time, is written as 09:00
    // New York. A floating original keeps the clock time as entered.
    if (!original.isValid()) {
        return QDateTime(entered.date(), entered.time(), QTimeZone::systemTimeZone());
    }
    switch (original.timeSpec()) {
    case Qt::TimeZone:
        return entered.toTimeZone(original.timeZone());
    case Qt::UTC:
        return entered.toUTC();
    case Qt::OffsetFromUTC:
        return entered.toOffsetFromUtc(original.offsetFromUtc());
    case Qt::LocalTime:
        break;
    }
    return QDateTime(entered.date(), entered.time());
}

} // namespace

IncidenceDialog::IncidenceDialog(Mode mode, const Chronex::Incidence::Ptr &incidence, QWidget *parent)
    : QDialog(parent)
    , mMode(mode)
    , mIncidence(incidence)
{
    // The pointer must not be null; it is dereferenced throughout, and this check is active only
    // in debug builds.
    Q_ASSERT(incidence);
    setWindowTitle(modeName(mode) + kindName(*incidence));

    auto *form = new QFormLayout;
    mSummary = new QLineEdit(incidence->summary(), this);
    form->addRow(QStringLiteral("&Summary:"), mSummary);

    mStart = new QDateTimeEdit(this);
    mStart->setCalendarPopup(true);
    mEnd = new QDateTimeEdit(this);
    mEnd->setCalendarPopup(true);
    form->addRow(QStringLiteral("S&tart:"), mStart);
    form->addRow(incidence->type() == Chronex::Incidence::TypeTodo ? QStringLiteral("&Due:") : QStringLiteral("&End:"),
                 mEnd);
    mAllDay = new QCheckBox(QStringLiteral("&All day"), this);
    mAllDay->setChecked(incidence->allDay());
    form->addRow(QString(), mAllDay);

    mStart->setDateTime(localTime(incidence->dtStart()));
    if (auto event = incidence.dynamicCast<Chronex::Event>()) {
        mEnd->setDateTime(localTime(event->dtEnd()));
    } else if (auto todo = incidence.dynamicCast<Chronex::Todo>()) {
        mEnd->setDateTime(localTime(todo->dtDue()));
    }
    // Read back from the widgets rather than taken from the incidence, so that apply() compares
    // like with like and sees a difference only if the field has changed.
    mShownStart = mStart->dateTime();
    mShownEnd = mEnd->dateTime();
    mLastStart = mShownStart;
    // Fields the incidence does not have stay hidden rather than invent a date.
    form->setRowVisible(mStart, hasStart());
    form->setRowVisible(mEnd, hasEnd());

    mCalendar = new QComboBox(this);
    form->addRow(QStringLiteral("&Calendar:"), mCalendar);
    // The box exists in every mode, because validate() and collectionId() use it, but its row is
    // shown only for a new incidence.
    form->setRowVisible(mCalendar, mode == Create);

    mProblem = new QLabel(this);
    mProblem->setStyleSheet(QStringLiteral("color: #b00020"));
    mProblem->hide();

    mButtons = new QDialogButtonBox(
        mode == Show ? QDialogButtonBox::Close : QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // These connections just close the dialog. The caller has to call apply() to get the input
    // into the incidence.
    connect(mButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(mButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(mProblem);
    layout->addWidget(mButtons);

    if (mode == Show) {
        for (QWidget *field : {static_cast<QWidget *>(mSummary), static_cast<QWidget *>(mStart),
                               static_cast<QWidget *>(mEnd), static_cast<QWidget *>(mAllDay)}) {
            field->setEnabled(false);
        }
    }

    // Runs before the signals are connected, so the initial fill does not count as user input. A
    // new event without a summary therefore opens with OK disabled but no message yet.
    updateFormats();
    validate();
    const auto touched = [this] {
        // Set before validate(), which reads it to decide whether the message may be shown.
        mTouched = true;
        validate();
    };
    connect(mAllDay, &QCheckBox::toggled, this, [this, touched] {
        updateFormats();
        touched();
    });
    connect(mStart, &QDateTimeEdit::dateTimeChanged, this, [this, touched](const QDateTime &start) {
        // The end has to move first: otherwise validate() would compare the new start with the old
        // end and report a problem that is about to vanish.
        startMoved(start);
        touched();
    });
    connect(mEnd, &QDateTimeEdit::dateTimeChanged, this, touched);
    connect(mSummary, &QLineEdit::textEdited, this, touched);
    // textEdited fires only for the user's typing, textChanged also for setText(). Text set by
    // code is thus validated without marking the form as touched.
    connect(mSummary, &QLineEdit::textChanged, this, &IncidenceDialog::validate);
    mSummary->setFocus();
}

// Moving the start takes the end along, so the length stays.
void IncidenceDialog::startMoved(const QDateTime &start)
{
    if (mLastStart.isValid() && start.isValid() && hasEnd() && mEnd->dateTime().isValid()) {
        // Keeps the end's change signal from triggering a validation halfway through; the caller
        // validates afterwards. Moving the start from 10:00 to 11:30 adds 5400 seconds, so an end
        // of 11:00 becomes 12:30.
        const QSignalBlocker blocker(mEnd);
        mEnd->setDateTime(mEnd->dateTime().addSecs(mLastStart.secsTo(start)));
    }
    // Updated even when the end stayed put, so the next shift is measured from the latest start.
    mLastStart = start;
}

bool IncidenceDialog::hasStart() const
{
    if (auto todo = mIncidence.dynamicCast<Chronex::Todo>()) {
        return todo->hasStartDate();
    }
    return true;
}

// To-dos have an end only if they carry a due date, events count as having one, and journal
// entries never do.
bool IncidenceDialog::hasEnd() const
{
    if (auto todo = mIncidence.dynamicCast<Chronex::Todo>()) {
        return todo->hasDueDate();
    }
    return mIncidence->type() == Chronex::Incidence::TypeEvent;
}

// Replaces the list of calendars to choose from. If current is not among them, the first entry
// stays selected, as QComboBox selects the first item added to an empty box. The closing
// validate() is needed because an empty list blocks creating.
void IncidenceDialog::setCalendars(const QList<QPair<QString, Aurex::Collection::Id>> &calendars,
                                   Aurex::Collection::Id current)
{
    mCalendar->clear();
    for (const auto &calendar : calendars) {
        mCalendar->addItem(calendar.first, QVariant::fromValue<qint64>(calendar.second));
        if (calendar.second == current) {
            mCalendar->setCurrentIndex(mCalendar->count() - 1);
        }
    }
    validate();
}

// Returns -1 when there is no calendar to select.
Aurex::Collection::Id IncidenceDialog::collectionId() const
{
    return mCalendar->currentIndex() < 0 ? Aurex::Collection::Id(-1) : mCalendar->currentData().value<qint64>();
}

void IncidenceDialog::updateFormats()
{
    const QString format = mAllDay->isChecked() ? QLocale().dateFormat(QLocale::ShortFormat)
                                                : QLocale().dateTimeFormat(QLocale::ShortFormat);
    mStart->setDisplayFormat(format);
    mEnd->setDisplayFormat(format);
}

// Finds the first problem, if any; Show mode has none by definition. Journal entries may lack a
// summary, and an end equal to the start is accepted.
void IncidenceDialog::validate()
{
    QString problem;
    if (mMode != Show) {
        const bool allDay = mAllDay->isChecked();
        const QDateTime start = mStart->dateTime();
        const QDateTime end = mEnd->dateTime();
        if (mSummary->text().trimmed().isEmpty() && mIncidence->type() != Chronex::Incidence::TypeJournal) {
            // All-day entries compare dates alone, so a leftover time of day does not matter:
            // 09:00 to 08:00 on the same day passes.
            problem = QStringLiteral("The summary is empty.");
        } else if (hasStart() && hasEnd() && (allDay ? end.date() < start.date() : end < start)) {
            problem = QStringLiteral("The end is before the start.");
        } else if (mMode == Create && mCalendar->count() == 0) {
            problem = QStringLiteral("No calendar takes new entries.");
        }
    }
    mProblem->setText(problem);
    // The message waits for the first user change, while OK is disabled from the start.
    mProblem->setVisible(mTouched && !problem.isEmpty());
    // Show mode has a Close button only, so this lookup returns null there.
    if (QPushButton *ok = mButtons->button(QDialogButtonBox::Ok)) {
        ok->setEnabled(problem.isEmpty());
    }
}

// Writes the form into the incidence without validating again, so it is meant for input that
// validate() has accepted.
void IncidenceDialog::apply()
{
    const bool allDay = mAllDay->isChecked();
    const bool allDayChanged = allDay != mIncidence->allDay();
    // All-day values become midnight without a zone, whatever kind of time was there before; timed
    // values go through inKindOf().
    const auto written = [allDay](const QDateTime &entered, const QDateTime &original) {
        return allDay ? QDateTime(entered.date(), QTime(0, 0)) : inKindOf(entered, original);
    };
    // All setters run between startUpdates() and endUpdates(), which group them into one change;
    // an early return in between would leave the group open.
    mIncidence->startUpdates();
    if (mSummary->text() != mIncidence->summary()) {
        mIncidence->setSummary(mSummary->text());
    }
    if (allDayChanged) {
        mIncidence->setAllDay(allDay);
    }
    // Untouched times stay as they are, zone and all.
    if (hasStart() && (allDayChanged || mStart->dateTime() != mShownStart)) {
        mIncidence->setDtStart(written(mStart->dateTime(), mIncidence->dtStart()));
    }
    if (hasEnd() && (allDayChanged || mEnd->dateTime() != mShownEnd)) {
        if (auto event = mIncidence.dynamicCast<Chronex::Event>()) {
            event->setDtEnd(written(mEnd->dateTime(), event->dtEnd()));
        } else if (auto todo = mIncidence.dynamicCast<Chronex::Todo>()) {
            todo->setDtDue(written(mEnd->dateTime(), todo->dtDue()));
        }
    }
    mIncidence->endUpdates();
}

} // namespace OrvaneDemo
