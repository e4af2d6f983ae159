/*
 * Keeps the virtual destructor, the interface's one non-pure member, out of line.
 */
#include "configdialoginterface.h"

namespace Orvane {

ConfigDialogInterface::~ConfigDialogInterface() = default;

} // namespace Orvane
