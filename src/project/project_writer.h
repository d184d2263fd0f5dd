// The QtiPlot 0.8.6 project text that holds the spectrum table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "spectrum/spectrum_table.h"

namespace kanwand {

// Where the project text goes. write() returns false once anything failed.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool write(const char* data, std::size_t size) = 0;
};

class StringSink : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override {
    text.append(data, size);
    return true;
  }
  std::string text;
};

// The project file's name: the source name with its last three characters
// replaced by "qti" (probe.VIR gives probe.qti, PROBER gives PROqti); a name
// of fewer than three characters gets ".qti" appended.
std::string projectName(const std::string& sourceName);

// Writes the whole project: the fixed template around one data row per
// channel, CR LF line ends, the window label naming the tool as invoked.
// Returns false when the sink failed. The rows are formatted by `workers`
// threads (see writeRows), by default one per hardware thread.
bool writeProject(ByteSink& out, const SpectrumTable& table, std::string_view windowLabel);
bool writeProject(ByteSink& out, const SpectrumTable& table, std::string_view windowLabel, unsigned workers);

}  // namespace kanwand
