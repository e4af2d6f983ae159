/*
 * Builds a menu from up to three sections, chosen by the mode flags: a calendar, relative words
 * and a "No Date" entry. All of them report through choose(), which remembers a valid date, emits
 * dateChanged() and hides the menu. setDate() only moves the calendar and emits no dateChanged().
 */
#include "taldatepickerpopup.h"

#include "talclock.h"
#include "tali18n.h"

#include <QCalendarWidget>
#include <QWidgetAction>

namespace {
const char *const Domain = "talwidgets6";
}

TalDatePickerPopup::TalDatePickerPopup(Modes modes, const QDate &date, QWidget *parent)
    : QMenu(parent)
    , mModes(modes)
    , mDate(date.isValid() ? date : TalClock::today())
{
    build();
}

TalDatePickerPopup::~TalDatePickerPopup() = default;

TalDatePickerPopup::Modes TalDatePickerPopup::modes() const
{
    return mModes;
}

QDate TalDatePickerPopup::date() const
{
    return mDate;
}

// An invalid date is stored too, so date() may return none while the calendar keeps its old
// selection.
void TalDatePickerPopup::setDate(const QDate &date)
{
    mDate = date;
    if (mPicker && date.isValid())
        mPicker->setSelectedDate(date);
}

QCalendarWidget *TalDatePickerPopup::datePicker() const
{
    return mPicker;
}

// The order must not depend on today, because build() looks an entry up again by its position.
// Month and year steps stop at the end of a shorter month: from 31 January, "Next Month" is 28 or
// 29 February.
QList<TalDatePickerPopup::Word> TalDatePickerPopup::words(const QDate &today)
{
    return {
        {tali18ndc(Domain, "@option next year", "Next Year"), today.addYears(1)},
        {tali18ndc(Domain, "@option next month", "Next Month"), today.addMonths(1)},
        {tali18ndc(Domain, "@option next week", "Next Week"), today.addDays(7)},
        {tali18ndc(Domain, "@option tomorrow", "Tomorrow"), today.addDays(1)},
        {tali18ndc(Domain, "@option today", "Today"), today},
        {tali18ndc(Domain, "@option yesterday", "Yesterday"), today.addDays(-1)},
        {tali18ndc(Domain, "@option last week", "Last Week"), today.addDays(-7)},
        {tali18ndc(Domain, "@option last month", "Last Month"), today.addMonths(-1)},
        {tali18ndc(Domain, "@option last year", "Last Year"), today.addYears(-1)},
    };
}

void TalDatePickerPopup::build()
{
    if (mModes & DatePicker) {
        mPicker = new QCalendarWidget(this);
        if (mDate.isValid())
            mPicker->setSelectedDate(mDate);
        connect(mPicker, &QCalendarWidget::activated, this, &TalDatePickerPopup::choose);
        connect(mPicker, &QCalendarWidget::clicked, this, &TalDatePickerPopup::choose);
        auto *action = new QWidgetAction(this);
        action->setDefaultWidget(mPicker);
        addAction(action);
    }
    if (mModes & Words) {
        // A separator is added only below an earlier section, so the menu never starts with one.
        if (!actions().isEmpty())
            addSeparator();
        const QList<Word> list = words(TalClock::today());
        for (qsizetype i = 0; i < list.size(); ++i) {
            // Counted when chosen, not when the menu was made: a view lives
            // across midnight.
            addAction(list.at(i).text, this, [this, i]() { choose(words(TalClock::today()).at(i).date); });
        }
    }
    if (mModes & NoDate) {
        if (!actions().isEmpty())
            addSeparator();
        addAction(tali18ndc(Domain, "@option do not specify a date", "No Date"), this, [this]() { choose(QDate()); });
    }
}

void TalDatePickerPopup::choose(const QDate &date)
{
    // "No Date" leaves mDate as it was; receivers must take the choice from the signal's argument,
    // not from date().
    if (date.isValid())
        mDate = date;
    Q_EMIT dateChanged(date);
    hide();
}
