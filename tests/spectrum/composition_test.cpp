/*
 * Builds regions with a known energy range and peak area, passes them through composeFile and
 * checks the atomic percentages. A row gets there in stages: the name gives element and level, the
 * level has to lie near the measured range, then intensity and sensitivity factor are formed and
 * the shares within a step are scaled to 100. A row that drops out carries a mark with the reason.
 * Edge energies and cross sections are read from the program's own table, so expected values
 * follow that table and the tests cover the arithmetic and the choices.
 */
#include "spectrum/composition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "spectrum/cross_sections.h"

namespace kanwand {
namespace {

// Photon energy in eV that region() gives its spectra. Kinetic energies below are this value less
// the edge energy.
constexpr double kAlKa = 1486.6;

// The edge energy and the cross section at hv of the subshell n l j of
// element z, from the table.
Subshell subshell(int n, int l, int twoJ) {
  // subshellsOf gives the subshells sharing n and l, and twoJ, twice j, picks one: 1 for j = 1/2,
  // 3 for j = 3/2. If none fits, the test is marked as failed and 1s is returned so that there is
  // a value to go on with.
  for (Subshell s : subshellsOf(n, l)) {
    if (subshellLevel(s).twoJ == twoJ) return s;
  }
  ADD_FAILURE() << "no subshell " << n << l << twoJ;
  return *subshellsOf(1, 0).begin();
}
double edge(int z, int n, int l, int twoJ) { return edgeEnergy(z, subshell(n, l, twoJ)); }
double sigma(int z, int n, int l, int twoJ, double hv) { return crossSection(z, subshell(n, l, twoJ), hv); }

// A spectrum with its table and fit, as the stage receives them: by
// default a region of binding energy with the settings of a counted one.
struct Region {
  Spectrum spectrum;
  SpectrumTable table;
  ShirleyFit fit;
};

// Binding energies from high down to low in steps of 1 eV, low the last.
std::vector<float> axis(double high, double low) {
  // The last step may be shorter than 1 eV, so that the range ends exactly at low: axis(10, 7.5)
  // gives 10, 9, 8, 7.5. The limits of the range tests depend on this.
  std::vector<float> eV;
  for (double e = high; e > low; e -= 1.0) eV.push_back(static_cast<float>(e));
  eV.push_back(static_cast<float>(low));
  return eV;
}

// The area is set directly instead of being fitted, so the counts of 1 are mere filling. Dwell
// time and scans are present because a region of plain counts needs both.
Region region(std::string name, std::vector<float> eV, double area = 100.0) {
  Region r;
  r.spectrum.name = std::move(name);
  r.spectrum.abscissa = Abscissa::bindingEnergy;
  r.spectrum.excitationEnergy = kAlKa;
  r.spectrum.dwellTime = 0.1;
  r.spectrum.scans = 1;
  r.spectrum.points = static_cast<std::int64_t>(eV.size());
  r.table.counts.assign(eV.size(), 1.0f);
  // Has to come after the uses of eV.size() above, since the move empties the vector.
  r.table.eV = std::move(eV);
  r.fit.area = area;
  return r;
}

// The range runs from 10 eV above the edge to 10 eV below it in steps of 1 eV, so the edge lies at
// index 10. The transmission cases of EveryMark rely on that index.
Region carbon() { return region("C 1s", axis(edge(6, 1, 0, 1) + 10, edge(6, 1, 0, 1) - 10)); }

// Spectra, tables and fits are parallel lists: index i means the same region in each, and the rows
// come back in that order.
Composition compose(const std::vector<Region>& regions, std::vector<SpectrumVariable> variables = {}) {
  SpectrumFile file;
  file.variables = std::move(variables);
  std::vector<SpectrumTable> tables;
  std::vector<ShirleyFit> fits;
  for (const Region& r : regions) {
    file.spectra.push_back(r.spectrum);
    tables.push_back(r.table);
    fits.push_back(r.fit);
  }
  return composeFile(file, tables, fits);
}

TEST(ComposeFile, LevelConfirmedWithin25eVOfTheRange) {
  const double c = edge(6, 1, 0, 1);
  const double p3 = edge(26, 2, 1, 3);
  const double p1 = edge(26, 2, 1, 1);
  // The cases below need the two edges well apart, so that a range of 3 eV around one of them does
  // not contain the other.
  ASSERT_LT(p3 + 5, p1);  // Fe 2p3/2 below 2p1/2
  struct Case {
    const char* name;
    double high, low;
    const char* level;  // "" where not confirmed
  };
  // The limit of 25 eV is tested from both sides, 0.01 eV within and 0.01 eV beyond. Edges inside
  // the range take precedence over the j in the name: "Fe 2p1/2" measured around the 2p3/2 edge
  // gives 2p3/2. With no edge inside, the nearest one wins: for the range p3 - 5 to p3 - 10 that
  // is 2p3/2, 5 eV away, while 2p1/2 is more than 10 eV away.
  const Case cases[] = {
      // name        high          low           level
      {"C 1s",       c - 24.99,    c - 35,       "1s"},  // the edge just above the range
      {"C 1s",       c - 25.01,    c - 35,       ""},
      {"C 1s",       c + 35,       c + 24.99,    "1s"},  // just below
      {"C 1s",       c + 35,       c + 25.01,    ""},
      // Every subshell within the range, whatever j the name writes.
      {"Fe 2p",      p1 + 3,       p3 - 3,       "2p3/2+2p1/2"},
      {"Fe 2p1/2",   p3 + 3,       p3 - 3,       "2p3/2"},
      {"Fe2p3",      p1 + 3,       p1 - 3,       "2p1/2"},
      // None within: the nearest within 25 eV.
      {"Fe 2p",      p3 - 5,       p3 - 10,      "2p3/2"},
      {"Fe 2p",      p1 + 10,      p1 + 5,       "2p1/2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.name) + " " + std::to_string(k.high) + " " + std::to_string(k.low));
    Composition got = compose({region(k.name, axis(k.high, k.low))});
    ASSERT_EQ(got.rows.size(), 1u);
    EXPECT_EQ(got.rows[0].level, k.level);
    // An empty level goes together with the mark, so the first character of the text decides which
    // mark is expected.
    EXPECT_EQ(got.rows[0].mark, *k.level ? "" : kLevelOutOfRange);
  }
  // Both Fe 2p subshells: sigma and F sum over them (T = KE^-0.5), KE is
  // that of the larger cross section, 2p3/2.
  const double sigma3 = sigma(26, 2, 1, 3, kAlKa);
  const double sigma1 = sigma(26, 2, 1, 1, kAlKa);
  ASSERT_GT(sigma3, sigma1);
  const CompositionRow fe = compose({region("Fe 2p", axis(p1 + 3, p3 - 3))}).rows[0];
  EXPECT_DOUBLE_EQ(fe.sigma, sigma3 + sigma1);
  // The two subshells enter with their own kinetic energies. Multiplying the summed cross section
  // by one common energy would give a different factor.
  EXPECT_DOUBLE_EQ(fe.factor, sigma3 * std::pow(kAlKa - p3, 0.6) * std::pow(kAlKa - p3, -0.5) +
                                  sigma1 * std::pow(kAlKa - p1, 0.6) * std::pow(kAlKa - p1, -0.5));
  EXPECT_DOUBLE_EQ(fe.ke, kAlKa - p3);

  // The range of a kinetic-energy spectrum is hv - KE.
  Region kinetic = region("C 1s", {});
  kinetic.spectrum.abscissa = Abscissa::kineticEnergy;
  // Turns the binding energies into kinetic ones, so the axis now rises while covering the same
  // levels as the first case above.
  for (float be : axis(c - 24.99, c - 35)) kinetic.table.eV.push_back(static_cast<float>(kAlKa - be));
  EXPECT_EQ(compose({kinetic}).rows[0].level, "1s");
  // The range moves with the photon energy: 0.02 eV less shifts its upper end from 24.99 to 25.01
  // eV below the edge, just past the limit.
  kinetic.spectrum.excitationEnergy = kAlKa - 0.02;
  EXPECT_EQ(compose({kinetic}).rows[0].mark, kLevelOutOfRange);
}

TEST(ComposeFile, AtomicPercentOfTwoLines) {
  // Each region's edge lies on its middle point, whose transmission counts.
  const double c = edge(6, 1, 0, 1);
  const double o = edge(8, 1, 0, 1);
  Region carbonRegion = region("C 1s", axis(c + 2, c - 2), 1000.3);
  carbonRegion.spectrum.dwellTime = 0.1;
  carbonRegion.spectrum.scans = 5;
  // Five values for the five points from c + 2 to c - 2. The edge is at index 2, so 0.7 is the one
  // that counts.
  carbonRegion.spectrum.transmission = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
  Region oxygenRegion = region("O 1s", axis(o + 2, o - 2), 3000.0);
  oxygenRegion.spectrum.dwellTime = 0.2;
  oxygenRegion.spectrum.scans = 2;
  oxygenRegion.spectrum.transmission = {0.2f, 0.3f, 0.4f, 0.5f, 0.6f};

  // By hand: I = area / (dwell x scans), F = sigma x KE^0.6 x T.
  const double sigmaC = sigma(6, 1, 0, 1, kAlKa);
  const double sigmaO = sigma(8, 1, 0, 1, kAlKa);
  // 1000.3 has no exact float, so the expected area takes the same rounding. The 3000 of oxygen is
  // exact and needs none.
  const double areaC = static_cast<float>(1000.3);  // as the report prints it
  // 0.1 s times 5 scans is 0.5 s. For oxygen 0.2 times 2 is 0.4 s, so 3000 gives 7500 per second.
  const double iC = areaC / (0.1 * 5);
  const double iO = 3000.0 / (0.2 * 2);
  const double fC = sigmaC * std::pow(kAlKa - c, 0.6) * static_cast<double>(0.7f);
  const double fO = sigmaO * std::pow(kAlKa - o, 0.6) * static_cast<double>(0.4f);
  // A share is I / F over the sum of I / F, so the two percentages add up to 100.
  const double percentC = 100 * (iC / fC) / (iC / fC + iO / fO);
  const double percentO = 100 * (iO / fO) / (iC / fC + iO / fO);

  Composition got = compose({carbonRegion, oxygenRegion});
  ASSERT_EQ(got.rows.size(), 2u);
  const CompositionRow& rowC = got.rows[0];
  EXPECT_EQ(rowC.mark, "");
  EXPECT_EQ(rowC.step, 1u);
  EXPECT_EQ(rowC.element, "C");
  EXPECT_EQ(rowC.line, "C 1s");
  EXPECT_EQ(rowC.level, "1s");
  EXPECT_EQ(rowC.area, areaC);
  EXPECT_DOUBLE_EQ(rowC.time, 0.5);
  EXPECT_EQ(rowC.hv, kAlKa);
  EXPECT_DOUBLE_EQ(rowC.ke, kAlKa - c);
  EXPECT_EQ(rowC.transmission, static_cast<double>(0.7f));
  EXPECT_EQ(rowC.sigma, sigmaC);
  EXPECT_DOUBLE_EQ(rowC.factor, fC);
  EXPECT_DOUBLE_EQ(rowC.atomicPercent, percentC);
  EXPECT_DOUBLE_EQ(got.rows[1].atomicPercent, percentO);
  EXPECT_EQ(got.steps, 1u);
  // Without variables the step is labelled by its number, counted from 1.
  EXPECT_EQ(got.stepValues, std::vector<double>{1.0});
  EXPECT_EQ(got.elements, (std::vector<std::string>{"C", "O"}));
  EXPECT_EQ(got.elementLines, (std::vector<std::string>{"C 1s", "O 1s"}));
  ASSERT_EQ(got.percent.size(), 1u);
  ASSERT_EQ(got.percent[0].size(), 2u);
  // percent is indexed by step first and then by element, in the order of got.elements.
  EXPECT_DOUBLE_EQ(got.percent[0][0], percentC);
  EXPECT_DOUBLE_EQ(got.percent[0][1], percentO);

  // Counts per second without a transmission: I = area, T = KE^-0.5.
  for (Region* r : {&carbonRegion, &oxygenRegion}) {
    r->spectrum.countsPerSecond = true;
    // NaN here shows that the dwell time is not needed for rates. The time in the row is then NaN
    // as well, but the row still counts.
    r->spectrum.dwellTime = NAN;
    r->spectrum.transmission.clear();
  }
  // With no transmission in the file, KE^-0.5 takes its place, the same fallback as in the Fe 2p
  // factor above.
  const double rateC = areaC / (sigmaC * std::pow(kAlKa - c, 0.6) * std::pow(kAlKa - c, -0.5));
  const double rateO = 3000.0 / (sigmaO * std::pow(kAlKa - o, 0.6) * std::pow(kAlKa - o, -0.5));
  got = compose({carbonRegion, oxygenRegion});
  EXPECT_TRUE(std::isnan(got.rows[0].time));
  EXPECT_DOUBLE_EQ(got.rows[0].transmission, std::pow(kAlKa - c, -0.5));
  EXPECT_DOUBLE_EQ(got.rows[0].atomicPercent, 100 * rateC / (rateC + rateO));
  EXPECT_DOUBLE_EQ(got.rows[1].atomicPercent, 100 * rateO / (rateC + rateO));
}

TEST(ComposeFile, StepsOfADepthProfile) {
  const double o = edge(8, 1, 0, 1);
  Region oxygen = region("O 1s", axis(o + 10, o - 10), 300.0);
  Region lostOxygen = oxygen;
  lostOxygen.fit.area = -5.0;
  // C and O in step 1, C alone in 2 (the O area below 0) and 3.
  std::vector<Region> profile = {carbon(), oxygen, carbon(), lostOxygen, carbon(), region("Survey", axis(1400, 0))};
  // Variable 0 differs within a step; variable 1, the sputter time, tells
  // the steps apart.
  const double acquisition[] = {1, 2, 3, 4, 5, 6};
  const double sputter[] = {0, 0, 30, 30, 60, 60};
  // Acquisition counts 1 to 6 and so changes between C and O of one step. The sputter time is
  // equal within a step and differs between steps, which makes it usable as the step variable.
  for (std::size_t i = 0; i < profile.size(); ++i) profile[i].spectrum.variables = {acquisition[i], sputter[i]};
  Composition got = compose(profile, {{"Acquisition", "s"}, {"Etch Time", "s"}});

  std::vector<std::size_t> steps;
  std::vector<std::string> marks;
  for (const CompositionRow& row : got.rows) {
    steps.push_back(row.step);
    marks.push_back(row.mark);
  }
  // The step goes up where C 1s comes again. The O row with the negative area still belongs to
  // step 2, although it adds nothing to the percentages.
  EXPECT_EQ(steps, (std::vector<std::size_t>{1, 1, 2, 2, 3, 0}));
  EXPECT_EQ(marks, (std::vector<std::string>{"", "", "", kNoArea, "", kNoElement}));
  EXPECT_EQ(got.steps, 3u);
  // 99 is no valid index here, so an empty optional fails the comparison instead of being read.
  EXPECT_EQ(got.stepVariable.value_or(99), 1u);
  EXPECT_EQ(got.stepValues, (std::vector<double>{0, 30, 60}));
  EXPECT_EQ(got.elements, (std::vector<std::string>{"C", "O"}));
  ASSERT_EQ(got.percent.size(), 3u);
  EXPECT_DOUBLE_EQ(got.percent[0][0] + got.percent[0][1], 100.0);
  EXPECT_GT(got.percent[0][1], 0.0);
  // Indices 1 and 2 are steps 2 and 3. Carbon takes the full 100, and oxygen is NaN rather than 0:
  // no usable value is not the same as none present.
  for (std::size_t k : {1u, 2u}) {
    EXPECT_EQ(got.percent[k][0], 100.0);
    EXPECT_TRUE(std::isnan(got.percent[k][1]));
  }

  // Without a variable that tells them apart, the steps' numbers.
  for (Region& r : profile) r.spectrum.variables = {r.spectrum.variables[0]};
  got = compose(profile, {{"Acquisition", "s"}});
  EXPECT_FALSE(got.stepVariable.has_value());
  EXPECT_EQ(got.stepValues, (std::vector<double>{1, 2, 3}));
}

TEST(ComposeFile, EveryMark) {
  const double p3 = edge(26, 2, 1, 3);
  const double p1 = edge(26, 2, 1, 1);
  // The edge of Fe 3p3/2 (n = 3, l = 1, 2j = 3), around which fe3p is centred.
  const double s3 = edge(26, 3, 1, 3);
  const double k = edge(26, 1, 0, 1);
  auto fe2p = [&] { return region("Fe 2p", axis(p1 + 5, p3 - 5)); };
  auto fe3p = [&] { return region("Fe 3p", axis(s3 + 8, s3 - 8)); };
  using Edit = std::function<void(std::vector<Region>&)>;
  struct Case {
    const char* what;
    Edit edit;            // of a file of one C 1s region
    std::size_t checked;  // the spectrum whose row is checked
    const char* mark;
    // Step 0 belongs to rows that fail before they are put into a step. Minor lines and rows
    // without an area fail later and keep step 1.
    std::size_t step;
  };
  // Where a case has two faults at once, the expected mark tells which check comes first: Auger
  // before the photon energy, time before transmission, minor line before area.
  const Case cases[] = {
      {"counted", [](auto&) {}, 0, "", 1},
      {"no line", [](auto& f) { f[0].spectrum.name = "Survey"; }, 0, kNoElement, 0},
      {"Auger before no hv",
       [](auto& f) {
         f[0].spectrum.name = "C KVV";
         f[0].spectrum.excitationEnergy = NAN;
       },
       0, kAuger, 0},
      {"another atomic number", [](auto& f) { f[0].spectrum.atomicNumber = 8; }, 0, kOtherAtomicNumber, 0},
      {"its atomic number", [](auto& f) { f[0].spectrum.atomicNumber = 6; }, 0, "", 1},
      {"no hv", [](auto& f) { f[0].spectrum.excitationEnergy = NAN; }, 0, kNoExcitationEnergy, 0},
      {"hv 0", [](auto& f) { f[0].spectrum.excitationEnergy = 0; }, 0, kNoExcitationEnergy, 0},
      {"photon-energy axis", [](auto& f) { f[0].spectrum.abscissa = Abscissa::other; }, 0, kUnknownLevel, 0},
      {"a level without edge", [](auto& f) { f[0].spectrum.name = "C 3d"; }, 0, kUnknownLevel, 0},
      {"hv beyond the table", [](auto& f) { f[0].spectrum.excitationEnergy = 20000; }, 0, kUnknownLevel, 0},
      {"another level's range", [](auto& f) { f[0].spectrum.name = "O 1s"; }, 0, kLevelOutOfRange, 0},
      {"the edge above hv",
       [&](auto& f) {
         f[0] = region("Fe 1s", axis(k + 10, k - 10));
         // The edge lies in the middle of the range, but at hv = k - 5 the kinetic energy would be
         // -5 eV, so the level cannot be confirmed.
         f[0].spectrum.excitationEnergy = k - 5;
       },
       0, kLevelOutOfRange, 0},
      {"no dwell time", [](auto& f) { f[0].spectrum.dwellTime = NAN; }, 0, kNoTime, 0},
      {"no scans", [](auto& f) { f[0].spectrum.scans = NAN; }, 0, kNoTime, 0},
      {"dwell time 0", [](auto& f) { f[0].spectrum.dwellTime = 0; }, 0, kNoTime, 0},
      {"counts per second need none",
       [](auto& f) {
         f[0].spectrum.countsPerSecond = true;
         f[0].spectrum.dwellTime = NAN;
       },
       0, "", 1},
      {"no time before transmission",
       [](auto& f) {
         // Scans and transmission are both unusable here, and the time is the one reported.
         f[0].spectrum.scans = NAN;
         f[0].spectrum.transmission.assign(f[0].table.eV.size(), 0.0f);
       },
       0, kNoTime, 0},
      {"transmission 0 at the edge",
       [](auto& f) {
         f[0].spectrum.transmission.assign(f[0].table.eV.size(), 1.0f);
         // Index 10 is the point at the edge. A zero at index 0, in a case further down, does no
         // harm because that point is not used.
         f[0].spectrum.transmission[10] = 0.0f;
       },
       0, kBadTransmission, 0},
      {"transmission NaN at the edge",
       [](auto& f) {
         f[0].spectrum.transmission.assign(f[0].table.eV.size(), 1.0f);
         f[0].spectrum.transmission[10] = NAN;
       },
       0, kBadTransmission, 0},
      {"transmission 0 away from the edge",
       [](auto& f) {
         f[0].spectrum.transmission.assign(f[0].table.eV.size(), 1.0f);
         f[0].spectrum.transmission[0] = 0.0f;
       },
       0, "", 1},
      {"transmission of other points",
       [](auto& f) { f[0].spectrum.transmission.assign(f[0].table.eV.size() - 1, 1.0f); }, 0, kBadTransmission, 0},
      {"the smaller cross section", [&](auto& f) { f = {fe3p(), fe2p()}; }, 0, kMinorLine, 1},
      {"the larger cross section", [&](auto& f) { f = {fe3p(), fe2p()}; }, 1, "", 1},
      {"minor before its area",
       [&](auto& f) {
         // The Fe 3p row has a negative area and the smaller cross section. It is marked as the
         // minor line, so the choice between lines of an element comes before the look at the
         // area.
         f = {fe3p(), fe2p()};
         f[0].fit.area = -1;
       },
       0, kMinorLine, 1},
      {"area 0", [](auto& f) { f[0].fit.area = 0; }, 0, kNoArea, 1},
      {"area NaN", [](auto& f) { f[0].fit.area = NAN; }, 0, kNoArea, 1},
      {"the larger line's area below 0",
       [&](auto& f) {
         f = {fe3p(), fe2p()};
         // Fe 2p remains the chosen line despite its area: its row reports the missing area, not a
         // minor line.
         f[1].fit.area = -1;
       },
       1, kNoArea, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh file for every case, since the edits change it in place.
    std::vector<Region> file = {carbon()};
    c.edit(file);
    Composition got = compose(file);
    ASSERT_EQ(got.rows.size(), file.size());
    const CompositionRow& row = got.rows[c.checked];
    EXPECT_EQ(row.mark, c.mark);
    EXPECT_EQ(row.step, c.step);
    if (*c.mark) {
      EXPECT_TRUE(std::isnan(row.atomicPercent));
    } else {
      // In the unmarked cases one row alone counts, so its share is the full 100. In the case of
      // the larger cross section that is Fe 2p, with Fe 3p left out as the minor line.
      EXPECT_EQ(row.atomicPercent, 100.0);
    }
  }
}

}  // namespace
}  // namespace kanwand
