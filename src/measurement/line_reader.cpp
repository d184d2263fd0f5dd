#include "measurement/line_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/numeric.h"

namespace kanwand {

namespace {

constexpr char kEofMarker = 0x1A;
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

LineReader::LineReader(std::string_view start, std::FILE* rest)
    : file_(rest), capacity_(std::max(kFileBuffer, start.size())) {
  storage_.reset(new char[capacity_]);
  data_ = storage_.get();
  start.copy(storage_.get(), start.size());
  len_ = start.size();
  endInputAtEofMarker(0);
}

void LineReader::endInputAtEofMarker(std::size_t from) {
  if (const void* eof = std::memchr(data_ + from, kEofMarker, len_ - from)) {
    len_ = static_cast<std::size_t>(static_cast<const char*>(eof) - data_);
    inputEnded_ = true;
  }
}

void LineReader::fill(std::size_t want) {
  if (want > capacity_) want = capacity_;
  if (inputEnded_ || len_ - pos_ >= want) return;
  std::size_t rest = len_ - pos_;
  std::memmove(storage_.get(), data_ + pos_, rest);
  pos_ = 0;
  len_ = rest;
  while (!inputEnded_ && len_ < want) {
    std::size_t got = std::fread(storage_.get() + len_, 1, capacity_ - len_, file_);
    std::size_t from = len_;
    len_ += got;
    endInputAtEofMarker(from);
    // A short read may carry the bytes before an error; the error counts
    // only if no end marker came first.
    if (!inputEnded_ && (got == 0 || std::ferror(file_) != 0)) {
      inputEnded_ = true;
      readError_ = std::ferror(file_) != 0;
    }
  }
}

LineReader::LineEnd LineReader::takeLine(std::size_t maxLine, std::string_view& line) {
  // A line of maxLine bytes followed by CR LF is still whole.
  std::size_t lookahead = maxLine + 2;
  if (file_ != nullptr) fill(lookahead);

  const char* start = data_ + pos_;
  std::size_t avail = len_ - pos_;
  std::size_t size = 0;
  LineEnd end = LineEnd::lf;
  const void* lf = std::memchr(start, '\n', avail < lookahead ? avail : lookahead);
  if (lf != nullptr) {
    std::size_t lineLen = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    size = lineLen;
    if (size > 0 && start[size - 1] == '\r') --size;
    if (size > maxLine) {
      size = maxLine;
      state_ = State::failed;
      end = LineEnd::tooLong;
    } else {
      pos_ += lineLen + 1;
    }
  } else if (avail > maxLine) {
    size = maxLine;
    state_ = State::failed;
    end = LineEnd::tooLong;
  } else {
    // The last line, without a line end.
    size = avail;
    pos_ = len_;
    state_ = readError_ ? State::readError : State::ended;
    end = avail == 0 || readError_ ? LineEnd::nothing : LineEnd::inputEnd;
  }
  if (const void* nul = std::memchr(start, '\0', size)) {
    size = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
  }
  line = {start, size};
  lineEnded_ = end == LineEnd::lf;
  return end;
}

std::string_view LineReader::readLine() {
  if (state_ != State::reading) return {};
  std::string_view line;
  takeLine(kMaxLine, line);
  return line;
}

LineReader::LongLine LineReader::readLongLine(std::string_view& line, std::size_t maxLine) {
  line = {};
  if (state_ != State::reading) return LongLine::ended;
  switch (takeLine(maxLine, line)) {
    case LineEnd::lf:
    case LineEnd::inputEnd:
      return LongLine::line;
    case LineEnd::tooLong:
      line = {};
      return LongLine::tooLong;
    case LineEnd::nothing:
      break;
  }
  // Nothing after the last line end, or a read error: no further line.
  line = {};
  return LongLine::ended;
}

std::size_t LineReader::takeLines(char* into, std::size_t size, std::size_t maxLines, std::size_t& lines) {
  lines = 0;
  if (state_ != State::reading || maxLines == 0) return 0;
  if (file_ != nullptr) fill(size);
  const char* start = data_ + pos_;
  const std::size_t avail = len_ - pos_;
  const std::size_t window = avail < size ? avail : size;
  if (avail == 0) {
    // As readLine finds nothing after the last line.
    state_ = readError_ ? State::readError : State::ended;
    return 0;
  }

  // The end of the last whole line within the window. Each line takes at
  // least one byte, so where more lines are wanted than the window has
  // bytes the line ends are merely counted.
  std::size_t taken = 0;
  if (maxLines >= window) {
    for (std::size_t i = 0; i < window; ++i) lines += start[i] == '\n';
    if (lines > 0) {
      taken = window;
      while (start[taken - 1] != '\n') --taken;
    }
  } else {
    while (lines < maxLines) {
      const void* lf = std::memchr(start + taken, '\n', window - taken);
      if (lf == nullptr) break;
      taken = static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1;
      ++lines;
    }
  }

  if (lines < maxLines && window == avail && taken < avail && inputEnded_) {
    // The last line of the input, without a line end.
    const bool tooLong = avail - taken > kMaxLine;
    taken = avail;
    ++lines;
    state_ = tooLong ? State::failed : readError_ ? State::readError : State::ended;
  } else if (lines == 0) {
    // No line end within `size` bytes: a line too long.
    taken = kMaxLine + 1;
    lines = 1;
    state_ = State::failed;
    std::memcpy(into, start, taken);
    return taken;
  }
  std::memcpy(into, start, taken);
  pos_ += taken;
  return taken;
}

std::string_view LineReader::peek(std::size_t size) {
  if (state_ != State::reading) return {};
  if (file_ != nullptr) fill(size);
  std::size_t avail = len_ - pos_;
  return {data_ + pos_, avail < size ? avail : size};
}

float parseNumber(std::string_view line) {
  const char* p = line.data();
  const char* end = p + line.size();
  while (p != end && isBlank(*p)) ++p;

  const char* first = p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';

  // The significand as an integer while it fits, for the exact fast path.
  std::uint64_t significand = 0;
  int digitCount = 0;
  int scale = 0;  // decimal exponent of the significand's last digit
  const char* mantissa = p;
  for (; p != end && isDigit(*p); ++p) {
    if (digitCount++ < 19) {
      significand = significand * 10 + static_cast<unsigned>(*p - '0');
    } else {
      ++scale;
    }
  }
  bool digits = p != mantissa;
  if (p != end && *p == '.') {
    const char* fraction = ++p;
    for (; p != end && isDigit(*p); ++p) {
      if (digitCount++ < 19) {
        significand = significand * 10 + static_cast<unsigned>(*p - '0');
        --scale;
      }
    }
    digits = digits || p != fraction;
  }
  if (!digits) return 0.0f;
  int exponent = 0;
  bool hugeExponent = false;
  if (p != end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool negativeExponent = false;
    if (q != end && (*q == '+' || *q == '-')) negativeExponent = *q++ == '-';
    if (q != end && isDigit(*q)) {
      for (; q != end && isDigit(*q); ++q) {
        if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
        else hugeExponent = true;
      }
      if (negativeExponent) exponent = -exponent;
      p = q;
    }
  }

  // Most lines hold a short number: with at most 15 digits the significand
  // and a power of ten up to 10^22 are exact doubles, and one IEEE multiply
  // or divide rounds their product correctly.
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  int power = scale + exponent;
  if (digitCount <= 15 && !hugeExponent && power >= -22 && power <= 22) {
    double value = static_cast<double>(significand);
    value = power < 0 ? value / kExact[-power] : value * kExact[power];
    return narrow(negative ? -value : value);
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
