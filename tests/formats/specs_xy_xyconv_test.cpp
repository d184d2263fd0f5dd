// The SPECS XY conversion against xyconv (Debian's libxy-bin), an
// independent reader that gives every block of data of the file, scan by
// scan: for every spectrum, its eV column is the x of xyconv's first scan
// block, turned into binding energy where xyconv calls it kinetic energy
// (excitation energy minus kinetic energy, unless the region steps the
// excitation energy), and its counts are the mean of the scan blocks' y
// (their sum where the file gives counts); binding energy from its highest
// value. xyconv prints six decimals, our columns are floats.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../temp_dir.h"
#include "formats/specs_xy.h"
#include "measurement/line_reader.h"
#include "xyconv_run.h"

namespace kanwand {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

struct XyconvBlock {
  std::map<std::string, std::string> meta;
  std::string columns;  // the header of the columns, "kinetic energy\tcounts/s"
  std::vector<double> x;
  std::vector<double> y;
};

std::vector<XyconvBlock> xyconvBlocks(const std::string& file, std::string& error) {
  std::string output = testing::runXyconv("specsxy", file, error);

  std::vector<XyconvBlock> blocks;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("### block", 0) == 0) {
      blocks.emplace_back();
    } else if (blocks.empty() || line.empty()) {
    } else if (line[0] == '#') {
      std::size_t colon = line.find(": ");
      if (line.find('\t') != std::string::npos) {
        blocks.back().columns = line.substr(2);
      } else if (colon != std::string::npos) {
        blocks.back().meta[line.substr(2, colon - 2)] = line.substr(colon + 2);
      }
    } else {
      char* end = nullptr;
      blocks.back().x.push_back(std::strtod(line.c_str(), &end));
      blocks.back().y.push_back(std::strtod(end, nullptr));
    }
  }
  return blocks;
}

struct Column2 {
  std::vector<double> x;
  std::vector<double> y;
};

// xyconv's blocks combined into spectra: a block naming a region starts
// one, every block of the same cycle and curve ("0, Curve: 0, Scan: 2") in
// that region is a further scan of its spectrum.
std::vector<Column2> expectedTables(const std::vector<XyconvBlock>& blocks, bool perSecond) {
  std::vector<Column2> tables;
  std::map<std::string, std::size_t> spectrumOf;
  std::vector<int> scans;
  std::string scanMode;
  double source = 0.0;
  bool kinetic = false;
  for (const XyconvBlock& b : blocks) {
    if (b.meta.count("Region") != 0) {
      spectrumOf.clear();
      scanMode = b.meta.at("Scan Mode");
      source = std::strtod(b.meta.at("source energy").c_str(), nullptr);
      kinetic = b.columns.rfind("kinetic energy", 0) == 0;
    }
    std::string cycle = b.meta.at("Cycle");
    cycle = cycle.substr(0, cycle.find(", Scan"));
    auto found = spectrumOf.find(cycle);
    if (found == spectrumOf.end()) {
      spectrumOf[cycle] = tables.size();
      tables.push_back({b.x, b.y});
      scans.push_back(1);
      for (double& x : tables.back().x) {
        if (kinetic && scanMode != "ConstantFinalState") x = source - x;
      }
    } else {
      Column2& t = tables[found->second];
      EXPECT_EQ(t.y.size(), b.y.size());
      for (std::size_t i = 0; i < t.y.size() && i < b.y.size(); ++i) t.y[i] += b.y[i];
      ++scans[found->second];
    }
  }
  for (std::size_t t = 0; t < tables.size(); ++t) {
    if (perSecond) {
      for (double& y : tables[t].y) y /= scans[t];
    }
    // Binding energy from its highest value; the photon energy as it is.
    Column2& c = tables[t];
    if (c.x.size() > 1 && c.x.front() < c.x.back() && !(kinetic && scanMode == "ConstantFinalState")) {
      std::reverse(c.x.begin(), c.x.end());
      std::reverse(c.y.begin(), c.y.end());
    }
  }
  return tables;
}

bool close(double ours, double theirs) { return std::fabs(ours - theirs) <= 1e-6 * std::fabs(theirs) + 5e-7; }

void compare(const std::string& source, bool perSecond, std::size_t spectra, std::size_t scanBlocks) {
  std::string bytes = readFile(source);
  LineReader f(bytes);
  ASSERT_TRUE(looksLikeSpecsXy(f));
  SpectrumFile file = readSpecsXy(f);
  ASSERT_EQ(file.error.kind, ReadError::Kind::none) << file.error.line;

  std::string error;
  std::vector<XyconvBlock> blocks = xyconvBlocks(source, error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(blocks.size(), scanBlocks);
  std::vector<Column2> theirs = expectedTables(blocks, perSecond);
  ASSERT_EQ(file.spectra.size(), spectra);
  ASSERT_EQ(theirs.size(), spectra);
  for (std::size_t s = 0; s < spectra; ++s) {
    SCOPED_TRACE("spectrum " + std::to_string(s));
    const Spectrum& ours = file.spectra[s];
    ASSERT_EQ(ours.energies.size(), theirs[s].x.size());
    ASSERT_EQ(ours.counts.size(), theirs[s].y.size());
    for (std::size_t i = 0; i < ours.energies.size(); ++i) {
      ASSERT_TRUE(close(ours.energies[i], theirs[s].x[i]))
          << "eV row " << i << ": " << ours.energies[i] << " against " << theirs[s].x[i];
      ASSERT_TRUE(close(ours.counts[i], theirs[s].y[i]))
          << "counts row " << i << ": " << ours.counts[i] << " against " << theirs[s].y[i];
    }
  }
}

// The real Prodigy file with two further scans of its Fe2p region, their
// counts those of the first scan times 1.5 and plus 1000.
std::string withScans(const std::string& prodigy) {
  std::string text = prodigy;
  std::size_t at = text.find("# Region:                       Fe2p");
  at = text.find("#\n", text.find("# ColumnLabels:", at)) + 2;
  for (int scan = 1; scan <= 2; ++scan) {
    text += "\n\n# Cycle: 0, Curve: 0, Scan: " + std::to_string(scan) +
            "\n#\n# Acquisition Date:             08/24/23 14:12:36 UTC\n"
            "# ColumnLabels:                 energy counts/s\n#\n";
    std::istringstream rowsIn(prodigy.substr(at));
    std::string line;
    bool first = true;
    while (std::getline(rowsIn, line) && !line.empty()) {
      char* end = nullptr;
      double x = std::strtod(line.c_str(), &end);
      double y = std::strtod(end, nullptr);
      char row[64];
      std::snprintf(row, sizeof row, "%g  %.3f", x, scan == 1 ? y * 1.5 : y + 1000);
      if (!first) text += '\n';
      text += row;
      first = false;
    }
  }
  return text + "\n";
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(SpecsXyAgainstXyconv, RealFilesAndSeparateScans) {
  ASSERT_EQ(std::string(KANWAND_XYCONV).find("NOTFOUND"), std::string::npos)
      << "xyconv not found; it comes with Debian's libxy-bin (apt-get install libxy-bin)";
  const std::string dir = KANWAND_SOURCE_DIR "/tests/formats/specs_xy/";
  {
    SCOPED_TRACE("prodigy_MgFe2O4_small.xy");
    compare(dir + "prodigy_MgFe2O4_small.xy", true, 2, 2);
  }
  {
    SCOPED_TRACE("specslab2_kinetic.xy");
    compare(dir + "specslab2_kinetic.xy", true, 4, 4);
  }

  TempDir temp;
  const std::string scans = withScans(readFile(dir + "prodigy_MgFe2O4_small.xy"));
  {
    SCOPED_TRACE("three scans of Fe2p, counts per second: their mean");
    writeFile(temp.file("scans.xy"), scans);
    compare(temp.file("scans.xy"), true, 2, 4);
  }
  {
    SCOPED_TRACE("three scans of Fe2p, counts: their sum");
    std::string counts = replaceAll(replaceAll(scans, "counts/s", "counts"), "Counts per Second", "Counts");
    writeFile(temp.file("counts.xy"), counts);
    compare(temp.file("counts.xy"), false, 2, 4);
  }
}

}  // namespace
}  // namespace kanwand
