#include "spectrum/processing.h"

#include <utility>

#include "spectrum/shirley.h"
#include "spectrum/smoothing.h"

namespace kanwand {

namespace {

// Every stage after the energy axis.
void processCounts(SpectrumTable& table) {
  normaliseCounts(table);
  // The integral takes the raw counts only, so it may come before the
  // smoothing as well as after it.
  integrateBackground(table);
  Peak peak = smoothCounts(table);
  subtractBackground(table, peak);
}

}  // namespace

SpectrumTable computeSpectrum(std::vector<float> counts, float startEnergy, float endEnergy) {
  SpectrumTable table = makeSpectrumTable(std::move(counts));
  fillEnergyAxis(table, startEnergy, endEnergy);
  processCounts(table);
  return table;
}

SpectrumTable computeSpectrum(std::vector<float> counts, std::vector<float> energies) {
  SpectrumTable table = makeSpectrumTable(std::move(counts), std::move(energies));
  processCounts(table);
  return table;
}

}  // namespace kanwand
