#include "project/number_text.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kanwand {

namespace {

// "00".."99": two digits per store halves the divisions.
constexpr char kDigitPairs[201] =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";

inline char* putPair(char* out, unsigned pair) {
  std::memcpy(out, kDigitPairs + 2 * pair, 2);
  return out + 2;
}

// Digits are assembled in a 64-bit word, byte 0 first in memory, and stored
// with a single write: text built from small stores and then read back
// whole would stall the store forwarding of the processor.
inline std::uint64_t pairWord(unsigned pair) {
  std::uint16_t bits;
  std::memcpy(&bits, kDigitPairs + 2 * pair, 2);
  if constexpr (std::endian::native != std::endian::little) bits = static_cast<std::uint16_t>(bits >> 8 | bits << 8);
  return bits;
}

inline void storeWord(char* out, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &word, 8);
  } else {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(word >> (8 * i));
  }
}

constexpr std::uint64_t kZeroDigits = 0x3030303030303030u;  // "00000000"
constexpr std::uint64_t kZeroPoint = 0x3030303030302e30u;   // "0.000000"

// The digits of d < 10^6 with leading zeros in bytes 0..5, most significant
// first, and '0' in bytes 6 and 7.
inline std::uint64_t sixDigits(std::uint32_t d) {
  return pairWord(d / 10000) | pairWord(d / 100 % 100) << 16 | pairWord(d % 100) << 32 | (kZeroDigits << 48);
}

// The text of 0 <= v < 10^8, in a word with its length.
inline char* putBelow1e8(char* out, std::uint32_t v) {
  std::uint32_t hi = v / 10000;
  std::uint32_t lo = v % 10000;
  std::uint64_t word = pairWord(hi / 100) | pairWord(hi % 100) << 16 | pairWord(lo / 100) << 32 | pairWord(lo % 100) << 48;
  int len = 1 + (v >= 10) + (v >= 100) + (v >= 1000) + (v >= 10000) + (v >= 100000) + (v >= 1000000) + (v >= 10000000);
  storeWord(out, word >> (8 * (8 - len)));
  return out + len;
}

// 10^-45 .. 10^50, each literal correctly rounded by the compiler. The
// smallest float (~1.4e-45) needs 10^50 to reach six digits and 10^-44 to
// tell its decimal exponent; the largest (~3.4e38) needs 10^-33.
constexpr int kPow10Min = -45;
constexpr double kPow10[] = {
    1e-45, 1e-44, 1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36,
    1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26,
    1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16,
    1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6,
    1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4,
    1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
    1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24,
    1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34,
    1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42, 1e43, 1e44,
    1e45, 1e46, 1e47, 1e48, 1e49, 1e50};
constexpr int kPow10Count = static_cast<int>(sizeof kPow10 / sizeof kPow10[0]);
static_assert(kPow10Count == 50 - kPow10Min + 1);

inline double pow10(int e) { return kPow10[e - kPow10Min]; }

// The scaled value x = |v| * 10^(5-k) carries a relative error of at most
// two double roundings (~2.3e-16, so < 3e-10 absolute below 1e6). Any x this
// close to a half-integer could round either way and goes to the exact path.
constexpr double kTieMargin = 1e-6;

// The whole number nearest to 0 <= x < 2^52 (ties to even): the sum with
// 2^52 has no fraction bits left.
inline double roundToWhole(double x) { return (x + 0x1p52) - 0x1p52; }

// Six significant digits and the decimal exponent of the first one:
// |v| rounds to digits * 10^(exp - 5), 100000 <= digits <= 999999.
struct Decimal6 {
  std::uint32_t digits;
  int exp;
};

// Exact rounding of m * 2^e2 to six significant digits, ties to even, by
// multiple-precision integer arithmetic. Slow but only reached for values
// whose scaled product lies next to a rounding boundary.
Decimal6 roundExact(std::uint32_t m, int e2) {
  // The value is D * 10^p with D an integer: m * 2^e2 when e2 >= 0, else
  // m * 5^-e2 * 10^e2. D stays below 2^128 or 2^24 * 5^149 (< 10^112).
  constexpr int kLimbs = 14;  // base 10^9, room for 126 digits
  constexpr std::uint32_t kBase = 1000000000u;
  std::uint32_t limb[kLimbs] = {};
  int used = 1;
  limb[0] = m % kBase;
  if (m >= kBase) {
    limb[1] = m / kBase;
    used = 2;
  }
  int p = 0;
  std::uint32_t factor = 2;
  int times = e2;
  if (e2 < 0) {
    factor = 5;
    times = -e2;
    p = e2;
  }
  for (int t = 0; t < times; ++t) {
    std::uint64_t carry = 0;
    for (int i = 0; i < used; ++i) {
      std::uint64_t cur = std::uint64_t{limb[i]} * factor + carry;
      limb[i] = static_cast<std::uint32_t>(cur % kBase);
      carry = cur / kBase;
    }
    if (carry != 0) limb[used++] = static_cast<std::uint32_t>(carry);
  }

  // Decimal digits of D, most significant first.
  char text[kLimbs * 9];
  int len = 0;
  for (int i = used - 1; i >= 0; --i) {
    std::uint32_t x = limb[i];
    char chunk[9];
    for (int j = 8; j >= 0; --j) {
      chunk[j] = static_cast<char>('0' + x % 10);
      x /= 10;
    }
    int skip = 0;
    if (i == used - 1) {
      while (skip < 8 && chunk[skip] == '0') ++skip;
    }
    std::memcpy(text + len, chunk + skip, static_cast<std::size_t>(9 - skip));
    len += 9 - skip;
  }

  std::uint32_t digits = 0;
  for (int i = 0; i < 6; ++i) {
    digits = digits * 10 + static_cast<std::uint32_t>(i < len ? text[i] - '0' : 0);
  }
  int exp = len - 1 + p;
  if (len > 6) {
    bool up = text[6] > '5';
    if (text[6] == '5') {
      bool rest = false;
      for (int i = 7; i < len && !rest; ++i) rest = text[i] != '0';
      up = rest || (digits & 1u) != 0;
    }
    if (up && ++digits == 1000000u) {
      digits = 100000u;
      ++exp;
    }
  }
  return {digits, exp};
}

// m * 2^e2 > 0, with a the same value as a double.
Decimal6 roundSix(double a, std::uint32_t m, int e2) {
  // Binary exponent of the leading bit; floor(b * log10(2)) is then the
  // decimal exponent or one less. 78913 / 2^18 approximates log10(2) well
  // enough over the float range.
  int b = e2 + 31 - std::countl_zero(m);
  int k = (b * 78913) >> 18;
  double x = a * pow10(5 - k);
  if (x >= 999999.5) {
    // Right at 999999.5 the computed x may lie on the other side of the tie.
    if (x < 999999.5 + kTieMargin) return roundExact(m, e2);
    ++k;
    x = a * pow10(5 - k);
  }
  // Now 99999.5 <= x < 999999.5. Adding and taking away 2^52 rounds x to a
  // whole number without leaving the floating-point unit; unless x is near
  // a half, that is the correctly rounded six-digit integer whichever way a
  // tie would go.
  double r = roundToWhole(x);
  double off = x - r;
  if (off > 0.5 - kTieMargin || off < -0.5 + kTieMargin || x < 99999.5) return roundExact(m, e2);
  return {static_cast<std::uint32_t>(r), k};
}

// Writes d.ddddde±XX or the plain form the way "%g" does, trailing zeros
// removed. Whole words are stored: up to 8 bytes past the returned end may
// be written.
char* emitDecimal(char* out, Decimal6 d) {
  std::uint64_t six = sixDigits(d.digits);
  // Significant digits without the trailing zeros; the first is never 0.
  std::uint64_t nonZero = (six ^ kZeroDigits) & 0xffffffffffffu;
  int n = (63 - std::countl_zero(nonZero)) / 8 + 1;

  int k = d.exp;
  if (k >= 0 && k <= 5) {
    // The point after k + 1 digits, dropped with the fraction if that is 0.
    int whole = k + 1;
    int shift = 8 * whole;
    std::uint64_t low = six & ((std::uint64_t{1} << shift) - 1);
    storeWord(out, low | std::uint64_t{'.'} << shift | (six >> shift) << (shift + 8));
    return out + (n > whole ? n + 1 : whole);
  }
  if (k < 0 && k >= -4) {
    // 0.000ddd: -k - 1 zeros after the point.
    storeWord(out, kZeroPoint);
    storeWord(out + 1 - k, six);
    return out + 1 - k + n;
  }
  storeWord(out, (six & 0xffu) | std::uint64_t{'.'} << 8 | (six >> 8) << 16);
  char* p = out + (n > 1 ? n + 1 : 1);
  // Float exponents stay within -45..38: always exactly two digits.
  p[0] = 'e';
  p[1] = k < 0 ? '-' : '+';
  return putPair(p + 2, static_cast<unsigned>(k < 0 ? -k : k));
}

// The decimal digits of v. The copy out is of fixed size: it writes 20
// bytes, of which the returned end marks the digits.
char* putDecimal(char* out, std::uint64_t v) {
  if (v < 100000000u) return putBelow1e8(out, static_cast<std::uint32_t>(v));
  char tmp[40];  // digits end at tmp + 20; the fixed copy reads up to 20 past
  char* p = tmp + 20;
  while (v >= 100) {
    p -= 2;
    putPair(p, static_cast<unsigned>(v % 100));
    v /= 100;
  }
  if (v >= 10) {
    p -= 2;
    putPair(p, static_cast<unsigned>(v));
  } else {
    *--p = static_cast<char>('0' + v);
  }
  std::memcpy(out, p, 20);
  return out + (tmp + 20 - p);
}

}  // namespace

char* formatFloat(char* out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  std::uint32_t biased = (bits >> 23) & 0xffu;
  std::uint32_t frac = bits & 0x7fffffu;

  if (biased == 0xffu) {
    if (frac != 0) {
      std::memcpy(out, "nan", 3);
      return out + 3;
    }
    if (bits >> 31) *out++ = '-';
    std::memcpy(out, "inf", 3);
    return out + 3;
  }
  if (bits >> 31) *out++ = '-';
  if (biased == 0 && frac == 0) {
    *out = '0';
    return out + 1;
  }

  std::uint32_t m;
  int e2;
  if (biased == 0) {
    m = frac;
    e2 = -149;
  } else {
    m = frac | 0x800000u;
    e2 = static_cast<int>(biased) - 150;
  }
  double a = static_cast<double>(v);
  if (a < 0) a = -a;
  // Counts are mostly whole numbers; below 10^6 their text is their digits.
  if (a < 1e6 && roundToWhole(a) == a) return putBelow1e8(out, static_cast<std::uint32_t>(a));
  return emitDecimal(out, roundSix(a, m, e2));
}

char* formatInt(char* out, std::int64_t v) {
  // Work on the magnitude as unsigned so INT64_MIN needs no special case.
  std::uint64_t u = static_cast<std::uint64_t>(v);
  if (v < 0) {
    *out++ = '-';
    u = 0 - u;
  }
  return putDecimal(out, u);
}

std::string floatText(float v) {
  char buf[kMaxNumberText];
  return std::string(buf, formatFloat(buf, v));
}

std::string intText(std::int64_t v) {
  char buf[kMaxNumberText];
  return std::string(buf, formatInt(buf, v));
}

}  // namespace kanwand
