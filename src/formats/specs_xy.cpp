#include "formats/specs_xy.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "base/text.h"
#include "formats/number_field.h"

namespace kanwand {

namespace {

constexpr std::size_t kDetectWindow = 4096;
constexpr std::string_view kCreatedBy = "# Created by:";
constexpr std::string_view kProgram = "SpecsLab";

// The variables of every spectrum, in this order.
enum Variable : std::size_t { kGroup, kCycle, kCurve };

std::string_view trim(std::string_view text) { return trimBlanks(text); }

bool isFirstLine(std::string_view line) {
  return line.starts_with(kCreatedBy) && line.find(kProgram) != std::string_view::npos;
}

// The first two numbers of a data line, and the number in column `column`
// (counted from 0; NaN where the line holds none there); false where the
// line holds fewer than two, or anything but numbers separated by blanks.
bool parseDataLine(std::string_view line, double& x, double& y, std::size_t column, double& other) {
  other = std::numeric_limits<double>::quiet_NaN();
  constexpr std::string_view kSeparators = " \t";
  std::size_t numbers = 0;
  while (true) {
    std::size_t start = line.find_first_not_of(kSeparators);
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    std::size_t end = std::min(line.find_first_of(kSeparators), line.size());
    double value = 0.0;
    if (!parseReal(line.substr(0, end), value)) return false;
    if (numbers == 0) x = value;
    if (numbers == 1) y = value;
    if (numbers == column) other = value;
    ++numbers;
    line.remove_prefix(end);
  }
  return numbers >= 2;
}

// Prodigy writes its numbers with at most this many significant digits,
// and ends an export right after its last number, without a line end.
constexpr int kProdigyDigits = 8;

// Whether the last number of a data line shows all the digits Prodigy
// writes: a plain decimal (a sign, digits, at most one point) of
// kProdigyDigits significant digits. Cut short, a number loses digits; a
// number that shows fewer may have been cut and is not known whole.
bool lastNumberWhole(std::string_view line) {
  line = trimBlanks(line);
  std::string_view number = line.substr(std::min(line.size(), line.find_last_of(" \t") + 1));
  if (!number.empty() && (number[0] == '-' || number[0] == '+')) number.remove_prefix(1);
  int digits = 0;
  int points = 0;
  bool leading = true;
  for (char c : number) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      if (c != '0') leading = false;
      if (!leading) ++digits;
    } else {
      return false;
    }
  }
  return points <= 1 && digits == kProdigyDigits;
}

// A setting that is a finite positive number, else NaN: a file that gives
// none, or one that is no number, converts as before.
double positiveSetting(std::string_view text) {
  double value = 0.0;
  return parseReal(text, value) && std::isfinite(value) && value > 0.0 ? value
                                                                      : std::numeric_limits<double>::quiet_NaN();
}

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

struct Date {
  std::int64_t year = 0;
  std::int64_t month = 0;
  std::int64_t day = 0;
  // The time of day; -1 where none is given.
  double hour = -1;
  double minute = -1;
  double second = -1;
};

// The "14:19:47" after a date; false where the text is no such time.
bool parseTime(std::string_view text, Date& date) {
  double* fields[] = {&date.hour, &date.minute, &date.second};
  for (int i = 0; i < 3; ++i) {
    std::string_view part = text.substr(0, i < 2 ? text.find(':') : text.size());
    std::int64_t value = 0;
    if (part.empty() || part.size() > 2 || !parseInteger(part, value) || value < 0) return false;
    *fields[i] = static_cast<double>(value);
    text.remove_prefix(std::min(text.size(), part.size() + 1));
  }
  return true;
}

// "08/24/23 14:19:47 UTC" (month, day, year of the century), also with the
// year in four digits, or "2023-08-24 ..."; no date otherwise. The time of
// day after it where one follows.
Date parseDate(std::string_view text) {
  text = trim(text);
  std::string_view time = trim(text.substr(std::min(text.size(), text.find_first_of(" \t"))));
  time = time.substr(0, time.find_first_of(" \t"));
  text = text.substr(0, text.find_first_of(" \t"));
  auto field = [&](char separator, std::int64_t& value) {
    std::string_view part = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(text.size(), part.size() + 1));
    return part.size() <= 4 && parseInteger(part, value) && value >= 0;
  };
  Date d;
  std::int64_t a = 0;
  std::int64_t b = 0;
  std::int64_t c = 0;
  if (text.find('/') != std::string_view::npos) {
    if (!field('/', a) || !field('/', b) || !field('/', c)) return {};
    d = {c < 100 ? 2000 + c : c, a, b};
  } else if (text.find('-') != std::string_view::npos) {
    if (!field('-', a) || !field('-', b) || !field('-', c)) return {};
    d = {a, b, c};
  }
  if (d.year != 0 && !parseTime(time, d)) d.hour = d.minute = d.second = -1;
  return d;
}

enum class Axis { unknown, kinetic, binding };

// The axis a text names ("binding" wins over "kinetic"), or `otherwise`.
Axis axisNamed(std::string_view text, Axis otherwise) {
  if (containsWord(text, "binding")) return Axis::binding;
  if (containsWord(text, "kinetic")) return Axis::kinetic;
  return otherwise;
}

// What the data of one spectrum add up to while they are read.
struct Pending {
  std::size_t index = 0;  // of the spectrum in SpectrumFile::spectra
  std::int64_t cycle = 0;
  std::int64_t curve = 0;
  std::int64_t scans = 0;
  // Whether the blocks name their scan (", Scan: s"): each then holds one
  // scan; otherwise each holds the "Number of Scans" of its cycle, added up
  // by the acquisition software (NaN where the file does not say).
  bool separateScans = false;
  double scansPerBlock = std::numeric_limits<double>::quiet_NaN();
  std::int64_t points = 0;  // of the first scan
  double first = 0.0;
  double last = 0.0;
  // The first scan's abscissa and the counts of all scans added up, while
  // values are kept.
  std::vector<double> x;
  std::vector<double> sum;
  // The first scan's transmission at each point, while values are kept,
  // where a column holds it.
  std::vector<float> transmission;
  // From the first scan's column labels: the column labelled
  // "transmission" (0 where none is).
  std::string abscissaLabel = "energy";
  std::string countsUnit;
  std::size_t transmissionColumn = 0;
  // The date of the first scan that gives one.
  Date date;
};

struct Region {
  std::string name;
  std::string group;
  std::int64_t groupNumber = 0;
  Date date;
  std::string method;
  std::string scanMode;
  double excitation = std::numeric_limits<double>::quiet_NaN();
  // "Dwell Time" (s per point of one scan) and the current cycle's "Number
  // of Scans"; NaN where not given.
  double dwell = std::numeric_limits<double>::quiet_NaN();
  double scans = std::numeric_limits<double>::quiet_NaN();
  Axis axis = Axis::unknown;
  // The points of each block as "Values/Curve" announces them; 0 where the
  // region does not.
  std::int64_t announcedPoints = 0;
  std::vector<Pending> spectra;
  // The place in `spectra` of each cycle and curve, so that finding a
  // block's spectrum takes no longer in a region of many cycles.
  std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> spectrumOf;
};

class Reader {
 public:
  Reader(LineReader& f, std::int64_t maxPoints) : lines_(f, kMaxSpecsXyLine), maxPoints_(maxPoints) {}

  SpectrumFile read() {
    file_.variables = {{"Gruppe", ""}, {"Zyklus", ""}, {"Kurve", ""}};
    std::string_view line;
    if (!next(line)) return finish();
    if (!isFirstLine(line)) broken();
    const bool prodigy = line.find("Prodigy") != std::string_view::npos;
    while (ok() && next(line)) {
      // SpecsLab2 ends every line with a line end: a last line without it
      // was cut, maybe inside a number (of a data line, or of a setting).
      // Prodigy ends its export right after the last number, which is kept
      // only where it shows every digit Prodigy writes.
      if (!lines_.lineEnded() && !trim(line).empty()) {
        const bool whole = prodigy && trim(line)[0] != '#' && lastNumberWhole(line);
        if (!whole) {
          broken();
          return finish();
        }
      }
      take(line);
    }
    if (ok()) {
      inputEnded_ = true;
      endRegion();
    }
    return finish();
  }

 private:
  bool ok() const { return file_.error.kind == ReadError::Kind::none; }

  // The line of a fault: the current one, or where the input has ended,
  // the one after the last.
  std::int64_t faultLine() const { return lines_.line() + (inputEnded_ ? 1 : 0); }

  void broken() {
    if (ok()) file_.error = {ReadError::Kind::format, faultLine(), {}};
  }

  void unsupported(std::string what) {
    if (ok()) file_.error = {ReadError::Kind::unsupported, faultLine(), std::move(what)};
  }

  bool next(std::string_view& line) {
    LineReader::LongLine got = lines_.next(line);
    if (got == LineReader::LongLine::tooLong) broken();
    return got == LineReader::LongLine::line;
  }

  SpectrumFile finish() { return std::move(file_); }

  void take(std::string_view line) {
    std::string_view text = trim(line);
    if (text.empty()) {
      endBlock();
    } else if (text[0] == '#') {
      // The comments between a block's header and its data belong to it.
      if (blockPoints_ > 0) endBlock();
      comment(line.substr(line.find('#') + 1));
    } else {
      data(text);
    }
  }

  void comment(std::string_view body) {
    std::string_view text = trim(body);
    if (text.starts_with("values in ")) {
      valuesIn_ = axisNamed(text, valuesIn_);
      return;
    }
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return;
    // Past the export settings a key follows the '#' and one blank: an
    // indented line continues a comment.
    std::size_t indent = body.size() - trimBlanksLeft(body).size();
    if (afterSettings_ && indent > 1) return;
    std::string_view key = trim(text.substr(0, colon));
    std::string_view value = trim(text.substr(colon + 1));
    setting(key, value);
  }

  static std::string_view trimBlanksLeft(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
  }

  void setting(std::string_view key, std::string_view value) {
    // The export settings.
    if (key == "Energy Axis") {
      settingsAxis_ = axisNamed(value, settingsAxis_);
    } else if (key == "Kinetic Energy Axis") {
      settingsAxis_ = lower(value) == "yes" ? Axis::kinetic : Axis::binding;
    } else if (key == "Count Rate") {
      perSecond_ = containsWord(value, "second");
    } else if (key == "Counts Per Second") {
      perSecond_ = lower(value) == "yes";
    } else if (key == "Group") {
      endRegion();
      afterSettings_ = true;
      group_ = value;
      ++groupNumber_;
    } else if (key == "Region") {
      endRegion();
      afterSettings_ = true;
      region_ = Region();
      region_.name = value;
      region_.group = group_;
      region_.groupNumber = groupNumber_;
      region_.axis = valuesIn_;
      valuesIn_ = Axis::unknown;
      inRegion_ = true;
    } else if (!inRegion_) {
      // Anything else belongs to a region.
    } else if (key == "Acquisition Date") {
      Date date = parseDate(value);
      if (block_ != nullptr) {
        if (block_->date.year == 0) block_->date = date;
      } else {
        region_.date = date;
      }
    } else if (key == "Analysis Method") {
      region_.method = value;
    } else if (key == "Scan Mode") {
      region_.scanMode = value;
    } else if (key == "Excitation Energy") {
      if (!value.empty() && !parseReal(value, region_.excitation)) broken();
    } else if (key == "Dwell Time") {
      region_.dwell = positiveSetting(value);
    } else if (key == "Number of Scans") {
      region_.scans = positiveSetting(value);
      if (block_ != nullptr && block_->scans == 1) block_->scansPerBlock = region_.scans;
    } else if (key == "Values/Curve") {
      if (!value.empty() && (!parseInteger(value, region_.announcedPoints) || region_.announcedPoints < 0)) broken();
    } else if (key == "Cycle") {
      cycleLine(value);
    } else if (key == "ColumnLabels") {
      if (block_ != nullptr && blockPoints_ == 0) labels(value);
    }
  }

  // "# Cycle: 0" starts a cycle, "# Cycle: 0, Curve: 0[, Scan: 1]" a block
  // of data.
  void cycleLine(std::string_view value) {
    std::string_view rest = value;
    std::string_view number = rest.substr(0, rest.find(','));
    rest.remove_prefix(std::min(rest.size(), number.size() + 1));
    std::int64_t cycle = 0;
    endBlock();
    if (!parseInteger(number, cycle)) return broken();
    cycle_ = cycle;
    if (number.size() == value.size()) return;  // no block
    std::int64_t curve = 0;
    bool scanNamed = false;
    while (!rest.empty()) {
      std::string_view part = rest.substr(0, rest.find(','));
      rest.remove_prefix(std::min(rest.size(), part.size() + 1));
      std::size_t colon = part.find(':');
      std::int64_t n = 0;
      if (colon == std::string_view::npos || !parseInteger(part.substr(colon + 1), n)) return broken();
      std::string_view name = trim(part.substr(0, colon));
      if (name == "Curve") curve = n;
      if (name == "Scan") scanNamed = true;
      if (name == "Channel") return unsupported("getrennte Kanaldaten");
    }
    startBlock(cycle, curve);
    if (block_->scans == 1) block_->separateScans = scanNamed;
  }

  // No block is open here, so that the spectra may grow.
  void startBlock(std::int64_t cycle, std::int64_t curve) {
    auto [at, added] = region_.spectrumOf.try_emplace({cycle, curve}, region_.spectra.size());
    // A spectrum not seen before: its place in the file is here.
    if (added) addSpectrum(cycle, curve);
    block_ = &region_.spectra[at->second];
    blockPoints_ = 0;
    ++block_->scans;
  }

  void addSpectrum(std::int64_t cycle, std::int64_t curve) {
    Pending& p = region_.spectra.emplace_back();
    p.index = file_.spectra.size();
    p.cycle = cycle;
    p.curve = curve;
    p.countsUnit = perSecond_ ? "counts/s" : "counts";
    p.scansPerBlock = region_.scans;
    file_.spectra.emplace_back();
  }

  // "energy counts/s transmission": the first scan's say what the columns
  // hold.
  void labels(std::string_view value) {
    if (block_->scans != 1) return;
    std::string_view rest = trim(value);
    std::string_view first = rest.substr(0, rest.find_first_of(" \t"));
    rest = trim(rest.substr(first.size()));
    std::string_view second = rest.substr(0, rest.find_first_of(" \t"));
    block_->abscissaLabel = first;
    if (!second.empty()) block_->countsUnit = second;
    // The columns after the counts: the first labelled "transmission".
    rest = trim(rest.substr(second.size()));
    for (std::size_t column = 2; !rest.empty() && block_->transmissionColumn == 0; ++column) {
      std::string_view label = rest.substr(0, rest.find_first_of(" \t"));
      if (lower(label) == "transmission") block_->transmissionColumn = column;
      rest = trim(rest.substr(label.size()));
    }
  }

  void data(std::string_view text) {
    double x = 0.0;
    double y = 0.0;
    double t = 0.0;
    // The transmission's column, where the block's labels name one.
    const std::size_t column = block_ != nullptr ? block_->transmissionColumn : 0;
    if (!inRegion_ || !parseDataLine(text, x, y, column, t)) return broken();
    // Data without a block header of their own: a block of the current
    // cycle.
    if (block_ == nullptr) startBlock(cycle_, 0);
    Pending& p = *block_;
    const bool firstScan = p.scans == 1;
    const std::size_t i = static_cast<std::size_t>(blockPoints_);
    if (firstScan) {
      if (p.points == 0) p.first = x;
      p.last = x;
      ++p.points;
      ++file_.totalPoints;
      if (file_.valuesKept && file_.totalPoints > maxPoints_) drop();
      if (file_.valuesKept) {
        p.x.push_back(x);
        p.sum.push_back(y);
        if (p.transmissionColumn != 0) p.transmission.push_back(narrow(t));
      }
    } else {
      // A later scan has the points of the first, at its energies.
      if (blockPoints_ >= p.points) return broken();
      if (file_.valuesKept) {
        if (p.x[i] != x) return broken();
        p.sum[i] += y;
      }
    }
    ++blockPoints_;
  }

  void drop() {
    dropValues(file_);
    for (Pending& p : region_.spectra) {
      std::vector<double>().swap(p.x);
      std::vector<double>().swap(p.sum);
      std::vector<float>().swap(p.transmission);
    }
  }

  // The block ends at the current line. A block of fewer points than its
  // region announces was cut short; one of more is not (a snapshot region of
  // SpecsLab2 announces 8 and holds 800 lines).
  void endBlock() {
    if (block_ == nullptr) return;
    if (blockPoints_ == 0 || blockPoints_ != block_->points || blockPoints_ < region_.announcedPoints) broken();
    block_ = nullptr;
    blockPoints_ = 0;
  }

  void endRegion() {
    endBlock();
    if (!ok() || !inRegion_) return;
    // A region that holds no data stays a spectrum, of no points, so that
    // the report names it and the file is refused as one of too few.
    if (region_.spectra.empty()) addSpectrum(cycle_, 0);
    for (Pending& p : region_.spectra) makeSpectrum(p);
    region_ = Region();
    inRegion_ = false;
    cycle_ = 0;
  }

  void makeSpectrum(Pending& p) {
    Spectrum& s = file_.spectra[p.index];
    s.name = region_.name;
    s.description = region_.group;
    Date date = p.date.year != 0 ? p.date : region_.date;
    s.year = date.year;
    s.month = date.month;
    s.day = date.day;
    setTimeOfDay(s, date.hour, date.minute, date.second);
    s.variables = {static_cast<double>(region_.groupNumber), static_cast<double>(p.cycle),
                   static_cast<double>(p.curve)};
    s.countsUnit = p.countsUnit;
    s.points = p.points;

    Axis axis = region_.axis != Axis::unknown ? region_.axis : settingsAxis_;
    const std::string label = lower(p.abscissaLabel);
    bool toBinding = false;
    if (region_.scanMode == "ConstantFinalState") {
      // The photon energy is stepped at a fixed kinetic energy.
      s.abscissa = Abscissa::other;
      s.abscissaLabel = "Anregungsenergie (eV)";
    } else if (label != "energy" || region_.scanMode == "FixedEnergies" || axis == Axis::unknown) {
      s.abscissa = Abscissa::other;
      s.abscissaLabel = label == "index" ? "Punktnummer" : p.abscissaLabel;
    } else if (axis == Axis::binding) {
      s.abscissa = Abscissa::bindingEnergy;
      s.abscissaLabel = "binding energy";
    } else {
      const bool photoelectrons = region_.method == "XPS" || region_.method == "UPS";
      const bool sourceGiven = std::isfinite(region_.excitation) && region_.excitation > 0.0;
      toBinding = photoelectrons && sourceGiven;
      s.abscissa = toBinding ? Abscissa::bindingEnergy : Abscissa::kineticEnergy;
      s.abscissaLabel = "kinetic energy";
    }
    const double excitation = region_.excitation;
    // A region that steps the excitation energy has no one excitation
    // energy.
    s.excitationEnergy = region_.scanMode == "ConstantFinalState" || !(std::isfinite(excitation) && excitation > 0.0)
                             ? std::numeric_limits<double>::quiet_NaN()
                             : excitation;
    s.dwellTime = region_.dwell;
    // Counts per second are the mean of the scans (as one scan), counts
    // their sum: the scans read where the blocks name theirs, else those
    // that the cycle's "Number of Scans" says each block adds up.
    const bool mean = lower(p.countsUnit) != "counts";
    const double blocks = static_cast<double>(p.scans);
    if (p.scans > 0) s.scans = mean ? 1.0 : p.separateScans ? blocks : blocks * p.scansPerBlock;
    s.countsPerSecond = namesCountRate(p.countsUnit);
    auto energyOf = [&](double x) { return narrow(toBinding ? energyDifference(excitation, x) : x); };
    s.firstEnergy = p.points > 0 ? energyOf(p.first) : 0.0f;
    s.lastEnergy = p.points > 0 ? energyOf(p.last) : 0.0f;
    if (file_.valuesKept) {
      s.energies.reserve(p.x.size());
      s.counts.reserve(p.sum.size());
      for (std::size_t i = 0; i < p.x.size(); ++i) {
        s.energies.push_back(energyOf(p.x[i]));
        s.counts.push_back(narrow(mean ? p.sum[i] / blocks : p.sum[i]));
      }
      s.transmission = std::move(p.transmission);
    }
    std::vector<double>().swap(p.x);
    std::vector<double>().swap(p.sum);
    std::vector<float>().swap(p.transmission);
    orderFromHighBindingEnergy(s);
  }

  NumberedLines lines_;
  std::int64_t maxPoints_;
  SpectrumFile file_;
  bool inputEnded_ = false;

  // The export settings.
  Axis settingsAxis_ = Axis::unknown;
  bool perSecond_ = true;
  bool afterSettings_ = false;

  std::string group_;
  std::int64_t groupNumber_ = 0;
  Axis valuesIn_ = Axis::unknown;
  bool inRegion_ = false;
  Region region_;
  std::int64_t cycle_ = 0;
  // The block being read, and its points so far.
  Pending* block_ = nullptr;
  std::int64_t blockPoints_ = 0;
};

}  // namespace

bool looksLikeSpecsXy(LineReader& f) {
  std::string_view bytes = withoutByteOrderMark(f.peek(kDetectWindow));
  std::string_view line = bytes.substr(0, bytes.find('\n'));
  return isFirstLine(line.substr(0, line.find('\0')));
}

SpectrumFile readSpecsXy(LineReader& f, std::int64_t maxPoints) {
  Reader reader(f, maxPoints);
  SpectrumFile file = reader.read();
  ReadError error = file.error;
  return keptOrRefused(std::move(file), std::move(error));
}

}  // namespace kanwand
