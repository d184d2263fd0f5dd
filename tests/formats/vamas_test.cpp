#include "formats/vamas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../temp_dir.h"
#include "project/spectrum_names.h"
#include "vamas_text.h"
#include "base/numeric.h"
#include "real_file.h"

namespace kanwand {
namespace {

using testing::readFile;
using testing::Block;
using testing::File;
using testing::lines;
using testing::text;

const std::string kFormat(kVamasFormatLine);

SpectrumFile read(const std::string& bytes, std::int64_t maxPoints = kMaxChannels) {
  LineReader f(bytes);
  return readVamas(f, maxPoints);
}

// The number of the first line equal to `content`, counted from 1.
std::int64_t lineOf(const std::vector<std::string>& l, const std::string& content) {
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (l[i] == content) return static_cast<std::int64_t>(i + 1);
  }
  ADD_FAILURE() << "no line " << content;
  return 0;
}

std::string realFile(const std::string& name) { return testing::realFile("vamas/" + name); }

std::vector<std::string> splitCrlf(const std::string& bytes) {
  std::vector<std::string> l;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    l.push_back(bytes.substr(start, end - start));
  }
  return l;
}

TEST(LooksLikeVamas, FirstNonBlankLineDecides) {
  struct Case {
    std::string bytes;
    bool vamas;
  };
  const Case cases[] = {
      {kFormat + "\r\nInstitut\r\n", true},
      {kFormat, true},
      {"\r\n\n  \t\r\n" + kFormat + " \r\n", true},
      {"  " + kFormat + "\n", true},
      {"", false},
      {"\r\n\r\n", false},
      {"401\r\n" + kFormat + "\r\n", false},
      {"x" + kFormat + "\r\n", false},
      {kFormat.substr(0, kFormat.size() - 1) + "\r\n", false},
      {kFormat + " 2\r\n", false},
      {"\x1A" + kFormat, false},
      // Blank lines beyond the window hide the format line.
      {std::string(70000, '\n') + kFormat, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 80));
    LineReader f(c.bytes);
    EXPECT_EQ(looksLikeVamas(f), c.vamas);
    // Nothing is taken: the first line is still there.
    EXPECT_EQ(f.readLine(), c.bytes.substr(0, std::min(c.bytes.find_first_of("\r\n\x1A"), std::size_t{255})));
  }
}

TEST(ReadVamas, RegularBlocks) {
  File file;
  Block second;
  second.id = "None";
  second.sample = "";
  second.species = "O";
  second.transition = "1s ";
  second.start = "540.1";
  second.increment = "-0.1";
  second.variables = 2;  // counts, then a transmission
  second.values = {"1", "9", "2", "9", "3", "9", "4", "9", "5.5", "9"};
  file.blocks.push_back(second);

  for (const char* eol : {"\r\n", "\n"}) {
    SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF");
    SpectrumFile v = read("\r\n\r\n" + text(lines(file), eol));
    ASSERT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
    ASSERT_EQ(v.spectra.size(), 2u);
    EXPECT_EQ(v.totalPoints, 11);
    EXPECT_TRUE(v.valuesKept);

    // Kinetic energy from 280 eV up, by the Al source of 1486.6 eV: binding
    // energy, source energy minus start plus i times the increment, in
    // double, each rounded to float; falling, so in the file's order.
    const Spectrum& a = v.spectra[0];
    EXPECT_EQ(a.name, "C 1s Region");
    EXPECT_EQ(a.description, "Probe 7");
    EXPECT_EQ(a.year * 10000 + a.month * 100 + a.day, 20261215);
    EXPECT_EQ(a.hour * 10000 + a.minute * 100 + a.second, 140546);
    EXPECT_EQ(a.abscissaLabel, "kinetic energy");
    EXPECT_EQ(a.abscissa, Abscissa::bindingEnergy);
    EXPECT_EQ(a.points, 6);
    ASSERT_EQ(a.energies.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(a.energies[i], narrow(1486.6 - (280 + static_cast<double>(i) * 0.5))) << i;
    }
    EXPECT_EQ(a.counts, (std::vector<float>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(a.firstEnergy, narrow(1486.6 - 280));
    EXPECT_EQ(a.lastEnergy, narrow(1486.6 - 282.5));
    
    // Kinetic energy falling gives binding energy rising: the points are
    // reversed, counts and energies alike.
    const Spectrum& b = v.spectra[1];
    EXPECT_EQ(b.points, 5);
    ASSERT_EQ(b.energies.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(b.energies[i], narrow(1486.6 - (540.1 + static_cast<double>(4 - i) * -0.1))) << i;
    }
    EXPECT_EQ(b.firstEnergy, b.energies[0]);
    EXPECT_EQ(b.lastEnergy, b.energies[4]);
    EXPECT_EQ(b.counts, (std::vector<float>{5.5, 4, 3, 2, 1}));
    EXPECT_EQ(b.name, "O 1s");
  }
}

TEST(ReadVamas, IrregularAndMapFiles) {
  // An abscissa other than an energy: its values as listed, in any order.
  File irregular;
  irregular.scan = "IRREGULAR";
  irregular.blocks[0].abscissa = "Retardierung";
  irregular.blocks[0].variables = 3;  // abscissa, counts, transmission
  irregular.blocks[0].values = {"100", "5", "0.5", "99.5", "6", "0.5", "99.75", "7", "0.5",
                                "98", "8", "0.5", "97", "1e+037", "0.5"};
  SpectrumFile v = read(text(lines(irregular)));
  ASSERT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
  ASSERT_EQ(v.spectra.size(), 1u);
  EXPECT_EQ(v.spectra[0].energies, (std::vector<float>{100, 99.5, 99.75, 98, 97}));
  EXPECT_EQ(v.spectra[0].counts, (std::vector<float>{5, 6, 7, 8, 1e37f}));
  EXPECT_EQ(v.spectra[0].firstEnergy, 100.0f);
  EXPECT_EQ(v.spectra[0].lastEnergy, 97.0f);
  EXPECT_EQ(v.spectra[0].abscissaLabel, "Retardierung");
  EXPECT_EQ(v.spectra[0].abscissa, Abscissa::other);

  File map;
  map.mode = "MAP";
  map.blocks.push_back(Block());
  v = read(text(lines(map)));
  ASSERT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
  ASSERT_EQ(v.spectra.size(), 2u);
  EXPECT_EQ(v.spectra[1].counts, (std::vector<float>{10, 20, 30, 40, 50, 60}));

  File ups;
  ups.blocks[0].technique = "UPS ";
  EXPECT_EQ(read(text(lines(ups))).error.kind, ReadError::Kind::none);
}

// Entries the standard keeps for future upgrades, in the header and in
// every block, are passed over: the blocks read as without them. The file's
// experimental variables come with each block's values, the counts with
// the label and unit of their variable.
TEST(ReadVamas, FutureUpgradeEntriesAndVariables) {
  File plain;
  plain.blocks.push_back(Block());
  plain.blocks[1].values = {"1", "2", "3", "4", "5"};
  File future = plain;
  future.future = {"upgrade 1", "2.5"};
  for (Block& b : future.blocks) b.future = {"7", "end of experiment", "x"};

  SpectrumFile a = read(text(lines(plain)));
  SpectrumFile b = read(text(lines(future)));
  ASSERT_EQ(a.error.kind, ReadError::Kind::none) << a.error.line;
  ASSERT_EQ(b.error.kind, ReadError::Kind::none) << b.error.line;
  ASSERT_EQ(b.spectra.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(b.spectra[i].name, a.spectra[i].name);
    EXPECT_EQ(b.spectra[i].energies, a.spectra[i].energies);
    EXPECT_EQ(b.spectra[i].counts, a.spectra[i].counts);
  }
  EXPECT_EQ(b.spectra[1].counts, (std::vector<float>{1, 2, 3, 4, 5}));

  ASSERT_EQ(b.variables.size(), 1u);
  EXPECT_EQ(b.variables[0].label, "Temperatur");
  EXPECT_EQ(b.variables[0].unit, "K");
  EXPECT_EQ(b.spectra[0].variables, std::vector<double>{300});
  EXPECT_EQ(b.spectra[0].countsLabel, "var0");
  EXPECT_EQ(b.spectra[0].countsUnit, "d");

  // One entry fewer in a block than announced shifts every line after it.
  future.blocks[1].future.pop_back();
  EXPECT_EQ(read(text(lines(future))).error.kind, ReadError::Kind::format);
}

// 1E37 is VAMAS's mark of a value not given, however written: such a
// variable has no value in that block, and a value near the mark is one.
TEST(ReadVamas, NoValueMarkOfAVariable) {
  File f;
  const std::vector<std::string> written = {"1E37", "1e+037", "1.0E+37", "9.99999993E+36", "1.1E37", "-1E37", "0"};
  f.blocks.assign(written.size(), Block());
  for (std::size_t i = 0; i < written.size(); ++i) f.blocks[i].variable = written[i];
  SpectrumFile v = read(text(lines(f)));
  ASSERT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
  ASSERT_EQ(v.spectra.size(), written.size());
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(v.spectra[i].variables.size(), 1u);
    EXPECT_TRUE(std::isnan(v.spectra[i].variables[0])) << written[i];
  }
  EXPECT_EQ(v.spectra[4].variables, std::vector<double>{1.1e37});
  EXPECT_EQ(v.spectra[5].variables, std::vector<double>{-1e37});
  EXPECT_EQ(v.spectra[6].variables, std::vector<double>{0});
}

// A block in kinetic energy whose source energy is the mark of a value not
// given, however written (9.99999993E+36 is 1E37 through a float), has no
// binding energy to turn to: it stays kinetic energy, from its lowest.
TEST(ReadVamas, NoValueMarkOfTheSourceEnergyKeepsKineticEnergy) {
  const struct {
    std::string source;
    Abscissa abscissa;
  } cases[] = {
      {"1E37", Abscissa::kineticEnergy},
      {"1e+037", Abscissa::kineticEnergy},
      {"9.99999993E+36", Abscissa::kineticEnergy},
      {"1486.6", Abscissa::bindingEnergy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    File f;
    f.blocks[0].sourceEnergy = c.source;
    SpectrumFile v = read(text(lines(f)));
    ASSERT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
    ASSERT_EQ(v.spectra.size(), 1u);
    const Spectrum& s = v.spectra[0];
    EXPECT_EQ(s.abscissa, c.abscissa);
    if (c.abscissa == Abscissa::kineticEnergy) {
      EXPECT_EQ(s.energies, (std::vector<float>{280, 280.5f, 281, 281.5f, 282, 282.5f}));
      EXPECT_EQ(abscissaComment(s), "kinetische Energie");
    } else {
      EXPECT_EQ(s.firstEnergy, narrow(1486.6 - 280));
    }
  }
}

// A refused file hands back its error and nothing of the blocks read
// before its fault, nor the file's experimental variables.
TEST(ReadVamas, RefusedFileHandsBackNoSpectra) {
  File two;
  two.blocks.push_back(Block());
  const std::vector<std::string> good = lines(two);
  ASSERT_EQ(read(text(good)).spectra.size(), 2u);
  // Lines counted from 0: the last one of that content.
  auto last = [&](const std::string& content) {
    return static_cast<std::size_t>(std::find(good.rbegin(), good.rend(), content).base() - good.begin()) - 1;
  };
  const std::size_t blocks = static_cast<std::size_t>(lineOf(good, "C 1s Region")) - 2;
  const struct {
    std::string name;
    std::size_t line;  // from 0
    std::string by;
    ReadError::Kind kind;
  } cases[] = {
      {"the last value of the second block is text", last("60"), "sechzig", ReadError::Kind::format},
      {"fewer blocks than announced", blocks, "3", ReadError::Kind::format},
      {"a second block of another technique", last("XPS"), "AES diff", ReadError::Kind::unsupported},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> l = good;
    l[c.line] = c.by;
    SpectrumFile v = read(text(l));
    EXPECT_EQ(v.error.kind, c.kind);
    EXPECT_TRUE(v.spectra.empty());
    EXPECT_TRUE(v.variables.empty());
    EXPECT_EQ(v.totalPoints, 0);
  }
}

TEST(ReadVamas, LongLines) {
  std::vector<std::string> l = lines(File());
  l[6] = std::string(kMaxVamasLine, 'k');
  SpectrumFile v = read(text(l));
  EXPECT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
  l[6] += "k";
  v = read(text(l));
  EXPECT_EQ(v.error.kind, ReadError::Kind::format);
  EXPECT_EQ(v.error.line, 7);
}

TEST(ReadVamas, Refusals) {
  struct Case {
    std::string line;  // the line to replace
    std::string by;
    std::string what;
  };
  const Case cases[] = {
      {"NORM", "SDP", "Modus SDP"},
      {"NORM", "MAPDP", "Modus MAPDP"},
      {"NORM", "norm", "Modus norm"},
      {"REGULAR", "MAPPING", "Scanmodus MAPPING"},
      {"XPS", "AES diff", "Technik AES diff"},
      {"XPS", "SIMS\r", "Technik SIMS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.by);
    std::vector<std::string> l = lines(File());
    std::int64_t at = lineOf(l, c.line);
    l[static_cast<std::size_t>(at - 1)] = c.by;
    SpectrumFile v = read(text(l));
    EXPECT_EQ(v.error.kind, ReadError::Kind::unsupported);
    EXPECT_EQ(v.error.what, c.what);
  }
  File listed;
  listed.inclusions = "-2";
  SpectrumFile v = read(text(lines(listed)));
  EXPECT_EQ(v.error.kind, ReadError::Kind::unsupported);
  EXPECT_EQ(v.error.what, "Parameterliste -2");
}

TEST(ReadVamas, BrokenFormat) {
  const std::vector<std::string> good = lines(File());
  const std::int64_t values = lineOf(good, "6");  // number of ordinate values
  const std::int64_t variables = lineOf(good, "pulse counting") - 3;
  const std::int64_t blocks = lineOf(good, "C 1s Region") - 1;
  const std::int64_t end = static_cast<std::int64_t>(good.size());
  struct Case {
    std::int64_t line;  // the line to replace
    std::string by;
    std::int64_t error;  // the line the error names
  };
  const Case cases[] = {
      {1, "VAMAS", 1},
      {6, "zwei", 6},                       // a count that is text
      {6, "-1", 6},                         // or negative
      {6, "2.0", 6},                        // or not whole
      {6, "1000000", end + 1},              // more comment lines than the file has
      {6, "281474976710657", 6},            // more than any file could hold
      {blocks, "2", end},                   // more blocks than the file has
      {blocks, "0", blocks + 1},            // fewer
      {blocks + 3, "2026x", blocks + 3},    // the year
      {blocks + 6, "", blocks + 6},         // an unused number
      {variables, "0", variables},          // no counts
      {values, "7", end},                   // "end of experiment" read as a value
      {values, "1000000000000", end},       // values the file does not hold
      {values + 3, "2O", values + 3},       // a value
      {values + 3, "inf", values + 3},
      {values + 3, "0x10", values + 3},
      {values + 3, "1e400", values + 3},
      {end, "end", end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.by + " at " + std::to_string(c.line));
    std::vector<std::string> l = good;
    l[static_cast<std::size_t>(c.line - 1)] = c.by;
    SpectrumFile v = read(text(l));
    EXPECT_EQ(v.error.kind, ReadError::Kind::format);
    EXPECT_EQ(v.error.line, c.error);
  }

  // Two variables, five values.
  File pairs;
  pairs.blocks[0].variables = 2;
  pairs.blocks[0].values = {"1", "2", "3", "4", "5"};
  std::vector<std::string> l = lines(pairs);
  SpectrumFile odd = read(text(l));
  EXPECT_EQ(odd.error.kind, ReadError::Kind::format);
  // Before the count: "end of experiment", the five values and two pairs
  // of minimum and maximum.
  EXPECT_EQ(l[l.size() - 11], "5");
  EXPECT_EQ(odd.error.line, static_cast<std::int64_t>(l.size()) - 10);

  // Lines after "end of experiment" are not read; a missing line end on the
  // last line is fine.
  std::string t = text(good);
  EXPECT_EQ(read(t + "Rest\r\n").error.kind, ReadError::Kind::none);
  EXPECT_EQ(read(t.substr(0, t.size() - 2)).error.kind, ReadError::Kind::none);
  // A file cut after any line misses the next one; one that ends right
  // after its last block is whole (see Quirks).
  for (std::int64_t kept : {std::int64_t{0}, std::int64_t{1}, blocks, values, end - 2}) {
    std::vector<std::string> cut(good.begin(), good.begin() + kept);
    SpectrumFile v = read(text(cut));
    EXPECT_EQ(v.error.kind, ReadError::Kind::format) << kept;
    EXPECT_EQ(v.error.line, kept + 1) << kept;
  }
}

TEST(ReadVamas, KeepsNoValuesPastTheLimit) {
  File file;
  file.blocks.push_back(Block());
  file.blocks.push_back(Block());
  file.blocks[2].start = "600";
  file.blocks[2].increment = "-2";
  const std::string t = text(lines(file));
  SpectrumFile v = read(t, 12);
  ASSERT_EQ(v.error.kind, ReadError::Kind::none);
  EXPECT_EQ(v.totalPoints, 18);
  EXPECT_FALSE(v.valuesKept);
  for (const Spectrum& b : v.spectra) {
    EXPECT_TRUE(b.counts.empty() && b.energies.empty());
    EXPECT_EQ(b.points, 6);
  }
  // Known without the values, in the order of the table: kinetic energy
  // falling, so binding energy from the last point's on.
  EXPECT_EQ(v.spectra[2].firstEnergy, narrow(1486.6 - 590));
  EXPECT_EQ(v.spectra[2].lastEnergy, narrow(1486.6 - 600));

  v = read(t, 18);
  EXPECT_TRUE(v.valuesKept);
  EXPECT_EQ(v.spectra[2].counts.size(), 6u);
}

TEST(BlockLabel, IdentifierOrSpeciesAndTransition) {
  struct Case {
    std::string identifier, species, transition, label;
  };
  const Case cases[] = {
      {"Survey", "C", "1s", "Survey"},
      {"Block No.1 ", "C", "1s", "Block No.1 "},
      {"", "C", "1s", "C 1s"},
      {" None", "Fe", "2p3/2", "Fe 2p3/2"},
      {"None", "", "", ""},
      {"", "Fe", "", "Fe"},
      {"", "", "2p", "2p"},
      {"none", "C", "1s", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(blockLabel(c.identifier, c.species, c.transition), c.label) << c.identifier;
  }
}

// The real files: what each holds, and the refusal of the AES spectrum.
TEST(ReadVamas, RealFiles) {
  struct Case {
    std::string name;
    std::vector<std::int64_t> points;
    // The names that tell the spectra apart, and the y axis title.
    std::vector<std::string> names;
    std::string countsTitle;
  };
  const Case cases[] = {
      {"kratos_0-150W.vms", {1206, 601, 251, 301, 251},
       {"wide (Index 1)", "Ni 2p (Index 2)", "O 1s (Index 3)", "C 1s (Index 4)", "W 4f (Index 5)"},
       "Intensity"},
      {"omicron-eis_xps.vms", {8201, 321, 941, 541},
       {"Spektrum 1", "Spektrum 2", "Spektrum 3", "Spektrum 4"}, "count rate (c/s)"},
      {"phi-multipak.npl", {601, 601, 501, 401, 401},
       {"Block No.1", "Block No.2", "Block No.3", "Block No.4", "Block No.5"}, "Intensity (c/s)"},
      {"specs-prodigy_regular.vms", {1351}, {"Survey"}, "counts"},
      {"specs-prodigy_irregular.vms", {1351}, {"Counts per Second"}, "Intensity"},
      {"specs-prodigy_FeO_analyzed.vms", {1121}, {"Fe 2p"}, "Intensity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = realFile(c.name);
    LineReader f(bytes);
    ASSERT_TRUE(looksLikeVamas(f));
    SpectrumFile v = readVamas(f);
    ASSERT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
    std::vector<std::int64_t> points;
    for (const Spectrum& b : v.spectra) {
      points.push_back(b.points);
      EXPECT_EQ(b.counts.size(), static_cast<std::size_t>(b.points));
      EXPECT_EQ(b.energies.size(), static_cast<std::size_t>(b.points));
    }
    EXPECT_EQ(points, c.points);
    EXPECT_EQ(spectrumNames(v), c.names);
    EXPECT_EQ(countsTitle(v.spectra[0]), c.countsTitle);
  }

  SpectrumFile aes = read(realFile("staib_aes.vms"));
  EXPECT_EQ(aes.error.kind, ReadError::Kind::unsupported);
  EXPECT_EQ(aes.error.what, "Technik AES diff");
}

// The tables of the real files as a spectroscopist reads them: binding
// energy from its high end, whether the file gives kinetic energy rising
// (Kratos, SPECS), kinetic energy falling (Omicron) or binding energy
// falling (PHI).
TEST(ReadVamas, RealFilesInBindingEnergy) {
  struct Case {
    std::string name;
    std::vector<std::pair<float, float>> range;  // first and last energy of each block
  };
  const Case cases[] = {
      {"kratos_0-150W.vms", {{1200, -5}, {900, 840}, {545, 520}, {300, 270}, {50, 25}}},
      {"phi-multipak.npl", {{305, 275}, {555, 525}, {180, 155}, {410, 390}, {240, 220}}},
      {"omicron-eis_xps.vms", {{800, -20}, {241, 225}, {436, 389}, {267, 240}}},
      {"specs-prodigy_regular.vms", {{1350, 0}}},
      {"specs-prodigy_irregular.vms", {{1350, 0}}},
      {"specs-prodigy_FeO_analyzed.vms", {{750, 694}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumFile v = read(realFile(c.name));
    ASSERT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
    std::vector<std::pair<float, float>> range;
    for (const Spectrum& b : v.spectra) {
      range.emplace_back(b.firstEnergy, b.lastEnergy);
      EXPECT_EQ(b.abscissa, Abscissa::bindingEnergy);
      EXPECT_EQ(abscissaComment(b), "Bindungsenergie");
      ASSERT_FALSE(b.energies.empty());
      EXPECT_EQ(b.energies.front(), b.firstEnergy);
      EXPECT_EQ(b.energies.back(), b.lastEnergy);
    }
    EXPECT_EQ(range, c.range);
  }

  // Omicron writes kinetic energy falling: its points come reversed. The
  // counts of the first table row are those of the file's last point.
  const std::vector<std::string> omicron = splitCrlf(realFile("omicron-eis_xps.vms"));
  // The first value follows the count of values and their range.
  const std::int64_t firstValue = lineOf(omicron, "kinetic energy") + 18;
  ASSERT_EQ(omicron[static_cast<std::size_t>(firstValue - 4)], "8201");
  SpectrumFile v = read(realFile("omicron-eis_xps.vms"));
  const Spectrum& survey = v.spectra[0];
  EXPECT_EQ(survey.counts.back(), narrow(std::stod(omicron[static_cast<std::size_t>(firstValue - 1)])));
  EXPECT_EQ(survey.counts.front(), narrow(std::stod(omicron[static_cast<std::size_t>(firstValue - 1 + 8200)])));
}

TEST(Abscissa, FromLabelTechniqueAndSourceEnergy) {
  struct Case {
    std::string label, technique;
    double source;
    Abscissa abscissa;
    std::string comment;
  };
  const Case cases[] = {
      {"kinetic energy", "XPS", 1486.6, Abscissa::bindingEnergy, "Bindungsenergie"},
      {"Kinetic Energy", "UPS", 21.22, Abscissa::bindingEnergy, "Bindungsenergie"},
      {"KINETIC ENERGY / eV", "XPS", 1253.6, Abscissa::bindingEnergy, "Bindungsenergie"},
      {"Binding Energy", "XPS", 1e37, Abscissa::bindingEnergy, "Bindungsenergie"},
      {"binding energy", "XPS", 0, Abscissa::bindingEnergy, "Bindungsenergie"},
      // No source energy: the file's mark 1E37, 0, negative, not finite.
      {"kinetic energy", "XPS", 1e37, Abscissa::kineticEnergy, "kinetische Energie"},
      {"kinetic energy", "XPS", 2e37, Abscissa::kineticEnergy, "kinetische Energie"},
      {"kinetic energy", "XPS", 0, Abscissa::kineticEnergy, "kinetische Energie"},
      {"kinetic energy", "XPS", -1486.6, Abscissa::kineticEnergy, "kinetische Energie"},
      {"kinetic energy", "XPS", INFINITY, Abscissa::kineticEnergy, "kinetische Energie"},
      {"kinetic energy", "XPS", NAN, Abscissa::kineticEnergy, "kinetische Energie"},
      {"kinetic energy", "AES diff", 1486.6, Abscissa::kineticEnergy, "kinetische Energie"},
      {"Photon Energy", "XPS", 1486.6, Abscissa::other, "Photon Energy"},
      {" Retardierung \t", "XPS", 1486.6, Abscissa::other, "Retardierung"},
      {"", "XPS", 1486.6, Abscissa::other, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label + " " + c.technique + " " + std::to_string(c.source));
    Spectrum b;
    b.abscissaLabel = c.label;
    b.abscissa = abscissaOf(c.label, c.technique, c.source);
    EXPECT_EQ(b.abscissa, c.abscissa);
    EXPECT_EQ(abscissaComment(b), c.comment);
  }
}

// One spectrum written four ways, the energies exact in binary: binding
// energy falling and rising, kinetic energy rising and falling. Each gives
// the same table, from 300 eV binding energy down to 297.5 eV. Kinetic
// energy without a source energy starts at its lowest; any other abscissa
// keeps the file's order.
TEST(ReadVamas, OneTableWhicheverWayTheSpectrumIsWritten) {
  const std::vector<std::string> values = {"90", "80", "20", "70", "40", "30"};
  const std::vector<std::string> reversed(values.rbegin(), values.rend());
  struct Way {
    std::string abscissa, source, start, increment;
    bool mirrored;
  };
  const Way ways[] = {
      {"Binding Energy", "1486.5", "300", "-0.5", false},
      {"Binding Energy", "1486.5", "297.5", "0.5", true},
      {"Kinetic Energy", "1486.5", "1186.5", "0.5", false},
      {"Kinetic Energy", "1486.5", "1189", "-0.5", true},
  };
  File file;
  file.blocks.clear();
  for (const Way& w : ways) {
    Block b;
    b.abscissa = w.abscissa;
    b.sourceEnergy = w.source;
    b.start = w.start;
    b.increment = w.increment;
    b.values = w.mirrored ? reversed : values;
    file.blocks.push_back(b);
  }
  SpectrumFile v = read(text(lines(file)));
  ASSERT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
  ASSERT_EQ(v.spectra.size(), 4u);
  for (const Spectrum& b : v.spectra) {
    EXPECT_EQ(b.energies, (std::vector<float>{300, 299.5, 299, 298.5, 298, 297.5}));
    EXPECT_EQ(b.counts, (std::vector<float>{90, 80, 20, 70, 40, 30}));
    EXPECT_EQ(b.firstEnergy, 300.0f);
    EXPECT_EQ(b.lastEnergy, 297.5f);
  }

  // Kinetic energy that stays kinetic, and an IRREGULAR axis of another
  // kind, both written once each way.
  for (const char* abscissa : {"kinetic energy", "Photon Energy"}) {
    SCOPED_TRACE(abscissa);
    File twice;
    twice.scan = "IRREGULAR";
    twice.blocks[0].abscissa = abscissa;
    twice.blocks[0].sourceEnergy = "1E37";
    twice.blocks[0].variables = 2;
    twice.blocks[0].values = {"10", "1", "11", "2", "12", "3", "13", "4", "14", "5"};
    twice.blocks.push_back(twice.blocks[0]);
    twice.blocks[1].values = {"14", "5", "13", "4", "12", "3", "11", "2", "10", "1"};
    SpectrumFile k = read(text(lines(twice)));
    ASSERT_EQ(k.error.kind, ReadError::Kind::none) << k.error.line;
    const bool kinetic = k.spectra[0].abscissa == Abscissa::kineticEnergy;
    EXPECT_EQ(k.spectra[0].energies, (std::vector<float>{10, 11, 12, 13, 14}));
    const std::vector<float> asWritten = {14, 13, 12, 11, 10};
    const std::vector<float> countsAsWritten = {5, 4, 3, 2, 1};
    EXPECT_EQ(k.spectra[1].energies, kinetic ? k.spectra[0].energies : asWritten);
    EXPECT_EQ(k.spectra[1].counts, kinetic ? k.spectra[0].counts : countsAsWritten);
    EXPECT_EQ(k.spectra[1].firstEnergy, kinetic ? 10.0f : 14.0f);
  }
}

// What real files do off the standard: a byte-order mark before the format
// line, and no "end of experiment" after the last block, whose last value
// still ends with its line end.
TEST(ReadVamas, QuirksOfRealFiles) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::vector<std::string> good = lines(File());
  const std::string t = text(good);
  const std::string noEnd = text(std::vector<std::string>(good.begin(), good.end() - 1));
  const std::int64_t end = static_cast<std::int64_t>(good.size());
  struct Case {
    std::string bytes;
    bool vamas;
    std::int64_t error;  // the line the format error names, 0 for none
  };
  const Case cases[] = {
      {bom + t, true, 0},
      {bom + "\r\n \r\n" + t, true, 0},
      {bom + "\n" + t, true, 0},
      {bom + bom + t, false, 1},    // only one, at the very start
      {"\r\n" + bom + t, false, 2},
      {" " + bom + t, false, 1},
      {noEnd, true, 0},
      {noEnd.substr(0, noEnd.size() - 2), true, end - 1},  // the last value, maybe cut inside, without its line end
      {noEnd + "\x1A" + "Rest\r\n", true, 0},      // 0x1A ends the input
      {bom + noEnd, true, 0},
      {noEnd + "\r\n", true, end},       // a blank line is no end line
      {noEnd + "Rest\r\n", true, end},
      {noEnd + "end of experiment 2\r\n", true, end},
      {text(std::vector<std::string>(good.begin(), good.end() - 2)), true, end - 1},  // a value missing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 12) + " ... " + c.bytes.substr(c.bytes.size() - 24));
    LineReader f(c.bytes);
    EXPECT_EQ(looksLikeVamas(f), c.vamas);
    SpectrumFile v = readVamas(f);
    EXPECT_EQ(v.error.kind, c.error == 0 ? ReadError::Kind::none : ReadError::Kind::format);
    EXPECT_EQ(v.error.line, c.error);
    if (c.error == 0) {
      EXPECT_EQ(v.spectra.at(0).counts, (std::vector<float>{10, 20, 30, 40, 50, 60}));
    }
  }
}

// The same survey as REGULAR counts and as IRREGULAR counts per second
// (0.1 s per point): the same energies, ten times the values. The file's
// decimals are exactly ten times the others (1559.87 and 15598.7); as
// floats, the nearest float to the one value and ten times the nearest
// float to the other differ by at most one unit in the last place.
TEST(ReadVamas, RegularAndIrregularSpecsPair) {
  SpectrumFile regular = read(realFile("specs-prodigy_regular.vms"));
  SpectrumFile irregular = read(realFile("specs-prodigy_irregular.vms"));
  ASSERT_EQ(regular.error.kind, ReadError::Kind::none);
  ASSERT_EQ(irregular.error.kind, ReadError::Kind::none);
  ASSERT_EQ(regular.spectra.size(), 1u);
  ASSERT_EQ(irregular.spectra.size(), 1u);
  const Spectrum& r = regular.spectra[0];
  const Spectrum& q = irregular.spectra[0];
  ASSERT_EQ(r.points, q.points);
  EXPECT_EQ(r.energies, q.energies);
  for (std::size_t i = 0; i < r.counts.size(); ++i) {
    float tenfold = narrow(10.0 * r.counts[i]);
    ASSERT_TRUE(q.counts[i] == tenfold || q.counts[i] == std::nextafter(tenfold, 0.0f) ||
                q.counts[i] == std::nextafter(tenfold, 2 * tenfold))
        << i << ": " << q.counts[i] << " " << r.counts[i];
  }
  EXPECT_EQ(q.year, 0);  // "unbekannt" in the report
}

// What the amount behind the counts needs, as each real file gives it: the
// source energy, the collection time and scans of each block, counts per
// second where the counts' unit is c/s, and the transmission where a
// variable holds it, in the order of the table (here the file's: each
// block runs from its high binding energy).
TEST(ReadVamas, RealFilesKeepWhatTheAmountNeeds) {
  struct Case {
    std::string name;
    double excitation;
    std::vector<double> dwell;
    std::vector<double> scans;
    bool perSecond;
    // The first block's transmission at its first and last point; none
    // where both are 0.
    float firstTransmission;
    float lastTransmission;
  };
  const Case cases[] = {
      {"kratos_0-150W.vms", 1486.69, {0.0995024875621891, 0.099833, 0.239043, 0.199336, 0.239044}, {1, 1, 5, 10, 10},
       false, 58.598017086263f, 46.6505644502972f},
      {"omicron-eis_xps.vms", 1486.7, {0.2, 0.5, 0.2, 0.2}, {5, 10, 10, 10}, true, 0, 0},
      {"phi-multipak.npl", 1486.6, {0.4, 0.4, 0.8, 0.8, 0.8}, {1, 1, 1, 1, 1}, true, 0, 0},
      {"specs-prodigy_regular.vms", 1486.61, {0.1}, {1}, false, 78.8103f, 23.5611f},
      // Counts labelled "Intensity" in "d": the block's name "Counts per
      // Second" is a name, not the counts' unit.
      {"specs-prodigy_irregular.vms", 1486.61, {1}, {1}, false, 78.8103f, 23.5611f},
      {"specs-prodigy_FeO_analyzed.vms", 1486.61, {2}, {1}, false, 2.77354f, 2.67321f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumFile v = read(realFile(c.name));
    ASSERT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
    ASSERT_EQ(v.spectra.size(), c.dwell.size());
    for (std::size_t i = 0; i < v.spectra.size(); ++i) {
      SCOPED_TRACE(i);
      const Spectrum& b = v.spectra[i];
      EXPECT_EQ(b.excitationEnergy, c.excitation);
      EXPECT_EQ(b.dwellTime, c.dwell[i]);
      EXPECT_EQ(b.scans, c.scans[i]);
      EXPECT_EQ(b.countsPerSecond, c.perSecond);
      EXPECT_EQ(b.atomicNumber, 0);
      const bool transmission = c.firstTransmission != 0;
      EXPECT_EQ(b.transmission.size(), transmission ? b.counts.size() : 0u);
    }
    const Spectrum& first = v.spectra[0];
    if (c.firstTransmission != 0 && !first.transmission.empty()) {
      EXPECT_EQ(first.transmission.front(), c.firstTransmission);
      EXPECT_EQ(first.transmission.back(), c.lastTransmission);
    }
  }
}

// A block's source energy, collection time and scans, each NaN where the
// block gives no finite positive value: 1E37, the mark of a value not
// given, however written, 0 or less.
TEST(ReadVamas, SettingsNotGivenAreNaN) {
  const struct {
    std::string written;
    bool given;
  } cases[] = {
      {"1E37", false}, {"1e+037", false}, {"9.99999993E+36", false}, {"0", false},
      {"-2", false},   {"0.25", true},    {"7", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    File f;
    f.blocks[0].sourceEnergy = c.written;
    f.blocks[0].collectionTime = c.written;
    f.blocks[0].scans = c.written;
    SpectrumFile v = read(text(lines(f)));
    // Never refused for it: the file converts as before.
    ASSERT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
    const Spectrum& b = v.spectra[0];
    EXPECT_EQ(b.counts, (std::vector<float>{10, 20, 30, 40, 50, 60}));
    if (c.given) {
      const double value = std::stod(c.written);
      EXPECT_EQ(b.excitationEnergy, value);
      EXPECT_EQ(b.dwellTime, value);
      EXPECT_EQ(b.scans, value);
    } else {
      EXPECT_TRUE(std::isnan(b.excitationEnergy));
      EXPECT_TRUE(std::isnan(b.dwellTime));
      EXPECT_TRUE(std::isnan(b.scans));
    }
  }
  // A file of counts without a transmission: none, and counts, not a rate.
  SpectrumFile plain = read(text(lines(File())));
  ASSERT_EQ(plain.spectra.size(), 1u);
  EXPECT_TRUE(plain.spectra[0].transmission.empty());
  EXPECT_FALSE(plain.spectra[0].countsPerSecond);
}

// Counts per second where the label or the unit of the counts names a rate.
TEST(ReadVamas, CountsPerSecondByLabelOrUnit) {
  const struct {
    std::string label, unit;
    bool perSecond;
  } cases[] = {
      {"Intensity", "c/s", true},     {"count rate", "c/s", true},         {"CPS", "d", true},
      {"Intensity (c/s)", "d", true}, {"Counts per Second", "d", true},    {"Intensity", "counts/s", true},
      {"Intensity", "d", false},      {"counts", "d", false},              {"Intensity", "counts", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label + " | " + c.unit);
    File f;
    f.blocks[0].labels = {{c.label, c.unit}};
    SpectrumFile v = read(text(lines(f)));
    ASSERT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
    EXPECT_EQ(v.spectra[0].countsPerSecond, c.perSecond);
    EXPECT_EQ(v.spectra[0].counts, (std::vector<float>{10, 20, 30, 40, 50, 60}));
  }
}

// The transmission: the first variable after the counts labelled
// "Transmission" in any case, point by point, reversed with the counts
// where the table runs the other way; the counts as without it. The mark
// of a value not given is none at that point. Beyond the limit of kept
// values, no transmission is kept either.
TEST(ReadVamas, TransmissionVariable) {
  // Kinetic energy falling: binding energy rising, reversed into the table.
  File regular;
  Block& b = regular.blocks[0];
  b.start = "540.1";
  b.increment = "-0.1";
  b.variables = 4;
  b.labels = {{"counts", "d"}, {"Scaling", "d"}, {" TRANSMISSION ", "d"}, {"Transmission", "d"}};
  b.values = {"1", "7", "0.5", "9", "2", "7", "0.25", "9", "3", "7", "1E37", "9", "4", "7", "0.125", "9"};
  SpectrumFile v = read(text(lines(regular)));
  ASSERT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
  const Spectrum& s = v.spectra[0];
  EXPECT_EQ(s.counts, (std::vector<float>{4, 3, 2, 1}));
  ASSERT_EQ(s.transmission.size(), 4u);
  EXPECT_EQ(s.transmission[0], 0.125f);
  EXPECT_TRUE(std::isnan(s.transmission[1]));
  EXPECT_EQ(s.transmission[2], 0.25f);
  EXPECT_EQ(s.transmission[3], 0.5f);

  // IRREGULAR: the abscissa, the counts, then the transmission.
  File irregular;
  irregular.scan = "IRREGULAR";
  Block& q = irregular.blocks[0];
  q.variables = 3;
  q.labels = {{"Intensity", "d"}, {"transmission", "d"}};
  q.values = {"280", "5", "2.5", "281", "6", "2.75", "282", "7", "3"};
  v = read(text(lines(irregular)));
  ASSERT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
  EXPECT_EQ(v.spectra[0].counts, (std::vector<float>{5, 6, 7}));
  EXPECT_EQ(v.spectra[0].transmission, (std::vector<float>{2.5f, 2.75f, 3}));

  // Labels that are not the transmission, and a transmission that is the
  // counts (the first variable): none.
  for (const std::vector<std::pair<std::string, std::string>>& labels :
       {std::vector<std::pair<std::string, std::string>>{{"counts", "d"}, {"Transmission function", "d"}},
        std::vector<std::pair<std::string, std::string>>{{"Transmission", "d"}, {"counts", "d"}}}) {
    File f;
    f.blocks[0].variables = 2;
    f.blocks[0].labels = labels;
    f.blocks[0].values = {"1", "2", "3", "4"};
    v = read(text(lines(f)));
    ASSERT_EQ(v.error.kind, ReadError::Kind::none) << v.error.line;
    EXPECT_EQ(v.spectra[0].counts, (std::vector<float>{1, 3}));
    EXPECT_TRUE(v.spectra[0].transmission.empty()) << labels[1].first;
  }

  File two = regular;
  two.blocks.push_back(regular.blocks[0]);
  SpectrumFile kept = read(text(lines(two)), 8);
  ASSERT_TRUE(kept.valuesKept);
  EXPECT_EQ(kept.spectra[1].transmission.size(), 4u);
  SpectrumFile dropped = read(text(lines(two)), 7);
  ASSERT_EQ(dropped.error.kind, ReadError::Kind::none);
  EXPECT_FALSE(dropped.valuesKept);
  for (const Spectrum& d : dropped.spectra) EXPECT_TRUE(d.transmission.empty());
}

// Broken copies of a real file: cut short, a number made text, a block
// count raised. The error names the line.
TEST(ReadVamas, BrokenRealFile) {
  const std::vector<std::string> good = splitCrlf(realFile("kratos_0-150W.vms"));
  ASSERT_EQ(read(text(good)).error.kind, ReadError::Kind::none);
  const std::int64_t blocks = lineOf(good, "wide") - 1;
  ASSERT_EQ(good[static_cast<std::size_t>(blocks - 1)], "5");
  const std::int64_t end = static_cast<std::int64_t>(good.size());
  ASSERT_EQ(good.back(), "end of experiment");

  for (std::int64_t kept : {std::int64_t{2}, std::int64_t{3}, std::int64_t{40}, blocks, blocks + 60,
                            std::int64_t{1300}, std::int64_t{3000}, end - 2}) {
    std::vector<std::string> cut(good.begin(), good.begin() + kept);
    SpectrumFile v = read(text(cut));
    EXPECT_EQ(v.error.kind, ReadError::Kind::format) << kept;
    EXPECT_EQ(v.error.line, kept + 1) << kept;
  }

  struct Case {
    std::int64_t line;
    std::string by;
    std::int64_t error;
  };
  const Case cases[] = {
      {blocks, "6", end},     // "end of experiment" stands where a block starts
      {blocks, "4", lineOf(good, "W 4f")},  // a block where "end of experiment" is due
      {3000, "2106,5", 3000},
      {blocks + 10, "sieben", blocks + 10},
  };
  for (const Case& c : cases) {
    std::vector<std::string> l = good;
    l[static_cast<std::size_t>(c.line - 1)] = c.by;
    SpectrumFile v = read(text(l));
    EXPECT_EQ(v.error.kind, ReadError::Kind::format) << c.by;
    EXPECT_EQ(v.error.line, c.error) << c.by;
  }
}

}  // namespace
}  // namespace kanwand
