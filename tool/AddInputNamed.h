#pragma once

#include "sdk/HostID.h"
#include "sdk/Operator.h"

#include <utility>

// Adds one input to the operator: display name, then ID, then the tag pairs
// with their closing 0. The two identifiers are temporaries that live only as
// long as the host's call.
template <class... Pairs>
Input* AddInputNamed(Operator* op, const char* name, const char* id, Pairs&&... pairs)
{
    return op->AddInput(HostID(name, true), HostID(id, true), std::forward<Pairs>(pairs)...);
}
