#pragma once

#include "tallineedit.h"

// The line under the to-do tree: a summary typed here and confirmed with
// Return (or keypad Enter) asks for a new to-do, with the keyboard
// modifiers of the confirming key.
class TodoViewQuickAddLine : public TalLineEdit
{
    Q_OBJECT
public:
    explicit TodoViewQuickAddLine(QWidget *parent = nullptr);

    // Tells the user why the typed summary made no to-do; the text stays
    // for another try.
    void showNotCreated(const QString &reason);
    QString notCreatedReason() const;

Q_SIGNALS:
    void returnPressedSignal(Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void returnPressed();

    Qt::KeyboardModifiers mModifiers;
    QString mClickMessage;
    QString mNotCreatedReason;
};
