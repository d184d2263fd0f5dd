// What the fuzz targets of the formats of several spectra check alike: the
// record that every reader fills, and the rest of a run from that record to
// the project text, all in memory, as the tool runs it. Any broken
// invariant stops the run with a trap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "kanwand/driver.h"
#include "kanwand/report.h"
#include "measurement/measurement.h"
#include "measurement/spectrum_file.h"
#include "project/number_text.h"
#include "project/project_writer.h"
#include "project/spectrum_names.h"

namespace kanwand::fuzz {

// More points only take longer to convert and reach no further code; the
// readers keep no values beyond this.
inline constexpr std::int64_t kMaxPoints = 10000;

// Stops the run on a failed check, naming the line of the check's caller.
inline void check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "check failed at line %d\n", line);
  __builtin_trap();
}

inline bool oneLine(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

inline bool sameFloat(float a, float b) { return a == b || (a != a && b != b); }

// A file read without error: every spectrum's values kept or none, its first
// and last energy those of its values, in the order of its abscissa, and the
// points counted in all.
inline void checkSpectra(const SpectrumFile& file) {
  std::int64_t total = 0;
  for (const Spectrum& s : file.spectra) {
    check(s.points >= 0);
    total += s.points;
    check(s.variables.size() <= file.variables.size());
    std::size_t kept = file.valuesKept ? static_cast<std::size_t>(s.points) : 0;
    check(s.counts.size() == kept && s.energies.size() == kept);
    if (kept > 0) {
      check(sameFloat(s.firstEnergy, s.energies.front()));
      check(sameFloat(s.lastEnergy, s.energies.back()));
    }
    // Binding energy from its highest value, kinetic energy from its lowest.
    if (s.abscissa == Abscissa::bindingEnergy) check(!(s.firstEnergy < s.lastEnergy));
    if (s.abscissa == Abscissa::kineticEnergy) check(!(s.firstEnergy > s.lastEnergy));
  }
  check(total == file.totalPoints);
  check(file.valuesKept == (total <= kMaxPoints));
}

// The project of n tables with their graphs: every line ends in CR LF, the
// header counts both kinds of window, each table and graph stands in a
// folder of its own, each curve draws columns of the table before it, and
// the comments of a table stay seven fields of one line.
inline void checkProject(std::string_view text, std::size_t n) {
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    check(at > 0 && text[at - 1] == '\r');
  }
  check(text.starts_with("QtiPlot 0.8.6 project file \r\n<windows>\t" + intText(static_cast<std::int64_t>(2 * n)) +
                         "\r\n"));
  check(text.ends_with("<log>\r\n</log>\r\n"));
  auto count = [&](std::string_view tag) {
    std::size_t found = 0;
    for (std::size_t at = text.find(tag); at != std::string_view::npos; at = text.find(tag, at + 1)) ++found;
    return found;
  };
  check(count("\r\n<table>\r\n") == n && count("\r\n<multiLayer>\r\n") == n);
  check(count("\r\n<folder>\t") == n && count("\r\n</folder>\r\n") == n);
  check(count("\r\ncurve\t") == 4 * n);
  std::string table;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    std::string_view line = text.substr(at, end - at);
    if (line.starts_with("Tabelle") && line.find('\t') != std::string_view::npos) {
      table = std::string(line.substr(0, line.find('\t')));
    } else if (line.starts_with("curve\t")) {
      check(line.starts_with("curve\t" + table + "_eV\t" + table + "_"));
    } else if (line.starts_with("Comments\t")) {
      check(std::count(line.begin(), line.end(), '\t') == 7);
    }
    at = end + 2;
  }
}

// The rest of a run once the file is read: the message of a file refused,
// or the report, the check of the channels, and the project with its names.
inline void checkConversion(SpectrumFile& file, const std::string& name) {
  if (file.error.kind != ReadError::Kind::none) {
    std::string message = formatError(name, file.format, file.error);
    check(message.starts_with("Die Datei " + name + " ") && message.ends_with(".") && oneLine(message));
    return;
  }
  checkSpectra(file);
  std::string report = formatReport(name, file);
  check(static_cast<std::size_t>(std::count(report.begin(), report.end(), '\n')) == 7 * file.spectra.size());
  std::string error = channelCountError(name, file);
  if (!error.empty() || !file.valuesKept) {
    check(!error.empty() || file.totalPoints <= kMaxChannels);
    return;
  }

  // A name is never blank, never has blanks around it, and is one of its
  // own among the file's names.
  std::vector<std::string> names = spectrumNames(file);
  check(names.size() == file.spectra.size());
  for (const std::string& s : names) {
    check(!s.empty() && s == trimBlanks(s));
    check(std::count(names.begin(), names.end(), s) == 1);
  }
  std::vector<SpectrumTable> tables;
  std::vector<ProjectTable> windows;
  std::vector<ShirleyFit> fits;
  makeSpectrumTables(file, tables, windows, fits);
  check(tables.size() == names.size() && windows.size() == names.size());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    windows[i].table = &tables[i];
    for (const std::vector<float>* column : tables[i].columns()) check(column->size() == tables[i].rows());
    const std::string& label = windows[i].labelLine;
    check(oneLine(label) && std::count(label.begin(), label.end(), '\t') == 2);
  }
  StringSink sink;
  check(writeProject(sink, windows));
  checkProject(sink.text, tables.size());
}

}  // namespace kanwand::fuzz
