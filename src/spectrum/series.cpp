#include "spectrum/series.h"

#include <algorithm>
#include <cmath>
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

}  // namespace

std::vector<Series> findSeries(const SpectrumFile& file) {
  using Key = std::tuple<std::string, std::int64_t, float, float>;
  std::map<Key, std::size_t> index;
  std::vector<Series> found;
  for (std::size_t i = 0; i < file.spectra.size(); ++i) {
    const Spectrum& s = file.spectra[i];
    std::string region = regionName(s);
    // An energy that is NaN meets no other.
    if (region.empty() || std::isnan(s.firstEnergy) || std::isnan(s.lastEnergy)) continue;
    auto [at, added] = index.try_emplace(Key{region, s.points, s.firstEnergy, s.lastEnergy}, found.size());
    if (added) found.push_back({region, {}, std::nullopt});
    found[at->second].members.push_back(i);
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
