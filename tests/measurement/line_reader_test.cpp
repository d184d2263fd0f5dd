#include "measurement/line_reader.h"

#include "base/numeric.h"
#include "formats/vamas.h"
#include "measurement/measurement.h"

#include "../temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kanwand {
namespace {

const float kInf = std::numeric_limits<float>::infinity();

TEST(ParseNumber, FollowsTheNumberGrammar) {
  struct Case {
    std::string line;
    float expected;
  };
  const Case cases[] = {
      // line                  expected
      {"  42.5", 42.5f},
      {"42.5 eV", 42.5f},
      {"-3e2", -300.0f},
      {"+7", 7.0f},
      {"\t\v\f\r 12", 12.0f},
      {"abc", 0.0f},
      {"", 0.0f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"1.e5", 100000.0f},
      {"1e", 1.0f},
      {"1e+", 1.0f},
      {"2E-1x", 0.2f},
      {"e5", 0.0f},
      {".", 0.0f},
      {"-", 0.0f},
      {"+.e1", 0.0f},
      {"3,5", 3.0f},
      {"1e50", kInf},
      {"-1e50", -kInf},
      {"1e400", 0.0f},
      {"-1e400", 0.0f},
      {"1e-50", 0.0f},
      {"0x10", 0.0f},       // no hexadecimal numbers
      {"inf", 0.0f},        // nor infinities or NaN by name
      {"nan", 0.0f},
      {"1 2", 1.0f},
      {"00000000000000000000000000000000000001.25", 1.25f},
      {"401.9", 401.9f},
      // Rounded to double first, then to float: this decimal lies just
      // above the midpoint between two floats but rounds to the midpoint
      // in double, which then rounds to the even float.
      {"1.00000005960464477550", 1.0f},
      {"3.4028235677973366e38", kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    float got = parseNumber(c.line);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(c.expected)) << got;
  }
}

TEST(ParseNumber, TinyValuesKeepTheirSign) {
  EXPECT_TRUE(std::signbit(parseNumber("-1e-50")));
  EXPECT_TRUE(std::signbit(parseNumber("-1e-400")));
  EXPECT_FALSE(std::signbit(parseNumber("1e-400")));
}

// Short numbers take an exact shortcut; it must agree with the full
// decimal conversion everywhere.
TEST(ParseNumber, ShortcutAgreesWithFullConversion) {
  std::mt19937 random(42);
  auto digits = [&](int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>('0' + random() % 10);
    return s;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    text += digits(static_cast<int>(random() % 10));
    if (random() % 2) {
      text += '.';
      text += digits(static_cast<int>(random() % 10));
    }
    if (random() % 3 == 0) {
      text += 'e';
      text += std::to_string(static_cast<int>(random() % 70) - 35);
    }
    char* parsed = nullptr;
    float expected = narrow(std::strtod(text.c_str(), &parsed));
    if (parsed == text.c_str()) expected = 0.0f;  // some C libraries give -0 for "-e8"
    ASSERT_EQ(std::bit_cast<std::uint32_t>(parseNumber(text)), std::bit_cast<std::uint32_t>(expected))
        << text;
  }
}

std::vector<std::string> readAll(std::string_view bytes, int lines) {
  LineReader reader(bytes);
  std::vector<std::string> out;
  for (int i = 0; i < lines; ++i) out.emplace_back(reader.readLine());
  return out;
}

TEST(LineReader, LineEnds) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(readAll("a\r\nb\r\n", 3), (Lines{"a", "b", ""}));
  EXPECT_EQ(readAll("a\nb\n", 3), (Lines{"a", "b", ""}));
  EXPECT_EQ(readAll("a\nb", 3), (Lines{"a", "b", ""}));
  // A lone CR is a character; only the one before LF belongs to the end.
  EXPECT_EQ(readAll("a\rb\r\r\nc\r", 3), (Lines{"a\rb\r", "c\r", ""}));
  // 0x1A ends the input.
  EXPECT_EQ(readAll("a\r\nb\x1A\r\nc\r\n", 3), (Lines{"a", "b", ""}));
  // A zero byte ends the text of its line, not the line.
  EXPECT_EQ(readAll(std::string_view("a\0b\nc\n", 6), 2), (Lines{"a", "c"}));
}

TEST(LineReader, LongLines) {
  const std::string l255(255, '7');
  const std::string l256(256, '7');
  using Lines = std::vector<std::string>;
  // 255 characters are a whole line, also with CR LF or at the very end.
  EXPECT_EQ(readAll(l255 + "\nx\n", 2), (Lines{l255, "x"}));
  EXPECT_EQ(readAll(l255 + "\r\nx\n", 2), (Lines{l255, "x"}));
  EXPECT_EQ(readAll(l255, 2), (Lines{l255, ""}));
  // 256 or more give 255 and nothing after them.
  for (const std::string& input : {l256 + "\nx\n", l256, l255 + "\r", l255 + "\rx\nx\n",
                                   std::string(300, '1') + "\n2\n"}) {
    LineReader reader(input);
    EXPECT_EQ(reader.readLine(), input.substr(0, 255));
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.readLine(), "");
  }
}

TEST(LineReader, EndOfInput) {
  LineReader reader(std::string_view("1\n"));
  EXPECT_EQ(reader.readLine(), "1");
  EXPECT_FALSE(reader.finished());
  EXPECT_EQ(reader.readLine(), "");
  EXPECT_TRUE(reader.finished());
  EXPECT_FALSE(reader.failed());
  EXPECT_EQ(dataz(reader), 0.0f);
  EXPECT_EQ(datas(reader), " ");
}

TEST(LineReader, Datas) {
  LineReader reader(std::string_view("15.12.2026\r\n\r\n  Text mit Blanks  \r\n"));
  EXPECT_EQ(datas(reader), "15.12.2026");
  EXPECT_EQ(datas(reader), " ");
  EXPECT_EQ(datas(reader), "  Text mit Blanks  ");
  EXPECT_EQ(datas(reader), " ");
}

// The file reader refills its buffer; lines across buffer boundaries, a 0x1A
// far into the file and a long line after many short ones must read as from
// memory.
TEST(LineReader, FileReadsLikeMemory) {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += std::to_string(i % 977) + (i % 3 ? "\r\n" : "\n");
  bytes += std::string(400, 'x') + "\n1\n";
  const std::string withMarker = bytes.substr(0, 1200000) + "\x1A" + bytes.substr(1200000);
  for (const std::string* input : std::initializer_list<const std::string*>{&bytes, &withMarker}) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(input->data(), 1, input->size(), file);
    std::rewind(file);
    LineReader fromFile(file);
    LineReader fromMemory(*input);
    int lines = 0;
    while (!fromMemory.finished()) {
      ASSERT_EQ(fromFile.readLine(), fromMemory.readLine()) << "line " << lines;
      ++lines;
    }
    EXPECT_TRUE(fromFile.finished());
    EXPECT_EQ(fromFile.failed(), fromMemory.failed());
    std::fclose(file);
  }
}


#ifdef __GLIBC__
// A stream that gives `bytes` and then fails with EIO, as a disk would.
std::FILE* failingAfter(const std::string& bytes) {
  struct Source {
    std::string bytes;
    std::size_t pos = 0;
  };
  cookie_io_functions_t io{};
  io.read = [](void* cookie, char* buffer, std::size_t size) -> ssize_t {
    auto* source = static_cast<Source*>(cookie);
    if (source->pos == source->bytes.size()) {
      errno = EIO;
      return -1;
    }
    std::size_t n = std::min(size, source->bytes.size() - source->pos);
    std::memcpy(buffer, source->bytes.data() + source->pos, n);
    source->pos += n;
    return static_cast<ssize_t>(n);
  };
  io.close = [](void* cookie) {
    delete static_cast<Source*>(cookie);
    return 0;
  };
  return fopencookie(new Source{bytes}, "rb", io);
}

TEST(LineReader, ReadErrorStopsTheReading) {
  std::string counts;
  for (int i = 0; i < 200000; ++i) counts += std::to_string(i % 1000) + "\r\n";
  const std::string header = "1\n2\n3\n4\n280\n300\n7\n8\n9\n10\nd\nt2\nt3\nt4\nt5\nt6\nt7\n";
  const std::string whole = "200000\r\n" + counts + header;
  struct Case {
    const char* what;
    std::string bytes;  // what the stream gives before it fails
    bool error;         // whether the reading meets the failure
  };
  const Case cases[] = {
      {"at the start", "", true},
      {"in the middle of the counts, inside a line", whole.substr(0, 700001), true},
      {"in the middle of the counts, after a line end", whole.substr(0, whole.find('\n', 700000) + 1), true},
      {"in the last text line", whole.substr(0, whole.size() - 1), true},
      {"after the last text line", whole, false},
      {"after an end marker", whole.substr(0, 1000) + "\x1A", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::FILE* file = failingAfter(c.bytes);
    ASSERT_NE(file, nullptr);
    LineReader reader(file);
    Measurement m = readMeasurement(reader);
    EXPECT_EQ(reader.readError(), c.error);
    EXPECT_FALSE(reader.failed());
    if (c.error) {
      EXPECT_TRUE(reader.finished());
      EXPECT_EQ(reader.readLine(), "");
    }
    if (c.bytes.size() > 700000) {
      // The lines before the failure were read whole.
      ASSERT_EQ(m.counts.size(), 200000u);
      EXPECT_EQ(m.counts[1], 1.0f);
      EXPECT_EQ(m.counts[116665], 665.0f);
    }
    std::fclose(file);
  }
}

// A VAMAS file is read through the same reader: a failure in the middle of
// its values is a read error, not a file that breaks the format.
TEST(LineReader, ReadErrorStopsASpectrumFile) {
  const std::string whole = testing::readFile(KANWAND_SOURCE_DIR "/tests/formats/vamas/kratos_0-150W.vms");
  ASSERT_GT(whole.size(), 40000u);
  for (std::size_t cut : {std::size_t{40000}, whole.size() - 3}) {
    SCOPED_TRACE(cut);
    std::FILE* file = failingAfter(whole.substr(0, cut));
    ASSERT_NE(file, nullptr);
    LineReader reader(file);
    ASSERT_TRUE(looksLikeVamas(reader));
    readVamas(reader);
    EXPECT_TRUE(reader.readError());
    std::fclose(file);
  }
  std::FILE* file = failingAfter(whole);
  ASSERT_NE(file, nullptr);
  LineReader reader(file);
  ASSERT_TRUE(looksLikeVamas(reader));
  EXPECT_EQ(readVamas(reader).error.kind, ReadError::Kind::none);
  EXPECT_FALSE(reader.readError());
  std::fclose(file);
}
#endif

// The lines of the text formats: numbered as taken, a line too long
// counted too, and a byte-order mark passed over before the first line
// only.
TEST(NumberedLines, CountsAndPassesOverTheByteOrderMark) {
  using Got = LineReader::LongLine;
  const std::string bytes = std::string(kByteOrderMark) + "eins\r\n" + std::string(kByteOrderMark) + "zwei\n" +
                            std::string(9, 'x') + "\n";
  LineReader f(bytes);
  NumberedLines lines(f, 8);
  std::string_view text;
  EXPECT_EQ(lines.line(), 0);
  ASSERT_EQ(lines.next(text), Got::line);
  EXPECT_EQ(text, "eins");
  ASSERT_EQ(lines.next(text), Got::line);
  EXPECT_EQ(text, std::string(kByteOrderMark) + "zwei");
  EXPECT_EQ(lines.next(text), Got::tooLong);
  EXPECT_EQ(lines.line(), 3);
}

}  // namespace
}  // namespace kanwand
