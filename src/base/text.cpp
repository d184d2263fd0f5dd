/*
 * Trims and searches text by fixed ASCII rules, whatever the locale.
 */
#include "base/text.h"

#include <algorithm>
#include <string>

namespace kanwand {

std::string_view trimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  std::size_t first = text.find_first_not_of(kBlanks);
  // Without this return, substr would throw for an empty or all-blank text.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool containsWord(std::string_view text, std::string_view lowerWord) {
  // Only the text is lowered, so an ASCII capital in lowerWord never matches.
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower.find(lowerWord) != std::string::npos;
}

}  // namespace kanwand
