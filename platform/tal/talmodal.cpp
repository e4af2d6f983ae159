/*
 * Runs dialogs, menus and drags, each through an installed handler or else through the object's
 * own blocking exec(). The handlers share one static struct in which an empty slot means the Qt
 * call. A null object is turned away before the handler is asked, so a handler need not expect
 * one.
 */
#include "talmodal.h"

#include <QDialog>
#include <QDrag>
#include <QMenu>

namespace {
struct Handlers {
    TalModal::DialogHandler dialog;
    TalModal::MenuHandler menu;
    TalModal::DragHandler drag;
};

Handlers &handlers()
{
    static Handlers h;
    return h;
}
} // namespace

namespace TalModal {

int execDialog(QDialog *dialog)
{
    if (!dialog) {
        return QDialog::Rejected;
    }
    if (handlers().dialog) {
        return handlers().dialog(dialog);
    }
    return dialog->exec();
}

QAction *execMenu(QMenu *menu, const QPoint &globalPos)
{
    if (!menu) {
        return nullptr;
    }
    if (handlers().menu) {
        return handlers().menu(menu, globalPos);
    }
    return menu->exec(globalPos);
}

Qt::DropAction execDrag(QDrag *drag, Qt::DropActions supported, Qt::DropAction defaultAction)
{
    if (!drag) {
        return Qt::IgnoreAction;
    }
    if (handlers().drag) {
        return handlers().drag(drag, supported, defaultAction);
    }
    return drag->exec(supported, defaultAction);
}

void setDialogHandler(DialogHandler handler)
{
    handlers().dialog = std::move(handler);
}

void setMenuHandler(MenuHandler handler)
{
    handlers().menu = std::move(handler);
}

void setDragHandler(DragHandler handler)
{
    handlers().drag = std::move(handler);
}

void resetHandlers()
{
    // A fresh struct empties the three slots together, which a test can use to undo whichever
    // handlers it set.
    handlers() = Handlers{};
}

} // namespace TalModal
