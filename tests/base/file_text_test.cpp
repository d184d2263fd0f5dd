#include "base/file_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace kanwand {
namespace {

// The word joiner and the ellipsis in UTF-8.
const std::string kJoiner = "\xE2\x81\xA0";
const std::string kEllipsis = "\xE2\x80\xA6";

// Texts go into the project in UTF-8, whichever encoding the file used;
// a byte that is no part of a UTF-8 sequence is a Windows-1252 character.
TEST(OneField, Encodings) {
  const std::pair<std::string, std::string> cases[] = {
      {"Intensit\xE4t (c/s)", "Intensit\xC3\xA4t (c/s)"},
      {"\xC2\xB5m \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC2\xB5m \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xE4 \xC2\xB5", "\xC3\xA4 \xC2\xB5"},
      // 0x80 to 0x9F as Windows writes them: euro, ellipsis, s caron.
      {"\x80 \x85 \x9A", "\xE2\x82\xAC \xE2\x80\xA6 \xC5\xA1"},
      // No UTF-8: an overlong form, a cut sequence, a surrogate, a code
      // above U+10FFFF.
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"\xF4\x90\x80\x80", "\xC3\xB4 \xE2\x82\xAC\xE2\x82\xAC"},
      // Control characters are blanks: ASCII ones, the C1 controls in
      // UTF-8, the bytes Windows-1252 leaves unassigned.
      {"curve\twide\r\nx\x01y\x7F", "curve wide  x y "},
      {"a\xC2\x85" "b\x81\x8D\x8F\x90\x9D" "c", "a b     c"},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(oneField(text), field) << text;
}

// Every word that the client's graph reader looks for anywhere in a line is
// broken by a joiner after its first letter, wherever and however often it
// stands, and the text reads as before without the joiners.
TEST(OneField, BreaksTheClientsWords) {
  for (std::string_view word : kClientLineWords) {
    SCOPED_TRACE(std::string(word));
    std::string text = "x";
    text.append(word).append(word).append(" (").append(word).append(")");
    std::string field = oneField(text);
    EXPECT_EQ(field.find(word), std::string::npos);
    std::string seen = field;
    for (std::size_t at; (at = seen.find(kJoiner)) != std::string::npos;) seen.erase(at, kJoiner.size());
    EXPECT_EQ(seen, text);
    EXPECT_EQ(oneField(field), field);
  }
  // Words within words: each gets its joiner.
  EXPECT_EQ(oneField("EnabledTickLabels PlotTitleFont"),
            "E" + kJoiner + "nabledTickLabels P" + kJoiner + "lotT" + kJoiner + "itleFont");
  // The reader's words are case sensitive; others are left alone.
  EXPECT_EQ(oneField("legend Plot Title <folder>"), "legend Plot Title <folder>");
}

// A longer text is cut after a whole character and ends in an ellipsis.
TEST(OneField, LongTexts) {
  EXPECT_EQ(oneField(std::string(5000, 'a')), std::string(kMaxFieldBytes - 3, 'a') + kEllipsis);
  EXPECT_EQ(oneField(std::string(10, 'a'), 10), std::string(10, 'a'));
  EXPECT_EQ(oneField(std::string(11, 'a'), 10), std::string(7, 'a') + kEllipsis);
  // Two-byte characters: 8 bytes leave room for two of them, not two and a half.
  EXPECT_EQ(oneField("\xE4\xE4\xE4\xE4\xE4", 8), "\xC3\xA4\xC3\xA4" + kEllipsis);
  // A joiner counts, and a cut never leaves a word whole.
  std::string field = oneField(std::string(3990, 'a') + "ErrorBars ErrorBars");
  EXPECT_LE(field.size(), kMaxFieldBytes);
  EXPECT_EQ(field.find("ErrorBars"), std::string::npos);
  EXPECT_EQ(oneField(field), field);
}

// The report is Latin-1: UTF-8 texts as Latin-1 ("?" beyond it), the
// bytes of other texts as they stand, control characters as the project's
// blanks.
TEST(ReportText, Cases) {
  const std::pair<std::string, std::string> cases[] = {
      {"Intensit\xC3\xA4t", "Intensit\xE4t"},
      {"Intensit\xE4t \x85 \x80", "Intensit\xE4t \x85 \x80"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80 \xC2\xB5", "? ? \xB5"},
      {"curve\twide\r\n\x81\xC2\x85", "curve wide    "},
      {"ErrorBars", "ErrorBars"},
  };
  for (const auto& [text, report] : cases) EXPECT_EQ(reportText(text), report) << text;
}

// The console's Latin-1 texts on a UTF-8 terminal: the tool's own words, a
// file's texts as the report holds them (0x80 to 0x9F as Windows-1252, as
// the project shows them, never as C1 controls) and a file name in UTF-8 as
// the terminal gave it.
TEST(Utf8ConsoleText, Cases) {
  const std::pair<std::string, std::string> cases[] = {
      {"Es wurden 401 Kan\xE4le gemessen.\n", "Es wurden 401 Kan\xC3\xA4le gemessen.\n"},
      {"Die Fl\xE4" "che \xFC" "ber", "Die Fl\xC3\xA4" "che \xC3\xBC" "ber"},
      {"O1s_XAS_45\xB0\r\n", "O1s_XAS_45\xC2\xB0\r\n"},
      {"\x85 \x80 \x9B", "\xE2\x80\xA6 \xE2\x82\xAC \xE2\x80\xBA"},
      {"\x81\x8D\x8F\x90\x9D", "     "},
      {"Die Datei M\xC3\xBCller.VIR kann nicht ge\xF6" "ffnet werden.",
       "Die Datei M\xC3\xBCller.VIR kann nicht ge\xC3\xB6" "ffnet werden."},
      // No UTF-8 sequence: each byte is a character of its own.
      {"\xC3(\xE2\x82 \xC0\xAF", "\xC3\x83(\xC3\xA2\xE2\x80\x9A \xC3\x80\xC2\xAF"},
      {std::string("a\0b\x1B\x7F", 5), std::string("a\0b\x1B\x7F", 5)},
  };
  for (const auto& [text, utf8] : cases) EXPECT_EQ(utf8ConsoleText(text), utf8) << text;
}

}  // namespace
}  // namespace kanwand
