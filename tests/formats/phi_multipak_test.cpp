#include "formats/phi_multipak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../temp_dir.h"
#include "../kanwand/tool_run.h"
#include "kanwand/driver.h"
#include "kanwand/report.h"
#include "measurement/line_reader.h"
#include "project/spectrum_names.h"
#include "real_file.h"

namespace kanwand {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

std::string realFile(const std::string& name) { return testing::realFile("phi_spe/" + name); }

// Where the binary part of a file starts: after the line end of "EOFH".
std::size_t binaryStart(const std::string& bytes) { return bytes.find("EOFH\r\n") + 6; }

void putU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The number of the header line that starts with `start`, counted from 1.
std::int64_t lineOf(const std::string& bytes, const std::string& start) {
  std::size_t at = bytes.find("\n" + start);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no line " << start;
    return 0;
  }
  return std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 2;
}

// The file's own statement of a region: points, start and stop in binding
// energy, from its line "SpectralRegDef: n n name Z points step start stop".
struct RegionLine {
  std::string name;
  std::int64_t points = 0;
  double step = 0, start = 0, stop = 0;
};

std::vector<RegionLine> regionLines(const std::string& bytes) {
  std::vector<RegionLine> all;
  std::istringstream in(bytes.substr(0, binaryStart(bytes)));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("SpectralRegDef: ")) continue;
    std::istringstream fields(line.substr(16));
    RegionLine r;
    std::string number;
    fields >> number >> number >> r.name >> number >> r.points >> r.step >> r.start >> r.stop;
    all.push_back(r);
  }
  return all;
}

TEST(LooksLikePhi, StartLineDecides) {
  struct Case {
    std::string bytes;
    bool phi;
  };
  const Case cases[] = {
      {"SOFH\r\nPlatform: PC\r\n", true},
      {"SOFH\nPlatform: PC\n", true},
      {"\xEF\xBB\xBFSOFH\r\n", true},
      {"SOFH", true},
      {"", false},
      {" SOFH\r\n", false},
      {"\r\nSOFH\r\n", false},
      {"SOFHX\r\n", false},
      {"SOFH \r\n", false},
      {"sofh\r\n", false},
      {"\xEF\xBB\xBF\xEF\xBB\xBFSOFH\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    LineReader f(c.bytes);
    EXPECT_EQ(looksLikePhi(f), c.phi);
    // Nothing is taken.
    EXPECT_EQ(f.readLine(), c.bytes.substr(0, c.bytes.find_first_of("\r\n")));
  }
}

// Every spectrum of each real file against the region definitions that the
// file states: points, binding energy from the start to the stop, evenly
// by the step, the highest first.
TEST(ReadPhi, EnergiesAsTheRegionsDefineThem) {
  struct Case {
    std::string name;
    std::size_t spectra;
    std::size_t cycles;
  };
  const Case cases[] = {
      {"versaprobe4_SnO2.spe", 1, 1},
      {"model5000.SPE", 4, 1},
      {"versaprobe4_SnO2_profile.pro", 84, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = realFile(c.name);
    SpectrumFile file = readPhi(bytes);
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
    ASSERT_EQ(file.spectra.size(), c.spectra);
    std::vector<RegionLine> regions = regionLines(bytes);
    ASSERT_EQ(regions.size() * c.cycles, c.spectra);
    std::int64_t total = 0;
    for (std::size_t i = 0; i < file.spectra.size(); ++i) {
      SCOPED_TRACE(i);
      const Spectrum& s = file.spectra[i];
      const RegionLine& r = regions[i % regions.size()];
      EXPECT_EQ(s.name, r.name);
      EXPECT_EQ(s.abscissa, Abscissa::bindingEnergy);
      EXPECT_EQ(s.countsUnit, "c/s");
      EXPECT_EQ(s.points, r.points);
      ASSERT_EQ(s.energies.size(), static_cast<std::size_t>(r.points));
      ASSERT_EQ(s.counts.size(), static_cast<std::size_t>(r.points));
      EXPECT_EQ(s.firstEnergy, static_cast<float>(r.start));
      EXPECT_EQ(s.lastEnergy, static_cast<float>(r.stop));
      EXPECT_EQ(s.energies.front(), s.firstEnergy);
      EXPECT_EQ(s.energies.back(), s.lastEnergy);
      const std::size_t middle = s.energies.size() / 2;
      EXPECT_NEAR(s.energies[middle], r.start + static_cast<double>(middle) * r.step, 1e-3);
      EXPECT_NEAR(s.energies[1] - s.energies[0], r.step, 1e-4);
      total += s.points;
    }
    EXPECT_EQ(file.totalPoints, total);
    EXPECT_TRUE(file.valuesKept);
  }
}

// Counts read by hand from the files (little-endian floats at the offsets
// that the trace headers give, counted from the start of the file).
TEST(ReadPhi, CountsAsStored) {
  // One region of 4-byte values at byte 5978.
  SpectrumFile spe = readPhi(realFile("versaprobe4_SnO2.spe"));
  ASSERT_EQ(spe.error.kind, ReadError::Kind::none);
  const Spectrum& su = spe.spectra[0];
  EXPECT_EQ(su.name, "Su1s");
  EXPECT_EQ(su.description, "(1, SnO2_10nm)");
  EXPECT_EQ(su.year * 10000 + su.month * 100 + su.day, 20240122);
  EXPECT_TRUE(spe.variables.empty());
  EXPECT_EQ(su.counts[0], 54866.668f);      // byte 5978
  EXPECT_EQ(su.counts[875], 88941.6719f);   // byte 9478, at 700 eV
  EXPECT_EQ(su.energies[875], 700.0f);
  EXPECT_EQ(su.counts[1750], 191.666672f);  // byte 12978, the last four bytes of the file

  // Four regions of 8-byte values; no description.
  SpectrumFile model = readPhi(realFile("model5000.SPE"));
  ASSERT_EQ(model.error.kind, ReadError::Kind::none);
  const Spectrum& survey = model.spectra[0];
  EXPECT_EQ(survey.description, "");
  EXPECT_EQ(survey.year * 10000 + survey.month * 100 + survey.day, 20150304);
  EXPECT_EQ(survey.counts[0], 14497.0459f);     // byte 1750
  EXPECT_EQ(survey.counts[600], 32759.0488f);   // byte 6550
  EXPECT_EQ(survey.counts[1200], 4998.94873f);  // byte 11350
  EXPECT_EQ(model.spectra[1].name, "C1s");
  EXPECT_EQ(model.spectra[1].counts[100], 3820.51709f);  // byte 12158
  EXPECT_EQ(model.spectra[1].energies[100], 288.0f);
  EXPECT_EQ(model.spectra[3].name, "Ir4f");
  EXPECT_EQ(model.spectra[3].counts[200], 775.701721f);  // byte 17774, the file's last eight bytes
  // The Ir 4f7/2 peak where iridium has it: the energies are binding energies.
  const std::vector<float>& ir = model.spectra[3].counts;
  std::size_t peak = static_cast<std::size_t>(std::max_element(ir.begin(), ir.end()) - ir.begin());
  EXPECT_NEAR(model.spectra[3].energies[peak], 60.8, 1e-4);
}

// A depth profile: cycle after cycle, each with every region, named by its
// sputter time (the file's -0 being 0) and cycle.
TEST(ReadPhi, DepthProfile) {
  SpectrumFile pro = readPhi(realFile("versaprobe4_SnO2_profile.pro"));
  ASSERT_EQ(pro.error.kind, ReadError::Kind::none);
  ASSERT_EQ(pro.spectra.size(), 84u);
  ASSERT_EQ(pro.variables.size(), 2u);
  EXPECT_EQ(pro.variables[0].label, "Sputterzeit");
  EXPECT_EQ(pro.variables[0].unit, "s");
  EXPECT_EQ(pro.variables[1].label, "Zyklus");
  std::vector<std::string> names = spectrumNames(pro);
  EXPECT_EQ(names[0], "Su1s (Sputterzeit 0 s, Zyklus 1)");
  EXPECT_EQ(names[3], "Sn3d5 (Sputterzeit 0 s, Zyklus 1)");
  EXPECT_EQ(names[4], "Su1s (Sputterzeit 30 s, Zyklus 2)");
  EXPECT_EQ(names[83], "Sn3d5 (Sputterzeit 600 s, Zyklus 21)");
  EXPECT_FALSE(std::signbit(pro.spectra[0].variables[0]));

  EXPECT_EQ(pro.spectra[0].counts[0], 54300.0f);    // byte 8387
  EXPECT_EQ(pro.spectra[0].counts[875], 88050.0f);  // byte 11887
  // C1s of cycle 11: region 2's data at 147676, ten spectra of 101 values on.
  EXPECT_EQ(pro.spectra[41].name, "C1s");
  EXPECT_EQ(pro.spectra[41].counts[50], 2565.00024f);  // byte 159711
  EXPECT_EQ(pro.spectra[41].energies[50], 288.0f);
  const Spectrum& last = pro.spectra[83];
  EXPECT_EQ(last.counts[0], 7975.0f);     // byte 180519
  EXPECT_EQ(last.counts[50], 4175.0f);    // byte 180719
  EXPECT_EQ(last.energies[50], 490.0f);
  EXPECT_EQ(last.counts[100], 1937.5f);   // byte 180919
}

// What the amount behind the counts needs, as the real headers give it:
// the energy of "XraySource: Al 1486.6 mono", each region's atomic number
// (111, PHI's for a survey, as written) and dwell time from its line
// "SpectralRegDef", counts per second ("c/s"); no number of scans.
TEST(ReadPhi, RealFilesKeepWhatTheAmountNeeds) {
  const struct {
    std::string name;
    std::vector<std::int64_t> atomicNumbers;  // of each region
    std::vector<double> dwell;
  } cases[] = {
      {"model5000.SPE", {111, 6, 8, 77}, {0.060, 0.250, 0.500, 0.500}},
      {"versaprobe4_SnO2.spe", {111}, {0.12}},
      {"versaprobe4_SnO2_profile.pro", {111, 6, 14, 50}, {0.12, 0.8, 0.8, 0.8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumFile file = readPhi(realFile(c.name));
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
    ASSERT_FALSE(file.spectra.empty());
    for (std::size_t i = 0; i < file.spectra.size(); ++i) {
      SCOPED_TRACE(i);
      const Spectrum& s = file.spectra[i];
      EXPECT_EQ(s.excitationEnergy, 1486.6);
      EXPECT_EQ(s.atomicNumber, c.atomicNumbers[i % c.atomicNumbers.size()]);
      EXPECT_EQ(s.dwellTime, c.dwell[i % c.dwell.size()]);
      EXPECT_TRUE(std::isnan(s.scans));
      EXPECT_TRUE(s.countsPerSecond);
      EXPECT_TRUE(s.transmission.empty());
    }
  }
}

// A header that gives no source energy, no atomic number or no dwell time
// as a positive number gives none (NaN, 0), and the file is read as before.
TEST(ReadPhi, SettingsNotGivenAreNone) {
  const std::string model = realFile("model5000.SPE");
  const SpectrumFile before = readPhi(model);
  ASSERT_EQ(before.error.kind, ReadError::Kind::none);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string bytes = model;
    bytes.replace(bytes.find(from), from.size(), to);
    return bytes;
  };
  const std::string c1s = "SpectralRegDef: 2 2 C1s 6 201 -0.100 298.000 278.000 298.000 278.000 0.250 23.50 none";
  const struct {
    std::string what;
    std::string bytes;
    bool excitation;  // given
    std::int64_t atomicNumber;  // of C1s
    bool dwell;       // of C1s given
  } cases[] = {
      {"no source line", replaced("XraySource: Al 1486.6 mono", "XrayPower2: 1"), false, 6, true},
      {"a source without its energy", replaced("XraySource: Al 1486.6 mono", "XraySource: Al mono"), false, 6, true},
      {"a source energy of 0", replaced("XraySource: Al 1486.6 mono", "XraySource: Al 0 mono"), false, 6, true},
      {"a region line that ends at its stop", replaced(c1s, "SpectralRegDef: 2 2 C1s 6 201 -0.100 298.000 278.000"),
       true, 6, false},
      {"an atomic number that is no number, a dwell time of 0",
       replaced(c1s, "SpectralRegDef: 2 2 C1s C 201 -0.100 298.000 278.000 298.000 278.000 0 23.50 none"), true, 0,
       false},
      {"a dwell time that is no number",
       replaced(c1s, "SpectralRegDef: 2 2 C1s 6 201 -0.100 298.000 278.000 298.000 278.000 x 23.50 none"), true, 6,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SpectrumFile file = readPhi(c.bytes);
    ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
    ASSERT_EQ(file.spectra.size(), before.spectra.size());
    const Spectrum& s = file.spectra[1];
    EXPECT_EQ(s.counts, before.spectra[1].counts);
    EXPECT_EQ(std::isnan(s.excitationEnergy), !c.excitation);
    EXPECT_EQ(s.atomicNumber, c.atomicNumber);
    EXPECT_EQ(std::isnan(s.dwellTime), !c.dwell);
    // The other regions keep theirs.
    EXPECT_EQ(file.spectra[3].atomicNumber, 77);
    EXPECT_EQ(file.spectra[3].dwellTime, 0.5);
  }
}

// Binding energy that the file writes rising (a positive step) is reversed,
// counts and energies alike.
TEST(ReadPhi, RisingBindingEnergyIsReversed) {
  std::string bytes = realFile("model5000.SPE");
  const std::string falling = "2 2 C1s 6 201 -0.100 298.000 278.000";
  const std::string rising = "2 2 C1s 6 201 0.100 278.000 298.000";
  bytes.replace(bytes.find(falling), falling.size(), rising);
  SpectrumFile file = readPhi(bytes);
  ASSERT_EQ(file.error.kind, ReadError::Kind::none);
  const Spectrum& c1s = file.spectra[1];
  EXPECT_EQ(c1s.firstEnergy, 298.0f);
  EXPECT_EQ(c1s.lastEnergy, 278.0f);
  EXPECT_EQ(c1s.energies.front(), 298.0f);
  // The file's last value, at 298 eV now, comes first; its value 100 of
  // 200 stays in the middle.
  EXPECT_EQ(c1s.counts[0], readPhi(realFile("model5000.SPE")).spectra[1].counts[200]);
  EXPECT_EQ(c1s.counts[100], 3820.51709f);
}

TEST(ReadPhi, ValuesDroppedBeyondTheLimit) {
  const std::string bytes = realFile("versaprobe4_SnO2_profile.pro");
  const std::int64_t total = 21 * (1751 + 3 * 101);
  SpectrumFile all = readPhi(bytes, total);
  EXPECT_TRUE(all.valuesKept);
  SpectrumFile fewer = readPhi(bytes, total - 1);
  ASSERT_EQ(fewer.error.kind, ReadError::Kind::none);
  EXPECT_FALSE(fewer.valuesKept);
  EXPECT_EQ(fewer.totalPoints, total);
  ASSERT_EQ(fewer.spectra.size(), 84u);
  for (const Spectrum& s : fewer.spectra) {
    EXPECT_TRUE(s.counts.empty() && s.energies.empty());
  }
  EXPECT_EQ(fewer.spectra[83].firstEnergy, 500.0f);
  EXPECT_EQ(fewer.spectra[83].lastEnergy, 480.0f);
}

// A broken or altered copy of a real file, and what the reader says of it.
TEST(ReadPhi, BrokenFiles) {
  const std::string spe = realFile("versaprobe4_SnO2.spe");
  const std::size_t bin = binaryStart(spe);
  const std::size_t trace = bin + 16;  // the one trace header
  auto replaced = [](std::string bytes, const std::string& from, const std::string& to) {
    bytes.replace(bytes.find(from), from.size(), to);
    return bytes;
  };
  const std::string regDef = "SpectralRegDef: 1 1 Su1s 111 1751 -0.8000";
  struct Case {
    std::string what;
    std::string bytes;
    ReadError::Kind kind;
    std::int64_t line;
    std::string unsupported;
  };
  std::vector<Case> cases = {
      {"cut in half", spe.substr(0, spe.size() / 2), ReadError::Kind::format, 0, ""},
      {"cut in the header", spe.substr(0, bin - 8), ReadError::Kind::format, 0, ""},
      {"last value cut", spe.substr(0, spe.size() - 1), ReadError::Kind::format, 0, ""},
      {"data header cut", spe.substr(0, bin + 15), ReadError::Kind::format, 0, ""},
      {"no binary part", spe.substr(0, bin), ReadError::Kind::format, 0, ""},
      {"first line", replaced(spe, "SOFH", "SOFX"), ReadError::Kind::format, 1, ""},
      // The header is text: a byte 0x1A ends it, as it ends the look at
      // the file's start that takes "SOFH" alone for a PHI file.
      {"text ended after the first line", replaced(spe, "SOFH\r\n", "SOFH\x1A\n"), ReadError::Kind::format, 0, ""},
      {"text ended in the header", replaced(spe, "Technique: XPS", "Technique: \x1A"), ReadError::Kind::format, 0, ""},
      {"text for the points", replaced(spe, regDef, "SpectralRegDef: 1 1 Su1s 111 zwei -0.8000"),
       ReadError::Kind::format, lineOf(spe, "SpectralRegDef: "), ""},
      {"text for the step", replaced(spe, regDef, "SpectralRegDef: 1 1 Su1s 111 1751 -0,8000"),
       ReadError::Kind::format, lineOf(spe, "SpectralRegDef: "), ""},
      {"definition cut", replaced(spe, regDef + " 1400.0000 0.0000 1399.0000 1.0000 0.120000 224.00 AREA", regDef),
       ReadError::Kind::format, lineOf(spe, "SpectralRegDef: "), ""},
      {"text for the region count", replaced(spe, "NoSpectralReg: 1", "NoSpectralReg: x"), ReadError::Kind::format,
       lineOf(spe, "NoSpectralReg: "), ""},
      {"more regions declared", replaced(spe, "NoSpectralReg: 1", "NoSpectralReg: 2"), ReadError::Kind::format,
       lineOf(spe, "NoSpectralReg: "), ""},
      {"points not those of the data", replaced(spe, regDef, "SpectralRegDef: 1 1 Su1s 111 1750 -0.8000"),
       ReadError::Kind::format, 0, ""},
      {"technique", replaced(spe, "Technique: XPS", "Technique: AES"), ReadError::Kind::unsupported, 0,
       "Technik AES"},
  };
  // The binary part altered in place: the data header and the trace header.
  auto patched = [&](std::size_t at, std::uint32_t value) {
    std::string bytes = spe;
    putU32(bytes, at, value);
    return bytes;
  };
  cases.push_back({"data beyond the end", patched(trace + 0x50, 112 + 4), ReadError::Kind::format, 0, ""});
  cases.push_back({"offset far beyond the end", patched(trace + 0x50, 0xFFFFFFF0u), ReadError::Kind::format, 0, ""});
  cases.push_back({"data in the headers", patched(trace + 0x50, 100), ReadError::Kind::format, 0, ""});
  cases.push_back({"more bytes declared", patched(trace + 0x4C, 7008), ReadError::Kind::format, 0, ""});
  cases.push_back({"fewer bytes declared", patched(trace + 0x4C, 7000), ReadError::Kind::format, 0, ""});
  cases.push_back({"two traces declared", patched(bin + 4, 2), ReadError::Kind::format, 0, ""});
  cases.push_back({"trace headers beyond the end", patched(bin + 8, 0x7FFFFFC0u), ReadError::Kind::format, 0, ""});
  cases.push_back({"data header beyond the end", patched(bin + 12, 0xFFFFFFFFu), ReadError::Kind::format, 0, ""});
  cases.push_back({"undefined region", patched(trace + 0x0C, 2), ReadError::Kind::format, 0, ""});
  cases.push_back({"no trace for the region", patched(trace + 0x0C, 0), ReadError::Kind::format, 0, ""});
  cases.push_back({"two spatial areas", patched(trace + 0x18, 2), ReadError::Kind::unsupported, 0,
                   "2 Messfl\xE4" "chen"});
  cases.push_back({"integer values", replaced(spe, std::string("f4\0\0", 4), std::string("i4\0\0", 4)),
                   ReadError::Kind::unsupported, 0, "Datentyp i4"});
  cases.push_back({"a count not a number", patched(bin + 112 + 4 * 10, 0x7FC00000u), ReadError::Kind::format, 0,
                   ""});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpectrumFile file = readPhi(c.bytes);
    EXPECT_EQ(file.error.kind, c.kind);
    EXPECT_EQ(file.error.line, c.line);
    EXPECT_EQ(file.error.what, c.unsupported);
    EXPECT_TRUE(file.spectra.empty());
  }

  // A byte-order mark before the start line, and LF line ends in the
  // header, change nothing.
  std::string header = spe.substr(0, bin);
  for (std::size_t at; (at = header.find("\r\n")) != std::string::npos;) header.erase(at, 1);
  const std::string lf = "\xEF\xBB\xBF" + header + spe.substr(bin);
  SpectrumFile same = readPhi(lf);
  ASSERT_EQ(same.error.kind, ReadError::Kind::none) << same.error.line;
  EXPECT_EQ(same.spectra[0].counts, readPhi(spe).spectra[0].counts);
}

std::uint32_t u32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// How the traces' data lie in the binary part: real files leave 0 or 4
// bytes between traces and after the last; anything else has been altered.
TEST(ReadPhi, TracesFillTheBinaryPart) {
  const std::string pro = realFile("versaprobe4_SnO2_profile.pro");
  const std::size_t bin = binaryStart(pro);
  const std::size_t traces = u32(pro, bin + 4);
  ASSERT_EQ(traces, 6u);
  auto offsetAt = [&](std::size_t t) { return bin + 16 + t * 96 + 0x50; };
  const std::uint32_t second = u32(pro, offsetAt(1));

  // 4 bytes after the first trace's data: every later offset 4 further on.
  std::string spaced = pro;
  spaced.insert(bin + second, 4, '\0');
  for (std::size_t t = 1; t < traces; ++t) putU32(spaced, offsetAt(t), u32(pro, offsetAt(t)) + 4);
  // A region of no cycles and no bytes: the last region's trace.
  std::string noCycles = pro;
  putU32(noCycles, bin + 16 + 3 * 96 + 0x18, 0);
  putU32(noCycles, bin + 16 + 3 * 96 + 0x4C, 0);
  std::string overlapping = pro;
  putU32(overlapping, offsetAt(1), second - 4);

  struct Case {
    std::string what;
    std::string bytes;
    bool whole;
  };
  const Case cases[] = {
      {"4 bytes between traces", spaced, true},
      {"4 bytes after the last trace", pro + std::string(4, '\0'), true},
      {"5 bytes after the last trace", pro + std::string(5, '\0'), false},
      {"traces overlapping", overlapping, false},
      {"a region of no cycles", noCycles, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpectrumFile file = readPhi(c.bytes);
    if (c.whole) {
      EXPECT_EQ(file.error.kind, ReadError::Kind::none);
    } else {
      EXPECT_EQ(file.error.kind, ReadError::Kind::format);
      EXPECT_EQ(file.error.line, 0);
      EXPECT_EQ(formatError("x.pro", "PHI-MultiPak", file.error), "Die Datei x.pro ist keine lesbare PHI-MultiPak-Datei.");
    }
  }
  SpectrumFile whole = readPhi(pro);
  SpectrumFile moved = readPhi(spaced);
  ASSERT_EQ(moved.spectra.size(), whole.spectra.size());
  for (std::size_t i = 0; i < whole.spectra.size(); ++i) EXPECT_EQ(moved.spectra[i].counts, whole.spectra[i].counts);
}

// A refused file hands back its error and nothing of the spectra read
// before its fault, nor the sputter time and cycle of a depth profile:
// here the last count of the last region's last cycle is not a number.
TEST(ReadPhi, RefusedFileHandsBackNoSpectra) {
  const std::string pro = realFile("versaprobe4_SnO2_profile.pro");
  ASSERT_EQ(readPhi(pro).spectra.size(), 84u);
  const std::size_t bin = binaryStart(pro);
  const std::size_t trace = bin + 16 + 3 * 96;  // of region 4, 4-byte values
  ASSERT_EQ(u32(pro, trace + 0x0C), 4u);
  std::string bytes = pro;
  putU32(bytes, bin + u32(pro, trace + 0x50) + u32(pro, trace + 0x4C) - 4, 0x7FC00000u);
  SpectrumFile file = readPhi(bytes);
  EXPECT_EQ(file.error.kind, ReadError::Kind::format);
  EXPECT_TRUE(file.spectra.empty());
  EXPECT_TRUE(file.variables.empty());
  EXPECT_EQ(file.totalPoints, 0);
}

// A trace whose data run past the end of the file is refused by its
// offset, not by what lies beyond: here the memory after the end holds
// numbers that would read as counts.
TEST(ReadPhi, TraceMustLieInsideTheFile) {
  std::string spe = realFile("versaprobe4_SnO2.spe");
  const std::size_t trace = binaryStart(spe) + 16;
  const std::size_t size = spe.size();
  for (std::size_t shift : {4u, 8u, 7004u}) {
    SCOPED_TRACE(shift);
    std::string bytes = spe + spe.substr(size - shift);
    putU32(bytes, trace + 0x50, u32(spe, trace + 0x50) + static_cast<std::uint32_t>(shift));
    SpectrumFile file = readPhi(std::string_view(bytes).substr(0, size));
    EXPECT_EQ(formatError("SnO2.spe", "PHI-MultiPak", file.error), "Die Datei SnO2.spe ist keine lesbare PHI-MultiPak-Datei.");
    EXPECT_TRUE(file.spectra.empty());
  }
}

// The tool on copies of the real files.
using testing::Outcome;
using testing::run;

TEST(PhiDriver, ConvertsDepthProfile) {
  TempDir dir;
  const std::string source = dir.file("profil.pro");
  writeFile(source, realFile("versaprobe4_SnO2_profile.pro"));
  Outcome r = run(source);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string rule(60, '-');
  EXPECT_TRUE(r.out.starts_with(rule + "\nIn der Datei " + source + " sind folgende Messdaten enthalten:\n" +
                                "               Su1s (Sputterzeit 0 s, Zyklus 1)\n" +
                                "               (1, SnO2_10nm)\n" +
                                "Es wurden 1751 Kan\xE4" "le gemessen zwischen 1400 eV und 0 eV.\n" +
                                "Die Fl\xE4" "che \xFC" "ber dem Shirley-Untergrund betr\xE4" "gt 5.71395e+07.\n" +
                                "Messung erfolgte am 22.01.2024\n" + rule + "\n"))
      << r.out.substr(0, 500);
  const std::string spectra = testing::withoutComposition(r.out);
  EXPECT_EQ(std::count(spectra.begin(), spectra.end(), '\n'), 8 * 84);
  EXPECT_NE(r.out.find("               Sn3d5 (Sputterzeit 600 s, Zyklus 21)\n"), std::string::npos);
  EXPECT_EQ(dir.listing(), "profil.pro\nprofil.qti\n");
  std::string project = testing::withoutCompositionFolder(readFile(dir.file("profil.qti")));
  // 84 tables and their 84 graphs, and ahead of them the four regions'
  // series of 21 sputter steps each: their overview tables and graphs,
  // their profiles and the graph of the profiles.
  EXPECT_NE(project.find("<windows>\t181\r\n<folder>\tSerien\t"), std::string::npos);
  EXPECT_NE(project.find("\r\nheader\teV[X]\tNr4[Y]\tNr8[Y]\t"), std::string::npos);
  EXPECT_NE(project.find("\r\nComments\tSputterzeit (s)\tFl\xC3\xA4" "che \xC3\xBC" "ber dem Shirley-Untergrund\t"
                         "Fl\xC3\xA4" "che / gr\xC3\xB6\xC3\x9F" "te Fl\xC3\xA4" "che der Serie\t\r\n"
                         "WindowLabel\tSn3d5: Fl\xC3\xA4" "che\t2\r\n<data>\r\n0\t0\t287710\t0.616023\r\n"
                         "1\t30\t460742\t0.986507\r\n"),
            std::string::npos);
  EXPECT_NE(project.find("\r\n<data>\r\n0\t1400\t54300\t"), std::string::npos);
  EXPECT_NE(project.find("WindowLabel\tSn3d5 (Sputterzeit 600 s, Zyklus 21)\t2\r\n"), std::string::npos);
}

// A file cut in half is refused, and nothing is reported or written.
TEST(PhiDriver, RefusesFileCutInHalf) {
  TempDir dir;
  const std::string source = dir.file("SnO2.spe");
  const std::string whole = realFile("versaprobe4_SnO2.spe");
  writeFile(source, whole.substr(0, whole.size() / 2));
  Outcome r = run(source);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Die Datei " + source + " ist keine lesbare PHI-MultiPak-Datei.\n");
  EXPECT_EQ(dir.listing(), "SnO2.spe\n");
}

}  // namespace
}  // namespace kanwand
