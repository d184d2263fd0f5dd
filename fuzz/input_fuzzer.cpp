// A file from arbitrary bytes read as the tool reads it: opened as a file
// (Input::open), asked of the table of the formats (readFileContent). Checks
// that a file gives what the same bytes in memory give, whatever the first
// bytes that the input reads at once; that what comes back is the first row
// of the table that recognises the bytes, as that row's reader gives it
// from the start of the bytes, or, where no row does, the .VIR measurement
// as read line by line; and that the record is whole and its error
// consistent. Any broken invariant stops the run with a trap.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "formats/formats.h"
#include "formats/input.h"
#include "kanwand/report.h"
#include "measurement/line_reader.h"
#include "measurement/measurement.h"
#include "memory_file.h"
#include "spectrum_checks.h"

using namespace kanwand;
using namespace kanwand::fuzz;

namespace {

constexpr std::int32_t kMaxValues = static_cast<std::int32_t>(kMaxPoints);

// Equal, NaN to NaN and 0 to -0 told apart.
template <typename T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool same(const Spectrum& a, const Spectrum& b) {
  return a.name == b.name && a.region == b.region && a.description == b.description && a.year == b.year &&
         a.month == b.month && a.day == b.day && a.abscissaLabel == b.abscissaLabel && a.abscissa == b.abscissa &&
         a.countsLabel == b.countsLabel && a.countsUnit == b.countsUnit && sameBits(a.variables, b.variables) &&
         a.points == b.points && sameBits(a.firstEnergy, b.firstEnergy) && sameBits(a.lastEnergy, b.lastEnergy) &&
         sameBits(a.energies, b.energies) && sameBits(a.counts, b.counts);
}

bool same(const SpectrumFile& a, const SpectrumFile& b) {
  if (a.format != b.format || a.variables.size() != b.variables.size() || a.spectra.size() != b.spectra.size() ||
      a.totalPoints != b.totalPoints || a.valuesKept != b.valuesKept || a.error.kind != b.error.kind ||
      a.error.line != b.error.line || a.error.what != b.error.what) {
    return false;
  }
  for (std::size_t i = 0; i < a.variables.size(); ++i) {
    if (a.variables[i].label != b.variables[i].label || a.variables[i].unit != b.variables[i].unit) return false;
  }
  for (std::size_t i = 0; i < a.spectra.size(); ++i) {
    if (!same(a.spectra[i], b.spectra[i])) return false;
  }
  return true;
}

bool same(const Measurement& a, const Measurement& b) {
  return a.channels == b.channels && sameBits(a.counts, b.counts) && sameBits(a.numbers, b.numbers) &&
         a.texts == b.texts;
}

bool same(const FileContent& a, const FileContent& b) {
  if (a.index() != b.index()) return false;
  if (const Measurement* m = std::get_if<Measurement>(&a)) return same(*m, std::get<Measurement>(b));
  return same(std::get<SpectrumFile>(a), std::get<SpectrumFile>(b));
}

// A record whole, its error one of the kinds the readers give.
void checkSpectrumFile(const SpectrumFile& file) {
  check(!file.format.empty());
  switch (file.error.kind) {
    case ReadError::Kind::none:
      check(file.error.line == 0 && file.error.what.empty());
      checkSpectra(file);
      break;
    case ReadError::Kind::format:
      check(file.error.line >= 0 && file.error.what.empty());
      break;
    case ReadError::Kind::unsupported:
      check(file.error.line >= 0 && !file.error.what.empty());
      break;
  }
  if (file.error.kind != ReadError::Kind::none) {
    const std::string message = formatError("fuzz", file.format, file.error);
    check(message.starts_with("Die Datei fuzz ") && message.ends_with(".") && oneLine(message));
  }
}

void checkMeasurement(const Measurement& m) {
  const bool kept = m.channels > 0 && m.channels <= kMaxValues;
  check(m.counts.size() == (kept ? static_cast<std::size_t>(m.channels) : 0));
  for (const std::string& text : m.texts) {
    check(!text.empty() && text.size() <= LineReader::kMaxLine);
    check(text.find_first_of(std::string_view("\n\0", 2)) == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const MemoryFile file;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(file.write(bytes));

  // A quarter of the runs read the file as the tool does; the others read
  // at once only its first bytes up to a place within it (or just past it),
  // so that what comes later is read from the file.
  const std::uint64_t hash = hashOf(bytes);
  const std::size_t head = hash % 4 == 0 ? Input::kHeadBytes : 1 + static_cast<std::size_t>(hash / 4 % (size + 1));

  std::unique_ptr<Input> input = Input::open(file.name, head);
  check(input != nullptr && input->size() == size);
  const FileContent content = readFileContent(*input, kMaxValues);
  check(!input->readError());

  Input memory(bytes);
  check(same(content, readFileContent(memory, kMaxValues)));
  check(!memory.readError());

  // The first row to recognise the bytes, each asked on its own.
  const Format* row = nullptr;
  for (const Format& format : formats()) {
    Input alone(bytes);
    if (format.recognises(alone)) {
      row = &format;
      break;
    }
  }
  if (row != nullptr) {
    Input alone(bytes);
    check(same(content, FileContent(readAs(*row, alone, kMaxPoints))));
    checkSpectrumFile(std::get<SpectrumFile>(content));
  } else {
    LineReader lines(bytes);
    const CountThreads lineByLine{.fromChannels = std::numeric_limits<std::int32_t>::max()};
    check(same(content, FileContent(readMeasurement(lines, kMaxValues, lineByLine))));
    checkMeasurement(std::get<Measurement>(content));
  }
  return 0;
}
