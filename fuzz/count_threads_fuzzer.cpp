// A .VIR measurement from arbitrary bytes with its counts parsed by worker
// threads in blocks of whole lines, as the tool parses those of a large
// measurement, but from the first channel on and in blocks of a few hundred
// bytes, so that a small input is parsed in several blocks by several
// threads. Checks every value, bit for bit, and the reader's state after
// the measurement (failed or ended, and every line that would come after)
// against the reading line by line: from memory, and from a file through
// the input that the tool reads a file with. Any broken invariant stops the
// run with a trap.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/input.h"
#include "measurement/line_reader.h"
#include "measurement/measurement.h"
#include "memory_file.h"

using namespace kanwand;

namespace {

using fuzz::hashOf;
using fuzz::MemoryFile;

// Room for a count on every line of the longest input (-max_len=65536); a
// larger count is passed over the same way whatever the threads.
constexpr std::int32_t kFuzzMaxChannels = std::int32_t{1} << 17;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

template <typename T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// What a read leaves: the measurement, the reader's state, and the lines
// after it.
struct Read {
  Measurement m;
  bool failed = false;
  bool finished = false;
  bool readError = false;
  std::string rest;
};

Read readWith(LineReader& f, const CountThreads& threads) {
  Read r;
  r.m = readMeasurement(f, kFuzzMaxChannels, threads);
  r.failed = f.failed();
  r.finished = f.finished();
  r.readError = f.readError();
  std::string_view line;
  LineReader::LongLine got;
  while ((got = f.readLongLine(line, 1000)) != LineReader::LongLine::ended) {
    r.rest += got == LineReader::LongLine::tooLong ? "(too long)" : std::string(line);
    r.rest += f.lineEnded() ? "|\n" : "\n";
  }
  return r;
}

void checkSame(const Read& a, const Read& b) {
  check(a.m.channels == b.m.channels);
  check(sameBits(a.m.counts, b.m.counts));
  check(sameBits(a.m.numbers, b.m.numbers));
  check(a.m.texts == b.m.texts);
  check(a.failed == b.failed && a.finished == b.finished && a.readError == b.readError);
  check(a.rest == b.rest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const MemoryFile file;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  LineReader lines(bytes);
  const Read expected = readWith(lines, {.fromChannels = std::numeric_limits<std::int32_t>::max()});

  // 1 to 3 workers from memory, 0 to 3 from the file (with none the calling
  // thread parses every block), in blocks from the smallest, a line of the
  // longest length with its CR LF, to 1 KiB more.
  std::uint64_t hash = hashOf(bytes);
  auto take = [&hash](std::uint64_t n) {
    const std::uint64_t value = hash % n;
    hash /= n;
    return value;
  };
  constexpr std::size_t kSmallest = LineReader::kMaxLine + 2;
  for (int run = 0; run < 2; ++run) {
    const CountThreads threads{.fromChannels = 0,
                               .workers = static_cast<unsigned>(run == 0 ? 1 + take(3) : take(4)),
                               .blockBytes = kSmallest + static_cast<std::size_t>(take(1024))};
    if (run == 0) {
      LineReader memory(bytes);
      checkSame(readWith(memory, threads), expected);
    } else {
      // From a file, its first bytes held at once up to a place within it,
      // the rest read on from the file.
      check(file.write(bytes));
      std::unique_ptr<Input> input = Input::open(file.name, 1 + static_cast<std::size_t>(take(size + 1)));
      check(input != nullptr);
      checkSame(readWith(input->lines(), threads), expected);
      check(!input->readError());
    }
  }
  return 0;
}
