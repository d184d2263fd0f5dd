// Texts that come from a measurement file (names, labels, units, comments)
// as the project and the report show them. A file may write its texts in
// UTF-8 or in a Windows code page, and may hold any byte in them; every
// such text goes into a project through oneField and into the report
// through reportText, which read it alike (decodeFileText).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kanwand {

// The most bytes that oneField writes by default. The client reads a
// project's lines in pieces of 4096 characters and takes the second piece
// of a longer line for a line of its own, so a line must never reach that
// length; a line holds at most one text of this size beside its fixed
// fields.
inline constexpr std::size_t kMaxFieldBytes = 4000;

// The characters of a file text: a valid UTF-8 sequence (2 to 4 bytes, no
// overlong form, no surrogate, nothing above U+10FFFF) as the character it
// encodes, every other byte as a Windows-1252 character ("\x85" is U+2026,
// "\xE4" U+00E4). A control character (below U+0020, U+007F to U+009F, and
// the five bytes that Windows-1252 leaves unassigned) becomes a blank.
std::u32string decodeFileText(std::string_view text);

// A file text as one field of one line of the project, in UTF-8 as the
// client reads it:
// - the characters of decodeFileText, so TAB, CR and LF are blanks;
// - a WORD JOINER (U+2060), which the client draws as nothing, after the
//   first letter of every word that the client's graph reader looks for
//   anywhere in a line ("ErrorBars" becomes "E\u2060rrorBars"), so that
//   no text can make a line read as another one;
// - at most `maxBytes` bytes (at least 3): a longer text is cut after a
//   whole character and ends in "..." (U+2026).
// A field passed through again comes out as it is.
std::string oneField(std::string_view text, std::size_t maxBytes = kMaxFieldBytes);

// The words that SciDAVis' graph reader (like QtiPlot's) looks for anywhere
// in a line of a graph, which oneField breaks.
extern const std::string_view kClientLineWords[33];

// A file text in the report, which is Latin-1: a UTF-8 sequence as its
// Latin-1 character, "?" where Latin-1 has none; any other byte as it
// stands; control characters as blanks, as in the project.
std::string reportText(std::string_view text);

// Characters as UTF-8.
std::string utf8Text(std::u32string_view text);

// The console's texts for a UTF-8 terminal. They are Latin-1 bytes, read as
// the report reads a file text: a valid UTF-8 sequence (a file name as the
// system gave it) stays as it is, every other byte becomes its Windows-1252
// character in UTF-8 ("\xE4" gives U+00E4, "\x85" U+2026), a byte
// that Windows-1252 leaves unassigned a blank. Line ends and other control
// characters below 0x80 stay as they are.
std::string utf8ConsoleText(std::string_view text);

}  // namespace kanwand
