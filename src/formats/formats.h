// The formats of several spectra that the tool reads, in one table, and the
// reading of a file by it: as the first format that recognises the file,
// or, where none does, as a .VIR measurement.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "formats/input.h"
#include "measurement/measurement.h"
#include "measurement/spectrum_file.h"

namespace kanwand {

struct Format {
  // The format's name in messages: "Die Datei x ist keine lesbare
  // VAMAS-Datei."
  std::string_view name;
  // Whether the input is a file of this format, from as little of it as
  // tells.
  bool (*recognises)(Input& input);
  // Reads the whole file, keeping values only while the points of all
  // spectra stay within maxPoints.
  SpectrumFile (*read)(Input& input, std::int64_t maxPoints);
};

// The table, in the order in which a file is tried.
std::span<const Format> formats();

// Reads the input as a file of the row's format, named after it.
SpectrumFile readAs(const Format& format, Input& input, std::int64_t maxPoints = kMaxChannels);

// What a file holds: a .VIR measurement, or the spectra of a file of one of
// the formats, named after its row.
using FileContent = std::variant<Measurement, SpectrumFile>;

// Reads the input as the first row of the table recognises it, or as a
// .VIR measurement where none does, keeping values only within maxPoints.
// Where the input's readError() is set afterwards, what came back is not
// the file's.
FileContent readFileContent(Input& input, std::int32_t maxPoints = kMaxChannels);

}  // namespace kanwand
