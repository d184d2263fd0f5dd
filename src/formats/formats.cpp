#include "formats/formats.h"

#include <cstddef>
#include <optional>

#include "formats/igor.h"
#include "formats/phi_multipak.h"
#include "formats/scienta_ses.h"
#include "formats/specs_xy.h"
#include "formats/vamas.h"

namespace kanwand {

namespace {

// An Igor file is told from its first bytes and the headers of its records
// wherever it can be, so that a long file of another format is not read
// whole to find that it is none.
bool recognisesIgor(Input& input) {
  const std::optional<std::uint64_t> size = input.size();
  return size &&
         mayBeIgor([&input](std::uint64_t at, char* into, std::size_t count) { return input.readAt(at, into, count); },
                   *size) &&
         looksLikeIgor(input.bytes());
}

const Format kFormats[] = {
    {"Igor", recognisesIgor, [](Input& input, std::int64_t maxPoints) { return readIgor(input.bytes(), maxPoints); }},
    {"VAMAS", [](Input& input) { return looksLikeVamas(input.lines()); },
     [](Input& input, std::int64_t maxPoints) { return readVamas(input.lines(), maxPoints); }},
    {"Scienta-SES", [](Input& input) { return looksLikeScientaSes(input.lines()); },
     [](Input& input, std::int64_t maxPoints) { return readScientaSes(input.lines(), maxPoints); }},
    {"SPECS-XY", [](Input& input) { return looksLikeSpecsXy(input.lines()); },
     [](Input& input, std::int64_t maxPoints) { return readSpecsXy(input.lines(), maxPoints); }},
    {"PHI-MultiPak", [](Input& input) { return looksLikePhi(input.lines()); },
     [](Input& input, std::int64_t maxPoints) { return readPhi(input.bytes(), maxPoints); }},
};

}  // namespace

std::span<const Format> formats() { return kFormats; }

SpectrumFile readAs(const Format& format, Input& input, std::int64_t maxPoints) {
  SpectrumFile file = format.read(input, maxPoints);
  file.format = format.name;
  return file;
}

FileContent readFileContent(Input& input, std::int32_t maxPoints) {
  for (const Format& format : kFormats) {
    const bool recognised = format.recognises(input);
    // What was looked at may be any part of the file.
    if (input.readError()) return SpectrumFile{};
    if (recognised) return readAs(format, input, maxPoints);
  }
  return readMeasurement(input.lines(), maxPoints);
}

}  // namespace kanwand
