#include "base/column.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

#include "base/threads.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kanwand {

namespace {

void adviseHugePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
  auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHugePage - 1);
  // Only a hint: where it is refused, the column simply uses small pages.
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace

void makeColumn(std::vector<float>& column, std::size_t rows) {
  column.clear();
  column.reserve(rows);
  adviseHugePages(column.data(), rows * sizeof(float));
  column.assign(rows, 0.0f);
}

void makeColumns(std::initializer_list<std::vector<float>*> columns, std::size_t rows) {
  // Below this a thread would cost more than the pages it clears.
  constexpr std::size_t kThreadedRows = std::size_t{1} << 20;
  std::vector<std::vector<float>*> list(columns);
  std::size_t helpers = 0;
  if (rows >= kThreadedRows && list.size() > 1) {
    std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    helpers = std::min(list.size(), cores) - 1;
  }

  // Each thread, the calling one too, takes the next column not yet taken.
  std::atomic<std::size_t> next{0};
  auto make = [&list, &next, rows] {
    for (std::size_t c; (c = next++) < list.size();) makeColumn(*list[c], rows);
  };
  std::vector<std::thread> threads = startThreads(helpers, make);
  make();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace kanwand
