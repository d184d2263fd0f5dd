// Smoothing of the counts and the search for the peak.
#pragma once

#include <cstdint>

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

}  // namespace kanwand
