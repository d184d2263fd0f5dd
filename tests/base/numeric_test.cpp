/*
 * Pins down the numeric helpers at their limits: conversion out of range, rounding to float and
 * 32-bit overflow.
 */
#include "base/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kanwand {
namespace {

TEST(TruncToInt32, TruncatesOrGivesTheMinimum) {
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    std::int32_t expected;
  };
  // 2147483647.9 still fits once truncated, and -2147483648.9 truncates to the minimum itself, the
  // same result that out-of-range values, infinities and NaN give.
  const Case cases[] = {
      {401.9, 401},           {-401.9, -401},       {-0.5, 0},
      {2147483647.9, 2147483647}, {2147483648.0, kMin}, {-2147483648.9, kMin},
      {-2147483649.0, kMin},  {3e9, kMin},          {inf, kMin},
      {-inf, kMin},           {std::nan(""), kMin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(truncToInt32(c.value), c.expected);
  }
}

TEST(Narrow, RoundsAndOverflowsToInfinity) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(narrow(0.1), 0.1f);
  EXPECT_EQ(narrow(1e50), inf);
  EXPECT_EQ(narrow(-1e50), -inf);
  EXPECT_EQ(narrow(0x1.ffffffp127), inf);  // the tie goes to the even side
  // Just below that tie, which lies halfway between the largest float and 2^128, rounding goes
  // down to the largest float.
  EXPECT_EQ(narrow(0x1.fffffefffffffp127), std::numeric_limits<float>::max());
  EXPECT_TRUE(std::isnan(narrow(std::nan(""))));
}

TEST(WrapArithmetic, WrapsInTwosComplement) {
  EXPECT_EQ(wrapAdd(2147483647, 1), std::numeric_limits<std::int32_t>::min());
  // The product is 2147483655; less 2^32 that is -2147483641.
  EXPECT_EQ(wrapMul(9, 238609295), -2147483641);
  EXPECT_EQ(wrapMul(9, -5), -45);
}

}  // namespace
}  // namespace kanwand
