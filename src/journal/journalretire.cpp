#include "journalretire.h"

#include <QLayout>
#include <QWidget>

namespace Orvane {

void retireWidget(QWidget *widget)
{
    if (!widget) {
        return;
    }
    if (QWidget *parent = widget->parentWidget(); parent && parent->layout()) {
        parent->layout()->removeWidget(widget);
    }
    widget->hide();
    // Nothing it still holds may reach the view or the host any more.
    const QList<QWidget *> parts = widget->findChildren<QWidget *>();
    for (QWidget *part : parts) {
        part->blockSignals(true);
    }
    widget->blockSignals(true);
    widget->deleteLater();
}

} // namespace Orvane
