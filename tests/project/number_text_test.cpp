#include "project/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kanwand {
namespace {

float fromBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::uint32_t toBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// glibc's "%g" of the widened float, with every NaN spelled "nan".
std::string referenceText(float v) {
  if (std::isnan(v)) return "nan";
  char buf[64];
  int len = std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return std::string(buf, static_cast<std::size_t>(len));
}

struct FloatCase {
  float value;
  const char* text;
};

TEST(FormatFloat, HandCases) {
  const FloatCase cases[] = {
      // Plain notation, trailing zeros and point dropped.
      {100.0f, "100"},
      {0.05f, "0.05"},
      {6.7f, "6.7"},
      {280.05f, "280.05"},  // really 280.04998779296875
      {0.047619f, "0.047619"},
      {0.0001234f, "0.0001234"},
      {123456.0f, "123456"},
      {1234.5f, "1234.5"},
      {1.0f / 3.0f, "0.333333"},
      {-1.5f, "-1.5"},
      // Scientific notation, two exponent digits.
      {0.0000123f, "1.23e-05"},
      {1234567.0f, "1.23457e+06"},
      {-1234567.0f, "-1.23457e+06"},
      {1.5e10f, "1.5e+10"},
      {1e38f, "1e+38"},
      {FLT_MAX, "3.40282e+38"},
      {FLT_MIN, "1.17549e-38"},
      {FLT_TRUE_MIN, "1.4013e-45"},
      // Rounding carries into a new decimal exponent and changes notation.
      {0.0000999999996f, "0.0001"},
      {0.0001f, "0.0001"},
      {0.00009999f, "9.999e-05"},
      {9.999995e-5f, "9.99999e-05"},
      {std::nextafter(9.999995e-5f, 1.0f), "0.0001"},
      {999999.4375f, "999999"},
      {999999.5625f, "1e+06"},
      {1e6f, "1e+06"},
      {9.999995e10f, "9.99999e+10"},
      {std::nextafter(9.999995e10f, 1e11f), "1e+11"},
      // Exact ties at the sixth digit round to even.
      {999999.5f, "1e+06"},
      {1234565.0f, "1.23456e+06"},
      {1234575.0f, "1.23458e+06"},
      {12345650.0f, "1.23456e+07"},
      {12345750.0f, "1.23458e+07"},
      {100000.5f, "100000"},
      {100001.5f, "100002"},
      {12345.25f, "12345.2"},
      {12345.75f, "12345.8"},
      {1234.625f, "1234.62"},
      {1234.875f, "1234.88"},
      {0.001953125f, "0.00195312"},
      {0.005859375f, "0.00585938"},
      // Zeros, infinities, NaNs whatever their sign or payload.
      {0.0f, "0"},
      {-0.0f, "-0"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
      {-std::numeric_limits<float>::quiet_NaN(), "nan"},
      {fromBits(0x7f800001u), "nan"},
      {fromBits(0xffc00000u), "nan"},
      {fromBits(0xffffffffu), "nan"},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(floatText(c.value), c.text) << "bits 0x" << std::hex << toBits(c.value);
  }
}

// Compares a batch against the C library, reporting at most a few failures.
class FloatSample {
 public:
  void check(float v) {
    char buf[kMaxNumberText];
    std::string got(buf, formatFloat(buf, v));
    std::string want = referenceText(v);
    ++checked_;
    if (got != want && ++failures_ <= 20) {
      ADD_FAILURE() << "bits 0x" << std::hex << toBits(v) << ": got \"" << got
                    << "\", want \"" << want << "\"";
    }
  }
  // v and `ulps` neighbours each side, both signs.
  void around(float v, int ulps) {
    std::uint32_t bits = toBits(std::fabs(v));
    for (int d = -ulps; d <= ulps; ++d) {
      std::int64_t b = static_cast<std::int64_t>(bits) + d;
      if (b < 0 || b > 0x7f800000) continue;
      std::uint32_t u = static_cast<std::uint32_t>(b);
      check(fromBits(u));
      check(fromBits(u | 0x80000000u));
    }
  }
  long checked() const { return checked_; }
  long failures() const { return failures_; }

 private:
  long checked_ = 0;
  long failures_ = 0;
};

TEST(FormatFloat, MatchesPrintfOnRandomBitPatterns) {
  FloatSample sample;
  std::mt19937 rng(20240611u);
  for (int i = 0; i < 1500000; ++i) sample.check(fromBits(static_cast<std::uint32_t>(rng())));
  EXPECT_EQ(sample.failures(), 0) << "of " << sample.checked();
}

TEST(FormatFloat, MatchesPrintfNearPowersOfTen) {
  FloatSample sample;
  for (int k = -45; k <= 38; ++k) {
    std::string text = "1e" + std::to_string(k);
    sample.around(std::strtof(text.c_str(), nullptr), 1000);
  }
  EXPECT_EQ(sample.failures(), 0) << "of " << sample.checked();
}

// Halfway points between six-digit decimals, where the fast path's product is
// least trustworthy: random ones at every exponent plus those that change the
// decimal exponent.
TEST(FormatFloat, MatchesPrintfNearRoundingBoundaries) {
  FloatSample sample;
  std::mt19937 rng(7u);
  std::uniform_int_distribution<int> six(100000, 999999);
  char text[48];
  for (int k = -45; k <= 38; ++k) {
    for (int i = 0; i < 1500; ++i) {
      int r = i == 0 ? 999999 : i == 1 ? 100000 : six(rng);
      std::snprintf(text, sizeof text, "%d5e%d", r, k - 6);
      sample.around(std::strtof(text, nullptr), 3);
    }
  }
  EXPECT_EQ(sample.failures(), 0) << "of " << sample.checked();
}

// Every float that lies exactly halfway between two six-digit decimals: a
// seven-digit n ending in 5 times 10^j. Exactly representable only as
// n * 5^j * 2^j with n * 5^j < 2^24 (j >= 0) or with 5^-j dividing n (j < 0).
TEST(FormatFloat, MatchesPrintfOnExactTies) {
  FloatSample sample;
  for (int j = -10; j <= 1; ++j) {
    for (std::int64_t n = 1000005; n < 10000000; n += 10) {
      double v;
      if (j >= 0) {
        std::int64_t t = n;
        for (int i = 0; i < j; ++i) t *= 5;
        if (t >= (1 << 24)) break;
        v = static_cast<double>(n) * std::pow(10.0, j);
      } else {
        std::int64_t p5 = 1;
        for (int i = 0; i < -j; ++i) p5 *= 5;
        if (n % p5 != 0) continue;
        v = std::ldexp(static_cast<double>(n / p5), j);
      }
      float f = static_cast<float>(v);
      ASSERT_EQ(static_cast<double>(f), v);
      sample.check(f);
      sample.check(-f);
    }
  }
  EXPECT_GT(sample.checked(), 1000000);
  EXPECT_EQ(sample.failures(), 0) << "of " << sample.checked();
}

TEST(FormatInt, Cases) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {-1000, "-1000"},
      {123456789, "123456789"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(intText(c.value), c.text);

  std::mt19937_64 rng(99u);
  for (int i = 0; i < 100000; ++i) {
    std::int64_t v = static_cast<std::int64_t>(rng() >> (rng() % 64));
    if (i % 2) v = -v;
    ASSERT_EQ(intText(v), std::to_string(v));
  }
}

}  // namespace
}  // namespace kanwand
