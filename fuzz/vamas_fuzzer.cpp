// The conversion of a VAMAS file from arbitrary bytes to project text, all
// in memory: detection, reader, report, messages, processing and project
// writer, as the tool runs them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/vamas.h"
#include "measurement/line_reader.h"
#include "spectrum_checks.h"

using namespace kanwand;
using namespace kanwand::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t inputLines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;

  LineReader f(bytes);
  bool detected = looksLikeVamas(f);
  SpectrumFile file = readVamas(f, kMaxPoints);
  check(file.format == "VAMAS");
  switch (file.error.kind) {
    case ReadError::Kind::format:
      check(file.error.line >= 1 && static_cast<std::size_t>(file.error.line) <= inputLines + 1);
      break;
    case ReadError::Kind::unsupported:
      check(file.error.what.starts_with("Modus ") || file.error.what.starts_with("Scanmodus ") ||
            file.error.what.starts_with("Technik ") || file.error.what.starts_with("Parameterliste "));
      break;
    case ReadError::Kind::none:
      for (const Spectrum& b : file.spectra) {
        check(b.abscissa == abscissaOf(b.abscissaLabel, "XPS", 1486.6) || b.abscissa == Abscissa::kineticEnergy);
      }
      break;
  }

  // Detection and reader agree on the first line that is not blank: found
  // by a scan of their own here (a byte 0x1A ends the input, a zero byte a
  // line). Inputs as long as the detection window may hide a line from it.
  if (bytes.size() < 65536) {
    std::string_view rest = bytes.substr(0, bytes.find('\x1A'));
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    std::int64_t line = 0;
    bool format = false;
    bool found = false;
    while (!rest.empty() && !found) {
      ++line;
      std::string_view text = rest.substr(0, rest.find('\n'));
      rest.remove_prefix(std::min(rest.size(), text.size() + 1));
      text = text.substr(0, text.find('\0'));
      std::size_t first = text.find_first_not_of(" \t\r\v\f");
      if (first == std::string_view::npos) continue;
      found = true;
      text = text.substr(first, text.find_last_not_of(" \t\r\v\f") - first + 1);
      format = text == kVamasFormatLine;
    }
    check(detected == format);
    bool failedThere = file.error.kind == ReadError::Kind::format && file.error.line == line;
    if (found) check(failedThere == !format);
  }

  checkConversion(file, "fuzz.vms");
  return 0;
}
