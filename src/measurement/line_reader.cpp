#include "measurement/line_reader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "spectrum/numeric.h"

namespace kanwand {

namespace {

constexpr char kEofMarker = 0x1A;
// A line of kMaxLine bytes followed by CR LF is still whole; the longest
// look-ahead needed to tell a whole line from a long one.
constexpr std::size_t kLookahead = LineReader::kMaxLine + 2;
constexpr std::size_t kFileBuffer = std::size_t{1} << 20;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

LineReader::LineReader(std::string_view bytes) : data_(bytes.data()), len_(bytes.size()) {
  inputEnded_ = true;
  endInputAtEofMarker(0);
}

LineReader::LineReader(std::FILE* file)
    : file_(file), storage_(new char[kFileBuffer]), capacity_(kFileBuffer) {
  data_ = storage_.get();
}

void LineReader::endInputAtEofMarker(std::size_t from) {
  if (const void* eof = std::memchr(data_ + from, kEofMarker, len_ - from)) {
    len_ = static_cast<std::size_t>(static_cast<const char*>(eof) - data_);
    inputEnded_ = true;
  }
}

void LineReader::fill(std::size_t want) {
  if (inputEnded_ || len_ - pos_ >= want) return;
  std::size_t rest = len_ - pos_;
  std::memmove(storage_.get(), data_ + pos_, rest);
  pos_ = 0;
  len_ = rest;
  while (!inputEnded_ && len_ < want) {
    std::size_t got = std::fread(storage_.get() + len_, 1, capacity_ - len_, file_);
    std::size_t from = len_;
    len_ += got;
    if (got == 0) {
      inputEnded_ = true;
      readError_ = std::ferror(file_) != 0;
    }
    endInputAtEofMarker(from);
  }
}

std::string_view LineReader::readLine() {
  if (state_ != State::reading) return {};
  if (file_ != nullptr) fill(kLookahead);

  const char* start = data_ + pos_;
  std::size_t avail = len_ - pos_;
  std::size_t size = 0;
  const void* lf = std::memchr(start, '\n', avail < kLookahead ? avail : kLookahead);
  if (lf != nullptr) {
    std::size_t lineLen = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    size = lineLen;
    if (size > 0 && start[size - 1] == '\r') --size;
    if (size > kMaxLine) {
      size = kMaxLine;
      state_ = State::failed;
    } else {
      pos_ += lineLen + 1;
    }
  } else if (avail > kMaxLine) {
    size = kMaxLine;
    state_ = State::failed;
  } else {
    // The last line, without a line end.
    size = avail;
    pos_ = len_;
    state_ = readError_ ? State::failed : State::ended;
  }
  if (const void* nul = std::memchr(start, '\0', size)) {
    size = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
  }
  return {start, size};
}

float parseNumber(std::string_view line) {
  const char* p = line.data();
  const char* end = p + line.size();
  while (p != end && isBlank(*p)) ++p;

  const char* first = p;
  if (p != end && (*p == '+' || *p == '-')) ++p;
  const char* mantissa = p;
  while (p != end && isDigit(*p)) ++p;
  bool digits = p != mantissa;
  if (p != end && *p == '.') {
    const char* fraction = ++p;
    while (p != end && isDigit(*p)) ++p;
    digits = digits || p != fraction;
  }
  if (!digits) return 0.0f;
  if (p != end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != end && (*q == '+' || *q == '-')) ++q;
    if (q != end && isDigit(*q)) {
      while (q != end && isDigit(*q)) ++q;
      p = q;
    }
  }

  // from_chars takes no plus sign; the rest of the token is its own grammar.
  const char* token = *first == '+' ? first + 1 : first;
  double value = 0.0;
  auto [ptr, ec] = std::from_chars(token, p, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Overflow of the double range keeps 0; an underflow still has a sign
    // and a (subnormal or zero) value, which strtod gives.
    std::string text(first, p);
    value = std::strtod(text.c_str(), nullptr);
    if (std::isinf(value)) return 0.0f;
  } else if (ec != std::errc() || ptr != p) {
    return 0.0f;
  }
  return narrow(value);
}

float dataz(LineReader& f) { return parseNumber(f.readLine()); }

std::string datas(LineReader& f) {
  std::string_view line = f.readLine();
  if (line.empty()) return " ";
  return std::string(line);
}

}  // namespace kanwand
