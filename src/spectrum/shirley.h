// The Shirley-type background and its subtraction from the smoothed counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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

// What the iterative background came to.
struct ShirleyFit {
  // False where its rounds ended at the limit with the background still
  // moving.
  bool settled = true;
  // The area of the counts over the background (areaOverBackground).
  double area = 0.0;
};

// The most rounds of the iterative background.
inline constexpr int kShirleyRounds = 100;

// The iterative Shirley background of counts y over the axis E, one value
// per row in the table's order, in double. Its ends are a and b, the means
// of the first and the last min(5, n) counts. Starting from b everywhere,
// each round takes the signal above the background, r = max(y - B, 0),
// its trapezoid sums S[i] from row i to the last row, and the background
// F = b + (a - b) * S / S[0]; the first round takes F, later ones go
// halfway from B to F. The rounds end when no value moves by more than
// 1e-6 * |a - b|, or after kShirleyRounds; where S[0] is 0, B is the
// straight line from a to b. Where a count is not finite every value is
// NaN. Returns whether the rounds settled.
bool iterativeShirley(std::span<const float> E, std::span<const float> y, std::vector<double>& background);

// The trapezoid integral of counts - Shirley over the eV column, with the
// width of each interval taken positive.
double areaOverBackground(const SpectrumTable& table);

// Fills `Shirley` with the iterative background of the counts and `oU`
// with the smoothed counts minus it, as they come out.
ShirleyFit fitIterativeBackground(SpectrumTable& table);

}  // namespace kanwand
