// Not part of the library's interface: what the to-do delegates share.
#pragma once

#include <QVariant>

class QAbstractItemModel;
class QModelIndex;
class QWidget;

// An editor that is closed without a change writes nothing: closing it
// must not turn a to-do's missing date into a made-up one, nor rewrite an
// odd stored value with what the editor could show of it.
namespace TodoDelegateEdit {

// Remembers the value as the editor shows it when it opens.
void rememberOpened(QWidget *editor, const QVariant &shown);
// Writes value with the Edit role unless it is what the editor showed
// when it opened; whether it wrote.
bool writeIfChanged(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index, const QVariant &value);

} // namespace TodoDelegateEdit
