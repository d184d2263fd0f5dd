// Smoothing of the counts and the search for the peak.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "spectrum/spectrum_table.h"

namespace kanwand {

struct Peak {
  std::size_t channel = 0;
  // The whole part of the smoothed value at the peak channel; later channels
  // are compared against it, not against the exact value.
  std::int32_t value = 0;
};

// Fills `smooth` from `counts` and returns the peak.
//
// Channels 1-4 and the last four are blended towards nine tenths of the
// mean of the five outermost counts of their side (in whole numbers); then
// an eleven-point moving average with weights 1 1 2 2 4 6 4 2 2 1 1 runs in
// place from channel 5 to rows-6, so that each channel already sees the new
// values on its left. The peak is searched among the averaged channels.
// Needs at least five rows; a smaller table only gets `smooth` copied.
Peak smoothCounts(SpectrumTable& table);

// The Savitzky-Golay smooth of 11 points and order 4 of `counts`: each
// point the value there of the polynomial of order 4 fitted by least
// squares to the 11 counts centred on it (weights 18, -45, -10, 60, 120,
// 143, 120, 60, -10, -45, 18 over 429); the first and the last five points
// take the values of the polynomials fitted to the first and to the last
// eleven counts. Computed in double, each point a sum over its eleven
// counts from left to right, rounded to float once. A point whose eleven
// counts are not all finite is NaN. Fewer than 11 counts are returned as
// they are.
std::vector<float> smoothSavitzkyGolay(std::span<const float> counts);

}  // namespace kanwand
