/*
 * Works out which parts of a series a change may reach and asks the user to pick one.
 * availableOccurrences reads the incidence and its recurrence and answers with a mask of Scope
 * bits. The two question functions only choose the buttons to offer; ask builds the message box,
 * runs it and maps the clicked button back to a Scope. Nothing is kept between calls, and the
 * questions never look at the mask, so matching the question to the reachable scopes is up to the
 * caller.
 */
#include "recurrenceactions.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <utility>

#include "occurrencelookup.h"
#include "talmodal.h"

namespace Ferrin::RecurrenceActions {

namespace {

QString buttonName(Scope scope)
{
    switch (scope) {
    case SelectedOccurrence:
        return QStringLiteral("selectedOccurrence");
    case FutureOccurrences:
        return QStringLiteral("futureOccurrences");
    case AllOccurrences:
        return QStringLiteral("allOccurrences");
    default:
        return {};
    }
}

int ask(const QString &message, const QString &caption, std::initializer_list<std::pair<Scope, QString>> actions,
        QWidget *parent)
{
    // On the heap and guarded: the parent may be deleted while the box runs
    // its event loop, and the box with it; that counts as no answer.
    const QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(caption);
    // The message is shown literally, so markup characters in it are not read as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    QList<std::pair<QAbstractButton *, Scope>> buttons;
    for (const auto &[scope, text] : actions) {
        QPushButton *button = box->addButton(text, QMessageBox::AcceptRole);
        button->setObjectName(buttonName(scope));
        buttons.append({button, scope});
    }
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    // first() needs a non-empty list, which both callers provide; their first action is
    // SelectedOccurrence, so Enter picks the narrowest change.
    box->setDefaultButton(qobject_cast<QPushButton *>(buttons.first().first));
    box->setEscapeButton(cancel);

    TalModal::execDialog(box);
    if (!box) {
        return NoOccurrence;
    }
    // The box outlives its event loop; from here on it is deleted on every return.
    const std::unique_ptr<QMessageBox> owned(box.data());

    // The clicked button decides, not exec's return code: custom buttons of
    // a message box return opaque values, and a closed box clicks nothing.
    for (const auto &[button, scope] : buttons) {
        if (box->clickedButton() == button) {
            return scope;
        }
    }
    return NoOccurrence;
}

} // namespace

int availableOccurrences(const Chronex::Incidence::Ptr &incidence, const QDateTime &selectedOccurrence)
{
    if (!incidence || !selectedOccurrence.isValid()) {
        return NoOccurrence;
    }
    QDateTime selected;
    if (incidence->recursAt(selectedOccurrence)) {
        selected = selectedOccurrence;
    } else {
        // Midnight of a day whose occurrence starts at 09:00 matches nothing exactly, so the 09:00
        // start is used, and earlier and later occurrences are then searched from there.
        selected = firstOccurrenceOn(*incidence, selectedOccurrence.date(), selectedOccurrence.timeZone());
    }
    if (!incidence->recurs()) {
        return selected.isValid() ? SelectedOccurrence : NoOccurrence;
    }

    const Chronex::Recurrence *recurrence = incidence->recurrence();
    // Without a match the given moment itself is the pivot, so the past and future bits can be set
    // while SelectedOccurrence is not. The first of several occurrences gives 1 | 4 = 5; one in
    // the middle gives 7, which equals AllOccurrences.
    const QDateTime pivot = selected.isValid() ? selected : selectedOccurrence;
    int result = selected.isValid() ? SelectedOccurrence : NoOccurrence;
    if (recurrence->getPreviousDateTime(pivot).isValid()) {
        result |= PastOccurrences;
    }
    if (recurrence->getNextDateTime(pivot).isValid()) {
        result |= FutureOccurrences;
    }
    return result;
}

int questionSelectedAllCancel(const QString &message, const QString &caption, const QString &actionSelected,
                              const QString &actionAll, QWidget *parent)
{
    return ask(message, caption, {{SelectedOccurrence, actionSelected}, {AllOccurrences, actionAll}}, parent);
}

int questionSelectedFutureAllCancel(const QString &message, const QString &caption, const QString &actionSelected,
                                    const QString &actionFuture, const QString &actionAll, QWidget *parent)
{
    return ask(message, caption,
               {{SelectedOccurrence, actionSelected}, {FutureOccurrences, actionFuture}, {AllOccurrences, actionAll}},
               parent);
}

} // namespace Ferrin::RecurrenceActions
