// Small helpers on the ASCII texts of a measurement file: its keys, labels
// and fields.
#pragma once

#include <string_view>

namespace kanwand {

// The text without blanks, TABs, CR or LF around it.
std::string_view trimBlanks(std::string_view text);

// Whether the text contains the word, in any case of ASCII letters
// ("Kinetic Energy" contains "kinetic").
bool containsWord(std::string_view text, std::string_view lowerWord);

}  // namespace kanwand
