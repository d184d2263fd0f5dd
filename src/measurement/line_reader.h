// Line-oriented reading of a measurement file, from a file or from memory.
//
// A line ends with LF; a CR right before the LF belongs to the line end, a CR
// anywhere else is an ordinary character. A byte 0x1A ends the input. A line
// keeps at most kMaxLine bytes: a longer one gives its first kMaxLine bytes
// and leaves the reader failed, so that no later read takes anything. This
// also bounds memory: the reader never holds more than one buffer, whatever
// the length of a line. A read error of a file is neither: the reader stops
// where the error is met and says so, so that the caller can refuse data it
// never saw whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace kanwand {

// Windows editors put it before the first line of a text saved as UTF-8;
// every text format passes over it at the very start of a file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text without a byte-order mark at its start.
inline std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

class LineReader {
 public:
  static constexpr std::size_t kMaxLine = 255;

  // Reads the given bytes, which must outlive the reader.
  explicit LineReader(std::string_view bytes);
  // Reads an open file from its current position; the file stays the
  // caller's.
  explicit LineReader(std::FILE* file);
  // Reads the first bytes of a file, already read by the caller, then the
  // rest of the open file from its current position.
  LineReader(std::string_view start, std::FILE* rest);

  // The next line without its line end, cut at a zero byte. Empty once the
  // input has ended or the reader has failed.
  std::string_view readLine();

  // A line of at most maxLine bytes (which must stay below a megabyte), for
  // formats whose lines are long. Sets `line` to the line without its line
  // end, cut at a zero byte. Unlike readLine it tells a missing line from an
  // empty one: after a final line end there is no further line. A longer
  // line is not taken and leaves the reader failed.
  enum class LongLine { line, ended, tooLong };
  LongLine readLongLine(std::string_view& line, std::size_t maxLine);

  // Whether the last line taken ended with a line end, not with the end of
  // the input (where it may have been cut anywhere).
  bool lineEnded() const { return lineEnded_; }

  // Takes up to `maxLines` lines at once, as that many readLine calls would
  // take them one after the other, and copies their bytes, line ends
  // included, into `into`, which holds `size` bytes (at least kMaxLine + 2,
  // below a megabyte). Returns the number of bytes copied; `lines` receives
  // the number of lines taken. The bytes are whole lines: the copy ends
  // after a LF, or with the last line of the input, which has none. Lines
  // longer than kMaxLine are copied as they are and left to the caller,
  // which must then fail(); only where no LF comes within `size` bytes is
  // the line taken as readLine takes a line too long, its first bytes
  // copied and the reader failed.
  std::size_t takeLines(char* into, std::size_t size, std::size_t maxLines, std::size_t& lines);

  // Leaves the reader failed, as a line too long does.
  void fail() { state_ = State::failed; }

  // Up to `size` bytes from the current position on, without taking them
  // (fewer where the input ends first); `size` must stay below a megabyte.
  std::string_view peek(std::size_t size);

  // No further line will be taken: the input has ended, a line was too
  // long, or the file could not be read.
  bool finished() const { return state_ != State::reading; }
  // A line was too long.
  bool failed() const { return state_ == State::failed; }
  // Reading the file failed where the next line would have come from; the
  // lines before were returned whole. An error past the lines that were
  // read is never met.
  bool readError() const { return state_ == State::readError; }

 private:
  enum class State { reading, ended, failed, readError };

  // Makes at least `want` bytes available past pos_, unless the input ends
  // first.
  void fill(std::size_t want);
  void endInputAtEofMarker(std::size_t from);

  // How takeLine found the line: ended by LF; the last one, without LF; no
  // byte left (or a read error); longer than allowed.
  enum class LineEnd { lf, inputEnd, nothing, tooLong };
  // Takes the next line (of a longer one its first maxLine bytes, leaving
  // the reader failed), cut at a zero byte.
  LineEnd takeLine(std::size_t maxLine, std::string_view& line);

  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> storage_;
  std::size_t capacity_ = 0;
  const char* data_ = nullptr;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool inputEnded_ = false;
  bool readError_ = false;
  bool lineEnded_ = false;
  State state_ = State::reading;
};

// The lines of a text format of long lines, numbered from 1 as they are
// taken, a byte-order mark before the first one passed over.
class NumberedLines {
 public:
  NumberedLines(LineReader& f, std::size_t maxLine) : f_(f), maxLine_(maxLine) {}

  // LineReader::readLongLine; a line too long is counted as well.
  LineReader::LongLine next(std::string_view& text) {
    text = {};
    LineReader::LongLine got = f_.readLongLine(text, maxLine_);
    if (got == LineReader::LongLine::ended) return got;
    if (++line_ == 1) text = withoutByteOrderMark(text);
    return got;
  }

  // The number of the last line taken; 0 before the first.
  std::int64_t line() const { return line_; }
  // LineReader::lineEnded.
  bool lineEnded() const { return f_.lineEnded(); }

 private:
  LineReader& f_;
  std::size_t maxLine_;
  std::int64_t line_ = 0;
};

// The number at the start of a line: optional white space, then the longest
// prefix of the form [+-]digits[.digits][(e|E)[+-]digits] (digits on at
// least one side of the point; "." is the only decimal separator). The value
// is rounded to double, then to float. No number, or one beyond the range of
// a double, gives 0.
float parseNumber(std::string_view line);

// The number on the next line.
float dataz(LineReader& f);
// The text of the next line; an empty line gives a single blank.
std::string datas(LineReader& f);

}  // namespace kanwand
