#pragma once

#include <QHeaderView>

namespace Orvane {

// The calendar column's header: twice the usual height, to stand level
// with the chart's header of days over hours.
class GanttHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit GanttHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~GanttHeaderView() override;

    QSize sizeHint() const override;
};

} // namespace Orvane
