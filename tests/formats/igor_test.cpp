#include "formats/igor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../temp_dir.h"
#include "../kanwand/tool_run.h"
#include "base/text.h"
#include "formats/scienta_ses.h"
#include "kanwand/driver.h"
#include "kanwand/report.h"
#include "measurement/line_reader.h"
#include "measurement/measurement.h"
#include "project/spectrum_names.h"
#include "real_file.h"

namespace kanwand {
namespace {

using testing::realFile;

using testing::readFile;
using testing::TempDir;
using testing::writeFile;


// --- Waves and packed experiments made to order ------------------------------

void put(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t size, bool big) {
  for (std::size_t i = 0; i < size; ++i) {
    bytes[at + (big ? size - 1 - i : i)] = static_cast<char>(value >> (8 * i) & 0xFF);
  }
}

// The value as a wave of the type stores it.
std::string encoded(double value, int type, bool big) {
  const std::size_t size = type == 4 ? 8 : type == 2 || (type & 0x20) ? 4 : (type & 0x10) ? 2 : 1;
  std::string bytes(size, '\0');
  std::uint64_t bits = 0;
  if (type == 4) {
    bits = std::bit_cast<std::uint64_t>(value);
  } else if (type == 2) {
    bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
  } else {
    bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
  }
  put(bytes, 0, bits, size, big);
  return bytes;
}

// A binary wave of version 5.
struct Wave5 {
  bool big = false;
  int type = 2;  // 32-bit float
  std::string name = "wave0";
  std::int32_t dims[4] = {5, 0, 0, 0};
  double start = 0.0, step = 1.0, columnStart = 0.0, columnStep = 1.0;
  std::vector<double> values = {1, 2, 3, 4, 5};
  std::string note;
  std::string axisUnits;    // extended units of the first dimension
  std::string columnUnits;  // short units of the second
  std::string columnLabel;  // label of the second dimension as a whole

  std::string bytes() const {
    std::string data;
    for (double v : values) data += encoded(v, type, big);
    std::string labels;
    if (!columnLabel.empty()) {
      labels.assign(32 * static_cast<std::size_t>(dims[1] + 1), '\0');
      labels.replace(0, columnLabel.size(), columnLabel);
    }
    std::string b(384, '\0');
    put(b, 0, 5, 2, big);
    put(b, 4, 320 + data.size(), 4, big);
    put(b, 12, note.size(), 4, big);
    put(b, 20, axisUnits.size(), 4, big);
    put(b, 40, labels.size(), 4, big);
    std::int64_t points = 0;
    for (std::int32_t n = 0; n < 4 && dims[n] > 0; ++n) points = (points == 0 ? 1 : points) * dims[n];
    put(b, 64 + 12, static_cast<std::uint64_t>(points), 4, big);
    put(b, 64 + 16, static_cast<std::uint64_t>(type), 2, big);
    b.replace(64 + 28, name.size(), name);
    for (std::size_t d = 0; d < 4; ++d) put(b, 64 + 68 + 4 * d, static_cast<std::uint32_t>(dims[d]), 4, big);
    put(b, 64 + 84, std::bit_cast<std::uint64_t>(step), 8, big);
    put(b, 64 + 92, std::bit_cast<std::uint64_t>(columnStep), 8, big);
    put(b, 64 + 116, std::bit_cast<std::uint64_t>(start), 8, big);
    put(b, 64 + 124, std::bit_cast<std::uint64_t>(columnStart), 8, big);
    b.replace(64 + 156, columnUnits.size(), columnUnits);
    sealed(b, 384, 2);
    return b + data + note + axisUnits + labels;
  }

  // Sets the checksum at `at` so that the first `size` bytes sum to 0.
  void sealed(std::string& b, std::size_t size, std::size_t at) const {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < size; i += 2) {
      const auto hi = static_cast<unsigned char>(b[i + (big ? 0 : 1)]);
      const auto lo = static_cast<unsigned char>(b[i + (big ? 1 : 0)]);
      sum = static_cast<std::uint16_t>(sum + (hi << 8 | lo));
    }
    put(b, at, static_cast<std::uint16_t>(0 - sum), 2, big);
  }
};

// A packed experiment of records (type, data) in one byte order.
std::string packed(const std::vector<std::pair<std::uint16_t, std::string>>& records, bool big = true) {
  std::string b;
  for (const auto& [type, data] : records) {
    std::string header(8, '\0');
    put(header, 0, type, 2, big);
    put(header, 4, data.size(), 4, big);
    b += header + data;
  }
  return b;
}

constexpr std::uint16_t kWaveRecord = 3;
constexpr std::uint16_t kVariables = 1;

// --- Detection ------------------------------------------------------------------

TEST(LooksLikeIgor, ContentDecides) {
  Wave5 wave;
  std::string vir = "5\r\n1\r\n2\r\n3\r\n4\r\n5\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    bool igor;
  };
  const Case cases[] = {
      {"binary wave, little-endian", realFile("scienta_ibw/ses_Ag3d.ibw"), true},
      {"binary wave, version 2, big-endian", realFile("igor/mac-version2.ibw"), true},
      {"packed experiment", realFile("scienta_pxt/ses_wide_scan.pxt"), true},
      {"packed experiment, little-endian", packed({{kVariables, "abcd"}, {kWaveRecord, wave.bytes()}}, false), true},
      {"version 5 and nothing more", std::string("\x05\x00", 2), true},
      {"version 3, big-endian, broken sum", std::string("\x00\x03", 2) + std::string(200, 'x'), true},
      {"records without a wave", packed({{kVariables, "abcd"}}), false},
      {"records that do not fill the file", packed({{kVariables, "abcd"}, {kWaveRecord, wave.bytes()}}) + "x", false},
      {"a record's wave cut short", packed({{kVariables, "abcd"}, {kWaveRecord, wave.bytes().substr(0, 300)}}),
       false},
      {"eight zero bytes", std::string(8, '\0'), false},
      {"empty", "", false},
      {"measurement", vir, false},
      {"VAMAS", "VAMAS Surface Chemical Analysis Standard Data Transfer Format 1988 May 4\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(looksLikeIgor(c.bytes), c.igor);
    // What the whole file shows to be one, its start and length show may be.
    if (c.igor) {
      EXPECT_TRUE(mayBeIgor(c.bytes));
    }
  }
  // A text gives no record that ends within it.
  EXPECT_FALSE(mayBeIgor(vir));
  // Records that fill the file with a wave record are looked at whole.
  EXPECT_TRUE(mayBeIgor(packed({{kVariables, "abcd"}, {kWaveRecord, "no wave"}})));
}

// --- Reading --------------------------------------------------------------------

// The reference waves hold 5, 4, 3, 2, 1 at x = 0 to 4 in both byte orders,
// as 32- and 64-bit floats, versions 2 and 5.
TEST(ReadIgor, ReferenceWaves) {
  for (const char* name : {"win-version2.ibw", "mac-version2.ibw", "win-version5.ibw", "mac-version5.ibw",
                           "win-double.ibw", "mac-double.ibw"}) {
    SCOPED_TRACE(name);
    SpectrumFile file = readIgor(realFile(std::string("igor/") + name));
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.what;
    ASSERT_EQ(file.spectra.size(), 1u);
    const Spectrum& s = file.spectra[0];
    EXPECT_EQ(s.name, std::string(name).substr(4, std::string(name).size() - 8));
    EXPECT_EQ(s.abscissa, Abscissa::other);
    EXPECT_EQ(s.points, 5);
    EXPECT_EQ(file.totalPoints, 5);
    EXPECT_EQ(s.energies, (std::vector<float>{0, 1, 2, 3, 4}));
    EXPECT_EQ(s.counts, (std::vector<float>{5, 4, 3, 2, 1}));
    EXPECT_EQ(s.year, 0);
  }
}

TEST(ReadIgor, WavesThatAreNoSpectrum) {
  SpectrumFile text = readIgor(realFile("igor/win-textWave.ibw"));
  EXPECT_EQ(text.error.kind, ReadError::Kind::unsupported);
  EXPECT_EQ(text.error.what, "Textwelle");
  SpectrumFile formula = readIgor(realFile("igor/mac-version3Dependent.ibw"));
  EXPECT_EQ(formula.error.kind, ReadError::Kind::unsupported);
  EXPECT_EQ(formula.error.what, "Formel ohne Werte");
  // A wave of no points is a spectrum without points, as in the other
  // formats, which the driver refuses for its channels.
  SpectrumFile empty = readIgor(realFile("igor/win-zeroPointWave.ibw"));
  ASSERT_EQ(empty.error.kind, ReadError::Kind::none);
  ASSERT_EQ(empty.spectra.size(), 1u);
  EXPECT_EQ(empty.spectra[0].name, "zeroWave");
  EXPECT_EQ(empty.spectra[0].points, 0);
}

// The wave that SES saved and the text export of the same region give the
// same spectrum: the eV column exactly, the counts within one float step
// (the export rounds them to 15 digits first), name, description, date.
TEST(ReadIgor, SesWaveIsItsTextExport) {
  SpectrumFile wave = readIgor(realFile("scienta_ibw/ses_Ag3d.ibw"));
  const std::string export_ = realFile("scienta_txt/ses_Ag3d.txt");
  LineReader f(export_);
  SpectrumFile text = readScientaSes(f);
  ASSERT_EQ(wave.error.kind, ReadError::Kind::none) << wave.error.what;
  ASSERT_EQ(text.error.kind, ReadError::Kind::none);
  ASSERT_EQ(wave.spectra.size(), 1u);
  ASSERT_EQ(text.spectra.size(), 1u);
  const Spectrum& w = wave.spectra[0];
  const Spectrum& t = text.spectra[0];
  EXPECT_EQ(w.name, "Ag3d");
  EXPECT_EQ(w.name, t.name);
  EXPECT_EQ(w.description, t.description);
  EXPECT_EQ(w.abscissa, t.abscissa);
  EXPECT_EQ((std::vector<std::int64_t>{w.year, w.month, w.day}), (std::vector<std::int64_t>{2023, 3, 8}));
  EXPECT_EQ((std::vector<std::int64_t>{w.year, w.month, w.day}), (std::vector<std::int64_t>{t.year, t.month, t.day}));
  EXPECT_EQ(w.points, 361);
  EXPECT_EQ(w.energies, t.energies);
  ASSERT_EQ(w.counts.size(), t.counts.size());
  for (std::size_t i = 0; i < w.counts.size(); ++i) {
    if (w.counts[i] == t.counts[i]) continue;
    EXPECT_TRUE(std::nextafter(w.counts[i], t.counts[i]) == t.counts[i]) << i << ": " << w.counts[i];
  }
}

TEST(ReadIgor, SesPackedExperiment) {
  SpectrumFile file = readIgor(realFile("scienta_pxt/ses_wide_scan.pxt"));
  ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.what;
  ASSERT_EQ(file.spectra.size(), 1u);
  const Spectrum& s = file.spectra[0];
  EXPECT_EQ(s.name, "Wide scan");
  EXPECT_EQ(s.description, "5311");
  // "Date=11/10/2022": month/day/year.
  EXPECT_EQ((std::vector<std::int64_t>{s.year, s.month, s.day}), (std::vector<std::int64_t>{2022, 11, 10}));
  // Units "eV" leave the axis to "Energy Scale=Binding".
  EXPECT_EQ(s.abscissa, Abscissa::bindingEnergy);
  EXPECT_EQ(s.abscissaLabel, "eV");
  EXPECT_EQ(s.points, 1421);
  EXPECT_EQ(s.energies[0], 70.0f);
  EXPECT_EQ(s.energies[1420], static_cast<float>(70.0 + 1420 * -0.04999542236328125));
  EXPECT_EQ(s.counts[0], 14603.0f);
  // The second dimension of one column: its units, a value that tells
  // nothing apart.
  ASSERT_EQ(file.variables.size(), 1u);
  EXPECT_EQ(file.variables[0].label, "");
  EXPECT_EQ(file.variables[0].unit, "deg");
  EXPECT_EQ(s.variables, std::vector<double>{1.0});
}

// What the amount behind the counts needs, from the note SES saves with a
// wave as from its text export; a wave without such a note gives none.
TEST(ReadIgor, SesNoteKeepsWhatTheAmountNeeds) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* file;
    double excitation, dwell, scans;
  } cases[] = {
      {"scienta_ibw/ses_Ag3d.ibw", 520, 0.203, 2},
      {"scienta_pxt/ses_wide_scan.pxt", 100, 0.067, 1},
      {"igor/win-version5.ibw", none, none, none},
      {"igor/mac-double.ibw", none, none, none},
  };
  auto same = [](double a, double b) { return std::isnan(b) ? std::isnan(a) : a == b; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SpectrumFile file = readIgor(realFile(c.file));
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.what;
    ASSERT_EQ(file.spectra.size(), 1u);
    const Spectrum& s = file.spectra[0];
    EXPECT_TRUE(same(s.excitationEnergy, c.excitation)) << s.excitationEnergy;
    EXPECT_TRUE(same(s.dwellTime, c.dwell)) << s.dwellTime;
    EXPECT_TRUE(same(s.scans, c.scans)) << s.scans;
    EXPECT_FALSE(s.countsPerSecond);
    EXPECT_TRUE(s.transmission.empty());
  }
}

// Integers of every width, signed or not, in both byte orders.
TEST(ReadIgor, NumericTypes) {
  struct Case {
    int type;
    std::vector<double> values;
  };
  const Case cases[] = {
      {8, {-128, -1, 0, 1, 127}},
      {0x48, {0, 1, 128, 200, 255}},
      {0x10, {-32768, -2, 0, 300, 32767}},
      {0x50, {0, 1, 40000, 65534, 65535}},
      {0x20, {-2147483648.0, -70000, 0, 70000, 2147483647.0}},
      {0x60, {0, 1, 3000000000.0, 4294967294.0, 4294967295.0}},
      {2, {-1.5f, 0.1f, 2, 3, 1e30f}},
      {4, {-1.5, 0.1, 2, 3, 1e30}},
  };
  for (const Case& c : cases) {
    for (bool big : {false, true}) {
      SCOPED_TRACE(std::to_string(c.type) + (big ? " big" : " little"));
      Wave5 w;
      w.big = big;
      w.type = c.type;
      w.values = c.values;
      SpectrumFile file = readIgor(w.bytes());
      ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.what;
      ASSERT_EQ(file.spectra.size(), 1u);
      std::vector<float> expected;
      for (double v : c.values) expected.push_back(static_cast<float>(v));
      EXPECT_EQ(file.spectra[0].counts, expected);
    }
  }
}

// A wave of points x k: k spectra, one per column, told apart by the value
// of the second dimension.
TEST(ReadIgor, TwoDimensionsGiveOneSpectrumPerColumn) {
  Wave5 w;
  w.dims[0] = 3;
  w.dims[1] = 2;
  w.values = {1, 2, 3, 10, 20, 30};
  w.start = 100.0;
  w.step = -0.5;
  w.columnStart = 5.0;
  w.columnStep = 2.5;
  w.columnUnits = "s";
  w.columnLabel = "Delay";
  w.axisUnits = "Binding Energy [eV]";
  w.note = "Region Name=C1s\rSample=Film\r";
  SpectrumFile file = readIgor(w.bytes());
  ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.what;
  ASSERT_EQ(file.spectra.size(), 2u);
  ASSERT_EQ(file.variables.size(), 1u);
  EXPECT_EQ(file.variables[0].label, "Delay");
  EXPECT_EQ(file.variables[0].unit, "s");
  EXPECT_EQ(spectrumNames(file), (std::vector<std::string>{"C1s (Delay 5 s)", "C1s (Delay 7.5 s)"}));
  for (const Spectrum& s : file.spectra) {
    EXPECT_EQ(s.abscissa, Abscissa::bindingEnergy);
    EXPECT_EQ(s.energies, (std::vector<float>{100.0f, 99.5f, 99.0f}));
    EXPECT_EQ(s.description, "Film");
  }
  EXPECT_EQ(file.spectra[0].counts, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(file.spectra[1].counts, (std::vector<float>{10, 20, 30}));
  EXPECT_EQ(file.totalPoints, 6);

  // SES names a sequence's dimension in its units.
  w.columnLabel.clear();
  w.columnUnits.clear();
  Wave5 named = w;
  named.axisUnits = "Kinetic Energy [eV]";
  SpectrumFile kinetic = readIgor(named.bytes());
  ASSERT_EQ(kinetic.error.kind, ReadError::Kind::none);
  EXPECT_EQ(kinetic.spectra[0].abscissa, Abscissa::kineticEnergy);
  EXPECT_EQ(kinetic.spectra[0].energies, (std::vector<float>{99.0f, 99.5f, 100.0f}));
  EXPECT_EQ(kinetic.spectra[0].counts, (std::vector<float>{3, 2, 1}));
}

// The settings of the note, read as the text export reads its [Info]
// section: kinetic energies become binding energies at the excitation
// energy, where the axis says neither and the energy scale says kinetic.
TEST(ReadIgor, NoteSettings) {
  struct Case {
    const char* what;
    std::string note;
    std::string axisUnits;
    Abscissa abscissa;
    std::vector<float> energies;
    std::string name;
    std::string description;
  };
  const Case cases[] = {
      {"kinetic scale", "Energy Scale=Kinetic\nExcitation Energy=1486.6\n", "", Abscissa::bindingEnergy,
       {1386.6f, 1385.6f, 1384.6f, 1383.6f, 1382.6f}, "wave0", ""},
      {"kinetic scale without excitation", "Energy Scale=Kinetic\r\n", "eV", Abscissa::kineticEnergy,
       {100, 101, 102, 103, 104}, "wave0", ""},
      {"binding scale, CR LF", "[SES]\r\nRegion Name=O 1s\r\nEnergy Scale=Binding\r\nSample=Ag\r\nComments=hot;\r\n", "",
       Abscissa::bindingEnergy, {104, 103, 102, 101, 100}, "O 1s", "Ag, hot"},
      {"axis named in the units", "Energy Scale=Binding\r", "Kinetic Energy [eV]", Abscissa::kineticEnergy,
       {100, 101, 102, 103, 104}, "wave0", ""},
      {"no note", "", "", Abscissa::other, {100, 101, 102, 103, 104}, "wave0", ""},
      {"blank region name", "Region Name=  \r", "", Abscissa::other, {100, 101, 102, 103, 104}, "wave0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wave5 w;
    w.start = 100.0;
    w.note = c.note;
    w.axisUnits = c.axisUnits;
    SpectrumFile file = readIgor(w.bytes());
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.what;
    const Spectrum& s = file.spectra[0];
    EXPECT_EQ(s.abscissa, c.abscissa);
    EXPECT_EQ(s.energies, c.energies);
    EXPECT_EQ(trimBlanks(s.name), c.name);
    EXPECT_EQ(s.description, c.description);
  }
}

// In a packed experiment every wave record gives its spectra in file order;
// other records, superseded waves and waves that cannot be converted are
// passed over, and only a file left without a wave is refused.
TEST(ReadIgor, PackedExperimentRecords) {
  Wave5 first, second, text, cube;
  first.name = "first";
  second.name = "second";
  second.big = true;
  text.type = 0;
  cube.dims[0] = 1;
  cube.dims[1] = 1;
  cube.dims[2] = 5;
  std::string file = packed({{kVariables, "vars"},
                             {kWaveRecord, text.bytes()},
                             {kWaveRecord, first.bytes()},
                             {2, "history"},
                             {kWaveRecord | 0x8000, second.bytes()},
                             {kWaveRecord, cube.bytes()},
                             {kWaveRecord, second.bytes()}});
  SpectrumFile read = readIgor(file);
  ASSERT_EQ(read.error.kind, ReadError::Kind::none) << read.error.what;
  ASSERT_EQ(read.spectra.size(), 2u);
  EXPECT_EQ(read.spectra[0].name, "first");
  EXPECT_EQ(read.spectra[1].name, "second");

  SpectrumFile refused = readIgor(packed({{kVariables, "vars"}, {kWaveRecord, cube.bytes()}, {kWaveRecord, text.bytes()}}));
  EXPECT_EQ(refused.error.kind, ReadError::Kind::unsupported);
  EXPECT_EQ(refused.error.what, "Dimension 3");
  // Waves of distinct second dimensions: variables for the first sixteen.
  std::vector<std::pair<std::uint16_t, std::string>> many;
  for (int i = 0; i < 20; ++i) {
    Wave5 column;
    column.dims[1] = 1;
    column.columnLabel = "Axis " + std::to_string(i);
    many.push_back({kWaveRecord, column.bytes()});
  }
  SpectrumFile manyRead = readIgor(packed(many));
  ASSERT_EQ(manyRead.error.kind, ReadError::Kind::none);
  EXPECT_EQ(manyRead.spectra.size(), 20u);
  EXPECT_EQ(manyRead.variables.size(), 16u);
  EXPECT_EQ(manyRead.spectra[15].variables.size(), 16u);
  EXPECT_TRUE(manyRead.spectra[19].variables.empty());

  SpectrumFile superseded = readIgor(packed({{kWaveRecord | 0x8000, first.bytes()}}));
  EXPECT_EQ(superseded.error.kind, ReadError::Kind::format);
}

TEST(ReadIgor, WavesRefused) {
  struct Case {
    const char* what;
    int type;
    std::int32_t dims[4];
    double value;
    double step;
    const char* refusal;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"text", 0, {5}, 1, 1, "Textwelle"},
      {"complex floats", 3, {5}, 1, 1, "komplexe Welle"},
      {"complex integers", 0x21, {5}, 1, 1, "komplexe Welle"},
      {"wave references", 0x4000, {5}, 1, 1, "Referenzwelle"},
      {"data folder references", 0x100, {5}, 1, 1, "Referenzwelle"},
      {"64-bit integers", 0x80, {5}, 1, 1, "Datentyp 128"},
      {"three dimensions", 2, {5, 1, 1}, 1, 1, "Dimension 3"},
      {"four dimensions", 2, {1, 1, 1, 5}, 1, 1, "Dimension 3"},
      {"NaN", 4, {5}, nan, 1, "ung\xFC" "ltiger Wert"},
      {"infinity", 2, {5}, -inf, 1, "ung\xFC" "ltiger Wert"},
      {"beyond the floats", 4, {5}, 1e300, 1, "ung\xFC" "ltiger Wert"},
      {"energy step NaN", 2, {5}, 1, nan, "ung\xFC" "ltiger Wert"},
      {"energies beyond the floats", 2, {5}, 1, 1e300, "ung\xFC" "ltiger Wert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wave5 w;
    w.type = c.type;
    w.step = c.step;
    std::copy(std::begin(c.dims), std::end(c.dims), w.dims);
    w.values[2] = c.value;
    SpectrumFile file = readIgor(w.bytes());
    EXPECT_EQ(file.error.kind, ReadError::Kind::unsupported);
    EXPECT_EQ(file.error.what, c.refusal);
    EXPECT_EQ(file.error.line, 0);
  }
}

// Every size is checked against the file before anything is read.
TEST(ReadIgor, BrokenFiles) {
  const std::string ses = realFile("scienta_ibw/ses_Ag3d.ibw");
  const std::string v2 = realFile("igor/win-version2.ibw");
  const std::string v3 = realFile("igor/mac-version3Dependent.ibw");
  const std::string pxt = realFile("scienta_pxt/ses_wide_scan.pxt");
  // A 32-bit field of a little-endian file set to a value, the sum kept.
  auto withField = [](std::string b, std::size_t at, std::uint32_t value, std::size_t sumAt, bool big = false) {
    const std::uint32_t old = static_cast<std::uint32_t>(
        big ? (static_cast<unsigned char>(b[at]) << 24 | static_cast<unsigned char>(b[at + 1]) << 16 |
               static_cast<unsigned char>(b[at + 2]) << 8 | static_cast<unsigned char>(b[at + 3]))
            : (static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
               static_cast<unsigned char>(b[at + 2]) << 16 | static_cast<unsigned char>(b[at + 3]) << 24));
    put(b, at, value, 4, big);
    // The two words of the field changed by what the checksum takes back.
    std::uint16_t sum = 0;
    sum = static_cast<std::uint16_t>(sum + (value >> 16) + (value & 0xFFFF) - (old >> 16) - (old & 0xFFFF));
    std::uint16_t check = static_cast<std::uint16_t>(
        big ? (static_cast<unsigned char>(b[sumAt]) << 8 | static_cast<unsigned char>(b[sumAt + 1]))
            : (static_cast<unsigned char>(b[sumAt]) | static_cast<unsigned char>(b[sumAt + 1]) << 8));
    put(b, sumAt, static_cast<std::uint16_t>(check - sum), 2, big);
    return b;
  };
  std::string wrongSum = ses;
  wrongSum[100] = static_cast<char>(wrongSum[100] + 1);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"version only", ses.substr(0, 2)},
      {"cut in the first header", ses.substr(0, 40)},
      {"cut after the first header", ses.substr(0, 64)},
      {"cut in the wave header", ses.substr(0, 300)},
      {"cut after the wave header", ses.substr(0, 384)},
      {"cut in the values", ses.substr(0, 2000)},
      {"cut in the note", ses.substr(0, 3500)},
      {"cut in the units", ses.substr(0, 3999)},
      {"version 2 cut in its header", v2.substr(0, 16)},
      {"version 2 cut in its note", v2.substr(0, 170)},
      {"version 3 cut in its formula", v3.substr(0, 148)},
      {"wrong sum", wrongSum},
      {"wave size past the end", withField(ses, 4, 0x7FFFFFF0, 2)},
      {"wave size below the wave header", withField(ses, 4, 300, 2)},
      {"values not a whole number of points", withField(ses, 4, 3208 - 8, 2)},
      {"note size past the end", withField(ses, 12, 5000, 2)},
      {"negative note size", withField(ses, 12, 0xFFFFFFFF, 2)},
      {"units size past the end", withField(ses, 20, 0x80000000, 2)},
      {"more points than the dimensions", withField(ses, 64 + 12, 362, 2)},
      {"negative dimension", withField(ses, 64 + 72, 0xFFFFFFFF, 2)},
      {"version 2 wave size past the end", withField(v2, 2, 1000, 14)},
      {"version 2 note size past the end", withField(v2, 6, 16, 14)},
      {"version 2 negative points", withField(v2, 16 + 42, 0xFFFFFFFE, 14)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(looksLikeIgor(c.bytes));
    SpectrumFile file = readIgor(c.bytes);
    EXPECT_EQ(file.error.kind, ReadError::Kind::format);
    EXPECT_EQ(file.error.line, 0);
    EXPECT_TRUE(file.spectra.empty());
  }
  // A packed experiment whose wave's note runs past the end of its record
  // is none, and is read as before: it starts with no version of a wave.
  EXPECT_FALSE(looksLikeIgor(pxt.substr(0, 28) + withField(pxt.substr(28), 12, 20000, 2, true)));
  EXPECT_FALSE(looksLikeIgor(pxt.substr(0, pxt.size() - 1)));
}

// An excitation energy that is no number breaks the file, as it breaks the
// text export.
TEST(ReadIgor, NoteThatBreaksTheFile) {
  Wave5 w;
  w.note = "Energy Scale=Kinetic\rExcitation Energy=hv\r";
  SpectrumFile file = readIgor(w.bytes());
  EXPECT_EQ(file.error.kind, ReadError::Kind::format);
}

// A refused file hands back its error and nothing of the waves read before
// its fault: a packed experiment whose second wave's note breaks it.
TEST(ReadIgor, RefusedFileHandsBackNoSpectra) {
  Wave5 w;
  w.note = "Energy Scale=Kinetic\rExcitation Energy=hv\r";
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    Wave5 columns;
    columns.big = w.big = big;
    columns.dims[1] = 1;
    columns.columnLabel = "Cycle";
    SpectrumFile packedFile = readIgor(packed({{kWaveRecord, columns.bytes()}, {kWaveRecord, w.bytes()}}, big));
    EXPECT_EQ(packedFile.error.kind, ReadError::Kind::format);
    EXPECT_TRUE(packedFile.spectra.empty());
    EXPECT_TRUE(packedFile.variables.empty());
    EXPECT_EQ(packedFile.totalPoints, 0);
  }
  // A file the fuzz target made: a spectrum, then a wave of the other byte
  // order whose excitation energy holds a form feed.
  SpectrumFile found = readIgor(realFile("igor/packed-broken-after-spectrum.pxt"));
  EXPECT_EQ(found.error.kind, ReadError::Kind::format);
  EXPECT_TRUE(found.spectra.empty());
  EXPECT_EQ(found.totalPoints, 0);
}

TEST(ReadIgor, ValuesDroppedBeyondTheLimit) {
  SpectrumFile file = readIgor(realFile("scienta_ibw/ses_Ag3d.ibw"), 360);
  ASSERT_EQ(file.error.kind, ReadError::Kind::none);
  EXPECT_FALSE(file.valuesKept);
  EXPECT_EQ(file.totalPoints, 361);
  EXPECT_EQ(file.spectra[0].points, 361);
  EXPECT_EQ(file.spectra[0].firstEnergy, 382.0f);
  EXPECT_EQ(file.spectra[0].lastEnergy, 364.0f);
  EXPECT_TRUE(file.spectra[0].counts.empty());
}

// --- The tool on Igor files ----------------------------------------------------------

using testing::Outcome;
using testing::run;

TEST(IgorDriver, ConvertsSesWave) {
  TempDir dir;
  const std::string source = dir.file("Ag_0001.ibw");
  writeFile(source, realFile("scienta_ibw/ses_Ag3d.ibw"));
  Outcome r = run(source);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string rule(60, '-');
  EXPECT_EQ(r.out, rule + "\nIn der Datei " + source + " sind folgende Messdaten enthalten:\n" +
                       "               Ag3d\n" + "               Ag\n" +
                       "Es wurden 361 Kan\xE4" "le gemessen zwischen 382 eV und 364 eV.\n" +
                       "Die Fl\xE4" "che \xFC" "ber dem Shirley-Untergrund betr\xE4" "gt 85.8733.\n" +
                       "Messung erfolgte am 08.03.2023\n" + rule + "\n");
  EXPECT_EQ(dir.listing(), "Ag_0001.ibw\nAg_0001.qti\n");
  std::string project = readFile(dir.file("Ag_0001.qti"));
  EXPECT_NE(project.find("\r\nComments\tBindungsenergie\t"), std::string::npos);
  EXPECT_NE(project.find("\r\n<data>\r\n0\t382\t15.7495\t"), std::string::npos);
}

TEST(IgorDriver, Refusals) {
  const std::string ses = realFile("scienta_ibw/ses_Ag3d.ibw");
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;  // after "Die Datei <name> "
  };
  const Case cases[] = {
      {"cut short", ses.substr(0, 1000), "ist keine lesbare Igor-Datei."},
      {"text wave", realFile("igor/win-textWave.ibw"),
       "enth\xE4" "lt Igor-Daten, die nicht umgerechnet werden k\xF6" "nnen (Textwelle)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string source = dir.file("w.ibw");
    writeFile(source, c.bytes);
    Outcome r = run(source);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Die Datei " + source + " " + c.message + "\n");
    EXPECT_EQ(dir.listing(), "w.ibw\n");
  }
}

// A measurement that records fill, one of them a wave record, is looked at
// whole, found no Igor file, and read from its start as before.
TEST(IgorDriver, MeasurementThatMayBeIgorIsReadAsBefore) {
  // Records of 4 and 2 bytes after headers of types 0x350A and 3
  // (big-endian), which the measurement's lines cut at their zero bytes.
  const std::string bytes = std::string("5\n1\n\0\0\0\x04" "2\n3\n" "\0\x03\0\0\0\0\0\x02" "4\n", 22);
  ASSERT_TRUE(mayBeIgor(bytes));
  ASSERT_FALSE(looksLikeIgor(bytes));
  TempDir dir;
  const std::string source = dir.file("odd.VIR");
  writeFile(source, bytes);
  Outcome r = run(source);
  LineReader f(bytes);
  Measurement m = readMeasurement(f);
  EXPECT_EQ(m.channels, 5);
  EXPECT_EQ(r.out, formatReport(source, m));
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
}  // namespace kanwand
