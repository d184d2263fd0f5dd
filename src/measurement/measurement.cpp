#include "measurement/measurement.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/column.h"
#include "base/numeric.h"
#include "base/threads.h"

namespace kanwand {

namespace {

constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

// Parses the whole lines of `bytes` (the last one may lack its line end)
// into out[0], out[1], ... as readLine and parseNumber take them one by one.
// Returns the index of the first line too long for readLine, after which
// nothing is parsed, or kNoLine. A zero byte cuts a line for readLine, but
// it is never part of a number, so the number is the same without the cut.
std::size_t parseCountLines(std::string_view bytes, float* out) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  for (std::size_t i = 0; p < end; ++i) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    std::size_t size = static_cast<std::size_t>((lf != nullptr ? lf : end) - p);
    if (lf != nullptr && size > 0 && p[size - 1] == '\r') --size;
    if (size > LineReader::kMaxLine) {
      out[i] = parseNumber({p, LineReader::kMaxLine});
      return i;
    }
    out[i] = parseNumber({p, size});
    if (lf == nullptr) break;
    p = lf + 1;
  }
  return kNoLine;
}

// One block of count lines: its bytes and the index of its first line.
struct CountBlock {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::size_t first = 0;
};

// The calling thread takes the blocks from the reader in order and queues
// them; the workers parse them into the counts, each block into its own
// range. Where every block is in use, the calling thread parses the oldest
// queued one itself. A line too long ends the reading at that line, however
// far the blocks went: the counts after it are set back to 0.
class CountParser {
 public:
  CountParser(std::vector<float>& counts, unsigned workers, std::size_t blockBytes)
      : counts_(counts), blockBytes_(std::max(blockBytes, LineReader::kMaxLine + 2)) {
    const std::size_t blocks = 2 * std::size_t{workers} + 2;
    for (std::size_t i = 0; i < blocks; ++i) free_.push_back(std::make_unique_for_overwrite<char[]>(blockBytes_));
    threads_ = startThreads(workers, [this] { work(); });
  }

  // Stops the workers and waits for them to end.
  ~CountParser() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  CountParser(const CountParser&) = delete;
  CountParser& operator=(const CountParser&) = delete;

  void read(LineReader& f) {
    const std::size_t total = counts_.size();
    std::size_t taken = 0;
    while (taken < total && !f.finished()) {
      CountBlock block;
      block.bytes = freeBlock();
      std::size_t lines = 0;
      block.size = f.takeLines(block.bytes.get(), blockBytes_, total - taken, lines);
      block.first = taken;
      taken += lines;
      if (lines == 0) {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(block.bytes));
        break;
      }
      {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(block));
      }
      queued_.notify_one();
    }
    // The rest of the queue, here as well, then the blocks the workers hold.
    std::unique_lock lock(mutex_);
    while (parseOldestQueued(lock)) {
    }
    done_.wait(lock, [&] { return busy_ == 0; });
    if (tooLong_ != kNoLine) {
      std::fill(counts_.begin() + static_cast<std::ptrdiff_t>(tooLong_) + 1, counts_.end(), 0.0f);
      f.fail();
    }
  }

 private:
  // A block's bytes to fill: a free one, or one freed by parsing the oldest
  // queued block here, or else one a worker frees.
  std::unique_ptr<char[]> freeBlock() {
    std::unique_lock lock(mutex_);
    while (free_.empty()) {
      if (!parseOldestQueued(lock)) done_.wait(lock, [&] { return !free_.empty(); });
    }
    std::unique_ptr<char[]> bytes = std::move(free_.back());
    free_.pop_back();
    return bytes;
  }

  // Parses the oldest queued block on this thread, the lock released
  // meanwhile; false where none is queued.
  bool parseOldestQueued(std::unique_lock<std::mutex>& lock) {
    if (queue_.empty()) return false;
    CountBlock block = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    parse(block);
    lock.lock();
    return true;
  }

  // Parses the block into its range and gives its bytes back.
  void parse(CountBlock& block) {
    std::size_t line = parseCountLines({block.bytes.get(), block.size}, counts_.data() + block.first);
    std::lock_guard lock(mutex_);
    if (line != kNoLine) tooLong_ = std::min(tooLong_, block.first + line);
    free_.push_back(std::move(block.bytes));
  }

  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      queued_.wait(lock, [&] { return stopped_ || !queue_.empty(); });
      if (queue_.empty()) return;
      CountBlock block = std::move(queue_.front());
      queue_.pop_front();
      ++busy_;
      lock.unlock();
      parse(block);
      lock.lock();
      --busy_;
      done_.notify_all();
    }
  }

  std::vector<float>& counts_;
  const std::size_t blockBytes_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable queued_;  // workers wait for a block, or the stop
  std::condition_variable done_;    // the reading thread waits for a free block
  std::vector<std::unique_ptr<char[]>> free_;
  std::deque<CountBlock> queue_;
  std::size_t busy_ = 0;              // blocks being parsed by workers
  std::size_t tooLong_ = kNoLine;     // the first line too long
  bool stopped_ = false;
};

// The threads that parse `channels` counts; nothing where the calling
// thread parses each line as it takes it.
std::optional<unsigned> countWorkers(std::int32_t channels, const CountThreads& threads) {
  if (channels < threads.fromChannels) return std::nullopt;
  if (threads.workers) return threads.workers;
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores < 2) return std::nullopt;
  return cores - 1;
}

}  // namespace

Measurement readMeasurement(LineReader& f, std::int32_t maxChannels, CountThreads threads) {
  Measurement m;
  m.channels = truncToInt32(dataz(f));
  if (m.channels > maxChannels) {
    for (std::int32_t i = 0; i < m.channels && !f.finished(); ++i) f.readLine();
  } else if (m.channels > 0) {
    makeColumn(m.counts, static_cast<std::size_t>(m.channels));
    // Once the input has ended every further count is 0, as assigned.
    if (std::optional<unsigned> workers = countWorkers(m.channels, threads)) {
      CountParser(m.counts, *workers, threads.blockBytes).read(f);
    } else {
      for (std::size_t i = 0; i < m.counts.size() && !f.finished(); ++i) m.counts[i] = dataz(f);
    }
  }
  for (float& number : m.numbers) number = dataz(f);
  for (std::string& text : m.texts) text = datas(f);
  return m;
}

}  // namespace kanwand
