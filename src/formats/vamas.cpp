#include "formats/vamas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/numeric.h"
#include "base/text.h"
#include "formats/number_field.h"

namespace kanwand {

namespace {

constexpr std::size_t kDetectWindow = std::size_t{1} << 16;
constexpr std::string_view kEndOfExperiment = "end of experiment";
constexpr std::int64_t kMaxCount = std::int64_t{1} << 48;
// The file's mark for a value it does not give.
constexpr double kNoValue = 1e37;

// Whether the value is that mark, also where an exporter wrote it with the
// rounding of a float (9.99999993E+36).
bool isNoValue(double value) { return std::fabs(value / kNoValue - 1.0) <= 1e-6; }

// A setting the file gives, a finite positive number below the mark of a
// value not given; NaN for any other (the mark, 0, a negative number).
double givenPositive(double value) {
  return std::isfinite(value) && value > 0.0 && value < kNoValue && !isNoValue(value) ? value : NAN;
}

// Whether a corresponding variable is the analyser's transmission.
bool isTransmission(std::string_view label) {
  constexpr std::string_view kWord = "transmission";
  label = trimBlanks(label);
  return label.size() == kWord.size() && containsWord(label, kWord);
}

std::string_view trim(std::string_view text) { return trimBlanks(text); }

// Reads the lines of one file in order and remembers the first fault; once
// one is found, every further read gives nothing and fails.
class Lines {
 public:
  explicit Lines(LineReader& f) : lines_(f, kMaxVamasLine) {}

  bool ok() const { return error_.kind == ReadError::Kind::none; }
  const ReadError& error() const { return error_; }

  bool next(std::string_view& text) {
    LineReader::LongLine got = take(text);
    if (got == LineReader::LongLine::line) return true;
    // Where the input ends, the line missing is the one after the last.
    return brokenAt(got == LineReader::LongLine::ended ? lines_.line() + 1 : lines_.line());
  }

  // The next line, or false where the input ends without one. A line too
  // long breaks the format as everywhere.
  bool nextIfAny(std::string_view& text) {
    LineReader::LongLine got = take(text);
    if (got == LineReader::LongLine::tooLong) broken();
    return got == LineReader::LongLine::line;
  }

  std::string text() {
    std::string_view line;
    next(line);
    return std::string(line);
  }

  // A keyword line, compared without the blanks around it.
  std::string word() { return std::string(trim(text())); }

  double real() {
    std::string_view line;
    double value = 0.0;
    if (next(line) && !parseReal(line, value)) broken();
    return value;
  }

  std::int64_t integer() {
    std::string_view line;
    std::int64_t value = 0;
    if (next(line) && !parseInteger(line, value)) broken();
    return value;
  }

  // An integer that counts something: never negative, and never more than
  // a file could hold lines.
  std::int64_t count() {
    std::int64_t value = integer();
    if (value < 0 || value > kMaxCount) broken();
    return ok() ? value : 0;
  }

  void skip(std::int64_t lines) {
    std::string_view line;
    for (std::int64_t i = 0; i < lines && next(line); ++i) {
    }
  }

  void reals(std::int64_t n) {
    for (std::int64_t i = 0; i < n && ok(); ++i) real();
  }

  // Whether the last line taken ended with a line end, not with the end of
  // the input.
  bool lineEnded() const { return lines_.lineEnded(); }

  // The current line breaks the format.
  bool broken() { return brokenAt(lines_.line()); }
  bool brokenAt(std::int64_t line) {
    if (ok()) error_ = {ReadError::Kind::format, line, {}};
    return false;
  }

  void unsupported(std::string what) {
    if (ok()) error_ = {ReadError::Kind::unsupported, lines_.line(), std::move(what)};
  }

 private:
  LineReader::LongLine take(std::string_view& text) {
    text = {};
    if (!ok()) return LineReader::LongLine::ended;
    return lines_.next(text);
  }

  NumberedLines lines_;
  ReadError error_;
};

struct Header {
  bool map = false;
  bool regular = true;
  std::int64_t futureBlockEntries = 0;
  std::int64_t blocks = 0;
};

Header readHeader(Lines& in, SpectrumFile& file) {
  Header h;
  std::string_view line;
  // Blank lines before the format line occur in real files.
  while (in.next(line) && trim(line).empty()) {
  }
  if (trim(line) != kVamasFormatLine) in.broken();
  in.skip(4);  // institution, instrument, operator, experiment
  in.skip(in.count());  // comment lines

  std::string mode = in.word();
  if (mode != "NORM" && mode != "MAP") in.unsupported("Modus " + mode);
  h.map = mode == "MAP";
  std::string scan = in.word();
  if (scan != "REGULAR" && scan != "IRREGULAR") in.unsupported("Scanmodus " + scan);
  h.regular = scan == "REGULAR";
  in.skip(1);  // number of spectral regions, not reliable
  if (h.map) in.reals(3);  // analysis positions, x and y coordinates of the map
  // The experimental variables, whose values each block gives. Their
  // number grows the list only as their lines are read.
  std::int64_t variables = in.count();
  for (std::int64_t i = 0; i < variables && in.ok(); ++i) {
    SpectrumVariable& v = file.variables.emplace_back();
    v.label = in.text();
    v.unit = in.text();
  }

  std::int64_t inclusions = in.integer();
  if (inclusions != 0) in.unsupported("Parameterliste " + std::to_string(inclusions));
  in.reals(in.count());  // manually entered items
  std::int64_t futureExperimentEntries = in.count();
  h.futureBlockEntries = in.count();
  in.skip(futureExperimentEntries);
  h.blocks = in.count();
  return h;
}

void readBlock(Lines& in, const Header& h, SpectrumFile& file, std::int64_t maxPoints) {
  Spectrum& b = file.spectra.emplace_back();
  std::string identifier = in.text();
  // A file that announces more blocks than it holds.
  if (in.ok() && trim(identifier) == kEndOfExperiment) in.broken();
  b.description = in.text();
  b.year = in.integer();
  b.month = in.integer();
  b.day = in.integer();
  const double hour = in.real();
  const double minute = in.real();
  const double second = in.real();
  setTimeOfDay(b, hour, minute, second);
  in.real();  // hours ahead of GMT
  in.skip(in.count());  // comment lines

  std::string technique = in.word();
  if (technique != "XPS" && technique != "UPS") in.unsupported("Technik " + technique);
  if (h.map) in.reals(2);  // x and y coordinate
  // A variable that the block gives no value of is NaN, as in every format.
  for (std::size_t i = 0; i < file.variables.size() && in.ok(); ++i) {
    double value = in.real();
    b.variables.push_back(isNoValue(value) ? NAN : value);
  }
  in.skip(1);              // analysis source label
  double sourceEnergy = in.real();
  b.excitationEnergy = givenPositive(sourceEnergy);
  in.reals(3);             // source strength, beam width x and y
  if (h.map) in.reals(2);  // field of view x and y
  in.reals(2);             // source polar angle and azimuth
  in.skip(1);              // analyser mode
  in.reals(1);             // pass energy
  // Magnification, work function, target bias, analysis width x and y,
  // take-off polar angle and azimuth.
  in.reals(7);
  std::string species = in.text();
  std::string transition = in.text();
  b.name = blockLabel(identifier, species, transition);
  // A label "None" tells nothing of the region.
  auto given = [](std::string_view label) { return trim(label) == "None" ? std::string_view() : label; };
  b.region = blockLabel("", given(species), given(transition));
  in.reals(1);  // particle charge

  double start = 0.0;
  double increment = 0.0;
  if (h.regular) {
    b.abscissaLabel = in.text();
    in.skip(1);  // abscissa units
    start = in.real();
    increment = in.real();
  }
  std::int64_t variables = in.count();
  // IRREGULAR files give the abscissa as the first variable; the counts are
  // the first variable after it.
  std::int64_t countsVariable = h.regular ? 0 : 1;
  if (in.ok() && variables <= countsVariable) in.broken();
  // The first variable after the counts labelled "Transmission" (in any
  // case) is the analyser's transmission at each point; -1 where none is.
  std::int64_t transmissionVariable = -1;
  // Label and unit of each; the abscissa's label, and those of the counts.
  for (std::int64_t v = 0; v < variables && in.ok(); ++v) {
    std::string label = in.text();
    std::string unit = in.text();
    if (v > countsVariable && transmissionVariable < 0 && isTransmission(label)) transmissionVariable = v;
    if (!h.regular && v == 0) b.abscissaLabel = std::move(label);
    if (v == countsVariable) {
      b.countsLabel = std::move(label);
      b.countsUnit = std::move(unit);
    }
  }
  // Counts per second where their label or unit names a count rate
  // (namesCountRate: a unit "c/s", a label "count rate" or "CPS").
  b.countsPerSecond = namesCountRate(b.countsLabel) || namesCountRate(b.countsUnit);
  b.abscissa = abscissaOf(b.abscissaLabel, technique, sourceEnergy);
  // The eV column of an abscissa value x, computed in double.
  const bool toBinding = b.abscissa == Abscissa::bindingEnergy && containsWord(b.abscissaLabel, "kinetic");
  auto energyOf = [&](double x) { return narrow(toBinding ? energyDifference(sourceEnergy, x) : x); };
  // The abscissa of point i of a REGULAR block.
  auto regularAt = [&](std::int64_t i) { return regularAxisAt(start, increment, i); };
  in.skip(1);              // signal mode
  // The signal collection time (per point of one scan, in s) and the number
  // of scans compiled into the block.
  b.dwellTime = givenPositive(in.real());
  b.scans = givenPositive(in.real());
  in.reals(1);             // signal time correction
  in.reals(3);             // sample tilt, its azimuth, sample rotation
  std::int64_t parameters = in.count();
  for (std::int64_t i = 0; i < parameters && in.ok(); ++i) {
    in.skip(2);  // label and unit
    in.reals(1);
  }
  in.skip(h.futureBlockEntries);

  std::int64_t values = in.count();
  if (!in.ok()) return;
  if (values % variables != 0) {
    in.broken();
    return;
  }
  b.points = values / variables;
  in.skip(2 * variables);  // minimum and maximum of each, not reliable
  if (!in.ok()) return;

  if (file.valuesKept && b.points > maxPoints - file.totalPoints) dropValues(file);
  bool keep = file.valuesKept;
  // The vectors grow with the values read: a count the file declares but
  // does not hold allocates nothing.
  for (std::int64_t i = 0; i < b.points && in.ok(); ++i) {
    for (std::int64_t v = 0; v < variables && in.ok(); ++v) {
      double value = in.real();
      if (v == countsVariable) {
        if (keep) b.counts.push_back(narrow(value));
      } else if (v == transmissionVariable) {
        // A point the file gives no transmission of has none.
        if (keep) b.transmission.push_back(isNoValue(value) ? NAN : narrow(value));
      } else if (!h.regular && v == 0) {
        float energy = energyOf(value);
        if (i == 0) b.firstEnergy = energy;
        b.lastEnergy = energy;
        if (keep) b.energies.push_back(energy);
      }
    }
  }
  if (!in.ok()) return;
  // Only now are the points known to be there.
  file.totalPoints += b.points;
  if (h.regular && b.points > 0) {
    b.firstEnergy = energyOf(regularAt(0));
    b.lastEnergy = energyOf(regularAt(b.points - 1));
    if (keep) {
      b.energies.resize(static_cast<std::size_t>(b.points));
      for (std::size_t i = 0; i < b.energies.size(); ++i) {
        b.energies[i] = energyOf(regularAt(static_cast<std::int64_t>(i)));
      }
    }
  }
  orderFromHighBindingEnergy(b);
}

// Reads the blocks of a whole file into `file`; the error that refuses it,
// if any, with whatever was read before it left in `file`.
ReadError readBlocks(LineReader& f, std::int64_t maxPoints, SpectrumFile& file) {
  Lines in(f);
  Header h = readHeader(in, file);
  for (std::int64_t i = 0; i < h.blocks && in.ok(); ++i) readBlock(in, h, file, maxPoints);
  // Some exporters end the file with its last block. Its last value must
  // then end with a line end: without one, the file may have been cut
  // inside that number.
  if (in.ok()) {
    const bool lastLineEnded = in.lineEnded();
    std::string_view line;
    if (in.nextIfAny(line)) {
      if (trim(line) != kEndOfExperiment) in.broken();
    } else if (!lastLineEnded) {
      in.broken();
    }
  }
  return in.error();
}

}  // namespace

bool looksLikeVamas(LineReader& f) {
  std::string_view bytes = f.peek(kDetectWindow);
  bytes = withoutByteOrderMark(bytes);
  while (!bytes.empty()) {
    std::size_t eol = bytes.find('\n');
    // A line cut off by the window is not known whole.
    if (eol == std::string_view::npos && bytes.size() == kDetectWindow) return false;
    // As the reader sees it: up to a zero byte, blanks around it dropped.
    std::string_view line = bytes.substr(0, eol);
    line = trim(line.substr(0, line.find('\0')));
    if (!line.empty()) return line == kVamasFormatLine;
    if (eol == std::string_view::npos) break;
    bytes.remove_prefix(eol + 1);
  }
  return false;
}

SpectrumFile readVamas(LineReader& f, std::int64_t maxPoints) {
  SpectrumFile file;
  ReadError error = readBlocks(f, maxPoints, file);
  return keptOrRefused(std::move(file), std::move(error));
}

Abscissa abscissaOf(std::string_view label, std::string_view technique, double sourceEnergy) {
  if (containsWord(label, "kinetic")) {
    technique = trim(technique);
    bool sourceGiven = std::isfinite(sourceEnergy) && sourceEnergy > 0.0 && sourceEnergy < kNoValue &&
                       !isNoValue(sourceEnergy);
    bool photoelectrons = technique == "XPS" || technique == "UPS";
    return sourceGiven && photoelectrons ? Abscissa::bindingEnergy : Abscissa::kineticEnergy;
  }
  if (containsWord(label, "binding")) return Abscissa::bindingEnergy;
  return Abscissa::other;
}

std::string blockLabel(std::string_view identifier, std::string_view species, std::string_view transition) {
  if (!trim(identifier).empty() && trim(identifier) != "None") return std::string(identifier);
  species = trim(species);
  transition = trim(transition);
  std::string label(species);
  if (!label.empty() && !transition.empty()) label += ' ';
  label += transition;
  return label;
}

}  // namespace kanwand
