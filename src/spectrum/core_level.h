// The line a spectrum measures, as its name writes it: an element and a
// core level ("C 1s", "Sn3d5", "1: S 2p"), or an element's Auger line
// ("Cu LMM").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "measurement/spectrum_file.h"

namespace kanwand {

struct CoreLevelName {
  // The element's atomic number, 1 (H) to 98 (Cf).
  int z = 0;
  // An Auger line: n, l and twoJ are 0.
  bool auger = false;
  // The level: n 1 to 7, l 0 (s) to 3 (f).
  int n = 0;
  int l = 0;
  // 2j where the name writes j (5 for "3d5" and "3d5/2"), else 0.
  int twoJ = 0;
};

// The line a name writes: after an optional "N:" prefix (digits, a colon,
// blanks) an element symbol in the case of the periodic table (a two-letter
// symbol tried first: "In3d" is indium, "I3d" iodine), optional blanks or
// "_", a level n (1-7) and l (s, p, d, f), and an optional j, "3/2" or its
// numerator alone ("3d5" is 3d5/2), which must be l +- 1/2. Nothing may
// follow that starts with a letter or a digit, nor anything that names a
// second line ("Fe3p-Mg2p" is none). The element followed by optional
// blanks or "_" and three capitals of K, L, M, N, O, V is an Auger line
// ("Cu LMM", "O KLL", "C KVV"). Blanks around the name do not count.
// Nothing where the name writes no line ("Survey", "Valence band").
std::optional<CoreLevelName> coreLevelOfName(std::string_view name);

// The line of a spectrum: that of its region (a VAMAS block's species and
// transition), else that of its name (a block identifier, a region name).
std::optional<CoreLevelName> coreLevelOf(const Spectrum& spectrum);

// "Sn 3d": the element's symbol, a blank, n and l.
std::string lineText(const CoreLevelName& line);

// "3d5/2": n, l and j of a subshell; an s subshell without j ("1s").
std::string subshellText(int n, int l, int twoJ);

}  // namespace kanwand
