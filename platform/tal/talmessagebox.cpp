/*
 * Asks or informs the user through a message box and returns the answer as a ButtonCode. The
 * public functions pack their arguments into a Request for run(), which tries three things in
 * order: a stored don't-show-again answer, the installed handler, and a real QMessageBox run
 * through TalModal::execDialog(). The handler is shared by the whole process, and the stored
 * answers sit in one settings group that run() reads through shouldBeShown() and writes through
 * saveDontShowAgain().
 */
#include "talmessagebox.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <memory>

#include "talconfiggroup.h"
#include "talmodal.h"
#include "talsharedconfig.h"

namespace {
TalMessageBox::Handler &handler()
{
    // Built on first use, so a handler can be set even while other static objects are being
    // initialised.
    static TalMessageBox::Handler h;
    return h;
}

// Don't-show-again answers live in the application's own settings file, so
// they hold across runs.
TalConfigGroup notificationGroup()
{
    return TalConfigGroup(TalSharedConfig::openConfig(), QStringLiteral("Notification Messages"));
}

TalMessageBox::ButtonCode run(const TalMessageBox::Request &request)
{
    using namespace TalMessageBox;
    if (!request.dontShowAgainName.isEmpty() && !shouldBeShown(request.dontShowAgainName)) {
        return request.type == QuestionTwoActions || request.type == QuestionTwoActionsCancel ? PrimaryAction : Ok;
    }
    // The handler's code is returned as it is: no widget is created and no don't-show-again answer
    // is written.
    if (handler()) {
        return handler()(request);
    }

    // On the heap and guarded: the parent may be deleted while the box runs
    // its event loop, and the box with it; that counts as Cancel.
    const QPointer<QMessageBox> box = new QMessageBox(request.parent);
    // Texts carry incidence summaries and contact names: never let them be
    // taken for markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(request.text);
    box->setWindowTitle(request.caption);
    QCheckBox *dontShow = nullptr;
    if (!request.dontShowAgainName.isEmpty()) {
        dontShow = new QCheckBox(QMessageBox::tr("Do not show again"), box);
        box->setCheckBox(dontShow);
    }
    // Both stay null for the types with standard buttons only; the test after the box has closed
    // relies on this to choose how the answer is read.
    QAbstractButton *primary = nullptr;
    QAbstractButton *secondary = nullptr;
    switch (request.type) {
    case Information:
        box->setIcon(QMessageBox::Information);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case Error:
    case Sorry:
        box->setIcon(QMessageBox::Critical);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case WarningContinueCancel:
        box->setIcon(QMessageBox::Warning);
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case QuestionTwoActions:
    case QuestionTwoActionsCancel:
        box->setIcon(QMessageBox::Question);
        // value() gives an empty label instead of failing when the list of texts is too short.
        primary = box->addButton(request.buttonTexts.value(0), QMessageBox::YesRole);
        secondary = box->addButton(request.buttonTexts.value(1), QMessageBox::NoRole);
        if (request.type == QuestionTwoActionsCancel) {
            box->addButton(QMessageBox::Cancel);
        }
        break;
    }
    const int rc = TalModal::execDialog(box);
    // The check box and the buttons are children of the box and went with it, so nothing below may
    // run once the guard is null.
    if (!box) {
        return Cancel;
    }
    // Ownership is taken only now: held during the event loop, it would delete the box a second
    // time after the parent had done so.
    const std::unique_ptr<QMessageBox> owned(box.data());
    ButtonCode code = Cancel;
    if (primary || secondary) {
        // With buttons of our own the return value of exec() does not name the one pressed, so the
        // clicked button is compared. Anything else, such as the Cancel button, leaves the code at
        // Cancel.
        if (box->clickedButton() == primary) {
            code = PrimaryAction;
        } else if (box->clickedButton() == secondary) {
            code = SecondaryAction;
        }
    } else if (request.type == WarningContinueCancel) {
        // Only standard buttons are present here, so exec() returns the button's own value.
        code = rc == QMessageBox::Ok ? Continue : Cancel;
    } else {
        // A box with just an OK button gives Ok however it was closed, Escape included.
        code = Ok;
    }
    // Backing out with Cancel discards the tick, so the same box is shown again next time.
    if (dontShow && dontShow->isChecked() && code != Cancel) {
        saveDontShowAgain(request.dontShowAgainName);
    }
    return code;
}
} // namespace

namespace TalMessageBox {

void setHandler(Handler h)
{
    // An empty handler brings the real boxes back, since run() tests it before calling.
    handler() = std::move(h);
}

void error(QWidget *parent, const QString &text, const QString &caption)
{
    // The last field is the don't-show-again name; left empty, it means an error can be neither
    // muted nor offered with the check box.
    run({Error, parent, text, caption, {}, {}});
}

void sorry(QWidget *parent, const QString &text, const QString &caption)
{
    run({Sorry, parent, text, caption, {}, {}});
}

void information(QWidget *parent, const QString &text, const QString &caption, const QString &dontShowAgainName)
{
    run({Information, parent, text, caption, {}, dontShowAgainName});
}

ButtonCode warningContinueCancel(QWidget *parent, const QString &text, const QString &caption,
                                 const QString &dontShowAgainName)
{
    return run({WarningContinueCancel, parent, text, caption, {}, dontShowAgainName});
}

ButtonCode questionTwoActions(QWidget *parent, const QString &text, const QString &caption, const QString &primaryText,
                              const QString &secondaryText, const QString &dontShowAgainName)
{
    return run({QuestionTwoActions, parent, text, caption, {primaryText, secondaryText}, dontShowAgainName});
}

ButtonCode questionTwoActionsCancel(QWidget *parent, const QString &text, const QString &caption,
                                    const QString &primaryText, const QString &secondaryText,
                                    const QString &dontShowAgainName)
{
    return run({QuestionTwoActionsCancel, parent, text, caption, {primaryText, secondaryText}, dontShowAgainName});
}

bool shouldBeShown(const QString &dontShowAgainName)
{
    // An empty name is answered without opening the settings, and a name with no entry reads as
    // true, so a box is shown until it has been muted.
    return dontShowAgainName.isEmpty() || notificationGroup().readEntry(dontShowAgainName, true);
}

void saveDontShowAgain(const QString &dontShowAgainName)
{
    if (!dontShowAgainName.isEmpty()) {
        TalConfigGroup group = notificationGroup();
        // The entry says whether to show the box, hence false for a muted one.
        group.writeEntry(dontShowAgainName, false);
        group.sync();
    }
}

void enableAllMessages()
{
    TalConfigGroup group = notificationGroup();
    // Dropping the whole group is enough, because a missing entry means that the box is shown.
    group.deleteGroup();
    group.sync();
}

} // namespace TalMessageBox
