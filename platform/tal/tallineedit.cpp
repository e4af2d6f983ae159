/*
 * Tells how much width the clear button takes, from its real place once Qt has laid it out, else
 * from the style's icon metrics.
 */
#include "tallineedit.h"

#include <QAction>
#include <QStyle>

TalLineEdit::TalLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

TalLineEdit::TalLineEdit(const QString &text, QWidget *parent)
    : QLineEdit(text, parent)
{
}

int TalLineEdit::clearButtonUsedSize() const
{
    if (!isClearButtonEnabled())
        return 0;
    // Qt lays the button out itself; once it has, its place is the answer.
    const auto *clearAction = findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
    if (clearAction) {
        const QList<QObject *> objects = clearAction->associatedObjects();
        for (QObject *object : objects) {
            auto *button = qobject_cast<QWidget *>(object);
            // The line edit itself can be among the action's objects, so only a child widget with
            // a width counts.
            if (!button || button == this || button->parentWidget() != this || button->width() <= 0)
                continue;
            const QRect r = button->geometry();
            // The gap to the edge is included: a button starting at 176 in a width of 200 gives
            // 24.
            return layoutDirection() == Qt::RightToLeft ? r.right() + 1 : width() - r.left();
        }
    }
    const int icon = style()->pixelMetric(QStyle::PM_LineEditIconSize, nullptr, this);
    const int margin = style()->pixelMetric(QStyle::PM_LineEditIconMargin, nullptr, this);
    return icon + 2 * margin;
}
