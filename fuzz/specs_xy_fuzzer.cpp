// The conversion of a SPECS XY export from arbitrary bytes to project text,
// all in memory: detection, reader, report, messages, processing and
// project writer, as the tool runs them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/specs_xy.h"
#include "measurement/line_reader.h"
#include "spectrum_checks.h"

using namespace kanwand;
using namespace kanwand::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t inputLines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;

  LineReader f(bytes);
  bool detected = looksLikeSpecsXy(f);
  SpectrumFile file = readSpecsXy(f, kMaxPoints);
  check(file.format == "SPECS-XY");
  switch (file.error.kind) {
    case ReadError::Kind::format:
      check(file.error.line >= 1 && static_cast<std::size_t>(file.error.line) <= inputLines + 1);
      break;
    case ReadError::Kind::unsupported:
      check(file.error.what == "getrennte Kanaldaten");
      break;
    case ReadError::Kind::none:
      // A spectrum is made of a block's data lines, at least one, or is a
      // region's that holds none, which the file is refused for.
      for (const Spectrum& s : file.spectra) {
        check(s.points >= 0 && s.variables.size() == file.variables.size());
        if (s.points == 0) check(!channelCountError("fuzz.xy", file).empty());
      }
      break;
  }
  // Detection and reader agree on the first line (the reader refuses at
  // line 1 what detection does not take), for a first line within the
  // detection window and without a byte 0x1A.
  std::size_t firstEnd = bytes.find('\n');
  if (firstEnd != std::string_view::npos && firstEnd < 4000 &&
      bytes.substr(0, firstEnd).find('\x1A') == std::string_view::npos) {
    bool refusedFirst = file.error.kind == ReadError::Kind::format && file.error.line == 1;
    check(detected == !refusedFirst);
  }

  checkConversion(file, "fuzz.xy");
  return 0;
}
