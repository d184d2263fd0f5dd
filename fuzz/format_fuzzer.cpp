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

// What a cut of a file read without error may give where it is not
// refused, besides the same spectra.
enum class Cut {
  // Nothing else: the file counts its blocks (VAMAS) or its traces and their
  // bytes (PHI MultiPak).
  same,
  // Fewer spectra, those kept the same: a file that gives no count of its
  // regions or records (a Scienta SES file without "Number of Regions", an
  // Igor packed experiment) cut at the end of one.
  fewerSpectra,
  // Besides, where the cut ends at a line end, the spectra of the last
  // region it keeps with fewer points or other counts: a SPECS XY file cut
  // at the end of a block, or of a data line of a block of more lines than
  // announced, holds fewer points, or fewer scans to combine.
  lessOfTheLastRegion,
};

bool sameValues(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i] || (a[i] != a[i] && b[i] != b[i]))) return false;
  }
  return true;
}

// Whether the first points of the cut spectrum in the file's order are the
// first of the whole one's, their energies and, where `counts`, their
// counts: each table may have been turned round (orderFromHighBindingEnergy),
// so both ways of each are tried.
bool firstPointsAlike(const Spectrum& cut, const Spectrum& whole, bool counts) {
  const std::size_t k = cut.energies.size();
  const std::size_t n = whole.energies.size();
  if (k > n) return false;
  for (bool cutTurned : {false, true}) {
    for (bool wholeTurned : {false, true}) {
      bool alike = true;
      for (std::size_t i = 0; i < k && alike; ++i) {
        const std::size_t c = cutTurned ? k - 1 - i : i;
        const std::size_t w = wholeTurned ? n - 1 - i : i;
        alike = sameFloat(cut.energies[c], whole.energies[w]) && (!counts || sameFloat(cut.counts[c], whole.counts[w]));
      }
      if (alike) return true;
    }
  }
  return false;
}

// Whether a Prodigy export is cut inside a number of more than
// the eight significant digits that Prodigy writes: Prodigy ends its
// exports right after the last number, and the SPECS XY reader keeps that
// number where it shows eight digits, so a cut of a longer number, which no
// Prodigy export holds, may give another value.
bool cutInsideALongProdigyNumber(std::string_view bytes, std::size_t at) {
  if (at == 0 || at >= bytes.size()) return false;
  const std::size_t before = bytes.find_last_of(" \t\r\n", at - 1);
  const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
  const std::size_t end = std::min(bytes.find_first_of(" \t\r\n", at), bytes.size());
  int digits = 0;
  bool leading = true;
  for (char c : bytes.substr(start, end - start)) {
    if (c >= '1' && c <= '9') leading = false;
    if (c >= '0' && c <= '9' && !leading) ++digits;
  }
  return digits > 8;
}

// The input cut at `at` is refused (by its reader, or by the tool for too
// few channels), or gives the spectra of the whole input, `whole`, as far
// as it reaches: never a value that the whole file does not hold where it
// stands, such as a number cut inside its digits.
void checkCut(const Format& row, Cut rule, std::string_view bytes, std::size_t at, const SpectrumFile& whole) {
  const std::string_view part = bytes.substr(0, at);
  Input input(part);
  const SpectrumFile cut = readAs(row, input, kMaxPoints);
  if (cut.error.kind != ReadError::Kind::none || !channelCountError("fuzz", cut).empty()) return;
  check(cut.spectra.size() == whole.spectra.size() ||
        (rule != Cut::same && cut.spectra.size() < whole.spectra.size()));

  // Whether the cut ends at a line end: its last line, as the readers see
  // it, is blank.
  const std::size_t lineStart = part.rfind('\n');
  std::string_view last = part.substr(lineStart == std::string_view::npos ? 0 : lineStart + 1);
  // A Prodigy export, which ends right after its last number, cut right
  // after a number (blanks after it aside) is one cut at a line end: the
  // reader keeps that number where it shows all its digits.
  const bool prodigy = rule == Cut::lessOfTheLastRegion &&
                       bytes.substr(0, bytes.find('\n')).find("Prodigy") != std::string_view::npos;
  const std::size_t fieldEnd = part.find_last_not_of(" \t") + 1;
  const bool atLineEnd = trimBlanks(last.substr(0, last.find('\0'))).empty() ||
                         (prodigy && fieldEnd < bytes.size() && fieldEnd > 0 &&
                          (bytes[fieldEnd] == ' ' || bytes[fieldEnd] == '\t' || bytes[fieldEnd] == '\r' ||
                           bytes[fieldEnd] == '\n'));
  if (prodigy && !atLineEnd && cutInsideALongProdigyNumber(bytes, at)) return;
  // Where the spectra of the last region that the cut keeps start: those of
  // its name, group and group number (SPECS XY's first variable).
  std::size_t lastRegion = cut.spectra.size();
  if (rule == Cut::lessOfTheLastRegion && atLineEnd) {
    const Spectrum& l = cut.spectra.back();
    while (lastRegion > 0) {
      const Spectrum& s = cut.spectra[lastRegion - 1];
      if (s.name != l.name || s.description != l.description || s.variables.empty() || l.variables.empty() ||
          !sameValues({s.variables[0]}, {l.variables[0]})) {
        break;
      }
      --lastRegion;
    }
  }

  for (std::size_t i = 0; i < cut.spectra.size(); ++i) {
    const Spectrum& c = cut.spectra[i];
    const Spectrum& w = whole.spectra[i];
    check(c.name == w.name && c.region == w.region && c.description == w.description);
    check(c.abscissa == w.abscissa && c.abscissaLabel == w.abscissaLabel && c.countsLabel == w.countsLabel &&
          c.countsUnit == w.countsUnit);
    check(sameValues(c.variables, w.variables));
    check(sameValues({c.excitationEnergy, c.dwellTime}, {w.excitationEnergy, w.dwellTime}));
    check(c.countsPerSecond == w.countsPerSecond && c.atomicNumber == w.atomicNumber);
    const bool less = i >= lastRegion;
    // Fewer scans combined: SPECS XY counts the scans it reads.
    if (!less) check(sameValues({c.scans}, {w.scans}));
    // Fewer scans may also date the spectrum otherwise: SPECS XY takes the
    // date of the last scan that gives one.
    if (!less) {
      check(c.year == w.year && c.month == w.month && c.day == w.day);
      check(c.hour == w.hour && c.minute == w.minute && c.second == w.second);
    }
    check(c.points == w.points || (less && c.points < w.points));
    if (c.points == w.points) check(sameFloat(c.firstEnergy, w.firstEnergy) && sameFloat(c.lastEnergy, w.lastEnergy));
    if (!cut.valuesKept || !whole.valuesKept) continue;
    if (!less) {
      check(c.energies.size() == w.energies.size() && c.transmission.size() == w.transmission.size());
      for (std::size_t p = 0; p < c.transmission.size(); ++p) check(sameFloat(c.transmission[p], w.transmission[p]));
      for (std::size_t p = 0; p < c.energies.size(); ++p) {
        check(sameFloat(c.energies[p], w.energies[p]) && sameFloat(c.counts[p], w.counts[p]));
      }
    } else {
      // Fewer points, or fewer scans combined: the first scan's energies.
      check(firstPointsAlike(c, w, false));
    }
  }
}

// Cuts of an input read without error: right before its last digit, in the
// middle of the line that holds it, and at a place that its bytes give.
void checkCuts(const Format& row, Cut rule, std::string_view bytes, const SpectrumFile& whole) {
  std::size_t cuts[3] = {};
  std::size_t n = 0;
  const std::size_t digit = bytes.find_last_of("0123456789");
  if (digit != std::string_view::npos) {
    cuts[n++] = digit;
    const std::size_t before = bytes.rfind('\n', digit);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t end = std::min(bytes.find('\n', digit), bytes.size());
    cuts[n++] = start + (end - start) / 2;
  }
  std::uint32_t hash = 2166136261u;
  for (char b : bytes) hash = (hash ^ static_cast<unsigned char>(b)) * 16777619u;
  if (!bytes.empty()) cuts[n++] = hash % bytes.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (std::find(cuts, cuts + i, cuts[i]) == cuts + i) checkCut(row, rule, bytes, cuts[i], whole);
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
  // What a cut of its file may give besides the same spectra.
  Cut cut;
};

constexpr RowChecks kRowChecks[] = {
    {"VAMAS", checkVamas, "fuzz.vms", Cut::same},
    {"Scienta-SES", checkScientaSes, "fuzz.txt", Cut::fewerSpectra},
    {"SPECS-XY", checkSpecsXy, "fuzz.xy", Cut::lessOfTheLastRegion},
    {"PHI-MultiPak", checkPhi, "fuzz.spe", Cut::same},
    {"Igor", checkIgor, "fuzz.ibw", Cut::fewerSpectra},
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
  check(file.format == row->name);
  // A refused file carries nothing of what was read before its fault.
  if (file.error.kind != ReadError::Kind::none) {
    check(file.spectra.empty() && file.variables.empty() && file.totalPoints == 0);
  } else {
    checkCuts(*row, checks->cut, bytes, file);
  }
  checks->checks(bytes, recognised, file);
  checkSeries(file);
  checkConversion(file, checks->sourceName);
  return 0;
}
