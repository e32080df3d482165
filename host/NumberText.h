#pragma once

#include <string>

// The shortest text that reads back as exactly this double ("17.5",
// "1.0000000116860974e-07").
std::string NumberText(double value);
