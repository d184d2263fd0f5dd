#include "formats/scienta_ses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "../temp_dir.h"
#include "base/numeric.h"
#include "project/spectrum_names.h"
#include "real_file.h"

namespace kanwand {
namespace {

using testing::readFile;

SpectrumFile read(const std::string& bytes, std::int64_t maxPoints = kMaxChannels) {
  LineReader f(bytes);
  return readScientaSes(f, maxPoints);
}

std::string realFile(const std::string& name) { return testing::realFile("scienta_txt/" + name); }

// The values of each "Dimension 1 scale=" line of a file, read here on
// their own: one list per region.
std::vector<std::vector<float>> dimension1Scales(const std::string& bytes) {
  std::vector<std::vector<float>> scales;
  std::istringstream in(bytes);
  const std::string key = "Dimension 1 scale=";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) != 0) continue;
    std::istringstream values(line.substr(key.size()));
    std::vector<float>& scale = scales.emplace_back();
    for (double v; values >> v;) scale.push_back(static_cast<float>(v));
  }
  return scales;
}

// A small file of one region, "Dimension 1 size" and the data lines given.
std::string smallFile(const std::string& axis, const std::string& info, const std::string& data, int size = 5) {
  return "[Info]\r\nNumber of Regions=0001\r\nVersion=1.3.1\r\n\r\n"
         "[Region 1]\r\nRegion Name=C 1s\r\nDimension 1 name=" + axis + "\r\nDimension 1 size=" +
         std::to_string(size) + "\r\nDimension 1 scale=1 2 3 4 5\r\n\r\n"
         "[Info 1]\r\nRegion Name=C 1s\r\n" + info + "\r\n\r\n"
         "[Run Mode Information 1]\r\n\r\n\r\n"
         "[Data 1]\r\n" + data + "\r\n";
}

const std::string kRows =
    " 1.0E+0002  10\r\n 1.5E+0002  20\r\n 2.0E+0002  30\r\n 2.5E+0002  40\r\n 3.0E+0002  50\r\n";

TEST(LooksLikeScientaSes, FirstLineDecides) {
  struct Case {
    std::string bytes;
    bool ses;
  };
  const Case cases[] = {
      {"[Info]\r\nNumber of Regions=0001\r\n", true},
      {"[Info]\n", true},
      {"[Info]", true},
      {"[Info]  \r\n", true},
      {"\xEF\xBB\xBF[Info]\r\n", true},
      {"", false},
      {"\r\n[Info]\r\n", false},
      {" [Info]\r\n", false},
      {"[info]\r\n", false},
      {"[Info 1]\r\n", false},
      {"[Info]x\r\n", false},
      {"\xEF\xBB\xBF\xEF\xBB\xBF[Info]\r\n", false},
      {"VAMAS Surface Chemical Analysis Standard Data Transfer Format 1988 May 4\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    LineReader f(c.bytes);
    EXPECT_EQ(looksLikeScientaSes(f), c.ses);
    // Nothing is taken: the first line is still there.
    EXPECT_EQ(f.readLine(), c.bytes.substr(0, c.bytes.find_first_of("\r\n")));
  }
}

// Each real file: its tables, their ends and a value in the middle, as the
// data lines give them.
TEST(ReadScientaSes, RealFiles) {
  struct Case {
    const char* file;
    std::size_t tables;
    std::int64_t points;  // of the first table
    float first, last;
    std::size_t middle;  // a row of the first table
    float energy, counts;
  };
  const Case cases[] = {
      {"ses_Ag3d.txt", 1, 361, 382.0f, 364.0f, 180, 373.0f, 14.3548207283020f},
      {"ses_sequence.txt", 6, 121, 94.0f, 82.0f, 60, 88.0f, 5950.02833133253f},
      {"ses_two_regions.txt", 4, 301, 485.0f, 455.0f, 150, 470.0f, 2723.21536614646f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SpectrumFile file = read(realFile(c.file));
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
    ASSERT_EQ(file.spectra.size(), c.tables);
    const Spectrum& s = file.spectra[0];
    EXPECT_EQ(s.points, c.points);
    EXPECT_EQ(s.abscissa, Abscissa::bindingEnergy);
    EXPECT_EQ(s.firstEnergy, c.first);
    EXPECT_EQ(s.lastEnergy, c.last);
    ASSERT_EQ(s.counts.size(), static_cast<std::size_t>(c.points));
    EXPECT_EQ(s.energies.front(), c.first);
    EXPECT_EQ(s.energies.back(), c.last);
    EXPECT_EQ(s.energies[c.middle], c.energy);
    EXPECT_EQ(s.counts[c.middle], c.counts);
    // No label of the counts in these files.
    EXPECT_EQ(s.countsLabel, "");
    EXPECT_EQ(s.countsUnit, "");
    std::int64_t total = 0;
    for (const Spectrum& t : file.spectra) total += t.points;
    EXPECT_EQ(file.totalPoints, total);
  }
}

// The eV column of every table is its region's "Dimension 1 scale", point
// by point, from the high-binding-energy end where the scale starts. Ag3d
// says "Energy Unit=Kinetic", yet its scale and data lines are binding
// energies (its "Low Energy=138" is 520 eV - 382 eV).
TEST(ReadScientaSes, EnergiesAreTheDimension1Scale) {
  for (const char* name : {"ses_Ag3d.txt", "ses_sequence.txt", "ses_two_regions.txt"}) {
    SCOPED_TRACE(name);
    std::string bytes = realFile(name);
    std::vector<std::vector<float>> scales = dimension1Scales(bytes);
    SpectrumFile file = read(bytes);
    ASSERT_EQ(file.error.kind, ReadError::Kind::none);
    std::size_t region = 0;
    for (std::size_t i = 0; i < file.spectra.size(); ++i) {
      // The spectra of a region follow each other; a new name starts the next.
      if (i > 0 && file.spectra[i].name != file.spectra[i - 1].name) ++region;
      ASSERT_LT(region, scales.size());
      EXPECT_EQ(file.spectra[i].energies, scales[region]) << "table " << i + 1;
    }
    EXPECT_EQ(region + 1, scales.size());
  }
}

TEST(ReadScientaSes, SecondDimensionGivesOneTablePerColumn) {
  SpectrumFile sequence = read(realFile("ses_sequence.txt"));
  ASSERT_EQ(sequence.error.kind, ReadError::Kind::none);
  ASSERT_EQ(sequence.variables.size(), 1u);
  EXPECT_EQ(sequence.variables[0].label, "Seq. Iteration");
  // "a.u." is no unit a name would show.
  EXPECT_EQ(sequence.variables[0].unit, "");
  EXPECT_EQ(spectrumNames(sequence),
            (std::vector<std::string>{"Au 4f 4K long (Seq. Iteration 1)", "Au 4f 4K long (Seq. Iteration 2)",
                                      "Au 4f 4K long (Seq. Iteration 3)", "Au 4f 4K long (Seq. Iteration 4)",
                                      "Au 4f 4K long (Seq. Iteration 5)", "Au 4f 4K long (Seq. Iteration 6)"}));
  // Row 61 of the file: 88 eV, then one count per iteration.
  const float row61[] = {5950.02833133253f, 5209.26866746699f, 5431.40264105642f,
                         6128.8f,           6092.63865546218f, 6186.09459783914f};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const Spectrum& s = sequence.spectra[i];
    EXPECT_EQ(s.points, 121);
    EXPECT_EQ(s.energies[60], 88.0f);
    EXPECT_EQ(s.counts[60], row61[i]);
    EXPECT_EQ(s.variables, std::vector<double>{static_cast<double>(i + 1)});
  }

  SpectrumFile two = read(realFile("ses_two_regions.txt"));
  ASSERT_EQ(two.error.kind, ReadError::Kind::none);
  EXPECT_EQ(two.variables.size(), 1u);
  EXPECT_EQ(spectrumNames(two),
            (std::vector<std::string>{"Ti 2p 4k (Seq. Iteration 1)", "Ti 2p 4k (Seq. Iteration 2)",
                                      "O 1s 4k (Seq. Iteration 1)", "O 1s 4k (Seq. Iteration 2)"}));
  ASSERT_EQ(two.spectra.size(), 4u);
  EXPECT_EQ(two.spectra[2].points, 201);
  EXPECT_EQ(two.spectra[3].firstEnergy, 546.0f);
  EXPECT_EQ(two.spectra[3].lastEnergy, 526.0f);
  EXPECT_EQ(two.spectra[3].counts[0], 7264.04705882353f);
  EXPECT_EQ(two.spectra[3].counts[180], 3764.69339735894f);
}

TEST(ReadScientaSes, DescriptionAndDate) {
  struct Case {
    const char* file;
    const char* description;
    std::int64_t year, month, day;
  };
  const Case cases[] = {
      {"ses_Ag3d.txt", "Ag", 2023, 3, 8},          // "Comments=;" says nothing
      {"ses_sequence.txt", "Au foil", 2014, 9, 9},  // "9/9/2014", with "Time=1:44:43 PM"
      {"ses_two_regions.txt", "TiO2", 2014, 9, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SpectrumFile file = read(realFile(c.file));
    for (const Spectrum& s : file.spectra) {
      EXPECT_EQ(s.description, c.description);
      EXPECT_EQ(s.year, c.year);
      EXPECT_EQ(s.month, c.month);
      EXPECT_EQ(s.day, c.day);
    }
  }
  // Sample and comment together; the comment alone.
  SpectrumFile both = read(smallFile("Binding Energy [eV]", "Sample=Cu\r\nComments=sputtered 10 min;", kRows));
  ASSERT_EQ(both.spectra.size(), 1u);
  EXPECT_EQ(both.spectra[0].description, "Cu, sputtered 10 min");
  SpectrumFile comment = read(smallFile("Binding Energy [eV]", "Sample=\r\nComments=reference", kRows));
  ASSERT_EQ(comment.spectra.size(), 1u);
  EXPECT_EQ(comment.spectra[0].description, "reference");
}

// What the amount behind the counts needs, as the real files give it:
// "Excitation Energy", "Step Time" in ms as the dwell time in s, "Number of
// Sweeps" as the scans, counts (not per second), no transmission; the
// same for every column of a region.
TEST(ReadScientaSes, RealFilesKeepWhatTheAmountNeeds) {
  const struct {
    const char* file;
    double excitation, dwell, scans;
  } cases[] = {
      {"ses_Ag3d.txt", 520, 0.203, 2},
      {"ses_sequence.txt", 4000, 0.2, 1},
      {"ses_two_regions.txt", 4000, 0.2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SpectrumFile file = read(realFile(c.file));
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
    for (const Spectrum& s : file.spectra) {
      EXPECT_EQ(s.excitationEnergy, c.excitation);
      EXPECT_EQ(s.dwellTime, c.dwell);
      EXPECT_EQ(s.scans, c.scans);
      EXPECT_FALSE(s.countsPerSecond);
      EXPECT_TRUE(s.transmission.empty());
      EXPECT_EQ(s.atomicNumber, 0);
    }
  }
}

// A step time, number of sweeps or excitation energy the region does not
// give as a positive number is none (NaN), and the file is read as before;
// only an excitation energy that is no number breaks it.
TEST(ReadScientaSes, SettingsNotGivenAreNaN) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::string info;
    double excitation, dwell, scans;
  } cases[] = {
      {"Excitation Energy=1486.6\r\nStep Time=50\r\nNumber of Sweeps=12", 1486.6, 0.05, 12},
      {"Energy Scale=Binding", none, none, none},
      {"Excitation Energy=0\r\nStep Time=0\r\nNumber of Sweeps=0", none, none, none},
      {"Excitation Energy=\r\nStep Time=-5\r\nNumber of Sweeps=viele", none, none, none},
      {"Step Time=\r\nNumber of Sweeps= 3 ", none, none, 3},
  };
  auto same = [](double a, double b) { return std::isnan(b) ? std::isnan(a) : a == b; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.info);
    SpectrumFile file = read(smallFile("Binding Energy [eV]", c.info, kRows));
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
    ASSERT_EQ(file.spectra.size(), 1u);
    const Spectrum& s = file.spectra[0];
    // Binding energy rising: the table from its highest.
    EXPECT_EQ(s.counts, (std::vector<float>{50, 40, 30, 20, 10}));
    EXPECT_TRUE(same(s.excitationEnergy, c.excitation)) << s.excitationEnergy;
    EXPECT_TRUE(same(s.dwellTime, c.dwell)) << s.dwellTime;
    EXPECT_TRUE(same(s.scans, c.scans)) << s.scans;
  }
}

TEST(ScientaDate, Forms) {
  struct Case {
    const char* text;
    std::int64_t year, month, day;
  };
  const Case cases[] = {
      {"2023-03-08", 2023, 3, 8},
      {" 2023-03-08 ", 2023, 3, 8},
      {"2014/09/09", 2014, 9, 9},
      {"9/9/2014", 2014, 9, 9},
      {"12/31/2014", 2014, 12, 31},
      {"31/12/2014", 2014, 12, 31},  // no month 31: day first
      {"08.03.2023", 2023, 3, 8},
      {"8.3.23", 2023, 3, 8},
      {"08-03-2023", 2023, 3, 8},
      {"2023-13-40", 2023, 13, 40},  // kept: the report calls it unknown
      {"", 0, 0, 0},
      {"2023-03", 0, 0, 0},
      {"2023-03-08x", 0, 0, 0},
      {"2023-03/08", 0, 0, 0},
      {"Sep 9, 2014", 0, 0, 0},
      {"20230-03-08", 0, 0, 0},
      {"-1-2-3", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::int64_t year = -1, month = -1, day = -1;
    scientaDate(c.text, year, month, day);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
  }
}

TEST(ScientaTime, AsSesWritesIt) {
  struct Case {
    std::string text;
    std::int64_t hour, minute, second;
  };
  const Case cases[] = {
      {"15:24:35", 15, 24, 35},
      {"1:44:43 PM", 13, 44, 43},
      {"03:31:49 AM\rSPECTROMETER", 3, 31, 49},  // a line of a real export
      {"12:05:00 AM", 0, 5, 0},
      {"12:05:00 pm", 12, 5, 0},
      {"1:44:43PM", 13, 44, 43},
      {"13:00:00 PM", 0, 0, 0},
      {"24:00:00", 0, 0, 0},
      {"10:60:00", 0, 0, 0},
      {"10:00", 0, 0, 0},
      {"10:00:00x", 0, 0, 0},
      {"100:00:00", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::int64_t hour = -1, minute = -1, second = -1;
    scientaTime(c.text, hour, minute, second);
    EXPECT_EQ((std::vector<std::int64_t>{hour, minute, second}),
              (std::vector<std::int64_t>{c.hour, c.minute, c.second}));
  }
}

// What the first column holds: the dimension's name decides, the energy
// scale where the name names no kind of energy; kinetic energy becomes
// binding energy with the excitation energy.
TEST(ReadScientaSes, Axis) {
  struct Case {
    const char* axis;
    const char* info;
    Abscissa abscissa;
    float first, last;
    float countsFirst;
  };
  const Case cases[] = {
      {"Binding Energy [eV]", "Energy Scale=Kinetic", Abscissa::bindingEnergy, 300.0f, 100.0f, 50.0f},
      {"Kinetic Energy [eV]", "Excitation Energy=1486.6", Abscissa::bindingEnergy, 1386.6f, 1186.6f, 10.0f},
      {"Kinetic Energy [eV]", "Excitation Energy=", Abscissa::kineticEnergy, 100.0f, 300.0f, 10.0f},
      {"Kinetic Energy [eV]", "Energy Scale=Binding", Abscissa::kineticEnergy, 100.0f, 300.0f, 10.0f},
      {"Energy [eV]", "Energy Scale=Kinetic\r\nExcitation Energy=400", Abscissa::bindingEnergy, 300.0f, 100.0f, 10.0f},
      {"Energy [eV]", "Energy Scale=Binding", Abscissa::bindingEnergy, 300.0f, 100.0f, 50.0f},
      {"", "Energy Scale=Kinetic", Abscissa::kineticEnergy, 100.0f, 300.0f, 10.0f},
      {"Point [#]", "Energy Scale=Binding", Abscissa::other, 100.0f, 300.0f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.axis) + " / " + c.info);
    SpectrumFile file = read(smallFile(c.axis, c.info, kRows));
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
    ASSERT_EQ(file.spectra.size(), 1u);
    const Spectrum& s = file.spectra[0];
    EXPECT_EQ(s.abscissa, c.abscissa);
    EXPECT_EQ(s.abscissaLabel, c.axis);
    EXPECT_EQ(s.firstEnergy, c.first);
    EXPECT_EQ(s.lastEnergy, c.last);
    EXPECT_EQ(s.energies.front(), c.first);
    EXPECT_EQ(s.energies.back(), c.last);
    EXPECT_EQ(s.counts.front(), c.countsFirst);
  }
  // Computed in double, rounded once.
  SpectrumFile kinetic = read(smallFile("Kinetic Energy [eV]", "Excitation Energy=1486.61", kRows));
  ASSERT_EQ(kinetic.spectra.size(), 1u);
  EXPECT_EQ(kinetic.spectra[0].energies[1], narrow(1486.61 - 150.0));
}

// A broken file is refused at the line where it breaks.
TEST(ReadScientaSes, BrokenFiles) {
  const std::string good = smallFile("Binding Energy [eV]", "Excitation Energy=520", kRows);
  ASSERT_EQ(read(good).error.kind, ReadError::Kind::none);
  // Line 18 is "[Data 1]", the data lines 19 to 23, a blank line 24.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string bytes = good;
    std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return bytes.replace(at, from.size(), to);
  };
  const std::string sequence = realFile("ses_sequence.txt");
  struct Case {
    const char* what;
    std::string bytes;
    std::int64_t line;
  };
  const Case cases[] = {
      {"empty", "", 1},
      {"not [Info] first", "\r\n" + good, 1},
      {"cut short in the data", good.substr(0, good.find(" 2.5E")), 22},
      {"cut short before the data", good.substr(0, good.find("[Data 1]")), 18},
      {"cut short in its last data line", good.substr(0, good.find("  50")), 23},
      // Every export ends with an empty line: the last number of a line
      // without its line end may have lost digits.
      {"cut inside the last number", good.substr(0, good.find("  50") + 3), 23},
      {"the last data line without its line end", good.substr(0, good.find("  50") + 4), 23},
      {"more points declared than given", smallFile("Binding Energy [eV]", "", kRows, 6), 24},
      {"more points declared, the next region follows",
       smallFile("Binding Energy [eV]", "", kRows, 6) + "[Region 2]\r\n", 24},
      {"fewer points declared than given", smallFile("Binding Energy [eV]", "", kRows, 4), 23},
      {"more regions declared than given", replaced("Regions=0001", "Regions=0002"), 25},
      {"a region beyond those declared", good + "[Region 2]\r\n", 25},
      {"regions out of order", replaced("[Region 1]", "[Region 2]"), 5},
      {"data of another region", replaced("[Data 1]", "[Data 2]"), 18},
      {"data without a size", replaced("Dimension 1 size=5", "Dimension 1 step=5"), 18},
      {"data lines after the blank line", good + "\r\n 3.5E+0002  60\r\n", 26},
      {"text for the number of regions", replaced("Regions=0001", "Regions=one"), 2},
      {"text for the size", replaced("size=5", "size=five"), 8},
      {"a size of 0", replaced("size=5", "size=0"), 8},
      {"a negative size", replaced("size=5", "size=-5"), 8},
      {"text for the excitation energy", replaced("Energy=520", "Energy=520 eV"), 13},
      {"text for a count", replaced("  30\r\n", "  3O\r\n"), 21},
      {"text for an energy", replaced(" 2.0E+0002", " 2,0E+0002"), 21},
      {"a count by name", replaced("  30\r\n", "  nan\r\n"), 21},
      {"a count missing", replaced("  30\r\n", "\r\n"), 21},
      {"a count too many", replaced("  30\r\n", "  30  31\r\n"), 21},
      {"a line too long", replaced("  30\r\n", "  30" + std::string(kMaxScientaLine, ' ') + "\r\n"), 21},
      // The real sequence file: six columns announced.
      {"a sequence cut in half", sequence.substr(0, sequence.size() / 2), 103},
      {"a column fewer", [&] {
         std::string bytes = sequence;
         std::size_t at = bytes.find("  5.76624729891957E+0003");
         return bytes.erase(at, 24);
       }(), 49},
      {"a value fewer in the second dimension's scale", [&] {
         std::string bytes = sequence;
         std::size_t at = bytes.find(" 6.00000\n");
         return bytes.erase(at, 8);
       }(), 12},
      {"text in the second dimension's scale", [&] {
         std::string bytes = sequence;
         return bytes.replace(bytes.find("6.00000\n"), 7, "six");
       }(), 12},
      {"a second dimension larger than the data lines", [&] {
         std::string bytes = sequence;
         bytes.replace(bytes.find("Dimension 2 size=6"), 18, "Dimension 2 size=7");
         return bytes.replace(bytes.find(" 6.00000\n"), 9, " 6.00000 7.00000\n");
       }(), 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpectrumFile file = read(c.bytes);
    EXPECT_EQ(file.error.kind, ReadError::Kind::format);
    EXPECT_EQ(file.error.line, c.line);
  }

  SpectrumFile image = read(replaced("Dimension 1 scale", "Dimension 3 size=10\r\nDimension 1 scale"));
  EXPECT_EQ(image.error.kind, ReadError::Kind::unsupported);
  EXPECT_EQ(image.error.what, "Dimension 3");
  EXPECT_EQ(image.error.line, 9);
}

// A refused file hands back its error and nothing of the regions read
// before its fault, nor the variable of their second dimension.
TEST(ReadScientaSes, RefusedFileHandsBackNoSpectra) {
  const std::string two = realFile("ses_two_regions.txt");
  SpectrumFile whole = read(two);
  ASSERT_EQ(whole.error.kind, ReadError::Kind::none) << whole.error.line;
  ASSERT_EQ(whole.spectra.size(), 4u);
  ASSERT_EQ(whole.variables.size(), 1u);
  const std::size_t region2 = two.find("[Region 2]");
  const std::size_t data2 = two.find("[Data 2]");
  ASSERT_NE(data2, std::string::npos);
  const struct {
    std::string name;
    std::string bytes;
    ReadError::Kind kind;
  } cases[] = {
      {"cut in the data of the second region", two.substr(0, two.find('\n', data2 + 2000) + 1),
       ReadError::Kind::format},
      {"a count of the second region that is text",
       std::string(two).insert(two.find('\n', data2 + 2000) + 1, "nichts\n"), ReadError::Kind::format},
      {"a second region of three dimensions",
       std::string(two).insert(two.find('\n', region2) + 1, "Dimension 3 size=2\n"), ReadError::Kind::unsupported},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumFile file = read(c.bytes);
    EXPECT_EQ(file.error.kind, c.kind);
    EXPECT_TRUE(file.spectra.empty());
    EXPECT_TRUE(file.variables.empty());
    EXPECT_EQ(file.totalPoints, 0);
  }
}

TEST(ReadScientaSes, Layout) {
  // LF line ends, a byte-order mark, no empty line at the end, other
  // sections passed over, lines without "=" in the region's sections
  // ignored.
  std::string bytes = "\xEF\xBB\xBF[Info]\nNumber of Regions=1\n[User Interface Information]\nx y\n"
                      "[Region 1]\nRegion Name=Fe 2p\nDimension 1 name=Binding Energy [eV]\n"
                      "Dimension 1 size=5\nnoise\n[Info 1]\n[Data 1]\n"
                      "\t5\t1\n4 2\n3 3\n2 4\n1 5\n";
  SpectrumFile file = read(bytes);
  ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
  ASSERT_EQ(file.spectra.size(), 1u);
  EXPECT_EQ(file.spectra[0].name, "Fe 2p");
  EXPECT_EQ(file.spectra[0].energies, (std::vector<float>{5, 4, 3, 2, 1}));
  EXPECT_EQ(file.spectra[0].counts, (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_EQ(file.spectra[0].year, 0);
  EXPECT_TRUE(file.variables.empty());

  // Binding energy written from its low end is turned round, counts alike.
  SpectrumFile rising = read(smallFile("Binding Energy [eV]", "", kRows));
  ASSERT_EQ(rising.spectra.size(), 1u);
  EXPECT_EQ(rising.spectra[0].energies, (std::vector<float>{300, 250, 200, 150, 100}));
  EXPECT_EQ(rising.spectra[0].counts, (std::vector<float>{50, 40, 30, 20, 10}));

  // The region name of [Info n] where [Region n] gives none.
  std::string unnamed = smallFile("Binding Energy [eV]", "Region Name=Ag 3d", kRows);
  for (std::size_t at; (at = unnamed.find("Region Name=C 1s")) != std::string::npos;) {
    unnamed.replace(at, 16, "Region Name=");
  }
  EXPECT_EQ(read(unnamed).spectra.at(0).name, "Ag 3d");
}

// Each distinct second dimension is a variable of the file, up to sixteen:
// the regions after them give their columns no value, so that the values
// held do not grow with the square of the regions.
TEST(ReadScientaSes, SecondDimensionsOfManyRegions) {
  std::string bytes = "[Info]\nNumber of Regions=17\n";
  for (int i = 1; i <= 17; ++i) {
    const std::string n = std::to_string(i);
    bytes += "[Region " + n + "]\nRegion Name=R\nDimension 1 name=Binding Energy [eV]\nDimension 1 size=5\n"
             "Dimension 2 name=Angle " + n + " [deg]\nDimension 2 size=2\nDimension 2 scale=-1 1\n"
             "[Data " + n + "]\n5 1 2\n4 1 2\n3 1 2\n2 1 2\n1 1 2\n\n";
  }
  SpectrumFile file = read(bytes);
  ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
  ASSERT_EQ(file.spectra.size(), 34u);
  ASSERT_EQ(file.variables.size(), 16u);
  EXPECT_EQ(file.variables[15].label, "Angle 16");
  EXPECT_EQ(file.variables[15].unit, "deg");
  EXPECT_EQ(file.spectra[31].variables.size(), 16u);
  EXPECT_EQ(file.spectra[31].variables[15], 1.0);
  EXPECT_TRUE(file.spectra[33].variables.empty());
  std::vector<std::string> names = spectrumNames(file);
  EXPECT_EQ(names[0], "R (Angle 1 -1 deg)");
  EXPECT_EQ(names[33], "R (Nr. 34)");
}

// Beyond the limit no values are kept, but every spectrum is still counted
// and its ends known.
TEST(ReadScientaSes, PointsBeyondTheLimit) {
  const std::string bytes = realFile("ses_two_regions.txt");
  SpectrumFile all = read(bytes);
  SpectrumFile few = read(bytes, 2 * 301 + 201);
  ASSERT_EQ(few.error.kind, ReadError::Kind::none);
  EXPECT_FALSE(few.valuesKept);
  EXPECT_EQ(few.totalPoints, 2 * 301 + 2 * 201);
  ASSERT_EQ(few.spectra.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(few.spectra[i].energies.empty() && few.spectra[i].counts.empty());
    EXPECT_EQ(few.spectra[i].points, all.spectra[i].points);
    EXPECT_EQ(few.spectra[i].firstEnergy, all.spectra[i].firstEnergy);
    EXPECT_EQ(few.spectra[i].lastEnergy, all.spectra[i].lastEnergy);
  }
  EXPECT_TRUE(read(bytes, 2 * 301 + 2 * 201).valuesKept);
}

}  // namespace
}  // namespace kanwand
