#pragma once

#include "event.h"
#include "freebusy.h"
#include "journal.h"
#include "todo.h"

namespace Chronex {

// Double dispatch over incidence kinds: incidence->accept(visitor, incidence)
// calls the visit for its kind and returns that visit's result. A visit that
// is not overridden returns false.
class Visitor
{
public:
    virtual ~Visitor();

    virtual bool visit(const Event::Ptr &event);
    virtual bool visit(const Todo::Ptr &todo);
    virtual bool visit(const Journal::Ptr &journal);
    virtual bool visit(const FreeBusy::Ptr &freebusy);
};

} // namespace Chronex
