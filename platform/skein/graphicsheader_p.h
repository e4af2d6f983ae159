// Not part of the Orvane interface: private to platform/skein, not installed.
#pragma once

#include <QWidget>

namespace Skein {

class GraphicsView;

// The strip above a chart's rows where the grid paints its header; it
// scrolls with the chart.
class GraphicsHeader : public QWidget
{
    Q_OBJECT
public:
    explicit GraphicsHeader(GraphicsView *view);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GraphicsView *const mView;
};

} // namespace Skein
