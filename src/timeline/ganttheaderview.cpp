/*
 * Doubles only the height of the size QHeaderView suggests, so 24 becomes 48, and leaves the width
 * alone.
 */
#include "ganttheaderview.h"

namespace Orvane {

GanttHeaderView::GanttHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
}

GanttHeaderView::~GanttHeaderView() = default;

QSize GanttHeaderView::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    hint.setHeight(hint.height() * 2);
    return hint;
}

} // namespace Orvane
