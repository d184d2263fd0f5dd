#include "spectrum/cross_sections.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kanwand {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLowestEv = 1000.0;
constexpr double kHighestEv = 10000.0;
constexpr int kLastZ = 98;

struct ElementRow {
  std::string_view symbol;
  double atomicWeight;
};

// One subshell with an edge in xraylib. nodeCount -1: xraylib has no cross
// section of it; 0: its edge lies above 10000 eV.
struct SubshellRow {
  int z;
  int shell;
  double edgeEv;
  int firstNode;
  int nodeCount;
};

// A node of a subshell's cross section. Up to the next node, ln(barn) runs
// along the chord over ln(energy), bowed by `bow`:
//   ln b = ln b0 + t (ln b1 - ln b0) + bow t (1 - t),
//   t = (ln E - ln E0) / (ln E1 - ln E0).
struct NodeRow {
  double energyEv;
  double barn;
  double bow;
};

// kElements, kSubshells (ordered by Z, then subshell) and kNodes.
#include "spectrum/cross_sections_table.inc"

// ln 2 in two parts: the upper one has its last 32 bits zero, so that its
// product with a whole number below 2^21 is exact (the split of fdlibm).
constexpr double kLn2Upper = 6.93147180369123816490e-01;
constexpr double kLn2Lower = 1.90821492927058770002e-10;

// ln x for finite x > 0, and e^y below, from + - * / and the exact frexp,
// ldexp and floor alone. The C libraries' log and exp may differ in the last
// bit (glibc against mingw's runtime), and a value printed with 6 digits
// could then differ between Linux and Windows; these give the same bits on
// every platform, within about 2e-16 of the true value.
double portableLog(double x) {
  int exponent = 0;
  double m = std::frexp(x, &exponent);  // x = m 2^exponent, 0.5 <= m < 1
  if (m < 0.70710678118654752) {
    m *= 2.0;
    --exponent;
  }
  // ln m = 2 atanh s = 2 (s + s^3/3 + s^5/5 + ...), |s| <= 0.172: the terms
  // after s^25/25 lie below 1e-19 of the sum.
  const double s = (m - 1.0) / (m + 1.0);
  const double z = s * s;
  double series = 1.0 / 25.0;
  for (int k = 11; k >= 0; --k) series = series * z + 1.0 / static_cast<double>(2 * k + 1);
  const double e = static_cast<double>(exponent);
  return e * kLn2Upper + (e * kLn2Lower + 2.0 * s * series);
}

double portableExp(double y) {
  // y = k ln 2 + r, |r| <= ln 2 / 2; e^r by its Taylor series to r^17/17!
  // (the rest lies below 1e-24).
  const double k = std::floor(y * 1.44269504088896340736 + 0.5);
  const double r = (y - k * kLn2Upper) - k * kLn2Lower;
  double inverseFactorial[18];
  inverseFactorial[0] = 1.0;
  for (int n = 1; n < 18; ++n) inverseFactorial[n] = inverseFactorial[n - 1] / static_cast<double>(n);
  double sum = inverseFactorial[17];
  for (int n = 16; n >= 0; --n) sum = sum * r + inverseFactorial[n];
  return std::ldexp(sum, static_cast<int>(k));
}

const SubshellRow* findRow(int z, Subshell shell) {
  const int s = static_cast<int>(shell);
  const SubshellRow* end = std::end(kSubshells);
  const SubshellRow* row = std::lower_bound(
      std::begin(kSubshells), end, std::pair{z, s},
      [](const SubshellRow& r, std::pair<int, int> key) { return std::pair{r.z, r.shell} < key; });
  return row != end && row->z == z && row->shell == s ? row : nullptr;
}

constexpr std::array<SubshellLevel, kSubshellCount> kLevels = {{
    {1, 0, 1},
    {2, 0, 1}, {2, 1, 1}, {2, 1, 3},
    {3, 0, 1}, {3, 1, 1}, {3, 1, 3}, {3, 2, 3}, {3, 2, 5},
    {4, 0, 1}, {4, 1, 1}, {4, 1, 3}, {4, 2, 3}, {4, 2, 5}, {4, 3, 5}, {4, 3, 7},
    {5, 0, 1}, {5, 1, 1}, {5, 1, 3}, {5, 2, 3}, {5, 2, 5}, {5, 3, 5}, {5, 3, 7},
    {6, 0, 1}, {6, 1, 1}, {6, 1, 3}, {6, 2, 3}, {6, 2, 5},
}};

constexpr std::array<Subshell, kSubshellCount> kAllSubshells = [] {
  std::array<Subshell, kSubshellCount> all{};
  for (int s = 0; s < kSubshellCount; ++s) all[static_cast<std::size_t>(s)] = static_cast<Subshell>(s);
  return all;
}();

}  // namespace

SubshellLevel subshellLevel(Subshell shell) {
  const auto s = static_cast<std::size_t>(shell);
  return s < kLevels.size() ? kLevels[s] : SubshellLevel{};
}

std::span<const Subshell> subshellsOf(int n, int l) {
  // A level's subshells stand next to each other in xraylib's order.
  std::size_t first = 0;
  while (first < kLevels.size() && !(kLevels[first].n == n && kLevels[first].l == l)) ++first;
  std::size_t last = first;
  while (last < kLevels.size() && kLevels[last].n == n && kLevels[last].l == l) ++last;
  return std::span<const Subshell>(kAllSubshells).subspan(first, last - first);
}

std::string_view elementSymbol(int z) {
  return z >= 1 && z <= kLastZ ? kElements[z - 1].symbol : std::string_view();
}

int elementNumber(std::string_view symbol) {
  for (int z = 1; z <= kLastZ; ++z) {
    if (kElements[z - 1].symbol == symbol) return z;
  }
  return 0;
}

double atomicWeight(int z) {
  return z >= 1 && z <= kLastZ ? kElements[z - 1].atomicWeight : kNaN;
}

double edgeEnergy(int z, Subshell shell) {
  const SubshellRow* row = findRow(z, shell);
  return row != nullptr ? row->edgeEv : kNaN;
}

double crossSection(int z, Subshell shell, double photonEnergyEv) {
  const SubshellRow* row = findRow(z, shell);
  if (row == nullptr || row->nodeCount < 0) return kNaN;
  if (!(photonEnergyEv >= kLowestEv && photonEnergyEv <= kHighestEv)) return kNaN;
  if (photonEnergyEv < row->edgeEv) return 0.0;
  // The first node lies at max(1000 eV, edge), the last at 10000 eV.
  const NodeRow* first = kNodes + row->firstNode;
  const NodeRow* last = first + row->nodeCount;
  const NodeRow* above = std::upper_bound(
      first, last, photonEnergyEv,
      [](double e, const NodeRow& node) { return e < node.energyEv; });
  const NodeRow& low = *(above - 1);
  if (low.energyEv == photonEnergyEv) return low.barn;
  const NodeRow& high = *above;
  const double lowLogE = portableLog(low.energyEv);
  const double t = (portableLog(photonEnergyEv) - lowLogE) / (portableLog(high.energyEv) - lowLogE);
  const double lowLogB = portableLog(low.barn);
  const double highLogB = portableLog(high.barn);
  return portableExp(lowLogB + t * (highLogB - lowLogB) + low.bow * t * (1.0 - t));
}

}  // namespace kanwand
