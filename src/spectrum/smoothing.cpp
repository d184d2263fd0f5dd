#include "spectrum/smoothing.h"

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

}  // namespace kanwand
