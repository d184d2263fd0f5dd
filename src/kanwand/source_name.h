// The name of the measurement file as the user gives it.
#pragma once

#include <string>

namespace kanwand {

// Appends ".VIR" unless the fourth-last character is "." or the last one an
// upper-case "R" (exact, case-sensitive tests), or the name ends in ".xy" in
// any case. probe gives probe.VIR; probe.vir, PROBER and probe.XY stay as
// they are.
std::string completeSourceName(std::string name);

}  // namespace kanwand
