/*
 * Builds a spectrum's columns around its counts, then fills the energy and normalised columns in
 * place; both fills rely on makeSpectrumTable having sized those columns.
 */
#include "spectrum/spectrum_table.h"

#include <utility>

#include "base/column.h"
#include "base/numeric.h"

namespace kanwand {

SpectrumTable makeSpectrumTable(std::vector<float> counts) {
  SpectrumTable table;
  // The size is taken before the move, which may leave counts empty.
  std::size_t n = counts.size();
  table.counts = std::move(counts);
  makeColumns({&table.eV, &table.Normiert, &table.Shirley, &table.oU, &table.smooth}, n);
  return table;
}

void fillEnergyAxis(SpectrumTable& table, float start, float end) {
  std::size_t n = table.rows();
  if (n == 0) return;
  double first = start;
  double step = narrow((static_cast<double>(end) - first) / static_cast<double>(n - 1));
  for (std::size_t i = 0; i < n; ++i) {
    // Multiplying by i, not adding step repeatedly, keeps rounding errors from accumulating.
    table.eV[i] = narrow(static_cast<double>(i) * step + first);
  }
}

void normaliseCounts(SpectrumTable& table) {
  float total = 0.0f;
  for (float c : table.counts) total += c;
  for (std::size_t i = 0; i < table.rows(); ++i) table.Normiert[i] = table.counts[i] / total;
}

}  // namespace kanwand
