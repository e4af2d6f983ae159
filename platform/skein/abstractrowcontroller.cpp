/*
 * Defines the constructor and virtual destructor out of line, with default bodies.
 */
#include "abstractrowcontroller.h"

namespace Skein {

AbstractRowController::AbstractRowController() = default;
AbstractRowController::~AbstractRowController() = default;

} // namespace Skein
