// The Shirley-type background and its subtraction from the smoothed counts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "spectrum/smoothing.h"
#include "spectrum/spectrum_table.h"

namespace kanwand {

struct Valley {
  std::size_t channel = 0;
  std::int32_t value = 0;
};

// Shirley[k] = sum of the raw counts from channel k to the last one, summed
// in float from the right.
void integrateBackground(SpectrumTable& table);

// The lowest smoothed channel from the peak up to the end of the first third
// of the table, compared against whole parts like the peak search. Channel 0
// when nothing lies below the peak value there.
Valley findValley(const SpectrumTable& table, Peak peak);

// Scales the integral so that it meets the smoothed curve at the valley, or
// at the peak if it would otherwise rise above the curve there, and fills
// `oU` with the smoothed counts minus that background (1 where the
// background lies above the curve).
void subtractBackground(SpectrumTable& table, Peak peak);

}  // namespace kanwand
