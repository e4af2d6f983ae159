#include "viewcalendar.h"

namespace Orvane {

ViewCalendar::~ViewCalendar() = default;

} // namespace Orvane
