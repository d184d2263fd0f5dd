/*
 * Helpers for building and finishing a SpectrumFile: axis arithmetic, checks of dates and times,
 * the order of points, and the test for count rates. They share no state; each works on its
 * arguments alone. Those that change a spectrum treat its per-point vectors together, so that
 * index i keeps meaning the same point in all of them.
 */
#include "measurement/spectrum_file.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/text.h"

namespace kanwand {

double energyDifference(double a, double b) {
  double d = a - b;
  // The tolerance is relative to the larger operand: for 1486.61 it is about 1.5e-9, so a
  // remainder of 2.3e-13 becomes 0. A NaN operand fails the comparison and stays NaN.
  return std::fabs(d) <= 1e-12 * std::max(std::fabs(a), std::fabs(b)) ? 0.0 : d;
}

double regularAxisAt(double start, double step, std::int64_t i) {
  return energyDifference(start, -static_cast<double>(i) * step);
}

bool isKnownDate(std::int64_t year, std::int64_t month, std::int64_t day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

void setTimeOfDay(Spectrum& spectrum, double hour, double minute, double second) {
  // NaN fails the first comparison. The range is checked before the casts below, which are
  // undefined for a double that does not fit. One bad part clears all three: 12:30:59.5 gives
  // 0:00:00.
  auto whole = [](double value, double most) { return value >= 0 && value <= most && value == std::floor(value); };
  const bool time = whole(hour, 23) && whole(minute, 59) && whole(second, 59);
  spectrum.hour = time ? static_cast<std::int64_t>(hour) : 0;
  spectrum.minute = time ? static_cast<std::int64_t>(minute) : 0;
  spectrum.second = time ? static_cast<std::int64_t>(second) : 0;
}

SpectrumFile keptOrRefused(SpectrumFile file, ReadError error) {
  if (error.kind == ReadError::Kind::none) return file;
  SpectrumFile refused;
  refused.error = std::move(error);
  return refused;
}

void dropValues(SpectrumFile& file) {
  file.valuesKept = false;
  for (Spectrum& spectrum : file.spectra) {
    // Swapping with an empty temporary releases the memory, which clear() would leave reserved.
    std::vector<float>().swap(spectrum.energies);
    std::vector<float>().swap(spectrum.counts);
    std::vector<float>().swap(spectrum.transmission);
  }
}

void orderFromHighBindingEnergy(Spectrum& spectrum) {
  bool reverse = false;
  if (spectrum.abscissa == Abscissa::bindingEnergy) reverse = spectrum.firstEnergy < spectrum.lastEnergy;
  if (spectrum.abscissa == Abscissa::kineticEnergy) reverse = spectrum.firstEnergy > spectrum.lastEnergy;
  if (!reverse) return;
  // The end energies are swapped along with the points, so a second call finds the order right and
  // changes nothing.
  std::swap(spectrum.firstEnergy, spectrum.lastEnergy);
  std::reverse(spectrum.energies.begin(), spectrum.energies.end());
  std::reverse(spectrum.counts.begin(), spectrum.counts.end());
  std::reverse(spectrum.transmission.begin(), spectrum.transmission.end());
}

std::string regionName(const Spectrum& spectrum) {
  std::string_view region = trimBlanks(spectrum.region);
  if (region.empty()) region = trimBlanks(spectrum.name);
  return std::string(region);
}

bool namesCountRate(std::string_view text) {
  std::string lower(trimBlanks(text));
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Compared whole, because as a substring it would also be found in "11/s".
  if (lower == "1/s") return true;
  for (std::string_view rate : {"c/s", "counts/s", "count/s", "per second", "count rate"}) {
    if (lower.find(rate) != std::string::npos) return true;
  }
  auto letterOrDigit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  // Each occurrence is tried: "xcps cps" fails at 1 and matches at 5.
  for (std::size_t at = lower.find("cps"); at != std::string::npos; at = lower.find("cps", at + 1)) {
    const bool alone = (at == 0 || !letterOrDigit(lower[at - 1])) &&
                       (at + 3 == lower.size() || !letterOrDigit(lower[at + 3]));
    if (alone) return true;
  }
  return false;
}

}  // namespace kanwand
