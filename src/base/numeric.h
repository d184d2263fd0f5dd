// Conversions between the float32 storage of the table and the integer and
// double working values of its stages. One rule for every float-to-integer
// conversion, and no conversion that is undefined in C++.
#pragma once

#include <cstdint>
#include <limits>

namespace kanwand {

// Both are called for every channel, so they are inline.

// Truncates toward zero; NaN, infinities and values outside the 32-bit
// signed range give INT32_MIN.
inline std::int32_t truncToInt32(double v) {
  // Both bounds are exact doubles; NaN fails both comparisons.
  if (v > -2147483649.0 && v < 2147483648.0) return static_cast<std::int32_t>(v);
  return std::numeric_limits<std::int32_t>::min();
}

// Rounds a double to the nearest float, overflowing to an infinity of its
// sign the way IEEE rounding does (a plain cast is undefined out of range).
inline float narrow(double v) {
  // Halfway between FLT_MAX and the next power of two: from here on the
  // value rounds to infinity (ties go to the even significand, infinity).
  constexpr double kOverflow = 0x1.ffffffp127;
  if (v >= kOverflow) return std::numeric_limits<float>::infinity();
  if (v <= -kOverflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// 32-bit two's complement arithmetic that wraps instead of overflowing.
std::int32_t wrapAdd(std::int32_t a, std::int32_t b);
std::int32_t wrapMul(std::int32_t a, std::int32_t b);

}  // namespace kanwand
