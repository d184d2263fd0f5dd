/*
 * Adds and multiplies as uint32_t, where results are taken modulo 2^32, so INT32_MAX plus 1 gives
 * INT32_MIN.
 */
#include "base/numeric.h"

namespace kanwand {

std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t wrapMul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace kanwand
