// The table that the project file shows: one row per channel, six float
// columns, in the order of the file.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace kanwand {

struct SpectrumTable {
  std::vector<float> eV;        // energy of the channel
  std::vector<float> counts;    // counts as read
  std::vector<float> Normiert;  // counts over their total
  std::vector<float> Shirley;   // background
  std::vector<float> oU;        // smoothed counts minus background
  std::vector<float> smooth;    // smoothed counts

  static constexpr int kColumns = 6;

  std::size_t rows() const { return counts.size(); }
  // The columns in file order.
  std::array<const std::vector<float>*, kColumns> columns() const {
    return {&eV, &counts, &Normiert, &Shirley, &oU, &smooth};
  }
};

// A table of counts.size() rows that takes over the counts; the other
// columns start at 0.
SpectrumTable makeSpectrumTable(std::vector<float> counts);

// eV[i] = i * step + start with step = (end - start) / (rows - 1), each
// rounded to float when stored.
void fillEnergyAxis(SpectrumTable& table, float start, float end);

// Normiert[i] = counts[i] / total, the total summed in float from the first
// channel on. A total of 0 gives NaN and infinities, as IEEE division does.
void normaliseCounts(SpectrumTable& table);

}  // namespace kanwand
