/*
 * Converts one blank-trimmed field with std::from_chars and accepts it only if the conversion uses
 * up every character.
 */
#include "formats/number_field.h"

#include <charconv>

#include "base/text.h"

namespace kanwand {

bool parseReal(std::string_view text, double& value) {
  text = trimBlanks(text);
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  // Stops "inf" and "nan", which from_chars would take, and an empty text, whose text[0] is read
  // below.
  if (digits.empty() || !((digits[0] >= '0' && digits[0] <= '9') || digits[0] == '.')) return false;
  // from_chars takes a minus sign but no plus sign.
  std::string_view token = text[0] == '+' ? digits : text;
  auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value, std::chars_format::general);
  return ec == std::errc() && ptr == token.data() + token.size();
}

bool parseInteger(std::string_view text, std::int64_t& value) {
  text = trimBlanks(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12x" stops at the x and fails, though value already holds 12; an overflow leaves value
  // unchanged.
  return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace kanwand
