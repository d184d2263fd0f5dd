#include "spectrum/composition.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "base/numeric.h"
#include "spectrum/core_level.h"
#include "spectrum/cross_sections.h"

namespace kanwand {

namespace {

constexpr double kNone = CompositionRow::kNone;

// A subshell of the level, at the spectrum's excitation energy.
struct Edge {
  Subshell shell;
  int twoJ = 0;
  double edge = kNone;   // the edge energy, eV
  double sigma = kNone;  // barn per atom
};

// A spectrum's row with what its step needs besides: I / F.
struct Assessed {
  CompositionRow row;
  double ratio = kNone;
};

// The binding energy of point j of a spectrum's table.
double bindingEnergyAt(const Spectrum& s, const SpectrumTable& table, std::size_t j) {
  double e = table.eV[j];
  return s.abscissa == Abscissa::bindingEnergy ? e : energyDifference(s.excitationEnergy, e);
}

// The point whose binding energy lies nearest e, the first of the same
// distance; none where no point has a binding energy.
std::optional<std::size_t> nearestPoint(const Spectrum& s, const SpectrumTable& table, double e) {
  std::optional<std::size_t> nearest;
  double best = 0.0;
  for (std::size_t j = 0; j < table.eV.size(); ++j) {
    double distance = std::fabs(bindingEnergyAt(s, table, j) - e);
    if (std::isnan(distance)) continue;
    if (!nearest || distance < best) {
      nearest = j;
      best = distance;
    }
  }
  return nearest;
}

// The subshells of the level, j = l + 1/2 first, with their edges and
// cross sections at hv.
std::vector<Edge> subshellsAt(const CoreLevelName& line, double hv) {
  std::vector<Edge> subshells;
  for (Subshell shell : subshellsOf(line.n, line.l)) {
    subshells.push_back({shell, subshellLevel(shell).twoJ, edgeEnergy(line.z, shell),
                         crossSection(line.z, shell, hv)});
  }
  std::stable_sort(subshells.begin(), subshells.end(),
                   [](const Edge& a, const Edge& b) { return a.twoJ > b.twoJ; });
  return subshells;
}

// A spectrum's row up to its step: the first mark that applies before
// "Nebenlinie", or its factor and I / F.
Assessed assess(const Spectrum& s, const SpectrumTable& table, const ShirleyFit& fit, std::size_t index) {
  Assessed a;
  CompositionRow& row = a.row;
  row.spectrum = index;
  row.area = narrow(fit.area);
  row.hv = s.excitationEnergy;
  if (!s.countsPerSecond) row.time = s.dwellTime * s.scans;

  std::optional<CoreLevelName> line = coreLevelOf(s);
  if (!line) {
    row.mark = kNoElement;
    return a;
  }
  row.element = elementSymbol(line->z);
  if (line->auger) {
    row.mark = kAuger;
    return a;
  }
  row.line = lineText(*line);
  if (s.atomicNumber != 0 && s.atomicNumber != line->z) {
    row.mark = kOtherAtomicNumber;
    return a;
  }
  const double hv = s.excitationEnergy;
  if (!(std::isfinite(hv) && hv > 0.0)) {
    row.mark = kNoExcitationEnergy;
    return a;
  }
  std::vector<Edge> subshells = subshellsAt(*line, hv);
  auto known = [](const Edge& sub) { return std::isfinite(sub.edge) && std::isfinite(sub.sigma); };
  if (s.abscissa == Abscissa::other || std::none_of(subshells.begin(), subshells.end(), known)) {
    row.mark = kUnknownLevel;
    return a;
  }

  // The binding-energy range of the points, and the subshells that may
  // stand for the area: an edge within the widened range, below hv, and
  // a cross section at hv.
  double low = kNone;
  double high = kNone;
  for (std::size_t j = 0; j < table.eV.size(); ++j) {
    double e = bindingEnergyAt(s, table, j);
    if (!std::isfinite(e)) continue;
    low = std::isnan(low) ? e : std::min(low, e);
    high = std::isnan(high) ? e : std::max(high, e);
  }
  std::erase_if(subshells, [&](const Edge& sub) {
    return !(known(sub) && sub.edge >= low - kLevelWindow && sub.edge <= high + kLevelWindow && sub.edge < hv &&
             sub.sigma > 0.0);
  });
  if (subshells.empty()) {
    row.mark = kLevelOutOfRange;
    return a;
  }
  std::vector<Edge> counted;
  for (const Edge& sub : subshells) {
    if (sub.edge >= low && sub.edge <= high) counted.push_back(sub);
  }
  if (counted.empty()) {
    auto distance = [&](const Edge& sub) { return std::max(low - sub.edge, sub.edge - high); };
    counted.push_back(*std::min_element(subshells.begin(), subshells.end(),
                                        [&](const Edge& x, const Edge& y) {
                                          return distance(x) < distance(y);
                                        }));
  }

  // Sigma, F and the values of the subshell of the largest cross section.
  row.sigma = 0.0;
  row.factor = 0.0;
  bool transmissionValid = true;
  const Edge* largest = nullptr;
  for (const Edge& sub : counted) {
    if (!row.level.empty()) row.level += '+';
    row.level += subshellText(line->n, line->l, sub.twoJ);
    const double ke = hv - sub.edge;
    double t = std::pow(ke, -0.5);
    if (!s.transmission.empty()) {
      std::optional<std::size_t> j;
      if (s.transmission.size() == table.eV.size()) j = nearestPoint(s, table, sub.edge);
      t = j ? static_cast<double>(s.transmission[*j]) : kNone;
      if (!(std::isfinite(t) && t > 0.0)) transmissionValid = false;
    }
    row.sigma += sub.sigma;
    row.factor += sub.sigma * std::pow(ke, 0.6) * t;
    if (largest == nullptr || sub.sigma > largest->sigma) {
      largest = &sub;
      row.ke = ke;
      row.transmission = t;
    }
  }
  if (!transmissionValid) row.factor = kNone;

  if (!s.countsPerSecond && !(std::isfinite(row.time) && row.time > 0.0)) {
    row.mark = kNoTime;
    return a;
  }
  if (!transmissionValid) {
    row.mark = kBadTransmission;
    return a;
  }
  const double intensity = s.countsPerSecond ? row.area : row.area / row.time;
  a.ratio = intensity / row.factor;
  return a;
}

// The step values: those of the first variable that every spectrum of a
// step gives alike and no two steps the same, else the steps' numbers.
void findStepValues(const SpectrumFile& file, Composition& c) {
  if (c.steps == 0) return;
  for (std::size_t v = 0; v < file.variables.size() && !c.stepVariable; ++v) {
    std::vector<double> values(c.steps, kNone);
    bool alike = true;
    for (const CompositionRow& row : c.rows) {
      if (row.step == 0) continue;
      const Spectrum& s = file.spectra[row.spectrum];
      double value = v < s.variables.size() ? s.variables[v] : kNone;
      double& stepValue = values[row.step - 1];
      if (std::isnan(value) || (!std::isnan(stepValue) && stepValue != value)) alike = false;
      stepValue = value;
    }
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    if (alike && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) {
      c.stepVariable = v;
      c.stepValues = std::move(values);
    }
  }
  if (!c.stepVariable) {
    for (std::size_t k = 1; k <= c.steps; ++k) c.stepValues.push_back(static_cast<double>(k));
  }
}

}  // namespace

Composition composeFile(const SpectrumFile& file, std::span<const SpectrumTable> tables,
                        std::span<const ShirleyFit> fits) {
  Composition c;
  const std::size_t n = file.spectra.size();
  if (tables.size() != n || fits.size() != n) return c;

  std::vector<double> ratios;
  // Each spectrum of a confirmed level holds the next step of its element
  // and level.
  std::map<std::pair<std::string, std::string>, std::size_t> seen;
  for (std::size_t i = 0; i < n; ++i) {
    Assessed a = assess(file.spectra[i], tables[i], fits[i], i);
    if (a.row.mark.empty()) {
      a.row.step = ++seen[{a.row.element, a.row.level}];
      c.steps = std::max(c.steps, a.row.step);
    }
    c.rows.push_back(std::move(a.row));
    ratios.push_back(a.ratio);
  }

  // In each step, an element by its line of the largest cross section.
  std::vector<std::map<std::string, std::size_t>> chosen(c.steps);
  for (std::size_t i = 0; i < n; ++i) {
    const CompositionRow& row = c.rows[i];
    if (row.step == 0) continue;
    auto [at, first] = chosen[row.step - 1].try_emplace(row.element, i);
    if (!first && row.sigma > c.rows[at->second].sigma) at->second = i;
  }
  std::vector<double> sums(c.steps, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    CompositionRow& row = c.rows[i];
    if (row.step == 0) continue;
    if (chosen[row.step - 1].at(row.element) != i) {
      row.mark = kMinorLine;
    } else if (!(std::isfinite(row.area) && row.area > 0.0)) {
      row.mark = kNoArea;
    } else {
      sums[row.step - 1] += ratios[i];
    }
  }

  for (std::size_t i = 0; i < n; ++i) {
    CompositionRow& row = c.rows[i];
    if (row.step == 0 || !row.mark.empty()) continue;
    row.atomicPercent = 100.0 * ratios[i] / sums[row.step - 1];
    if (std::find(c.elements.begin(), c.elements.end(), row.element) == c.elements.end()) {
      c.elements.push_back(row.element);
      c.elementLines.push_back(row.line);
    }
  }
  c.percent.assign(c.steps, std::vector<double>(c.elements.size(), kNone));
  for (const CompositionRow& row : c.rows) {
    if (row.step == 0 || !row.mark.empty()) continue;
    std::size_t e = static_cast<std::size_t>(std::find(c.elements.begin(), c.elements.end(), row.element) -
                                              c.elements.begin());
    c.percent[row.step - 1][e] = row.atomicPercent;
  }
  findStepValues(file, c);
  return c;
}

}  // namespace kanwand
