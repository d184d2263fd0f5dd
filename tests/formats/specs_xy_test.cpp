#include "formats/specs_xy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "../temp_dir.h"
#include "project/spectrum_names.h"
#include "specs_xy_text.h"
#include "real_file.h"

namespace kanwand {
namespace {

using testing::prodigyCycle;
using testing::prodigyHead;
using testing::prodigyRegion;
using testing::prodigyScan;
using testing::readFile;

SpectrumFile read(const std::string& bytes, std::int64_t maxPoints = kMaxChannels) {
  LineReader f(bytes);
  return readSpecsXy(f, maxPoints);
}

std::string realFile(const std::string& name) { return testing::realFile("specs_xy/" + name); }

const std::vector<std::string> kFiveRows = {"300  10", "299  20", "298  30", "297  40", "296  50"};

TEST(LooksLikeSpecsXy, FirstLineNamesSpecsLab) {
  struct Case {
    std::string bytes;
    bool specs;
  };
  const Case cases[] = {
      {"# Created by:        SpecsLab Prodigy, Version 4.100.1-r111001 \n#\n", true},
      {"# Created by:        SpecsLab2, Version 2.77-r27212\r\n# \r\n", true},
      {"\xEF\xBB\xBF# Created by:        SpecsLab2, Version 2.77-r27212\r\n", true},
      {"# Created by:        SpecsLab2", true},  // the whole file
      {"# Created by:        Origin 2019\n", false},
      {"\n# Created by:        SpecsLab2\n", false},  // not the first line
      {" # Created by:        SpecsLab2\n", false},
      {"# Created by:\n# SpecsLab2\n", false},
      {"\xEF\xBB\xBF\xEF\xBB\xBF# Created by: SpecsLab2\n", false},
      {"VAMAS Surface Chemical Analysis Standard Data Transfer Format 1988 May 4\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    LineReader f(c.bytes);
    EXPECT_EQ(looksLikeSpecsXy(f), c.specs);
    // Nothing was taken.
    std::string_view first;
    if (f.readLongLine(first, 1000) == LineReader::LongLine::line) {
      EXPECT_EQ(first, c.bytes.substr(0, c.bytes.find_first_of("\r\n")));
    }
  }
}

struct Expected {
  std::string name;
  std::int64_t points;
  Abscissa abscissa;
  float first;
  float last;
  std::size_t middle;
  float energy;
  float counts;
};

void expectSpectra(const SpectrumFile& file, const std::vector<Expected>& expected) {
  ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
  ASSERT_EQ(file.spectra.size(), expected.size());
  std::int64_t total = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Spectrum& s = file.spectra[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(s.name, e.name);
    EXPECT_EQ(s.points, e.points);
    EXPECT_EQ(s.abscissa, e.abscissa);
    EXPECT_EQ(s.countsUnit, "counts/s");
    ASSERT_EQ(s.energies.size(), static_cast<std::size_t>(e.points));
    ASSERT_EQ(s.counts.size(), static_cast<std::size_t>(e.points));
    EXPECT_EQ(s.firstEnergy, e.first);
    EXPECT_EQ(s.lastEnergy, e.last);
    EXPECT_EQ(s.energies.front(), e.first);
    EXPECT_EQ(s.energies.back(), e.last);
    EXPECT_EQ(s.energies[e.middle], e.energy);
    EXPECT_EQ(s.counts[e.middle], e.counts);
    total += s.points;
  }
  EXPECT_EQ(file.totalPoints, total);
  EXPECT_TRUE(file.valuesKept);
}

TEST(ReadSpecsXy, ProdigyBindingEnergy) {
  SpectrumFile file = read(realFile("prodigy_MgFe2O4_small.xy"));
  // Values/Curve announces 56 points of Fe2p, and so many follow.
  expectSpectra(file, {{"Survey", 1351, Abscissa::bindingEnergy, 1350, 0, 675, 675, 22934.771f},
                       {"Fe2p", 56, Abscissa::bindingEnergy, 750, 695, 30, 720, 6144.7081f}});
  ASSERT_EQ(file.spectra.size(), 2u);
  for (const Spectrum& s : file.spectra) {
    EXPECT_EQ(s.description, "1 as-loaded");
    EXPECT_EQ(s.year, 2023);
    EXPECT_EQ(s.month, 8);
    EXPECT_EQ(s.day, 24);
  }
  EXPECT_EQ(file.spectra[1].counts.back(), 4013.8297f);
  EXPECT_EQ(spectrumNames(file), (std::vector<std::string>{"Survey", "Fe2p"}));
}

TEST(ReadSpecsXy, SpecsLab2KineticEnergyBecomesBindingEnergy) {
  SpectrumFile file = read(realFile("specslab2_kinetic.xy"));
  // Excitation 1400 eV, then 640 eV; kinetic energies from 100, 100, 533
  // eV. The last region steps the photon energy from 525 to 555 eV at a
  // fixed kinetic energy: its first column stays as it is.
  expectSpectra(file, {{"over_1400eV", 1303, Abscissa::bindingEnergy, 1300, -2, 7, 1293, 8635.5218f},
                       {"O1s", 281, Abscissa::bindingEnergy, 540, 526, 140, 533, 50071.854f},
                       {"Si2p", 501, Abscissa::bindingEnergy, 107, 97, 125, 104.5f, 8212.0337f},
                       {"O1s_XAS_45\xB0", 301, Abscissa::other, 525, 555, 150, 540, 59854.958f}});
  ASSERT_EQ(file.spectra.size(), 4u);
  EXPECT_EQ(abscissaComment(file.spectra[3]), "Anregungsenergie (eV)");
  EXPECT_EQ(abscissaComment(file.spectra[0]), "Bindungsenergie");
  EXPECT_EQ(file.spectra[3].description, "Si_sub");
  EXPECT_EQ(file.spectra[1].year, 2011);
  EXPECT_EQ(file.spectra[1].month, 5);
  EXPECT_EQ(file.spectra[1].day, 19);
  // The degree sign of the last region's name, a Latin-1 byte, as it is.
  EXPECT_EQ(spectrumNames(file)[3], "O1s_XAS_45\xB0");
}

// Separate scans: the mean for counts per second, the sum for counts;
// the date of the first scan before that of the region.
TEST(ReadSpecsXy, ScansCombined) {
  const std::vector<std::string> second = {"300  11", "299  22", "298  33", "297  44", "296  55.5"};
  const std::vector<std::string> third = {"300  12", "299  24", "298  36", "297  48", "296  60"};
  for (const char* rate : {"Counts per Second", "Counts"}) {
    SCOPED_TRACE(rate);
    const bool perSecond = std::string(rate) == "Counts per Second";
    const std::string labels = perSecond ? "energy counts/s" : "energy counts";
    // "Number of Scans" announces what does not follow.
    SpectrumFile file = read(prodigyHead("Binding Energy", rate) + "# Group: g\n\n" +
                             prodigyRegion("C1s", "XPS", "FixedAnalyzerTransmission", "5") + prodigyCycle(0, 7) +
                             prodigyScan(0, 0, kFiveRows, labels) + prodigyScan(0, 1, second, labels) +
                             prodigyScan(0, 2, third, labels));
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
    ASSERT_EQ(file.spectra.size(), 1u);
    const Spectrum& s = file.spectra[0];
    EXPECT_EQ(s.points, 5);
    EXPECT_EQ(s.energies, (std::vector<float>{300, 299, 298, 297, 296}));
    if (perSecond) {
      EXPECT_EQ(s.counts, (std::vector<float>{11, 22, 33, 44, 165.5f / 3}));
    } else {
      EXPECT_EQ(s.counts, (std::vector<float>{33, 66, 99, 132, 165.5f}));
    }
    EXPECT_EQ(s.countsUnit, perSecond ? "counts/s" : "counts");
    EXPECT_EQ(file.totalPoints, 5);
    EXPECT_EQ(s.day, 25);
  }
}

// The date of a spectrum of separate scans is that of the first scan that
// gives one, else the region's.
TEST(ReadSpecsXy, DateOfTheFirstScan) {
  auto scanOn = [](int scan, const std::string& date) {
    std::string text = prodigyScan(0, scan, kFiveRows);
    const std::string written = "08/25/23 09:00:00 UTC";
    if (date.empty()) {
      const std::size_t at = text.find("# Acquisition Date:");
      text.erase(at, text.find('\n', at) + 1 - at);
    } else {
      text.replace(text.find(written), written.size(), date);
    }
    return text;
  };
  const struct {
    std::string name;
    std::vector<std::string> dates;  // of each scan; "" for none
    std::vector<std::int64_t> expected;
  } cases[] = {
      {"the first of three", {"08/25/23 09:00:00", "08/26/23 10:11:12", "08/27/23 11:00:00"}, {2023, 8, 25, 9, 0, 0}},
      {"the second where the first gives none", {"", "08/26/23 10:11:12", "08/27/23 11:00:00"},
       {2023, 8, 26, 10, 11, 12}},
      {"the region's where no scan gives one", {"", ""}, {2023, 8, 24, 14, 19, 47}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = prodigyHead() + prodigyRegion("C1s") + prodigyCycle(0, 3);
    for (std::size_t i = 0; i < c.dates.size(); ++i) text += scanOn(static_cast<int>(i), c.dates[i]);
    SpectrumFile file = read(text);
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
    ASSERT_EQ(file.spectra.size(), 1u);
    const Spectrum& s = file.spectra[0];
    EXPECT_EQ((std::vector<std::int64_t>{s.year, s.month, s.day, s.hour, s.minute, s.second}), c.expected);
  }
}

// What the amount behind the counts needs, as the real files give it: each
// region's excitation energy and dwell time, counts per second (the mean
// of the scans: one scan's worth), no transmission column. A region that
// steps the excitation energy has no one excitation energy.
TEST(ReadSpecsXy, RealFilesKeepWhatTheAmountNeeds) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::string file;
    std::vector<double> excitation;
    std::vector<double> dwell;
  } cases[] = {
      {"prodigy_MgFe2O4_small.xy", {1486.61, 1486.61}, {0.1, 0.3}},
      {"specslab2_kinetic.xy", {1400, 640, 640, none}, {0.15, 0.2, 0.2, 0.1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SpectrumFile file = read(realFile(c.file));
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
    ASSERT_EQ(file.spectra.size(), c.excitation.size());
    for (std::size_t i = 0; i < file.spectra.size(); ++i) {
      SCOPED_TRACE(i);
      const Spectrum& s = file.spectra[i];
      if (std::isnan(c.excitation[i])) {
        EXPECT_TRUE(std::isnan(s.excitationEnergy));
      } else {
        EXPECT_EQ(s.excitationEnergy, c.excitation[i]);
      }
      EXPECT_EQ(s.dwellTime, c.dwell[i]);
      EXPECT_EQ(s.scans, 1.0);
      EXPECT_TRUE(s.countsPerSecond);
      EXPECT_TRUE(s.transmission.empty());
      EXPECT_EQ(s.atomicNumber, 0);
    }
  }
}

// The scans that the counts add up, as the reader combines them: counts per
// second are their mean, one scan's worth; counts their sum, of the blocks
// read where each names its scan, else of the scans that "Number of Scans"
// says each block holds. The dwell time as the region gives it. NaN where
// the file gives none or no positive number, and the file still read.
TEST(ReadSpecsXy, ScansAndDwellTime) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::string> second = {"300  11", "299  22", "298  33", "297  44", "296  55"};
  auto unnamed = [](const std::vector<std::string>& rows, const std::string& labels) {
    std::string text = prodigyScan(0, 0, rows, labels);
    text.erase(text.find(", Scan: 0"), 9);
    return text;
  };
  const struct {
    std::string name;
    std::string rate;        // the export's count rate
    std::string settings;    // after the region's
    bool separate;           // blocks that name their scan
    int blocks;
    double scans;
    double dwell;
  } cases[] = {
      {"separate scans per second", "Counts per Second", "# Dwell Time: 0.25\n", true, 2, 1, 0.25},
      {"separate scans of counts", "Counts", "# Dwell Time: 0.25\n", true, 2, 2, 0.25},
      {"summed scans of counts", "Counts", "", false, 1, 7, none},
      {"summed scans per second", "Counts per Second", "", false, 1, 1, none},
      {"a dwell time of 0", "Counts", "# Dwell Time: 0\n", true, 1, 1, none},
      {"a dwell time that is no number", "Counts", "# Dwell Time: kurz\n", true, 1, 1, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool perSecond = c.rate == "Counts per Second";
    const std::string labels = perSecond ? "energy counts/s" : "energy counts";
    std::string text = prodigyHead("Binding Energy", c.rate) + prodigyRegion("C1s") + c.settings + prodigyCycle(0, 7);
    if (c.separate) {
      text += prodigyScan(0, 0, kFiveRows, labels);
      if (c.blocks == 2) text += prodigyScan(0, 1, second, labels);
    } else {
      text += unnamed(kFiveRows, labels);
    }
    SpectrumFile file = read(text);
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
    ASSERT_EQ(file.spectra.size(), 1u);
    const Spectrum& s = file.spectra[0];
    EXPECT_EQ(s.countsPerSecond, perSecond);
    EXPECT_EQ(s.excitationEnergy, 1486.61);
    if (std::isnan(c.dwell)) {
      EXPECT_TRUE(std::isnan(s.dwellTime));
    } else {
      EXPECT_EQ(s.dwellTime, c.dwell);
    }
    EXPECT_EQ(s.scans, c.scans);
  }

  // A file without "Number of Scans" gives none for counts of blocks that
  // do not name their scan, nor an excitation energy, nor a dwell time.
  SpectrumFile bare = read("# Created by: SpecsLab2\n# Region: C1s\n# Cycle: 0, Curve: 0\n"
                           "# ColumnLabels: energy counts\n300  1\n299  2\n");
  ASSERT_EQ(bare.error.kind, ReadError::Kind::none) << bare.error.line;
  const Spectrum& b = bare.spectra[0];
  EXPECT_TRUE(std::isnan(b.scans));
  EXPECT_TRUE(std::isnan(b.excitationEnergy));
  EXPECT_TRUE(std::isnan(b.dwellTime));
  EXPECT_FALSE(b.countsPerSecond);
  // Nor "Number of Scans" that is no number; one of another cycle is that
  // cycle's.
  SpectrumFile cycles = read(prodigyHead("Binding Energy", "Counts") + prodigyRegion("C1s") +
                             "# Cycle: 0\n#\n# Number of Scans: viele\n\n" + unnamed(kFiveRows, "energy counts") +
                             prodigyCycle(1, 3) + [&] {
                               std::string text = unnamed(kFiveRows, "energy counts");
                               text.replace(text.find("Cycle: 0"), 8, "Cycle: 1");
                               return text;
                             }());
  ASSERT_EQ(cycles.error.kind, ReadError::Kind::none) << cycles.error.line;
  ASSERT_EQ(cycles.spectra.size(), 2u);
  EXPECT_TRUE(std::isnan(cycles.spectra[0].scans));
  EXPECT_EQ(cycles.spectra[1].scans, 3.0);
}

// The column labelled "transmission": the analyser's transmission at each
// point, from the first scan, reversed with the counts where the table runs
// the other way; a line without that column has none at its point. The
// counts as without the column. Beyond the limit of kept values, none.
TEST(ReadSpecsXy, TransmissionColumn) {
  const std::vector<std::string> first = {"296  10  0.5  7", "297  20  0.25  7", "298  30", "299  40  0.125  7"};
  const std::vector<std::string> second = {"296  12  9  7", "297  22  9  7", "298  32  9  7", "299  42  9  7"};
  const std::string labels = "energy counts/s Transmission scaling";
  const std::string text = prodigyHead() + prodigyRegion("C1s", "XPS", "FixedAnalyzerTransmission", "4") +
                           prodigyScan(0, 0, first, labels) + prodigyScan(0, 1, second, labels);
  SpectrumFile file = read(text);
  ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
  const Spectrum& s = file.spectra[0];
  EXPECT_EQ(s.energies, (std::vector<float>{299, 298, 297, 296}));
  EXPECT_EQ(s.counts, (std::vector<float>{41, 31, 21, 11}));
  ASSERT_EQ(s.transmission.size(), 4u);
  EXPECT_EQ(s.transmission[0], 0.125f);
  EXPECT_TRUE(std::isnan(s.transmission[1]));
  EXPECT_EQ(s.transmission[2], 0.25f);
  EXPECT_EQ(s.transmission[3], 0.5f);

  // Other columns are no transmission.
  SpectrumFile scaling = read(prodigyHead() + prodigyRegion("C1s", "XPS", "FixedAnalyzerTransmission", "4") +
                              prodigyScan(0, 0, second, "energy counts/s scaling transmissions"));
  ASSERT_EQ(scaling.error.kind, ReadError::Kind::none) << scaling.error.line;
  EXPECT_EQ(scaling.spectra[0].counts, (std::vector<float>{42, 32, 22, 12}));
  EXPECT_TRUE(scaling.spectra[0].transmission.empty());

  SpectrumFile dropped = read(text, 3);
  ASSERT_EQ(dropped.error.kind, ReadError::Kind::none);
  EXPECT_FALSE(dropped.valuesKept);
  EXPECT_TRUE(dropped.spectra[0].transmission.empty());
}

// Groups, cycles and regions: one spectrum per region and cycle, names that
// tell them apart.
TEST(ReadSpecsXy, GroupsAndCyclesName) {
  std::string text = prodigyHead() + "# Group: Probe A\n\n" + prodigyRegion("C1s") + prodigyCycle(0, 1) +
                     prodigyScan(0, 0, kFiveRows) + prodigyCycle(1, 1) + prodigyScan(1, 0, kFiveRows) +
                     prodigyRegion("O1s") + prodigyCycle(0, 1) + prodigyScan(0, 0, kFiveRows) +
                     "# Group: Probe B\n\n" + prodigyRegion("C1s") + prodigyCycle(0, 1) + prodigyScan(0, 0, kFiveRows);
  SpectrumFile file = read(text);
  ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
  ASSERT_EQ(file.spectra.size(), 4u);
  EXPECT_EQ(file.spectra[3].description, "Probe B");
  EXPECT_EQ(spectrumNames(file), (std::vector<std::string>{"C1s (Gruppe 1, Zyklus 0)", "C1s (Gruppe 1, Zyklus 1)",
                                                           "O1s (Gruppe 1, Zyklus 0)", "C1s (Gruppe 2, Zyklus 0)"}));
}

// The curves of a cycle are spectra of their own, not points of one.
TEST(ReadSpecsXy, CurvesAreSpectraOfTheirOwn) {
  const std::vector<std::string> other = {"300  1", "299  2", "298  3", "297  4", "296  5"};
  std::string curve1 = prodigyScan(0, 0, other);
  curve1.replace(curve1.find("Curve: 0"), 8, "Curve: 1");
  SpectrumFile file = read(prodigyHead() + prodigyRegion("C1s") + prodigyCycle(0, 1) + prodigyScan(0, 0, kFiveRows) +
                           curve1);
  ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
  ASSERT_EQ(file.spectra.size(), 2u);
  EXPECT_EQ(file.spectra[0].counts, (std::vector<float>{10, 20, 30, 40, 50}));
  EXPECT_EQ(file.spectra[1].counts, (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_EQ(file.spectra[1].points, 5);
  EXPECT_EQ(file.totalPoints, 10);
  EXPECT_EQ(spectrumNames(file), (std::vector<std::string>{"C1s (Kurve 0)", "C1s (Kurve 1)"}));
}

// A region named in the file but without data is a spectrum of no points:
// the report names it and the file is refused for too few, never converted
// without it. So is the last region of a file, where nothing follows it.
TEST(ReadSpecsXy, RegionWithoutDataIsKept) {
  const std::string head = prodigyHead() + "# Group: g\n\n";
  const std::string empty = prodigyRegion("O1s");
  const std::string c1s = prodigyRegion("C1s") + prodigyCycle(0, 1) + prodigyScan(0, 0, kFiveRows);
  const std::string cases[] = {head + c1s + empty + c1s, head + c1s + empty + prodigyCycle(0, 1) + c1s,
                               head + c1s + empty};
  for (const std::string& text : cases) {
    SpectrumFile file = read(text);
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
    ASSERT_GE(file.spectra.size(), 2u);
    EXPECT_EQ(file.spectra[1].name, "O1s");
    EXPECT_EQ(file.spectra[1].points, 0);
    EXPECT_TRUE(file.spectra[1].counts.empty());
    EXPECT_EQ(file.totalPoints, 5 * static_cast<std::int64_t>(file.spectra.size() - 1));
  }
}

TEST(ReadSpecsXy, Abscissa) {
  const std::vector<std::string> rising = {"200  1", "201  2", "202  3", "203  4", "204  5"};
  struct Case {
    std::string name;
    std::string text;
    Abscissa abscissa;
    std::string comment;
    std::vector<float> energies;
    std::vector<float> counts;
  };
  const Case cases[] = {
      {"binding energy rising: from its highest",
       prodigyHead() + prodigyRegion("C1s") + prodigyScan(0, 0, rising), Abscissa::bindingEnergy, "Bindungsenergie",
       {204, 203, 202, 201, 200}, {5, 4, 3, 2, 1}},
      {"kinetic energy of XPS: excitation minus kinetic energy",
       prodigyHead("Kinetic Energy") + prodigyRegion("C1s") + prodigyScan(0, 0, rising), Abscissa::bindingEnergy,
       "Bindungsenergie", {1286.61f, 1285.61f, 1284.61f, 1283.61f, 1282.61f}, {1, 2, 3, 4, 5}},
      {"kinetic energy of AES stays, from its lowest",
       prodigyHead("Kinetic Energy") + prodigyRegion("KLL", "AES") + prodigyScan(0, 0, kFiveRows),
       Abscissa::kineticEnergy, "kinetische Energie", {296, 297, 298, 299, 300}, {50, 40, 30, 20, 10}},
      {"the region's own line before the settings",
       prodigyHead("Kinetic Energy") + "# values in binding energy\n" + prodigyRegion("C1s") +
           prodigyScan(0, 0, kFiveRows),
       Abscissa::bindingEnergy, "Bindungsenergie", {300, 299, 298, 297, 296}, {10, 20, 30, 40, 50}},
      {"a point number: the file's order",
       prodigyHead() + prodigyRegion("Align", "XPS", "FixedEnergies") +
           prodigyScan(0, 0, {"4  1", "3  2", "2  3", "1  4", "0  5"}, "index counts/s"),
       Abscissa::other, "Punktnummer", {4, 3, 2, 1, 0}, {1, 2, 3, 4, 5}},
      {"an axis the file does not name",
       "# Created by: SpecsLab2\n" + prodigyRegion("C1s") + prodigyScan(0, 0, rising), Abscissa::other, "energy",
       {200, 201, 202, 203, 204}, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumFile file = read(c.text);
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
    ASSERT_EQ(file.spectra.size(), 1u);
    const Spectrum& s = file.spectra[0];
    EXPECT_EQ(s.abscissa, c.abscissa);
    EXPECT_EQ(abscissaComment(s), c.comment);
    EXPECT_EQ(s.energies, c.energies);
    EXPECT_EQ(s.counts, c.counts);
    EXPECT_EQ(s.firstEnergy, c.energies.front());
    EXPECT_EQ(s.lastEnergy, c.energies.back());
  }
}

TEST(ReadSpecsXy, Dates) {
  // Day, then time of day (0:00:00 where none or none valid follows).
  const std::pair<std::string, std::vector<std::int64_t>> cases[] = {
      {"08/24/23 14:19:47 UTC", {2023, 8, 24, 14, 19, 47}},
      {"12/31/1999 23:00:00", {1999, 12, 31, 23, 0, 0}},
      {"2024-02-03 10:00:05", {2024, 2, 3, 10, 0, 5}},
      {"2024-02-03", {2024, 2, 3, 0, 0, 0}},
      {"2024-02-03 24:00:00", {2024, 2, 3, 0, 0, 0}},
      {"2024-02-03 10:61:00", {2024, 2, 3, 0, 0, 0}},
      {"2024-02-03 10:00", {2024, 2, 3, 0, 0, 0}},
      {"2024-02-03 10:00:00:00", {2024, 2, 3, 0, 0, 0}},
      {"gestern 10:00:00", {0, 0, 0, 0, 0, 0}},
      {"08/24", {0, 0, 0, 0, 0, 0}},
      {"", {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& [date, ymd] : cases) {
    SCOPED_TRACE(date);
    SpectrumFile file = read("# Created by: SpecsLab2\n# Region: C1s\n# Acquisition Date: " + date +
                             "\n# Cycle: 0, Curve: 0\n300  1\n299  2\n");
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
    ASSERT_EQ(file.spectra.size(), 1u);
    EXPECT_EQ(file.spectra[0].year, ymd[0]);
    EXPECT_EQ(file.spectra[0].month, ymd[1]);
    EXPECT_EQ(file.spectra[0].day, ymd[2]);
    EXPECT_EQ(file.spectra[0].hour, ymd[3]);
    EXPECT_EQ(file.spectra[0].minute, ymd[4]);
    EXPECT_EQ(file.spectra[0].second, ymd[5]);
  }
}

TEST(ReadSpecsXy, BrokenFiles) {
  const std::string head = prodigyHead() + prodigyRegion("C1s");  // 16 lines
  const std::string scan0 = prodigyScan(0, 0, kFiveRows);          // lines 17 to 27
  struct Case {
    std::string name;
    std::string text;
    ReadError::Kind kind;
    std::int64_t line;
  };
  const Case cases[] = {
      {"not SpecsLab", "# Created by: Origin\n" + prodigyRegion("C1s") + scan0, ReadError::Kind::format, 1},
      {"text for a count", head + prodigyScan(0, 0, {"300  10", "299  zwanzig"}), ReadError::Kind::format, 23},
      {"a number with text after it", head + prodigyScan(0, 0, {"300  10", "299  20x"}), ReadError::Kind::format, 23},
      {"cut within a data line", head + prodigyScan(0, 0, {"300  10", "299"}), ReadError::Kind::format, 23},
      {"cut after a block's header", head + "# Cycle: 0, Curve: 0, Scan: 0\n#\n# ColumnLabels: energy counts/s\n",
       ReadError::Kind::format, 20},
      {"a block without data", head + "# Cycle: 0, Curve: 0, Scan: 0\n\n" + scan0, ReadError::Kind::format, 18},
      {"a second scan cut short", head + scan0 + prodigyScan(0, 1, {"300  1", "299  2"}), ReadError::Kind::format,
       35},
      {"a second scan with a point more",
       head + scan0 + prodigyScan(0, 1, {"300  1", "299  2", "298  3", "297  4", "296  5", "295  6"}),
       ReadError::Kind::format, 38},
      {"a second scan at other energies",
       head + scan0 + prodigyScan(0, 1, {"300  1", "299  2", "298.5  3", "297  4", "296  5"}),
       ReadError::Kind::format, 35},
      {"data before any region", prodigyHead() + "300  10\n", ReadError::Kind::format, 9},
      {"a cycle that is no number", head + "# Cycle: eins, Curve: 0\n300  1\n", ReadError::Kind::format, 17},
      {"a curve that is no number", head + "# Cycle: 0, Curve: x\n300  1\n", ReadError::Kind::format, 17},
      {"an excitation energy that is no number",
       prodigyHead() + "# Region: C1s\n# Excitation Energy: Al Ka\n" + scan0, ReadError::Kind::format, 10},
      {"a line too long", head + scan0 + "#" + std::string(kMaxSpecsXyLine, ' ') + "\n", ReadError::Kind::format, 28},
      {"separate channels", head + "# Cycle: 0, Curve: 0, Scan: 0, Channel: 1\n300  1\n",
       ReadError::Kind::unsupported, 17},
      // "Values/Curve: 5": a block of fewer lines was cut short, where the
      // next block starts as at the end of the file.
      {"a block of fewer points than announced", head + prodigyScan(0, 0, {"300  10", "299  20"}) + scan0,
       ReadError::Kind::format, 24},
      {"cut after a complete line", head + "# Cycle: 0, Curve: 0, Scan: 0\n300  10\n299  20\n",
       ReadError::Kind::format, 20},
      // The last data line without its line end: refused at that line.
      {"cut inside the last number", head + "# Cycle: 0, Curve: 0, Scan: 0\n300  10\n299  20\n298  3",
       ReadError::Kind::format, 20},
      {"the last data line without its line end",
       head + "# Cycle: 0, Curve: 0, Scan: 0\n300  10\n299  20\n298  30\n297  40\n296  50",
       ReadError::Kind::format, 22},
      // So is a last comment: a setting may have lost digits too.
      {"the last comment without its line end", head + scan0 + "# Excitation Energy: 14", ReadError::Kind::format,
       28},
      {"an announcement that is no number",
       prodigyHead() + prodigyRegion("C1s", "XPS", "FixedAnalyzerTransmission", "viele") + scan0,
       ReadError::Kind::format, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumFile file = read(c.text);
    EXPECT_EQ(file.error.kind, c.kind);
    EXPECT_EQ(file.error.line, c.line);
    if (c.kind == ReadError::Kind::unsupported) {
      EXPECT_EQ(file.error.what, "getrennte Kanaldaten");
    }
  }
  // Blanks after the last line end are no line.
  EXPECT_EQ(read(head + scan0 + " \t").error.kind, ReadError::Kind::none);
}

// A last data line without its line end may have been cut inside its
// number: refused at that line wherever it is cut, as the real file cut
// inside its last count (47753.422 read as 477 before). Prodigy ends its
// exports right after the last number: that number is kept where it shows
// the eight significant digits Prodigy writes, and refused where it shows
// fewer, since it may have lost some.
TEST(ReadSpecsXy, LastValueWithoutLineEndIsRefused) {
  SpectrumFile cut = read(realFile("specslab2_kinetic_cut_in_last_number.xy"));
  EXPECT_EQ(cut.error.kind, ReadError::Kind::format);
  EXPECT_EQ(cut.error.line, 2627);

  const std::string prodigy = realFile("prodigy_MgFe2O4_small.xy");
  ASSERT_TRUE(prodigy.ends_with("\n695  4013.8297"));
  SpectrumFile prodigyFile = read(prodigy);
  ASSERT_EQ(prodigyFile.error.kind, ReadError::Kind::none) << prodigyFile.error.line;
  EXPECT_EQ(prodigyFile.spectra.back().counts.back(), 4013.8297f);
  EXPECT_EQ(read(prodigy + "\n").spectra.back().counts, prodigyFile.spectra.back().counts);
  const std::string body = prodigy.substr(0, prodigy.size() - std::string("4013.8297").size());
  for (const char* last : {"4013.829", "4013.", "4013", "40", "4.0138297e3", "4013.8297x"}) {
    SCOPED_TRACE(last);
    SpectrumFile file = read(body + last);
    EXPECT_EQ(file.error.kind, ReadError::Kind::format);
    EXPECT_EQ(file.error.line, 1483);
    EXPECT_TRUE(file.spectra.empty());
  }
  for (const char* last : {"12345.678", "0.0012345678", "-1234.5678", "12345678"}) {
    SCOPED_TRACE(last);
    SpectrumFile file = read(body + last);
    ASSERT_EQ(file.error.kind, ReadError::Kind::none);
    EXPECT_EQ(file.spectra.back().counts.back(), std::stof(last));
  }
  // The Prodigy rule is Prodigy's: a SpecsLab2 file ending so is refused.
  std::string specslab2 = body + "4013.8297";
  specslab2.replace(specslab2.find("SpecsLab Prodigy"), 16, "SpecsLab2");
  EXPECT_EQ(read(specslab2).error.kind, ReadError::Kind::format);

  // Every cut inside the last data line of the whole file, its CR
  // included; only the whole line is read.
  const std::string whole = realFile("specslab2_kinetic.xy");
  const std::string last = "555  47753.422  1\r\n";
  const std::size_t at = whole.rfind(last);
  ASSERT_NE(at, std::string::npos);
  for (std::size_t keep = 1; keep < last.size(); ++keep) {
    SCOPED_TRACE(last.substr(0, keep));
    SpectrumFile file = read(whole.substr(0, at + keep));
    EXPECT_EQ(file.error.kind, ReadError::Kind::format);
    EXPECT_EQ(file.error.line, 2627);
  }
  SpectrumFile lineEnded = read(whole.substr(0, at + last.size()));
  ASSERT_EQ(lineEnded.error.kind, ReadError::Kind::none) << lineEnded.error.line;
  EXPECT_EQ(lineEnded.spectra.back().counts.back(), 47753.422f);
}

// A refused file hands back its error and nothing of the spectra read
// before its fault, nor the variables every file has.
TEST(ReadSpecsXy, RefusedFileHandsBackNoSpectra) {
  const std::string first = prodigyHead() + prodigyRegion("C1s") + prodigyCycle(0, 1) + prodigyScan(0, 0, kFiveRows);
  const struct {
    std::string name;
    std::string text;
    ReadError::Kind kind;
  } cases[] = {
      {"a count that is text", first + prodigyRegion("O1s") + prodigyScan(0, 0, {"530  1", "529  zwei"}),
       ReadError::Kind::format},
      {"a region cut short", first + prodigyRegion("O1s") + prodigyScan(0, 0, {"530  1", "529  2"}),
       ReadError::Kind::format},
      {"separate channels", first + prodigyRegion("O1s") + "# Cycle: 0, Curve: 0, Scan: 0, Channel: 1\n530  1\n",
       ReadError::Kind::unsupported},
  };
  ASSERT_EQ(read(first).spectra.size(), 1u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumFile file = read(c.text);
    EXPECT_EQ(file.error.kind, c.kind);
    EXPECT_TRUE(file.spectra.empty());
    EXPECT_TRUE(file.variables.empty());
    EXPECT_EQ(file.totalPoints, 0);
  }
}

// Beyond the limit the points are still counted, but no values are kept.
TEST(ReadSpecsXy, ValuesBeyondTheLimitAreDropped) {
  const std::string text = prodigyHead() + prodigyRegion("C1s") + prodigyScan(0, 0, kFiveRows) +
                           prodigyScan(0, 1, kFiveRows) + prodigyRegion("O1s") + prodigyScan(0, 0, kFiveRows);
  SpectrumFile kept = read(text, 10);
  EXPECT_TRUE(kept.valuesKept);
  EXPECT_EQ(kept.totalPoints, 10);
  SpectrumFile dropped = read(text, 9);
  ASSERT_EQ(dropped.error.kind, ReadError::Kind::none);
  EXPECT_FALSE(dropped.valuesKept);
  EXPECT_EQ(dropped.totalPoints, 10);
  ASSERT_EQ(dropped.spectra.size(), 2u);
  for (const Spectrum& s : dropped.spectra) {
    EXPECT_EQ(s.points, 5);
    EXPECT_TRUE(s.energies.empty() && s.counts.empty());
    EXPECT_EQ(s.firstEnergy, 300);
    EXPECT_EQ(s.lastEnergy, 296);
  }
}

}  // namespace
}  // namespace kanwand
