// The conversion of a measurement from arbitrary bytes to project text, all
// in memory: reader, report, channel check, processing and project writer,
// as the tool runs them. Any broken invariant stops the run with a trap.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "kanwand/report.h"
#include "measurement/line_reader.h"
#include "measurement/measurement.h"
#include "project/number_text.h"
#include "project/project_writer.h"
#include "spectrum/processing.h"

namespace {

using namespace kanwand;

// A larger table only takes longer to convert; it reaches no code that a
// smaller one misses (under the sanitizers one conversion of 10000 rows
// takes some 10 ms, one of 200000 rows half a second). The reader keeps no
// counts above this either, so a declared count never allocates more than
// this many floats.
constexpr std::int32_t kFuzzMaxChannels = 10000;

constexpr std::string_view kSourceName = "fuzz.VIR";
constexpr std::string_view kLogTail = "<log>\r\n</log>\r\n";
constexpr std::size_t kTemplateLines = 17;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The checks of the output run over every byte of it; tracing their
// comparisons for coverage would only slow the run down several times.
#define KANWAND_NO_COVERAGE __attribute__((no_sanitize("coverage")))

// Every line the reader gives lies in the input, is at most kMaxLine bytes
// long, holds no LF and no zero byte; each line takes at least one byte, so
// there are at most size + 1 of them, and none once the reader is finished.
void checkLines(std::string_view bytes) {
  LineReader f(bytes);
  std::size_t lines = 0;
  while (!f.finished()) {
    std::string_view line = f.readLine();
    check(++lines <= bytes.size() + 1);
    check(line.size() <= LineReader::kMaxLine);
    check(line.find('\n') == std::string_view::npos);
    check(line.find('\0') == std::string_view::npos);
    if (!line.empty()) {
      check(line.data() >= bytes.data() && line.data() + line.size() <= bytes.data() + bytes.size());
    }
  }
  check(f.readLine().empty());
}

void checkMeasurement(const Measurement& m) {
  bool kept = m.channels > 0 && m.channels <= kFuzzMaxChannels;
  check(m.counts.size() == (kept ? static_cast<std::size_t>(m.channels) : 0));
  for (const std::string& text : m.texts) {
    check(!text.empty());
    check(text.size() <= LineReader::kMaxLine);
    check(text.find('\n') == std::string::npos);
    check(text.find('\0') == std::string::npos);
  }
}

void checkReport(const std::string& report, const Measurement& m) {
  const std::string rule = std::string(60, '-') + "\n";
  check(std::count(report.begin(), report.end(), '\n') == 7);
  check(report.back() == '\n');
  check(report.starts_with(rule) && report.ends_with(rule));
  check(report.find("Es wurden " + intText(m.channels) + " Kan") != std::string::npos);
}

void checkChannelError(const std::string& error, std::int32_t channels) {
  bool fine = channels >= kMinChannels && channels <= kMaxChannels;
  check(error.empty() == fine);
  if (!fine) {
    check(error.starts_with("Die Datei " + std::string(kSourceName) + " enth"));
    check(error.find("(" + intText(channels) + ", ") != std::string::npos);
    check(error.find('\n') == std::string::npos);
  }
}

KANWAND_NO_COVERAGE bool isNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'i' ||
         c == 'n' || c == 'f' || c == 'a';
}

// 17 template lines around n data rows, every line ending in CR LF and no
// CR or LF anywhere else; each data row is its index and six numbers,
// TAB-separated.
KANWAND_NO_COVERAGE void checkProject(std::string_view text, std::size_t rows) {
  check(text.ends_with(kLogTail));
  check(text.starts_with("QtiPlot 0.8.6 project file \r\n"));

  std::size_t lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      check(i > 0 && text[i - 1] == '\r');
      check(i < 2 || text[i - 2] != '\r');
      ++lines;
    } else if (text[i] == '\r') {
      check(i + 1 < text.size() && text[i + 1] == '\n');
    }
  }
  check(lines == kTemplateLines + rows);

  check(text.find("\r\nTabelle1\t" + intText(static_cast<std::int64_t>(rows)) + "\t6\t") !=
        std::string_view::npos);

  constexpr std::string_view kDataHead = "\r\n<data>\r\n";
  constexpr std::string_view kDataTail = "</data>\r\n</table>\r\n";
  std::size_t begin = text.find(kDataHead);
  check(begin != std::string_view::npos);
  begin += kDataHead.size();
  std::size_t end = text.size() - kLogTail.size() - kDataTail.size();
  check(begin <= end && text.substr(end, kDataTail.size()) == kDataTail);

  std::size_t row = 0;
  std::string_view data = text.substr(begin, end - begin);
  while (!data.empty()) {
    std::size_t eol = data.find("\r\n");
    check(eol != std::string_view::npos);
    std::string_view line = data.substr(0, eol);
    data.remove_prefix(eol + 2);

    std::size_t fields = 0;
    while (true) {
      std::size_t tab = line.find('\t');
      std::string_view field = line.substr(0, tab);
      check(!field.empty());
      if (fields == 0) {
        check(field == intText(static_cast<std::int64_t>(row)));
      } else {
        check(std::all_of(field.begin(), field.end(), isNumberChar));
      }
      ++fields;
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    check(fields == 7);
    ++row;
  }
  check(row == rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  checkLines(bytes);

  LineReader f(bytes);
  Measurement m = readMeasurement(f, kFuzzMaxChannels);
  checkMeasurement(m);

  const std::string name(kSourceName);
  checkReport(formatReport(name, m), m);

  std::string error = channelCountError(name, m.channels);
  checkChannelError(error, m.channels);
  if (!error.empty() || m.channels > kFuzzMaxChannels) return 0;

  std::size_t rows = m.counts.size();
  SpectrumTable table = computeSpectrum(std::move(m.counts), m.startEnergy(), m.endEnergy());
  check(table.rows() == rows);
  for (const std::vector<float>* column : table.columns()) check(column->size() == rows);

  StringSink sink;
  check(writeProject(sink, table, "kanwand"));
  checkProject(sink.text, rows);
  return 0;
}
