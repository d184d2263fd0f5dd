// Small VAMAS files for the tests, built line by line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "formats/vamas.h"

namespace kanwand::testing {

// One block of a small VAMAS file, as text lines.
struct Block {
  std::string id = "C 1s Region";
  std::string sample = "Probe 7";
  std::string year = "2026", month = "12", day = "15";
  std::string technique = "XPS";
  std::string species = "C", transition = "1s";
  std::string sourceEnergy = "1486.6";
  // The value of the file's one experimental variable, "Temperatur" (K).
  std::string variable = "300";
  // The abscissa: REGULAR gives its label, start and increment; IRREGULAR
  // its label as that of the first variable, and its values among them.
  std::string abscissa = "kinetic energy";
  std::string start = "280", increment = "0.5";
  int variables = 1;
  // Label and unit of each corresponding variable from the first (after
  // the abscissa of an IRREGULAR block); "var<v>" and "d" beyond them.
  std::vector<std::pair<std::string, std::string>> labels;
  // The signal collection time and the number of scans.
  std::string collectionTime = "0.1", scans = "1";
  std::vector<std::string> values = {"10", "20", "30", "40", "50", "60"};
  // The block's future upgrade entries: as many in every block as the
  // file's header announces.
  std::vector<std::string> future;
};

struct File {
  std::string mode = "NORM";
  std::string scan = "REGULAR";
  std::string inclusions = "0";
  std::vector<Block> blocks = {Block()};
  // Future upgrade entries of the experiment.
  std::vector<std::string> future;
};

inline std::vector<std::string> lines(const File& file) {
  bool map = file.mode == "MAP";
  std::vector<std::string> l = {std::string(kVamasFormatLine), "Institut", "Geraet", "Bediener", "Versuch 1",
                                "2", "Kommentar 1", "", file.mode, file.scan, "1"};
  if (map) l.insert(l.end(), {"1", "1", "1"});
  l.insert(l.end(), {"1", "Temperatur", "K", file.inclusions, "0", std::to_string(file.future.size()),
                     std::to_string(file.blocks.empty() ? 0 : file.blocks[0].future.size())});
  l.insert(l.end(), file.future.begin(), file.future.end());
  l.push_back(std::to_string(file.blocks.size()));
  for (const Block& b : file.blocks) {
    l.insert(l.end(), {b.id, b.sample, b.year, b.month, b.day, "14", "5", "46", "1",
                       "1", "Blockkommentar", b.technique});
    if (map) l.insert(l.end(), {"0", "0"});
    l.insert(l.end(), {b.variable, "Al", b.sourceEnergy, "1E37", "1e+037", "1E37"});
    if (map) l.insert(l.end(), {"100", "100"});
    l.insert(l.end(), {"45", "0", "FAT", "20", "1", "4.5", "0", "1E37", "1E37", "0", "0",
                       b.species, b.transition, "-1"});
    bool regular = file.scan == "REGULAR";
    if (regular) l.insert(l.end(), {b.abscissa, "eV", b.start, b.increment});
    l.push_back(std::to_string(b.variables));
    for (int v = 0; v < b.variables; ++v) {
      const std::size_t given = static_cast<std::size_t>(v - (regular ? 0 : 1));
      if (!regular && v == 0) {
        l.insert(l.end(), {b.abscissa, "d"});
      } else if (given < b.labels.size()) {
        l.insert(l.end(), {b.labels[given].first, b.labels[given].second});
      } else {
        l.insert(l.end(), {"var" + std::to_string(v), "d"});
      }
    }
    l.insert(l.end(), {"pulse counting", b.collectionTime, b.scans, "70E-9", "0", "0", "0",
                       "1", "ESCAPE DEPTH TYPE", "d", "1"});
    l.insert(l.end(), b.future.begin(), b.future.end());
    l.push_back(std::to_string(b.values.size()));
    for (int v = 0; v < b.variables; ++v) l.insert(l.end(), {"0", "1"});
    l.insert(l.end(), b.values.begin(), b.values.end());
  }
  l.push_back("end of experiment");
  return l;
}

inline std::string text(const std::vector<std::string>& l, const std::string& eol = "\r\n") {
  std::string t;
  for (const std::string& line : l) t += line + eol;
  return t;
}

}  // namespace kanwand::testing
