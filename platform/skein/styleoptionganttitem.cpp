/*
 * Sets the type and version by which qstyleoption_cast recognises this option.
 */
#include "styleoptionganttitem.h"

namespace Skein {

StyleOptionGanttItem::StyleOptionGanttItem()
{
    type = Type;
    version = Version;
}

} // namespace Skein
