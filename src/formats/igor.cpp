#include "formats/igor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "base/text.h"
#include "formats/scienta_ses.h"

namespace kanwand {

namespace {

constexpr std::size_t kRecordHeader = 8;
constexpr std::uint16_t kRecordType = 0x7FFF;
constexpr std::uint16_t kSuperseded = 0x8000;
constexpr std::uint16_t kWaveRecord = 3;

// Wave types besides the numeric ones: text, and references to waves or
// data folders.
constexpr int kText = 0;
constexpr int kComplex = 1;
constexpr int kWaveReferences = 0x4000;
constexpr int kFolderReferences = 0x100;

// Fields in the byte order of their file, whatever the host. Every caller
// has checked that the field lies within the bytes.
class Fields {
 public:
  Fields(std::string_view bytes, bool bigEndian) : bytes_(bytes), big_(bigEndian) {}

  std::string_view bytes() const { return bytes_; }
  bool bigEndian() const { return big_; }

  std::uint64_t unsignedAt(std::size_t at, std::size_t size) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
      value = value << 8 | static_cast<unsigned char>(bytes_[at + (big_ ? i : size - 1 - i)]);
    }
    return value;
  }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(unsignedAt(at, 2)); }
  std::int16_t i16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
  std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(unsignedAt(at, 4)); }
  double f64(std::size_t at) const { return std::bit_cast<double>(unsignedAt(at, 8)); }

  // A text of at most `size` bytes, up to its first zero byte.
  std::string text(std::size_t at, std::size_t size) const {
    std::string_view field = bytes_.substr(at, size);
    return std::string(field.substr(0, field.find('\0')));
  }

 private:
  std::string_view bytes_;
  bool big_;
};

// The version of a binary wave from its first two bytes (0 for none), and
// the byte order in which it reads as one.
int waveVersion(std::string_view b, bool& bigEndian) {
  if (b.size() < 2) return 0;
  for (bool big : {false, true}) {
    int version = Fields(b, big).u16(0);
    if (version == 2 || version == 3 || version == 5) {
      bigEndian = big;
      return version;
    }
  }
  return 0;
}

// Bytes of the headers over which the 16-bit words sum to 0.
std::size_t summedBytes(int version) { return version == 2 ? 142 : version == 3 ? 146 : 384; }

bool headersSumToZero(const Fields& f, int version) {
  const std::size_t size = summedBytes(version);
  if (f.bytes().size() < size) return false;
  std::uint16_t sum = 0;
  for (std::size_t at = 0; at < size; at += 2) sum = static_cast<std::uint16_t>(sum + f.u16(at));
  return sum == 0;
}

// Bytes of one value of a numeric type that is read; 0 for any other type.
std::size_t valueSize(int type) {
  switch (type) {
    case 8:     // 8-bit integer
    case 0x48:  // unsigned
      return 1;
    case 0x10:
    case 0x50:
      return 2;
    case 2:  // 32-bit float
    case 0x20:
    case 0x60:
      return 4;
    case 4:  // 64-bit float
      return 8;
    default:
      return 0;
  }
}

double valueAt(const Fields& f, std::size_t at, int type) {
  switch (type) {
    case 2:
      return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(f.unsignedAt(at, 4))));
    case 4:
      return f.f64(at);
    case 8:
      return static_cast<std::int8_t>(f.unsignedAt(at, 1));
    case 0x10:
      return f.i16(at);
    case 0x20:
      return f.i32(at);
    default:  // unsigned
      return static_cast<double>(f.unsignedAt(at, valueSize(type)));
  }
}

// What the headers of one binary wave say, every size checked against the
// bytes that hold it.
struct Wave {
  bool bigEndian = false;
  int type = 0;
  std::string name;
  // Points along each dimension up to the first of none; a wave of version
  // 2 or 3 has one dimension.
  std::int64_t dims[4] = {};
  int dimensions = 0;
  // Scaling of the first two dimensions: element e lies at start + e * step.
  double start[2] = {0.0, 0.0};
  double step[2] = {1.0, 1.0};
  std::size_t valuesAt = 0;
  std::size_t valueBytes = 0;
  // A dependency formula without the values it computes.
  bool formulaOnly = false;
  std::string_view note;
  // Units of the first two dimensions, and the label of the second.
  std::string axisUnits;
  std::string columnUnits;
  std::string columnLabel;
};

// Sizes of the sections after the headers, in order, each non-negative and
// all within the bytes; `at` is where the first starts, and moves past each.
class Sections {
 public:
  Sections(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) {}
  // The next section of `size` bytes; false where it does not fit.
  bool next(std::int32_t size, std::string_view& section) {
    if (size < 0 || static_cast<std::uint64_t>(size) > bytes_.size() - at_) return false;
    section = bytes_.substr(at_, static_cast<std::size_t>(size));
    at_ += static_cast<std::size_t>(size);
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t at_;
};

// A dimension's units: the extended units where the file gives them, else
// the short field of the wave header.
std::string unitsOf(std::string_view extended, std::string shortUnits) {
  if (extended.empty()) return shortUnits;
  return std::string(extended.substr(0, extended.find('\0')));
}

// The label of a dimension as a whole: the first of its labels, which fill
// fields of one width, one for the dimension and one for each element.
std::string dimensionLabel(std::string_view labels, std::int64_t elements) {
  const std::uint64_t fields = static_cast<std::uint64_t>(elements) + 1;
  if (labels.empty() || labels.size() % fields != 0) return {};
  std::string_view first = labels.substr(0, labels.size() / fields);
  return std::string(first.substr(0, first.find('\0')));
}

bool readVersion5(const Fields& f, Wave& w) {
  constexpr std::size_t kWave = 64;     // the wave header
  constexpr std::size_t kValues = 384;  // the values
  std::string_view b = f.bytes();
  const std::int32_t wfmSize = f.i32(4);
  if (wfmSize < static_cast<std::int32_t>(kValues - kWave)) return false;
  w.type = f.i16(kWave + 16);
  w.name = f.text(kWave + 28, 32);
  // The points are the product of the dimensions up to the first of none.
  const std::int32_t points = f.i32(kWave + 12);
  if (points < 0) return false;
  std::uint64_t product = 1;
  for (std::size_t d = 0; d < 4; ++d) {
    const std::int32_t n = f.i32(kWave + 68 + 4 * d);
    if (n < 0) return false;
    if (n == 0 || w.dimensions < static_cast<int>(d)) continue;
    w.dims[d] = n;
    w.dimensions = static_cast<int>(d) + 1;
    product *= static_cast<std::uint64_t>(n);
    if (product > static_cast<std::uint64_t>(points)) return false;
  }
  if ((w.dimensions == 0 ? 0 : product) != static_cast<std::uint64_t>(points)) return false;
  for (std::size_t d = 0; d < 2; ++d) {
    w.step[d] = f.f64(kWave + 84 + 8 * d);
    w.start[d] = f.f64(kWave + 116 + 8 * d);
  }

  Sections sections(b, kWave);
  std::string_view waveAndValues, formula, note, dataUnits, units[4], labels[4], indices;
  bool fits = sections.next(wfmSize, waveAndValues) && sections.next(f.i32(8), formula) &&
              sections.next(f.i32(12), note) && sections.next(f.i32(16), dataUnits);
  for (std::size_t d = 0; d < 4; ++d) fits = fits && sections.next(f.i32(20 + 4 * d), units[d]);
  for (std::size_t d = 0; d < 4; ++d) fits = fits && sections.next(f.i32(36 + 4 * d), labels[d]);
  fits = fits && sections.next(f.i32(52), indices);
  if (!fits) return false;
  w.valuesAt = kValues;
  w.valueBytes = waveAndValues.size() - (kValues - kWave);
  w.note = note;
  w.axisUnits = unitsOf(units[0], f.text(kWave + 152, 4));
  w.columnUnits = unitsOf(units[1], f.text(kWave + 156, 4));
  w.columnLabel = dimensionLabel(labels[1], w.dims[1]);
  return true;
}

bool readVersion2Or3(const Fields& f, int version, Wave& w) {
  const std::size_t wave = version == 2 ? 16 : 20;  // the wave header
  constexpr std::size_t kHeaderBeforeValues = 110;
  // The wave header holds the first 16 bytes of the values; 16 bytes follow
  // them.
  constexpr std::int32_t kWaveAndPadding = kHeaderBeforeValues + 16;
  std::string_view b = f.bytes();
  const std::int32_t wfmSize = f.i32(2);
  if (wfmSize < kWaveAndPadding) return false;
  w.type = f.i16(wave);
  w.name = f.text(wave + 6, 20);
  w.axisUnits = f.text(wave + 38, 4);
  const std::int32_t points = f.i32(wave + 42);
  if (points < 0) return false;
  w.dims[0] = points;
  w.dimensions = points > 0 ? 1 : 0;
  w.step[0] = f.f64(wave + 48);
  w.start[0] = f.f64(wave + 56);

  Sections sections(b, wave);
  std::string_view waveAndValues, note, formula;
  if (!sections.next(wfmSize, waveAndValues) || !sections.next(f.i32(6), note)) return false;
  if (version == 3 && !sections.next(f.i32(10), formula)) return false;
  w.valuesAt = wave + kHeaderBeforeValues;
  w.valueBytes = static_cast<std::size_t>(wfmSize - kWaveAndPadding);
  w.note = note;
  // Igor 2 wrote no values for a wave that its formula computes.
  w.formulaOnly = !formula.empty() && points > 0 && w.valueBytes == 0;
  return true;
}

// Reads the headers of the binary wave at the start of `b`; false where it
// is none (its version or its sum) or where a size does not fit.
bool readWave(std::string_view b, Wave& w) {
  w = Wave{};
  const int version = waveVersion(b, w.bigEndian);
  const Fields f(b, w.bigEndian);
  if (version == 0 || !headersSumToZero(f, version)) return false;
  if (!(version == 5 ? readVersion5(f, w) : readVersion2Or3(f, version, w))) return false;
  // The values of a numeric type fill their part exactly.
  const std::size_t size = valueSize(w.type);
  const std::uint64_t points = static_cast<std::uint64_t>(std::max<std::int64_t>(w.dims[0], 0));
  std::uint64_t all = points;
  for (int d = 1; d < w.dimensions; ++d) all *= static_cast<std::uint64_t>(w.dims[d]);
  return size == 0 || w.formulaOnly || w.valueBytes == all * size;
}

// Why a wave cannot be converted; empty where it can.
std::string refusalOf(const Wave& w) {
  if (w.type == kText) return "Textwelle";
  if (w.type == kWaveReferences || w.type == kFolderReferences) return "Referenzwelle";
  if ((w.type & kComplex) != 0 && valueSize(w.type & ~kComplex) != 0) return "komplexe Welle";
  if (valueSize(w.type) == 0) return "Datentyp " + std::to_string(w.type);
  if (w.dimensions >= 3) return "Dimension 3";
  if (w.formulaOnly) return "Formel ohne Werte";
  return {};
}

// The records of a packed experiment in one byte order, where they fill the
// bytes exactly, at least one of them a wave record and each of those a
// complete binary wave.
struct Record {
  std::uint16_t type = 0;
  std::string_view data;
};

bool readRecords(std::string_view b, bool bigEndian, std::vector<Record>& records) {
  records.clear();
  const Fields f(b, bigEndian);
  bool waves = false;
  for (std::size_t at = 0; at < b.size();) {
    if (b.size() - at < kRecordHeader) return false;
    const std::int32_t size = f.i32(at + 4);
    if (size < 0 || static_cast<std::uint64_t>(size) > b.size() - at - kRecordHeader) return false;
    Record r{f.u16(at), b.substr(at + kRecordHeader, static_cast<std::size_t>(size))};
    if ((r.type & kRecordType) == kWaveRecord) {
      Wave w;
      if (!readWave(r.data, w)) return false;
      waves = true;
    }
    records.push_back(r);
    at += kRecordHeader + static_cast<std::size_t>(size);
  }
  return waves;
}

bool readPackedExperiment(std::string_view b, std::vector<Record>& records) {
  return readRecords(b, true, records) || readRecords(b, false, records);
}

bool isBinaryWave(std::string_view b) {
  bool big = false;
  const int version = waveVersion(b, big);
  return version != 0 && headersSumToZero(Fields(b, big), version);
}

enum class Outcome { read, refused, broken };

// The settings of a wave from its note: SES's "Key=Value" lines, ended by
// CR, LF or both.
bool readNote(std::string_view note, ScientaSettings& settings) {
  while (!note.empty()) {
    const std::size_t end = std::min(note.find_first_of("\r\n"), note.size());
    const std::string_view line = trimBlanks(note.substr(0, end));
    note.remove_prefix(std::min(end + 1, note.size()));
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (!scientaSetting(settings, trimBlanks(line.substr(0, equals)), line.substr(equals + 1))) return false;
  }
  return true;
}

// The variable of a wave's second dimension: its label, else the name of
// its units ("Seq. Iteration [a.u.]"); units without a name are the unit.
SpectrumVariable columnVariable(const Wave& w) {
  SpectrumVariable v;
  const std::string_view units = trimBlanks(w.columnUnits);
  if (units.ends_with(']')) {
    scientaLabelAndUnit(units, v.label, v.unit);
  } else {
    v.unit = units;
  }
  if (!trimBlanks(w.columnLabel).empty()) v.label = trimBlanks(w.columnLabel);
  return v;
}

// Adds the spectra of one wave to the file: one, or one per column of a
// wave of two dimensions.
Outcome addSpectra(std::string_view b, const Wave& w, SpectrumFile& file, std::int64_t maxPoints,
                   std::string& refusal) {
  refusal = refusalOf(w);
  if (!refusal.empty()) return Outcome::refused;
  const Fields f(b, w.bigEndian);
  const std::size_t size = valueSize(w.type);

  ScientaSettings settings;
  if (!readNote(w.note, settings)) return Outcome::broken;
  if (trimBlanks(settings.name).empty()) settings.name = w.name;
  // Units that are no more than the unit of energy leave the energy scale
  // to decide.
  settings.axisName = trimBlanks(w.axisUnits) == "eV" ? std::string() : w.axisUnits;
  bool fromKinetic = false;
  const Abscissa abscissa = scientaAxis(settings, fromKinetic);
  auto energyAt = [&](std::int64_t i) {
    const double x = regularAxisAt(w.start[0], w.step[0], i);
    return narrow(fromKinetic ? energyDifference(settings.excitation, x) : x);
  };
  // No instrument stores a count or an energy that is no number (Igor's
  // mark of a missing value) or beyond the range of the table's floats.
  // The energies lie on a line between the first and the last.
  bool finite = w.dims[0] == 0 || (std::isfinite(energyAt(0)) && std::isfinite(energyAt(w.dims[0] - 1)));
  for (std::size_t i = 0; finite && i < w.valueBytes / size; ++i) {
    finite = std::isfinite(narrow(valueAt(f, w.valuesAt + i * size, w.type)));
  }
  if (!finite) {
    refusal = "ung\xFC" "ltiger Wert";
    return Outcome::refused;
  }

  const std::int64_t rows = w.dims[0];
  const std::int64_t columns = w.dimensions == 2 ? w.dims[1] : 1;
  const std::size_t variable = w.dimensions == 2 ? scientaVariable(file, columnVariable(w)) : std::string::npos;
  for (std::int64_t c = 0; c < columns; ++c) {
    Spectrum& s = addScientaSpectrum(file, settings, abscissa, w.axisUnits, variable,
                                     regularAxisAt(w.start[1], w.step[1], c));
    s.points = rows;
    if (rows > 0) {
      s.firstEnergy = energyAt(0);
      s.lastEnergy = energyAt(rows - 1);
    }
    if (file.valuesKept && rows > maxPoints - file.totalPoints) dropValues(file);
    file.totalPoints += rows;
    if (file.valuesKept) {
      s.energies.resize(static_cast<std::size_t>(rows));
      s.counts.resize(static_cast<std::size_t>(rows));
      const std::size_t first = w.valuesAt + static_cast<std::size_t>(c * rows) * size;
      for (std::size_t i = 0; i < s.counts.size(); ++i) {
        s.energies[i] = energyAt(static_cast<std::int64_t>(i));
        s.counts[i] = narrow(valueAt(f, first + i * size, w.type));
      }
    }
    orderFromHighBindingEnergy(s);
  }
  return Outcome::read;
}

// Reads the spectra of a whole Igor file into `file`; the error that
// refuses it, if any, with whatever was read before it left in `file`.
ReadError readSpectra(std::string_view bytes, std::int64_t maxPoints, SpectrumFile& file) {
  const ReadError broken{ReadError::Kind::format, 0, {}};
  Wave w;
  std::string refusal;
  if (isBinaryWave(bytes)) {
    if (!readWave(bytes, w)) return broken;
    const Outcome outcome = addSpectra(bytes, w, file, maxPoints, refusal);
    if (outcome == Outcome::refused) return {ReadError::Kind::unsupported, 0, refusal};
    return outcome == Outcome::broken ? broken : ReadError{};
  }

  std::vector<Record> records;
  if (!readPackedExperiment(bytes, records)) return broken;
  std::string firstRefusal;
  for (const Record& r : records) {
    // A superseded record is an earlier state of one that follows.
    if ((r.type & kRecordType) != kWaveRecord || (r.type & kSuperseded) != 0) continue;
    readWave(r.data, w);  // as readPackedExperiment found it
    switch (addSpectra(r.data, w, file, maxPoints, refusal)) {
      case Outcome::read:
        break;
      case Outcome::refused:
        if (firstRefusal.empty()) firstRefusal = refusal;
        break;
      case Outcome::broken:
        return broken;
    }
  }
  if (file.spectra.empty()) {
    return firstRefusal.empty() ? broken : ReadError{ReadError::Kind::unsupported, 0, firstRefusal};
  }
  return {};
}

}  // namespace

bool mayBeIgor(const ReadAt& read, std::uint64_t length) {
  char header[kRecordHeader];
  bool big = false;
  if (length < 2 || !read(0, header, 2)) return false;
  if (waveVersion(std::string_view(header, 2), big) != 0) return true;
  for (bool order : {true, false}) {
    bool waves = false;
    std::uint64_t at = 0;
    while (length - at >= kRecordHeader && read(at, header, kRecordHeader)) {
      const Fields f(std::string_view(header, kRecordHeader), order);
      const std::int32_t size = f.i32(4);
      if (size < 0 || static_cast<std::uint64_t>(size) > length - at - kRecordHeader) break;
      waves = waves || (f.u16(0) & kRecordType) == kWaveRecord;
      at += kRecordHeader + static_cast<std::uint64_t>(size);
    }
    if (at == length && waves) return true;
  }
  return false;
}

bool mayBeIgor(std::string_view bytes) {
  return mayBeIgor(
      [bytes](std::uint64_t at, char* into, std::size_t size) {
        if (at > bytes.size() || size > bytes.size() - at) return false;
        bytes.copy(into, size, static_cast<std::size_t>(at));
        return true;
      },
      bytes.size());
}

bool looksLikeIgor(std::string_view bytes) {
  bool big = false;
  std::vector<Record> records;
  return waveVersion(bytes, big) != 0 || readPackedExperiment(bytes, records);
}

SpectrumFile readIgor(std::string_view bytes, std::int64_t maxPoints) {
  SpectrumFile file;
  ReadError error = readSpectra(bytes, maxPoints, file);
  return keptOrRefused(std::move(file), std::move(error));
}

}  // namespace kanwand
