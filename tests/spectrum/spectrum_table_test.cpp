/*
 * Checks how fillEnergyAxis fills eV and normaliseCounts fills Normiert, each on a new table from
 * makeSpectrumTable, mostly by exact float equality so that a change in rounding shows.
 */
#include "spectrum/spectrum_table.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kanwand {
namespace {

SpectrumTable axis(std::size_t rows, float start, float end) {
  SpectrumTable table = makeSpectrumTable(std::vector<float>(rows, 1.0f));
  fillEnergyAxis(table, start, end);
  return table;
}

TEST(FillEnergyAxis, StepsFromStartToEnd) {
  EXPECT_EQ(axis(3, 100, 102).eV, (std::vector<float>{100, 101, 102}));
  // A falling axis takes a negative step: (280 - 300) / 4 = -5.
  EXPECT_EQ(axis(5, 300, 280).eV, (std::vector<float>{300, 295, 290, 285, 280}));

  // 401 rows span 400 intervals, so the step is 20 / 400 = 0.05.
  SpectrumTable c1s = axis(401, 280, 300);
  EXPECT_EQ(c1s.eV[0], 280.0f);
  EXPECT_EQ(c1s.eV[1], 280.05f);
  EXPECT_EQ(c1s.eV[400], 300.0f);
  // The step is stored as a float before it is multiplied.
  EXPECT_EQ(c1s.eV[123], static_cast<float>(123 * static_cast<double>(0.05f) + 280.0));
}

TEST(NormaliseCounts, DividesByTheFloatTotal) {
  SpectrumTable table = makeSpectrumTable({1, 2, 3, 4});
  normaliseCounts(table);
  EXPECT_EQ(table.Normiert, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));

  // The total is summed in float: 2^24 + 1 is lost, the ratio stays 1/2.
  SpectrumTable rounded = makeSpectrumTable({16777216.0f, 1.0f, 16777216.0f});
  normaliseCounts(rounded);
  EXPECT_EQ(rounded.Normiert[0], 0.5f);
}

TEST(NormaliseCounts, ZeroTotalGivesIeeeResults) {
  // The counts cancel to a total of 0, so the divisions are 0/0, 5/0 and -5/0.
  SpectrumTable table = makeSpectrumTable({0, 5, -5});
  normaliseCounts(table);
  EXPECT_TRUE(std::isnan(table.Normiert[0]));
  EXPECT_EQ(table.Normiert[1], INFINITY);
  EXPECT_EQ(table.Normiert[2], -INFINITY);
}

}  // namespace
}  // namespace kanwand
