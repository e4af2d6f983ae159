#pragma once

#include <QComboBox>
#include <QDate>

class TalDatePickerPopup;

// A combo box holding one date or none. Its popup is a TalDatePickerPopup
// (calendar, words, "No Date"); the date can also be typed in the locale's
// short or long form or as yyyy-MM-dd, and an emptied field means no date.
// Text that is no date is refused with a warning and the previous date
// comes back, so a slip of the keyboard never replaces a date.
class TalDateComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TalDateComboBox(QWidget *parent = nullptr);
    ~TalDateComboBox() override;

    // Invalid when the combo holds no date.
    QDate date() const;
    bool hasDate() const;
    // An invalid date clears the combo to "no date".
    void setDate(const QDate &date);

    TalDatePickerPopup *datePickerPopup() const;

    // Takes what was typed as the date, as Return does; text that is no
    // date is refused with a warning and the date stays. A caller that
    // reads date() before the field lost its focus (an item delegate
    // closing its editor) calls this first.
    void applyTypedText();

    // The date a text stands for: invalid when it is none; ok tells an
    // empty text (no date, ok) from one that could not be read.
    static QDate parseDate(const QString &text, const QLocale &locale, bool *ok);

    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    // Every change of the date, also through setDate().
    void dateChanged(const QDate &date);
    // Changes the user made.
    void dateEntered(const QDate &date);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void assign(const QDate &date, bool byUser);
    QString dateText() const;
    void showDate();

    QDate mDate;
    TalDatePickerPopup *mPopup = nullptr;
};
