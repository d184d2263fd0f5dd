#include "spectrum/shirley.h"

#include "base/numeric.h"

namespace kanwand {

void integrateBackground(SpectrumTable& table) {
  std::size_t n = table.rows();
  if (n == 0) return;
  table.Shirley[n - 1] = table.counts[n - 1];
  for (std::size_t k = n - 1; k-- > 0;) table.Shirley[k] = table.Shirley[k + 1] + table.counts[k];
}

Valley findValley(const SpectrumTable& table, Peak peak) {
  Valley valley{0, peak.value};
  std::size_t third = table.rows() / 3;
  for (std::size_t i = peak.channel; i < third; ++i) {
    if (table.smooth[i] < static_cast<float>(valley.value)) {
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

}  // namespace kanwand
