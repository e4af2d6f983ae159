#pragma once

#include <QDate>
#include <QMenu>

class QCalendarWidget;

// A menu for choosing a date: a month calendar, the usual words ("Today",
// "Next Week", ...) counted from today, and an entry for "no date", as the
// modes ask. Every choice emits dateChanged(); "No Date" emits an invalid
// date. The menu hides itself after a choice.
class TalDatePickerPopup : public QMenu
{
    Q_OBJECT
public:
    enum Mode {
        NoDate = 1,
        DatePicker = 2,
        Words = 4,
    };
    Q_DECLARE_FLAGS(Modes, Mode)
    Q_FLAG(Modes)

    // An invalid date stands for today.
    explicit TalDatePickerPopup(Modes modes = DatePicker, const QDate &date = QDate(), QWidget *parent = nullptr);
    ~TalDatePickerPopup() override;

    Modes modes() const;
    QDate date() const;
    // The date the calendar shows and that the menu returns to; an invalid
    // date leaves the calendar where it is.
    void setDate(const QDate &date);

    // The words of the Words mode and the dates they stand for, counted
    // from today (the clock of TalClock).
    struct Word {
        QString text;
        QDate date;
    };
    static QList<Word> words(const QDate &today);

    QCalendarWidget *datePicker() const;

Q_SIGNALS:
    void dateChanged(const QDate &date);

private:
    void build();
    void choose(const QDate &date);

    Modes mModes;
    QDate mDate;
    QCalendarWidget *mPicker = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TalDatePickerPopup::Modes)
