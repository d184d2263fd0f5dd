// Real files damaged as files get damaged: cut short, sent through a
// transfer in text mode, holding a region that was never measured. Each is
// refused with its message, and nothing is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include "../temp_dir.h"
#include "kanwand/driver.h"
#include "../formats/real_file.h"

namespace kanwand {
namespace {

using testing::readFile;
using testing::realFile;
using testing::TempDir;
using testing::writeFile;


std::int64_t linesIn(const std::string& bytes) { return std::count(bytes.begin(), bytes.end(), '\n'); }

// The bytes up to the line end after `at`, less `less` bytes: a cut inside
// that line's last number.
std::string cutInsideLine(const std::string& bytes, std::size_t at, std::size_t less) {
  return bytes.substr(0, bytes.find('\n', at) - less);
}

// A transfer in text mode turns every LF into CR LF: the header, written
// here with LF line ends, still reads, but the binary part grows. The LF
// bytes of this copy are those of its last 13 values, so that every value
// still reads as a number and only the length of the binary part tells.
std::string phiThroughTextMode() {
  const std::string spe = realFile("phi_spe/versaprobe4_SnO2.spe");
  const std::size_t binary = spe.find("EOFH\r\n") + 6;
  std::string header = spe.substr(0, binary);
  for (std::size_t at; (at = header.find("\r\n")) != std::string::npos;) header.erase(at, 1);
  std::string data = spe.substr(binary);
  std::replace(data.begin(), data.end(), '\n', '\x0B');
  for (std::size_t i = 1; i <= 13; ++i) data[data.size() - 4 * i] = '\n';
  std::string sent;
  for (char c : header + data) sent += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return sent;
}

TEST(DamagedFiles, RefusedWithTheirMessage) {
  const std::string xy = realFile("specs_xy/prodigy_MgFe2O4_small.xy");
  const std::string ses = realFile("scienta_txt/ses_Ag3d.txt");
  // The survey's line at 10 % of the file, its Fe 2p line "720  6144.7081".
  const std::string at10 = cutInsideLine(xy, xy.size() / 10, 2);
  const std::string at50 = cutInsideLine(xy, xy.size() / 2, 2);
  const std::string inFe2p = cutInsideLine(xy, xy.find("720  6144.7081"), 3);
  const std::string afterLine = xy.substr(0, xy.find('\n', xy.size() * 9 / 10) + 1);
  // The last data line of the SES export cut inside its count, which then
  // reads 1.319499 instead of 13.1949939727783.
  const std::string sesCut = cutInsideLine(ses, ses.rfind("E+0001\r\n"), 15);
  ASSERT_TRUE(sesCut.ends_with("  1.319499"));
  // A region of the file whose header stands there without any data.
  const std::string region = "# Region:                       Fe2p";
  const std::size_t fe2p = xy.find(region);
  std::string emptyRegion = xy.substr(fe2p, xy.find("# Cycle: 0", fe2p) - fe2p);
  emptyRegion.replace(0, region.size(), "# Region:                       O1s");
  const std::string withEmptyRegion = xy.substr(0, fe2p) + emptyRegion + xy.substr(fe2p);

  const std::string specs = " ist keine lesbare SPECS-XY-Datei (Zeile ";
  struct Case {
    std::string what;
    std::string name;
    std::string bytes;
    std::string message;  // after "Die Datei NAME"
    std::string report;   // a part of the report, or none where nothing is reported
  };
  // A SPECS XY file cut inside a data line is refused at that line, which
  // has no line end.
  const Case cases[] = {
      {"SPECS XY cut at 10 %", "cut.xy", at10, specs + std::to_string(linesIn(at10) + 1) + ").", ""},
      {"SPECS XY cut at 50 %", "cut.xy", at50, specs + std::to_string(linesIn(at50) + 1) + ").", ""},
      {"SPECS XY cut inside a line of its last region", "cut.xy", inFe2p,
       specs + std::to_string(linesIn(inFe2p) + 1) + ").", ""},
      {"SPECS XY cut after a whole line", "cut.xy", afterLine, specs + std::to_string(linesIn(afterLine) + 1) + ").",
       ""},
      {"Scienta SES cut inside its last line", "cut.txt", sesCut,
       " ist keine lesbare Scienta-SES-Datei (Zeile " + std::to_string(linesIn(sesCut) + 1) + ").", ""},
      {"PHI MultiPak through a transfer in text mode", "text.spe", phiThroughTextMode(),
       " ist keine lesbare PHI-MultiPak-Datei.", ""},
      {"SPECS XY region without data", "empty.xy", withEmptyRegion,
       " enth\xE4" "lt zu wenige Kan\xE4" "le (0, mindestens 5).",
       "               O1s\n               1 as-loaded\nEs wurden 0 Kan\xE4" "le gemessen zwischen 0 eV und 0 eV.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string source = dir.file(c.name);
    writeFile(source, c.bytes);
    const char* argv[] = {"kanwand", source.c_str()};
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(runKanwand(2, argv, {in, out, err}), 2);
    EXPECT_EQ(err.str(), "Die Datei " + source + c.message + "\n");
    if (c.report.empty()) {
      EXPECT_EQ(out.str(), "");
    } else {
      EXPECT_NE(out.str().find(c.report), std::string::npos) << out.str();
    }
    EXPECT_EQ(dir.listing(), c.name + "\n");
  }
}

}  // namespace
}  // namespace kanwand
