#include "kanwand/console.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>

#include "base/file_text.h"

#if defined(__linux__)
#include <langinfo.h>
#include <unistd.h>
#endif

namespace kanwand {

bool writesUtf8(bool terminal, std::string_view codeset) {
  std::string name;
  for (char c : codeset) {
    if (c != '-') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return terminal && name == "utf8";
}

std::string_view codesetOfLocaleName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  std::string_view codeset = name.substr(dot + 1);
  return codeset.substr(0, codeset.find('@'));
}

std::string localeCodeset() {
#if defined(__linux__)
  // Only the character type category is loaded, and only for this look:
  // the tool's texts and numbers never depend on a locale.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string kept = current != nullptr ? current : "C";
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    codeset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, kept.c_str());
  } else {
    // A locale that is named but not installed here (as over SSH from a
    // machine that has it) still names the terminal's character set. The
    // first one set is the one the C library would load.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value != nullptr && *value != '\0') {
        codeset = codesetOfLocaleName(value);
        break;
      }
    }
  }
  return codeset;
#else
  return {};
#endif
}

bool isTerminal([[maybe_unused]] int fd) {
#if defined(__linux__)
  return ::isatty(fd) == 1;
#else
  return false;
#endif
}

Utf8ConsoleBuffer::~Utf8ConsoleBuffer() { pass(held_.size()); }

Utf8ConsoleBuffer::int_type Utf8ConsoleBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize Utf8ConsoleBuffer::xsputn(const char* text, std::streamsize size) {
  held_.append(text, static_cast<std::size_t>(size));
  // No UTF-8 sequence spans a line end.
  const std::size_t lineEnd = held_.rfind('\n');
  if (lineEnd != std::string::npos && !pass(lineEnd + 1)) return 0;
  return size;
}

int Utf8ConsoleBuffer::sync() { return pass(held_.size()) && target_->pubsync() == 0 ? 0 : -1; }

bool Utf8ConsoleBuffer::pass(std::size_t size) {
  const std::string text = utf8ConsoleText(std::string_view(held_).substr(0, size));
  held_.erase(0, size);
  const auto length = static_cast<std::streamsize>(text.size());
  return target_->sputn(text.data(), length) == length;
}

ConsoleStream::ConsoleStream(std::ostream& target, bool utf8) : std::ostream(target.rdbuf()), utf8_(target.rdbuf()) {
  // As unbuffered as the target (standard error is).
  copyfmt(target);
  if (utf8) rdbuf(&utf8_);
}

ConsoleStream::~ConsoleStream() { flush(); }

}  // namespace kanwand
