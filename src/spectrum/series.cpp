#include "spectrum/series.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "project/number_text.h"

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

// How many of the names are alike, by name.
std::map<std::string, int> uses(const std::vector<std::string>& names) {
  std::map<std::string, int> count;
  for (const std::string& name : names) ++count[name];
  return count;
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

std::vector<std::string> seriesNames(const SpectrumFile& file, const std::vector<Series>& series) {
  std::vector<std::string> regions;
  for (const Series& s : series) regions.push_back(s.region);
  std::map<std::string, int> shared = uses(regions);
  std::vector<std::string> names;
  for (const Series& s : series) {
    std::string name = s.region;
    if (shared[s.region] > 1) {
      const Spectrum& first = file.spectra[s.members.front()];
      name += " (" + floatText(first.firstEnergy) + "-" + floatText(first.lastEnergy) + " eV)";
    }
    names.push_back(std::move(name));
  }
  std::map<std::string, int> still = uses(names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (still[names[i]] < 2) continue;
    std::string number = "Serie " + intText(static_cast<std::int64_t>(i + 1));
    if (names[i].ends_with(")")) {
      names[i].insert(names[i].size() - 1, ", " + number);
    } else {
      names[i] += " (" + number + ")";
    }
  }
  return names;
}

}  // namespace kanwand
