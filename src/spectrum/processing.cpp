#include "spectrum/processing.h"

#include <cstddef>
#include <system_error>
#include <thread>
#include <utility>

#include "base/column.h"
#include "spectrum/shirley.h"
#include "spectrum/smoothing.h"

namespace kanwand {

namespace {

// From this many rows on the smoothing runs on a thread of its own.
constexpr std::size_t kConcurrentRows = std::size_t{1} << 20;

// Every stage after the energy axis is given or filled. The energy axis,
// the normalisation, the background integral and the smoothing each read
// the counts alone and fill a column of their own, so on a large table the
// smoothing, the longest of them, runs beside the others and the making of
// their columns; the table is the same as when they run one after the
// other. The subtraction needs them all and comes last. Given energies get
// the Savitzky-Golay smooth and the iterative background, which `fit`
// receives.
SpectrumTable process(std::vector<float> counts, std::vector<float>* energies, float startEnergy, float endEnergy,
                      ShirleyFit* fit) {
  SpectrumTable table;
  table.counts = std::move(counts);
  if (energies != nullptr) table.eV = std::move(*energies);
  std::size_t n = table.rows();

  auto others = [&] {
    if (energies == nullptr) {
      makeColumns({&table.eV, &table.Normiert, &table.Shirley, &table.oU}, n);
      fillEnergyAxis(table, startEnergy, endEnergy);
    } else {
      makeColumns({&table.Normiert, &table.Shirley, &table.oU}, n);
    }
    normaliseCounts(table);
    if (energies == nullptr) integrateBackground(table);
  };
  // The spectra of files of several spectra get the smooth that keeps
  // their peaks' heights; they need no peak.
  auto smoothing = [&] {
    if (energies != nullptr) {
      table.smooth = smoothSavitzkyGolay(table.counts);
      return Peak{};
    }
    makeColumn(table.smooth, n);
    return smoothCounts(table);
  };

  Peak peak;
  bool done = false;
  if (n >= kConcurrentRows) {
    // Where the system refuses a thread, everything runs here.
    try {
      std::jthread beside([&] { peak = smoothing(); });
      others();
      done = true;
    } catch (const std::system_error&) {
    }
  }
  if (!done) {
    others();
    peak = smoothing();
  }
  if (energies == nullptr) {
    subtractBackground(table, peak);
  } else {
    *fit = fitIterativeBackground(table);
  }
  return table;
}

}  // namespace

SpectrumTable computeSpectrum(std::vector<float> counts, float startEnergy, float endEnergy) {
  return process(std::move(counts), nullptr, startEnergy, endEnergy, nullptr);
}

SpectrumTable computeSpectrum(std::vector<float> counts, std::vector<float> energies, ShirleyFit& fit) {
  return process(std::move(counts), &energies, 0.0f, 0.0f, &fit);
}

SpectrumTable computeSpectrum(std::vector<float> counts, std::vector<float> energies) {
  ShirleyFit fit;
  return computeSpectrum(std::move(counts), std::move(energies), fit);
}

}  // namespace kanwand
