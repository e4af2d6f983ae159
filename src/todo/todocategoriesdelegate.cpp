/*
 * Edits the tags of a to-do in a combo box and writes them back only after a change.
 * setEditorData() fills the combo and remembers its selection, and setModelData() compares the
 * selection at the end with that one.
 */
#include "todocategoriesdelegate.h"

#include "tagselectioncombobox.h"
#include "tododelegateedit_p.h"

TodoCategoriesDelegate::TodoCategoriesDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

TodoCategoriesDelegate::~TodoCategoriesDelegate() = default;

QWidget *TodoCategoriesDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *combo = new Aurex::TagSelectionComboBox(parent);
    combo->setCheckable(false);
    return combo;
}

void TodoCategoriesDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // An editor of another type is left alone, here and in setModelData().
    auto *combo = qobject_cast<Aurex::TagSelectionComboBox *>(editor);
    if (!combo)
        return;
    // The combo keeps every tag of the to-do, also those it does not list.
    combo->setSelection(index.data(Qt::EditRole).toStringList());
    // Read back from the combo instead of taken from the model, so that a difference made by the
    // combo itself does not count as an edit.
    TodoDelegateEdit::rememberOpened(editor, combo->selectionNames());
}

void TodoCategoriesDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *combo = qobject_cast<Aurex::TagSelectionComboBox *>(editor);
    if (!combo)
        return;
    TodoDelegateEdit::writeIfChanged(editor, model, index, combo->selectionNames());
}

void TodoCategoriesDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                  const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}
