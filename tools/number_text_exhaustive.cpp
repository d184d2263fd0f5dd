// Compares formatFloat with glibc's printf("%g") for every float bit pattern
// (every NaN must come out "nan"). Takes minutes; run by hand:
//   number_text_exhaustive [threads]
#include "project/number_text.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex gPrintMutex;
std::atomic<std::uint64_t> gMismatches{0};
std::atomic<std::uint64_t> gChecked{0};

void checkRange(std::uint64_t begin, std::uint64_t end) {
  // One char more than the longest text, for the terminator written at the end pointer that
  // formatFloat returns.
  char got[kanwand::kMaxNumberText + 1];
  char want[64];
  std::uint64_t checked = 0;
  // The counter is 64 bits wide because the last range ends at 2^32; a 32-bit one would wrap to 0
  // and never reach it.
  for (std::uint64_t b = begin; b < end; ++b) {
    std::uint32_t bits = static_cast<std::uint32_t>(b);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    char* e = kanwand::formatFloat(got, v);
    *e = '\0';
    if (std::isnan(v)) {
      std::memcpy(want, "nan", 4);
    } else {
      std::snprintf(want, sizeof want, "%g", static_cast<double>(v));
    }
    ++checked;
    if (std::strcmp(got, want) != 0) {
      // The increment gives each mismatch its own number across all threads, so at most 50 are
      // printed while the count goes on.
      std::uint64_t n = ++gMismatches;
      if (n <= 50) {
        std::lock_guard<std::mutex> lock(gPrintMutex);
        std::printf("mismatch bits 0x%08x: got \"%s\", want \"%s\"\n", bits, got, want);
      }
    }
  }
  // Added once per range, which spares the threads an atomic update for every pattern.
  gChecked += checked;
}

}  // namespace

int main(int argc, char** argv) {
  // A missing, zero or non-numeric argument gives 0, which selects the hardware count; that may
  // itself be 0 when unknown, so 1 is the last resort.
  unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 0;
  if (threads == 0) threads = std::thread::hardware_concurrency();
  if (threads == 0) threads = 1;

  auto start = std::chrono::steady_clock::now();
  // Interleaved chunks keep the threads evenly loaded (NaN ranges are cheap).
  constexpr std::uint64_t kTotal = std::uint64_t{1} << 32;
  constexpr std::uint64_t kChunk = std::uint64_t{1} << 24;
  std::atomic<std::uint64_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&next] {
      for (;;) {
        // Each fetch_add hands out a different chunk: 2^32 / 2^24 = 256 in all, the last ending
        // exactly at kTotal.
        std::uint64_t begin = next.fetch_add(kChunk);
        if (begin >= kTotal) return;
        checkRange(begin, begin + kChunk);
      }
    });
  }
  for (std::thread& th : pool) th.join();
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("checked %llu bit patterns with %u threads in %.1f s: %llu mismatches\n",
              static_cast<unsigned long long>(gChecked.load()), threads, seconds,
              static_cast<unsigned long long>(gMismatches.load()));
  // Success also requires the full count, so a run that skipped patterns cannot pass.
  return gMismatches.load() == 0 && gChecked.load() == kTotal ? 0 : 1;
}
