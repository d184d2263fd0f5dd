/*
 * Computes a background under a spectrum and takes it off the smoothed counts, by one of two
 * routes that write the same columns. In the first, integrateBackground leaves running sums in
 * Shirley, and subtractBackground later scales them in place, once the smoothed counts and their
 * peak exist. In the second, fitIterativeBackground has iterativeShirley work in double, then
 * stores the result and measures the area. The columns are indexed, not grown, so they must
 * already hold one value per row.
 */
#include "spectrum/shirley.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/numeric.h"

namespace kanwand {

void integrateBackground(SpectrumTable& table) {
  std::size_t n = table.rows();
  if (n == 0) return;
  table.Shirley[n - 1] = table.counts[n - 1];
  // Counts 1, 2, 3 become 6, 5, 3.
  for (std::size_t k = n - 1; k-- > 0;) table.Shirley[k] = table.Shirley[k + 1] + table.counts[k];
}

Valley findValley(const SpectrumTable& table, Peak peak) {
  Valley valley{0, peak.value};
  std::size_t third = table.rows() / 3;
  for (std::size_t i = peak.channel; i < third; ++i) {
    if (table.smooth[i] < static_cast<float>(valley.value)) {
      // The kept value loses its fraction: after 7.9 is stored as 7, a later 7.5 does not replace
      // it.
      valley.value = truncToInt32(table.smooth[i]);
      valley.channel = i;
    }
  }
  return valley;
}

void subtractBackground(SpectrumTable& table, Peak peak) {
  std::size_t n = table.rows();
  if (n == 0) return;
  const std::vector<float>& smooth = table.smooth;
  std::vector<float>& shirley = table.Shirley;

  std::size_t v = findValley(table, peak).channel;
  std::size_t p = peak.channel;
  // With smooth 20 and integral 100 at the valley the factor is 0.2. An integral of 400 at the
  // peak would become 80; if the curve is only 60 there, the factor drops to 60 / 400 = 0.15.
  float factor = smooth[v] / shirley[v];
  // The product of two floats is exact in double: compared unrounded.
  if (static_cast<double>(shirley[p]) * factor > static_cast<double>(smooth[p])) {
    factor = smooth[p] / shirley[p];
  }
  for (std::size_t i = 0; i < n; ++i) {
    shirley[i] *= factor;
    table.oU[i] = shirley[i] > smooth[i] ? 1.0f : smooth[i] - shirley[i];
  }
}

namespace {

// The mean of `count` counts from `first` on.
double mean(std::span<const float> y, std::size_t first, std::size_t count) {
  double sum = 0.0;
  for (std::size_t i = first; i < first + count; ++i) sum += y[i];
  return sum / static_cast<double>(count);
}

}  // namespace

bool iterativeShirley(std::span<const float> E, std::span<const float> y, std::vector<double>& background) {
  std::size_t n = y.size();
  background.assign(n, 0.0);
  if (n == 0) return true;
  if (!std::all_of(y.begin(), y.end(), [](float v) { return std::isfinite(v); })) {
    background.assign(n, NAN);
    return true;
  }
  std::size_t m = std::min<std::size_t>(5, n);
  double a = mean(y, 0, m);
  double b = mean(y, n - m, m);
  double tolerance = 1e-6 * std::fabs(a - b);

  std::vector<double>& B = background;
  std::fill(B.begin(), B.end(), b);
  std::vector<double> S(n);
  for (int round = 1; round <= kShirleyRounds; ++round) {
    S[n - 1] = 0.0;
    double right = std::max(y[n - 1] - B[n - 1], 0.0);
    for (std::size_t i = n - 1; i-- > 0;) {
      double left = std::max(y[i] - B[i], 0.0);
      // The absolute width lets the energies rise or fall along the rows.
      S[i] = S[i + 1] + (left + right) / 2.0 * std::fabs(static_cast<double>(E[i + 1]) - E[i]);
      right = left;
    }
    // No area lies above the background, and S[0] is the divisor below, so the rounds must end
    // here. A single row always takes this exit.
    if (S[0] == 0.0) {
      for (std::size_t i = 0; i < n; ++i) {
        B[i] = n == 1 ? a : a + (b - a) * static_cast<double>(i) / static_cast<double>(n - 1);
      }
      return true;
    }
    double moved = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      // Row 0 gets a and the last row b; with a = 10, b = 4 and half the area to the right, F is
      // 7.
      double F = b + (a - b) * S[i] / S[0];
      double next = round == 1 ? F : (B[i] + F) / 2.0;
      moved = std::max(moved, std::fabs(next - B[i]));
      B[i] = next;
    }
    if (!(moved > tolerance)) return true;
  }
  return false;
}

double areaOverBackground(const SpectrumTable& table) {
  double area = 0.0;
  for (std::size_t i = 0; i + 1 < table.rows(); ++i) {
    // Differences keep their sign, so counts below the background reduce the area.
    double left = static_cast<double>(table.counts[i]) - table.Shirley[i];
    double right = static_cast<double>(table.counts[i + 1]) - table.Shirley[i + 1];
    area += (left + right) / 2.0 * std::fabs(static_cast<double>(table.eV[i + 1]) - table.eV[i]);
  }
  return area;
}

ShirleyFit fitIterativeBackground(SpectrumTable& table) {
  std::vector<double> background;
  ShirleyFit fit;
  fit.settled = iterativeShirley(table.eV, table.counts, background);
  for (std::size_t i = 0; i < table.rows(); ++i) {
    table.Shirley[i] = narrow(background[i]);
    table.oU[i] = narrow(static_cast<double>(table.smooth[i]) - table.Shirley[i]);
  }
  // Must follow the loop, as it reads the Shirley column just filled.
  fit.area = areaOverBackground(table);
  return fit;
}

}  // namespace kanwand
