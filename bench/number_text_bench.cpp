// Nanoseconds per formatFloat call against snprintf("%g") for values like the
// ones a spectrum project holds. Prints figures; run by hand.
#include "project/number_text.h"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// The fixed seed repeats the same values on each run with the same standard library. Four fixed
// values plus four per pass make exactly 4096 (4 + 4 * 1023).
std::vector<float> realisticValues() {
  std::vector<float> values = {284.123f, 1234.0f, 1.23457e-07f, 0.0523f};
  std::mt19937 rng(1u);
  std::uniform_real_distribution<double> energy(0.0, 1500.0);
  std::uniform_int_distribution<int> counts(0, 2000000);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  std::uniform_int_distribution<int> tinyExp(-9, -5);
  while (values.size() < 4096) {
    values.push_back(static_cast<float>(energy(rng)));                // binding energies
    values.push_back(static_cast<float>(counts(rng)));                // intensities
    values.push_back(static_cast<float>(fraction(rng) * 0.1));        // ratios
    // At most about 1e-5, so "%g" writes these in exponent form, as it does below 1e-4.
    values.push_back(static_cast<float>(fraction(rng) * std::pow(10.0, tinyExp(rng))));
  }
  return values;
}

template <class Format>
double nsPerCall(const std::vector<float>& values, Format format, std::size_t& sink) {
  // Must hold the longest text of either formatter; the libc lambda in main repeats this 64 as its
  // limit.
  char buf[64];
  const int rounds = 200;
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    // Summing the lengths into sink, which main prints, keeps the compiler from dropping the calls
    // as unused.
    for (float v : values) sink += format(buf, v);
  }
  std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  // The mean over 200 * 4096 = 819200 calls, loop overhead included.
  return elapsed.count() / (static_cast<double>(rounds) * static_cast<double>(values.size()));
}

}  // namespace

int main() {
  std::vector<float> values = realisticValues();
  std::size_t sink = 0;
  auto fast = [](char* buf, float v) {
    // formatFloat returns the end of its text, so the difference is the length, comparable to
    // snprintf's result.
    return static_cast<std::size_t>(kanwand::formatFloat(buf, v) - buf);
  };
  auto libc = [](char* buf, float v) {
    return static_cast<std::size_t>(std::snprintf(buf, 64, "%g", static_cast<double>(v)));
  };
  // The time is discarded, but the lengths still count in the checksum.
  nsPerCall(values, fast, sink);  // warm up
  double fastNs = nsPerCall(values, fast, sink);
  double libcNs = nsPerCall(values, libc, sink);
  std::printf("%zu values: formatFloat %.1f ns/call, snprintf(\"%%g\") %.1f ns/call (%.1fx)\n",
              values.size(), fastNs, libcNs, libcNs / fastNs);
  std::printf("(checksum %zu)\n", sink);
  return 0;
}
