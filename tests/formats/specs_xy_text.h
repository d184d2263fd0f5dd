// Small SPECS XY files for the tests, written as SpecsLab Prodigy writes
// them.
#pragma once

#include <string>
#include <vector>

namespace kanwand::testing {

// The first lines of a Prodigy export, with the given energy axis ("Binding
// Energy" or "Kinetic Energy") and count rate ("Counts per Second" or
// "Counts").
inline std::string prodigyHead(const std::string& axis = "Binding Energy",
                               const std::string& rate = "Counts per Second") {
  return "# Created by:        SpecsLab Prodigy, Version 4.100.1-r111001 \n"
         "#\n"
         "# XY-Serializer Export Settings:\n"
         "#   Comment Prefix:           #\n"
         "#   Energy Axis:              " + axis + "\n"
         "#   Count Rate:               " + rate + "\n"
         "#   Separate Scan Data:       yes\n"
         "#\n";
}

// A region's header lines.
inline std::string prodigyRegion(const std::string& name, const std::string& method = "XPS",
                                 const std::string& scanMode = "FixedAnalyzerTransmission",
                                 const std::string& values = "5") {
  return "# Region:                       " + name + "\n"
         "# Acquisition Date:             08/24/23 14:19:47 UTC\n"
         "# Analysis Method:              " + method + "\n"
         "# Scan Mode:                    " + scanMode + "\n"
         "# Values/Curve:                 " + values + "\n"
         "# Excitation Energy:            1486.61\n"
         "# Comment:                      \n"
         "\n";
}

// A block of data: its header and one line per row ("energy counts").
inline std::string prodigyScan(int cycle, int scan, const std::vector<std::string>& rows,
                               const std::string& labels = "energy counts/s") {
  std::string text = "# Cycle: " + std::to_string(cycle) + ", Curve: 0, Scan: " + std::to_string(scan) + "\n" +
                     "#\n"
                     "# Acquisition Date:             08/25/23 09:00:00 UTC\n"
                     "# ColumnLabels:                 " + labels + "\n"
                     "#\n";
  for (const std::string& row : rows) text += row + "\n";
  return text + "\n";
}

inline std::string prodigyCycle(int cycle, int scans) {
  return "# Cycle: " + std::to_string(cycle) + "\n#\n# Number of Scans: " + std::to_string(scans) + "\n\n";
}

}  // namespace kanwand::testing
