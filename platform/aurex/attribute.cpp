#include "attribute.h"

namespace Aurex {

Attribute::~Attribute() = default;

} // namespace Aurex
