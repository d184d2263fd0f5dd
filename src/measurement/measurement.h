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
#include <optional>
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

// How the count lines are parsed. Below `fromChannels` channels the calling
// thread parses each line as it takes it. From there on it takes them in
// blocks of whole lines of at most `blockBytes` bytes (at least
// LineReader::kMaxLine + 2, the longest line with its CR LF) and hands them
// to `workers` threads, parsing some itself while they are busy; with 0
// workers it parses every block itself. Without a figure for the workers
// there is one per further hardware thread, and where there is none, every
// line is parsed as it is taken. The values, the reader's state after them
// and everything read later depend on none of these figures.
struct CountThreads {
  std::int32_t fromChannels = std::int32_t{1} << 16;
  std::optional<unsigned> workers;
  std::size_t blockBytes = std::size_t{1} << 20;
};

// Reads a whole measurement. For a channel count above maxChannels the
// count lines are passed over without being kept, so that the header is
// still read from where the file puts it.
Measurement readMeasurement(LineReader& f, std::int32_t maxChannels = kMaxChannels, CountThreads threads = {});

}  // namespace kanwand
