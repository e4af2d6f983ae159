#pragma once

#include <QWidget>

#include <memory>

namespace Orvane {

class EventIndicatorPrivate;

// A strip of arrows along the top or bottom edge of the timed grid's
// viewport: one arrow per day column that has items scrolled out of view
// that way. The agenda view decides which arrows show.
class EventIndicator : public QWidget
{
    Q_OBJECT
public:
    enum Location { Top = 0, Bottom = 1 };

    // The strip follows the parent's width and sits on its top or bottom edge.
    EventIndicator(Location location, QWidget *parent);
    ~EventIndicator() override;

    // New column count; new columns show no arrow. Shows, raises and
    // repaints the strip.
    void changeColumns(int columns);
    // Turns a column's arrow on or off without repainting; columns outside
    // the strip are ignored. The caller repaints after its changes.
    void enableColumn(int column, bool enable);

    int columns() const;
    bool isColumnEnabled(int column) const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<EventIndicatorPrivate> const d;
};

} // namespace Orvane
