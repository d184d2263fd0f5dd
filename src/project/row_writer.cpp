#include "project/row_writer.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/threads.h"
#include "project/number_text.h"

namespace kanwand {

namespace {

// The room one row may take: seven numbers with their separators and line
// end, and the scratch bytes the last number's fixed-size copy may write.
constexpr std::size_t kMaxRow = (SpectrumTable::kColumns + 1) * (kMaxNumberText + 1) + 2;
constexpr std::size_t kBlockBytes = kBlockRows * kMaxRow;

// The texts of the values of one column formatted last, by their bits. The
// energy axis of a long table stays at one float for many channels, and the
// normalised counts take one value per distinct count: their texts are
// mostly found here rather than formatted again.
class TextCache {
 public:
  // Writes the text of v at out, as formatFloat does, and returns its end.
  char* put(char* out, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Entry& e = entries_[(bits * 0x9E3779B1u) >> (32 - kBits)];
    if (e.size == 0 || e.bits != bits) {
      e.size = static_cast<std::uint8_t>(formatFloat(e.text, v) - e.text);
      e.bits = bits;
    }
    // A float's text takes at most 12 bytes; the room of a number is larger.
    std::memcpy(out, e.text, kCopied);
    return out + e.size;
  }

 private:
  static constexpr int kBits = 11;
  static constexpr std::size_t kCopied = 16;
  static_assert(kCopied <= kMaxNumberText);
  struct Entry {
    std::uint32_t bits = 0;
    std::uint8_t size = 0;  // 0 while empty
    char text[kMaxNumberText];
  };
  Entry entries_[std::size_t{1} << kBits];
};

// Formats every value anew: for a short table, where a cache would cost
// more to clear than it saves.
struct DirectText {
  char* put(char* out, float v) { return formatFloat(out, v); }
};

// Writes rows [first, last) at out and returns the end of the text; `eV`
// and `Normiert` give the texts of those columns.
template <class Text>
char* formatRows(char* out, const SpectrumTable& table, std::size_t first, std::size_t last, Text& eV,
                 Text& Normiert) {
  // Plain pointers: the column data cannot change under the text being
  // written, which the compiler cannot see through a char pointer.
  const float* eVs = table.eV.data();
  const float* counts = table.counts.data();
  const float* normiert = table.Normiert.data();
  const float* shirley = table.Shirley.data();
  const float* oU = table.oU.data();
  const float* smooth = table.smooth.data();

  char* p = out;
  for (std::size_t i = first; i < last; ++i) {
    p = formatInt(p, static_cast<std::int64_t>(i));
    *p++ = '\t';
    p = eV.put(p, eVs[i]);
    *p++ = '\t';
    p = formatFloat(p, counts[i]);
    *p++ = '\t';
    p = Normiert.put(p, normiert[i]);
    *p++ = '\t';
    p = formatFloat(p, shirley[i]);
    *p++ = '\t';
    p = formatFloat(p, oU[i]);
    *p++ = '\t';
    p = formatFloat(p, smooth[i]);
    *p++ = '\r';
    *p++ = '\n';
  }
  return p;
}

// The texts one thread keeps while it formats the rows of a long table.
struct RowFormatter {
  TextCache eV;
  TextCache Normiert;
};
static_assert(SpectrumTable::kColumns == 6, "formatRows writes each column");

std::size_t blockCount(std::size_t rows) { return (rows + kBlockRows - 1) / kBlockRows; }

// Formats every block on the calling thread.
bool writeInOrder(ByteSink& out, const SpectrumTable& table) {
  std::size_t rows = table.rows();
  auto text = std::make_unique_for_overwrite<char[]>(std::min(rows, kBlockRows) * kMaxRow);
  auto writeBlocks = [&](auto& eV, auto& Normiert) {
    for (std::size_t first = 0; first < rows; first += kBlockRows) {
      char* end = formatRows(text.get(), table, first, std::min(rows, first + kBlockRows), eV, Normiert);
      if (!out.write(text.get(), static_cast<std::size_t>(end - text.get()))) return false;
    }
    return true;
  };
  if (rows < kBlockRows) {
    DirectText direct;
    return writeBlocks(direct, direct);
  }
  auto formatter = std::make_unique<RowFormatter>();
  return writeBlocks(formatter->eV, formatter->Normiert);
}

// Worker threads format the blocks into a ring of buffers, two per worker;
// block b goes into slot b % slots and may be formatted once block b - slots
// has been written. The writer takes the blocks in order. A worker never
// waits while it holds a block the writer needs next, so the ring cannot
// stall, and memory stays at the ring whatever the size of the table.
class RowPipeline {
 public:
  RowPipeline(const SpectrumTable& table, unsigned workers)
      : table_(table), blocks_(blockCount(table.rows())), slots_(2 * std::size_t{workers}) {
    for (Slot& slot : slots_) slot.text = std::make_unique_for_overwrite<char[]>(kBlockBytes);
    threads_ = startThreads(workers, [this] { work(); });
  }

  // Stops the workers, whether or not every block was written, and waits
  // for them to end.
  ~RowPipeline() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    freed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  RowPipeline(const RowPipeline&) = delete;
  RowPipeline& operator=(const RowPipeline&) = delete;

  bool running() const { return !threads_.empty(); }

  // Writes the blocks in order as they are finished; stops at the first
  // failed write.
  bool writeTo(ByteSink& out) {
    for (std::size_t b = 0; b < blocks_; ++b) {
      Slot& slot = slots_[b % slots_.size()];
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return slot.block == b; });
      }
      bool ok = out.write(slot.text.get(), slot.size);
      {
        std::lock_guard lock(mutex_);
        written_ = b + 1;
        if (!ok) stopped_ = true;
      }
      freed_.notify_all();
      if (!ok) return false;
    }
    return true;
  }

 private:
  static constexpr std::size_t kNone = SIZE_MAX;

  struct Slot {
    std::unique_ptr<char[]> text;
    std::size_t size = 0;
    std::size_t block = kNone;  // the block whose text is ready here
  };

  void work() {
    auto formatter = std::make_unique<RowFormatter>();
    std::unique_lock lock(mutex_);
    while (!stopped_ && next_ < blocks_) {
      std::size_t b = next_++;
      freed_.wait(lock, [&] { return stopped_ || b < written_ + slots_.size(); });
      if (stopped_) break;
      Slot& slot = slots_[b % slots_.size()];
      lock.unlock();
      std::size_t first = b * kBlockRows;
      char* end = formatRows(slot.text.get(), table_, first, std::min(table_.rows(), first + kBlockRows),
                             formatter->eV, formatter->Normiert);
      lock.lock();
      slot.size = static_cast<std::size_t>(end - slot.text.get());
      slot.block = b;
      if (b == written_) ready_.notify_one();
    }
  }

  const SpectrumTable& table_;
  const std::size_t blocks_;
  std::vector<Slot> slots_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable ready_;  // the writer waits for its next block
  std::condition_variable freed_;  // workers wait for a slot, or the stop
  std::size_t next_ = 0;           // the next block to take
  std::size_t written_ = 0;        // blocks written so far
  bool stopped_ = false;
};

}  // namespace

unsigned defaultWorkers() {
  unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

bool writeRows(ByteSink& out, const SpectrumTable& table, unsigned workers) {
  if (workers == 0 || blockCount(table.rows()) <= 2) return writeInOrder(out, table);
  RowPipeline pipeline(table, workers);
  if (!pipeline.running()) return writeInOrder(out, table);
  return pipeline.writeTo(out);
}

}  // namespace kanwand
