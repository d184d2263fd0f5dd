// Numbers that stand alone in a field of a text format: a whole line of a
// VAMAS file, a value after a key, one column of a data line.
#pragma once

#include <cstdint>
#include <string_view>

namespace kanwand {

// One decimal number, the whole of the text but for blanks around it: no
// infinities or NaN by name, no hexadecimal numbers, nothing beyond the
// range of a double.
bool parseReal(std::string_view text, double& value);

// One whole number, a sign allowed, blanks around it.
bool parseInteger(std::string_view text, std::int64_t& value);

}  // namespace kanwand
