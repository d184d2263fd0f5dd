// The conversion of a PHI MultiPak file from arbitrary bytes to project
// text, all in memory: detection, reader, report, messages, processing and
// project writer, as the tool runs them.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/phi_multipak.h"
#include "measurement/line_reader.h"
#include "spectrum_checks.h"

using namespace kanwand;
using namespace kanwand::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t inputLines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));

  LineReader f(bytes);
  bool detected = looksLikePhi(f);
  SpectrumFile file = readPhi(bytes, kMaxPoints);
  check(file.format == "PHI-MultiPak");
  switch (file.error.kind) {
    case ReadError::Kind::format:
      // A header line, or 0 for the binary part.
      check(file.error.line >= 0 && static_cast<std::size_t>(file.error.line) <= inputLines);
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
  // What detection takes for a PHI file has the reader's start line.
  if (detected) check(!(file.error.kind == ReadError::Kind::format && file.error.line == 1));

  checkConversion(file, "fuzz.spe");
  return 0;
}
