#pragma once

#include "itemdelegate.h"

namespace Orvane {

// Paints the timeline's bars in their calendar's colour, a selected one in
// a red gradient; items other than bars as the chart does.
class GanttItemDelegate : public Skein::ItemDelegate
{
    Q_OBJECT
public:
    explicit GanttItemDelegate(QObject *parent = nullptr);
    ~GanttItemDelegate() override;

    void paintGanttItem(QPainter *painter, const Skein::StyleOptionGanttItem &option,
                        const QModelIndex &index) override;
};

} // namespace Orvane
