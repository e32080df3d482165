#pragma once

#include <cstdint>
#include <string>

class Registry;

// The text a registration record gives under a text tag; empty when it
// gives none.
std::string RecordText(const Registry& record, uint32_t tag);
