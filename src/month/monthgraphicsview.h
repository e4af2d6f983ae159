#pragma once

#include <QGraphicsView>
#include <QPointer>

namespace Orvane {

class MonthScene;
class MonthView;

// Shows the month scene, keeps the scene as large as itself and paints the
// grid (title, week-day names, cells, day numbers) as its background.
class MonthGraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit MonthGraphicsView(MonthView *parent);

    void setScene(MonthScene *scene);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    QPointer<MonthScene> mScene;
    MonthView *mMonthView;
};

} // namespace Orvane
