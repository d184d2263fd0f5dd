// The conversion of a file of one row of the table of the formats from
// arbitrary bytes to project text, all in memory: recognition, reader,
// report, messages, processing and project writer, as the tool runs them.
// Built once per row (KANWAND_FUZZ_FORMAT names it), each with the checks
// of its format below.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/formats.h"
#include "formats/igor.h"
#include "formats/input.h"
#include "formats/vamas.h"
#include "kanwand/series_project.h"
#include "spectrum/series.h"
#include "spectrum_checks.h"

using namespace kanwand;
using namespace kanwand::fuzz;

namespace {

std::size_t lineEnds(std::string_view bytes) {
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// A format error of a format read by lines names a line of the input, or
// the one after its last.
void checkErrorLine(std::string_view bytes, const SpectrumFile& file) {
  if (file.error.kind == ReadError::Kind::format) {
    check(file.error.line >= 1 && static_cast<std::size_t>(file.error.line) <= lineEnds(bytes) + 2);
  }
}

void checkVamas(std::string_view bytes, bool recognised, const SpectrumFile& file) {
  checkErrorLine(bytes, file);
  if (file.error.kind == ReadError::Kind::unsupported) {
    check(file.error.what.starts_with("Modus ") || file.error.what.starts_with("Scanmodus ") ||
          file.error.what.starts_with("Technik ") || file.error.what.starts_with("Parameterliste "));
  }
  if (file.error.kind == ReadError::Kind::none) {
    for (const Spectrum& b : file.spectra) {
      check(b.abscissa == abscissaOf(b.abscissaLabel, "XPS", 1486.6) || b.abscissa == Abscissa::kineticEnergy);
    }
  }

  // Recognition and reader agree on the first line that is not blank:
  // found by a scan of their own here (a byte 0x1A ends the input, a zero
  // byte a line). Inputs as long as the window of recognition may hide a
  // line from it.
  if (bytes.size() < 65536) {
    std::string_view rest = bytes.substr(0, bytes.find('\x1A'));
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    std::int64_t line = 0;
    bool format = false;
    bool found = false;
    while (!rest.empty() && !found) {
      ++line;
      std::string_view text = rest.substr(0, rest.find('\n'));
      rest.remove_prefix(std::min(rest.size(), text.size() + 1));
      text = text.substr(0, text.find('\0'));
      std::size_t first = text.find_first_not_of(" \t\r\v\f");
      if (first == std::string_view::npos) continue;
      found = true;
      text = text.substr(first, text.find_last_not_of(" \t\r\v\f") - first + 1);
      format = text == kVamasFormatLine;
    }
    check(recognised == format);
    bool failedThere = file.error.kind == ReadError::Kind::format && file.error.line == line;
    if (found) check(failedThere == !format);
  }
}

void checkScientaSes(std::string_view bytes, bool recognised, const SpectrumFile& file) {
  checkErrorLine(bytes, file);
  if (file.error.kind == ReadError::Kind::unsupported) {
    check(file.error.what.starts_with("Dimension ") && oneLine(file.error.what));
  }
  if (file.error.kind == ReadError::Kind::none) {
    // A region gives spectra only from its first data line on.
    for (const Spectrum& s : file.spectra) check(s.points >= 1);
  }
  // What recognition takes, the reader takes past its first line.
  if (recognised) check(!(file.error.kind == ReadError::Kind::format && file.error.line == 1));
}

void checkSpecsXy(std::string_view bytes, bool recognised, const SpectrumFile& file) {
  checkErrorLine(bytes, file);
  if (file.error.kind == ReadError::Kind::unsupported) check(file.error.what == "getrennte Kanaldaten");
  if (file.error.kind == ReadError::Kind::none) {
    // A spectrum is made of a block's data lines, at least one, or is a
    // region's that holds none, which the file is refused for.
    for (const Spectrum& s : file.spectra) {
      check(s.points >= 0 && s.variables.size() == file.variables.size());
      if (s.points == 0) check(!channelCountError("fuzz.xy", file).empty());
    }
  }
  // Recognition and reader agree on the first line (the reader refuses at
  // line 1 what recognition does not take), for a first line within the
  // window of recognition and without a byte 0x1A.
  std::size_t firstEnd = bytes.find('\n');
  if (firstEnd != std::string_view::npos && firstEnd < 4000 &&
      bytes.substr(0, firstEnd).find('\x1A') == std::string_view::npos) {
    bool refusedFirst = file.error.kind == ReadError::Kind::format && file.error.line == 1;
    check(recognised == !refusedFirst);
  }
}

void checkPhi(std::string_view bytes, bool recognised, const SpectrumFile& file) {
  switch (file.error.kind) {
    case ReadError::Kind::format:
      // A header line, or 0 for the binary part.
      check(file.error.line >= 0 && static_cast<std::size_t>(file.error.line) <= lineEnds(bytes));
      break;
    case ReadError::Kind::unsupported:
      check(file.error.what.starts_with("Technik ") || file.error.what.starts_with("Datentyp ") ||
            file.error.what.starts_with("Achse ") || file.error.what.ends_with(" Messfl\xE4" "chen"));
      break;
    case ReadError::Kind::none:
      for (const Spectrum& s : file.spectra) {
        check(s.variables.size() == file.variables.size());
        for (float count : s.counts) check(!std::isnan(count));
        check(s.abscissa == Abscissa::bindingEnergy);
      }
      break;
  }
  // What recognition takes for a PHI file has the reader's start line.
  if (recognised) check(!(file.error.kind == ReadError::Kind::format && file.error.line == 1));
}

void checkIgor(std::string_view bytes, bool recognised, const SpectrumFile& file) {
  // What the whole file shows to be an Igor file, its first bytes and the
  // headers of its records show may be one.
  const bool igor = looksLikeIgor(bytes);
  if (igor) check(mayBeIgor(bytes));
  check(recognised == igor);
  // A refused file carries nothing of what was read before its fault.
  if (file.error.kind != ReadError::Kind::none) {
    check(file.spectra.empty() && file.variables.empty() && file.totalPoints == 0);
  }
  switch (file.error.kind) {
    case ReadError::Kind::format:
      check(file.error.line == 0);
      break;
    case ReadError::Kind::unsupported: {
      const std::string& what = file.error.what;
      check(what == "Textwelle" || what == "Referenzwelle" || what == "komplexe Welle" || what == "Dimension 3" ||
            what == "Formel ohne Werte" || what == "ung\xFC" "ltiger Wert" || what.starts_with("Datentyp "));
      break;
    }
    case ReadError::Kind::none:
      // Only an Igor file gives spectra.
      check(igor && !file.spectra.empty());
      break;
  }
}

// The series of a file read without error: every member of the points and
// ends of the first, and where the values are kept and converted, its
// energies the eV column of its series' overview, as the tool makes it.
void checkSeries(const SpectrumFile& read) {
  if (read.error.kind != ReadError::Kind::none) return;
  const std::vector<Series> series = findSeries(read);
  for (const Series& one : series) {
    const Spectrum& first = read.spectra[one.members.front()];
    for (std::size_t m : one.members) {
      const Spectrum& s = read.spectra[m];
      check(s.points == first.points && s.firstEnergy == first.firstEnergy && s.lastEnergy == first.lastEnergy);
    }
  }
  if (series.empty() || !read.valuesKept || !channelCountError("fuzz", read).empty()) return;
  SpectrumFile file = read;
  std::vector<SpectrumTable> tables;
  std::vector<ProjectTable> windows;
  std::vector<ShirleyFit> fits;
  makeSpectrumTables(file, tables, windows, fits);
  const SeriesTables made = makeSeriesTables(file, series, spectrumNames(file), tables, fits, tables.size() + 1);
  check(made.overviews.size() == series.size());
  for (std::size_t k = 0; k < series.size(); ++k) {
    const std::vector<float>& eV = made.overviews[k].columns.front().values;
    for (std::size_t m : series[k].members) {
      const std::vector<float>& own = read.spectra[m].energies;
      check(std::equal(eV.begin(), eV.end(), own.begin(), own.end()));
    }
  }
}

// The checks of each row, and the name under which its file is converted.
struct RowChecks {
  std::string_view format;
  void (*checks)(std::string_view bytes, bool recognised, const SpectrumFile& file);
  const char* sourceName;
};

constexpr RowChecks kRowChecks[] = {
    {"VAMAS", checkVamas, "fuzz.vms"},        {"Scienta-SES", checkScientaSes, "fuzz.txt"},
    {"SPECS-XY", checkSpecsXy, "fuzz.xy"},    {"PHI-MultiPak", checkPhi, "fuzz.spe"},
    {"Igor", checkIgor, "fuzz.ibw"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Format* const row = [] {
    for (const Format& f : formats()) {
      if (f.name == KANWAND_FUZZ_FORMAT) return &f;
    }
    return static_cast<const Format*>(nullptr);
  }();
  static const RowChecks* const checks = [] {
    for (const RowChecks& c : kRowChecks) {
      if (c.format == KANWAND_FUZZ_FORMAT) return &c;
    }
    return static_cast<const RowChecks*>(nullptr);
  }();
  check(row != nullptr && checks != nullptr);

  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Input input(bytes);
  const bool recognised = row->recognises(input);
  SpectrumFile file = readAs(*row, input, kMaxPoints);
  checks->checks(bytes, recognised, file);
  checkSeries(file);
  checkConversion(file, checks->sourceName);
  return 0;
}
