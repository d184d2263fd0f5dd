#include "formats/input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../temp_dir.h"
#include "measurement/line_reader.h"

namespace kanwand {
namespace {

using testing::TempDir;
using testing::writeFile;

// Every line as readLongLine gives it, with whether it ended with a line end.
std::vector<std::string> allLines(LineReader& f) {
  std::vector<std::string> lines;
  std::string_view line;
  while (f.readLongLine(line, 70000) == LineReader::LongLine::line) {
    lines.push_back(std::string(line) + (f.lineEnded() ? "|" : ""));
  }
  return lines;
}

// Text of `size` bytes in lines of `width`, with CR LF line ends.
std::string text(std::size_t size, std::size_t width) {
  std::string t;
  for (std::size_t i = 0; t.size() < size; ++i) {
    t += std::to_string(i);
    if (t.size() % width < 3) t += "\r\n";
  }
  return t;
}

// A file gives the same size, bytes at every place, whole bytes and lines
// as the same bytes in memory, whether it ends within the first 64 KiB or
// after them, with a line across that boundary, an end-of-input byte on
// either side of it, or binary data; and so it does with fewer first bytes
// read at once.
TEST(Input, FileAsInMemory) {
  std::string binary;
  for (int i = 0; i < 200000; ++i) binary += static_cast<char>(i * 7919 % 251);
  std::string across = text(65530, 80) + std::string(20, 'x') + "\n" + text(70000, 50);
  std::string markLate = text(90000, 60);
  markLate[80000] = '\x1A';
  std::string markEarly = text(90000, 60);
  markEarly[100] = '\x1A';
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"small, no final line end", "12\r\n3.5\r\nend"},
      {"65536 bytes", text(65536, 70)},
      {"a line across 64 KiB", across},
      {"end-of-input byte after 64 KiB", markLate},
      {"end-of-input byte before", markEarly},
      {"binary", binary},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(dir.file("f"), c.bytes);
    const std::uint64_t size = c.bytes.size();
    Input memory(c.bytes);
    for (auto [head, bytesFirst] : {std::pair{Input::kHeadBytes, false}, std::pair{Input::kHeadBytes, true},
                                    std::pair{std::size_t{1}, false}, std::pair{std::size_t{5000}, false},
                                    std::pair{std::size_t{5000}, true}}) {
      SCOPED_TRACE("first " + std::to_string(head) + " bytes read at once");
      std::unique_ptr<Input> file = Input::open(dir.file("f"), head);
      ASSERT_TRUE(file);
      EXPECT_EQ(file->size(), size);
      for (std::uint64_t at : {std::uint64_t{0}, std::uint64_t{65530}, std::uint64_t{65536}, std::uint64_t{150000},
                               size - std::min<std::uint64_t>(size, 8), size, size + 1}) {
        char got[8] = {};
        char expected[8] = {};
        const bool read = file->readAt(at, got, sizeof got);
        EXPECT_EQ(read, memory.readAt(at, expected, sizeof expected)) << at;
        EXPECT_EQ(read, at + sizeof got <= size) << at;
        if (read) {
          EXPECT_EQ(std::string_view(got, 8), std::string_view(expected, 8)) << at;
        }
      }
      if (bytesFirst) {
        EXPECT_EQ(file->bytes(), c.bytes);
      }
      // What is peeked at, the lines still give.
      EXPECT_EQ(file->lines().peek(100), memory.lines().peek(100));
      EXPECT_EQ(file->bytes(), c.bytes);
      LineReader fresh(c.bytes);
      EXPECT_EQ(allLines(file->lines()), allLines(fresh));
      EXPECT_FALSE(file->readError());
    }
    std::unique_ptr<Input> file = Input::open(dir.file("f"));
    LineReader fresh(c.bytes);
    EXPECT_EQ(allLines(file->lines()), allLines(fresh));
  }
}

// A file that grows after its size was taken is read as it stands when it
// is read, small as it was or not; bytes at a place and the whole bytes are
// the file's also after its lines were read to the end.
TEST(Input, FileThatGrows) {
  const std::string start = "12\r\n3.5\r\n";
  for (std::size_t added : {std::size_t{1}, std::size_t{100}, std::size_t{70000}}) {
    SCOPED_TRACE(added);
    TempDir dir;
    writeFile(dir.file("f"), start);
    std::unique_ptr<Input> file = Input::open(dir.file("f"));
    ASSERT_TRUE(file);
    const std::string grown = start + text(added, 40).substr(0, added);
    writeFile(dir.file("f"), grown);
    LineReader fresh(grown);
    EXPECT_EQ(allLines(file->lines()), allLines(fresh));
    char got[4] = {};
    ASSERT_TRUE(file->readAt(grown.size() - 4, got, 4));
    EXPECT_EQ(std::string_view(got, 4), grown.substr(grown.size() - 4));
    EXPECT_EQ(file->bytes(), grown);
    EXPECT_FALSE(file->readError());
  }
}

TEST(Input, NoDirectoryAndNoMissingFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("d"));
  EXPECT_FALSE(Input::open(dir.file("d")));
  EXPECT_FALSE(Input::open(dir.file("missing")));
}

#ifdef __linux__
// Reading the start of /proc/self/mem fails: the lines taken and the whole
// bytes say so, a look at a place finds nothing.
TEST(Input, ReadError) {
  for (bool whole : {false, true}) {
    std::unique_ptr<Input> file = Input::open("/proc/self/mem");
    ASSERT_TRUE(file);
    char c = 0;
    EXPECT_FALSE(file->readAt(0, &c, 1));
    EXPECT_FALSE(file->readError());
    if (whole) {
      file->bytes();
    } else {
      EXPECT_EQ(file->lines().readLine(), "");
    }
    EXPECT_TRUE(file->readError());
  }
}
#endif

}  // namespace
}  // namespace kanwand
