/*
 * Checks how the spectra of a file are grouped into series, and which x values a profile over a
 * series gets. findSeries returns each series with its region, the indices of its members in
 * file.spectra and, where one fits, the index of a variable. profileAbscissa takes the file
 * together with such a series and turns that choice into one number per member. The tests build
 * their files in memory from a few fields of Spectrum.
 */
#include "spectrum/series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kanwand {
namespace {

// Sets neither region nor energies; tests that need them add them afterwards.
Spectrum spectrum(std::string name, std::int64_t points, float first, float last, std::vector<double> variables = {}) {
  Spectrum s;
  s.name = std::move(name);
  s.points = points;
  s.firstEnergy = first;
  s.lastEnergy = last;
  s.variables = std::move(variables);
  return s;
}

std::vector<std::vector<std::size_t>> membersOf(const std::vector<Series>& series) {
  std::vector<std::vector<std::size_t>> members;
  for (const Series& s : series) members.push_back(s.members);
  return members;
}

// Members must agree in name apart from outer blanks, in point count and in both ends. A spectrum
// without a partner forms no series, nor do unnamed ones, even when alike. Series come in the
// order of their first members.
TEST(FindSeries, SameRegionPointsAndEnds) {
  SpectrumFile file;
  file.spectra = {
      spectrum("C 1s", 100, 295, 280),     // 0
      spectrum("O 1s", 100, 540, 525),     // 1: alone
      spectrum(" C 1s ", 100, 295, 280),   // 2: the same region
      spectrum("C 1s", 100, 300, 280),     // 3: another axis
      spectrum("C 1s", 50, 295, 280),      // 4: other points
      spectrum("", 100, 295, 280),         // 5: no region
      spectrum("", 100, 295, 280),         // 6
      spectrum("C 1s", 100, 295, 280),     // 7
      spectrum("Survey", 1351, 1350, 0),   // 8
      spectrum("C 1s", 100, 300, 280),     // 9: with 3
  };
  std::vector<Series> series = findSeries(file);
  EXPECT_EQ(membersOf(series), (std::vector<std::vector<std::size_t>>{{0, 2, 7}, {3, 9}}));
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[0].region, "C 1s");
  EXPECT_EQ(series[1].region, "C 1s");

  // A VAMAS block's region is its species and transition, not the
  // identifier that numbers it.
  SpectrumFile vamas;
  // The three names differ, so grouping by name would find nothing here.
  for (const char* id : {"In 3d5 1", "In 3d5 2", "In 3d5 3"}) {
    vamas.spectra.push_back(spectrum(id, 10, 450, 440));
    vamas.spectra.back().region = "In 3d5";
  }
  series = findSeries(vamas);
  EXPECT_EQ(membersOf(series), (std::vector<std::vector<std::size_t>>{{0, 1, 2}}));
  ASSERT_EQ(series.size(), 1u);
  EXPECT_EQ(series[0].region, "In 3d5");
  EXPECT_EQ(findSeries(SpectrumFile{}).size(), 0u);
}

// Spectra are one series only where each eV value of one is that of the
// others: where the file keeps its values, every one of them; where it does
// not, the ends, which are all that is known.
TEST(FindSeries, EveryEnergyAlike) {
  struct Case {
    const char* what;
    bool kept;
    std::vector<std::vector<float>> energies;  // per spectrum, all of one region
    std::vector<std::vector<std::size_t>> series;
  };
  // The next float after 701, about 0.00006 higher: energies are compared without any tolerance.
  const float aFloatAbove = std::nextafter(701.0f, 702.0f);
  // The rows for -0 and NaN call for comparison by value, not by bytes. 0 and -0 differ in their
  // bits but are equal, while a NaN equals nothing, itself included, so even two identical lists
  // holding one stay apart.
  const Case cases[] = {
      {"all alike", true, {{700, 701, 702}, {700, 701, 702}, {700, 701, 702}}, {{0, 1, 2}}},
      {"the second other between its ends", true, {{700, 701, 702}, {700, 700.5f, 702}, {700, 701, 702}}, {{0, 2}}},
      {"two of each, in the order of their first spectra", true,
       {{700, 700.5f, 702}, {700, 701, 702}, {700, 701, 702}, {700, 700.5f, 702}}, {{0, 3}, {1, 2}}},
      {"a float apart", true, {{700, 701, 702}, {700, aFloatAbove, 702}}, {}},
      {"0 and -0 are one value", true, {{1, 0, -1}, {1, -0.0f, -1}}, {{0, 1}}},
      {"an energy that is NaN", true, {{700, 701, 702}, {700, NAN, 702}, {700, NAN, 702}}, {}},
      {"not kept: the ends alike", false, {{700, 701, 702}, {700, 700.5f, 702}}, {{0, 1}}},
      {"not kept: the same points and first value, another last", false, {{700, 701, 702}, {700, 701, 703}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpectrumFile file;
    file.valuesKept = c.kept;
    for (const std::vector<float>& energies : c.energies) {
      // Point count and ends come from the row itself, so it must not be empty. Where these agree,
      // only the values in between can separate the spectra.
      file.spectra.push_back(spectrum("Fe 2p", static_cast<std::int64_t>(energies.size()), energies.front(),
                                      energies.back()));
      // Without kept values findSeries sees just the points and ends, so 700.5 against 701 in the
      // middle goes unnoticed and the two spectra are joined.
      if (c.kept) file.spectra.back().energies = energies;
    }
    EXPECT_EQ(membersOf(findSeries(file)), c.series);
  }
}

// The variable chosen is the first whose value is present and different in every member. In {1,
// 1}, {1, 2}, {2, 3} the first column repeats 1, so column 1 is taken and x is 1, 2, 3. Columns
// are not combined: in the "neither" row the pairs are distinct, yet x falls back to the
// positions, counted from 1.
TEST(FindSeries, ProfileAbscissa) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> variables;  // per member
    // Index into file.variables, empty when the positions serve as x.
    std::optional<std::size_t> variable;
    std::vector<double> x;
  };
  const Case cases[] = {
      {"the etch time", {{0, 1}, {30, 1}, {60, 1}}, 0, {0, 30, 60}},
      // The group repeats; the cycle alone tells every member apart.
      {"the first that differs in every member", {{1, 1}, {1, 2}, {2, 3}}, 1, {1, 2, 3}},
      {"no variable: the positions", {}, std::nullopt, {1, 2, 3}},
      {"neither group nor cycle alone", {{1, 1}, {1, 2}, {2, 1}}, std::nullopt, {1, 2, 3}},
      {"a member without the value", {{0}, {NAN}, {60}}, std::nullopt, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpectrumFile file;
    file.variables = {{"Etch Time", "s"}, {"Cycle", ""}};
    for (std::size_t i = 0; i < 3; ++i) {
      // Region, points and ends are the same for all three, so they form one series and the
      // variables alone decide the outcome. A row may give fewer values than the file has
      // variables.
      file.spectra.push_back(spectrum("Sn 3d", 20, 500, 480, c.variables.empty() ? std::vector<double>{} : c.variables[i]));
    }
    std::vector<Series> series = findSeries(file);
    // Stops the test before series[0] could be read from an empty vector.
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0].variable, c.variable);
    EXPECT_EQ(profileAbscissa(file, series[0]), c.x);
  }
}

}  // namespace
}  // namespace kanwand
