#include "spectrum/smoothing.h"

#include <cmath>
#include <limits>

#include "base/numeric.h"

namespace kanwand {

namespace {

// Nine tenths of the mean of five channels, as a whole number. The sum and
// its ninefold wrap in 32 bits rather than overflow.
std::int32_t edgeLevel(const float* first) {
  std::int32_t sum = 0;
  for (int k = 0; k < 5; ++k) sum = wrapAdd(sum, truncToInt32(first[k]));
  return wrapMul(9, sum) / 50;
}

float blend(std::int32_t level, float value) {
  return narrow(static_cast<double>(level) + static_cast<double>(value) / 10.0);
}

// Row t holds the weights, times 429, that give from the eleven counts of a
// window the value at its point t of their least-squares polynomial of
// order 4: the rows of the projection X (X^T X)^-1 X^T onto the polynomials,
// X the powers 0 to 4 of the points 0 to 10, derived in exact fractions.
// Row 5 is the centre; rows 6 to 10 are rows 4 to 0 read backwards. As
// whole numbers, the products with the counts are exact in double, and so
// is every sum over whole counts.
constexpr int kSavitzkyGolayWeights[6][11] = {
    {393, 90, -30, -45, -15, 18, 30, 15, -15, -30, 18},
    {90, 177, 150, 75, 0, -45, -48, -15, 30, 45, -30},
    {-30, 150, 177, 125, 50, -10, -35, -23, 10, 30, -15},
    {-45, 75, 125, 127, 100, 60, 20, -10, -23, -15, 15},
    {-15, 0, 50, 100, 127, 120, 80, 20, -35, -48, 30},
    {18, -45, -10, 60, 120, 143, 120, 60, -10, -45, 18},
};
constexpr double kSavitzkyGolayNorm = 429.0;
constexpr std::size_t kSavitzkyGolayPoints = 11;

// The value at point t (0 to 10) of the polynomial fitted to the eleven
// counts from `window` on. Products of finite floats and these weights
// stay far inside the range of double, so the sum is finite exactly when
// every count is.
float fittedValue(const float* window, std::size_t t) {
  const bool backwards = t > 5;
  const int* w = kSavitzkyGolayWeights[backwards ? 10 - t : t];
  double sum = 0.0;
  for (std::size_t k = 0; k < kSavitzkyGolayPoints; ++k) {
    sum += static_cast<double>(w[backwards ? 10 - k : k]) * static_cast<double>(window[k]);
  }
  if (!std::isfinite(sum)) return std::numeric_limits<float>::quiet_NaN();
  return narrow(sum / kSavitzkyGolayNorm);
}

}  // namespace

Peak smoothCounts(SpectrumTable& table) {
  std::vector<float>& s = table.smooth;
  s = table.counts;
  std::size_t n = s.size();
  Peak peak;
  if (n < 5) return peak;

  std::int32_t left = edgeLevel(&s[0]);
  std::int32_t right = edgeLevel(&s[n - 5]);
  // Interleaved, so that on tables of fewer than nine rows, where the two
  // sides overlap, the right side's update of a channel comes last.
  for (std::size_t k = 1; k <= 4; ++k) {
    s[k] = blend(left, s[k]);
    s[n - k] = blend(right, s[n - k]);
  }

  for (std::size_t j = 5; j + 5 < n; ++j) {
    auto d = [&](std::size_t i) { return static_cast<double>(s[i]); };
    double sum = 6.0 * d(j);
    sum += 4.0 * (d(j - 1) + d(j + 1));
    sum += 2.0 * (((d(j - 2) + d(j - 3)) + d(j + 2)) + d(j + 3));
    sum += ((d(j - 4) + d(j - 5)) + d(j + 4)) + d(j + 5);
    s[j] = narrow(sum / 26.0);
    if (s[j] > static_cast<float>(peak.value)) {
      peak.value = truncToInt32(s[j]);
      peak.channel = j;
    }
  }
  return peak;
}

std::vector<float> smoothSavitzkyGolay(std::span<const float> counts) {
  const std::size_t n = counts.size();
  if (n < kSavitzkyGolayPoints) return {counts.begin(), counts.end()};
  std::vector<float> smooth;
  smooth.reserve(n);
  const float* first = counts.data();
  const float* last = counts.data() + (n - kSavitzkyGolayPoints);
  for (std::size_t t = 0; t < 5; ++t) smooth.push_back(fittedValue(first, t));
  for (std::size_t i = 5; i + 5 < n; ++i) smooth.push_back(fittedValue(counts.data() + (i - 5), 5));
  for (std::size_t t = 6; t < kSavitzkyGolayPoints; ++t) smooth.push_back(fittedValue(last, t));
  return smooth;
}

}  // namespace kanwand
