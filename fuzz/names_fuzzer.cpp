// Name completion, the project name and the console texts built from names.
//
// Input: the name, optionally followed by a zero byte and the measurement
// shown in the report: channel count (4 bytes, little-endian), the bit
// patterns of the start and end energy (4 bytes each), then the header text
// (all three report texts). Missing bytes count as 0.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kanwand/report.h"
#include "kanwand/source_name.h"
#include "measurement/measurement.h"
#include "project/number_text.h"
#include "project/project_writer.h"

namespace {

using namespace kanwand;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::uint32_t takeWord(std::string_view& rest) {
  std::uint32_t word = 0;
  for (int k = 0; k < 4 && !rest.empty(); ++k) {
    word |= std::uint32_t{static_cast<unsigned char>(rest.front())} << (8 * k);
    rest.remove_prefix(1);
  }
  return word;
}

std::size_t countLf(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool endsInXy(const std::string& name) {
  std::size_t n = name.size();
  return n >= 3 && name[n - 3] == '.' && (name[n - 2] == 'x' || name[n - 2] == 'X') &&
         (name[n - 1] == 'y' || name[n - 1] == 'Y');
}

// projectName replaces the last three characters by "qti", or the "xy" of
// a name ending in ".xy" by "qti"; a shorter name gets ".qti" appended.
void checkProjectName(const std::string& source) {
  std::string project = projectName(source);
  std::size_t kept = endsInXy(source) ? source.size() - 2 : source.size() - 3;
  if (source.size() >= 3) {
    check(project.size() == kept + 3);
    check(project.ends_with("qti"));
    check(std::string_view(project).substr(0, kept) == std::string_view(source).substr(0, kept));
  } else {
    check(project == source + ".qti");
  }
}

void checkCompletion(const std::string& given) {
  std::string completed = completeSourceName(given);
  check(completed == given || completed == given + ".VIR");
  check(completed.starts_with(given));
  check(completeSourceName(completed) == completed);
  // A name ending in an upper-case R or in ".xy", or with a dot fourth from
  // the end, is taken as it is.
  if (given.ends_with('R') || endsInXy(given) || (given.size() >= 4 && given[given.size() - 4] == '.')) {
    check(completed == given);
  }
  checkProjectName(given);
  checkProjectName(completed);
}

void checkTexts(const std::string& name, const Measurement& m, std::string_view text) {
  const std::string rule = std::string(60, '-') + "\n";
  std::string report = formatReport(name, m);
  check(report.starts_with(rule) && report.ends_with(rule));
  // Seven lines, plus whatever line ends the name and the texts bring.
  check(countLf(report) == 7 + countLf(name) + 3 * countLf(text));
  check(report.find("In der Datei " + name + " sind folgende Messdaten enthalten:\n") ==
        rule.size());
  check(report.find("Es wurden " + std::to_string(m.channels) + " Kan") != std::string::npos);

  std::string error = channelCountError(name, m.channels);
  check(error.empty() == (m.channels >= kMinChannels && m.channels <= kMaxChannels));
  if (!error.empty()) {
    check(error.starts_with("Die Datei " + name + " enth"));
    check(error.find("(" + std::to_string(m.channels) + ", ") != std::string::npos);
  }

  std::string project = projectName(name);
  check(openError(name).starts_with("Die Datei " + name + " kann nicht ge"));
  check(writeError(project) == "Die Datei " + project + " kann nicht geschrieben werden.");
  check(overwriteError(project).starts_with("Die Projektdatei " + project + " w"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t zero = input.find('\0');
  std::string name(input.substr(0, zero));
  std::string_view rest = zero == std::string_view::npos ? std::string_view{} : input.substr(zero + 1);

  checkCompletion(name);

  Measurement m;
  m.channels = static_cast<std::int32_t>(takeWord(rest));
  m.numbers[4] = std::bit_cast<float>(takeWord(rest));
  m.numbers[5] = std::bit_cast<float>(takeWord(rest));
  std::string text(rest);
  m.texts[0] = m.texts[5] = m.texts[6] = text;

  checkTexts(name, m, text);
  checkTexts(completeSourceName(name), m, text);
  return 0;
}
