#pragma once

#include <functional>
#include <QPoint>
#include <Qt>

class QAction;
class QDialog;
class QDrag;
class QMenu;

// Every modal step of the library goes through here. Without a handler the
// step runs as usual (a nested event loop); a test installs a handler that
// answers at once, so no nested loop runs and no test blocks.
namespace TalModal {

using DialogHandler = std::function<int(QDialog *dialog)>;
using MenuHandler = std::function<QAction *(QMenu *menu, const QPoint &globalPos)>;
using DragHandler = std::function<Qt::DropAction(QDrag *drag, Qt::DropActions supported, Qt::DropAction defaultAction)>;

// QDialog::exec() or the handler's answer.
int execDialog(QDialog *dialog);
// QMenu::exec(pos) or the handler's answer.
QAction *execMenu(QMenu *menu, const QPoint &globalPos);
// QDrag::exec(supported, default) or the handler's answer.
Qt::DropAction execDrag(QDrag *drag, Qt::DropActions supported, Qt::DropAction defaultAction = Qt::IgnoreAction);

void setDialogHandler(DialogHandler handler);
void setMenuHandler(MenuHandler handler);
void setDragHandler(DragHandler handler);
// Drops every handler: modal steps run for real again.
void resetHandlers();

} // namespace TalModal
