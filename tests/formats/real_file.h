// The real files of tests/formats/, read whole for a test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../temp_dir.h"

namespace kanwand::testing {

// The file at `path` under tests/formats/; a missing or empty one fails the
// test.
inline std::string realFile(const std::string& path) {
  std::string bytes = readFile(KANWAND_SOURCE_DIR "/tests/formats/" + path);
  EXPECT_FALSE(bytes.empty()) << path;
  return bytes;
}

}  // namespace kanwand::testing
