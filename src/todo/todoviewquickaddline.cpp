#include "todoviewquickaddline.h"

#include "tali18n.h"

#include <QKeyEvent>
#include <QToolTip>

TodoViewQuickAddLine::TodoViewQuickAddLine(QWidget *parent)
    : TalLineEdit(parent)
    , mClickMessage(tali18nd("liborvane6", "Enter a summary to create a new to-do"))
{
    setToolTip(mClickMessage);
    connect(this, &QLineEdit::returnPressed, this, &TodoViewQuickAddLine::returnPressed);
    connect(this, &QLineEdit::textEdited, this, [this]() { mNotCreatedReason.clear(); });
}

void TodoViewQuickAddLine::showNotCreated(const QString &reason)
{
    mNotCreatedReason = reason;
    QToolTip::showText(mapToGlobal(QPoint(0, height())), reason, this);
}

QString TodoViewQuickAddLine::notCreatedReason() const
{
    return mNotCreatedReason;
}

void TodoViewQuickAddLine::keyPressEvent(QKeyEvent *event)
{
    // Keypad Enter confirms as Return does, so it brings its own modifiers
    // rather than those of the last Return; the keypad flag itself is no
    // modifier the user chose.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        mModifiers = event->modifiers() & ~Qt::KeypadModifier;
    TalLineEdit::keyPressEvent(event);
}

void TodoViewQuickAddLine::resizeEvent(QResizeEvent *event)
{
    TalLineEdit::resizeEvent(event);
    setPlaceholderText(fontMetrics().elidedText(mClickMessage, Qt::ElideRight, width() - clearButtonUsedSize()));
}

void TodoViewQuickAddLine::returnPressed()
{
    unsetCursor();
    Q_EMIT returnPressedSignal(mModifiers);
}
