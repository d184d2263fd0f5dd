// All processing of a spectrum, in its order.
#pragma once

#include <vector>

#include "spectrum/shirley.h"
#include "spectrum/spectrum_table.h"

namespace kanwand {

// Builds the full table from the counts and the energies of the first and
// last channel. Needs at least five channels.
SpectrumTable computeSpectrum(std::vector<float> counts, float startEnergy, float endEnergy);

// The table of a spectrum of a file of several spectra, whose energies are
// given, one per channel, in any order; they become the eV column as they
// are. Its smooth is smoothSavitzkyGolay's, its background the iterative
// one (fitIterativeBackground), which `fit` receives.
SpectrumTable computeSpectrum(std::vector<float> counts, std::vector<float> energies, ShirleyFit& fit);
SpectrumTable computeSpectrum(std::vector<float> counts, std::vector<float> energies);

}  // namespace kanwand
