#include "spectrum/processing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "spectrum/shirley.h"
#include "spectrum/smoothing.h"

namespace kanwand {
namespace {

// Noisy counts over a slope with a peak, long enough that the smoothing
// runs beside the other stages.
std::vector<float> largeCounts() {
  std::mt19937 random(21);
  std::poisson_distribution<int> noise(300);
  std::vector<float> counts((std::size_t{1} << 20) + 3);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    float peak = (i > 400000 && i < 420000) ? 5000.0f : 0.0f;
    counts[i] = static_cast<float>(noise(random)) + peak + static_cast<float>(counts.size() - i) / 1000.0f;
  }
  return counts;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

void expectSameTable(const SpectrumTable& a, const SpectrumTable& b) {
  EXPECT_TRUE(sameBits(a.eV, b.eV));
  EXPECT_TRUE(sameBits(a.counts, b.counts));
  EXPECT_TRUE(sameBits(a.Normiert, b.Normiert));
  EXPECT_TRUE(sameBits(a.Shirley, b.Shirley));
  EXPECT_TRUE(sameBits(a.oU, b.oU));
  EXPECT_TRUE(sameBits(a.smooth, b.smooth));
}

// The stages one after the other, as a small table runs them: given
// energies get the Savitzky-Golay smooth and the iterative background.
SpectrumTable inSequence(SpectrumTable table, bool iterative) {
  normaliseCounts(table);
  if (iterative) {
    table.smooth = smoothSavitzkyGolay(table.counts);
    fitIterativeBackground(table);
  } else {
    integrateBackground(table);
    subtractBackground(table, smoothCounts(table));
  }
  return table;
}

TEST(ComputeSpectrum, LargeTableAsInSequence) {
  std::vector<float> counts = largeCounts();

  SpectrumTable evenly = makeSpectrumTable(counts);
  fillEnergyAxis(evenly, 280.0f, 1486.6f);
  expectSameTable(computeSpectrum(counts, 280.0f, 1486.6f), inSequence(std::move(evenly), false));

  std::vector<float> energies(counts.size());
  for (std::size_t i = 0; i < energies.size(); ++i) energies[i] = 1486.6f - 0.001f * static_cast<float>(i);
  SpectrumTable given = makeSpectrumTable(counts);
  given.eV = energies;
  expectSameTable(computeSpectrum(counts, energies), inSequence(std::move(given), true));
}

}  // namespace
}  // namespace kanwand
