// Starting the helper threads of a piece of work.
#pragma once

#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace kanwand {

// Starts up to `count` threads, each running `work`. Where the system
// refuses another thread, no more are started: the ones started, and the
// caller, do the work of those missing.
template <typename Work>
std::vector<std::thread> startThreads(std::size_t count, const Work& work) {
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  return threads;
}

}  // namespace kanwand
