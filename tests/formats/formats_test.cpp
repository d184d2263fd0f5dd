#include "formats/formats.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "../temp_dir.h"
#include "kanwand/report.h"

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
