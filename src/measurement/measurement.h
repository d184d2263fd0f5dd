// The contents of one measurement file and the sequence that reads them.
//
// Layout, one value per line: the channel count; one count per channel; ten
// header numbers (number 5 is the energy of the first channel, number 6 that
// of the last one, in eV); seven header texts (text 1 is the date, texts 6
// and 7 describe the measurement). No content makes reading fail: a missing
// line gives 0 or a single blank. A read error of the file ends the reading
// as well; the reader tells it (LineReader::readError), and what was read is
// then not the file's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "measurement/line_reader.h"

namespace kanwand {

// The processing needs five channels at each edge of the spectrum; beyond
// the upper limit a table would not fit in the memory of a bench computer.
inline constexpr std::int32_t kMinChannels = 5;
inline constexpr std::int32_t kMaxChannels = 100000000;

struct Measurement {
  std::int32_t channels = 0;
  // One value per channel, or none when the channel count is out of range.
  std::vector<float> counts;
  std::array<float, 10> numbers{};
  std::array<std::string, 7> texts;

  float startEnergy() const { return numbers[4]; }
  float endEnergy() const { return numbers[5]; }
  const std::string& date() const { return texts[0]; }
  const std::string& description1() const { return texts[5]; }
  const std::string& description2() const { return texts[6]; }
};

// How the count lines are parsed: in blocks of whole lines of at most
// `blockBytes` bytes (at least 512), which the calling thread takes from the
// reader and hands to `workers` threads, parsing some itself while they are
// busy. With 0 workers the calling thread parses every line. The values, the
// reader's state after them and everything read later do not depend on
// either figure.
struct CountThreads {
  unsigned workers = 0;
  std::size_t blockBytes = std::size_t{1} << 20;
};

// Reads a whole measurement. For a channel count above maxChannels the
// count lines are passed over without being kept, so that the header is
// still read from where the file puts it. The counts of a large measurement
// are parsed by one thread per further hardware thread.
Measurement readMeasurement(LineReader& f, std::int32_t maxChannels = kMaxChannels);
Measurement readMeasurement(LineReader& f, std::int32_t maxChannels, CountThreads threads);

}  // namespace kanwand
