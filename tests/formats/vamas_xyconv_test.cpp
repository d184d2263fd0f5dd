// The VAMAS conversion against xyconv (Debian's libxy-bin), an independent
// reader of REGULAR VAMAS files: for every block of every such sample file,
// the eV and counts columns of its table equal xyconv's x and first y
// column, with x turned into binding energy by the source energy and the
// abscissa label that xyconv itself reports, and the points in the order a
// spectroscopist reads them. xyconv prints six decimals, our columns are
// floats. (The project file shows six significant digits, so the columns
// are compared before they are written; the driver tests show that the
// project holds them.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../temp_dir.h"
#include "formats/vamas.h"
#include "measurement/line_reader.h"
#include "spectrum/processing.h"
#include "xyconv_run.h"

namespace kanwand {
namespace {

using testing::readFile;

struct Column2 {
  std::vector<double> x;
  std::vector<double> y;
  // From xyconv's metadata of the block.
  std::string abscissa = {};
  std::string technique = {};
  double sourceEnergy = 0.0;
};

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The first two fields of a TAB-separated row.
void takeRow(const std::string& line, Column2& block) {
  std::istringstream in(line);
  std::string field;
  std::getline(in, field, '\t');
  block.x.push_back(std::strtod(field.c_str(), nullptr));
  std::getline(in, field, '\t');
  block.y.push_back(std::strtod(field.c_str(), nullptr));
}

// The eV and counts columns of every table, computed as the tool does.
std::vector<Column2> ourTables(const std::string& bytes) {
  LineReader f(bytes);
  EXPECT_TRUE(looksLikeVamas(f));
  SpectrumFile file = readVamas(f);
  EXPECT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;
  std::vector<Column2> tables;
  for (Spectrum& block : file.spectra) {
    SpectrumTable table = computeSpectrum(std::move(block.counts), std::move(block.energies));
    tables.push_back({std::vector<double>(table.eV.begin(), table.eV.end()),
                      std::vector<double>(table.counts.begin(), table.counts.end())});
  }
  return tables;
}

// xyconv's blocks: "### block" starts one, "#" lines are comments.
std::vector<Column2> xyconvBlocks(const std::string& file, std::string& error) {
  std::string output = testing::runXyconv("vamas", file, error);

  std::vector<Column2> blocks;
  for (const std::string& line : splitLines(output)) {
    auto value = [&](const std::string& key) {
      return line.rfind(key, 0) == 0 ? line.substr(key.size()) : std::string();
    };
    if (line.rfind("### block", 0) == 0) {
      blocks.emplace_back();
    } else if (blocks.empty()) {
    } else if (!value("# abscissa label: ").empty()) {
      blocks.back().abscissa = value("# abscissa label: ");
    } else if (!value("# tech: ").empty()) {
      blocks.back().technique = value("# tech: ");
    } else if (!value("# source energy: ").empty()) {
      blocks.back().sourceEnergy = std::strtod(value("# source energy: ").c_str(), nullptr);
    } else if (!line.empty() && line[0] != '#' && !blocks.empty()) {
      takeRow(line, blocks.back());
    }
  }
  return blocks;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A spectroscopist's view of xyconv's block: kinetic energy of XPS and UPS
// as binding energy where the source energy is given, binding energy from
// its highest value, kinetic energy from its lowest.
void asBindingEnergy(Column2& block) {
  const std::string label = lower(block.abscissa);
  const bool kinetic = label.find("kinetic") != std::string::npos;
  const bool sourceGiven = block.sourceEnergy > 0 && block.sourceEnergy < 1e37;
  const bool photoelectrons = block.technique == "XPS" || block.technique == "UPS";
  bool binding = label.find("binding") != std::string::npos;
  if (kinetic && sourceGiven && photoelectrons) {
    for (double& x : block.x) x = block.sourceEnergy - x;
    binding = true;
  } else if (!kinetic && !binding) {
    return;
  }
  if (block.x.empty() || (binding ? block.x.front() >= block.x.back() : block.x.front() <= block.x.back())) return;
  std::reverse(block.x.begin(), block.x.end());
  std::reverse(block.y.begin(), block.y.end());
}

// Within a float's precision, and within the half unit of xyconv's sixth
// decimal.
bool close(double ours, double theirs) {
  return std::fabs(ours - theirs) <= 1e-6 * std::fabs(theirs) + 5e-7;
}

TEST(VamasAgainstXyconv, RegularSampleFiles) {
  ASSERT_EQ(std::string(KANWAND_XYCONV).find("NOTFOUND"), std::string::npos)
      << "xyconv not found; it comes with Debian's libxy-bin (apt-get install libxy-bin)";
  for (const char* name : {"kratos_0-150W.vms", "omicron-eis_xps.vms", "phi-multipak.npl",
                           "specs-prodigy_regular.vms"}) {
    SCOPED_TRACE(name);
    const std::string source = KANWAND_SOURCE_DIR "/tests/formats/vamas/" + std::string(name);
    std::vector<Column2> ours = ourTables(readFile(source));

    std::string error;
    std::vector<Column2> theirs = xyconvBlocks(source, error);
    ASSERT_EQ(error, "");
    ASSERT_FALSE(theirs.empty());
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t b = 0; b < ours.size(); ++b) {
      SCOPED_TRACE("block " + std::to_string(b));
      ASSERT_FALSE(theirs[b].abscissa.empty());
      asBindingEnergy(theirs[b]);
      ASSERT_EQ(ours[b].x.size(), theirs[b].x.size());
      for (std::size_t i = 0; i < ours[b].x.size(); ++i) {
        ASSERT_TRUE(close(ours[b].x[i], theirs[b].x[i]))
            << "eV row " << i << ": " << ours[b].x[i] << " against " << theirs[b].x[i];
        ASSERT_TRUE(close(ours[b].y[i], theirs[b].y[i]))
            << "counts row " << i << ": " << ours[b].y[i] << " against " << theirs[b].y[i];
      }
    }
  }
}

}  // namespace
}  // namespace kanwand
