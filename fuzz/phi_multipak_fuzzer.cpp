// The conversion of a PHI MultiPak file from arbitrary bytes to project
// text, all in memory: detection, reader, report, messages, processing and
// project writer, as the tool runs them. Any broken invariant stops the run
// with a trap.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kanwand/report.h"
#include "measurement/line_reader.h"
#include "measurement/phi_multipak.h"
#include "project/number_text.h"
#include "project/project_writer.h"
#include "spectrum/processing.h"

namespace {

using namespace kanwand;

// More points only take longer to convert and reach no further code; the
// reader keeps no values beyond this.
constexpr std::int64_t kFuzzMaxPoints = 10000;

constexpr std::string_view kSourceName = "fuzz.spe";

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool oneLine(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

bool sameFloat(float a, float b) { return a == b || (a != a && b != b); }

void checkFile(const SpectrumFile& file, std::size_t inputLines) {
  check(file.format == "PHI-MultiPak");
  switch (file.error.kind) {
    case ReadError::Kind::format:
      check(file.error.line >= 0 && static_cast<std::size_t>(file.error.line) <= inputLines);
      return;
    case ReadError::Kind::unsupported:
      check(file.error.what.starts_with("Technik ") || file.error.what.starts_with("Datentyp ") ||
            file.error.what.starts_with("Achse ") || file.error.what.ends_with(" Messfl\xE4" "chen"));
      return;
    case ReadError::Kind::none:
      break;
  }
  std::int64_t total = 0;
  for (const Spectrum& s : file.spectra) {
    check(s.points >= 0);
    total += s.points;
    check(s.variables.size() == file.variables.size());
    std::size_t kept = file.valuesKept ? static_cast<std::size_t>(s.points) : 0;
    check(s.counts.size() == kept && s.energies.size() == kept);
    if (kept > 0) {
      check(sameFloat(s.firstEnergy, s.energies.front()));
      check(sameFloat(s.lastEnergy, s.energies.back()));
    }
    for (float count : s.counts) check(!std::isnan(count));
    // Binding energy, from its highest value.
    check(s.abscissa == Abscissa::bindingEnergy);
    check(!(s.firstEnergy < s.lastEnergy));
  }
  check(total == file.totalPoints);
  check(file.valuesKept == (total <= kFuzzMaxPoints));
}

// Two lines before the tables, two after, and per table 13 lines around its
// rows; every line ends in CR LF.
void checkProject(std::string_view text, const std::vector<SpectrumTable>& tables) {
  std::size_t lines = 4;
  for (const SpectrumTable& t : tables) lines += 13 + t.rows();
  check(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) == lines);
  check(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')) == lines);
  check(text.starts_with("QtiPlot 0.8.6 project file \r\n<windows>\t" +
                         intText(static_cast<std::int64_t>(tables.size())) + "\r\n"));
  check(text.ends_with("<log>\r\n</log>\r\n"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t inputLines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));

  LineReader f(bytes);
  bool detected = looksLikePhi(f);
  SpectrumFile file = readPhi(bytes, kFuzzMaxPoints);
  checkFile(file, inputLines);
  // What detection takes for a PHI file has the reader's start line.
  if (detected) check(!(file.error.kind == ReadError::Kind::format && file.error.line == 1));

  const std::string name(kSourceName);
  if (file.error.kind != ReadError::Kind::none) {
    std::string message = formatError(name, file.format, file.error);
    check(message.starts_with("Die Datei " + name + " ") && message.ends_with(".") && oneLine(message));
    return 0;
  }

  std::string report = formatReport(name, file);
  check(static_cast<std::size_t>(std::count(report.begin(), report.end(), '\n')) == 7 * file.spectra.size());
  std::string error = channelCountError(name, file);
  if (!error.empty() || !file.valuesKept) {
    check(!error.empty() || file.totalPoints <= kMaxChannels);
    return 0;
  }

  std::vector<std::string> names = spectrumNames(file);
  std::vector<SpectrumTable> tables;
  std::vector<ProjectTable> windows;
  tables.reserve(file.spectra.size());
  for (std::size_t i = 0; i < file.spectra.size(); ++i) {
    Spectrum& s = file.spectra[i];
    std::string label = spectrumLabelLine(names[i]);
    check(oneLine(label) && std::count(label.begin(), label.end(), '\t') == 2);
    std::string comment = abscissaComment(s);
    tables.push_back(computeSpectrum(std::move(s.counts), std::move(s.energies)));
    for (const std::vector<float>* column : tables.back().columns()) {
      check(column->size() == tables.back().rows());
    }
    windows.push_back({&tables.back(), std::move(label), std::move(comment)});
  }
  StringSink sink;
  check(writeProject(sink, windows));
  checkProject(sink.text, tables);
  return 0;
}
