/*
 * Keeps the value an editor opened with in a property of that editor, so it goes away with the
 * editor.
 */
#include "tododelegateedit_p.h"

#include <QAbstractItemModel>
#include <QWidget>

namespace TodoDelegateEdit {

namespace {
const char *const OpenedProperty = "todoDelegateOpenedValue";
}

void rememberOpened(QWidget *editor, const QVariant &shown)
{
    editor->setProperty(OpenedProperty, shown);
}

bool writeIfChanged(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index, const QVariant &value)
{
    const QVariant opened = editor->property(OpenedProperty);
    // Tests whether anything was remembered: an empty date still counts, and with nothing
    // remembered the value is written.
    if (opened.isValid() && opened == value)
        return false;
    return model->setData(index, value, Qt::EditRole);
}

} // namespace TodoDelegateEdit
