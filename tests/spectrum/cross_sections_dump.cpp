// Prints what the table of cross sections gives, for the check against
// xraylib (cross_sections_check.py). Reads lines "Z shell E" (shell as
// xraylib numbers it, K = 0 ... P5 = 27; E in eV) and writes for each the
// line "crossSection edgeEnergy atomicWeight symbol", numbers with 17
// significant digits, "-" for an empty symbol.
#include <cstdio>
#include <iostream>
#include <string>

#include "spectrum/cross_sections.h"

int main() {
  int z = 0;
  int shell = 0;
  double energy = 0.0;
  while (std::cin >> z >> shell >> energy) {
    const auto subshell = static_cast<kanwand::Subshell>(shell);
    const std::string symbol(kanwand::elementSymbol(z));
    std::printf("%.17g %.17g %.17g %s\n", kanwand::crossSection(z, subshell, energy),
                kanwand::edgeEnergy(z, subshell), kanwand::atomicWeight(z),
                symbol.empty() ? "-" : symbol.c_str());
  }
  if (!std::cin.eof()) {
    std::fprintf(stderr, "cross_sections_dump: a line is not \"Z shell E\"\n");
    return 2;
  }
  return 0;
}
