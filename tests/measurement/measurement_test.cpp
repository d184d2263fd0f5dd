#include "measurement/measurement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "../temp_dir.h"
#include "base/numeric.h"

namespace kanwand {
namespace {

Measurement read(const std::string& bytes) {
  LineReader reader(bytes);
  return readMeasurement(reader);
}

const std::string kHeader =
    "1\n2\n3\n4\n280\n300\n7\n8\n9\n10\n"
    "15.12.2026\nt2\nt3\nt4\nt5\nC 1s Region\nAl K-alpha\n";

TEST(ReadMeasurement, ReadsTheLayout) {
  Measurement m = read("3\n10\n20.5\n30\n" + kHeader + "ignored\n");
  EXPECT_EQ(m.channels, 3);
  EXPECT_EQ(m.counts, (std::vector<float>{10.0f, 20.5f, 30.0f}));
  EXPECT_EQ(m.numbers, (std::array<float, 10>{1, 2, 3, 4, 280, 300, 7, 8, 9, 10}));
  EXPECT_EQ(m.startEnergy(), 280.0f);
  EXPECT_EQ(m.endEnergy(), 300.0f);
  EXPECT_EQ(m.date(), "15.12.2026");
  EXPECT_EQ(m.description1(), "C 1s Region");
  EXPECT_EQ(m.description2(), "Al K-alpha");
  EXPECT_EQ(m.texts[1], "t2");
}

TEST(ReadMeasurement, CrLfAndEofMarkerReadAsPlainLines) {
  std::string lf = "3\n10\n20.5\n30\n" + kHeader;
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Measurement a = read(lf);
  for (const std::string& other : {crlf, crlf + "\x1A", lf + "\x1A" "garbage\n"}) {
    Measurement b = read(other);
    EXPECT_EQ(a.counts, b.counts);
    EXPECT_EQ(a.numbers, b.numbers);
    EXPECT_EQ(a.texts, b.texts);
  }
}

TEST(ReadMeasurement, ChannelCount) {
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::string first;
    std::int32_t channels;
    float firstHeaderNumber;  // what the line after the first one gave
  };
  const Case cases[] = {
      {"401.9", 401, 5.0f},   // the count line 5 is consumed as a count
      {"-2", -2, 5.0f},       // no count lines
      {"0", 0, 5.0f},
      {"3e9", kMin, 5.0f},
      {"1e50", kMin, 5.0f},
      {"abc", 0, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    Measurement m = read(c.first + "\n5\n6\n7\n");
    EXPECT_EQ(m.channels, c.channels);
    if (c.channels > 0) {
      EXPECT_EQ(m.counts.size(), static_cast<std::size_t>(c.channels));
      EXPECT_EQ(m.counts[0], 5.0f);
      EXPECT_EQ(m.numbers[0], 0.0f);
    } else {
      EXPECT_TRUE(m.counts.empty());
      EXPECT_EQ(m.numbers[0], c.firstHeaderNumber);
    }
  }
}

TEST(ReadMeasurement, ShortFileGivesZerosAndBlanks) {
  Measurement m = read("5\n1\n2\n3\n4\n5\n");
  EXPECT_EQ(m.counts, (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_EQ(m.numbers, (std::array<float, 10>{}));
  for (const std::string& text : m.texts) EXPECT_EQ(text, " ");
}

TEST(ReadMeasurement, LongCountLineStopsReading) {
  Measurement m = read("5\n1\n" + std::string(299, '2') + "3\n4\n" + kHeader);
  ASSERT_EQ(m.counts.size(), 5u);
  EXPECT_EQ(m.counts[0], 1.0f);
  EXPECT_EQ(m.counts[1], std::numeric_limits<float>::infinity());  // 255 digits of 2
  EXPECT_EQ(m.counts[2], 0.0f);
  EXPECT_EQ(m.numbers, (std::array<float, 10>{}));
  EXPECT_EQ(m.texts[5], " ");
}

TEST(ReadMeasurement, TooManyChannelsArePassedOverNotKept) {
  // The header after the declared count lines is still found.
  const std::string bytes = "4\n1\n2\n3\n4\n" + kHeader;
  LineReader reader(bytes);
  Measurement m = readMeasurement(reader, 3);
  EXPECT_EQ(m.channels, 4);
  EXPECT_TRUE(m.counts.empty());
  EXPECT_EQ(m.startEnergy(), 280.0f);
  EXPECT_EQ(m.description2(), "Al K-alpha");

  // A huge declared count on a short file ends with the input.
  Measurement huge = read("2000000000\n1\n2\n");
  EXPECT_EQ(huge.channels, 2000000000);
  EXPECT_TRUE(huge.counts.empty());
  EXPECT_EQ(huge.numbers, (std::array<float, 10>{}));
}

// The layout read one line at a time, as the threads must give it.
struct LineByLine {
  Measurement m;
  bool failed = false;
  bool finished = false;
};

LineByLine readLineByLine(const std::string& bytes) {
  LineReader f(bytes);
  LineByLine r;
  r.m.channels = truncToInt32(dataz(f));
  if (r.m.channels > 0) {
    r.m.counts.assign(static_cast<std::size_t>(r.m.channels), 0.0f);
    for (float& count : r.m.counts) {
      if (f.finished()) break;
      count = dataz(f);
    }
  }
  for (float& number : r.m.numbers) number = dataz(f);
  for (std::string& text : r.m.texts) text = datas(f);
  r.failed = f.failed();
  r.finished = f.finished();
  return r;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Reads `bytes` with `workers` threads in blocks of `blockBytes`, whatever
// the channel count, and checks every value, bit for bit, and the reader's
// state against the reading line by line.
void expectSameAsLineByLine(const std::string& bytes, unsigned workers, std::size_t blockBytes) {
  SCOPED_TRACE(std::to_string(workers) + " workers, blocks of " + std::to_string(blockBytes));
  static std::string lastBytes;
  static LineByLine expected;
  if (bytes != lastBytes) {
    expected = readLineByLine(bytes);
    lastBytes = bytes;
  }
  LineReader f(bytes);
  Measurement m = readMeasurement(f, kMaxChannels, {.fromChannels = 0, .workers = workers, .blockBytes = blockBytes});
  EXPECT_EQ(m.channels, expected.m.channels);
  EXPECT_TRUE(sameBits(m.counts, expected.m.counts));
  EXPECT_EQ(m.numbers, expected.m.numbers);
  EXPECT_EQ(m.texts, expected.m.texts);
  EXPECT_EQ(f.failed(), expected.failed);
  EXPECT_EQ(f.finished(), expected.finished);
}

std::string countLines(std::size_t n, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::poisson_distribution<int> noise(400);
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += std::to_string(noise(random)) + "\r\n";
  return text;
}

const std::string kCrLfHeader =
    "20\r\n50\r\n1\r\n0.05\r\n280\r\n300\r\n1486.6\r\n4.5\r\n2150\r\n0\r\n"
    "15.12.2026\r\nt2\r\nt3\r\nt4\r\nt5\r\nC 1s Region\r\nAl K-alpha\r\n";

// The sample, a large measurement and one of non-numbers, each read in
// blocks of several sizes by 0 to 8 workers.
TEST(ReadMeasurement, ValuesDoNotDependOnTheThreads) {
  const std::string sample = testing::readFile(KANWAND_SOURCE_DIR "/examples/probe.VIR");
  ASSERT_FALSE(sample.empty());
  const std::string large = "300000\r\n" + countLines(300000, 7) + kCrLfHeader;
  std::string odd;
  const char* const lines[] = {"abc", "", "  12.5e3x", "1e400", "-1e-50", "-0", "\t7", "\r", "3,5", ".5",
                               "+.e1", "1e", "12345678901234567890123", "0x10", "4\0" "2", "\0" "9", " -2.5E+2 "};
  for (int i = 0; i < 300; ++i) odd += std::string(lines[i % std::size(lines)]) + (i % 3 ? "\n" : "\r\n");
  odd = "300\n" + odd + kCrLfHeader;
  for (const std::string* bytes : {&sample, static_cast<const std::string*>(&odd), &large}) {
    for (unsigned workers : {0u, 1u, 2u, 3u, 8u}) {
      for (std::size_t block : {257u, 512u, 777u, 4096u, 65536u, 1u << 20}) {
        expectSameAsLineByLine(*bytes, workers, block);
      }
    }
  }
}

// Files damaged at every place a block may end: each block size from the
// smallest, 257 bytes, to 1023 bytes puts the ends of the blocks elsewhere,
// so that the damage falls at the end of a block, at the start of the next,
// and inside one.
TEST(ReadMeasurement, DamageAtTheEndOfABlock) {
  const std::string counts = countLines(600, 3);
  const std::size_t at = counts.find("\n", 1500) + 1;  // a line start after three blocks or so
  const std::string before = counts.substr(0, at);
  const std::string after = counts.substr(at);
  const std::string rest = after.substr(after.find('\n') + 1);  // without the line at `at`
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"a missing line", "600\r\n" + before + rest + kCrLfHeader},
      {"a value that is no number", "600\r\n" + before + "1O7\r\n" + rest + kCrLfHeader},
      {"a count larger than the lines", "900\r\n" + counts + kCrLfHeader},
      {"the file ending inside the counts", "600\r\n" + before},
      {"the file ending inside a count", "600\r\n" + before + "12"},
      {"the file ending between CR and LF", "600\r\n" + before + "12\r"},
      {"an end marker inside the counts", "600\r\n" + before + "12\x1A" + rest + kCrLfHeader},
      {"a line too long", "600\r\n" + before + std::string(300, '5') + "\r\n" + rest + kCrLfHeader},
      {"the last line too long", "600\r\n" + before + std::string(256, '5')},
      {"a line of the longest length", "600\r\n" + before + std::string(255, '5') + "\r\n" + rest + kCrLfHeader},
      {"a line too long without a line end", "600\r\n" + before + std::string(5000, '5')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t block = 257; block < 1024; ++block) expectSameAsLineByLine(c.bytes, 1, block);
    for (unsigned workers : {0u, 2u, 3u, 8u}) {
      for (std::size_t block = 257; block < 1024; block += 41) expectSameAsLineByLine(c.bytes, workers, block);
    }
  }
}

}  // namespace
}  // namespace kanwand
