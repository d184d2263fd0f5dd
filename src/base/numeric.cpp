#include "base/numeric.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace kanwand {

std::int32_t truncToInt32(double v) {
  // Both bounds are exact doubles; NaN fails both comparisons.
  if (v > -2147483649.0 && v < 2147483648.0) return static_cast<std::int32_t>(v);
  return std::numeric_limits<std::int32_t>::min();
}

float narrow(double v) {
  // Halfway between FLT_MAX and the next power of two: from here on the
  // value rounds to infinity (ties go to the even significand, infinity).
  constexpr double kOverflow = 0x1.ffffffp127;
  if (v >= kOverflow) return std::numeric_limits<float>::infinity();
  if (v <= -kOverflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t wrapMul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace kanwand
