#pragma once

#include <functional>
#include <QString>
#include <QStringList>

class QWidget;

// Message boxes with optional don't-show-again keys. Every box goes through
// one handler seam, so tests answer boxes without a nested event loop.
namespace TalMessageBox {

enum ButtonCode {
    Ok = 1,
    Cancel = 2,
    PrimaryAction = 3,
    SecondaryAction = 4,
    Continue = 5,
};

enum DialogType {
    Information = 1,
    Error = 2,
    Sorry = 3,
    WarningContinueCancel = 4,
    QuestionTwoActions = 5,
    QuestionTwoActionsCancel = 6,
};

struct Request {
    DialogType type = Information;
    QWidget *parent = nullptr;
    QString text;
    QString caption;
    QStringList buttonTexts; // primary, secondary (questions only)
    QString dontShowAgainName;
};

// A test answers a box with a button code. Boxes that were not asked
// (don't-show-again) never reach the handler.
using Handler = std::function<ButtonCode(const Request &)>;
void setHandler(Handler handler);

void error(QWidget *parent, const QString &text, const QString &caption = QString());
void sorry(QWidget *parent, const QString &text, const QString &caption = QString());
void information(QWidget *parent, const QString &text, const QString &caption = QString(),
                 const QString &dontShowAgainName = QString());
ButtonCode warningContinueCancel(QWidget *parent, const QString &text, const QString &caption = QString(),
                                 const QString &dontShowAgainName = QString());
ButtonCode questionTwoActions(QWidget *parent, const QString &text, const QString &caption, const QString &primaryText,
                              const QString &secondaryText, const QString &dontShowAgainName = QString());
ButtonCode questionTwoActionsCancel(QWidget *parent, const QString &text, const QString &caption,
                                    const QString &primaryText, const QString &secondaryText,
                                    const QString &dontShowAgainName = QString());

// Don't-show-again bookkeeping: a box whose name is set is not shown again.
bool shouldBeShown(const QString &dontShowAgainName);
void saveDontShowAgain(const QString &dontShowAgainName);
void enableAllMessages();

} // namespace TalMessageBox
