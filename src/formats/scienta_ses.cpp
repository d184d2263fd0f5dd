#include "formats/scienta_ses.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "base/text.h"
#include "formats/number_field.h"

namespace kanwand {

namespace {

constexpr std::string_view kFirstLine = "[Info]";
constexpr std::int64_t kMaxCount = std::int64_t{1} << 48;
constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view trim(std::string_view text) { return trimBlanks(text); }

// A count as SES writes it ("0001"): digits only, blanks around them.
bool parseCount(std::string_view text, std::int64_t& value) {
  text = trim(text);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() && value <= kMaxCount;
}

// The numbers of a line, separated by blanks; false where a field is none.
bool parseNumbers(std::string_view line, std::vector<double>& numbers) {
  numbers.clear();
  for (std::size_t at = line.find_first_not_of(kBlanks); at != std::string_view::npos;
       at = line.find_first_not_of(kBlanks, at)) {
    std::size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
    double value = 0.0;
    if (!parseReal(line.substr(at, end - at), value)) return false;
    numbers.push_back(value);
    at = end;
  }
  return true;
}

// Reads the lines of one file in order and remembers the first fault; once
// one is found, no further line is taken.
class Lines {
 public:
  explicit Lines(LineReader& f) : lines_(f, kMaxScientaLine) {}

  bool ok() const { return error_.kind == ReadError::Kind::none; }
  const ReadError& error() const { return error_; }
  // The number of the last line taken, counted from 1.
  std::int64_t line() const { return lines_.line(); }
  // Whether it ended with a line end, not with the end of the input.
  bool lineEnded() const { return lines_.lineEnded(); }

  // The next line, or false where the input ends (or the line is too long,
  // which breaks the file).
  bool next(std::string_view& text) {
    text = {};
    if (!ok()) return false;
    LineReader::LongLine got = lines_.next(text);
    if (got == LineReader::LongLine::ended) return false;
    if (got == LineReader::LongLine::tooLong) return broken();
    return true;
  }

  // The current line breaks the format.
  bool broken() { return brokenAt(line()); }
  bool brokenAt(std::int64_t line) {
    if (ok()) error_ = {ReadError::Kind::format, line, {}};
    return false;
  }
  // The line that should follow the last one is missing.
  bool cutShort() { return brokenAt(line() + 1); }

  void unsupported(std::string what) {
    if (ok()) error_ = {ReadError::Kind::unsupported, line(), std::move(what)};
  }

 private:
  NumberedLines lines_;
  ReadError error_;
};

// A section line "[Name]" or "[Name n]": the name and the number (0 for
// none).
struct Section {
  std::string_view name;
  std::int64_t number = 0;
};

bool sectionOf(std::string_view text, Section& section) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
  std::string_view inside = trim(text.substr(1, text.size() - 2));
  section = {inside, 0};
  std::size_t blank = inside.find_last_of(' ');
  std::int64_t number = 0;
  if (blank != std::string_view::npos && parseCount(inside.substr(blank + 1), number)) {
    section = {trim(inside.substr(0, blank)), number};
  }
  return true;
}

// What one region says of its spectra, gathered from its sections.
struct Region : ScientaSettings {
  std::int64_t number = 0;
  std::int64_t points = -1;  // not given
  std::int64_t columns = 1;
  bool secondDimension = false;
  std::string columnLabel;
  std::string columnUnit;
  std::vector<double> columnValues;
  std::int64_t columnScaleLine = 0;  // none
  bool dataRead = false;
};

enum class In { fileInfo, region, regionInfo, afterData, other };

void regionEntry(Lines& in, Region& r, std::string_view key, std::string_view value) {
  std::int64_t count = 0;
  if (key == "Region Name") {
    r.name = value;
  } else if (key == "Dimension 1 name") {
    r.axisName = value;
  } else if (key == "Dimension 1 size") {
    // A region without points has no spectrum to show.
    if (!parseCount(value, count) || count < 1) in.broken();
    r.points = count;
  } else if (key == "Dimension 2 name") {
    r.secondDimension = true;
    scientaLabelAndUnit(value, r.columnLabel, r.columnUnit);
  } else if (key == "Dimension 2 size") {
    if (!parseCount(value, count) || count < 1) in.broken();
    r.secondDimension = true;
    r.columns = count;
  } else if (key == "Dimension 2 scale") {
    if (!parseNumbers(value, r.columnValues)) in.broken();
    r.secondDimension = true;
    r.columnScaleLine = in.line();
  } else if (key.starts_with("Dimension ")) {
    // A third dimension makes an image or a map of spectra.
    std::string_view number = key.substr(10, key.find_first_not_of("0123456789", 10) - 10);
    if (!number.empty() && number != "1" && number != "2") in.unsupported("Dimension " + std::string(number));
  }
}

// Reads the data lines of a region, one spectrum per column of counts.
// Leaves in `line` the line that ended them; false where the input ended.
bool readData(Lines& in, const Region& r, SpectrumFile& file, std::int64_t maxPoints, std::string_view& line) {
  if (r.columnScaleLine > 0 && static_cast<std::int64_t>(r.columnValues.size()) != r.columns) {
    in.brokenAt(r.columnScaleLine);
    return false;
  }
  bool fromKinetic = false;
  const Abscissa abscissa = scientaAxis(r, fromKinetic);
  auto energyOf = [&](double x) { return narrow(fromKinetic ? energyDifference(r.excitation, x) : x); };
  const std::size_t variable =
      r.secondDimension ? scientaVariable(file, {r.columnLabel, r.columnUnit}) : std::string::npos;
  const std::size_t first = file.spectra.size();
  const std::size_t columns = static_cast<std::size_t>(r.columns);

  std::vector<double> numbers;
  std::int64_t rows = 0;
  bool more = false;
  while ((more = in.next(line))) {
    std::string_view text = trim(line);
    if (text.empty() || text.front() == '[') break;
    // Every export ends with an empty line: a data line without a line end
    // was cut, maybe inside its last number.
    if (!parseNumbers(text, numbers) || numbers.size() != columns + 1 || ++rows > r.points || !in.lineEnded()) {
      in.broken();
      return false;
    }
    // Only now are the columns known to be there.
    if (rows == 1) {
      for (std::size_t c = 0; c < columns; ++c) {
        const double value = c < r.columnValues.size() ? r.columnValues[c] : NAN;
        addScientaSpectrum(file, r, abscissa, r.axisName, variable, value);
      }
    }
    const std::int64_t added = static_cast<std::int64_t>(columns);
    if (file.valuesKept && added > maxPoints - file.totalPoints) dropValues(file);
    file.totalPoints += added;
    const float energy = energyOf(numbers[0]);
    for (std::size_t c = 0; c < columns; ++c) {
      Spectrum& s = file.spectra[first + c];
      if (rows == 1) s.firstEnergy = energy;
      s.lastEnergy = energy;
      ++s.points;
      if (file.valuesKept) {
        s.energies.push_back(energy);
        s.counts.push_back(narrow(numbers[c + 1]));
      }
    }
  }
  if (!in.ok()) return false;
  if (rows < r.points) {
    // The line that ended the data stands where a data line is due.
    if (more) {
      in.broken();
    } else {
      in.cutShort();
    }
    return false;
  }
  for (std::size_t i = first; i < file.spectra.size(); ++i) orderFromHighBindingEnergy(file.spectra[i]);
  return more;
}

// Reads the regions of a whole file into `file`; the error that refuses it,
// if any, with whatever was read before it left in `file`.
ReadError readRegions(LineReader& f, std::int64_t maxPoints, SpectrumFile& file) {
  Lines in(f);
  std::string_view line;
  if (!in.next(line) || trim(line) != kFirstLine) {
    if (in.line() == 0) in.cutShort();
    in.broken();
    return in.error();
  }

  std::int64_t declaredRegions = -1;  // not given
  std::int64_t regions = 0;
  Region r;
  In section = In::fileInfo;
  bool more = in.next(line);
  while (more && in.ok()) {
    std::string_view text = trim(line);
    Section s;
    if (sectionOf(text, s)) {
      // The sections of region n come in the order region, info, data.
      if (s.name == "Region" && s.number > 0) {
        bool inOrder = s.number == regions + 1 && (regions == 0 || r.dataRead);
        if (!inOrder || (declaredRegions >= 0 && s.number > declaredRegions)) {
          in.broken();
          break;
        }
        ++regions;
        r = Region{};
        r.number = s.number;
        section = In::region;
      } else if (s.name == "Info" && s.number == 0) {
        section = In::fileInfo;
      } else if ((s.name == "Info" || s.name == "Run Mode Information" || s.name == "Data") && s.number > 0) {
        if (s.number != r.number || r.dataRead) {
          in.broken();
          break;
        }
        section = s.name == "Info" ? In::regionInfo : In::other;
        if (s.name == "Data") {
          if (r.points < 0) {
            in.broken();
            break;
          }
          r.dataRead = true;
          more = readData(in, r, file, maxPoints, line);
          section = In::afterData;
          continue;
        }
      } else {
        section = In::other;
      }
    } else if (!text.empty()) {
      std::size_t equals = text.find('=');
      std::string_view key = equals == std::string_view::npos ? text : trim(text.substr(0, equals));
      std::string_view value = equals == std::string_view::npos ? std::string_view() : text.substr(equals + 1);
      switch (section) {
        case In::fileInfo:
          if (key == "Number of Regions" && !parseCount(value, declaredRegions)) in.broken();
          break;
        case In::region:
          regionEntry(in, r, key, value);
          break;
        case In::regionInfo:
          if (!scientaSetting(r, key, value)) in.broken();
          break;
        case In::afterData:
          // Data lines beyond the blank line that ended them.
          in.broken();
          break;
        case In::other:
          break;
      }
    }
    more = in.next(line);
  }
  // A region without its data, or fewer regions than announced: the file
  // was cut short.
  if (in.ok() && ((regions > 0 && !r.dataRead) || regions < declaredRegions)) in.cutShort();
  return in.error();
}

}  // namespace

bool looksLikeScientaSes(LineReader& f) {
  std::string_view bytes = withoutByteOrderMark(f.peek(kByteOrderMark.size() + kFirstLine.size() + 256));
  if (!bytes.starts_with(kFirstLine)) return false;
  bytes.remove_prefix(kFirstLine.size());
  // Blanks may follow, then the line end (or the end of the input).
  std::size_t end = bytes.find_first_not_of(kBlanks);
  return end == std::string_view::npos || bytes[end] == '\n' || bytes[end] == '\x1A' || bytes[end] == '\0';
}

SpectrumFile readScientaSes(LineReader& f, std::int64_t maxPoints) {
  SpectrumFile file;
  ReadError error = readRegions(f, maxPoints, file);
  return keptOrRefused(std::move(file), std::move(error));
}

void scientaDate(std::string_view text, std::int64_t& year, std::int64_t& month, std::int64_t& day) {
  year = month = day = 0;
  text = trim(text);
  std::int64_t field[3] = {};
  std::size_t digits[3] = {};
  char separator = 0;
  for (int i = 0; i < 3; ++i) {
    std::size_t end = std::min(text.find_first_not_of("0123456789"), text.size());
    if (end == 0 || end > 4) return;
    std::from_chars(text.data(), text.data() + end, field[i]);
    digits[i] = end;
    text.remove_prefix(end);
    if (i == 2) break;
    if (text.empty() || (text[0] != '-' && text[0] != '/' && text[0] != '.')) return;
    if (i == 1 && text[0] != separator) return;
    separator = text[0];
    text.remove_prefix(1);
  }
  if (!text.empty()) return;
  std::size_t yearDigits = digits[2];
  if (digits[0] == 4) {
    year = field[0];
    month = field[1];
    day = field[2];
    yearDigits = 4;
  } else if (separator == '/' && field[0] <= 12) {
    month = field[0];
    day = field[1];
    year = field[2];
  } else {
    day = field[0];
    month = field[1];
    year = field[2];
  }
  if (yearDigits <= 2) year += 2000;
}

void scientaTime(std::string_view text, std::int64_t& hour, std::int64_t& minute, std::int64_t& second) {
  hour = minute = second = 0;
  text = trim(text);
  std::int64_t field[3] = {};
  for (int i = 0; i < 3; ++i) {
    std::size_t end = std::min(text.find_first_not_of("0123456789"), text.size());
    if (end == 0 || end > 2) return;
    std::from_chars(text.data(), text.data() + end, field[i]);
    text.remove_prefix(end);
    if (i == 2) break;
    if (text.empty() || text[0] != ':') return;
    text.remove_prefix(1);
  }
  std::size_t blanks = std::min(text.find_first_not_of(' '), text.size());
  std::string_view rest = text.substr(blanks);
  auto isAlnum = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  if (rest.size() >= 2 && (rest[1] == 'M' || rest[1] == 'm') && (rest.size() == 2 || !isAlnum(rest[2]))) {
    const bool am = rest[0] == 'A' || rest[0] == 'a';
    const bool pm = rest[0] == 'P' || rest[0] == 'p';
    if ((am || pm) && (field[0] < 1 || field[0] > 12)) return;
    if (am || pm) {
      field[0] = field[0] % 12 + (pm ? 12 : 0);
      text = rest.substr(2);
    }
  }
  if (!text.empty() && isAlnum(text[0])) return;
  if (field[0] > 23 || field[1] > 59 || field[2] > 59) return;
  hour = field[0];
  minute = field[1];
  second = field[2];
}

bool scientaSetting(ScientaSettings& settings, std::string_view key, std::string_view value) {
  if (key == "Region Name") {
    if (trim(settings.name).empty()) settings.name = value;
  } else if (key == "Excitation Energy") {
    if (trim(value).empty()) return true;
    return parseReal(trim(value), settings.excitation);
  } else if (key == "Energy Scale") {
    settings.energyScale = value;
  } else if (key == "Sample") {
    settings.sample = value;
  } else if (key == "Comments") {
    settings.comments = value;
  } else if (key == "Date") {
    settings.date = value;
  } else if (key == "Time") {
    settings.time = value;
  } else if (key == "Step Time" || key == "Number of Sweeps") {
    double number = 0.0;
    const bool given = parseReal(trim(value), number) && std::isfinite(number) && number > 0.0;
    const double none = std::numeric_limits<double>::quiet_NaN();
    if (key == "Step Time") {
      settings.stepTime = given ? number / 1000.0 : none;
    } else {
      settings.sweeps = given ? number : none;
    }
  }
  return true;
}

std::string scientaDescription(const ScientaSettings& settings) {
  std::string_view sample = trim(settings.sample);
  std::string_view comments = trim(settings.comments);
  while (!comments.empty() && comments.back() == ';') comments = trim(comments.substr(0, comments.size() - 1));
  std::string description(sample);
  if (!description.empty() && !comments.empty()) description += ", ";
  description += comments;
  return description;
}

Abscissa scientaAxis(const ScientaSettings& settings, bool& fromKinetic) {
  fromKinetic = false;
  const std::string& name = settings.axisName;
  bool binding = containsWord(name, "binding");
  bool kinetic = !binding && containsWord(name, "kinetic");
  if (!binding && !kinetic && (trim(name).empty() || containsWord(name, "energy"))) {
    binding = containsWord(settings.energyScale, "binding");
    kinetic = !binding && containsWord(settings.energyScale, "kinetic");
  }
  if (binding) return Abscissa::bindingEnergy;
  if (!kinetic) return Abscissa::other;
  // The spectra of SES are photoelectron spectra.
  fromKinetic = std::isfinite(settings.excitation) && settings.excitation > 0.0;
  return fromKinetic ? Abscissa::bindingEnergy : Abscissa::kineticEnergy;
}

Spectrum& addScientaSpectrum(SpectrumFile& file, const ScientaSettings& settings, Abscissa abscissa,
                             std::string_view abscissaLabel, std::size_t variable, double value) {
  Spectrum& s = file.spectra.emplace_back();
  s.name = settings.name;
  s.description = scientaDescription(settings);
  scientaDate(settings.date, s.year, s.month, s.day);
  scientaTime(settings.time, s.hour, s.minute, s.second);
  s.abscissaLabel = abscissaLabel;
  s.abscissa = abscissa;
  if (std::isfinite(settings.excitation) && settings.excitation > 0.0) s.excitationEnergy = settings.excitation;
  s.dwellTime = settings.stepTime;
  s.scans = settings.sweeps;
  // A spectrum gives no value of the variables after its own.
  if (variable != std::string::npos) {
    s.variables.assign(variable + 1, std::numeric_limits<double>::quiet_NaN());
    s.variables[variable] = value;
  }
  return s;
}

std::size_t scientaVariable(SpectrumFile& file, SpectrumVariable variable) {
  if (variable.unit == "a.u.") variable.unit.clear();
  for (std::size_t v = 0; v < file.variables.size(); ++v) {
    if (file.variables[v].label == variable.label && file.variables[v].unit == variable.unit) return v;
  }
  if (file.variables.size() >= kMaxScientaVariables) return std::string::npos;
  file.variables.push_back(std::move(variable));
  return file.variables.size() - 1;
}

void scientaLabelAndUnit(std::string_view name, std::string& label, std::string& unit) {
  name = trim(name);
  std::size_t open = name.rfind('[');
  if (!name.ends_with(']') || open == std::string_view::npos) {
    label = name;
    unit.clear();
    return;
  }
  label = trim(name.substr(0, open));
  unit = trim(name.substr(open + 1, name.size() - open - 2));
}

}  // namespace kanwand
