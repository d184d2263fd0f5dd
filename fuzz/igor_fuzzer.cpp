// The conversion of an Igor binary wave or packed experiment from arbitrary
// bytes to project text, all in memory: detection, reader, report,
// messages, processing and project writer, as the tool runs them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/igor.h"
#include "spectrum_checks.h"

using namespace kanwand;
using namespace kanwand::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // What the whole file shows to be an Igor file, its first bytes and the
  // headers of its records show may be one.
  const bool igor = looksLikeIgor(bytes);
  if (igor) check(mayBeIgor(bytes));

  SpectrumFile file = readIgor(bytes, kMaxPoints);
  check(file.format == "Igor");
  // A refused file carries nothing of what was read before its fault.
  if (file.error.kind != ReadError::Kind::none) {
    check(file.spectra.empty() && file.variables.empty() && file.totalPoints == 0);
  }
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

  checkConversion(file, "fuzz.ibw");
  return 0;
}
