#pragma once

#include <QBrush>
#include <QItemDelegate>
#include <QPen>

#include "skeinglobal.h"

class QPainter;

namespace Skein {

class StyleOptionGanttItem;

// Paints chart items and says what a press on one does. Tasks are filled
// bars (their decoration colour, else the default brush), events small
// diamonds; a selected item is drawn in the highlight colour.
class ItemDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit ItemDelegate(QObject *parent = nullptr);
    ~ItemDelegate() override;

    virtual void paintGanttItem(QPainter *painter, const StyleOptionGanttItem &option, const QModelIndex &index);
    // Only editable items (Qt::ItemIsEditable) can be moved or resized.
    virtual InteractionState interactionStateFor(const QPointF &pos, const StyleOptionGanttItem &option,
                                                 const QModelIndex &index) const;

    QPen defaultPen(ItemType type) const;
    QBrush defaultBrush(ItemType type) const;

    // How wide the resize handles at the two ends of a bar are.
    static constexpr qreal handleWidth = 5.0;
};

} // namespace Skein
