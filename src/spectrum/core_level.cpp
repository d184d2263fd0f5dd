/*
 * Reads an element with its core level or Auger line out of a spectrum's name, and writes levels
 * back as text. coreLevelOfName strips blanks and the numeric prefix, lets parseLine consume one
 * line from the front, then judges the remainder, where namesLine tries the same parser at later
 * word starts. coreLevelOf turns to the spectrum's name only when the region yields nothing. A
 * failed reading travels up as an empty optional.
 */
#include "spectrum/core_level.h"

#include "base/text.h"
#include "spectrum/cross_sections.h"

namespace kanwand {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isLetter(char c) { return isUpper(c) || isLower(c); }

// A line at the start of text, and where it ends; no check of what
// follows.
struct Parsed {
  CoreLevelName line;
  std::size_t end = 0;
};

std::optional<Parsed> parseLine(std::string_view text) {
  Parsed p;
  std::size_t at = 0;
  // elementNumber knows H to Cf, in the case of the periodic table.
  if (text.size() >= 2 && isUpper(text[0]) && isLower(text[1])) {
    p.line.z = elementNumber(text.substr(0, 2));
    if (p.line.z != 0) at = 2;
  }
  if (at == 0 && !text.empty() && isUpper(text[0])) {
    p.line.z = elementNumber(text.substr(0, 1));
    if (p.line.z != 0) at = 1;
  }
  if (at == 0) return std::nullopt;
  while (at < text.size() && (text[at] == ' ' || text[at] == '_')) ++at;

  auto isAugerLetter = [](char c) { return std::string_view("KLMNOV").find(c) != std::string_view::npos; };
  // The element is already consumed here, so a bare "KLL" fails: K is taken as potassium and "LL"
  // is too short.
  if (at + 3 <= text.size() && isAugerLetter(text[at]) && isAugerLetter(text[at + 1]) &&
      isAugerLetter(text[at + 2])) {
    p.line.auger = true;
    p.end = at + 3;
    return p;
  }

  if (at >= text.size() || text[at] < '1' || text[at] > '7') return std::nullopt;
  p.line.n = text[at++] - '0';
  if (at >= text.size()) return std::nullopt;
  std::size_t l = std::string_view("spdf").find(text[at]);
  if (l == std::string_view::npos) return std::nullopt;
  p.line.l = static_cast<int>(l);
  ++at;
  if (at < text.size() && isDigit(text[at])) {
    p.line.twoJ = text[at++] - '0';
    if (text.substr(at, 2) == "/2") at += 2;
    // For d (l = 2) only 5 and 3 pass, for s only 1, since no digit gives -1.
    if (p.line.twoJ != 2 * p.line.l + 1 && p.line.twoJ != 2 * p.line.l - 1) return std::nullopt;
  }
  p.end = at;
  return p;
}

// Whether text names a line at the start of a word: "-Mg2p" does.
bool namesLine(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isUpper(text[i]) && (i == 0 || !isLetter(text[i - 1])) && parseLine(text.substr(i))) return true;
  }
  return false;
}

}  // namespace

std::optional<CoreLevelName> coreLevelOfName(std::string_view name) {
  name = trimBlanks(name);
  // An "N:" prefix numbers the region.
  std::size_t digits = 0;
  while (digits < name.size() && isDigit(name[digits])) ++digits;
  // Digits without a colon stay in place, and parseLine then refuses the name because it must open
  // with a capital.
  if (digits > 0 && digits < name.size() && name[digits] == ':') name = trimBlanks(name.substr(digits + 1));

  std::optional<Parsed> p = parseLine(name);
  if (!p) return std::nullopt;
  std::string_view rest = name.substr(p->end);
  // parseLine stops after one line, so trailing text is judged here: "C 1s scan" passes, "C 1sx"
  // does not.
  if (!rest.empty() && (isLetter(rest[0]) || isDigit(rest[0]))) return std::nullopt;
  if (namesLine(rest)) return std::nullopt;
  return p->line;
}

std::optional<CoreLevelName> coreLevelOf(const Spectrum& spectrum) {
  if (std::optional<CoreLevelName> line = coreLevelOfName(spectrum.region)) return line;
  return coreLevelOfName(spectrum.name);
}

std::string lineText(const CoreLevelName& line) {
  // l picks its letter by index without a check, so it must lie in 0 to 3, as parseLine ensures.
  return std::string(elementSymbol(line.z)) + ' ' + std::to_string(line.n) + "spdf"[line.l];
}

std::string subshellText(int n, int l, int twoJ) {
  std::string text = std::to_string(n) + "spdf"[l];
  if (l > 0) text += std::to_string(twoJ) + "/2";
  return text;
}

}  // namespace kanwand
