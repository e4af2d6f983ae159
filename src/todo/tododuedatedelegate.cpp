#include "tododuedatedelegate.h"

#include "taldatecombobox.h"
#include "taldatepickerpopup.h"
#include "tododelegateedit_p.h"

#include <QApplication>
#include <QStyle>

TodoDueDateDelegate::TodoDueDateDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

TodoDueDateDelegate::~TodoDueDateDelegate() = default;

QWidget *TodoDueDateDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *combo = new TalDateComboBox(parent);
    // A date picked from the menu is the end of the edit, as Return is.
    connect(
        combo->datePickerPopup(), &TalDatePickerPopup::dateChanged, combo,
        [this, combo]() {
            auto *self = const_cast<TodoDueDateDelegate *>(this);
            Q_EMIT self->commitData(combo);
            Q_EMIT self->closeEditor(combo);
        },
        Qt::QueuedConnection);
    return combo;
}

void TodoDueDateDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<TalDateComboBox *>(editor);
    if (!combo)
        return;
    combo->setDate(index.data(Qt::EditRole).toDate());
    TodoDelegateEdit::rememberOpened(editor, combo->date());
}

void TodoDueDateDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *combo = qobject_cast<TalDateComboBox *>(editor);
    if (!combo)
        return;
    // Return or a focus change reaches this delegate before the field has
    // read what was typed.
    combo->applyTypedText();
    // An invalid date asks the model to remove the date.
    TodoDelegateEdit::writeIfChanged(editor, model, index, combo->date());
}

void TodoDueDateDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                               const QModelIndex &) const
{
    editor->setGeometry(
        QStyle::alignedRect(QApplication::layoutDirection(), Qt::AlignCenter, editor->sizeHint(), option.rect));
}
