/*
 * Gives each kind of incidence a default visit that does nothing, so a visitor overrides only the
 * kinds it handles.
 */
#include "visitor.h"

namespace Chronex {

Visitor::~Visitor() = default;

bool Visitor::visit(const Event::Ptr &)
{
    return false;
}

bool Visitor::visit(const Todo::Ptr &)
{
    return false;
}

bool Visitor::visit(const Journal::Ptr &)
{
    return false;
}

bool Visitor::visit(const FreeBusy::Ptr &)
{
    return false;
}

} // namespace Chronex
