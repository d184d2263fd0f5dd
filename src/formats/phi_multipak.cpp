#include "formats/phi_multipak.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "base/text.h"
#include "formats/number_field.h"

namespace kanwand {

namespace {

constexpr std::string_view kStartLine = "SOFH";
constexpr std::string_view kEndLine = "EOFH";
// The data header's own four fields, and the fields of a trace header that
// are read.
constexpr std::uint64_t kMinDataHeader = 16;
constexpr std::uint64_t kMinTraceHeader = 96;
// Real files leave 0 or 4 bytes after their last trace; a file with more
// has gained bytes (a transfer in text mode turns every LF into CR LF).
constexpr std::uint64_t kMaxTrailingBytes = 4;

// --- Little-endian fields of the binary part, whatever the host --------------

std::uint32_t u32At(std::string_view b, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(b[at + i]);
  return value;
}

std::uint64_t u64At(std::string_view b, std::size_t at) {
  std::uint64_t value = 0;
  for (std::size_t i = 8; i-- > 0;) value = value << 8 | static_cast<unsigned char>(b[at + i]);
  return value;
}

// A stored value, 4 or 8 bytes.
double valueAt(std::string_view b, std::size_t at, std::uint64_t size) {
  if (size == 4) return static_cast<double>(std::bit_cast<float>(u32At(b, at)));
  return std::bit_cast<double>(u64At(b, at));
}

// A text field of `size` bytes, up to its first zero byte or control
// character.
std::string textAt(std::string_view b, std::size_t at, std::size_t size) {
  std::string_view field = b.substr(at, size);
  std::size_t end = 0;
  while (end < field.size() && static_cast<unsigned char>(field[end]) >= 0x20) ++end;
  return std::string(trimBlanks(field.substr(0, end)));
}

// --- Header lines -------------------------------------------------------------

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> all;
  std::size_t pos = 0;
  while (true) {
    pos = text.find_first_not_of(" \t", pos);
    if (pos == std::string_view::npos) break;
    std::size_t end = std::min(text.find_first_of(" \t", pos), text.size());
    all.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return all;
}

// "2024 1 22"; false for anything else.
bool parseDate(std::string_view text, std::int64_t (&date)[3]) {
  std::vector<std::string_view> w = words(text);
  if (w.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!parseInteger(w[i], date[i])) return false;
  }
  return true;
}

struct Region {
  std::int64_t number = 0;
  std::string name;
  // The atomic number the definition names (0 where it names none), and
  // the dwell time per point in s (NaN where not given).
  std::int64_t atomicNumber = 0;
  double dwell = std::numeric_limits<double>::quiet_NaN();
  std::int64_t points = 0;
  double step = 0.0;
  double start = 0.0;
  // Where its data lies, from the binary part: the trace's offset and value
  // size, and the number of cycles (1 outside a depth profile).
  bool traced = false;
  std::uint64_t offset = 0;
  std::uint64_t valueSize = 0;
  std::int64_t cycles = 0;
  std::string unit;
};

struct Header {
  bool techniqueGiven = false;
  std::string technique;
  std::string fileDescription;
  std::string sampleId;
  bool acquisitionDateGiven = false;
  std::int64_t acquisitionDate[3] = {0, 0, 0};
  bool fileDateGiven = false;
  std::int64_t fileDate[3] = {0, 0, 0};
  // The X-ray source's energy in eV; NaN where not given.
  double excitation = std::numeric_limits<double>::quiet_NaN();
  std::int64_t declaredRegions = -1;
  std::int64_t declaredRegionsLine = 0;
  std::vector<Region> regions;
  // The place in `regions` of each region number.
  std::unordered_map<std::int64_t, std::size_t> regionOf;
  // Where the binary part starts.
  std::size_t binaryStart = 0;
};

// Keeps the first fault met; every later one is the consequence of it.
class Faults {
 public:
  bool ok() const { return error_.kind == ReadError::Kind::none; }
  const ReadError& error() const { return error_; }
  bool broken(std::int64_t line) {
    if (ok()) error_ = {ReadError::Kind::format, line, {}};
    return false;
  }
  bool unsupported(std::string what) {
    if (ok()) error_ = {ReadError::Kind::unsupported, 0, std::move(what)};
    return false;
  }

 private:
  ReadError error_;
};

// "SpectralRegDef: 2 2 C1s 6 201 -0.100 298.000 278.000 298.000 278.000
// 0.250 23.50 none": number, number again, name, atomic number, points,
// step, start, stop, start and stop again, dwell time (s), pass energy.
// An atomic number or a dwell time that is no positive number is none.
bool readRegion(std::string_view value, Region& r) {
  std::vector<std::string_view> w = words(value);
  if (w.size() < 8) return false;
  r.name = std::string(w[2]);
  if (!parseInteger(w[3], r.atomicNumber) || r.atomicNumber < 0) r.atomicNumber = 0;
  double dwell = 0.0;
  if (w.size() >= 12 && parseReal(w[10], dwell) && std::isfinite(dwell) && dwell > 0.0) r.dwell = dwell;
  return parseInteger(w[0], r.number) && r.number >= 1 && parseInteger(w[4], r.points) && r.points >= 0 &&
         r.points <= std::numeric_limits<std::uint32_t>::max() && parseReal(w[5], r.step) &&
         parseReal(w[6], r.start);
}

bool readHeader(std::string_view bytes, Header& h, Faults& faults) {
  std::size_t pos = bytes.size() - withoutByteOrderMark(bytes).size();
  // The header is text, which a byte 0x1A ends, as it ends every text file
  // (and the look at the file's start that found it a PHI file).
  const std::string_view header = bytes.substr(0, bytes.find('\x1A'));
  for (std::int64_t line = 1;; ++line) {
    std::size_t lf = header.find('\n', pos);
    // Cut short before the end of the header.
    if (lf == std::string_view::npos) return faults.broken(0);
    std::string_view text = bytes.substr(pos, lf - pos);
    pos = lf + 1;
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (text.size() > kMaxPhiLine) return faults.broken(line);
    text = trimBlanks(text);
    if (line == 1) {
      if (text != kStartLine) return faults.broken(line);
      continue;
    }
    if (text == kEndLine) break;
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view key = trimBlanks(text.substr(0, colon));
    std::string_view value = trimBlanks(text.substr(colon + 1));
    if (key == "Technique") {
      h.techniqueGiven = true;
      h.technique = std::string(value);
    } else if (key == "FileDesc") {
      h.fileDescription = std::string(value);
    } else if (key == "SampleID") {
      h.sampleId = std::string(value);
    } else if (key == "AcqFileDate") {
      h.acquisitionDateGiven = parseDate(value, h.acquisitionDate);
    } else if (key == "FileDate") {
      h.fileDateGiven = parseDate(value, h.fileDate);
    } else if (key == "XraySource") {
      // "Al 1486.6 mono": the anode, then the energy in eV.
      std::vector<std::string_view> w = words(value);
      double energy = 0.0;
      if (w.size() >= 2 && parseReal(w[1], energy) && std::isfinite(energy) && energy > 0.0) h.excitation = energy;
    } else if (key == "NoSpectralReg") {
      if (!parseInteger(value, h.declaredRegions) || h.declaredRegions < 0) return faults.broken(line);
      h.declaredRegionsLine = line;
    } else if (key == "SpectralRegDef") {
      Region r;
      if (!readRegion(value, r)) return faults.broken(line);
      if (!h.regionOf.try_emplace(r.number, h.regions.size()).second) return faults.broken(line);
      h.regions.push_back(std::move(r));
    }
  }
  h.binaryStart = pos;
  if (h.declaredRegions >= 0 && static_cast<std::size_t>(h.declaredRegions) != h.regions.size()) {
    return faults.broken(h.declaredRegionsLine);
  }
  if (h.technique != "XPS" && h.technique != "UPS") {
    return faults.unsupported("Technik " + (h.techniqueGiven ? h.technique : std::string("unbekannt")));
  }
  return true;
}

// --- Binary part ----------------------------------------------------------------

struct Trace {
  std::uint64_t region = 0;
  std::uint64_t points = 0;
  std::uint64_t count = 0;  // along the second axis
  std::string firstAxis;
  std::string secondAxis;
  std::string unit;
  std::string type;
  std::uint64_t valueSize = 0;  // 0 for a type not read
  std::uint64_t bytes = 0;
  std::uint64_t offset = 0;
};

// Whether points * count values of `size` bytes are exactly `bytes` bytes.
bool holds(std::uint64_t bytes, std::uint64_t points, std::uint64_t count, std::uint64_t size) {
  if (points == 0 || count == 0) return bytes == 0;
  // points < 2^32 and size <= 8: no overflow before the division.
  std::uint64_t perItem = points * size;
  return bytes % perItem == 0 && bytes / perItem == count;
}

// Whether the traces' data, each from its offset to its end, lie within the
// binary part as a real file lays them out: none overlapping another, and
// no more than kMaxTrailingBytes after the last.
bool fillsBinaryPart(std::vector<std::pair<std::uint64_t, std::uint64_t>>& extents, std::uint64_t dataStart,
                     std::uint64_t size) {
  std::sort(extents.begin(), extents.end());
  std::uint64_t end = dataStart;
  for (const auto& [offset, last] : extents) {
    if (offset < end) return false;
    end = last;
  }
  return end <= size && size - end <= kMaxTrailingBytes;
}

// Reads the trace headers, checks that every trace's data lies within the
// binary part, and finds each region's data. Gives the trace of sputter
// times of a depth profile, if any, in `sputter`.
bool readTraces(std::string_view data, Header& h, Faults& faults, Trace& sputter, bool& profile) {
  const std::uint64_t size = data.size();
  if (size < kMinDataHeader) return faults.broken(0);
  const std::uint64_t traces = u32At(data, 4);
  const std::uint64_t headers = u32At(data, 8);
  const std::uint64_t dataHeader = u32At(data, 12);
  if (dataHeader < kMinDataHeader || dataHeader > size || headers > size - dataHeader) return faults.broken(0);
  if (traces == 0 ? headers != 0 : headers % traces != 0 || headers / traces < kMinTraceHeader) {
    return faults.broken(0);
  }
  const std::uint64_t entry = traces == 0 ? 0 : headers / traces;
  const std::uint64_t dataStart = dataHeader + headers;
  // Where each trace's data lies, to see that they fill the binary part.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> extents;

  for (std::uint64_t t = 0; t < traces; ++t) {
    const std::size_t at = static_cast<std::size_t>(dataHeader + t * entry);
    Trace tr;
    tr.region = u32At(data, at + 0x0C);
    tr.points = u32At(data, at + 0x14);
    tr.count = u32At(data, at + 0x18);
    tr.firstAxis = textAt(data, at + 0x20, 4);
    tr.secondAxis = textAt(data, at + 0x28, 4);
    tr.unit = textAt(data, at + 0x38, 16);
    tr.type = textAt(data, at + 0x48, 4);
    tr.valueSize = tr.type == "f4" ? 4 : tr.type == "f8" ? 8 : 0;
    tr.bytes = u32At(data, at + 0x4C);
    tr.offset = u32At(data, at + 0x50);
    // No trace's data may lie in the headers or past the end of the file.
    if (tr.offset < dataStart || tr.offset > size || tr.bytes > size - tr.offset) return faults.broken(0);
    if (tr.bytes > 0) extents.emplace_back(tr.offset, tr.offset + tr.bytes);

    if (tr.region == 0) {
      bool sputterTimes = tr.firstAxis == "cyc" && tr.secondAxis == "reg" && tr.unit == "s" && tr.valueSize != 0 &&
                          holds(tr.bytes, tr.points, tr.count, tr.valueSize);
      if (sputterTimes && sputter.valueSize == 0) sputter = std::move(tr);
      continue;
    }
    auto found = h.regionOf.find(static_cast<std::int64_t>(tr.region));
    // A trace of a region that the header does not define, or a second one.
    if (found == h.regionOf.end() || h.regions[found->second].traced) return faults.broken(0);
    Region* r = &h.regions[found->second];
    if (tr.valueSize == 0) return faults.unsupported("Datentyp " + tr.type);
    // A region that the header defines holds one spectrum at least.
    if (tr.count == 0) return faults.broken(0);
    const bool cycles = tr.secondAxis == "cyc";
    if (!cycles && tr.count != 1) {
      if (tr.secondAxis == "sar") return faults.unsupported(std::to_string(tr.count) + " Messfl\xE4" "chen");
      return faults.unsupported("Achse " + tr.secondAxis + " mit " + std::to_string(tr.count) + " Werten");
    }
    if (static_cast<std::uint64_t>(r->points) != tr.points) return faults.broken(0);
    if (!holds(tr.bytes, tr.points, tr.count, tr.valueSize)) return faults.broken(0);
    profile = profile || cycles;
    r->traced = true;
    r->offset = tr.offset;
    r->valueSize = tr.valueSize;
    r->cycles = static_cast<std::int64_t>(tr.count);
    r->unit = std::move(tr.unit);
  }
  for (const Region& r : h.regions) {
    if (!r.traced) return faults.broken(0);
  }
  return fillsBinaryPart(extents, dataStart, size) || faults.broken(0);
}

// The sputter time of the region at `index` (in the order of the header)
// in a cycle; NaN where the trace gives none.
double sputterTime(std::string_view data, const Trace& sputter, std::size_t index, std::int64_t cycle) {
  const std::uint64_t c = static_cast<std::uint64_t>(cycle);
  if (sputter.valueSize == 0 || index >= sputter.count || c >= sputter.points) return std::nan("");
  const std::uint64_t at = sputter.offset + (index * sputter.points + c) * sputter.valueSize;
  // A time of -0 is 0.
  return valueAt(data, static_cast<std::size_t>(at), sputter.valueSize) + 0.0;
}

// Reads the spectra of a whole file into `file`; the error that refuses it,
// if any, with whatever was read before it left in `file`.
ReadError readSpectra(std::string_view bytes, std::int64_t maxPoints, SpectrumFile& file) {
  Faults faults;
  Header h;
  Trace sputter;
  bool profile = false;
  if (!readHeader(bytes, h, faults) || !readTraces(bytes.substr(h.binaryStart), h, faults, sputter, profile)) {
    return faults.error();
  }
  const std::string_view data = bytes.substr(h.binaryStart);

  const bool sputterTimes = profile && sputter.valueSize != 0;
  if (sputterTimes) file.variables.push_back({"Sputterzeit", sputter.unit});
  if (profile) file.variables.push_back({"Zyklus", ""});
  const std::string& description = h.fileDescription.empty() ? h.sampleId : h.fileDescription;
  const std::int64_t* date = h.acquisitionDateGiven ? h.acquisitionDate : h.fileDate;
  const bool dated = h.acquisitionDateGiven || h.fileDateGiven;

  // As acquired: every region of a cycle before the next cycle. The regions
  // still to give a spectrum are kept apart, so that a region of many cycles
  // beside many of one takes no time over the others.
  std::vector<std::size_t> acquiring(h.regions.size());
  for (std::size_t k = 0; k < acquiring.size(); ++k) acquiring[k] = k;
  for (std::int64_t cycle = 0; !acquiring.empty(); ++cycle) {
    std::erase_if(acquiring, [&](std::size_t k) { return cycle >= h.regions[k].cycles; });
    for (std::size_t k : acquiring) {
      const Region& r = h.regions[k];
      Spectrum& s = file.spectra.emplace_back();
      s.name = r.name;
      s.description = description;
      if (dated) {
        s.year = date[0];
        s.month = date[1];
        s.day = date[2];
      }
      s.abscissaLabel = "Binding Energy";
      s.abscissa = Abscissa::bindingEnergy;
      s.countsUnit = r.unit;
      // PHI stores count rates, in "c/s".
      s.countsPerSecond = namesCountRate(r.unit);
      s.excitationEnergy = h.excitation;
      s.dwellTime = r.dwell;
      s.atomicNumber = r.atomicNumber;
      if (sputterTimes) s.variables.push_back(sputterTime(data, sputter, k, cycle));
      if (profile) s.variables.push_back(static_cast<double>(cycle + 1));
      s.points = r.points;
      auto energyAt = [&](std::int64_t i) { return narrow(regularAxisAt(r.start, r.step, i)); };
      if (s.points > 0) {
        s.firstEnergy = energyAt(0);
        s.lastEnergy = energyAt(s.points - 1);
      }
      if (file.valuesKept && s.points > maxPoints - file.totalPoints) dropValues(file);
      file.totalPoints += s.points;
      const bool keep = file.valuesKept;
      // As many values as the file was found to hold.
      if (keep) {
        s.counts.resize(static_cast<std::size_t>(s.points));
        s.energies.resize(static_cast<std::size_t>(s.points));
      }
      const std::uint64_t first = r.offset + static_cast<std::uint64_t>(cycle * r.points) * r.valueSize;
      for (std::int64_t i = 0; i < s.points; ++i) {
        const std::uint64_t at = first + static_cast<std::uint64_t>(i) * r.valueSize;
        const double value = valueAt(data, static_cast<std::size_t>(at), r.valueSize);
        // No instrument stores a count that is not a number.
        if (!std::isfinite(value)) {
          faults.broken(0);
          return faults.error();
        }
        if (!keep) continue;
        const std::size_t p = static_cast<std::size_t>(i);
        s.counts[p] = narrow(value);
        s.energies[p] = energyAt(i);
      }
      orderFromHighBindingEnergy(s);
    }
  }
  return {};
}

}  // namespace

bool looksLikePhi(LineReader& f) {
  std::string_view bytes = withoutByteOrderMark(f.peek(kByteOrderMark.size() + kStartLine.size() + 2));
  if (!bytes.starts_with(kStartLine)) return false;
  bytes.remove_prefix(kStartLine.size());
  return bytes.empty() || bytes.starts_with('\n') || bytes.starts_with("\r\n");
}

SpectrumFile readPhi(std::string_view bytes, std::int64_t maxPoints) {
  SpectrumFile file;
  ReadError error = readSpectra(bytes, maxPoints, file);
  return keptOrRefused(std::move(file), std::move(error));
}

}  // namespace kanwand
