#include "base/column.h"

#include <cstdint>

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

}  // namespace kanwand
