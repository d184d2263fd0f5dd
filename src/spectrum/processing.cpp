#include "spectrum/processing.h"

#include <utility>

#include "spectrum/shirley.h"
#include "spectrum/smoothing.h"

namespace kanwand {

SpectrumTable computeSpectrum(std::vector<float> counts, float startEnergy, float endEnergy) {
  SpectrumTable table = makeSpectrumTable(std::move(counts));
  fillEnergyAxis(table, startEnergy, endEnergy);
  normaliseCounts(table);
  // The integral takes the raw counts only, so it may come before the
  // smoothing as well as after it.
  integrateBackground(table);
  Peak peak = smoothCounts(table);
  subtractBackground(table, peak);
  return table;
}

}  // namespace kanwand
