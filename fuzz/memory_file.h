// What the fuzz targets that read through a file share: a file in memory
// that a name opens, and a hash that picks a run's settings from its bytes.
#pragma once

#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kanwand::fuzz {

// The file of the run, in memory, named by its descriptor.
struct MemoryFile {
  int fd = memfd_create("kanwand-fuzz", 0);
  std::string name = "/proc/self/fd/" + std::to_string(fd);

  bool write(std::string_view bytes) const {
    if (fd < 0 || ftruncate(fd, 0) != 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
};

// FNV-1a: the same bytes always take the same way.
inline std::uint64_t hashOf(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037u;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
  return h;
}

}  // namespace kanwand::fuzz
