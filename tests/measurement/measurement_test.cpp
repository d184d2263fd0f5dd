#include "measurement/measurement.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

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

}  // namespace
}  // namespace kanwand
