// The console streams of a run. The texts of a run are Latin-1 bytes (as
// the Windows console shows them), and so they go into files and pipes and
// to every console but one: on Linux, a terminal under a locale whose
// character set is UTF-8 gets them in UTF-8 (utf8ConsoleText).
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace kanwand {

// Whether a stream gets its texts in UTF-8: it is a terminal, and `codeset`,
// the character set of the user's locale as nl_langinfo(CODESET) names it
// ("UTF-8", "ANSI_X3.4-1968"), is UTF-8 (in any case, with or without the
// hyphen).
bool writesUtf8(bool terminal, std::string_view codeset);

// The character set that a locale's name gives ("de_DE.UTF-8@euro" gives
// "UTF-8"), empty where it gives none ("C", "de_DE").
std::string_view codesetOfLocaleName(std::string_view name);

// The character set of the user's locale for character types (LC_ALL,
// LC_CTYPE or LANG), as the C library loads it, or as its name gives it
// where the locale is not installed; empty on Windows. The program's own
// locale stays as it is, so numbers are written alike under every locale.
std::string localeCodeset();

// Whether the file descriptor is a terminal on Linux; false on Windows,
// whose console keeps the Latin-1 bytes.
bool isTerminal(int fd);

// Passes Latin-1 texts on to `target` in UTF-8. It converts at each line
// end and at each flush, never within a UTF-8 sequence; a flush flushes the
// target, so a prompt shows before the input is read.
class Utf8ConsoleBuffer : public std::streambuf {
 public:
  explicit Utf8ConsoleBuffer(std::streambuf* target) : target_(target) {}
  ~Utf8ConsoleBuffer() override;
  Utf8ConsoleBuffer(const Utf8ConsoleBuffer&) = delete;
  Utf8ConsoleBuffer& operator=(const Utf8ConsoleBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize size) override;
  int sync() override;

 private:
  // Passes on the first `size` bytes held.
  bool pass(std::size_t size);

  std::streambuf* target_;
  std::string held_;
};

// One of the console's output streams: `target` itself, or with `utf8` its
// texts converted by a Utf8ConsoleBuffer.
class ConsoleStream : public std::ostream {
 public:
  ConsoleStream(std::ostream& target, bool utf8);
  ~ConsoleStream() override;

 private:
  Utf8ConsoleBuffer utf8_;
};

}  // namespace kanwand
