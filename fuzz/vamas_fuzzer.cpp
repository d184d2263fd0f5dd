// The conversion of a VAMAS file from arbitrary bytes to project text, all
// in memory: detection, reader, report, messages, processing and project
// writer, as the tool runs them. Any broken invariant stops the run with a
// trap.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kanwand/report.h"
#include "measurement/line_reader.h"
#include "measurement/vamas.h"
#include "project/number_text.h"
#include "project/project_writer.h"
#include "spectrum/processing.h"

namespace {

using namespace kanwand;

// More points only take longer to convert and reach no further code; the
// reader keeps no values beyond this.
constexpr std::int64_t kFuzzMaxPoints = 10000;

constexpr std::string_view kSourceName = "fuzz.vms";

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool oneLine(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

bool sameFloat(float a, float b) { return a == b || (a != a && b != b); }

void checkFile(const SpectrumFile& file, std::size_t inputLines) {
  switch (file.error.kind) {
    case ReadError::Kind::format:
      check(file.error.line >= 1 && static_cast<std::size_t>(file.error.line) <= inputLines + 1);
      return;
    case ReadError::Kind::unsupported:
      check(file.error.what.starts_with("Modus ") || file.error.what.starts_with("Scanmodus ") ||
            file.error.what.starts_with("Technik ") || file.error.what.starts_with("Parameterliste "));
      return;
    case ReadError::Kind::none:
      break;
  }
  std::int64_t total = 0;
  for (const Spectrum& b : file.spectra) {
    check(b.points >= 0);
    total += b.points;
    std::size_t kept = file.valuesKept ? static_cast<std::size_t>(b.points) : 0;
    check(b.counts.size() == kept && b.energies.size() == kept);
    if (kept > 0) {
      check(sameFloat(b.firstEnergy, b.energies.front()));
      check(sameFloat(b.lastEnergy, b.energies.back()));
    }
    // Binding energy from its highest value, kinetic energy from its lowest.
    if (b.abscissa == Abscissa::bindingEnergy) check(!(b.firstEnergy < b.lastEnergy));
    if (b.abscissa == Abscissa::kineticEnergy) check(!(b.firstEnergy > b.lastEnergy));
    check(b.abscissa == abscissaOf(b.abscissaLabel, "XPS", 1486.6) || b.abscissa == Abscissa::kineticEnergy);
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
  for (std::size_t i = 0; i < tables.size(); ++i) {
    std::string head = "<table>\r\nTabelle" + intText(static_cast<std::int64_t>(i + 1)) + "\t" +
                       intText(static_cast<std::int64_t>(tables[i].rows())) + "\t6\t";
    check(text.find(head) != std::string_view::npos);
  }
  // The comments of a table stay six fields of one line.
  for (std::size_t at = text.find("\r\nComments\t"); at != std::string_view::npos;
       at = text.find("\r\nComments\t", at + 1)) {
    std::string_view line = text.substr(at + 2, text.find('\r', at + 2) - at - 2);
    check(std::count(line.begin(), line.end(), '\t') == 7);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t inputLines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;

  LineReader f(bytes);
  bool detected = looksLikeVamas(f);
  SpectrumFile file = readVamas(f, kFuzzMaxPoints);
  checkFile(file, inputLines);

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

  const std::string name(kSourceName);
  if (file.error.kind != ReadError::Kind::none) {
    std::string message = formatError(name, file.format, file.error);
    check(message.starts_with("Die Datei " + name + " ") && message.ends_with(").") && oneLine(message));
    return 0;
  }

  std::string report = formatReport(name, file);
  check(static_cast<std::size_t>(std::count(report.begin(), report.end(), '\n')) == 7 * file.spectra.size());
  std::string error = channelCountError(name, file);
  if (!error.empty() || !file.valuesKept) {
    check(!error.empty() || file.totalPoints <= kMaxChannels);
    return 0;
  }

  std::vector<SpectrumTable> tables;
  std::vector<ProjectTable> windows;
  tables.reserve(file.spectra.size());
  std::vector<std::string> names = spectrumNames(file);
  check(names.size() == file.spectra.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    Spectrum& block = file.spectra[i];
    // A name is never blank, never has blanks around it, and is one of its
    // own among the file's names.
    check(!names[i].empty() && names[i] == trimBlanks(names[i]));
    check(std::count(names.begin(), names.end(), names[i]) == 1);
    std::string label = spectrumLabelLine(names[i]);
    check(oneLine(label) && std::count(label.begin(), label.end(), '\t') == 2);
    std::string comment = abscissaComment(block);
    tables.push_back(computeSpectrum(std::move(block.counts), std::move(block.energies)));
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
