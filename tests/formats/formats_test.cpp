#include "formats/formats.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "../temp_dir.h"
#include "kanwand/report.h"
#include "vamas_text.h"

namespace kanwand {
namespace {

// Each sample is read by the row of its format, which names the file in
// messages; what no row recognises is read as a .VIR measurement.
TEST(ReadFileContent, EachSampleByItsRow) {
  const struct {
    const char* path;
    const char* format;  // nullptr for a .VIR measurement
  } cases[] = {
      {"tests/formats/igor/win-version5.ibw", "Igor"},
      {"tests/formats/igor/win-textWave.ibw", "Igor"},
      {"tests/formats/scienta_pxt/ses_wide_scan.pxt", "Igor"},
      {"tests/formats/vamas/kratos_0-150W.vms", "VAMAS"},
      {"tests/formats/vamas/phi-multipak.npl", "VAMAS"},
      {"tests/formats/scienta_txt/ses_Ag3d.txt", "Scienta-SES"},
      {"tests/formats/specs_xy/specslab2_kinetic.xy", "SPECS-XY"},
      {"tests/formats/phi_spe/versaprobe4_SnO2_profile.pro", "PHI-MultiPak"},
      {"examples/probe.VIR", nullptr},
      {"tests/formats/vamas/SOURCES.md", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<Input> input = Input::open(KANWAND_SOURCE_DIR "/" + std::string(c.path));
    ASSERT_TRUE(input);
    FileContent content = readFileContent(*input);
    EXPECT_FALSE(input->readError());
    if (c.format == nullptr) {
      EXPECT_TRUE(std::holds_alternative<Measurement>(content));
    } else {
      ASSERT_TRUE(std::holds_alternative<SpectrumFile>(content));
      EXPECT_EQ(std::get<SpectrumFile>(content).format, c.format);
    }
  }
}

// Igor is the first row: a file whose first bytes make it an Igor file is
// read as one, also where its first line that is not blank would make it a
// VAMAS file (a line cut at a zero byte is blank). Were another row tried
// first, it would take these files.
TEST(ReadFileContent, IgorBeforeEveryOtherFormat) {
  const std::string vamas = testing::text(testing::lines(testing::File()));
  // A packed experiment of big-endian records: one that holds nothing read
  // (its header two lines cut at zero bytes), then a binary wave.
  const std::string wave = testing::readFile(KANWAND_SOURCE_DIR "/tests/formats/igor/win-version5.ibw");
  std::string first = std::string(kVamasFormatLine) + "\n";
  first.resize(266, ' ');
  auto u32 = [](std::size_t value) {
    return std::string{static_cast<char>(value >> 24 & 0xFF), static_cast<char>(value >> 16 & 0xFF),
                       static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)};
  };
  const std::string packed = std::string("\0\0\0\n", 4) + u32(first.size()) + first +
                             std::string("\0\3\0\0", 4) + u32(wave.size()) + wave;
  ASSERT_EQ(packed.substr(4, 4), std::string("\0\0\x01\n", 4));
  const struct {
    std::string name;
    std::string bytes;
    ReadError::Kind kind;
    std::size_t spectra;
  } cases[] = {
      // Version 5 in its first two bytes: a damaged Igor file.
      {"a VAMAS file after the version of a wave", std::string("\0\5\n", 3) + vamas, ReadError::Kind::format, 0},
      {"a packed experiment whose first record holds the VAMAS format line", packed, ReadError::Kind::none, 1},
  };
  const Format* vamasRow = nullptr;
  for (const Format& f : formats()) {
    if (f.name == "VAMAS") vamasRow = &f;
  }
  ASSERT_NE(vamasRow, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Input asVamas(c.bytes);
    ASSERT_TRUE(vamasRow->recognises(asVamas));
    Input input(c.bytes);
    FileContent content = readFileContent(input);
    ASSERT_TRUE(std::holds_alternative<SpectrumFile>(content));
    const SpectrumFile& file = std::get<SpectrumFile>(content);
    EXPECT_EQ(file.format, "Igor");
    EXPECT_EQ(file.error.kind, c.kind);
    EXPECT_EQ(file.spectra.size(), c.spectra);
  }
}

// A refused file is named in its message after its row: a PHI file cut
// short.
TEST(ReadFileContent, RefusedFileNamedByItsRow) {
  const std::string phi =
      testing::readFile(KANWAND_SOURCE_DIR "/tests/formats/phi_spe/versaprobe4_SnO2.spe");
  Input cut(std::string_view(phi).substr(0, phi.size() / 2));
  SpectrumFile file = std::get<SpectrumFile>(readFileContent(cut));
  EXPECT_EQ(formatError("x.spe", file.format, file.error), "Die Datei x.spe ist keine lesbare PHI-MultiPak-Datei.");
}

}  // namespace
}  // namespace kanwand
