/*
 * Reads text bytes of unknown or mixed encoding and gives them back as characters, as UTF-8 or as
 * single bytes. The encoding is decided anew at each character: a well-formed UTF-8 sequence is
 * taken whole, and any other byte is read as Windows-1252, so no input is refused. One walk over
 * the bytes does this for the file's text, the table field, the report and the console, which
 * differ in how they treat control characters and in what they write out. Nothing is kept between
 * calls.
 */
#include "base/file_text.h"

#include <algorithm>

namespace kanwand {

// The size must match the number of entries: a missing one would be an empty view, which
// startsWithWord finds at every position.
const std::string_view kClientLineWords[33] = {
    "ggeometry",     "EnabledAxes",     "AxesBaseline",      "EnabledTicks",     "MajorTicks",
    "MinorTicks",    "TicksLength",     "EnabledTickLabels", "AxesColors",       "AxesNumberColors",
    "PieCurve",      "FunctionCurve",   "ErrorBars",         "PlotTitle",        "TitleFont",
    "AxesTitles",    "AxesTitleColors", "AxesTitleAlignment", "ScaleFont",       "AxisFont",
    "AxesFormulas",  "LabelsFormat",    "LabelsRotation",    "DrawAxesBackbone", "AxesLineWidth",
    "CanvasFrame",   "CanvasBackground", "Legend",           "textMarker",       "lineMarker",
    "ImageMarker",   "AxisType",        "AxesTickLabelsCol",
};

namespace {

constexpr char32_t kWordJoiner = 0x2060;
constexpr char32_t kEllipsis = 0x2026;

// Windows-1252 at 0x80 to 0x9F; 0 where it assigns nothing.
constexpr char32_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The length of the UTF-8 sequence at the start of `text` (2 to 4 bytes:
// no overlong form, no surrogate, nothing above U+10FFFF), or 0.
std::size_t utf8Sequence(std::string_view text) {
  // `text` must not be empty, since the lead byte is read unchecked. The later bytes are checked
  // against the end, so a sequence cut off there gives 0.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  auto follows = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  unsigned lead = byte(0);
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, hence the start at 0xC2.
  if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!follows(1) || !follows(2)) return 0;
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F)) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!follows(1) || !follows(2) || !follows(3)) return 0;
    if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F)) return 0;
    return 4;
  }
  return 0;
}

char32_t decodeSequence(std::string_view sequence) {
  auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(sequence[i])); };
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. C3 A4 gives 3,
  // then 3 << 6 | 0x24 = 0xE4.
  char32_t code = byte(0) & (0x7Fu >> sequence.size());
  for (std::size_t i = 1; i < sequence.size(); ++i) code = code << 6 | (byte(i) & 0x3F);
  return code;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Calls `take(code, bytes)` for each character of the text with the bytes
// it was read from; a byte that Windows-1252 leaves unassigned gives 0.
template <typename Take>
void forEachCode(std::string_view text, Take take) {
  while (!text.empty()) {
    std::size_t sequence = utf8Sequence(text);
    std::size_t size = sequence > 0 ? sequence : 1;
    char32_t c;
    if (sequence > 0) {
      c = decodeSequence(text.substr(0, sequence));
    } else {
      auto byte = static_cast<unsigned char>(text.front());
      // From 0xA0 on, Windows-1252 bytes equal their code points, so only 0x80 to 0x9F need the
      // table.
      c = byte >= 0x80 && byte <= 0x9F ? kWindows1252[byte - 0x80] : byte;
    }
    take(c, text.substr(0, size));
    text.remove_prefix(size);
  }
}

// forEachCode with every control character as a blank.
template <typename Take>
void forEachCharacter(std::string_view text, Take take) {
  // The 0 of an unassigned byte counts as a control character too and becomes a blank.
  forEachCode(text, [&](char32_t c, std::string_view bytes) { take(isControl(c) ? U' ' : c, bytes); });
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Must keep the same limits as appendUtf8, because oneField measures with it before writing.
std::size_t utf8Size(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

bool startsWithWord(std::u32string_view text, std::string_view word) {
  return text.size() >= word.size() &&
         std::equal(word.begin(), word.end(), text.begin(), [](char w, char32_t c) { return c == char32_t(w); });
}

}  // namespace

std::u32string decodeFileText(std::string_view text) {
  std::u32string decoded;
  forEachCharacter(text, [&](char32_t c, std::string_view) { decoded += c; });
  return decoded;
}

std::string utf8Text(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) appendUtf8(out, c);
  return out;
}

std::string oneField(std::string_view text, std::size_t maxBytes) {
  const std::u32string decoded = decodeFileText(text);
  // Every word that a line must not show gets a joiner after its first
  // letter. A word left in the result would be one of the text's own,
  // all of which are broken.
  std::u32string broken;
  // Words are sought in the unbroken text, so overlapping ones are all found: "PlotTitleFont" gets
  // a joiner after its P and after its first T.
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    broken += decoded[i];
    std::u32string_view rest = std::u32string_view(decoded).substr(i);
    if (std::any_of(std::begin(kClientLineWords), std::end(kClientLineWords),
                    [&](std::string_view word) { return startsWithWord(rest, word); })) {
      broken += kWordJoiner;
    }
  }

  // Measured after the breaking, as each joiner adds three bytes.
  std::size_t total = 0;
  for (char32_t c : broken) total += utf8Size(c);
  std::string field;
  if (total <= maxBytes) {
    for (char32_t c : broken) appendUtf8(field, c);
    return field;
  }
  // The ellipsis takes 3 bytes, so a limit of 10 leaves 7 for text; the min keeps the subtraction
  // from wrapping.
  const std::size_t room = maxBytes - std::min(maxBytes, utf8Size(kEllipsis));
  for (char32_t c : broken) {
    // Stops before a character that would not fit whole, so no UTF-8 sequence is cut.
    if (field.size() + utf8Size(c) > room) break;
    appendUtf8(field, c);
  }
  appendUtf8(field, kEllipsis);
  return field;
}

std::string reportText(std::string_view text) {
  std::string out;
  forEachCharacter(text, [&](char32_t c, std::string_view bytes) {
    if (bytes.size() == 1) {
      // A single byte goes out as it came, not as its code: 0x80 stays 0x80 although it decodes to
      // U+20AC.
      out += c == U' ' ? ' ' : bytes.front();
    } else {
      // C3 A4 becomes the one byte E4, while a character above U+00FF becomes a question mark.
      out += c <= 0xFF ? static_cast<char>(c) : '?';
    }
  });
  return out;
}

std::string utf8ConsoleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Uses forEachCode directly, so line ends and other control characters survive here.
  forEachCode(text, [&](char32_t c, std::string_view bytes) {
    if (bytes.size() > 1) {
      // Code 0 has two sources: an unassigned byte, which becomes a blank, and a real zero byte,
      // which is kept.
      out += bytes;
    } else if (c == 0 && bytes.front() != '\0') {
      out += ' ';
    } else {
      appendUtf8(out, c);
    }
  });
  return out;
}

}  // namespace kanwand
