// The conversion of a Scienta SES text export from arbitrary bytes to
// project text, all in memory: detection, reader, report, messages,
// processing and project writer, as the tool runs them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/scienta_ses.h"
#include "measurement/line_reader.h"
#include "spectrum_checks.h"

using namespace kanwand;
using namespace kanwand::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t inputLines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;

  LineReader f(bytes);
  bool detected = looksLikeScientaSes(f);
  SpectrumFile file = readScientaSes(f, kMaxPoints);
  check(file.format == "Scienta-SES");
  switch (file.error.kind) {
    case ReadError::Kind::format:
      check(file.error.line >= 1 && static_cast<std::size_t>(file.error.line) <= inputLines + 1);
      break;
    case ReadError::Kind::unsupported:
      check(file.error.what.starts_with("Dimension ") && oneLine(file.error.what));
      break;
    case ReadError::Kind::none:
      // A region gives spectra only from its first data line on.
      for (const Spectrum& s : file.spectra) check(s.points >= 1);
      break;
  }
  // What detection takes, the reader takes past its first line.
  if (detected) check(!(file.error.kind == ReadError::Kind::format && file.error.line == 1));

  checkConversion(file, "fuzz.txt");
  return 0;
}
