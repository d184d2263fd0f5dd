// The file being converted, opened once, as the readers of every format see
// it: its size, bytes at a position, all its bytes, its lines. Whatever one
// way of looking has read, another takes from memory rather than from the
// file again: the first 64 KiB are read once, the whole file only where a
// format asks for its bytes, and lines beyond the first 64 KiB come from the
// file as they are taken (a .VIR file of any length is never held whole).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "measurement/line_reader.h"

namespace kanwand {

class Input {
 public:
  // The first bytes of a file that are read at once: as far as any format
  // looks to recognise a file.
  static constexpr std::size_t kHeadBytes = std::size_t{1} << 16;

  // The file of that name, opened for reading; nothing where it cannot be
  // opened or is a directory. Whatever `headBytes` (at least 1), every
  // look at the file gives the same.
  static std::unique_ptr<Input> open(const std::string& name, std::size_t headBytes = kHeadBytes);
  // Bytes held in memory, which must outlive the input.
  explicit Input(std::string_view bytes);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The file's size as the file system tells it; nothing where it cannot.
  std::optional<std::uint64_t> size() const { return size_; }

  // Reads `count` bytes at position `at` into `into`; false where the input
  // does not give them.
  bool readAt(std::uint64_t at, char* into, std::size_t count);

  // The whole input, read once. Where lines were read from the file before,
  // that reader is dropped: lines() then gives a new one, reading from
  // memory from the start.
  std::string_view bytes();

  // The lines from the start of the input: the same reader on every call,
  // so that what one look peeks at, the next one reads.
  LineReader& lines();

  // Whether the file could not be read whole where it was asked for: what
  // was read is not the file's. A read error past the lines taken is not
  // met (LineReader::readError).
  bool readError() const;

 private:
  Input() = default;
  // Reads the first bytes of the file, once.
  void readHead();
  // Moves the file to `at`, forward by reading over short stretches.
  bool moveTo(std::uint64_t at);

  std::FILE* file_ = nullptr;
  std::optional<std::uint64_t> size_;
  // The first bytes of the file; fewer than headBytes_ where it ended there
  // or could not be read further.
  std::size_t headBytes_ = kHeadBytes;
  std::string head_;
  bool headRead_ = false;
  // Where the file stands.
  std::uint64_t position_ = 0;
  // The whole input, once bytes() is asked for (for a file; in memory it is
  // the input itself).
  std::string whole_;
  std::string_view bytes_;
  bool wholeRead_ = false;
  // The file could not be read whole, or not moved to where reading goes on.
  bool failed_ = false;
  std::unique_ptr<LineReader> lines_;
  // lines_ reads on from the file, which it moves.
  bool linesFromFile_ = false;
};

}  // namespace kanwand
