/*
 * Lets the user pick a priority from a combo box whose entry positions are the stored numbers. The
 * view calls createEditor, then setEditorData to select the entry, and setModelData when the edit
 * is committed. rememberOpened and writeIfChanged work as a pair on the editor: the first is given
 * the position shown at opening, the second the position chosen at the end.
 */
#include "todoprioritydelegate.h"

#include "tali18n.h"
#include "tododelegateedit_p.h"

#include <QComboBox>

TodoPriorityDelegate::TodoPriorityDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

TodoPriorityDelegate::~TodoPriorityDelegate() = default;

QStringList TodoPriorityDelegate::priorityLabels()
{
    // The order is part of the data: moving an entry would change which number it writes.
    return {
        tali18ndc("liborvane6", "@action:inmenu Unspecified priority", "unspecified"),
        tali18ndc("liborvane6", "@action:inmenu highest priority", "1 (highest)"),
        tali18ndc("liborvane6", "@action:inmenu", "2"),
        tali18ndc("liborvane6", "@action:inmenu", "3"),
        tali18ndc("liborvane6", "@action:inmenu", "4"),
        tali18ndc("liborvane6", "@action:inmenu medium priority", "5 (medium)"),
        tali18ndc("liborvane6", "@action:inmenu", "6"),
        tali18ndc("liborvane6", "@action:inmenu", "7"),
        tali18ndc("liborvane6", "@action:inmenu", "8"),
        tali18ndc("liborvane6", "@action:inmenu lowest priority", "9 (lowest)"),
    };
}

QWidget *TodoPriorityDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    combo->addItems(priorityLabels());
    return combo;
}

void TodoPriorityDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo)
        return;
    // A priority outside 0 to 9 (written by another program) opens at the
    // nearest entry; it is rewritten only when the user picks one.
    combo->setCurrentIndex(qBound(0, index.data(Qt::EditRole).toInt(), combo->count() - 1));
    // The clamped position is noted, not the stored number: a stored 12 opens at 9 and is noted as
    // 9.
    TodoDelegateEdit::rememberOpened(editor, combo->currentIndex());
}

void TodoPriorityDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    // Without a selected entry the index is -1, which must not reach the model as a priority.
    if (!combo || combo->currentIndex() < 0)
        return;
    TodoDelegateEdit::writeIfChanged(editor, model, index, combo->currentIndex());
}

void TodoPriorityDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}
