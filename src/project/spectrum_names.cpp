#include "project/spectrum_names.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

#include "base/text.h"
#include "project/number_text.h"
#include "project/project_writer.h"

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

// How many of the names are alike, by name.
std::map<std::string, int> uses(const std::vector<std::string>& names) {
  std::map<std::string, int> count;
  for (const std::string& name : names) ++count[name];
  return count;
}

// The value in decimal with leading zeros to `width` digits.
std::string padded(std::int64_t value, std::size_t width) {
  std::string text = intText(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

std::string dateText(std::int64_t year, std::int64_t month, std::int64_t day) {
  if (!isKnownDate(year, month, day)) return "unbekannt";
  return padded(day, 2) + "." + padded(month, 2) + "." + padded(year, 4);
}

std::string tableDate(const Spectrum& spectrum) {
  if (!isKnownDate(spectrum.year, spectrum.month, spectrum.day)) return std::string(kProjectDate);
  return dateText(spectrum.year, spectrum.month, spectrum.day) + " " + padded(spectrum.hour, 2) + ":" +
         padded(spectrum.minute, 2) + ":" + padded(spectrum.second, 2);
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
  if (namesUnit(unit)) {
    text += ' ';
    text += unit;
  }
  return text;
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
    for (std::size_t i = 0; i < n; ++i) {
      if (values[i].empty()) continue;
      std::string detail(label);
      if (!detail.empty()) detail += ' ';
      detail += variableValueText(file.variables[v], file.spectra[i].variables[v]);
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
    std::map<std::string, int> count = uses(names);
    for (std::size_t i = 0; i < n; ++i) {
      if (count[names[i]] < 2 || numbered[i]) continue;
      alike = true;
      numbered[i] = true;
      details[i].push_back(std::string("Nr. ").append(std::to_string(i + 1)));
    }
    for (std::size_t i = 0; i < n; ++i) names[i] = join(i);
  }
  return names;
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
