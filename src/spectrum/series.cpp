#include "spectrum/series.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

namespace kanwand {

namespace {

// The value of variable v in spectrum s; NaN where it gives none.
double variableValue(const Spectrum& s, std::size_t v) {
  return v < s.variables.size() ? s.variables[v] : NAN;
}

// Whether every member gives the variable a value of its own.
bool tellsApart(const SpectrumFile& file, const std::vector<std::size_t>& members, std::size_t v) {
  std::vector<double> values;
  for (std::size_t m : members) {
    double value = variableValue(file.spectra[m], v);
    if (std::isnan(value)) return false;
    values.push_back(value);
  }
  std::sort(values.begin(), values.end());
  return std::adjacent_find(values.begin(), values.end()) == values.end();
}

// Whether two spectra of the same points and ends measure at the same
// energies: every value alike where both keep them; where the values are
// not kept, the ends are all that is known.
bool sameEnergies(const Spectrum& a, const Spectrum& b) {
  if (a.energies.empty() || b.energies.empty()) return true;
  return std::equal(a.energies.begin(), a.energies.end(), b.energies.begin(), b.energies.end());
}

// A hash of the kept energies, alike for spectra of the same energies (0
// and -0 are one value), so that spectra of other energies seldom need to
// be compared value by value.
std::uint64_t energiesHash(const std::vector<float>& energies) {
  std::uint64_t hash = 14695981039346656037u;
  for (float e : energies) {
    hash ^= std::bit_cast<std::uint32_t>(e == 0.0f ? 0.0f : e);
    hash *= 1099511628211u;
  }
  return hash;
}

}  // namespace

std::vector<Series> findSeries(const SpectrumFile& file) {
  // Each series stands under the key of its first member, which the others
  // are compared with; a key may lead several series where hashes meet.
  using Key = std::tuple<std::string, std::int64_t, float, float, std::uint64_t>;
  std::map<Key, std::vector<std::size_t>> index;
  std::vector<Series> found;
  for (std::size_t i = 0; i < file.spectra.size(); ++i) {
    const Spectrum& s = file.spectra[i];
    std::string region = regionName(s);
    // An energy that is NaN meets no other.
    auto isNan = [](float e) { return std::isnan(e); };
    if (region.empty() || std::isnan(s.firstEnergy) || std::isnan(s.lastEnergy) ||
        std::any_of(s.energies.begin(), s.energies.end(), isNan)) {
      continue;
    }
    std::vector<std::size_t>& under =
        index[Key{region, s.points, s.firstEnergy, s.lastEnergy, energiesHash(s.energies)}];
    auto joined = std::find_if(under.begin(), under.end(), [&](std::size_t f) {
      return sameEnergies(file.spectra[found[f].members.front()], s);
    });
    if (joined == under.end()) {
      under.push_back(found.size());
      found.push_back({region, {}, std::nullopt});
      joined = under.end() - 1;
    }
    found[*joined].members.push_back(i);
  }
  std::erase_if(found, [](const Series& series) { return series.members.size() < 2; });
  for (Series& series : found) {
    for (std::size_t v = 0; v < file.variables.size() && !series.variable; ++v) {
      if (tellsApart(file, series.members, v)) series.variable = v;
    }
  }
  return found;
}

std::vector<double> profileAbscissa(const SpectrumFile& file, const Series& series) {
  std::vector<double> x;
  for (std::size_t k = 0; k < series.members.size(); ++k) {
    x.push_back(series.variable ? variableValue(file.spectra[series.members[k]], *series.variable)
                                : static_cast<double>(k + 1));
  }
  return x;
}

}  // namespace kanwand
