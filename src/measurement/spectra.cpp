#include "measurement/spectra.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

namespace kanwand {

namespace {

// A variable's value as a name shows it: six significant digits, as the
// report writes its numbers; nothing for a value not given.
std::string valueText(double value) {
  if (std::isnan(value)) return {};
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return ec == std::errc() ? std::string(text, end) : std::string();
}

// VAMAS marks a quantity without dimension "d", and one whose unit it does
// not give "n" (Kratos labels its stage positions "PositionX [mm]", unit "n").
bool namesUnit(std::string_view unit) { return !unit.empty() && unit != "d" && unit != "n"; }

}  // namespace

std::string_view trimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

double energyDifference(double a, double b) {
  double d = a - b;
  return std::fabs(d) <= 1e-12 * std::max(std::fabs(a), std::fabs(b)) ? 0.0 : d;
}

bool containsWord(std::string_view text, std::string_view lowerWord) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower.find(lowerWord) != std::string::npos;
}

double regularAxisAt(double start, double step, std::int64_t i) {
  return energyDifference(start, -static_cast<double>(i) * step);
}

void dropValues(SpectrumFile& file) {
  file.valuesKept = false;
  for (Spectrum& spectrum : file.spectra) {
    std::vector<float>().swap(spectrum.energies);
    std::vector<float>().swap(spectrum.counts);
  }
}

void orderFromHighBindingEnergy(Spectrum& spectrum) {
  bool reverse = false;
  if (spectrum.abscissa == Abscissa::bindingEnergy) reverse = spectrum.firstEnergy < spectrum.lastEnergy;
  if (spectrum.abscissa == Abscissa::kineticEnergy) reverse = spectrum.firstEnergy > spectrum.lastEnergy;
  if (!reverse) return;
  std::swap(spectrum.firstEnergy, spectrum.lastEnergy);
  std::reverse(spectrum.energies.begin(), spectrum.energies.end());
  std::reverse(spectrum.counts.begin(), spectrum.counts.end());
}

std::string abscissaComment(const Spectrum& spectrum) {
  switch (spectrum.abscissa) {
    case Abscissa::bindingEnergy:
      return "Bindungsenergie";
    case Abscissa::kineticEnergy:
      return "kinetische Energie";
    case Abscissa::other:
      break;
  }
  return std::string(trimBlanks(spectrum.abscissaLabel));
}

std::string abscissaTitle(const Spectrum& spectrum) {
  if (spectrum.abscissa != Abscissa::other) return abscissaComment(spectrum) + " (eV)";
  return abscissaComment(spectrum);
}

std::string countsTitle(const Spectrum& spectrum) {
  std::string label(trimBlanks(spectrum.countsLabel));
  std::string_view unit = trimBlanks(spectrum.countsUnit);
  if (label.empty()) label = "Intensit\xE4t";
  if (namesUnit(unit)) label += " (" + std::string(unit) + ")";
  return label;
}

std::string variableTitle(const SpectrumVariable& variable) {
  std::string title(trimBlanks(variable.label));
  std::string_view unit = trimBlanks(variable.unit);
  if (namesUnit(unit)) title += (title.empty() ? "(" : " (") + std::string(unit) + ")";
  return title;
}

std::string variableValueText(const SpectrumVariable& variable, double value) {
  std::string text = valueText(value);
  std::string_view unit = trimBlanks(variable.unit);
  if (namesUnit(unit)) text += " " + std::string(unit);
  return text;
}

std::string regionName(const Spectrum& spectrum) {
  std::string_view region = trimBlanks(spectrum.region);
  if (region.empty()) region = trimBlanks(spectrum.name);
  return std::string(region);
}

std::string spectrumNameStart(const SpectrumFile& file, std::size_t index) {
  std::string name(trimBlanks(file.spectra[index].name));
  if (name.empty()) name = std::string("Spektrum ").append(std::to_string(index + 1));
  return name;
}

std::vector<std::string> spectrumNames(const SpectrumFile& file) {
  const std::size_t n = file.spectra.size();
  std::vector<std::string> bases(n);
  std::vector<std::vector<std::string>> details(n);
  for (std::size_t i = 0; i < n; ++i) bases[i] = spectrumNameStart(file, i);

  // A variable with one value in every spectrum tells none of them apart.
  for (std::size_t v = 0; v < file.variables.size(); ++v) {
    std::vector<std::string> values(n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::vector<double>& given = file.spectra[i].variables;
      values[i] = v < given.size() ? valueText(given[v]) : std::string();
    }
    if (std::all_of(values.begin(), values.end(), [&](const std::string& s) { return s == values[0]; })) continue;
    std::string_view label = trimBlanks(file.variables[v].label);
    std::string_view unit = trimBlanks(file.variables[v].unit);
    for (std::size_t i = 0; i < n; ++i) {
      if (values[i].empty()) continue;
      std::string detail(label);
      if (!detail.empty()) detail += ' ';
      detail += values[i];
      if (namesUnit(unit)) detail += " " + std::string(unit);
      details[i].push_back(std::move(detail));
    }
  }

  auto join = [&](std::size_t i) {
    std::string name = bases[i];
    for (std::size_t d = 0; d < details[i].size(); ++d) {
      name += d == 0 ? " (" : ", ";
      name += details[i][d];
    }
    if (!details[i].empty()) name += ")";
    return name;
  };
  std::vector<std::string> names(n);
  for (std::size_t i = 0; i < n; ++i) names[i] = join(i);
  // Where two are still alike, each of them gets its number. Two numbered
  // names differ in their ends; a numbered one can still meet a name that
  // a file gave as it is ("a", "a", "a (Nr. 1)"), so this repeats until
  // every name is one of its own, numbering at least one more each time.
  std::vector<bool> numbered(n);
  for (bool alike = true; alike;) {
    alike = false;
    std::map<std::string, int> uses;
    for (const std::string& name : names) ++uses[name];
    for (std::size_t i = 0; i < n; ++i) {
      if (uses[names[i]] < 2 || numbered[i]) continue;
      alike = true;
      numbered[i] = true;
      details[i].push_back(std::string("Nr. ").append(std::to_string(i + 1)));
    }
    for (std::size_t i = 0; i < n; ++i) names[i] = join(i);
  }
  return names;
}

}  // namespace kanwand
