// The name of the measurement file as the user gives it.
#pragma once

#include <string>

namespace kanwand {

// Appends ".VIR" unless the fourth-last character is "." or the last one an
// upper-case "R" (exact, case-sensitive tests). probe gives probe.VIR;
// probe.vir and PROBER stay as they are.
std::string completeSourceName(std::string name);

}  // namespace kanwand
