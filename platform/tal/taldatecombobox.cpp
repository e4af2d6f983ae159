/*
 * Holds one date, or none, behind an editable combo field. Popup choices, typed text and setDate()
 * all end in assign(), which stores the date, rewrites the field and then emits the signals. Typed
 * text passes through parseDate() first, on Return, on loss of focus or when applyTypedText() is
 * called directly.
 */
#include "taldatecombobox.h"

#include "taldatepickerpopup.h"
#include "tali18n.h"

#include <QLineEdit>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(TAL_DATECOMBO_LOG, "tal.datecombobox", QtWarningMsg)

namespace {
// The locale's short form with the whole year: two-digit years read back
// as the 1900s.
QString shortFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A format that already has yyyy must skip the replacement, which would double it to yyyyyyyy;
    // d/M/yy becomes d/M/yyyy.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}
} // namespace

TalDateComboBox::TalDateComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Keeps Return from adding the typed text to the combo's item list.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setPlaceholderText(tali18ndc("talwidgets6", "@info:placeholder", "No Date"));
    mPopup = new TalDatePickerPopup(
        TalDatePickerPopup::DatePicker | TalDatePickerPopup::Words | TalDatePickerPopup::NoDate, QDate(), this);
    connect(mPopup, &TalDatePickerPopup::dateChanged, this, [this](const QDate &date) { assign(date, true); });
    connect(lineEdit(), &QLineEdit::returnPressed, this, &TalDateComboBox::applyTypedText);
    showDate();
}

TalDateComboBox::~TalDateComboBox() = default;

QDate TalDateComboBox::date() const
{
    return mDate;
}

bool TalDateComboBox::hasDate() const
{
    return mDate.isValid();
}

void TalDateComboBox::setDate(const QDate &date)
{
    assign(date, false);
}

TalDatePickerPopup *TalDateComboBox::datePickerPopup() const
{
    return mPopup;
}

// Tries the short form, the long form and then ISO, and the first valid result wins. ok is written
// on every path, so it must not be null.
QDate TalDateComboBox::parseDate(const QString &text, const QLocale &locale, bool *ok)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *ok = true;
        return {};
    }
    for (const QString &format : {shortFormat(locale), locale.dateFormat(QLocale::LongFormat)}) {
        const QDate d = locale.toDate(t, format);
        if (d.isValid()) {
            *ok = true;
            return d;
        }
    }
    const QDate iso = QDate::fromString(t, Qt::ISODate);
    *ok = iso.isValid();
    return iso;
}

void TalDateComboBox::showPopup()
{
    mPopup->setDate(mDate);
    mPopup->popup(mapToGlobal(QPoint(0, height())));
}

void TalDateComboBox::hidePopup()
{
    mPopup->hide();
    QComboBox::hidePopup();
}

void TalDateComboBox::focusOutEvent(QFocusEvent *event)
{
    // A popup taking the focus is no end of typing.
    if (!mPopup->isVisible())
        applyTypedText();
    QComboBox::focusOutEvent(event);
}

void TalDateComboBox::assign(const QDate &date, bool byUser)
{
    const QDate d = date.isValid() ? date : QDate();
    const bool changed = d != mDate;
    mDate = d;
    // Runs even for an unchanged date, so that the current date retyped as 2024-03-05 goes back to
    // the locale's short form.
    showDate();
    if (!changed)
        return;
    Q_EMIT dateChanged(mDate);
    if (byUser)
        Q_EMIT dateEntered(mDate);
}

void TalDateComboBox::applyTypedText()
{
    const QString text = lineEdit()->text();
    // Text that still matches the held date is not parsed, so merely leaving the field changes
    // nothing.
    if (text == dateText())
        return;
    bool ok = false;
    const QDate d = parseDate(text, locale(), &ok);
    if (!ok) {
        qCWarning(TAL_DATECOMBO_LOG) << "Not a date, keeping the previous one:" << text;
        // With the old text back, the next loss of focus finds a match and does not warn again.
        showDate();
        return;
    }
    assign(d, true);
}

QString TalDateComboBox::dateText() const
{
    return mDate.isValid() ? locale().toString(mDate, shortFormat(locale())) : QString();
}

void TalDateComboBox::showDate()
{
    lineEdit()->setText(dateText());
}
