// Conversions between the float32 storage of the table and the integer and
// double working values of its stages. One rule for every float-to-integer
// conversion, and no conversion that is undefined in C++.
#pragma once

#include <cstdint>

namespace kanwand {

// Truncates toward zero; NaN, infinities and values outside the 32-bit
// signed range give INT32_MIN.
std::int32_t truncToInt32(double v);

// Rounds a double to the nearest float, overflowing to an infinity of its
// sign the way IEEE rounding does (a plain cast is undefined out of range).
float narrow(double v);

// 32-bit two's complement arithmetic that wraps instead of overflowing.
std::int32_t wrapAdd(std::int32_t a, std::int32_t b);
std::int32_t wrapMul(std::int32_t a, std::int32_t b);

}  // namespace kanwand
